// The attachment commands on a real database and DataFile folder: numbering,
// choosing and replacing files, the failing copy, deleting, viewing and
// exporting. The dialogs are played by the test.

#include "common/AppErrors.h"
#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "exchange/DocumentOpener.h"
#include "records/AttachmentCommands.h"
#include "records/AttachmentFiles.h"
#include "records/AttachmentRules.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qz {
namespace {

using test::lockFolder;
using test::unlockFolder;

using namespace qz::test;

// Gives "<missing>" when the file cannot be opened, so a file that is not there never equals any
// expected content, not even empty bytes.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each test gets a fresh database holding two client records, a clock fixed at now, and dialogs
// played by lambdas. The lambdas record what they were offered and return the answers the test put
// in chosen, choice and exportPath.
class AttachmentCommands : public testing::Test {
protected:
    AttachmentCommands()
    {
        // Reset first so the user name and work date set here are the ones the commands write into
        // CREATE_NAME and CREATE_DATE, as the first test checks with 张三 and 2026-03-07.
        resetRunWideValues();
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().WorkDate = QStringLiteral("2026-03-07");
        // Attachment numbers come from this clock: 2026-03-07 09:30:15 gives B260307093015 for a
        // picture. Tests move now on by at least a second between adds so each new row gets its
        // own number.
        setClock([this] { return now; });
        // Two records, so a test can show that numbering and ordering start again in a second
        // record.
        t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME, STATUS) VALUES "
                                      "('260307090000', '王小明', '未打单'), ('260307090100', '李四', '未打单')"));
        // The file dialog keeps the filter it was handed and returns whatever path chosen holds at
        // that moment.
        dialogs.chooseFile = [this](const QString& filter) {
            filters.append(filter);
            return chosen;
        };
        // Both offered labels are kept joined by '|'. In these tests choice 1 takes the first
        // label, 2 the second, and 0 leads to neither export nor view.
        dialogs.chooseAction = [this](const QString& first, const QString& second) {
            offered.append(first + QLatin1Char('|') + second);
            return choice;
        };
        // The proposed export name is kept and exportPath is returned as the user's choice.
        dialogs.chooseExportPath = [this](const QString& proposed) {
            proposedNames.append(proposed);
            return exportPath;
        };
        // Pictures are not shown; the copy's path and the title are recorded instead.
        dialogs.showPicture = [this](const QString& path, const QString& title) { shownPictures.append(path + QLatin1Char('|') + title); };
        // Documents are not handed to any program; the path is recorded and opening reports
        // success.
        setDocumentOpener([this](const QString& path) {
            openedDocuments.append(path);
            return true;
        });
    }
    // The clock and opener hooks capture this fixture, so they are cleared before it goes away.
    ~AttachmentCommands() override
    {
        setClock({});
        setDocumentOpener({});
    }

    // Builds a new query for the kind and record, replacing any earlier list, and remembers the
    // record for addWithFile.
    void open(const AttachmentKind& kind, const QString& record = QStringLiteral("260307090000"))
    {
        list = std::make_unique<TQZQuery>(t.db(), QStringLiteral("Query"));
        setUpAttachmentQuery(*list, kind, record, runWide().CurrentUserName, runWide().WorkDate);
        list->OpenQuery();
        this->record = record;
    }
    // The editor's add: a new row of the record, then the file chosen.
    bool addWithFile(const AttachmentKind& kind, const QString& file)
    {
        list->AppendRecord();
        list->setFieldValue(QStringLiteral("CLIENT_RECORD_ID"), record);
        chosen = file;
        // The file is chosen on the row still being edited; the command may store it, refuse it or
        // drop the row.
        const bool stored = chooseAttachmentFile(*list, kind, root(), dialogs);
        // Saving only runs when the row is still in edit mode and the file was stored, so a
        // refused or failed choice never saves here.
        if (list->isEditing() && stored)
            list->SaveRecord();
        return stored;
    }
    QString source(const QString& name, const QByteArray& bytes)
    {
        // Source files live in their own temporary folder, apart from the database root and its
        // DataFile folder.
        const QString path = sources.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString root() const { return t.root(); }
    // The place the attachment with this number is kept under the root.
    QString stored(const QString& id) const { return storedAttachmentPath(t.root(), id); }
    // Only files of the DataFile folder, so tests can see that no stray or temporary copy was left
    // there.
    QStringList dataFiles() const { return QDir(t.root() + QStringLiteral("/DataFile")).entryList(QDir::Files); }

    TestDatabase t;
    QTemporaryDir sources;
    RecordingMessagePort port;
    // Declared after port, so it is destroyed first and never points at a destroyed port.
    ScopedMessagePort scope{port};
    QDateTime now{QDate(2026, 3, 7), QTime(9, 30, 15)};
    std::unique_ptr<TQZQuery> list;
    QString record;
    AttachmentDialogs dialogs;
    QString chosen;
    int choice = 0;
    QString exportPath;
    QStringList filters, offered, proposedNames, shownPictures, openedDocuments;
};

TEST_F(AttachmentCommands, NewPicturesAreNumberedAndOrderedWithinTheirRecord)
{
    open(pictureAttachments());
    ASSERT_TRUE(addWithFile(pictureAttachments(), source(QStringLiteral("回单.jpg"), "jpeg one")));
    // One second later, so the second picture is numbered B260307093016 and ordered 2.
    now = now.addSecs(1);
    ASSERT_TRUE(addWithFile(pictureAttachments(), source(QStringLiteral("签收.BMP"), "bmp two")));
    // Both picture choices were made with the pictures' open filter.
    EXPECT_EQ(filters, QStringList(2, pictureAttachments().openFilter));
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT CLIENT_RECORD_ID, PICTURE_RECORD_ID, PICTURE_TITLE_NAME, "
                                            "PICTURE_ORDER, CREATE_NAME, CREATE_DATE FROM QZ_CLIENT_MASTER_PICTURE_TABLE "
                                            "ORDER BY PICTURE_ORDER")),
              (QList<QStringList>{
                  {"260307090000", "B260307093015", "回单.jpg", "1", "张三", "2026-03-07"},
                  {"260307090000", "B260307093016", "签收.BMP", "2", "张三", "2026-03-07"}}));
    EXPECT_EQ(readBytes(stored(QStringLiteral("B260307093015"))), QByteArray("jpeg one"));
    EXPECT_EQ(readBytes(stored(QStringLiteral("B260307093016"))), QByteArray("bmp two"));

    // Another record starts again at 1; documents take "A".
    now = now.addSecs(1);
    // Now 09:30:17 on the second record: documents take the prefix A and ordering starts at 1
    // again.
    open(documentAttachments(), QStringLiteral("260307090100"));
    ASSERT_TRUE(addWithFile(documentAttachments(), source(QStringLiteral("合同.pdf"), "pdf")));
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT FILE_RECORD_ID, FILE_ORDER FROM QZ_CLIENT_MASTER_FILE_TABLE")),
              (QList<QStringList>{{"A260307093017", "1"}}));
    // Documents are chosen with an empty filter.
    EXPECT_EQ(filters.last(), QString());
    EXPECT_TRUE(port.messages().isEmpty()) << port.texts().join(u'\n').toStdString();
}

TEST_F(AttachmentCommands, PictureTypesAreCheckedOnTheExtension)
{
    open(pictureAttachments());
    const struct {
        const char* name;
        bool stored;
    } cases[] = {{"动画.gif", false}, {"photo.jpg", true}, {"scan.jpeg", true}, {"noextension", false}};
    for (const auto& c : cases) {
        port.clear();
        // A new second for each case, so no two rows share a number.
        now = now.addSecs(1);
        const bool stored = addWithFile(pictureAttachments(), source(QString::fromUtf8(c.name), "x"));
        EXPECT_EQ(stored, c.stored) << c.name;
        // Only refused types bring the format message; accepted ones bring nothing.
        EXPECT_EQ(port.texts(), c.stored ? QStringList() : QStringList{QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式")})
            << c.name;
        // A row the command left in edit mode is dropped before the next case.
        if (list->isEditing())
            list->CancelRecord();
    }
    // A refused type keeps the row saved for it, without a file name and without a stored file.
    EXPECT_EQ(dataFiles().size(), 2);
}

TEST_F(AttachmentCommands, ReplacingAsksFirstAndLeavesOnlyTheNewFile)
{
    open(pictureAttachments());
    ASSERT_TRUE(addWithFile(pictureAttachments(), source(QStringLiteral("old.jpg"), "old picture")));
    const QString id = list->fieldText(QStringLiteral("PICTURE_RECORD_ID"));

    list->EditRecord();
    chosen = source(QStringLiteral("new.jpg"), "new picture");
    // Declining the question leaves the old file in place and the choice fails.
    port.queueAnswers({false});
    EXPECT_FALSE(chooseAttachmentFile(*list, pictureAttachments(), root(), dialogs));
    EXPECT_EQ(port.messages().last().text,
              QStringLiteral("以前保存的图片文件\"old.jpg\"将被新选的图片文件替换，是否继续 ?"));
    EXPECT_EQ(readBytes(stored(id)), QByteArray("old picture"));

    // Confirming stores the new bytes under the same number. After the save, DataFile holds only
    // that one file and the row carries the new title.
    port.queueAnswers({true});
    ASSERT_TRUE(chooseAttachmentFile(*list, pictureAttachments(), root(), dialogs));
    list->SaveRecord();
    EXPECT_EQ(readBytes(stored(id)), QByteArray("new picture"));
    EXPECT_EQ(dataFiles(), QStringList{id});
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT PICTURE_TITLE_NAME FROM QZ_CLIENT_MASTER_PICTURE_TABLE")),
              (QList<QStringList>{{"new.jpg"}}));
}

TEST_F(AttachmentCommands, AFailingCopyKeepsTheOldFileAndRowButDropsARowMadeForIt)
{
    open(documentAttachments());
    ASSERT_TRUE(addWithFile(documentAttachments(), source(QStringLiteral("合同.doc"), "contract v1")));
    const QString id = list->fieldText(QStringLiteral("FILE_RECORD_ID"));
    const QList<QStringList> before = rowsOf(t.db(), QStringLiteral("SELECT * FROM QZ_CLIENT_MASTER_FILE_TABLE"));
    const QString folder = t.root() + QStringLiteral("/DataFile");
    // Where the folder cannot be made to refuse writes, the failure cannot be produced, so the
    // test is skipped.
    if (!lockFolder(folder))
        GTEST_SKIP() << "no way to make a folder refuse files here";

    list->EditRecord();
    chosen = source(QStringLiteral("合同2.doc"), "contract v2");
    // The replacement is confirmed, so the copy is actually tried and fails on the locked folder.
    port.queueAnswers({true});
    EXPECT_FALSE(chooseAttachmentFile(*list, documentAttachments(), root(), dialogs));
    EXPECT_EQ(port.messages().last().kind, MessageKind::Error);
    EXPECT_EQ(port.messages().last().text, QStringLiteral("电子文档保存过程发生错误"));
    // After cancelling, the first file and the whole table are exactly as before.
    list->CancelRecord();
    EXPECT_EQ(readBytes(stored(id)), QByteArray("contract v1"));
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT * FROM QZ_CLIENT_MASTER_FILE_TABLE")), before);

    // A row added in this very step goes again.
    now = now.addSecs(5);
    EXPECT_FALSE(addWithFile(documentAttachments(), source(QStringLiteral("清单.xls"), "list")));
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT * FROM QZ_CLIENT_MASTER_FILE_TABLE")), before);
    // The row added for the failed file is gone from the list too, leaving only the first row.
    EXPECT_EQ(list->recordCount(), 1);
    // Reached even after failed expectations, since EXPECT does not stop the test, so the folder
    // is writable again for cleanup.
    unlockFolder(folder);
}

TEST_F(AttachmentCommands, SavingWithoutAFileIsRefused)
{
    open(pictureAttachments());
    list->AppendRecord();
    EXPECT_FALSE(attachmentReadyToSave(*list, pictureAttachments()));
    open(documentAttachments());
    list->AppendRecord();
    EXPECT_FALSE(attachmentReadyToSave(*list, documentAttachments()));
    // Each kind gives its own message, in the order the two saves were tried.
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("必须选择要保存的图片文件"), QStringLiteral("必须选择要保存的电子文档")}));
}

TEST_F(AttachmentCommands, DeleteTakesTheFileOnlyWithTheRow)
{
    open(pictureAttachments());
    ASSERT_TRUE(addWithFile(pictureAttachments(), source(QStringLiteral("a.jpg"), "a")));
    const QString withFile = list->fieldText(QStringLiteral("PICTURE_RECORD_ID"));
    now = now.addSecs(1);
    // A second row saved with no file chosen, so it has no title.
    list->AppendRecord();
    list->setFieldValue(QStringLiteral("CLIENT_RECORD_ID"), record);
    list->SaveRecord();
    const QString withoutFile = list->fieldText(QStringLiteral("PICTURE_RECORD_ID"));
    // A stray file under the number of the row without a title is not its file.
    QFile(source(QStringLiteral("stray"), "stray")).copy(stored(withoutFile));

    // Back to the first row, the one with a file.
    list->first();
    port.queueAnswers({false});
    // Declining the delete throws SilentAbort and leaves both rows and the file untouched.
    EXPECT_THROW(deleteAttachment(*list, pictureAttachments(), root()), SilentAbort);
    EXPECT_EQ(list->recordCount(), 2);
    EXPECT_EQ(readBytes(stored(withFile)), QByteArray("a"));

    port.queueAnswers({true});
    EXPECT_TRUE(deleteAttachment(*list, pictureAttachments(), root()));
    EXPECT_FALSE(QFile::exists(stored(withFile)));
    port.queueAnswers({true});
    // The remaining row has no title, so its delete leaves the stray file under its number.
    EXPECT_TRUE(deleteAttachment(*list, pictureAttachments(), root()));
    EXPECT_TRUE(QFile::exists(stored(withoutFile)));
    EXPECT_TRUE(rowsOf(t.db(), QStringLiteral("SELECT * FROM QZ_CLIENT_MASTER_PICTURE_TABLE")).isEmpty());
}

TEST_F(AttachmentCommands, ViewAndExportOfferTheKindsChoicesAndCopyExactly)
{
    QTemporaryDir temp;
    QTemporaryDir out;
    runWide().TempDirectory = temp.path();
    // 200000 bytes following i * 7, so an exact comparison catches any truncated, shifted or
    // text-mangled copy.
    QByteArray bytes(200000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    open(documentAttachments());
    ASSERT_TRUE(addWithFile(documentAttachments(), source(QStringLiteral("报价.pdf"), bytes)));

    choice = 0;
    // With choice 0 the documents' two labels are offered and nothing is exported or opened.
    viewOrExportAttachment(*list, documentAttachments(), root(), temp.path(), AttachmentPlace::List, dialogs);
    EXPECT_EQ(offered, QStringList{QStringLiteral("导出电子文档|浏览电子文档")});

    choice = 1;
    exportPath = out.filePath(QStringLiteral("报价-副本.pdf"));
    viewOrExportAttachment(*list, documentAttachments(), root(), temp.path(), AttachmentPlace::List, dialogs);
    // Export proposes the stored title as the file name, copies byte for byte and reports the path
    // it wrote.
    EXPECT_EQ(proposedNames, QStringList{QStringLiteral("报价.pdf")});
    EXPECT_EQ(readBytes(exportPath), bytes);
    EXPECT_EQ(port.texts().last(), QStringLiteral("电子文档成功导出到：") + exportPath);

    choice = 2;
    // Viewing copies the file into the temporary folder under its title and opens that copy.
    viewOrExportAttachment(*list, documentAttachments(), root(), temp.path(), AttachmentPlace::List, dialogs);
    ASSERT_EQ(openedDocuments.size(), 1);
    EXPECT_EQ(QFileInfo(openedDocuments[0]).fileName(), QStringLiteral("报价.pdf"));
    EXPECT_TRUE(openedDocuments[0].startsWith(temp.path() + QLatin1Char('/')));
    EXPECT_EQ(readBytes(openedDocuments[0]), bytes);

    // Exporting into a folder that is not there: the list's and the editor's words.
    exportPath = out.filePath(QStringLiteral("no/such/folder.pdf"));
    choice = 1;
    // The same failed export reports different words from the list and from the editor.
    viewOrExportAttachment(*list, documentAttachments(), root(), temp.path(), AttachmentPlace::List, dialogs);
    viewOrExportAttachment(*list, documentAttachments(), root(), temp.path(), AttachmentPlace::Editor, dialogs);
    EXPECT_EQ(port.texts().mid(port.texts().size() - 2),
              (QStringList{QStringLiteral("电子文档复制错误"), QStringLiteral("电子文档导出错误")}));
}

TEST_F(AttachmentCommands, MissingFilesAndPathLikeTitlesViewNothing)
{
    QTemporaryDir temp;
    open(pictureAttachments());
    // No file name: pictures say so, documents stay silent.
    viewOrExportAttachment(*list, pictureAttachments(), root(), temp.path(), AttachmentPlace::List, dialogs);
    open(documentAttachments());
    viewOrExportAttachment(*list, documentAttachments(), root(), temp.path(), AttachmentPlace::List, dialogs);
    // Only the picture list complains about a missing file; the document list says nothing and
    // offers no choice.
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("没有保存的图片")});
    EXPECT_TRUE(offered.isEmpty());

    open(pictureAttachments());
    ASSERT_TRUE(addWithFile(pictureAttachments(), source(QStringLiteral("a.jpg"), "a")));
    const QString id = list->fieldText(QStringLiteral("PICTURE_RECORD_ID"));
    // For pictures, choice 1 is the first label, 浏览图片, so the picture is shown.
    choice = 1;
    viewOrExportAttachment(*list, pictureAttachments(), root(), temp.path(), AttachmentPlace::List, dialogs);
    ASSERT_EQ(shownPictures.size(), 1);
    EXPECT_TRUE(shownPictures[0].endsWith(QStringLiteral("/a.jpg|a.jpg")));
    EXPECT_EQ(offered.last(), QStringLiteral("浏览图片|导出图片"));

    // A title that walks out of the folder is only a name there.
    t.db().execute(QStringLiteral("UPDATE QZ_CLIENT_MASTER_PICTURE_TABLE SET PICTURE_TITLE_NAME = '../../x'"));
    // Reopened so the list reads the title just changed in the table.
    open(pictureAttachments());
    viewOrExportAttachment(*list, pictureAttachments(), root(), temp.path(), AttachmentPlace::List, dialogs);
    ASSERT_EQ(shownPictures.size(), 2);
    const QString copy = shownPictures[1].section(QLatin1Char('|'), 0, 0);
    // The walking title becomes the plain name x inside the user's own viewing folder.
    EXPECT_TRUE(copy.startsWith(ownViewingFolder(temp.path()) + QStringLiteral("/x"))) << copy.toStdString();
    // Nothing but that viewing folder is created in the temporary folder.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{QFileInfo(ownViewingFolder(temp.path())).fileName()});
    // ".." leaves no usable name, so there is no viewing copy and the title is quoted in the
    // message.
    t.db().execute(QStringLiteral("UPDATE QZ_CLIENT_MASTER_PICTURE_TABLE SET PICTURE_TITLE_NAME = '..'"));
    open(pictureAttachments());
    port.clear();
    viewOrExportAttachment(*list, pictureAttachments(), root(), temp.path(), AttachmentPlace::List, dialogs);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("\"..\"图片文件不存在")});

    // A stored file removed by hand.
    QFile::remove(stored(id));
    port.clear();
    // With the stored file gone the message stays the same and nothing more is shown.
    viewOrExportAttachment(*list, pictureAttachments(), root(), temp.path(), AttachmentPlace::List, dialogs);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("\"..\"图片文件不存在")});
    EXPECT_EQ(shownPictures.size(), 2);
}

} // namespace
} // namespace qz
