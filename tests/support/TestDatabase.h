#pragma once

#include "data/SqliteDatabase.h"

#include <QTemporaryDir>

#include <memory>

namespace qz::test {

// A fresh delivered database in a temporary folder, with its own
// configuration folder, removed again when the test ends.
class TestDatabase {
public:
    TestDatabase();

    const QString& root() const { return m_root; }
    QString dataDirectory() const;
    QString configDirectory() const;
    SqliteDatabase& db() { return *m_db; }
    // Opens a second connection on the same file.
    std::unique_ptr<SqliteDatabase> openAnother() const;
    void closeConnection() { m_db.reset(); }

private:
    QTemporaryDir m_dir;
    QString m_root;
    std::unique_ptr<SqliteDatabase> m_db;
};

// Three users: G001 张三 (system user, password "123"), G002 李四 (stopped,
// "pw") and G003 王五 ("abc").
void insertSampleUsers(Database& db);

// Rows of a query as text cells (dates "yyyy-mm-dd", NULL as ""), for comparisons.
QList<QStringList> rowsOf(Database& db, const QString& statement, const QVariantMap& params = {});

} // namespace qz::test
