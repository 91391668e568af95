#include "data/QZWriteBack.h"

#include "data/Database.h"
#include "data/QZKeyCondition.h"

namespace qz {

namespace {

// The value of a column by name, names compared without regard to case.
// The names usually match exactly, so that is tried first.
const QVariant* valueFor(const QVariantMap& values, const QString& column, bool& exact)
{
    const auto found = values.constFind(column);
    exact = found != values.cend();
    if (exact)
        return &found.value();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return &it.value();
    return nullptr;
}

// The columns that take a value, with the parameters that carry them.
struct Assignments {
    QStringList names;
    QVariantMap params;
};

Assignments assignmentsFor(const QStringList& columns, const QVariantMap& values)
{
    Assignments result;
    QList<const QVariant*> found;
    bool allExact = true;
    for (const QString& column : columns) {
        bool exact = false;
        const QVariant* value = valueFor(values, column, exact);
        if (!value)
            continue;
        result.names.append(column);
        found.append(value);
        allExact = allExact && exact;
    }
    // Values named exactly as the row's columns are the parameters as they are.
    if (allExact && result.names.size() == values.size()) {
        result.params = values;
        return result;
    }
    for (qsizetype i = 0; i < found.size(); ++i)
        result.params.insert(result.names.at(i), *found.at(i));
    return result;
}

QString insertStatement(const QString& table, const QStringList& names)
{
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QLatin1Char(','))
           + QStringLiteral(") VALUES (:") + names.join(QStringLiteral(",:")) + QStringLiteral(")");
}

QString updateStatement(const QString& table, const QStringList& names, const QString& where)
{
    QStringList sets;
    sets.reserve(names.size());
    for (const QString& name : names)
        sets.append(name + QStringLiteral(" = :") + name);
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QLatin1Char(','))
           + QStringLiteral("  WHERE ") + where;
}

} // namespace

WriteBackResult writeBack(Database& db, const QString& table, const KeyCondition& key, bool isNew,
                          const QVariantMap& values)
{
    const QString select = QStringLiteral("SELECT * FROM ") + table + QStringLiteral("  WHERE ") + key.bound;
    TransactionGuard transaction(db);
    auto row = db.openQuery(select, key.params);
    const bool found = !row->isEmpty();
    const QStringList columns = row->columnNames();
    row.reset();
    if (found && isNew)
        return WriteBackResult::KeyTaken;
    if (!found && !isNew)
        return WriteBackResult::Vanished;

    Assignments assignments = assignmentsFor(columns, values);
    if (assignments.names.isEmpty())
        return isNew ? WriteBackResult::NotFoundAgain : WriteBackResult::Saved;
    if (isNew) {
        db.execute(insertStatement(table, assignments.names), assignments.params);
        if (db.openQuery(select, key.params)->isEmpty())
            return WriteBackResult::NotFoundAgain;
    } else {
        // The key's parameters are named "OLD_" + column, apart from the new values.
        for (auto it = key.params.cbegin(); it != key.params.cend(); ++it)
            assignments.params.insert(it.key(), it.value());
        // Another seat may delete the row between the read above and this write.
        if (db.execute(updateStatement(table, assignments.names, key.bound), assignments.params) == 0)
            return WriteBackResult::Vanished;
    }
    transaction.commit();
    return WriteBackResult::Saved;
}

} // namespace qz
