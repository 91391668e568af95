/*
 * Creates and drops per-test databases on a shared test cluster, whose address comes from the
 * first line of the state file named in QZ_TEST_PG_STATE. Every new database is copied from one
 * template per cluster. ensureTemplate builds that template under a name tagged with the process
 * id and renames it only once it is complete, and the copy is retried while other sessions hold
 * the template. Names combine the process id with a counter, so parallel programs and several
 * databases in one program do not clash. Dropping recovers the name from the address path.
 */
#include "support/TestServer.h"

#include "data/PostgresSupport.h"
#include "data/ServerSchema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

#include <stdexcept>

namespace qz::test {

namespace {

// This is the finished template's name, used both by the existence check and as the source of each
// copy.
constexpr char kTemplate[] = "qz_template";

QString maintenanceAddress()
{
    // Creates and drops run over the maintenance database, since PostgreSQL cannot drop the
    // database a session is connected to.
    return testServerAddress(QStringLiteral("postgres"));
}

bool databaseExists(pg_conn* connection, const QString& name)
{
    const PgResult result =
        runServer(connection, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"), {name});
    return PQntuples(result.get()) > 0;
}

// The template is built under a name of its own and renamed when complete,
// so that test programs running side by side never copy a half-made one.
void ensureTemplate(pg_conn* connection)
{
    if (databaseExists(connection, QString::fromLatin1(kTemplate)))
        return;
    // The process id keeps parallel builders apart; process 4321, for example, builds
    // qz_template_4321.
    const QString building = QStringLiteral("qz_template_%1").arg(QCoreApplication::applicationPid());
    runServer(connection, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
    // Copying template0 lets the encoding be chosen as UTF8.
    runServer(connection, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(building));
    createServerDatabase(testServerAddress(building));
    try {
        // The rename fails when the finished name already exists, and the half that lost the race
        // is then dropped.
        runServer(connection, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, QLatin1String(kTemplate)));
    } catch (const EngineError&) {
        // Another program finished its template first.
        runServer(connection, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
    }
}

} // namespace

bool testOnServer()
{
    // Any non-empty value counts as a run against the server.
    return !qgetenv("QZ_TEST_PG_STATE").isEmpty();
}

QString testServerAddress(const QString& database)
{
    const QString stateFile = QString::fromLocal8Bit(qgetenv("QZ_TEST_PG_STATE"));
    QFile state(stateFile);
    if (!state.open(QIODevice::ReadOnly))
        throw std::runtime_error("test cluster not running: no state file in QZ_TEST_PG_STATE");
    // Only the path is replaced, so the host, port, user and query from the state file's first
    // line are kept.
    QUrl url(QString::fromUtf8(state.readLine()).trimmed());
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

QString createTestServerDatabase()
{
    // The counter numbers the databases of this process; in process 4321 the second call names
    // qz_t_4321_2.
    static QAtomicInt counter;
    const PgConnection connection = connectServer(maintenanceAddress());
    ensureTemplate(connection.get());
    const QString name = QStringLiteral("qz_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    runServer(connection.get(), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    // Copying the template fails while another session reads it; that is brief.
    for (int attempt = 0;; ++attempt) {
        try {
            runServer(connection.get(), QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, QLatin1String(kTemplate)));
            break;
        } catch (const EngineError&) {
            if (attempt == 50)
                throw;
            QThread::msleep(100);
        }
    }
    return testServerAddress(name);
}

void dropTestServerDatabase(const QString& address)
{
    // mid(1) drops the path's leading slash, which gives back the name that
    // createTestServerDatabase built.
    const QString name = QUrl(address).path().mid(1);
    const PgConnection connection = connectServer(maintenanceAddress());
    runServer(connection.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

} // namespace qz::test
