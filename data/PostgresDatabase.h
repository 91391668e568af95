#pragma once

#include "data/Database.h"
#include "data/DialectTranslator.h"
#include "data/PostgresSupport.h"

#include <QHash>

#include <functional>

namespace qz {

// The database on a PostgreSQL server, reached by a "postgresql://" address
// (see ServerAddress.h). Statements are the desktop dialect, translated for
// the server; values come back typed exactly as from the desktop database.
class PostgresDatabase : public Database {
public:
    // Connects; raises EngineError 10770 when the server cannot be reached or
    // the database there is not one of this system.
    explicit PostgresDatabase(const QString& address);
    ~PostgresDatabase() override;

    // The server address, where a desktop database answers its folder.
    QString directory() const override { return m_address; }
    bool isOpen() const override;
    void close() override;
    // Connects again after close() or a lost connection.
    void reopen() override;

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

    void lockTableForWriting(const QString& table) override;

    // Copies every row, as of one moment, into a new desktop database file.
    void snapshotTo(const QString& filePath) override;

    pg_conn* handle() const { return m_connection.get(); }

private:
    void requireOpen();
    PgResult run(const TranslatedStatement& translated, const QVariantMap& params, const QString& original);
    PgResult runOnce(const TranslatedStatement& translated, const QVariantMap& params, const QString& original);
    QByteArray preparedName(const TranslatedStatement& translated, const PgParameters& parameters,
                            const QString& original);
    void forgetPrepared();
    // Sends the pending transaction statements, then `send` (which sends one
    // statement more, or none), in one round trip; answers the last result
    // and raises the first failure.
    PgResult pipeline(const std::function<bool(pg_conn*)>& send, const QString& context);
    PgResult runHere(const QString& sql, const QString& context = {});

    // Reads and writes prepared once per connection by their translated
    // text, the least recently used let go first: the server then parses
    // and plans a single-row statement only once.
    struct Prepared {
        QByteArray name;
        quint64 lastUse = 0;
    };

    QString m_address;
    PgConnection m_connection;
    DialectTranslator m_translator{DialectTarget::Server};
    std::shared_ptr<DataSetRegistry> m_registry = std::make_shared<DataSetRegistry>();
    int m_depth = 0;
    // BEGIN, SAVEPOINT and RELEASE wait here for the next statement, which
    // takes them along: a save costs no round trip for them.
    QStringList m_pending;
    QHash<QString, Prepared> m_prepared;
    quint64 m_uses = 0;
    quint64 m_names = 0;
};

} // namespace qz
