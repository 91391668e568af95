#pragma once

#include "data/Database.h"
#include "data/DialectTranslator.h"

#include "data/EngineError.h"

#include <QHash>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace qz {

// The database in one SQLite file, ZEdezaDareVeda.sqlite, in a directory.
class SqliteDatabase : public Database {
public:
    // How the file is opened. ReadOnly reads and refuses every write with
    // "数据库只读"; AsTheFolderAllows is ReadOnly exactly when canWrite says no.
    enum class Access { AsTheFolderAllows, Writable, ReadOnly };

    // Opens the file in `directory`; never creates it. Raises EngineError
    // 10770 when the file is missing, unreadable or not a database of this
    // system; such a file is only read, never written.
    static constexpr int kDefaultBusyTimeoutMs = 5000;
    explicit SqliteDatabase(const QString& directory, int busyTimeoutMs = kDefaultBusyTimeoutMs,
                            Access access = Access::AsTheFolderAllows);
    ~SqliteDatabase() override;

    static QString databaseFilePath(const QString& directory);
    // Whether this process may write the database in `directory`: the file,
    // and the folder, where the log and its shared index are made.
    static bool canWrite(const QString& directory);
    // Raises EngineError 10770, saying what it found, unless the file in
    // `directory` is an SQLite database holding every table of this system.
    // Reads the file and nothing else.
    static void requireSystemDatabase(const QString& directory);
    // The URI for a connection that only reads `databaseFile`, also where its
    // folder cannot be written.
    static QByteArray readingUri(const QString& databaseFile);

    bool isReadOnly() const { return m_readOnly; }
    // Opens the folder's file again after close(), as the constructor did;
    // those holding this connection keep it. Raises as the constructor does.
    void reopen() override;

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
    bool inTransaction() const override { return m_depth > 0; }
    // The whole file takes one writer at a time: this makes the transaction it.
    void lockTableForWriting(const QString& table) override;

    void snapshotTo(const QString& filePath) override;

    // The connection's own handle, for the backup API and tests.
    sqlite3* handle() const { return m_handle; }

    struct KeptStatement;

private:
    void open();
    void requireOpen() const;
    std::shared_ptr<KeptStatement> prepare(const TranslatedStatement& translated, const QString& original);
    std::shared_ptr<KeptStatement> statementFor(const TranslatedStatement& translated, const QString& original);
    void keep(const QString& sql, const std::shared_ptr<KeptStatement>& statement);
    void bindParameters(const KeptStatement& statement, const TranslatedStatement& translated,
                        const QVariantMap& params, const QString& original) const;
    void prepareConnection();
    void createGuards();

    QString m_directory;
    sqlite3* m_handle = nullptr;
    DialectTranslator m_translator;
    std::shared_ptr<DataSetRegistry> m_registry = std::make_shared<DataSetRegistry>();
    // Open transactions: the outermost one, then one savepoint per level.
    int m_depth = 0;
    bool m_readOnly = false;
    // Reads and writes by their translated text, the least recently used
    // dropped first: preparing costs more than running a single-row read or
    // write (an INSERT also compiles the column guards). A kept read still
    // held by an open result set is not handed out again; the next run of its
    // text prepares one of its own.
    QHash<QString, std::shared_ptr<KeptStatement>> m_kept;
    quint64 m_uses = 0;
    int m_busyTimeoutMs = kDefaultBusyTimeoutMs;
    Access m_access = Access::AsTheFolderAllows;
};

} // namespace qz
