// Batch delete of the listed records: when the deletions are written, cancel,
// and what an attachment failure keeps.

#include "records/BatchDelete.h"

#include "common/RecordingMessagePort.h"
#include "data/QZQueryUnit.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace qz {

namespace {

// The fixture installs the recording port, opens a second connection to the same database and
// creates the DataFile folder under the root. `t` and `port` are declared first, so they exist
// before the initialisers use them.
class BatchDelete : public ::testing::Test {
protected:
    BatchDelete()
        : m_scope(port)
        , other(t.openAnother())
    {
        QDir(t.root()).mkpath(QStringLiteral("DataFile"));
    }

    // Records R001 ... R<count>, in key order.
    void addRecords(int count)
    {
        // A recursive query makes `count` records, R001 to R250 when count is 250, so key order
        // and number order agree. Each record has name 客户 followed by its number and status 未打单.
        t.db().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                      "INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, STATUS) "
                                      "SELECT printf('R%03d', i), '客户' || i, '未打单' FROM n")
                           .arg(count));
    }

    void openList()
    {
        // The list query covers the whole client table. Only its modify statement is given; the
        // insert and delete statements are left empty.
        list = std::make_unique<TQZQuery>(t.db(), QStringLiteral("Query"));
        list->setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
        list->setUpdateStatements({}, QStringLiteral("update QZ_CLIENT_TABLE set CLIENT_NAME = :CLIENT_NAME "
                                                     "where CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID"),
                                  {});
        list->setActiveStatus(true);
        list->OpenQuery();
    }

    // An attachment row; with a title its file exists under DataFile.
    void addAttachment(const char* table, const char* record, const char* id, const char* title)
    {
        // The table name picks the id and title columns: FILE_ for the document table, PICTURE_
        // otherwise.
        const bool document = QLatin1String(table) == QLatin1String("QZ_CLIENT_MASTER_FILE_TABLE");
        t.db().execute(QStringLiteral("INSERT INTO %1 (CLIENT_RECORD_ID, %2, %3) VALUES ('%4', '%5', '%6')")
                           .arg(QLatin1String(table),
                                document ? QStringLiteral("FILE_RECORD_ID") : QStringLiteral("PICTURE_RECORD_ID"),
                                document ? QStringLiteral("FILE_TITLE_NAME") : QStringLiteral("PICTURE_TITLE_NAME"),
                                QLatin1String(record), QLatin1String(id), QString::fromUtf8(title)));
        // A file named by the id is created only when the title is non-empty.
        if (*title) {
            QFile file(dataFile(id));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("content");
        }
    }

    QString dataFile(const char* id) const { return QDir(t.root()).filePath(QStringLiteral("DataFile/") + id); }

    // Seen through a second connection: only what was written.
    int storedRecords() const
    {
        // Reads through the second connection, so the count only shows deletions already written
        // to the database.
        return test::rowsOf(*other, QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_TABLE")).at(0).at(0).toInt();
    }
    QStringList stored(const QString& statement) const
    {
        QStringList values;
        // Each row becomes one string with its columns joined by '|', for example "R004|A4".
        for (const QStringList& row : test::rowsOf(*other, statement))
            values.append(row.join(QLatin1Char('|')));
        return values;
    }

    // Runs the batch delete over every record in the list, with the test root as the folder
    // attachments are stored under.
    BatchDeleteResult run(BatchDeleteProgress progress = {})
    {
        return batchDeleteListed(t.db(), *list, t.root(), progress);
    }

    test::TestDatabase t;
    RecordingMessagePort port;

private:
    ScopedMessagePort m_scope;

protected:
    std::unique_ptr<Database> other;
    std::unique_ptr<TQZQuery> list;
};

TEST_F(BatchDelete, WritesAfter100And201DeletionsAndAtTheEnd)
{
    addRecords(250);
    openList();
    QMap<int, int> storedAt; // progress position -> records stored then
    int turns = 0;
    // The first callback is given each position as it is done and records how many rows are stored
    // at that point. The second runs on every turn and answers false, so nothing is cancelled.
    const BatchDeleteResult result = run({[&](int done) { storedAt.insert(done, storedRecords()); },
                                          [&] {
                                              ++turns;
                                              return false;
                                          }});
    EXPECT_EQ(result.end, BatchDeleteEnd::Finished);
    EXPECT_EQ(result.deleted, 250);
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(storedAt.size(), 250);
    EXPECT_EQ(storedAt.firstKey(), 1);
    EXPECT_EQ(storedAt.lastKey(), 250);
    // Nothing is written before the 101st record; then 100 are, then 101 more.
    EXPECT_EQ(storedAt.value(1), 250);
    EXPECT_EQ(storedAt.value(100), 250);
    EXPECT_EQ(storedAt.value(101), 150);
    EXPECT_EQ(storedAt.value(201), 150);
    EXPECT_EQ(storedAt.value(202), 49);
    EXPECT_EQ(storedAt.value(250), 49);
    EXPECT_EQ(storedRecords(), 0);
    // After a finished run the list is empty and has no pending deletions left.
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(list->pendingDeletionCount(), 0);
    EXPECT_FALSE(list->deferredDelete());
    EXPECT_GE(turns, 250); // the event loop turns for every record
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(BatchDelete, CancelAfter50WritesThemAndKeepsTheRest)
{
    addRecords(250);
    openList();
    // Cancel answers true once the list holds 200 records, which is after 50 deletions.
    const BatchDeleteResult result = run({{}, [&] { return list->recordCount() == 200; }});
    EXPECT_EQ(result.end, BatchDeleteEnd::Cancelled);
    EXPECT_EQ(result.deleted, 50);
    // The 50 deletions done before cancelling are written to the database. The other 200 records
    // stay, both there and in the list.
    EXPECT_EQ(storedRecords(), 200);
    EXPECT_EQ(list->recordCount(), 200);
    EXPECT_EQ(list->pendingDeletionCount(), 0);
    // The deletions ran in key order, so R051 is the first record left.
    EXPECT_EQ(stored(QStringLiteral("SELECT MIN(CLIENT_RECORD_ID) FROM QZ_CLIENT_TABLE")), QStringList{"R051"});
    list->first();
    EXPECT_EQ(list->fieldText(QStringLiteral("CLIENT_RECORD_ID")), QStringLiteral("R051"));
}

TEST_F(BatchDelete, AttachmentRowsAndTheirFilesGoWithTheRecord)
{
    addRecords(3);
    addAttachment("QZ_CLIENT_MASTER_FILE_TABLE", "R002", "A1", "合同");
    // The untitled row still goes with its record. Its file stays because only titled rows name a
    // file to delete.
    addAttachment("QZ_CLIENT_MASTER_FILE_TABLE", "R002", "A2", ""); // no title: no file of its own
    addAttachment("QZ_CLIENT_MASTER_PICTURE_TABLE", "R002", "B1", "照片");
    // R009 is not among the three listed records, so its row and file stay.
    addAttachment("QZ_CLIENT_MASTER_PICTURE_TABLE", "R009", "B9", "别的记录");
    QFile untitled(dataFile("A2")); // a file that no titled row names stays
    ASSERT_TRUE(untitled.open(QIODevice::WriteOnly));
    untitled.close();
    openList();
    const BatchDeleteResult result = run();
    EXPECT_EQ(result.end, BatchDeleteEnd::Finished);
    EXPECT_EQ(result.deleted, 3);
    // Both attachment tables lose every row of R002.
    EXPECT_TRUE(stored(QStringLiteral("SELECT FILE_RECORD_ID FROM QZ_CLIENT_MASTER_FILE_TABLE")).isEmpty());
    EXPECT_EQ(stored(QStringLiteral("SELECT PICTURE_RECORD_ID FROM QZ_CLIENT_MASTER_PICTURE_TABLE")),
              QStringList{"B9"});
    EXPECT_FALSE(QFile::exists(dataFile("A1")));
    EXPECT_FALSE(QFile::exists(dataFile("B1")));
    EXPECT_TRUE(QFile::exists(dataFile("A2")));
    EXPECT_TRUE(QFile::exists(dataFile("B9")));
}

// A failing DELETE of either attachment table keeps the record, both tables'
// rows and every file, and writes the deletions done before it.
TEST_F(BatchDelete, AFailingAttachmentDeleteKeepsRowsAndFilesAndWritesWhatWasDone)
{
    struct Case {
        const char* table;
        const char* message;
    };
    // Each case clears the client table, adds R001 to R005 with attachments, and adds a trigger
    // that makes deleting R004 from one attachment table fail.
    for (const Case& c : {Case{"QZ_CLIENT_MASTER_FILE_TABLE", "该快件记录的电子文档记录删除过程发生错误"},
                          Case{"QZ_CLIENT_MASTER_PICTURE_TABLE", "该快件记录的图片资料删除过程发生错误"}}) {
        SCOPED_TRACE(c.table);
        t.db().execute(QStringLiteral("DELETE FROM QZ_CLIENT_TABLE"));
        addRecords(5);
        addAttachment("QZ_CLIENT_MASTER_FILE_TABLE", "R002", "A2", "发票");
        addAttachment("QZ_CLIENT_MASTER_FILE_TABLE", "R004", "A4", "合同");
        addAttachment("QZ_CLIENT_MASTER_PICTURE_TABLE", "R004", "B4", "照片");
        t.db().execute(QStringLiteral("CREATE TRIGGER keep_r004 BEFORE DELETE ON %1 WHEN OLD.CLIENT_RECORD_ID = "
                                      "'R004' BEGIN SELECT RAISE(ABORT, 'kept'); END")
                           .arg(QLatin1String(c.table)));
        openList();
        const BatchDeleteResult result = run();
        EXPECT_EQ(result.end, BatchDeleteEnd::Abandoned);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        // R001 to R003 are deleted. R004 stops the run, so R005 is never reached and both remain.
        EXPECT_EQ(result.deleted, 3);
        EXPECT_TRUE(port.messages().isEmpty()); // the window shows it, after its progress window
        EXPECT_EQ(stored(QStringLiteral("SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE")),
                  (QStringList{"R004", "R005"}));
        EXPECT_EQ(list->recordCount(), 2); // the list shows what the database holds
        EXPECT_EQ(list->pendingDeletionCount(), 0);
        // Both tables keep R004's rows even when only one table refused the delete.
        EXPECT_EQ(stored(QStringLiteral("SELECT CLIENT_RECORD_ID, FILE_RECORD_ID FROM QZ_CLIENT_MASTER_FILE_TABLE")),
                  QStringList{"R004|A4"});
        EXPECT_EQ(
            stored(QStringLiteral("SELECT CLIENT_RECORD_ID, PICTURE_RECORD_ID FROM QZ_CLIENT_MASTER_PICTURE_TABLE")),
            QStringList{"R004|B4"});
        // The file of R002, deleted before the failure, is gone. R004's files stay.
        EXPECT_FALSE(QFile::exists(dataFile("A2")));
        EXPECT_TRUE(QFile::exists(dataFile("A4")));
        EXPECT_TRUE(QFile::exists(dataFile("B4")));
        // No transaction is left open after the failure.
        EXPECT_FALSE(t.db().inTransaction());
        // The trigger and the attachment rows are removed before the next case. The client table
        // is cleared at the start of the next case.
        t.db().execute(QStringLiteral("DROP TRIGGER keep_r004"));
        t.db().execute(QStringLiteral("DELETE FROM QZ_CLIENT_MASTER_FILE_TABLE"));
        t.db().execute(QStringLiteral("DELETE FROM QZ_CLIENT_MASTER_PICTURE_TABLE"));
    }
}

// A row id that would reach outside the attachment folder names no file to delete.
TEST_F(BatchDelete, AnIdLeavingTheFolderDeletesNothingOutsideIt)
{
    addRecords(1);
    QFile outside(QDir(t.root()).filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    // The id is a relative path that points from DataFile to keep.txt in the root.
    t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_MASTER_FILE_TABLE (CLIENT_RECORD_ID, FILE_RECORD_ID, "
                                  "FILE_TITLE_NAME) VALUES ('R001', '../keep.txt', '说明')"));
    openList();
    // The run still finishes and the record is deleted; only the file outside DataFile is left
    // alone.
    EXPECT_EQ(run().end, BatchDeleteEnd::Finished);
    EXPECT_TRUE(outside.exists());
    EXPECT_EQ(storedRecords(), 0);
}

TEST_F(BatchDelete, AFailedWriteAbandonsAndListsWhatTheDatabaseStillHolds)
{
    addRecords(5);
    // The trigger makes the write fail when it reaches R003.
    t.db().execute(QStringLiteral("CREATE TRIGGER keep_r003 BEFORE DELETE ON QZ_CLIENT_TABLE "
                                  "WHEN OLD.CLIENT_RECORD_ID = 'R003' BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    openList();
    const BatchDeleteResult result = run();
    EXPECT_EQ(result.end, BatchDeleteEnd::Abandoned);
    EXPECT_TRUE(result.message.isEmpty());
    // The count is 0 and all 5 records stay, although R001 and R002 come before R003. The single
    // write at the end failed as a whole.
    EXPECT_EQ(result.deleted, 0);
    // Unlike a failed attachment delete, this error is shown through the port here rather than
    // returned in the result.
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("数据删除过程发生错误")});
    EXPECT_EQ(storedRecords(), 5);
    EXPECT_EQ(list->pendingDeletionCount(), 0);
    // The list is reloaded from the database, so it shows all five records again.
    EXPECT_EQ(list->recordCount(), 5);
}

} // namespace

} // namespace qz
