#pragma once

// Legacy binary workbooks put together record by record, for what python3-xlwt
// never writes (formula results, the Excel 95 generation, rows out of order)
// and for damage of the container and of the records.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace qz::test {

QByteArray le16(int value);
QByteArray le32(std::uint32_t value);
QByteArray le64(double value);

QByteArray biffRecord(std::uint16_t type, const QByteArray& body);
// Text as the newer records hold it: 16-bit count, flag byte, characters
// (8-bit when all of them are Latin-1).
QByteArray biffText(const QString& text);
// A cell record's start: row, column, cell format.
QByteArray cellStart(int row, int column, int xf = 0);

// A workbook stream: the book's records, then each sheet listed in order.
struct LegacyBook {
    bool biff8 = true;
    int codePage = 1200;
    bool system1904 = false;
    QList<QPair<int, QString>> formats; // format id, format code
    QList<int> xfFormats{0};            // format id of each cell format
    QByteArray bookRecords; // more of the book's own records, such as the shared-string table
    struct Sheet {
        int type = 0; // 0 worksheet, 2 chart
        QByteArray records;
    };
    QList<Sheet> sheets;
};
QByteArray legacyWorkbookStream(const LegacyBook& book);

// Where the stream's bytes go: consecutive sectors, the same sectors in
// reverse order, or the small-stream area (for streams under 4096 bytes).
enum class StreamLayout { Consecutive, Reversed, Small };

// A version 3 compound file holding the stream under `name` (padded out of
// the small-stream area unless `layout` puts it there); `damage` may change
// the sector table before it is written.
QByteArray compoundFile(const QByteArray& stream, const QString& name = QStringLiteral("Workbook"),
                        const std::function<void(std::vector<std::uint32_t>& fat)>& damage = {},
                        StreamLayout layout = StreamLayout::Consecutive);

QString writeFile(const QString& path, const QByteArray& bytes);

} // namespace qz::test
