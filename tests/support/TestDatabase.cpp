/*
 * Gives each test a fresh database and removes it again afterwards. The constructor points the
 * configuration folder at a temporary directory, then either creates a desktop database in the
 * data folder or copies a new one on the test cluster, and opens one connection through target().
 * m_address is filled only on the server path, and target(), onServer() and the destructor's drop
 * all depend on that. The free helpers install a delete-refusing trigger in either engine's
 * dialect, insert sample users, and read query results as text.
 */
#include "support/TestDatabase.h"

#include "data/DatabaseSetup.h"
#include "data/OpenDatabase.h"
#include "support/TestServer.h"

#include <QDir>

#include <stdexcept>

namespace qz::test {

// m_root is built from m_dir.path(), which works only because m_dir is declared before m_root in
// the class.
TestDatabase::TestDatabase()
    : m_root(m_dir.path())
{
    // This is set before anything below runs, so any setup code that reads QZ_CONFIG_DIR finds
    // this test's own folder.
    qputenv("QZ_CONFIG_DIR", QFile::encodeName(configDirectory()));
    if (testOnServer()) {
        QDir().mkpath(dataDirectory());
        m_address = createTestServerDatabase();
    } else {
        createDeliveredDatabase(dataDirectory());
    }
    m_db = openDatabase(target());
}

TestDatabase::~TestDatabase()
{
    // The connection is closed before the drop, so the drop does not have to end this test's own
    // session.
    m_db.reset();
    if (onServer()) {
        try {
            dropTestServerDatabase(m_address);
        } catch (...) {
            // The cluster goes as a whole when the run ends.
        }
    }
}

QString TestDatabase::target() const
{
    return onServer() ? m_address : dataDirectory();
}

SqliteDatabase& TestDatabase::sqlite()
{
    // On a server connection the dynamic_cast yields null, and that turns into a logic_error
    // instead of a bad reference.
    auto* desktop = dynamic_cast<SqliteDatabase*>(m_db.get());
    if (!desktop)
        throw std::logic_error("a desktop database test ran against the server");
    return *desktop;
}

QString TestDatabase::dataDirectory() const
{
    return QDir(m_root).filePath(QStringLiteral("data"));
}

QString TestDatabase::configDirectory() const
{
    return QDir(m_root).filePath(QStringLiteral("config"));
}

std::unique_ptr<Database> TestDatabase::openAnother() const
{
    return openDatabase(target());
}

void refuseRecordDeletes(TestDatabase& t, const QString& condition)
{
    if (t.onServer()) {
        // PostgreSQL triggers need a separate function. An empty condition becomes TRUE, so every
        // delete is refused, while RETURN OLD lets rows that fail the condition be deleted.
        t.db().execute(QStringLiteral("CREATE FUNCTION qz_test_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                      "IF %1 THEN RAISE EXCEPTION 'refused'; END IF; RETURN OLD; END $$")
                           .arg(condition.isEmpty() ? QStringLiteral("TRUE") : condition));
        t.db().execute(QStringLiteral("CREATE TRIGGER qz_test_refuse BEFORE DELETE ON QZ_CLIENT_TABLE FOR EACH ROW "
                                      "EXECUTE FUNCTION qz_test_refuse()"));
        return;
    }
    // SQLite takes the condition as a WHEN clause. For example, "OLD.CLIENT_RECORD_ID = 'R2'"
    // yields "... ON QZ_CLIENT_TABLE WHEN OLD.CLIENT_RECORD_ID = 'R2' BEGIN ...", and an empty
    // condition leaves no clause, so every row is refused.
    t.db().execute(QStringLiteral("CREATE TRIGGER qz_test_refuse BEFORE DELETE ON QZ_CLIENT_TABLE %1 BEGIN "
                                  "SELECT RAISE(ABORT, 'refused'); END")
                       .arg(condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition));
}

void insertSampleUsers(Database& db)
{
    for (const char* row : {"('G001', '张三', '123', '是', '有效')", "('G002', '李四', 'pw', '否', '停用')",
                            "('G003', '王五', 'abc', '否', '有效')"})
        db.execute(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) VALUES ")
                   + QString::fromUtf8(row));
}

QList<QStringList> rowsOf(Database& db, const QString& statement, const QVariantMap& params)
{
    QList<QStringList> rows;
    auto set = db.openQuery(statement, params);
    // row starts as !eof(), so an empty result gives no rows; after that, next() says whether
    // another row is current.
    for (bool row = !set->eof(); row; row = set->next()) {
        QStringList cells;
        for (int i = 0; i < set->columnCount(); ++i)
            cells.append(set->text(i));
        rows.append(cells);
    }
    return rows;
}

} // namespace qz::test
