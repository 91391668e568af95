#include "data/ColumnGuards.h"

#include <sqlite3.h>

namespace qz {

namespace {

void gbWidthFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    int length = sqlite3_value_bytes(argv[0]);
    while (length > 0 && text[length - 1] == ' ')
        --length;
    int width = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = text[i];
        if (c < 0x80)
            width += 1;
        else if ((c & 0xC0) != 0x80) // lead byte of a multi-byte character
            width += 2;
    }
    sqlite3_result_int(context, width);
}

QString quoteLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Conditions under which a new row breaks the table's description, each with its error text.
QStringList checkCases(const TableDef& table)
{
    QStringList cases;
    for (const ColumnDef& c : table.columns) {
        const QString v = QStringLiteral("NEW.") + c.name;
        const QString where = table.name + QLatin1Char('.') + c.name;
        switch (c.kind) {
        case ColumnKind::Text:
            cases.append(QStringLiteral("WHEN qz_gbwidth(%1) > %2 THEN RAISE(ABORT, %3)")
                             .arg(v)
                             .arg(c.width)
                             .arg(quoteLiteral(QStringLiteral("%1 %2 %3")
                                                   .arg(QLatin1String(kTooWideMark), where)
                                                   .arg(c.width))));
            break;
        case ColumnKind::Date:
            cases.append(QStringLiteral("WHEN %1 IS NOT NULL AND %1 <> '' AND (typeof(%1) <> 'text' OR "
                                        "date(%1) IS NOT %1) THEN RAISE(ABORT, %2)")
                             .arg(v, quoteLiteral(QStringLiteral("%1 %2 date")
                                                      .arg(QLatin1String(kWrongKindMark), where))));
            break;
        case ColumnKind::Number:
        case ColumnKind::Integer:
            cases.append(QStringLiteral("WHEN typeof(%1) = 'text' AND %1 <> '' THEN RAISE(ABORT, %2)")
                             .arg(v, quoteLiteral(QStringLiteral("%1 %2 number")
                                                      .arg(QLatin1String(kWrongKindMark), where))));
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
        const QStringList cases = checkCases(table);
        const QString check = cases.isEmpty()
                                  ? QString()
                                  : QStringLiteral("SELECT CASE %1 END;").arg(cases.join(QLatin1Char(' ')));
        const QString tidy = tidyStatement(table);
        for (const char* event : {"INSERT", "UPDATE"}) {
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
