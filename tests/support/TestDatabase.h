#pragma once

#include "data/SqliteDatabase.h"

#include <QTemporaryDir>

#include <memory>

namespace qz::test {

// A fresh delivered database with its own configuration folder, removed again
// when the test ends: a desktop database in a temporary folder, or, when the
// test program runs against the server (support/TestServer.h), a database of
// its own on the test cluster.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();

    const QString& root() const { return m_root; }
    QString dataDirectory() const;
    QString configDirectory() const;
    // What an alias names for this database: the server address or the data folder.
    QString target() const;
    bool onServer() const { return !m_address.isEmpty(); }
    Database& db() { return *m_db; }
    // The desktop connection, for tests of the desktop database itself.
    SqliteDatabase& sqlite();
    // Opens a second connection on the same database.
    std::unique_ptr<Database> openAnother() const;
    void closeConnection() { m_db.reset(); }

private:
    QTemporaryDir m_dir;
    QString m_root;
    QString m_address;
    std::unique_ptr<Database> m_db;
};

// Makes every DELETE of a record-table row that meets `condition` (written
// over OLD, e.g. "OLD.CLIENT_RECORD_ID = 'R2'"; empty: every row) fail,
// on either database, as a damaged disk or a foreign rule might.
void refuseRecordDeletes(TestDatabase& t, const QString& condition = {});

// Three users: G001 张三 (system user, password "123"), G002 李四 (stopped,
// "pw") and G003 王五 ("abc").
void insertSampleUsers(Database& db);

// Rows of a query as text cells (dates "yyyy-mm-dd", NULL as ""), for comparisons.
QList<QStringList> rowsOf(Database& db, const QString& statement, const QVariantMap& params = {});

} // namespace qz::test
