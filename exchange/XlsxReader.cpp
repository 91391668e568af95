#include "exchange/XlsxReader.h"

#include "exchange/CellFormats.h"
#include "exchange/SheetBuilder.h"
#include "exchange/WorkbookDamage.h"
#include "exchange/WorkbookReader.h"
#include "exchange/ZipPackage.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include <vector>

namespace qz {

bool parseCellReference(QStringView reference, int& column, int& row)
{
    qsizetype i = 0;
    qint64 letters = 0;
    while (i < reference.size() && i < 4) {
        const char16_t c = reference[i].unicode();
        if (c >= u'A' && c <= u'Z')
            letters = letters * 26 + (c - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            letters = letters * 26 + (c - u'a' + 1);
        else
            break;
        ++i;
    }
    if (i == 0 || i == reference.size() || letters > kMaxSheetColumns)
        return false;
    qint64 number = 0;
    for (qsizetype digits = 0; i < reference.size(); ++i, ++digits) {
        const char16_t c = reference[i].unicode();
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

namespace {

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
        at = text.indexOf(QLatin1StringView("_x"), escape ? at + 7 : at + 1);
    }
    out.append(QStringView(text).mid(from));
    return out;
}

namespace {

constexpr QLatin1StringView kWorksheetType("/worksheet");
constexpr QLatin1StringView kSharedStringsType("/sharedStrings");
constexpr QLatin1StringView kStylesType("/styles");
constexpr QLatin1StringView kDocumentType("/officeDocument");

[[noreturn]] void damaged()
{
    throw WorkbookDamage(workbookCause::damaged());
}

// Raises the real cause of a parse that stopped: a limit of the zip stream
// comes before the XML error it provoked.
void finishXml(const QXmlStreamReader& xml, const ZipPartDevice& device)
{
    if (!device.cause().isEmpty())
        throw WorkbookDamage(device.cause());
    if (xml.hasError())
        damaged();
}

// Runs `onStart` for every start element of a part.
template <typename OnStart>
void parsePart(ZipPackage& package, const QString& name, OnStart onStart)
{
    auto device = package.openPart(name);
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            onStart(xml);
    }
    finishXml(xml, *device);
}

struct Relationship {
    QString type;
    QString target; // part name inside the package
};

QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relationshipsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QHash<QString, Relationship> readRelationships(ZipPackage& package, const QString& source)
{
    QHash<QString, Relationship> found;
    const QString name = relationshipsOf(source);
    if (!package.contains(name))
        return found;
    const QString base = folderOf(source);
    parsePart(package, name, [&](QXmlStreamReader& xml) {
        if (xml.name() != QLatin1StringView("Relationship"))
            return;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.value(QLatin1StringView("TargetMode")) == QLatin1StringView("External"))
            return;
        QString target = attributes.value(QLatin1StringView("Target")).toString();
        target = target.startsWith(u'/') ? target.mid(1) : base + target;
        found.insert(attributes.value(QLatin1StringView("Id")).toString(),
                     {attributes.value(QLatin1StringView("Type")).toString(), QDir::cleanPath(target)});
    });
    return found;
}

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

QString relationshipId(const QXmlStreamReader& xml)
{
    for (const QXmlStreamAttribute& attribute : xml.attributes())
        if (attribute.name() == QLatin1StringView("id") && !attribute.namespaceUri().isEmpty())
            return attribute.value().toString();
    return {};
}

WorkbookParts findParts(ZipPackage& package)
{
    const QString workbook = workbookPart(package);
    const auto rels = readRelationships(package, workbook);
    WorkbookParts parts;
    QStringList sheetIds;
    parsePart(package, workbook, [&](QXmlStreamReader& xml) {
        if (xml.name() == QLatin1StringView("sheet")) {
            sheetIds.append(relationshipId(xml));
        } else if (xml.name() == QLatin1StringView("workbookPr")) {
            const QStringView value = xml.attributes().value(QLatin1StringView("date1904"));
            parts.system1904 = value == QLatin1StringView("1") || value == QLatin1StringView("true");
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

// The date style of every cell format (the s attribute of a cell).
std::vector<DateStyle> readCellStyles(ZipPackage& package, const QString& part)
{
    std::vector<DateStyle> styles;
    if (part.isEmpty() || !package.contains(part))
        return styles;
    QHash<int, DateStyle> custom;
    bool inCellXfs = false;
    auto device = package.openPart(part);
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1StringView("cellXfs"))
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1StringView("numFmt")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            custom.insert(attributes.value(QLatin1StringView("numFmtId")).toInt(),
                          customDateStyle(attributes.value(QLatin1StringView("formatCode"))));
        } else if (name == QLatin1StringView("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && name == QLatin1StringView("xf")) {
            const int id = xml.attributes().value(QLatin1StringView("numFmtId")).toInt();
            styles.push_back(custom.contains(id) ? custom.value(id) : builtInDateStyle(id));
        }
    }
    finishXml(xml, *device);
    return styles;
}

// The text of a string item (<si> or <is>) the reader stands on: plain or
// rich runs joined, phonetic runs left out.
QString readStringItem(QXmlStreamReader& xml)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1StringView("t")) {
                text += xml.readElementText();
                if (text.size() > kMaxCellText)
                    damaged();
            } else if (xml.name() == QLatin1StringView("rPh")) {
                xml.skipCurrentElement();
            } else {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return decodeEscapedCharacters(std::move(text));
}

std::vector<SheetBuilder::Pooled> readSharedStrings(ZipPackage& package, const QString& part, SheetBuilder& builder)
{
    std::vector<SheetBuilder::Pooled> strings;
    if (part.isEmpty() || !package.contains(part))
        return strings;
    parsePart(package, part, [&](QXmlStreamReader& xml) {
        if (xml.name() == QLatin1StringView("si"))
            strings.push_back(builder.pool(readStringItem(xml)));
    });
    return strings;
}

// "2024-03-05T08:30:00" of a cell typed as a date.
QString isoDateText(QStringView value)
{
    const QStringView date = value.left(10);
    const qsizetype t = value.indexOf(u'T');
    QStringView time = t < 0 ? QStringView() : value.mid(t + 1, 8);
    if (time == u"00:00:00")
        time = {};
    if (t == 2 || t == 0) // a time alone
        return value.mid(t + 1, 8).toString();
    return time.isEmpty() ? date.toString() : date.toString() + u' ' + time.toString();
}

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
        QXmlStreamReader xml(device.get());
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1StringView("c"))
                    readCell(xml);
                else if (xml.name() == QLatin1StringView("row"))
                    beginRow(xml);
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1StringView("row")) {
                m_builder.endRow();
            }
        }
        finishXml(xml, *device);
    }

private:
    void beginRow(const QXmlStreamReader& xml)
    {
        const QStringView number = xml.attributes().value(QLatin1StringView("r"));
        int row = m_row + 1;
        if (!number.isEmpty()) {
            bool ok = false;
            row = number.toInt(&ok) - 1;
            if (!ok || row < 0 || row >= kMaxSheetRowNumber)
                damaged();
        }
        m_builder.beginRow(row);
        m_row = row;
        m_column = -1;
    }

    void readCell(QXmlStreamReader& xml)
    {
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView reference = attributes.value(QLatin1StringView("r"));
        int column = m_column + 1;
        if (!reference.isEmpty()) {
            int row = 0;
            if (!parseCellReference(reference, column, row))
                damaged();
        }
        m_column = column;
        const QStringView type = attributes.value(QLatin1StringView("t"));
        const QStringView style = attributes.value(QLatin1StringView("s"));
        QString value;
        bool hasValue = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement)
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1StringView("v")) {
                value = xml.readElementText();
                hasValue = true;
            } else if (xml.name() == QLatin1StringView("is")) {
                value = readStringItem(xml);
                hasValue = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        if (hasValue)
            addCell(column, type, style, value);
    }

    void addCell(int column, QStringView type, QStringView style, const QString& value)
    {
        if (type == QLatin1StringView("s")) {
            bool ok = false;
            const int index = QStringView(value).trimmed().toInt(&ok);
            if (!ok || index < 0 || std::size_t(index) >= m_strings.size())
                damaged();
            m_builder.addPooledCell(column, CellKind::Text, m_strings[std::size_t(index)]);
        } else if (type == QLatin1StringView("inlineStr") || type == QLatin1StringView("str")) {
            m_builder.addCell(column, CellKind::Text, value);
        } else if (type == QLatin1StringView("b")) {
            const QStringView flag = QStringView(value).trimmed();
            m_builder.addPooledCell(column, CellKind::Boolean,
                                    flag == u"1" || flag == u"true" ? m_true : m_false);
        } else if (type == QLatin1StringView("e")) {
            m_builder.addCell(column, CellKind::Error, value);
        } else if (type == QLatin1StringView("d")) {
            m_builder.addCell(column, CellKind::Date, isoDateText(QStringView(value).trimmed()));
        } else {
            addNumber(column, style, value);
        }
    }

    void addNumber(int column, QStringView style, const QString& value)
    {
        if (QStringView(value).trimmed().isEmpty())
            return;
        const DateStyle dateStyle = dateStyleOf(style);
        if (dateStyle != DateStyle::None) {
            bool ok = false;
            const double serial = QStringView(value).trimmed().toDouble(&ok);
            if (!ok)
                damaged();
            const QString date = serialDateText(serial, dateStyle, m_system1904);
            if (!date.isEmpty()) {
                m_builder.addCell(column, CellKind::Date, date);
                return;
            }
        }
        const QString number = workbookNumberText(value);
        if (number.isEmpty())
            damaged();
        m_builder.addCell(column, CellKind::Number, number);
    }

    DateStyle dateStyleOf(QStringView style) const
    {
        if (style.isEmpty())
            return DateStyle::None;
        const int index = style.toInt();
        return index >= 0 && std::size_t(index) < m_styles.size() ? m_styles[std::size_t(index)] : DateStyle::None;
    }

    SheetBuilder& m_builder;
    const std::vector<SheetBuilder::Pooled>& m_strings;
    const std::vector<DateStyle>& m_styles;
    bool m_system1904;
    SheetBuilder::Pooled m_true, m_false;
    int m_row = -1;
    int m_column = -1;
};

} // namespace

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
