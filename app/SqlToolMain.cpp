// qingzhou-sql: runs one statement of the program's dialect on an alias and
// prints the rows, for administrators and tests.

#include "data/AliasConfig.h"
#include "data/Database.h"
#include "data/EngineError.h"
#include "data/OpenDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// A control character or backslash inside a value is written as an escape
// (\0, \t, \n, \r, \\, else \xHH), so a NUL cannot end the line early and
// every row stays one line holding all its columns.
QString escaped(const QString& text)
{
    QString out;
    // Reserving the input length covers the common case where nothing needs escaping.
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0:
            out += QLatin1String("\\0");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        default:
            // Cc characters run only from U+0000 to U+001F and from U+007F to U+009F, so two
            // lowercase hex digits are always enough; ESC (U+001B) becomes "\x1b".
            if (c.category() == QChar::Other_Control)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

// A byte-array value is never printed as text: a 12-byte value shows as "<blob 12 bytes>". Every
// other value passes through escaped.
QString cellText(const qz::ResultSet& set, int column)
{
    const QVariant v = set.value(column);
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<blob %1 bytes>").arg(v.toByteArray().size());
    return escaped(set.text(column));
}

void printLine(const QStringList& cells)
{
    // Cells are joined with tabs. Any tab inside a value was already escaped, so splitting the
    // line on tabs gives back the columns.
    const QByteArray line = cells.join(QLatin1Char('\t')).toUtf8();
    // The bytes are written with an explicit length, as UTF-8, so the output does not depend on
    // the console's code page.
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qingzhou-sql"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs one statement on the database of an alias. Prints a line of column names, "
                       "then one tab-separated line per row (NULL as an empty cell). On an engine error "
                       "prints code, category, subcode, native code and message to stderr."));
    parser.addHelpOption();
    const QCommandLineOption aliasOption(QStringLiteral("alias"), QStringLiteral("Alias (default razoVavu)."),
                                         QStringLiteral("NAME"), QString::fromLatin1(qz::kDefaultAlias));
    parser.addOption(aliasOption);
    parser.addPositionalArgument(QStringLiteral("STATEMENT"), QStringLiteral("The statement to run."));
    parser.process(app);
    // Exactly one statement is accepted; the whole statement must arrive as a single argument, so
    // a shell caller has to quote it.
    if (parser.positionalArguments().size() != 1) {
        std::fputs("usage: qingzhou-sql [--alias NAME] STATEMENT\n", stderr);
        return 2;
    }

    const QString alias = parser.value(aliasOption);
    // An empty directory from AliasDirectory means the alias is unknown; that case has its own
    // exit code, 3.
    const QString directory = qz::AliasDirectory(alias);
    if (directory.isEmpty()) {
        std::fprintf(stderr, "qingzhou-sql: unknown alias %s\n", qPrintable(alias));
        return 3;
    }

    try {
        // The database stays open until the try block ends, which covers every row printed.
        const std::unique_ptr<qz::Database> opened = qz::openDatabase(directory);
        qz::Database& db = *opened;
        const QString statement = parser.positionalArguments().first();
        auto set = db.openQuery(statement);
        // A statement that returns no columns prints nothing at all, not even a header, and still
        // exits with 0.
        if (set->columnCount() > 0) {
            QStringList names;
            // Column names are escaped like values, so the header line also holds exactly one cell
            // per column.
            for (const QString& name : set->columnNames())
                names.append(escaped(name));
            printLine(names);
            for (bool row = !set->eof(); row; row = set->next()) {
                QStringList cells;
                for (int i = 0; i < set->columnCount(); ++i)
                    cells.append(cellText(*set, i));
                printLine(cells);
            }
        }
        return 0;
    } catch (const qz::EngineError& e) {
        for (const qz::EngineErrorEntry& entry : e.entries())
            std::fprintf(stderr, "%d %d %d %d\t%s\n", entry.code, entry.category, entry.subcode, entry.nativeCode,
                         entry.message.toUtf8().constData());
        return 1;
    } catch (const qz::DatabaseError& e) {
        // Any other database error prints its kind name and its text, joined by a colon.
        std::fprintf(stderr, "%s:%s\n", qPrintable(e.kindName()), e.text().toUtf8().constData());
        return 1;
    }
}
