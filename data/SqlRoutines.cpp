/*
 * Thin wrappers that run statements and fetch single values through Database and ResultSet, plus a
 * small printf-like expander and some path and text helpers. formatStatement feeds ExecSqlFmt and
 * FetchTextFmt. FetchNumber and FetchText read only the first column of the first row. ExecSql is
 * the only routine that turns database errors into a false result; the others let them propagate.
 */
#include "data/SqlRoutines.h"

#include "common/AppErrors.h"
#include "common/NumberText.h"
#include "common/QZNumberUnit.h"
#include "data/DatabaseError.h"

#include <QDir>
#include <QFileInfo>

namespace qz {

namespace {

[[noreturn]] void badFormat(const QString& format)
{
    throw ConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

// Any QVariant converts for %s, but %d and %f raise when the conversion fails, for example %d with
// "abc".
QString argumentText(QChar kind, const QVariant& arg, const QString& format)
{
    switch (kind.unicode()) {
    case 's':
        return arg.toString();
    case 'd': {
        bool ok = false;
        const qlonglong n = arg.toLongLong(&ok);
        if (!ok)
            badFormat(format);
        return QString::number(n);
    }
    case 'f': {
        bool ok = false;
        const double v = arg.toDouble(&ok);
        if (!ok)
            badFormat(format);
        return plainNumberText(v);
    }
    // Any other letter after "%", such as %x, raises.
    default:
        badFormat(format);
    }
}

} // namespace

// Walks the format once, and next counts the arguments used. Arguments beyond those the format
// uses are not checked. For example, "ID = %d AND N = '%s' %%" with {5, "a"} gives "ID = 5 AND N =
// 'a' %".
QString formatStatement(const QString& format, const QVariantList& args)
{
    QString out;
    out.reserve(format.size() + 32);
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out.append(c);
            continue;
        }
        // A "%" at the very end has no kind letter.
        if (++i >= format.size())
            badFormat(format);
        const QChar kind = format.at(i);
        if (kind == QLatin1Char('%')) {
            out.append(kind);
            continue;
        }
        if (next >= args.size())
            badFormat(format);
        out.append(argumentText(kind, args.at(next++), format));
    }
    return out;
}

bool ExecSql(Database& db, const QString& statement)
{
    // Only DatabaseError is caught; any other exception still reaches the caller.
    try {
        db.execute(statement);
        return true;
    } catch (const DatabaseError&) {
        // The caller owns the message: it knows what failed in the person's terms.
        return false;
    }
}

bool ExecSqlFmt(Database& db, const QString& format, const QVariantList& args)
{
    return ExecSql(db, formatStatement(format, args));
}

std::unique_ptr<ResultSet> OpenSql(Database& db, const QString& statement)
{
    return db.openQuery(statement);
}

QString FetchText(Database& db, const QString& statement)
{
    const auto set = db.openQuery(statement);
    return set->isEmpty() ? QString() : set->text(0);
}

QString FetchTextFmt(Database& db, const QString& format, const QVariantList& args)
{
    return FetchText(db, formatStatement(format, args));
}

double FetchNumber(Database& db, const QString& statement)
{
    return TextToNumber(FetchText(db, statement));
}

QVariant FetchRow(Database& db, const QString& statement)
{
    const auto set = db.openQuery(statement);
    const bool hasRow = !set->isEmpty();
    // A single column yields the bare value, not a one-element list.
    if (set->columnCount() == 1)
        return hasRow ? set->value(0) : QVariant();
    QVariantList row;
    row.reserve(set->columnCount());
    for (int column = 0; column < set->columnCount(); ++column)
        row.append(hasRow ? set->value(column) : QVariant());
    return row;
}

void FillComboList(ComboListTarget& target, ResultSet& set, const QString& column)
{
    const int index = set.columnIndex(column);
    QStringList items;
    for (bool row = set.first(); row; row = set.next())
        items.append(set.text(index));
    target.replaceItems(items);
}

bool IsDirectory(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString GetTempDirectory()
{
    QString path = QDir::tempPath();
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    return path;
}

QString TokenAfter(const QString& text, const QString& separator, int n)
{
    // With an empty separator there is nothing to split on, so only n = 0 or n = -1 gives the
    // text.
    if (separator.isEmpty())
        return n == 0 || n == -1 ? text : QString();
    // Empty fields are kept: "a,,b" split at "," gives "" for n = 1. Empty text gives one empty
    // field.
    const QStringList fields = text.split(separator);
    if (n == -1)
        return fields.last();
    return n >= 0 && n < fields.size() ? fields.at(n) : QString();
}

QString PathOf(const QString& path)
{
    // Up to the last separator, not to the first place the file name occurs:
    // "/data/data" is the file "data" in "/data/".
    const qsizetype last = path.lastIndexOf(QLatin1Char('/'));
    // For example, "/data/data" gives "/data/", and "file" gives "".
    return last < 0 ? QString() : path.left(last + 1);
}

} // namespace qz
