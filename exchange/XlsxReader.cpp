/*
 * Reads the first worksheet of an Office Open XML workbook into a SheetData. findParts follows the
 * package relationships from the root to the workbook part, then to the first worksheet, the
 * shared-string table and the styles part. The styles become one date style per cell format and
 * the shared strings are pooled into the SheetBuilder. Both must exist before SheetReader streams
 * the sheet, because cells refer to them by index. SheetReader turns row and cell elements into
 * builder calls. The file also provides the cell-reference parser and the "_xHHHH_" decoder that
 * the header declares.
 */
#include "exchange/XlsxReader.h"

#include "exchange/CellFormats.h"
#include "exchange/SheetBuilder.h"
#include "exchange/WorkbookDamage.h"
#include "exchange/WorkbookReader.h"
#include "exchange/XmlScanner.h"
#include "exchange/ZipPackage.h"

#include <QDir>
#include <QHash>

#include <charconv>
#include <vector>

namespace qz {

namespace {

// Lets parseReference read QStringView and QByteArrayView alike, as UTF-16 code units.
char16_t unit(QChar c)
{
    return c.unicode();
}

// The cast goes through unsigned char so bytes of 0x80 and above become large values, not negative
// ones, and never count as letters or digits.
char16_t unit(char c)
{
    return static_cast<unsigned char>(c);
}

// Reads letters as a base-26 number with A = 1, then decimal digits. For example, "B12" gives
// letters 2 and number 12, so column 1 and row 11. Lowercase letters count the same.
template <typename Text>
bool parseReference(const Text& reference, int& column, int& row)
{
    qsizetype i = 0;
    qint64 letters = 0;
    // At most four letters are counted. A fifth letter reaches the digit loop and is rejected
    // there.
    while (i < reference.size() && i < 4) {
        const char16_t c = unit(reference[i]);
        if (c >= u'A' && c <= u'Z')
            letters = letters * 26 + (c - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            letters = letters * 26 + (c - u'a' + 1);
        else
            break;
        ++i;
    }
    // Fails when there are no letters, when there are letters but no digits, or when the column
    // lies past the sheet's width.
    if (i == 0 || i == reference.size() || letters > kMaxSheetColumns)
        return false;
    qint64 number = 0;
    for (qsizetype digits = 0; i < reference.size(); ++i, ++digits) {
        const char16_t c = unit(reference[i]);
        // Eight digits are more than any legal row needs, and the limit keeps number from
        // overflowing.
        if (c < u'0' || c > u'9' || digits >= 8)
            return false;
        number = number * 10 + (c - u'0');
    }
    if (number < 1 || number > kMaxSheetRowNumber)
        return false;
    column = int(letters - 1);
    row = int(number - 1);
    return true;
}

} // namespace

bool parseCellReference(QStringView reference, int& column, int& row)
{
    return parseReference(reference, column, row);
}

bool parseCellReference(QByteArrayView reference, int& column, int& row)
{
    return parseReference(reference, column, row);
}

namespace {

// Gives the value of one hex digit in either case, or -1 when the character is not a hex digit.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

// Only exactly "_x" followed by four hex digits and "_" is decoded. For example, "a_x000D_b" finds
// at = 1, text[7] is '_' and the digits give 13, so the result is "a\rb" and copying resumes at 8.
// Text without "_x" is returned unchanged, with no copy.
QString decodeEscapedCharacters(QString text)
{
    qsizetype at = text.indexOf(QLatin1StringView("_x"));
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (at >= 0) {
        int code = 0;
        // at + 6 must lie inside the text so that all seven characters of "_xHHHH_" exist.
        bool escape = at + 6 < text.size() && text[at + 6] == u'_';
        for (int k = 2; escape && k < 6; ++k) {
            const int digit = hexValue(text[at + k]);
            escape = digit >= 0;
            code = code * 16 + digit;
        }
        if (escape) {
            out.append(QStringView(text).mid(from, at - from));
            out.append(QChar(char16_t(code)));
            from = at + 7;
        }
        // After a false match the search restarts one character later, so in "_x_x0041_" the
        // second "_x" is still found.
        at = text.indexOf(QLatin1StringView("_x"), escape ? at + 7 : at + 1);
    }
    out.append(QStringView(text).mid(from));
    return out;
}

namespace {

// Relationship types are URIs and are matched by their last path segment. Any namespace ending in
// these segments is accepted, and "/chartsheet" does not match "/worksheet".
constexpr QLatin1StringView kWorksheetType("/worksheet");
constexpr QLatin1StringView kSharedStringsType("/sharedStrings");
constexpr QLatin1StringView kStylesType("/styles");
constexpr QLatin1StringView kDocumentType("/officeDocument");

[[noreturn]] void damaged()
{
    throw WorkbookDamage(workbookCause::damaged());
}

// Runs `onStart` for every start tag of a part.
template <typename OnStart>
void parsePart(ZipPackage& package, const QString& name, OnStart onStart)
{
    auto device = package.openPart(name);
    XmlScanner xml(*device);
    for (auto token = xml.next(); token != XmlScanner::Token::EndOfDocument; token = xml.next())
        if (token == XmlScanner::Token::Start)
            onStart(xml);
}

// target is already resolved against the source part's folder, made relative to the package root
// and cleaned.
struct Relationship {
    QString type;
    QString target; // part name inside the package
};

// "xl/workbook.xml" gives "xl/"; a part without a folder, or the empty root, gives "".
QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". The empty source gives "_rels/.rels", the
// package's own relationships.
QString relationshipsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// A part without a relationships part has none, so the map comes back empty. Entries are keyed by
// Id, and a repeated Id keeps the last one read.
QHash<QString, Relationship> readRelationships(ZipPackage& package, const QString& source)
{
    QHash<QString, Relationship> found;
    const QString name = relationshipsOf(source);
    if (!package.contains(name))
        return found;
    const QString base = folderOf(source);
    parsePart(package, name, [&](XmlScanner& xml) {
        if (!xml.isNamed("Relationship") || xml.attribute("TargetMode") == QByteArrayView("External"))
            return;
        QString target = XmlScanner::decode(xml.attribute("Target"));
        // A leading '/' makes the target package-absolute; otherwise it is relative to the
        // source's folder. cleanPath then folds "../" steps, so "xl/../docProps/x.xml" becomes
        // "docProps/x.xml".
        target = target.startsWith(u'/') ? target.mid(1) : base + target;
        found.insert(XmlScanner::decode(xml.attribute("Id")),
                     {XmlScanner::decode(xml.attribute("Type")), QDir::cleanPath(target)});
    });
    return found;
}

// The package root's officeDocument relationship names the workbook, but only if that part exists.
// Otherwise the conventional name is tried.
QString workbookPart(ZipPackage& package)
{
    const auto rels = readRelationships(package, QString());
    for (const Relationship& rel : rels)
        if (rel.type.endsWith(kDocumentType) && package.contains(rel.target))
            return rel.target;
    return QStringLiteral("xl/workbook.xml");
}

struct WorkbookParts {
    QString sheet;
    QString sharedStrings;
    QString styles;
    bool system1904 = false;
};

// The sheet elements give the workbook's tab order through their prefixed id attribute (r:id). The
// workbook's relationships map each id to a part and a type.
WorkbookParts findParts(ZipPackage& package)
{
    const QString workbook = workbookPart(package);
    const auto rels = readRelationships(package, workbook);
    WorkbookParts parts;
    QStringList sheetIds;
    parsePart(package, workbook, [&](XmlScanner& xml) {
        if (xml.isNamed("sheet")) {
            sheetIds.append(XmlScanner::decode(xml.prefixedAttribute("id")));
        } else if (xml.isNamed("workbookPr")) {
            const QByteArrayView value = xml.attribute("date1904");
            // date1904 chooses the serial-date epoch later passed to serialDateText.
            parts.system1904 = value == QByteArrayView("1") || value == QByteArrayView("true");
        }
    });
    // The first sheet in the workbook's own order that is a worksheet (not a chart).
    for (const QString& id : sheetIds) {
        const auto rel = rels.constFind(id);
        if (rel != rels.constEnd() && rel->type.endsWith(kWorksheetType)) {
            parts.sheet = rel->target;
            break;
        }
    }
    // A workbook with no worksheet at all, for example only chart sheets, cannot be read.
    if (parts.sheet.isEmpty())
        damaged();
    for (const Relationship& rel : rels) {
        if (rel.type.endsWith(kSharedStringsType))
            parts.sharedStrings = rel.target;
        else if (rel.type.endsWith(kStylesType))
            parts.styles = rel.target;
    }
    return parts;
}

// Surrounding spaces are ignored. Text that is not an int gives the fallback, which by default is
// -1.
int toInt(QByteArrayView digits, int fallback = -1)
{
    bool ok = false;
    const int value = digits.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// The date style of every cell format (the s attribute of a cell).
std::vector<DateStyle> readCellStyles(ZipPackage& package, const QString& part)
{
    std::vector<DateStyle> styles;
    if (part.isEmpty() || !package.contains(part))
        return styles;
    QHash<int, DateStyle> custom;
    std::vector<int> formats;
    bool inCellXfs = false;
    auto device = package.openPart(part);
    XmlScanner xml(*device);
    for (auto token = xml.next(); token != XmlScanner::Token::EndOfDocument; token = xml.next()) {
        // This check precedes the start-tag filter, so a self-closing <cellXfs/> (Start, then End)
        // also ends the section. xf elements of cellStyleXfs therefore stay out.
        if (token == XmlScanner::Token::End && xml.isNamed("cellXfs"))
            inCellXfs = false;
        if (token != XmlScanner::Token::Start)
            continue;
        if (xml.isNamed("numFmt"))
            custom.insert(toInt(xml.attribute("numFmtId")), customDateStyle(XmlScanner::decode(xml.attribute("formatCode"))));
        else if (xml.isNamed("cellXfs"))
            inCellXfs = true;
        else if (inCellXfs && xml.isNamed("xf"))
            formats.push_back(toInt(xml.attribute("numFmtId"), 0));
    }
    for (int id : formats)
        styles.push_back(custom.contains(id) ? custom.value(id) : builtInDateStyle(id));
    return styles;
}

// The text of a string item (<si> or <is>) whose start tag was just read:
// plain or rich runs joined, phonetic runs left out.
QString readStringItem(XmlScanner& xml)
{
    QString text;
    for (int depth = 1; depth > 0;) {
        switch (xml.next()) {
        case XmlScanner::Token::Start:
            if (xml.isNamed("t")) {
                text += xml.elementText();
                if (text.size() > kMaxCellText)
                    damaged();
            } else if (xml.isNamed("rPh")) {
                xml.skipElement();
            } else {
                ++depth;
            }
            break;
        case XmlScanner::Token::End:
            --depth;
            break;
        default:
            break;
        }
    }
    return decodeEscapedCharacters(std::move(text));
}

// Position k in the vector is shared-string index k, which cells typed "s" refer to. A missing
// part gives an empty table, so any such cell is then out of range.
std::vector<SheetBuilder::Pooled> readSharedStrings(ZipPackage& package, const QString& part, SheetBuilder& builder)
{
    std::vector<SheetBuilder::Pooled> strings;
    if (part.isEmpty() || !package.contains(part))
        return strings;
    parsePart(package, part, [&](XmlScanner& xml) {
        if (xml.isNamed("si"))
            strings.push_back(builder.pool(readStringItem(xml)));
    });
    return strings;
}

// "2024-03-05T08:30:00" of a cell typed as a date.
QString isoDateText(QStringView value)
{
    const qsizetype t = value.indexOf(u'T');
    if (t == 0) // a time alone
        return value.mid(1, 8).toString();
    const QStringView date = value.left(10);
    QStringView time = t < 0 ? QStringView() : value.mid(t + 1, 8);
    if (time == u"00:00:00")
        time = {};
    return time.isEmpty() ? date.toString() : date.toString() + u' ' + time.toString();
}

enum class CellType { Number, Shared, Inline, Formula, Boolean, Error, Date };

// A missing t attribute means a number. Any value not listed is treated as damage.
CellType cellType(QByteArrayView t)
{
    if (t.isEmpty() || t == QByteArrayView("n"))
        return CellType::Number;
    if (t == QByteArrayView("s"))
        return CellType::Shared;
    if (t == QByteArrayView("inlineStr"))
        return CellType::Inline;
    if (t == QByteArrayView("str"))
        return CellType::Formula;
    if (t == QByteArrayView("b"))
        return CellType::Boolean;
    if (t == QByteArrayView("e"))
        return CellType::Error;
    if (t == QByteArrayView("d"))
        return CellType::Date;
    damaged();
}

// Keeps the current row and column, because rows and cells may omit their r attribute and then
// follow the previous one. TRUE and FALSE are pooled once and shared by every boolean cell.
class SheetReader {
public:
    SheetReader(SheetBuilder& builder, const std::vector<SheetBuilder::Pooled>& strings,
                const std::vector<DateStyle>& styles, bool system1904)
        : m_builder(builder), m_strings(strings), m_styles(styles), m_system1904(system1904)
    {
        m_true = builder.pool(u"TRUE");
        m_false = builder.pool(u"FALSE");
    }

    void read(ZipPackage& package, const QString& part)
    {
        auto device = package.openPart(part);
        XmlScanner xml(*device);
        for (auto token = xml.next(); token != XmlScanner::Token::EndOfDocument; token = xml.next()) {
            if (token == XmlScanner::Token::Start) {
                if (xml.isNamed("c"))
                    readCell(xml);
                else if (xml.isNamed("row"))
                    beginRow(xml);
            } else if (token == XmlScanner::Token::End && xml.isNamed("row")) {
                m_builder.endRow();
            }
        }
    }

private:
    // r counts from 1 and is stored from 0. Text that is not a number becomes -1 - 1 = -2 and is
    // rejected. The column resets so that a first cell without r lands in column 0.
    void beginRow(const XmlScanner& xml)
    {
        const QByteArrayView number = xml.attribute("r");
        int row = m_row + 1;
        if (!number.isNull()) {
            row = toInt(number) - 1;
            if (row < 0 || row >= kMaxSheetRowNumber)
                damaged();
        }
        m_builder.beginRow(row);
        m_row = row;
        m_column = -1;
    }

    // Only the column of the reference is used; its row part is parsed for validity and then
    // dropped. m_column advances even for a cell with no value, so a later cell without r still
    // follows it.
    void readCell(XmlScanner& xml)
    {
        const QByteArrayView reference = xml.attribute("r");
        int column = m_column + 1;
        if (!reference.isNull()) {
            int row = 0;
            if (!parseCellReference(reference, column, row))
                damaged();
        }
        m_column = column;
        const CellType type = cellType(xml.attribute("t"));
        const QByteArrayView styleText = xml.attribute("s");
        const int style = styleText.isNull() ? 0 : toInt(styleText, 0);
        QByteArrayView value; // valid until the scanner reads the next element's text
        QString inlineText;
        bool hasValue = false;
        bool isInline = false;
        // Each child is consumed whole, by elementBytes, readStringItem or skipElement (which
        // skips f and others), so the first End seen is the cell's own. A self-closing <c/> ends
        // at once.
        for (bool inside = true; inside;) {
            switch (xml.next()) {
            case XmlScanner::Token::Start:
                if (xml.isNamed("v")) {
                    value = xml.elementBytes();
                    hasValue = true;
                } else if (xml.isNamed("is")) {
                    inlineText = readStringItem(xml);
                    hasValue = isInline = true;
                } else {
                    xml.skipElement();
                }
                break;
            case XmlScanner::Token::End:
                inside = false;
                break;
            default:
                break;
            }
        }
        if (!hasValue)
            return;
        // An <is> child makes the cell text whatever its t says.
        if (isInline)
            m_builder.addCell(column, CellKind::Text, inlineText);
        else
            addCell(column, type, style, value);
    }

    void addCell(int column, CellType type, int style, QByteArrayView value)
    {
        switch (type) {
        case CellType::Shared: {
            const int index = toInt(value);
            // A negative, unparsable or too-large index means the cell points outside the
            // shared-string table.
            if (index < 0 || std::size_t(index) >= m_strings.size())
                damaged();
            m_builder.addPooledCell(column, CellKind::Text, m_strings[std::size_t(index)]);
            break;
        }
        case CellType::Inline:
        case CellType::Formula:
            m_builder.addCell(column, CellKind::Text, QString::fromUtf8(value));
            break;
        case CellType::Boolean: {
            const QByteArrayView flag = value.trimmed();
            // Only "1" and "true" are TRUE; every other value gives FALSE.
            m_builder.addPooledCell(column, CellKind::Boolean,
                                    flag == QByteArrayView("1") || flag == QByteArrayView("true") ? m_true : m_false);
            break;
        }
        case CellType::Error:
            m_builder.addCell(column, CellKind::Error, QString::fromUtf8(value));
            break;
        case CellType::Date:
            m_builder.addCell(column, CellKind::Date, isoDateText(QString::fromUtf8(value.trimmed())));
            break;
        case CellType::Number:
            addNumber(column, style, value.trimmed());
            break;
        }
    }

    // A number in a date-formatted cell becomes date text when serialDateText can render it.
    // Otherwise it falls back to ordinary number text. An empty value adds no cell.
    void addNumber(int column, int style, QByteArrayView value)
    {
        if (value.isEmpty())
            return;
        const DateStyle dateStyle =
            style >= 0 && std::size_t(style) < m_styles.size() ? m_styles[std::size_t(style)] : DateStyle::None;
        if (dateStyle != DateStyle::None) {
            double serial = 0;
            const auto read = std::from_chars(value.data(), value.data() + value.size(), serial);
            // The whole value must parse as a double, so "45000.5x" is damage and not a date.
            if (read.ec != std::errc() || read.ptr != value.data() + value.size())
                damaged();
            const QString date = serialDateText(serial, dateStyle, m_system1904);
            if (!date.isEmpty()) {
                m_builder.addCell(column, CellKind::Date, date);
                return;
            }
        }
        // This shortcut skips workbookNumberText for short integers.
        if (isPlainWholeNumber(value)) {
            m_builder.addLatin1Cell(column, CellKind::Number, value);
            return;
        }
        const QString number = workbookNumberText(QString::fromLatin1(value));
        if (number.isEmpty())
            damaged();
        m_builder.addCell(column, CellKind::Number, number);
    }

    // Up to fifteen digits without a leading zero: already as the grids show it.
    static bool isPlainWholeNumber(QByteArrayView value)
    {
        const qsizetype start = value.startsWith('-') ? 1 : 0;
        const qsizetype digits = value.size() - start;
        if (digits < 1 || digits > 15 || (digits > 1 && value[start] == '0') || value == QByteArrayView("-0"))
            return false;
        for (qsizetype i = start; i < value.size(); ++i)
            if (value[i] < '0' || value[i] > '9')
                return false;
        return true;
    }

    SheetBuilder& m_builder;
    // References into vectors owned by readXlsxSheet, which outlive the reader.
    const std::vector<SheetBuilder::Pooled>& m_strings;
    const std::vector<DateStyle>& m_styles;
    bool m_system1904;
    SheetBuilder::Pooled m_true, m_false;
    int m_row = -1;
    int m_column = -1;
};

} // namespace

// Styles and shared strings are read before the sheet because SheetReader indexes into both. The
// package stays open until the sheet has been read.
SheetData readXlsxSheet(const QString& path)
{
    ZipPackage package(path);
    const WorkbookParts parts = findParts(package);
    SheetBuilder builder;
    const std::vector<DateStyle> styles = readCellStyles(package, parts.styles);
    const auto strings = readSharedStrings(package, parts.sharedStrings, builder);
    SheetReader(builder, strings, styles, parts.system1904).read(package, parts.sheet);
    return builder.finish();
}

} // namespace qz
