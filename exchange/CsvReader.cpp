/*
 * Reads a comma separated file into a SheetData in 1 MiB chunks. readCsvSheet opens the file and
 * tries each encoding through readAs, which rewinds, decodes with one decoder kept across chunks,
 * and feeds the text to a CsvSplitter. The splitter walks the characters and hands each non-empty
 * field to the SheetBuilder as a text cell. A decoding error ends only that attempt, while damage
 * found in reading or splitting is thrown at once and ends the whole read.
 */
#include "exchange/CsvReader.h"

#include "exchange/SheetBuilder.h"
#include "exchange/WorkbookDamage.h"
#include "exchange/WorkbookReader.h"

#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace qz {

namespace {

constexpr qint64 kChunk = 1 << 20;

// Splits decoded text into records and fields as it arrives.
class CsvSplitter {
public:
    explicit CsvSplitter(SheetBuilder& builder) : m_builder(builder) {}

    // State lives in members, not locals, so a quoted field or a CR LF pair split across two
    // chunks reads the same as in one piece.
    void feed(QStringView text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (m_afterCr) {
                m_afterCr = false;
                if (c == u'\n')
                    continue;
            }
            // Inside quotes a quote is held back until the next character: a second quote makes
            // one literal quote, anything else closes the quotes. Example: "a""b",c gives the
            // fields a"b and c.
            if (m_quoted) {
                if (m_quoteSeen) {
                    m_quoteSeen = false;
                    if (c == u'"') {
                        append(c);
                        continue;
                    }
                    m_quoted = false; // the closing quote; c is read as unquoted below
                } else {
                    if (c == u'"')
                        m_quoteSeen = true;
                    else
                        append(c);
                    continue;
                }
            }
            if (c == u',') {
                endField();
            } else if (c == u'\n' || c == u'\r') {
                m_afterCr = c == u'\r';
                endRecord();
            } else if (c == u'"' && m_field.isEmpty() && !m_fieldQuoted) {
                m_quoted = true;
                m_fieldQuoted = true;
            } else {
                append(c);
            }
        }
    }

    void finish()
    {
        // A quote seen last counts as the closing one, so input that ends right after a closing
        // quote is complete.
        if (m_quoted && !m_quoteSeen)
            throw WorkbookDamage(workbookCause::damaged()); // a quote never closed
        m_quoted = false;
        // Ends a last record that has no line break after it; after a trailing break the field is
        // empty and the column 0, so no extra record appears.
        if (!m_field.isEmpty() || m_column > 0)
            endRecord();
    }

private:
    void append(QChar c)
    {
        if (m_field.size() >= kMaxCellText)
            throw WorkbookDamage(workbookCause::damaged());
        m_field.append(c);
    }

    void endField()
    {
        // Only non-empty fields become cells, and a row is begun only at its first cell, so a
        // record of empty fields adds no row yet still uses up its record number.
        if (!m_field.isEmpty()) {
            if (!m_rowBegun) {
                if (m_record >= kMaxSheetRowNumber)
                    throw WorkbookDamage(workbookCause::tooManyRows());
                m_builder.beginRow(m_record);
                m_rowBegun = true;
            }
            m_builder.addCell(m_column, CellKind::Text, m_field);
            m_field.clear();
        } else if (m_column + 1 >= kMaxSheetColumns) {
            throw WorkbookDamage(workbookCause::damaged());
        }
        ++m_column;
        m_fieldQuoted = false;
    }

    void endRecord()
    {
        endField();
        if (m_rowBegun)
            m_builder.endRow();
        m_rowBegun = false;
        m_column = 0;
        ++m_record;
    }

    SheetBuilder& m_builder;
    QString m_field;
    int m_record = 0;
    int m_column = 0;
    bool m_rowBegun = false;
    bool m_quoted = false;
    bool m_quoteSeen = false;
    bool m_fieldQuoted = false;
    bool m_afterCr = false;
};

// Reads the whole file as `encoding`; nothing when its bytes are not that encoding.
std::optional<SheetData> readAs(QFile& file, const char* encoding)
{
    // Rewinds so a retry in the next encoding reads from the first byte; a fresh builder and
    // splitter mean nothing of a failed attempt remains.
    file.seek(0);
    QStringDecoder decoder(encoding);
    if (!decoder.isValid())
        return std::nullopt;
    SheetBuilder builder;
    CsvSplitter splitter(builder);
    bool first = true;
    while (!file.atEnd()) {
        const QByteArray bytes = file.read(kChunk);
        // An empty read before the end is thrown rather than returned as nothing, so no other
        // encoding is tried.
        if (bytes.isEmpty())
            throw WorkbookDamage(workbookCause::unreadable());
        QString text = decoder(bytes);
        if (decoder.hasError())
            return std::nullopt;
        // A byte order mark can only start the first chunk.
        if (first && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        first = false;
        splitter.feed(text);
    }
    splitter.finish();
    return builder.finish();
}

} // namespace

SheetData readCsvSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookDamage(workbookCause::unreadable());
    // Files saved by Chinese spreadsheets without a Unicode choice are GB18030.
    for (const char* encoding : {"UTF-8", "GB18030"})
        if (auto sheet = readAs(file, encoding))
            return std::move(*sheet);
    throw WorkbookDamage(workbookCause::damaged());
}

} // namespace qz
