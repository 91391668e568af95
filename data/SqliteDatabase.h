#pragma once

#include "data/Database.h"
#include "data/DialectTranslator.h"

#include "data/EngineError.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlDatabase>

#include <memory>
#include <optional>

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
    // What a statement's result columns are called and hold; the text alone decides it.
    struct ResultColumns {
        QStringList names;
        QList<std::optional<ColumnKind>> kinds;
    };
    // A statement prepared once and run again: preparing costs more than
    // running a single-row read or write (an INSERT also compiles the column
    // guards). Open result sets share the query until they close.
    struct PreparedStatement {
        std::shared_ptr<QSqlQuery> query;
        QList<const ColumnDef*> parameterColumns; // one per '?', null for no known column
        std::optional<ResultColumns> columns;     // known after the first run
        quint64 lastUse = 0;
    };

    void requireOpen() const;
    PreparedStatement prepare(const TranslatedStatement& translated, const QString& original);
    PreparedStatement& statementFor(const TranslatedStatement& translated, const QString& original,
                                    PreparedStatement& spare);
    PreparedStatement& keep(const QString& sql, PreparedStatement&& statement);
    void dropKeptStatements();
    void run(PreparedStatement& statement, const TranslatedStatement& translated, const QVariantMap& params,
             const QString& original);
    void bindParameters(QSqlQuery& query, const PreparedStatement& statement, const TranslatedStatement& translated,
                        const QVariantMap& params) const;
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
    // Reads and writes by their translated text, the least recently used
    // dropped first. A kept read still held by an open result set is not
    // handed out again; the next run of its text prepares one of its own.
    QHash<QString, PreparedStatement> m_kept;
    quint64 m_uses = 0;
    int m_busyTimeoutMs = kDefaultBusyTimeoutMs;
};

} // namespace qz
