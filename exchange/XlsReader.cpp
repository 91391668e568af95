#include "exchange/XlsReader.h"

#include "exchange/BiffReader.h"
#include "exchange/CompoundFile.h"
#include "exchange/WorkbookDamage.h"
#include "exchange/WorkbookReader.h"

#include <QFile>
#include <QFileInfo>

namespace qz {

namespace {

// No sheet the legacy format can hold (65,536 × 256 cells) needs more.
constexpr qint64 kMaxFileBytes = 1024LL * 1024 * 1024;

} // namespace

SheetData readXlsSheet(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        throw WorkbookDamage(workbookCause::unreadable());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookDamage(workbookCause::unreadable());
    if (file.size() > kMaxFileBytes)
        throw WorkbookDamage(workbookCause::tooLarge());
    // Mapped rather than read: the workbook stream is used where it lies, or
    // copied out when its sectors are scattered.
    QByteArray read;
    QByteArrayView bytes;
    if (uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
        bytes = QByteArrayView(reinterpret_cast<const char*>(mapped), file.size());
    } else {
        read = file.readAll();
        bytes = read;
    }
    const CompoundFile container(bytes);
    // Excel 97 and later call the stream "Workbook", Excel 5.0 and 95 "Book".
    QByteArray stream = container.stream(u"Workbook");
    if (stream.isNull())
        stream = container.stream(u"Book");
    if (stream.isNull())
        throw WorkbookDamage(workbookCause::damaged());
    return readBiffSheet(stream); // while the file is still mapped: the stream may lie in it
}

} // namespace qz
