#include "data/ColumnGuards.h"

#include <sqlite3.h>

namespace qz {

namespace {

// What qz_gbwidth answers for a blob, or for a text holding a control
// character (they cut the lines of printouts and of the command-line tool):
// more than any column holds, so the width rule refuses both.
constexpr int kRefusedWidth = 1 << 30;

// Length of the well-formed UTF-8 character starting at text[i], or 0 when
// the bytes there are not one (stray continuation, overlong form, surrogate,
// cut-off sequence).
int utf8CharLength(const unsigned char* text, int length, int i)
{
    const unsigned char c = text[i];
    int need = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + need >= length)
        return 0;
    if (text[i + 1] < low || text[i + 1] > high)
        return 0;
    for (int k = 2; k <= need; ++k) {
        if ((text[i + k] & 0xC0) != 0x80)
            return 0;
    }
    return need + 1;
}

bool refusedControl(unsigned char c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
}

// Each character counts as GB2312 stores it; a byte that is not part of a
// well-formed character counts on its own, so malformed text cannot slip
// under the width.
void gbWidthFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
        sqlite3_result_int(context, kRefusedWidth);
        return;
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    int length = sqlite3_value_bytes(argv[0]);
    while (length > 0 && text[length - 1] == ' ')
        --length;
    int width = 0;
    for (int i = 0; i < length;) {
        const unsigned char c = text[i];
        if (c < 0x80) {
            if (refusedControl(c)) {
                sqlite3_result_int(context, kRefusedWidth);
                return;
            }
            width += 1;
            ++i;
        } else if (const int n = utf8CharLength(text, length, i)) {
            width += 2;
            i += n;
        } else {
            width += 1;
            ++i;
        }
    }
    sqlite3_result_int(context, width);
}

QString quoteLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Conditions under which a new row breaks the table's description, each with
// its error text. An update checks only the columns it changes, so a row that
// another program wrote too wide can still be edited elsewhere and marked.
QStringList checkCases(const TableDef& table, bool changedOnly)
{
    QStringList cases;
    for (const ColumnDef& c : table.columns) {
        const QString v = QStringLiteral("NEW.") + c.name;
        const QString changed = changedOnly ? QStringLiteral("%1 IS NOT OLD.%2 AND ").arg(v, c.name) : QString();
        const QString where = table.name + QLatin1Char('.') + c.name;
        switch (c.kind) {
        case ColumnKind::Text:
            // One message for every refusal: a second call to name the reason
            // made each statement on the table markedly slower to prepare.
            cases.append(QStringLiteral("WHEN %1qz_gbwidth(%2) > %3 THEN RAISE(ABORT, %4)")
                             .arg(changed, v)
                             .arg(c.width)
                             .arg(quoteLiteral(QStringLiteral("%1 %2 %3")
                                                   .arg(QLatin1String(kTooWideMark), where)
                                                   .arg(c.width))));
            break;
        case ColumnKind::Date:
            cases.append(QStringLiteral("WHEN %3%1 IS NOT NULL AND %1 <> '' AND (typeof(%1) <> 'text' OR "
                                        "date(%1) IS NOT %1) THEN RAISE(ABORT, %2)")
                             .arg(v, quoteLiteral(QStringLiteral("%1 %2 date")
                                                      .arg(QLatin1String(kWrongKindMark), where)), changed));
            break;
        case ColumnKind::Number:
        case ColumnKind::Integer:
            cases.append(QStringLiteral("WHEN %3typeof(%1) = 'text' AND %1 <> '' THEN RAISE(ABORT, %2)")
                             .arg(v, quoteLiteral(QStringLiteral("%1 %2 number")
                                                      .arg(QLatin1String(kWrongKindMark), where)), changed));
            break;
        case ColumnKind::Blob:
            break;
        }
    }
    return cases;
}

// The statement that tidies a row just written: trailing blanks off texts,
// empty dates and numbers to NULL. It runs only when something needs it.
QString tidyStatement(const TableDef& table)
{
    QStringList sets;
    QStringList needs;
    for (const ColumnDef& c : table.columns) {
        if (c.kind == ColumnKind::Text) {
            sets.append(QStringLiteral("%1 = rtrim(%1, ' ')").arg(c.name));
            needs.append(QStringLiteral("NEW.%1 GLOB '* '").arg(c.name));
        } else if (c.kind != ColumnKind::Blob) {
            sets.append(QStringLiteral("%1 = NULLIF(%1, '')").arg(c.name));
            needs.append(QStringLiteral("NEW.%1 = ''").arg(c.name));
        }
    }
    QStringList keyMatch;
    if (table.key.isEmpty()) {
        keyMatch.append(QStringLiteral("rowid = NEW.rowid"));
    } else {
        for (const QString& k : table.key)
            keyMatch.append(QStringLiteral("%1 = NEW.%1").arg(k));
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND (%4);")
        .arg(table.name, sets.join(QStringLiteral(", ")), keyMatch.join(QStringLiteral(" AND ")),
             needs.join(QStringLiteral(" OR ")));
}

} // namespace

QStringList columnGuardStatements(const SchemaDescription& schema)
{
    QStringList statements;
    for (const TableDef& table : schema.tables()) {
        const QString tidy = tidyStatement(table);
        for (const char* event : {"INSERT", "UPDATE"}) {
            const QStringList cases = checkCases(table, QLatin1String(event) == QLatin1String("UPDATE"));
            const QString check =
                cases.isEmpty() ? QString() : QStringLiteral("SELECT CASE %1 END;").arg(cases.join(QLatin1Char(' ')));
            statements.append(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS qz_guard_%1_%2 AFTER %2 ON "
                                             "main.%1 FOR EACH ROW BEGIN %3 %4 END")
                                  .arg(table.name, QLatin1String(event), check, tidy));
        }
    }
    return statements;
}

int registerGuardFunctions(sqlite3* db)
{
    return sqlite3_create_function_v2(db, "qz_gbwidth", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      gbWidthFunction, nullptr, nullptr, nullptr);
}

} // namespace qz
