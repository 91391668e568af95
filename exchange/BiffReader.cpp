#include "exchange/BiffReader.h"

#include "common/NumberText.h"
#include "exchange/BiffRecords.h"
#include "exchange/CellFormats.h"
#include "exchange/SheetBuilder.h"
#include "exchange/WorkbookDamage.h"
#include "exchange/WorkbookReader.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace qz {

namespace {

constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kBiff5 = 0x0500;
constexpr std::uint16_t kGlobalsKind = 0x0005;
constexpr std::uint16_t kWorksheetKind = 0x0010;
constexpr std::uint8_t kWorksheetType = 0;

[[noreturn]] void damaged()
{
    throw WorkbookDamage(workbookCause::damaged());
}

// A text as the newer records store it: a count of characters, a byte of
// flags, then perhaps the count of formatting runs and the size of phonetic
// data, the characters, the runs and the phonetic data (both skipped).
void unicodeString(ContinuedBytes& bytes, bool longCount, QString& text)
{
    const qsizetype count = longCount ? bytes.u16() : bytes.u8();
    const std::uint8_t flags = bytes.u8();
    const std::uint16_t runs = (flags & 0x08) != 0 ? bytes.u16() : 0;
    const std::uint32_t phonetic = (flags & 0x04) != 0 ? bytes.u32() : 0;
    text.resize(0);
    bytes.chars(count, (flags & 0x01) != 0, text);
    bytes.skip(qint64(runs) * 4);
    bytes.skip(phonetic);
}

QString unicodeStringAt(const BiffRecord& record, qsizetype at, bool longCount)
{
    if (at > record.body.size())
        damaged();
    ContinuedBytes bytes;
    bytes.add(record.body.sliced(at));
    QString text;
    unicodeString(bytes, longCount, text);
    return text;
}

QString errorText(std::uint8_t code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: damaged();
    }
}

// An RK value: 30 bits of an integer or of a double's high half, perhaps
// to be divided by 100.
double rkValue(std::uint32_t rk)
{
    double value = 0;
    if ((rk & 0x02) != 0) {
        value = double(std::int32_t(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) != 0 ? value / 100 : value;
}

// What the workbook's first records say about the whole book.
struct Globals {
    bool biff8 = true;
    bool system1904 = false;
    std::vector<DateStyle> xfStyles; // by cell format index
    std::vector<SheetBuilder::Pooled> strings;
    qsizetype firstSheet = -1; // offset of the first worksheet's records
};

class GlobalsReader {
public:
    GlobalsReader(QByteArrayView stream, SheetBuilder& builder, BiffTextDecoder& text)
        : m_stream(stream), m_builder(builder), m_text(text)
    {
    }

    Globals read()
    {
        BiffCursor cursor(m_stream, 0);
        const BiffRecord bof = cursor.next();
        if (bof.type != biff::kBof || bof.u16(2) != kGlobalsKind)
            damaged();
        const std::uint16_t version = bof.u16(0);
        if (version != kBiff8 && version != kBiff5)
            damaged(); // older generations store neither kind of text we read
        m_globals.biff8 = version == kBiff8;
        m_text.setCodePage(1252);
        for (BiffRecord record = cursor.next(); record.type != biff::kEof; record = cursor.next())
            readRecord(record, cursor);
        if (m_globals.firstSheet < 0)
            damaged();
        for (const std::uint16_t format : m_xfFormats)
            m_globals.xfStyles.push_back(m_custom.contains(format) ? m_custom.value(format) : builtInDateStyle(format));
        return std::move(m_globals);
    }

private:
    void readRecord(const BiffRecord& record, BiffCursor& cursor)
    {
        switch (record.type) {
        case biff::kCodePage:
            if (!m_globals.biff8)
                m_text.setCodePage(record.u16(0));
            break;
        case biff::kDateMode:
            m_globals.system1904 = record.u16(0) == 1;
            break;
        case biff::kFilePass:
            damaged(); // the records that follow are encrypted: what they hold would be noise
        case biff::kFormat:
            m_custom.insert(record.u16(0), customDateStyle(formatCode(record)));
            break;
        case biff::kXf:
            m_xfFormats.push_back(record.u16(2));
            break;
        case biff::kSst:
            if (m_globals.biff8)
                readSharedStrings(record, cursor);
            break;
        case biff::kBoundSheet:
            if (m_globals.firstSheet < 0 && record.u8(5) == kWorksheetType)
                m_globals.firstSheet = record.u32(0);
            break;
        default:
            break;
        }
    }

    QString formatCode(const BiffRecord& record)
    {
        if (m_globals.biff8)
            return unicodeStringAt(record, 2, true);
        const std::uint8_t count = record.u8(2);
        if (3 + count > record.body.size())
            damaged();
        return m_text.decode8(record.body.sliced(3, count));
    }

    // The table and the records continuing it; its count of distinct texts
    // must be met by the texts it holds.
    void readSharedStrings(const BiffRecord& record, BiffCursor& cursor)
    {
        ContinuedBytes bytes;
        bytes.add(record.body);
        qint64 size = record.body.size();
        while (cursor.peek().type == biff::kContinue) {
            const BiffRecord part = cursor.next();
            bytes.add(part.body);
            size += part.body.size();
        }
        bytes.u32(); // references in the whole workbook
        const std::uint32_t unique = bytes.u32();
        if (unique > size / 3)
            damaged(); // every text takes at least three bytes
        m_globals.strings.reserve(unique);
        QString text;
        for (std::uint32_t i = 0; i < unique; ++i) {
            unicodeString(bytes, true, text);
            m_globals.strings.push_back(m_builder.pool(text));
        }
    }

    QByteArrayView m_stream;
    SheetBuilder& m_builder;
    BiffTextDecoder& m_text;
    Globals m_globals;
    std::vector<std::uint16_t> m_xfFormats;
    QHash<std::uint16_t, DateStyle> m_custom;
};

// Where a cell's value is: its record, and its place in a record of several.
struct CellRef {
    std::uint32_t offset;
    std::uint16_t row;
    std::uint16_t column;
    std::uint16_t index;
};

// Raised when a worksheet lists a row after a later one; the sheet is then
// read again in row order.
struct RowsOutOfOrder {};

class SheetReader {
public:
    SheetReader(QByteArrayView stream, const Globals& globals, BiffTextDecoder& text, SheetBuilder& builder)
        : m_stream(stream), m_globals(globals), m_text(text), m_builder(builder)
    {
        m_true = builder.pool(u"TRUE");
        m_false = builder.pool(u"FALSE");
    }

    // Cells as the records give them; rows must not go back.
    void readInFileOrder()
    {
        forEachCell([this](const CellRef& cell) {
            if (cell.row < m_row)
                throw RowsOutOfOrder();
            add(cell);
        });
        finishRows();
    }

    // Cells sorted by row first, for writers that do not keep rows in order.
    void readInRowOrder()
    {
        std::vector<CellRef> cells;
        forEachCell([&cells](const CellRef& cell) { cells.push_back(cell); });
        std::stable_sort(cells.begin(), cells.end(), [](const CellRef& a, const CellRef& b) { return a.row < b.row; });
        for (const CellRef& cell : cells)
            add(cell);
        finishRows();
    }

private:
    template <typename Visit>
    void forEachCell(Visit visit)
    {
        BiffCursor cursor(m_stream, m_globals.firstSheet);
        const BiffRecord bof = cursor.next();
        if (bof.type != biff::kBof || bof.u16(2) != kWorksheetKind)
            damaged();
        // Charts embedded in the sheet bring their own BOF ... EOF.
        int depth = 0;
        for (BiffRecord record = cursor.next();; record = cursor.next()) {
            if (record.type == biff::kEof) {
                if (depth-- == 0)
                    return;
                continue;
            }
            if (record.type == biff::kBof)
                ++depth;
            if (depth > 0)
                continue;
            switch (record.type) {
            case biff::kLabelSst:
            case biff::kLabel:
            case biff::kRString:
            case biff::kNumber:
            case biff::kRk:
            case biff::kBoolErr:
            case biff::kFormula:
                visit(CellRef{std::uint32_t(record.offset), record.u16(0), record.u16(2), 0});
                break;
            case biff::kMulRk: {
                // row, first column, (format, RK) per cell, last column
                const qsizetype count = (record.body.size() - 6) / 6;
                const std::uint16_t first = record.u16(2);
                if (count < 1 || (record.body.size() - 6) % 6 != 0 ||
                    record.u16(record.body.size() - 2) != first + count - 1)
                    damaged();
                for (qsizetype i = 0; i < count; ++i)
                    visit(CellRef{std::uint32_t(record.offset), record.u16(0), std::uint16_t(first + i),
                                  std::uint16_t(i)});
                break;
            }
            default:
                break;
            }
        }
    }

    void add(const CellRef& cell)
    {
        if (cell.row != m_row) {
            if (m_row >= 0)
                m_builder.endRow();
            m_builder.beginRow(cell.row);
            m_row = cell.row;
        }
        BiffCursor cursor(m_stream, cell.offset);
        const BiffRecord record = cursor.next();
        switch (record.type) {
        case biff::kLabelSst: {
            const std::uint32_t index = record.u32(6);
            if (index >= m_globals.strings.size())
                damaged();
            m_builder.addPooledCell(cell.column, CellKind::Text, m_globals.strings[index]);
            break;
        }
        case biff::kLabel:
        case biff::kRString:
            m_builder.addCell(cell.column, CellKind::Text, labelText(record));
            break;
        case biff::kNumber:
            addNumber(cell.column, record.u16(4), record.f64(6));
            break;
        case biff::kRk:
            addNumber(cell.column, record.u16(4), rkValue(record.u32(6)));
            break;
        case biff::kMulRk:
            addNumber(cell.column, record.u16(4 + 6 * cell.index), rkValue(record.u32(6 + 6 * cell.index)));
            break;
        case biff::kBoolErr:
            addBoolOrError(cell.column, record.u8(6), record.u8(7) != 0);
            break;
        case biff::kFormula:
            addFormulaResult(cell.column, record, cursor);
            break;
        default:
            break;
        }
    }

    void finishRows()
    {
        if (m_row >= 0)
            m_builder.endRow();
    }

    void addNumber(int column, std::uint16_t format, double value)
    {
        if (!std::isfinite(value))
            damaged();
        const DateStyle style = format < m_globals.xfStyles.size() ? m_globals.xfStyles[format] : DateStyle::None;
        if (style != DateStyle::None) {
            const QString date = serialDateText(value, style, m_globals.system1904);
            if (!date.isEmpty()) {
                m_builder.addCell(column, CellKind::Date, date);
                return;
            }
        }
        if (value == std::trunc(value) && std::fabs(value) < 1e15) {
            char digits[24];
            const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value));
            m_builder.addLatin1Cell(column, CellKind::Number, QByteArrayView(digits, written.ptr - digits));
            return;
        }
        m_builder.addCell(column, CellKind::Number, plainNumberText(value));
    }

    void addBoolOrError(int column, std::uint8_t value, bool isError)
    {
        if (isError)
            m_builder.addCell(column, CellKind::Error, errorText(value));
        else
            m_builder.addPooledCell(column, CellKind::Boolean, value != 0 ? m_true : m_false);
    }

    // The cached result of a formula: a number, or marked by 0xFFFF in its
    // last two bytes a text (in the STRING record that follows), a boolean,
    // an error or nothing.
    void addFormulaResult(int column, const BiffRecord& record, BiffCursor& cursor)
    {
        if (record.u16(12) != 0xFFFF) {
            addNumber(column, record.u16(4), record.f64(6));
            return;
        }
        switch (record.u8(6)) {
        case 0:
            m_builder.addCell(column, CellKind::Text, formulaText(cursor));
            break;
        case 1:
            addBoolOrError(column, record.u8(8), false);
            break;
        case 2:
            addBoolOrError(column, record.u8(8), true);
            break;
        default:
            break;
        }
    }

    // The text result comes after the records a shared or array formula brings.
    QString formulaText(BiffCursor& cursor)
    {
        BiffRecord next = cursor.peek();
        while (next.type == biff::kSharedFormula || next.type == biff::kArray || next.type == biff::kTable) {
            cursor.next();
            next = cursor.peek();
        }
        if (next.type != biff::kString)
            return {};
        const BiffRecord string = cursor.next();
        if (!m_globals.biff8)
            return eightBitText(string, 0);
        ContinuedBytes bytes;
        bytes.add(string.body);
        while (cursor.peek().type == biff::kContinue)
            bytes.add(cursor.next().body);
        QString text;
        unicodeString(bytes, true, text);
        return text;
    }

    QString labelText(const BiffRecord& record)
    {
        return m_globals.biff8 ? unicodeStringAt(record, 6, true) : eightBitText(record, 6);
    }

    // A count of bytes, then the bytes in the workbook's code page.
    QString eightBitText(const BiffRecord& record, qsizetype at)
    {
        const std::uint16_t count = record.u16(at);
        if (at + 2 + count > record.body.size())
            damaged();
        return m_text.decode8(record.body.sliced(at + 2, count));
    }

    QByteArrayView m_stream;
    const Globals& m_globals;
    BiffTextDecoder& m_text;
    SheetBuilder& m_builder;
    SheetBuilder::Pooled m_true, m_false;
    int m_row = -1;
};

SheetData readSheet(QByteArrayView stream, bool inRowOrder)
{
    SheetBuilder builder;
    BiffTextDecoder text;
    const Globals globals = GlobalsReader(stream, builder, text).read();
    SheetReader reader(stream, globals, text, builder);
    if (inRowOrder)
        reader.readInRowOrder();
    else
        reader.readInFileOrder();
    return builder.finish();
}

} // namespace

SheetData readBiffSheet(QByteArrayView stream)
{
    try {
        return readSheet(stream, false);
    } catch (const RowsOutOfOrder&) {
        return readSheet(stream, true);
    }
}

} // namespace qz
