// qingzhou-setup and qingzhou-sql run as separate programs, as an
// administrator would run them.

#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "app/SignIn.h"
#include "data/AliasConfig.h"
#include "data/SqliteDatabase.h"
#include "waybill/CourierPicture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The result of one tool run; exitCode stays -1 unless it is filled in. lines() drops empty
// pieces, so a trailing newline adds no empty line.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList lines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Each test has its own temporary folder holding config and root; run points QZ_CONFIG_DIR of the
// child process only at config, so the tools read and write alias files only there.
class Tools : public testing::Test {
protected:
    // Waits up to 30 seconds; the EXPECT lets a timed-out run still hand back whatever exit code
    // and output it has. Output is decoded as UTF-8.
    ToolRun run(const char* program, const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QZ_CONFIG_DIR"), config());
        p.setProcessEnvironment(env);
        p.start(QString::fromLocal8Bit(program), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // The alias and the statement go in as separate arguments, so no shell quoting is involved;
    // the alias defaults to T.
    ToolRun sql(const QString& statement, const QString& alias = QStringLiteral("T"))
    {
        return run(QZ_SQL_TOOL, {QStringLiteral("--alias"), alias, statement});
    }
    // Runs a statement that must succeed and answers its data lines (header dropped).
    QStringList rows(const QString& statement, const QString& alias = QStringLiteral("T"))
    {
        // For example, SELECT COUNT(*) on an empty table prints a header line and then 0, and rows
        // answers {"0"}. Empty output answers an empty list.
        const ToolRun r = sql(statement, alias);
        EXPECT_EQ(r.exitCode, 0) << qPrintable(statement) << "\n" << qPrintable(r.err);
        QStringList lines = r.lines();
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    }
    void setUpAliasT()
    {
        // An ASSERT failure here returns from this helper only; the calling test then goes on and
        // fails in its later checks.
        const ToolRun r = run(QZ_SETUP_TOOL, {QStringLiteral("--alias"), QStringLiteral("T"), QStringLiteral("--root"), root()});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    }
    // Appends a line to aliases.ini without running the setup tool. Each call writes its own
    // [Aliases] header, and mkpath makes the config folder in case no tool run has made it yet.
    void writeAlias(const QString& alias, const QString& directory)
    {
        QDir().mkpath(config());
        QFile ini(QDir(config()).filePath(QStringLiteral("aliases.ini")));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write(QStringLiteral("[Aliases]\n%1=%2\n").arg(alias, directory).toUtf8());
    }
    QString aliasFileText() const
    {
        QFile ini(QDir(config()).filePath(QStringLiteral("aliases.ini")));
        // A missing file reads as an empty string, the same as an empty file.
        return ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString();
    }
    QString config() const { return m_dir.filePath(QStringLiteral("config")); }
    QString root() const { return m_dir.filePath(QStringLiteral("root")); }
    // Where setup is expected to place the database: a fixed file name in the data folder under
    // root.
    QString databaseFile() const { return QDir(root()).filePath(QStringLiteral("data/ZEdezaDareVeda.sqlite")); }

    QTemporaryDir m_dir;
};

// SHA-256 of the file's contents, or an empty array when the file cannot be opened, so a
// byte-for-byte comparison shows whether a run rewrote the file.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST_F(Tools, SetupCreatesTheDeliveredDatabaseOnceAndNeverTouchesItAgain)
{
    setUpAliasT();
    ASSERT_TRUE(QFileInfo::exists(databaseFile()));

    const ToolRun programs = sql(QStringLiteral("SELECT * FROM SYS_PROGRAM_TABLE"));
    ASSERT_EQ(programs.exitCode, 0) << qPrintable(programs.err);
    // The header line comes first, and program ids start again at 1 in each compose: 1 to 3 in
    // compose 1, then 1 and 2 in compose 2.
    EXPECT_EQ(programs.lines(),
              (QStringList{QStringLiteral("PROGRAM_ID\tPROGRAM_NAME\tCOMPOSE_ID\tADD_RIGHT\tBROWSE_RIGHT\tPRINT_RIGHT\tVERIFY_RIGHT"),
                           QStringLiteral("1\t发件记录录入编辑\t1\t是\t是\t是\t是"),
                           QStringLiteral("2\t快递名称录入编辑\t1\t是\t是\t是\t是"),
                           QStringLiteral("3\t发件人资料录入编辑\t1\t是\t是\t是\t是"),
                           QStringLiteral("1\t数据备份\t2\t否\t是\t否\t否"),
                           QStringLiteral("2\t数据恢复\t2\t否\t是\t否\t否")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COMPOSE_ID, COMPOSE_NAME FROM SYS_COMPOSE_TABLE")),
              (QStringList{QStringLiteral("1\t快递单据管理"), QStringLiteral("2\t系统管理")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE")), QStringList{QStringLiteral("0")});

    // A second run, even one asking for another root, leaves the file as it is.
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('发件编号', '是')")).exitCode, 0);
    const QByteArray before = fileHash(databaseFile());
    // The second run gives no --root and still finds the same database.
    const ToolRun again = run(QZ_SETUP_TOOL, {QStringLiteral("--alias"), QStringLiteral("T")});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(fileHash(databaseFile()), before);
    EXPECT_EQ(rows(QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '发件编号'")), QStringList{QStringLiteral("是")});
    // The program leaves no log files behind once it ends.
    EXPECT_FALSE(QFileInfo::exists(databaseFile() + QStringLiteral("-wal")));
}

TEST_F(Tools, SetupGivesANewDatabaseTheSampleCourierWithItsFormAndLayout)
{
    setUpAliasT();
    EXPECT_EQ(rows(QStringLiteral("SELECT FAST_ID, FAST_NAME, FAST_DEFAULT, FAST_NAME_WIDTH, FAST_NAME_HEIGHT, "
                                  "FAST_TOP, FAST_LEFT, FAST_BOTTOM, PICTURE_EXTNAME FROM QZ_FAST_NAME_TABLE")),
              QStringList{QStringLiteral("000000000001\t示例快递\t是\t230\t127\t0\t0\t0\t.JPG")});
    const QStringList layout = rows(QStringLiteral(
        "SELECT FIELD_NAME, FIELD_TABLE_NAME, FIELD_NAME_LEFT, FIELD_NAME_TOP FROM QZ_FAST_NAME_PRINT_TABLE "
        "WHERE FAST_ID = '000000000001'"));
    EXPECT_EQ(layout.size(), 12);
    for (const char* field : {"CLIENT_NAME\tSYS_CLIENT_FIELD_TABLE", "CLIENT_ADD\tSYS_CLIENT_FIELD_TABLE",
                              "CLIENT_POSTCODE\tSYS_CLIENT_FIELD_TABLE", "COMPANY_NAME\tSYS_COMPANY_TABLE",
                              "COMPANY_POSTCODE\tSYS_COMPANY_TABLE"})
        EXPECT_EQ(layout.filter(QString::fromUtf8(field)).size(), 1) << field;
    // Every field lies on the form.
    for (const QString& row : layout) {
        const QStringList cells = row.split(QLatin1Char('\t'));
        // Column 2 is the left offset and column 3 the top offset, and each must lie inside the
        // 230 by 127 form.
        EXPECT_TRUE(cells.at(2).toDouble() >= 0 && cells.at(2).toDouble() < 230 && cells.at(3).toDouble() >= 0
                    && cells.at(3).toDouble() < 127)
            << qPrintable(row);
    }
    // The form picture lies beside the database under the courier's id and reads as the row says.
    const QString data = QDir(root()).filePath(QStringLiteral("data"));
    const std::optional<QImage> form =
        qz::decodeCourierPicture(qz::courierPicturePath(data, QStringLiteral("000000000001")), QStringLiteral(".JPG"));
    ASSERT_TRUE(form);
    // The picture's width-to-height ratio must be within 0.01 of 230/127, about 1.811.
    EXPECT_NEAR(double(form->width()) / form->height(), 230.0 / 127.0, 0.01);

    // A later run leaves a removed sample removed.
    ASSERT_EQ(sql(QStringLiteral("DELETE FROM QZ_FAST_NAME_TABLE")).exitCode, 0);
    QFile::remove(qz::courierPicturePath(data, QStringLiteral("000000000001")));
    // Setup running again over a database that already exists brings back neither the deleted row
    // nor the removed picture.
    setUpAliasT();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM QZ_FAST_NAME_TABLE")), QStringList{QStringLiteral("0")});
    EXPECT_FALSE(QFileInfo::exists(qz::courierPicturePath(data, QStringLiteral("000000000001"))));
}

TEST_F(Tools, AMissingOrForeignDatabaseIsRefusedWithoutMakingAFile)
{
    const QString empty = m_dir.filePath(QStringLiteral("empty"));
    const QString foreign = m_dir.filePath(QStringLiteral("foreign"));
    QDir().mkpath(empty);
    QDir().mkpath(foreign);
    const QString foreignFile = QDir(foreign).filePath(QStringLiteral("ZEdezaDareVeda.sqlite"));
    {
        QFile f(foreignFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A text file of 200 repeated lines stands in the database's place under the database's
        // own file name.
        f.write(QByteArray("These are my notes, not a database.\n").repeated(200));
    }
    const QByteArray foreignHash = fileHash(foreignFile);
    writeAlias(QStringLiteral("E"), empty);
    writeAlias(QStringLiteral("F"), foreign);

    for (const QString& alias : {QStringLiteral("E"), QStringLiteral("F")}) {
        const ToolRun r = sql(QStringLiteral("SELECT * FROM SYS_USER_TABLE"), alias);
        EXPECT_NE(r.exitCode, 0) << qPrintable(alias);
        // Both the empty folder and the foreign file give the same four leading numbers on
        // standard error.
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("10770 42 18 0"))) << qPrintable(r.err);
    }
    // The empty folder stays empty and the foreign folder still holds only its file, so nothing
    // was created next to it.
    EXPECT_TRUE(QDir(empty).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_EQ(QDir(foreign).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("ZEdezaDareVeda.sqlite")});
    EXPECT_EQ(fileHash(foreignFile), foreignHash);

    EXPECT_NE(sql(QStringLiteral("SELECT 1"), QStringLiteral("NoSuchAlias")).exitCode, 0);
}

// Two cases, an empty file and a real SQLite file holding another program's table; neither is
// changed, and both are refused by setup and by the query tool.
TEST_F(Tools, AFileThatIsNoDatabaseOfThisSystemIsNeitherWrittenNorTakenForOne)
{
    const struct {
        const char* alias;
        const char* create; // statements of another program; null for an empty file
        const char* found;
    } cases[] = {
        {"Empty", nullptr, "空文件"},
        {"Other", "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes (body) VALUES ('x')",
         "没有本系统的表"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alias);
        const QString alias = QString::fromLatin1(c.alias);
        const QString caseRoot = m_dir.filePath(alias);
        const QString data = QDir(caseRoot).filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(data));
        const QString file = qz::SqliteDatabase::databaseFilePath(data);
        {
            // The block closes the new empty file before SQLite opens it.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        if (c.create) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, c.create, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        const QByteArray before = fileHash(file);

        const ToolRun setup = run(QZ_SETUP_TOOL, {QStringLiteral("--alias"), alias, QStringLiteral("--root"), caseRoot});
        EXPECT_NE(setup.exitCode, 0);
        EXPECT_TRUE(setup.err.contains(QStringLiteral("数据库文件不是本系统的数据库"))) << qPrintable(setup.err);
        EXPECT_TRUE(setup.err.contains(QString::fromUtf8(c.found))) << qPrintable(setup.err);
        // A refused setup prints no database: line on standard output.
        EXPECT_FALSE(setup.out.contains(QStringLiteral("database:"))) << qPrintable(setup.out);

        // The alias is written by hand here, so the query tool gets to open the file that setup
        // refused.
        writeAlias(alias, data);
        const ToolRun select = sql(QStringLiteral("SELECT 1"), alias);
        EXPECT_NE(select.exitCode, 0);
        EXPECT_TRUE(select.err.startsWith(QStringLiteral("10770 42 18 0\t数据库文件不是本系统的数据库"))) << qPrintable(select.err);
        // One line that names the file, not the statements the connection prepares.
        EXPECT_EQ(select.err.count(QLatin1Char('\n')), 1) << qPrintable(select.err);

        EXPECT_EQ(fileHash(file), before);
        // Only the database file is in the folder afterwards, so no other file was created next to
        // it.
        EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList{QStringLiteral("ZEdezaDareVeda.sqlite")});
    }
}

// Runs statements in the windows' own dialect, with SubString FROM FOR, EXTRACT and text dates
// written as MM/DD/YYYY.
TEST_F(Tools, StatementsOfTheWindowsGiveTheExpectedRows)
{
    setUpAliasT();
    const QStringList inserts = {
        "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CREATE_DATE, DATE_FIELD1) VALUES ('260301000001', '2026030007', '03/01/2026', '08/08/2026')",
        "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CREATE_DATE, DATE_FIELD1) VALUES ('260315000001', '2026030012', '03/15/2026', '08/09/2026')",
        "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CREATE_DATE) VALUES ('260401000001', '2026040001', '04/01/2026')",
        "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CREATE_DATE, DATE_FIELD1) VALUES ('260228000001', '2026020099', '', '')",
        "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) VALUES ('G001', '张三', '1', '是', '有效')",
        "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT) VALUES ('G001', 1, 2, '是', '是')",
        "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT) VALUES ('G999', 1, 1, '是')",
    };
    // Every insert must succeed; the one with empty dates sets up the NULL case checked below.
    for (const QString& s : inserts)
        ASSERT_EQ(sql(s).exitCode, 0) << qPrintable(s) << qPrintable(sql(s).err);

    // The monthly order counter.
    EXPECT_EQ(rows(QStringLiteral("SELECT MAX(SubString(CLIENT_ORDER_ID FROM 7 FOR 10)) From QZ_CLIENT_TABLE WHERE SubString(CLIENT_ORDER_ID FROM 1 FOR 6 )= '202603'")),
              QStringList{QStringLiteral("0012")});
    // Date ranges and a single day; the record without a date belongs to none.
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE CREATE_DATE >= '03/01/2026' AND CREATE_DATE <= '03/31/2026'")),
              (QStringList{QStringLiteral("260301000001"), QStringLiteral("260315000001")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE CLIENT_ORDER_ID LIKE '%2026%' AND (CREATE_DATE = '03/15/2026')")),
              QStringList{QStringLiteral("260315000001")});
    // The dates inserted as empty strings read back as NULL.
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE CREATE_DATE IS NULL AND DATE_FIELD1 IS NULL")),
              QStringList{QStringLiteral("260228000001")});
    // A date compared by its parts.
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE (10000 * EXTRACT(YEAR FROM DATE_FIELD1) +100 * EXTRACT(Month FROM DATE_FIELD1)) + EXTRACT(DAY FROM DATE_FIELD1) = 20260808")),
              QStringList{QStringLiteral("260301000001")});

    // Rights: lookups, the update and insert with the odd column spelling.
    EXPECT_EQ(rows(QStringLiteral("SELECT COMPOSE_ID FROM  SYS_COMPOSE_TABLE WHERE COMPOSE_NAME ='快递单据管理'")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT PROGRAM_ID FROM  SYS_PROGRAM_TABLE WHERE PROGRAM_NAME ='快递名称录入编辑' and COMPOSE_ID =1")), QStringList{QStringLiteral("2")});
    // The odd spelling DElETE_RIGHT is accepted as a column name in an update, an insert and a
    // select.
    EXPECT_EQ(sql(QStringLiteral("UPDATE SYS_RIGHT_TABLE SET DElETE_RIGHT = '是' WHERE USE_ID = 'G001' AND COMPOSE_ID = 1 AND PROGRAM_ID = 2 ")).exitCode, 0);
    EXPECT_EQ(sql(QStringLiteral(" INSERT INTO SYS_RIGHT_TABLE(USE_ID,COMPOSE_ID,PROGRAM_ID, DElETE_RIGHT) VALUES('G001', 1,3,'是')")).exitCode, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT DElETE_RIGHT FROM SYS_RIGHT_TABLE WHERE USE_ID = 'G001' AND COMPOSE_ID = 1 AND PROGRAM_ID = 2")), QStringList{QStringLiteral("是")});
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM  SYS_RIGHT_TABLE WHERE COMPOSE_ID =1 and PROGRAM_ID =3 and USE_ID ='G001'")),
              QStringList{QStringLiteral("G001\t1\t3\t\t\t是\t\t\t\t")});
    // Removes the G999 row, since that user is not in the user table, and keeps both G001 rows.
    EXPECT_EQ(sql(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE NOT (USE_ID IN(SELECT USE_ID FROM SYS_USER_TABLE))")).exitCode, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT USE_ID, PROGRAM_ID FROM SYS_RIGHT_TABLE")),
              (QStringList{QStringLiteral("G001\t2"), QStringLiteral("G001\t3")}));
}

TEST_F(Tools, ControlCharactersArePrintedAsEscapesSoEveryRowIsOneWholeLine)
{
    setUpAliasT();
    // Control characters are escaped: NUL as \0, tab as \t, LF as \n, CR as \r, a backslash
    // doubled, and others as \xHH, for example 27 as \x1b and 133 as \x85. 快 prints as it is, and
    // real tabs separate the columns.
    EXPECT_EQ(rows(QStringLiteral("SELECT 'a' || char(0) || 'b', 'c' || char(9) || char(10) || char(13) || '\\', "
                                  "char(1) || char(27) || char(127) || char(133), '快'")),
              QStringList{QStringLiteral("a\\0b\tc\\t\\n\\r\\\\\t\\x01\\x1b\\x7f\\x85\t快")});

    // The tables take no NUL or other control character, and say which column refused it.
    const ToolRun refused =
        sql(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES ('1', 'a' || char(0) || 'b')"));
    // A NUL in a column is refused with exit code 1, and the message names the table and column.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("10029 39 45 0\tQZWIDTH QZ_CLIENT_TABLE.CLIENT_NAME"))) << qPrintable(refused.err);
    // Tab, CR and LF are stored, and they print escaped when read back.
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, CLIENT_ADD) "
                                 "VALUES ('2', 'x' || char(9) || 'y', 'l1' || char(13) || char(10) || 'l2')")).exitCode,
              0);
    EXPECT_EQ(rows(QStringLiteral("SELECT CLIENT_RECORD_ID, CLIENT_NAME, CLIENT_ADD FROM QZ_CLIENT_TABLE")),
              QStringList{QStringLiteral("2\tx\\ty\tl1\\r\\nl2")});
}

TEST_F(Tools, AnEngineErrorIsPrintedWithItsFourNumbers)
{
    setUpAliasT();
    const QString insert = QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('G001', 'A')");
    ASSERT_EQ(sql(insert).exitCode, 0);
    // Inserting the same key twice fails, with one four-number prefix.
    const ToolRun duplicate = sql(insert);
    EXPECT_NE(duplicate.exitCode, 0);
    EXPECT_TRUE(duplicate.err.startsWith(QStringLiteral("9729 38 1 0\t"))) << qPrintable(duplicate.err);
    // A six-character password gets the same prefix as the refused NUL above.
    const ToolRun wide = sql(QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = '一二三四五六' WHERE USE_ID = 'G001'"));
    EXPECT_TRUE(wide.err.startsWith(QStringLiteral("10029 39 45 0\t"))) << qPrintable(wide.err);
}

TEST_F(Tools, SetupRefusesAliasNamesThatCouldBreakOrRedirectALine)
{
    // Refused: an empty name, line breaks, a space, =, brackets, non-ASCII letters, and 65
    // characters.
    const QString badNames[] = {
        QString(),
        QStringLiteral("Z\nrazoVavu"),
        QStringLiteral("T\r"),
        QStringLiteral("a b"),
        QStringLiteral("a=b"),
        QStringLiteral("[Aliases]"),
        QStringLiteral("别名"),
        QString(65, QLatin1Char('a')),
    };
    for (const QString& name : badNames) {
        SCOPED_TRACE(name.toStdString());
        const ToolRun r = run(QZ_SETUP_TOOL, {QStringLiteral("--alias"), name, QStringLiteral("--root"), root()});
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(QStringLiteral("别名只能由字母、数字、_、-、. 组成(1-64个字符): ") + name))
            << qPrintable(r.err);
        // A refused name writes no alias file and makes no database.
        EXPECT_EQ(aliasFileText(), QString());
        EXPECT_FALSE(QFileInfo::exists(databaseFile()));
    }

    // The letters, digits, _ - . and exactly 64 characters are all accepted, and rows run through
    // the new alias reaches a working database whose user table is empty.
    for (const QString& name : {QStringLiteral("a.b-C_9"), QString(64, QLatin1Char('z'))}) {
        const ToolRun r = run(QZ_SETUP_TOOL, {QStringLiteral("--alias"), name, QStringLiteral("--root"), root()});
        EXPECT_EQ(r.exitCode, 0) << qPrintable(r.err);
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE"), name), QStringList{QStringLiteral("0")});
    }
}

TEST_F(Tools, AFailedSetupLeavesNoAliasSoARetryWithAnotherRootWorks)
{
    // A root below a plain file cannot be made.
    const QString blocker = m_dir.filePath(QStringLiteral("file"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The root is asked for below a plain file, so its folder cannot be made.
    const QString badRoot = QDir(blocker).filePath(QStringLiteral("root"));
    const ToolRun failed = run(QZ_SETUP_TOOL, {QStringLiteral("--alias"), QStringLiteral("T"), QStringLiteral("--root"), badRoot});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("不能建立目录"))) << qPrintable(failed.err);
    // After the failure there is no T= line, so the retry below is not held back by an earlier
    // alias.
    EXPECT_FALSE(aliasFileText().contains(QStringLiteral("T="))) << qPrintable(aliasFileText());

    const ToolRun retry = run(QZ_SETUP_TOOL, {QStringLiteral("--alias"), QStringLiteral("T"), QStringLiteral("--root"), root()});
    ASSERT_EQ(retry.exitCode, 0) << qPrintable(retry.err);
    EXPECT_TRUE(retry.out.contains(QStringLiteral("created"))) << qPrintable(retry.out);
    EXPECT_TRUE(QFileInfo::exists(databaseFile()));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPOSE_TABLE")), QStringList{QStringLiteral("2")});
}

// The README tells how to make the first user; its statements are run here
// as written there.
QStringList readmeStatements(const QString& verb)
{
    // A README that cannot be opened gives an empty list, which the callers' count checks then
    // catch.
    QFile readme(QStringLiteral(QZ_README));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    QStringList statements;
    // Matches indented lines that hold build/app/qingzhou-sql and one double-quoted statement
    // starting with the verb and a space, with nothing after the closing quote, and captures the
    // text inside the quotes. The verb is pasted in as pattern text, so a caller may pass a
    // pattern such as INSERT INTO SYS_\w+.
    const QRegularExpression line(QStringLiteral("^\\s+build/app/qingzhou-sql \"(%1 [^\"]+)\"$").arg(verb),
                                  QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& m : line.globalMatch(QString::fromUtf8(readme.readAll())))
        statements.append(m.captured(1));
    return statements;
}

TEST_F(Tools, TheReadmesFirstUserSignsInWithEveryRight)
{
    setUpAliasT();
    // The first user's statements; the README inserts records elsewhere.
    const QStringList inserts = readmeStatements(QStringLiteral("INSERT INTO SYS_\\w+"));
    ASSERT_EQ(inserts.size(), 2);
    for (const QString& statement : inserts) {
        const ToolRun r = sql(statement);
        ASSERT_EQ(r.exitCode, 0) << qPrintable(statement) << "\n" << qPrintable(r.err);
    }
    // The user's rows that hold all seven rights must number as many as the programs, which puts
    // every right in every program.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = '0001' AND ADD_RIGHT = '是' "
                                  "AND EDIT_RIGHT = '是' AND DELETE_RIGHT = '是' AND BROWSE_RIGHT = '是' "
                                  "AND PRINT_RIGHT = '是' AND VERIFY_RIGHT = '是' AND CURRENCY_RIGHT = '是'")),
              rows(QStringLiteral("SELECT COUNT(*) FROM SYS_PROGRAM_TABLE")));

    qz::RecordingMessagePort port;
    qz::ScopedMessagePort scope(port);
    qz::resetRunWideValues();
    {
        // The block ends this connection before the tool runs the update below.
        qz::SqliteDatabase db(QDir(root()).filePath(QStringLiteral("data")));
        EXPECT_EQ(qz::systemUserCount(db), 1);
        qz::SignIn signIn(db);
        EXPECT_EQ(signIn.userNumbers(), QStringList{QStringLiteral("0001")});
        EXPECT_EQ(signIn.attempt(QStringLiteral("0001"), QStringLiteral("123456")), qz::SignInResult::SignedIn);
    }
    EXPECT_EQ(qz::runWide().CurrentUserId, QStringLiteral("0001"));
    EXPECT_TRUE(qz::runWide().IsSystemUser);
    EXPECT_TRUE(port.messages().isEmpty());

    // The password change the README gives takes effect.
    const QStringList updates = readmeStatements(QStringLiteral("UPDATE"));
    ASSERT_EQ(updates.size(), 1);
    ASSERT_EQ(sql(updates.first()).exitCode, 0);
    qz::SqliteDatabase db(QDir(root()).filePath(QStringLiteral("data")));
    // After the README's update the new password signs in.
    EXPECT_EQ(qz::SignIn(db).attempt(QStringLiteral("0001"), QStringLiteral("new-secret")), qz::SignInResult::SignedIn);
}

// The alias file guards itself, whoever calls it.
TEST(AliasConfig, WritesNoLineForANameOrFolderThatWouldBreakIt)
{
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("QZ_CONFIG_DIR");
    qputenv("QZ_CONFIG_DIR", QFile::encodeName(dir.path()));
    const QString aliasFile = dir.filePath(QStringLiteral("aliases.ini"));

    // An empty name, a name with a line break and a folder with a line break are all refused, and
    // none of them creates the alias file.
    EXPECT_FALSE(qz::writeAlias(QString(), dir.path()));
    EXPECT_FALSE(qz::writeAlias(QStringLiteral("Z\nrazoVavu"), dir.path()));
    EXPECT_FALSE(qz::writeAlias(QStringLiteral("T"), QStringLiteral("/tmp/a\nrazoVavu=/tmp/b")));
    EXPECT_FALSE(QFileInfo::exists(aliasFile));

    EXPECT_TRUE(qz::writeAlias(QStringLiteral("T"), dir.path()));
    // The stored folder reads back in its cleaned form, and the name hidden in the refused folder
    // text is not an alias.
    EXPECT_EQ(qz::AliasDirectory(QStringLiteral("T")), QDir::cleanPath(dir.path()));
    EXPECT_EQ(qz::AliasDirectory(QStringLiteral("razoVavu")), QString());

    // A null previous value is taken to mean the variable was unset before the test.
    if (previous.isNull())
        qunsetenv("QZ_CONFIG_DIR");
    else
        qputenv("QZ_CONFIG_DIR", previous);
}

} // namespace
