#include "data/QZWriteBack.h"

#include "data/Database.h"
#include "data/SqlRoutines.h"

namespace qz {

namespace {

// The value of a column by name, names compared without regard to case.
std::optional<QVariant> valueFor(const QVariantMap& values, const QString& column)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return std::nullopt;
}

} // namespace

WriteBackResult writeBack(Database& db, const QString& table, const QString& keyCondition, bool isNew,
                          const QVariantMap& values)
{
    const QString select = QStringLiteral("SELECT * FROM ") + table + QStringLiteral("  WHERE ") + keyCondition;
    TransactionGuard transaction(db);
    auto row = OpenSql(db, select);
    const bool found = !row->isEmpty();
    const QStringList columns = row->columnNames();
    row.reset();
    if (found && isNew)
        return WriteBackResult::KeyTaken;
    if (!found && !isNew)
        return WriteBackResult::Vanished;

    QStringList names;
    QVariantMap params;
    for (const QString& column : columns) {
        const std::optional<QVariant> value = valueFor(values, column);
        if (!value)
            continue;
        names.append(column);
        params.insert(column, *value);
    }
    if (names.isEmpty())
        return isNew ? WriteBackResult::NotFoundAgain : WriteBackResult::Saved;
    QString statement;
    if (isNew) {
        statement = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QLatin1Char(','))
                    + QStringLiteral(") VALUES (:") + names.join(QStringLiteral(",:")) + QStringLiteral(")");
    } else {
        QStringList sets;
        for (const QString& name : names)
            sets.append(name + QStringLiteral(" = :") + name);
        statement = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QLatin1Char(','))
                    + QStringLiteral("  WHERE ") + keyCondition;
    }
    db.execute(statement, params);
    if (isNew && OpenSql(db, select)->isEmpty())
        return WriteBackResult::NotFoundAgain;
    transaction.commit();
    return WriteBackResult::Saved;
}

} // namespace qz
