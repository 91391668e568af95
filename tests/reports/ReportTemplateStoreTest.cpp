// The template catalogue and the two places a template's bytes live: a
// folder with one file per template, or a table of blobs.

#include "common/AppErrors.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "data/SqlRoutines.h"
#include "reports/ReportTemplateStore.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

// gtest finds PrintTo by argument-dependent lookup, so defining it in Qt's namespace, where
// QString lives, makes failed comparisons print the text in quotes instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace qz {

using namespace qz::test;

namespace {

// The blob table behind every table-backed store here; countWhere also reads it to see how many
// content rows an id has.
const QString kTable = QStringLiteral("SYS_PRINT_DATA_TABLE");

// Returns the file's bytes, or a marker when it can't be opened, so a missing file never compares
// equal to an expected empty or short content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Adds a catalogue row directly, without the store, so the delete and catalogue tests start from
// rows whose values they know.
void insertCatalogueRow(Database& db, const QString& index, const QString& name, const QString& type,
                        const QString& id)
{
    db.execute(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                              "VALUES (:PRINT_INDEX, :PRINT_NAME, :PRINT_TYPE, :PRINT_ID)"),
               {{QStringLiteral("PRINT_INDEX"), index}, {QStringLiteral("PRINT_NAME"), name},
                {QStringLiteral("PRINT_TYPE"), type}, {QStringLiteral("PRINT_ID"), id}});
}

// Stores a template's bytes under an id with both bound as parameters, so the bytes go in as
// given.
void insertContentRow(Database& db, const QString& id, const QByteArray& bytes)
{
    db.execute(QStringLiteral("INSERT INTO SYS_PRINT_DATA_TABLE (PRINT_ID, PRINT_TABLE) VALUES (:PRINT_ID, :PRINT_TABLE)"),
               {{QStringLiteral("PRINT_ID"), id}, {QStringLiteral("PRINT_TABLE"), bytes}});
}

// Counts the table's rows for one PRINT_ID; the tests compare the result with 0 or 1 to tell
// whether content or a catalogue row is there.
int countWhere(Database& db, const QString& table, const QString& id)
{
    return int(FetchNumber(db, QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE PRINT_ID = '")
                                   + id + QStringLiteral("'")));
}

} // namespace

// Each test gets a fresh database, a temporary work folder and a recording message port installed
// for its lifetime, so what the store tells the user can be checked as text.
class TemplateStore : public testing::Test {
protected:
    void SetUp() override
    {
        // The template folder sits one level down, so that "../x" has a
        // real file to reach if the id were taken as a path.
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("templates/a")));
        // The resulting tree is work/x outside the template folder, work/templates/a/b below it,
        // and the template file BX240305090000 directly in it.
        folder = work.path() + QStringLiteral("/templates");
        writeFile(work.path() + QStringLiteral("/x"), "outside");
        writeFile(folder + QStringLiteral("/a/b"), "below");
        writeFile(folder + QStringLiteral("/BX240305090000"), "folder bytes");
        // The table holds the same id with different bytes than the folder, so every read shows
        // which of the two places it came from.
        insertContentRow(t.db(), QStringLiteral("BX240305090000"), "table bytes");
    }

    // A store keeps content in a folder when the first field is set and in a table when the second
    // is; the other is left empty. Each call builds a fresh store over the same database.
    ReportTemplateStore inFolder() { return ReportTemplateStore(t.db(), QStringLiteral("MainForm"), {folder, {}}); }
    ReportTemplateStore inTable() { return ReportTemplateStore(t.db(), QStringLiteral("MainForm"), {{}, kTable}); }
    // Files of the folder itself, so a stray temporary or aside file shows.
    QStringList folderFiles() const
    {
        // Directories and hidden entries are listed too, sorted by name, so subfolder "a" is
        // always expected and any dot-file or leftover aside copy breaks the comparison.
        return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    TestDatabase t;
    QTemporaryDir work;
    QString folder;
    RecordingMessagePort port;
    // Declared after port, so it is built after the port and destroyed before it.
    ScopedMessagePort scope{port};
};

TEST_F(TemplateStore, ReadingFindsTheBytesOrSaysWhereItLooked)
{
    // The folder message carries the path looked at, joined as folder + "/" + id even for ids that
    // are refused, so "../x" shows as ".../templates/../x".
    const QString notFoundIn = QStringLiteral("报表模版文件:%1\n没有找到报表模版文件");
    const QString notInTable = QStringLiteral("数据库里没有找到报表模版文件");
    const struct {
        const char* id;
        bool table;
        const char* bytes; // null: not found
        QString message;
    } cases[] = {
        {"BX240305090000", false, "folder bytes", {}},
        {"BX240305090000", true, "table bytes", {}},
        {"BX999999999999", false, nullptr, notFoundIn.arg(folder + QStringLiteral("/BX999999999999"))},
        {"BX999999999999", true, nullptr, notInTable},
        // Ids that would leave the folder or name no file count as not found.
        {"../x", false, nullptr, notFoundIn.arg(folder + QStringLiteral("/../x"))},
        {"a/b", false, nullptr, notFoundIn.arg(folder + QStringLiteral("/a/b"))},
        {"a\\b", false, nullptr, notFoundIn.arg(folder + QStringLiteral("/a\\b"))},
        {".", false, nullptr, notFoundIn.arg(folder + QStringLiteral("/."))},
        {"..", false, nullptr, notFoundIn.arg(folder + QStringLiteral("/.."))},
        {"", false, nullptr, notFoundIn.arg(folder + QStringLiteral("/"))},
        {"", true, nullptr, notInTable},
        // A quote in the id stays inside its literal.
        {"x' OR '1'='1", true, nullptr, notInTable},
    };
    for (const auto& c : cases) {
        const QString id = QString::fromUtf8(c.id);
        SCOPED_TRACE(id.toStdString() + (c.table ? " in the table" : " in the folder"));
        // Cleared per case so the expected list holds only that case's own message.
        port.clear();
        const ReportTemplateStore store = c.table ? inTable() : inFolder();
        // A missing template gives no value at all rather than an empty array, and exactly one
        // message.
        const std::optional<QByteArray> read = store.readContent(id);
        if (c.bytes) {
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(*read, QByteArray(c.bytes));
            EXPECT_TRUE(port.messages().isEmpty());
        } else {
            EXPECT_FALSE(read.has_value());
            EXPECT_EQ(port.texts(), QStringList{c.message});
        }
    }
}

// contentPath gives the file a plain id maps to, and an empty string for ids with a separator,
// ".", "..", the empty id, or a store with no folder.
TEST_F(TemplateStore, OnlyAPlainIdNamesAFileInTheFolder)
{
    const ReportTemplateStore store = inFolder();
    EXPECT_EQ(store.contentPath(QStringLiteral("BX240305090000")), folder + QStringLiteral("/BX240305090000"));
    for (const char* id : {"../x", "a/b", "a\\b", ".", "..", ""})
        EXPECT_EQ(store.contentPath(QString::fromUtf8(id)), QString()) << id;
    EXPECT_EQ(inTable().contentPath(QStringLiteral("BX240305090000")), QString()) << "no folder, no file";
    const ReportTemplateStore slashEnded(t.db(), QStringLiteral("MainForm"), {folder + QStringLiteral("/"), {}});
    // A folder given with a trailing slash still yields one slash before the id.
    EXPECT_EQ(slashEnded.contentPath(QStringLiteral("BX1")), folder + QStringLiteral("/BX1"));
}

TEST_F(TemplateStore, WrittenBytesReadBackInBothPlaces)
{
    // The length 70 keeps the whole run: 65 bytes of JSON (the four Chinese characters take 3
    // bytes each), the zero byte, then "tail"; without it the array would end at the zero byte.
    const QByteArray content("{\"format\":\"qingzhou-list-report\",\"title\":{\"text\":\"快递记录\"}}\0tail", 70);
    for (const bool table : {false, true}) {
        SCOPED_TRACE(table ? "table" : "folder");
        const ReportTemplateStore store = table ? inTable() : inFolder();
        // A new template, then the existing one written over.
        ASSERT_TRUE(store.writeContent(QStringLiteral("BX240305100000"), content));
        EXPECT_EQ(store.readContent(QStringLiteral("BX240305100000")), content);
        ASSERT_TRUE(store.writeContent(QStringLiteral("BX240305090000"), "second version"));
        EXPECT_EQ(store.readContent(QStringLiteral("BX240305090000")), QByteArray("second version"));
        // An empty write must read back as a present but empty array, not as not found.
        ASSERT_TRUE(store.writeContent(QStringLiteral("BX240305090000"), QByteArray()));
        EXPECT_EQ(store.readContent(QStringLiteral("BX240305090000")), QByteArray());
    }
    EXPECT_TRUE(port.messages().isEmpty());
    // Only the table pass leaves a row to count; two writes of the same id must leave one row.
    EXPECT_EQ(countWhere(t.db(), kTable, QStringLiteral("BX240305090000")), 1) << "written over, not added";
    // After both passes the folder holds the original file, the new one and subfolder "a", so no
    // temporary copy outlived a write.
    EXPECT_EQ(folderFiles(), (QStringList{QStringLiteral("BX240305090000"), QStringLiteral("BX240305100000"),
                                          QStringLiteral("a")}))
        << "no temporary file left behind";
}

TEST_F(TemplateStore, AFailedWriteSaysSoAndKeepsWhatWasThere)
{
    const QString failed = QStringLiteral("报表模板保存过程发生错误");
    // The template's name taken by a folder: nothing can be renamed over it.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("BX240305110000")));
    writeFile(folder + QStringLiteral("/BX240305110000/inside"), "kept");
    // The write is refused and the file inside the blocking directory keeps its bytes.
    EXPECT_FALSE(inFolder().writeContent(QStringLiteral("BX240305110000"), "new"));
    EXPECT_EQ(readAll(folder + QStringLiteral("/BX240305110000/inside")), QByteArray("kept"));

    // Unsafe ids are never written, in the folder or beside it.
    for (const char* id : {"../x", "a/b", "..", ""})
        EXPECT_FALSE(inFolder().writeContent(QString::fromUtf8(id), "new")) << id;
    EXPECT_EQ(readAll(work.path() + QStringLiteral("/x")), QByteArray("outside"));
    EXPECT_EQ(readAll(folder + QStringLiteral("/a/b")), QByteArray("below"));

    // A folder that is not there, and a content table that is not there.
    const ReportTemplateStore gone(t.db(), QStringLiteral("MainForm"), {work.path() + QStringLiteral("/none"), {}});
    EXPECT_FALSE(gone.writeContent(QStringLiteral("BX1"), "new"));
    const ReportTemplateStore noTable(t.db(), QStringLiteral("MainForm"), {{}, QStringLiteral("NO_SUCH_TABLE")});
    EXPECT_FALSE(noTable.writeContent(QStringLiteral("BX1"), "new"));
    // Seven refused writes each show the save-failure message once: the taken name, the four
    // unsafe ids, the missing folder and the missing table.
    EXPECT_EQ(port.texts(), QStringList(7, failed));
    // The blocking directory stays, and none of the failed writes left a temporary file.
    EXPECT_EQ(folderFiles(), (QStringList{QStringLiteral("BX240305090000"), QStringLiteral("BX240305110000"),
                                          QStringLiteral("a")}));
}

TEST_F(TemplateStore, AFolderRefusingNewFilesLeavesTheOldTemplateWhole)
{
    // Where lockFolder cannot take effect the test skips instead of passing without having tried.
    if (!lockFolder(folder))
        GTEST_SKIP() << "no way to make a folder refuse new files here";
    const bool written = inFolder().writeContent(QStringLiteral("BX240305090000"), "half");
    // Unlocked before any check so the folder can be read and the temporary tree removed even when
    // an expectation fails.
    unlockFolder(folder);
    EXPECT_FALSE(written);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("报表模板保存过程发生错误")});
    // The refused write must neither shorten nor replace the existing file.
    EXPECT_EQ(readAll(folder + QStringLiteral("/BX240305090000")), QByteArray("folder bytes"));
}

TEST_F(TemplateStore, DeletingTakesContentAndRowTogetherOrNeither)
{
    const QString id = QStringLiteral("BX240305090000");
    const QString path = folder + QLatin1Char('/') + id;
    for (const bool table : {false, true}) {
        SCOPED_TRACE(table ? "table" : "folder");
        const ReportTemplateStore store = table ? inTable() : inFolder();
        // Content counts as there when the table has its row, or when the folder file still holds
        // its original bytes.
        const auto contentThere = [&] {
            return table ? countWhere(t.db(), kTable, id) == 1 : readAll(path) == QByteArray("folder bytes");
        };
        // Inserted on each pass, since the successful delete at the end of the previous pass
        // removed the row.
        insertCatalogueRow(t.db(), QStringLiteral("MainForm"), QStringLiteral("日报"), QStringLiteral("M"), id);
        const auto deleteRow = [&] {
            // The content is already out of sight while the row goes.
            EXPECT_FALSE(table ? countWhere(t.db(), kTable, id) == 1 : QFile::exists(path));
            return t.db().execute(QStringLiteral("DELETE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = '") + id
                                  + QStringLiteral("'"))
                   == 1;
        };

        // The row's delete declines: the content is back as it was.
        EXPECT_FALSE(store.deleteWithContent(id, [] { return false; }));
        EXPECT_TRUE(contentThere());
        // The row's delete fails on its way: the same, and the failure goes on up.
        EXPECT_THROW(store.deleteWithContent(id, []() -> bool { throw SilentAbort(); }), SilentAbort);
        EXPECT_TRUE(contentThere());
        EXPECT_EQ(countWhere(t.db(), QStringLiteral("SYS_PRINT_NAME_TABLE"), id), 1);
        // The two entries are the template file and subfolder "a"; a third would be an aside copy
        // a failed delete left behind.
        EXPECT_EQ(folderFiles().size(), 2) << "nothing left aside";

        EXPECT_TRUE(store.deleteWithContent(id, deleteRow));
        EXPECT_EQ(countWhere(t.db(), QStringLiteral("SYS_PRINT_NAME_TABLE"), id), 0);
        // The folder pass leaves the table's content row from SetUp alone, so one remains; the
        // table pass removes it.
        EXPECT_EQ(countWhere(t.db(), kTable, id), table ? 0 : 1);
        EXPECT_EQ(QFile::exists(path), table);
        // After the folder pass only "a" remains; in the table pass the file rewritten below is
        // still there, giving two.
        EXPECT_EQ(folderFiles().size(), table ? 2 : 1) << "the aside file went with the row";
        EXPECT_TRUE(port.messages().isEmpty());
        if (!table)
            writeFile(path, "folder bytes"); // kept for the table's turn, which must not touch it
    }
}

TEST_F(TemplateStore, ARowWithoutContentStillGoesAndAFailingContentDeleteStopsAll)
{
    insertCatalogueRow(t.db(), QStringLiteral("MainForm"), QStringLiteral("日报"), QStringLiteral("M"),
                       QStringLiteral("BX1"));
    int asked = 0;
    const auto deleteRow = [&] {
        ++asked;
        return true;
    };
    // With nothing to remove the row callback is still asked, and the result follows its answer.
    EXPECT_TRUE(inFolder().deleteWithContent(QStringLiteral("BX1"), deleteRow)) << "no file";
    // An unsafe id is treated as naming no file: the row callback runs and the file it would reach
    // outside the folder stays.
    EXPECT_TRUE(inFolder().deleteWithContent(QStringLiteral("../x"), deleteRow)) << "an id naming no file";
    EXPECT_EQ(readAll(work.path() + QStringLiteral("/x")), QByteArray("outside"));
    EXPECT_TRUE(inTable().deleteWithContent(QStringLiteral("BX1"), deleteRow)) << "no content row";
    // One call for each of the three deletes above.
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(port.messages().isEmpty());

    const ReportTemplateStore noTable(t.db(), QStringLiteral("MainForm"), {{}, QStringLiteral("NO_SUCH_TABLE")});
    // When removing the content fails, the callback is never called, false comes back and the
    // delete-failure message is shown.
    EXPECT_FALSE(noTable.deleteWithContent(QStringLiteral("BX1"), deleteRow));
    EXPECT_EQ(asked, 3) << "the row is not touched";
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("报表模板删除过程发生错误")});
}

TEST_F(TemplateStore, TheCatalogueOfAWindowAndTheFirstTitleFound)
{
    insertCatalogueRow(t.db(), QStringLiteral("MainForm"), QStringLiteral("Daily"), QStringLiteral("M"),
                       QStringLiteral("BX1"));
    insertCatalogueRow(t.db(), QStringLiteral("MainForm"), QStringLiteral("DAILY"), QStringLiteral("M"),
                       QStringLiteral("BX2"));
    insertCatalogueRow(t.db(), QStringLiteral("MainForm"), QStringLiteral("明细表"), QStringLiteral("MD"),
                       QStringLiteral("BX3"));
    insertCatalogueRow(t.db(), QStringLiteral("OtherForm"), QStringLiteral("Daily"), QStringLiteral("M"),
                       QStringLiteral("BX0"));
    const ReportTemplateStore store = inFolder();
    // The text is compared exactly, doubled spaces included; the window's name and the optional
    // kind go inside single-quoted literals.
    EXPECT_EQ(store.catalogueSql(),
              QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = 'MainForm' ORDER BY PRINT_TYPE"));
    EXPECT_EQ(store.catalogueSql(QStringLiteral("M")),
              QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = 'MainForm' AND PRINT_TYPE = "
                             "'M' ORDER BY PRINT_TYPE"));
    const QList<CatalogueEntry> all = store.catalogue();
    QStringList ids;
    for (const CatalogueEntry& e : all)
        ids.append(e.id);
    // OtherForm's BX0 is left out, and the rows come in PRINT_TYPE order, M before MD.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("BX1"), QStringLiteral("BX2"), QStringLiteral("BX3")}));
    EXPECT_EQ(store.catalogue(QStringLiteral("MD")),
              (QList<CatalogueEntry>{{QStringLiteral("MainForm"), QStringLiteral("明细表"), QStringLiteral("MD"),
                                      QStringLiteral("BX3")}}));

    // Titles match regardless of case and the first match wins, so "daily" finds BX1 rather than
    // BX2; a trailing space prevents a match and an empty list gives none.
    EXPECT_EQ(ReportTemplateStore::findByTitle(all, QStringLiteral("daily"))->id, QStringLiteral("BX1"));
    EXPECT_EQ(ReportTemplateStore::findByTitle(all, QStringLiteral("明细表"))->id, QStringLiteral("BX3"));
    EXPECT_FALSE(ReportTemplateStore::findByTitle(all, QStringLiteral("Daily ")).has_value());
    EXPECT_FALSE(ReportTemplateStore::findByTitle({}, QStringLiteral("Daily")).has_value());

    // A window name holding quotes matches no row, since it is compared as one literal value.
    const ReportTemplateStore quoted(t.db(), QStringLiteral("x' OR '1'='1"), {folder, {}});
    EXPECT_TRUE(quoted.catalogue().isEmpty());
    EXPECT_EQ(templateLimitText(), QStringLiteral("不能超过10个报表"));
}

} // namespace qz
