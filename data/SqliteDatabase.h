#pragma once

#include "data/Database.h"
#include "data/DialectTranslator.h"

#include <QSqlDatabase>

struct sqlite3;

namespace qz {

// The database in one SQLite file, ZEdezaDareVeda.sqlite, in a directory.
class SqliteDatabase : public Database {
public:
    // Opens the file in `directory`; never creates it. Raises EngineError
    // 10770 when the file is missing, unreadable or not a database.
    static constexpr int kDefaultBusyTimeoutMs = 5000;
    explicit SqliteDatabase(const QString& directory, int busyTimeoutMs = kDefaultBusyTimeoutMs);
    ~SqliteDatabase() override;

    static QString databaseFilePath(const QString& directory);

    QString directory() const override { return m_directory; }
    bool isOpen() const override;
    void close() override;

    std::unique_ptr<ResultSet> openQuery(const QString& statement, const QVariantMap& params = {}) override;
    int execute(const QString& statement, const QVariantMap& params = {}) override;
    std::unique_ptr<RowStream> openRowStream(const QString& statement, const QVariantMap& params = {}) override;

    QStringList tableNames() override;
    void closeAllDataSets() override;
    int openDataSetCount() const override { return m_registry->openCount(); }

    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return m_inTransaction; }

    void snapshotTo(const QString& filePath) override;

private:
    QSqlQuery run(const TranslatedStatement& translated, const QVariantMap& params, const QString& original);
    void runPlain(const QString& sql);
    void prepareConnection();
    sqlite3* handle() const;
    [[noreturn]] void raiseLastError(const QString& context) const;

    QString m_directory;
    QString m_connectionName;
    QSqlDatabase m_db;
    DialectTranslator m_translator;
    std::shared_ptr<DataSetRegistry> m_registry = std::make_shared<DataSetRegistry>();
    bool m_inTransaction = false;
    int m_busyTimeoutMs = kDefaultBusyTimeoutMs;
};

} // namespace qz
