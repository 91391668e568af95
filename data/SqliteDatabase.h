#pragma once

#include "data/Database.h"
#include "data/DialectTranslator.h"

#include "data/EngineError.h"

#include <QHash>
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
    QSqlQuery& preparedWrite(const TranslatedStatement& translated, const QString& original);
    void bindParameters(QSqlQuery& query, const TranslatedStatement& translated, const QVariantMap& params) const;
    EngineError lastError(const QString& context) const;
    void runPlain(const QString& sql);
    void prepareConnection();
    sqlite3* handle() const;
    [[noreturn]] void raiseLastError(const QString& context) const { throw lastError(context); }

    QString m_directory;
    QString m_connectionName;
    QSqlDatabase m_db;
    DialectTranslator m_translator;
    std::shared_ptr<DataSetRegistry> m_registry = std::make_shared<DataSetRegistry>();
    bool m_inTransaction = false;
    // Writes prepared once and run again: preparing an INSERT or UPDATE also
    // compiles the column guards, which costs more than running it.
    QHash<QString, QSqlQuery> m_preparedWrites;
    QStringList m_preparedOrder; // least recently used first
    int m_busyTimeoutMs = kDefaultBusyTimeoutMs;
};

} // namespace qz
