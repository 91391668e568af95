// The picture and document lists, their editors and the picture viewer on
// screen: buttons and keys pressed as a person does, the recorded messages,
// the rows and the DataFile folder read back.

#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "data/QZQueryUnit.h"
#include "exchange/DocumentOpener.h"
#include "forms/QZComboEditUnit.h"
#include "forms/QZEditUnit.h"
#include "data/QZQueryModel.h"
#include "forms/QZNDBGridUnit.h"
#include "forms/SelectItemQueryFormUnit.h"
#include "records/AttachmentRules.h"
#include "records/EditClientPictureFormUnit.h"
#include "records/SelectClientFileFormUnit.h"
#include "records/SelectClientPictureFormUnit.h"
#include "records/ShowPictureFormUnit.h"
#include "support/ModalWindows.h"
#include "support/TestDatabase.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace qz {
namespace {

using namespace qz::test;

// Returns the whole file, or the marker "<missing>" when it cannot be opened, so an absent file
// never matches real content in a comparison. Two absent files do compare equal, though.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Screenshots for a person to look at, when a folder is named for them.
void keepScreenshot(QWidget* window, const QString& name)
{
    // Nothing is written unless QZ_SCREENSHOT_DIR is set and non-empty. mkpath creates any missing
    // parent folders, and the picture is saved as the given name with ".png" added.
    const QString folder = qEnvironmentVariable("QZ_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Each test gets its own test database, two temporary folders and a recording message port. The
// port stays installed for the whole life of the fixture, the clock is fixed, and documents are
// never really opened.
class AttachmentWindows : public testing::Test {
protected:
    void SetUp() override
    {
        // Run-wide values are reset first so nothing carries over from an earlier test. The two
        // FieldCaptions entries are what the header labels use; removing CLIENT_NAME drops the
        // "收货人" part of the label.
        resetRunWideValues();
        runWide().CurrentUserId = QStringLiteral("G001");
        runWide().CurrentUserName = QStringLiteral("张三");
        runWide().WorkDate = QStringLiteral("2026-03-07");
        runWide().RootDirectory = t.root();
        runWide().TempDirectory = temp.path();
        runWide().FieldCaptions = {{QStringLiteral("CLIENT_ORDER_ID"), QStringLiteral("订单编号")},
                                   {QStringLiteral("CLIENT_NAME"), QStringLiteral("收货人")}};
        // The clock reads the member `now`, so a test can move time by changing it. New attachment
        // ids are built from this time: 09:30:15 on the work date gives B260307093015.
        setClock([this] { return now; });
        // Viewing a document only records the path here and reports success, so a test can check
        // which file would have been opened.
        setDocumentOpener([this](const QString& path) {
            opened.append(path);
            return true;
        });
        // This is the one client record that every list is opened for. Its id, order number and
        // name are the values openList passes to the window.
        t.db().execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ORDER_ID, CLIENT_NAME, STATUS) "
                                      "VALUES ('260307090000', '2026030001', '王小明', '未打单')"));
    }
    void TearDown() override
    {
        setClock({});
        setDocumentOpener({});
    }

    // Builds the list window of the given type for the seeded record, shows it and makes it the
    // active window. The wait is an EXPECT, so a window that never becomes active is reported but
    // the test goes on.
    template <class List>
    std::unique_ptr<List> openList(bool mayAdd = true)
    {
        auto list = std::make_unique<List>(t.db(), QStringLiteral("260307090000"), QStringLiteral("2026030001"),
                                           QStringLiteral("王小明"), mayAdd);
        list->show();
        QApplication::setActiveWindow(list.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(list.get()));
        // Every editor the list announces is collected. The list is the connection's context, so
        // the connection ends when the list is destroyed.
        QObject::connect(list.get(), &AttachmentListForm::editorOpening, list.get(),
                         [this](AttachmentEditForm* editor) { editors.append(editor); });
        return list;
    }
    // Writes a solid-coloured image of the given size into the sources folder, saved in the given
    // format at quality 90, and returns its path. A failed save is reported with the file name.
    QString picture(const QString& name, const char* format, QSize size, QColor colour = QColor(200, 40, 40))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = sources.filePath(name);
        EXPECT_TRUE(image.save(path, format, 90)) << name.toStdString();
        return path;
    }
    // In the open dialog: the whole name typed into the name box, then Enter.
    static void pickInFileDialog(const QString& file)
    {
        // Only queues a handler for the next modal window, so it must be called before the click
        // that opens the dialog.
        onNextModal([file](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            // ASSERT_TRUE inside the lambda only leaves the lambda; the dialog then stays open
            // until the wait ends.
            ASSERT_TRUE(dialog) << modal->metaObject()->className();
            // The name box is found by its object name, and setting the full path there and
            // pressing Return accepts the dialog.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setFocus();
            name->setText(file);
            QTest::keyClick(name, Qt::Key_Return);
        }, 60000);
    }
    // Adds an attachment through the editor: add, the file button, the file, save, close.
    void addThroughEditor(AttachmentListForm& list, const QString& file)
    {
        // The editor handler is queued before the add click because the editor opens modally.
        // Inside it, the file dialog handler is queued before the file button is clicked.
        actInNextModal<AttachmentEditForm>([&](AttachmentEditForm* editor) {
            pickInFileDialog(file);
            QTest::mouseClick(editor->QZDBComboEdit1->button(), Qt::LeftButton);
            QTest::mouseClick(editor->button_save, Qt::LeftButton);
            QTest::mouseClick(editor->button_close, Qt::LeftButton);
        });
        QTest::mouseClick(list.button_add, Qt::LeftButton);
    }
    // Chooses an option in the choice window, checking what it offers.
    // `next` plays the person in the window the choice leads to.
    void chooseInNextChoice(int option, QStringList* offered = nullptr, std::function<void()> next = {})
    {
        // `option` counts from 1, so option 1 is the first radio button. When `offered` is given,
        // it receives the window title followed by every button text, in button order.
        actInNextModal<TSelectItemQueryForm>([option, offered, next](TSelectItemQueryForm* choice) {
            if (offered) {
                offered->append(choice->windowTitle());
                for (int i = 0; i < choice->RadioGroup->count(); ++i)
                    offered->append(choice->RadioGroup->button(i)->text());
            }
            QRadioButton* button = choice->RadioGroup->button(option - 1);
            // The click lands 8 pixels from the button's left edge, at half its height, rather
            // than at the centre of the button.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
            // `next` runs after the option is chosen but before OK is clicked. This lets it queue
            // a handler for the window that OK opens.
            if (next)
                next();
            QTest::mouseClick(choice->Button_ok, Qt::LeftButton);
        });
    }
    // Goes through the header in visual order and maps each position to its logical section to
    // read the model's title. Hidden sections are skipped, so the result is the columns as they
    // appear on screen.
    QStringList visibleColumns(const TQZNDBGrid* grid) const
    {
        QStringList titles;
        const QHeaderView* header = grid->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                titles.append(grid->model()->headerData(logical, Qt::Horizontal).toString());
        }
        return titles;
    }
    // The path where the stored copy of attachment `id` is kept under the test root.
    QString stored(const QString& id) const { return storedAttachmentPath(t.root(), id); }
    // On the first row's file name: a double click is a click and a second one at once.
    static void doubleClickTitle(AttachmentListForm& list)
    {
        // The title column is found by the field name the list's kind names, not by a fixed
        // position.
        const int column = list.DBGrid->queryModel()->columnOfField(list.kind().titleColumn);
        const QPoint cell = list.DBGrid->visualRect(list.DBGrid->model()->index(0, column)).center();
        QTest::mouseClick(list.DBGrid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(list.DBGrid->viewport(), Qt::LeftButton, {}, cell);
    }

    // Declaration order matters: `port` must exist before `scope` installs it. Members are
    // destroyed in reverse, so the port is uninstalled before it goes away.
    TestDatabase t;
    QTemporaryDir temp;
    QTemporaryDir sources;
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    QDateTime now{QDate(2026, 3, 7), QTime(9, 30, 15)};
    QStringList opened;
    // QPointer entries become null once an editor is deleted, so the list never holds a dangling
    // pointer.
    QList<QPointer<AttachmentEditForm>> editors;
};

TEST_F(AttachmentWindows, ListsShowTheirCaptionsColumnsAndHeader)
{
    auto pictures = openList<TSelectClientPictureForm>();
    EXPECT_EQ(pictures->windowTitle(), QStringLiteral("订单相关图片保存浏览窗口"));
    EXPECT_EQ(pictures->Label24->text(), QStringLiteral("订单编号: 2026030001  收货人: 王小明"));
    // The header label is expected to be exactly 769 pixels wide.
    EXPECT_EQ(pictures->Label24->width(), 769);
    EXPECT_EQ(visibleColumns(pictures->DBGrid),
              (QStringList{"序号", "图片名称", "备注", "建档人员", "建档日期", "修改人员", "修改日期"}));
    EXPECT_EQ(pictures->button_find->text(), QStringLiteral("浏览图片"));
    EXPECT_FALSE(pictures->Button_Print->isVisible());
    EXPECT_FALSE(pictures->button_Ok->isVisible());
    // With no pictures, Edit only shows the message and opens no editor.
    QTest::mouseClick(pictures->button_edit, Qt::LeftButton);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("没有订单相关图片资料")});
    EXPECT_TRUE(editors.isEmpty());
    pictures->close();

    // Without a CLIENT_NAME caption, the label keeps only the order number.
    runWide().FieldCaptions.remove(QStringLiteral("CLIENT_NAME"));
    auto documents = openList<TSelectClientFileForm>();
    EXPECT_EQ(documents->windowTitle(), QStringLiteral("订单相关电子文档保存浏览窗口"));
    EXPECT_EQ(documents->Label24->text(), QStringLiteral("订单编号: 2026030001"));
    EXPECT_EQ(visibleColumns(documents->DBGrid).at(1), QStringLiteral("文件名称"));
    EXPECT_EQ(documents->button_find->text(), QStringLiteral("浏览电子文档"));
    port.clear();
    QTest::mouseClick(documents->button_edit, Qt::LeftButton);
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("没有订单相关电子文档资料")});
    // An empty document list views nothing and says nothing.
    port.clear();
    QTest::mouseClick(documents->button_find, Qt::LeftButton);
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(AttachmentWindows, TheEditorAddsAPictureChosenInTheOpenDialog)
{
    auto list = openList<TSelectClientPictureForm>();
    const QString first = picture(QStringLiteral("回单.jpg"), "JPG", {60, 40});
    // The results are saved in flags inside the modal handler and checked after the editor has
    // closed.
    bool focusOnName = false, savedEmptyRefused = false;
    actInNextModal<AttachmentEditForm>([&](AttachmentEditForm* editor) {
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("客户图片保存窗口"));
        EXPECT_EQ(editor->y(), 50);
        EXPECT_EQ(editor->Label24->text(), QStringLiteral("订单编号: 2026030001  收货人: 王小明"));
        EXPECT_FALSE(editor->Button_Print->isVisible());
        EXPECT_FALSE(editor->button_Ok->isVisible());
        EXPECT_EQ(editor->QZDBComboEdit1->ButtonHint(), QStringLiteral("电子文件选择"));
        focusOnName = editor->focusWidget() == editor->QZDBComboEdit1;
        typeText(editor->QZDBEdit2, QStringLiteral("签收单"));
        QTest::mouseClick(editor->button_save, Qt::LeftButton);
        // Saving with no file chosen must show exactly this message and put focus back on the file
        // name box.
        savedEmptyRefused = port.texts() == QStringList{QStringLiteral("必须选择要保存的图片文件")}
                            && editor->focusWidget() == editor->QZDBComboEdit1;
        pickInFileDialog(first);
        QTest::mouseClick(editor->QZDBComboEdit1->button(), Qt::LeftButton);
        // The name box shows only the file name, not the folder.
        EXPECT_EQ(editor->QZDBComboEdit1->text(), QStringLiteral("回单.jpg"));
        // Cancel is disabled once a file has been chosen.
        EXPECT_FALSE(editor->button_cancel->isEnabled());
        QTest::mouseClick(editor->button_save, Qt::LeftButton);
        QTest::mouseClick(editor->button_close, Qt::LeftButton);
    });
    QTest::mouseClick(list->button_add, Qt::LeftButton);
    EXPECT_TRUE(focusOnName);
    EXPECT_TRUE(savedEmptyRefused);
    ASSERT_EQ(editors.size(), 1);

    // Moving the clock by 2 seconds gives the second picture its own id, 093015 becoming 093017.
    now = now.addSecs(2);
    addThroughEditor(*list, picture(QStringLiteral("包裹.BMP"), "BMP", {30, 20}));
    // Rows are numbered 1 and 2 in the order they were added. The second row has an empty note
    // because none was typed.
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT PICTURE_RECORD_ID, PICTURE_TITLE_NAME, PICTURE_ORDER, NOTE "
                                            "FROM QZ_CLIENT_MASTER_PICTURE_TABLE ORDER BY PICTURE_ORDER")),
              (QList<QStringList>{{"B260307093015", "回单.jpg", "1", "签收单"}, {"B260307093017", "包裹.BMP", "2", ""}}));
    // The stored copy must match the chosen source file byte for byte.
    EXPECT_EQ(readBytes(stored(QStringLiteral("B260307093015"))), readBytes(first));
    EXPECT_EQ(list->Query->recordCount(), 2);
    keepScreenshot(list.get(), QStringLiteral("picture-list"));
}

TEST_F(AttachmentWindows, ReplacingInTheEditorDisablesCancelAndKeepsOnlyTheNewFile)
{
    auto list = openList<TSelectClientPictureForm>();
    addThroughEditor(*list, picture(QStringLiteral("旧.jpg"), "JPG", {20, 20}));
    const QString id = list->Query->fieldText(QStringLiteral("PICTURE_RECORD_ID"));
    // The replacement is blue, so its bytes differ from the old picture's.
    const QString replacement = picture(QStringLiteral("新.jpeg"), "JPG", {20, 20}, Qt::blue);
    // A GIF is refused before anything changes.
    const QString gif = sources.filePath(QStringLiteral("动画.gif"));
    // The ".gif" file holds the same JPEG bytes as the replacement, so its refusal can only come
    // from the name.
    QFile(replacement).copy(gif);
    // The two answers are "yes" to both replacement questions. Choosing the GIF still asks first,
    // and is refused only after that.
    port.queueAnswers({true, true});
    actInNextModal<AttachmentEditForm>([&](AttachmentEditForm* editor) {
        pickInFileDialog(gif);
        QTest::mouseClick(editor->QZDBComboEdit1->button(), Qt::LeftButton);
        EXPECT_TRUE(editor->button_cancel->isEnabled());
        pickInFileDialog(replacement);
        QTest::mouseClick(editor->QZDBComboEdit1->button(), Qt::LeftButton);
        EXPECT_FALSE(editor->button_cancel->isEnabled());
        QTest::mouseClick(editor->button_save, Qt::LeftButton);
        QTest::mouseClick(editor->button_close, Qt::LeftButton);
    });
    // F6 opens the editor for the current row, which runs the handler queued above.
    pressKey(list.get(), Qt::Key_F6);
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("以前保存的图片文件\"旧.jpg\"将被新选的图片文件替换，是否继续 ?"),
                                         QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式"),
                                         QStringLiteral("以前保存的图片文件\"旧.jpg\"将被新选的图片文件替换，是否继续 ?")}));
    // The DataFile folder ends up holding one file, named by the row id. Only the new picture's
    // content remains under that name.
    EXPECT_EQ(QDir(t.root() + QStringLiteral("/DataFile")).entryList(QDir::Files), QStringList{id});
    EXPECT_EQ(readBytes(stored(id)), readBytes(replacement));
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT PICTURE_TITLE_NAME FROM QZ_CLIENT_MASTER_PICTURE_TABLE")),
              (QList<QStringList>{{"新.jpeg"}}));
}

TEST_F(AttachmentWindows, F7DeletesRowAndFileAndNoKeepsBoth)
{
    auto list = openList<TSelectClientFileForm>();
    const QString file = sources.filePath(QStringLiteral("合同.pdf"));
    // Any bytes will do for the document; the content is never checked as a PDF.
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4 合同");
    pdf.close();
    addThroughEditor(*list, file);
    const QString id = list->Query->fieldText(QStringLiteral("FILE_RECORD_ID"));
    ASSERT_TRUE(QFile::exists(stored(id)));
    // F7 is pressed while the grid has focus.
    list->DBGrid->setFocus();
    // A "no" answer keeps both the stored file and the row.
    port.queueAnswers({false});
    pressKey(list.get(), Qt::Key_F7);
    EXPECT_TRUE(QFile::exists(stored(id)));
    EXPECT_EQ(list->Query->recordCount(), 1);
    // A "yes" answer removes the stored file, the list row and the table row.
    port.queueAnswers({true});
    pressKey(list.get(), Qt::Key_F7);
    EXPECT_FALSE(QFile::exists(stored(id)));
    EXPECT_EQ(list->Query->recordCount(), 0);
    EXPECT_TRUE(rowsOf(t.db(), QStringLiteral("SELECT * FROM QZ_CLIENT_MASTER_FILE_TABLE")).isEmpty());
    // Both presses ask the same confirmation question, one per press.
    EXPECT_EQ(port.texts(), QStringList(2, QStringLiteral("请确认是否删除 ?")));
}

TEST_F(AttachmentWindows, DocumentsAreExportedAndViewedFromTheList)
{
    auto list = openList<TSelectClientFileForm>();
    const QString file = sources.filePath(QStringLiteral("报价单.xlsx"));
    QFile xlsx(file);
    ASSERT_TRUE(xlsx.open(QIODevice::WriteOnly));
    // A 70000-byte document of filler bytes is used.
    xlsx.write(QByteArray(70000, 'q'));
    xlsx.close();
    addThroughEditor(*list, file);
    keepScreenshot(list.get(), QStringLiteral("document-list"));

    // Export through the save dialog, which proposes the name.
    QTemporaryDir out;
    QStringList offered;
    QString proposed;
    const QString target = out.filePath(QStringLiteral("副本.xlsx"));
    // Option 1 is export. The save dialog handler is queued only after the choice, inside `next`,
    // because the dialog opens after OK is clicked.
    chooseInNextChoice(1, &offered, [&] {
        onNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog) << modal->metaObject()->className();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // The name the save dialog proposes is saved before the full target path is typed over
            // it.
            proposed = name->text();
            name->setText(target);
            QTest::keyClick(name, Qt::Key_Return);
        }, 60000);
    });
    QTest::mouseClick(list->button_find, Qt::LeftButton);
    // For documents, export is offered before viewing. The picture list offers them the other way
    // round.
    EXPECT_EQ(offered, (QStringList{"操作选择窗口", "导出电子文档", "浏览电子文档"}));
    EXPECT_EQ(proposed, QStringLiteral("报价单.xlsx"));
    EXPECT_EQ(readBytes(target), readBytes(file));
    // The last message names the full path the document was exported to.
    EXPECT_EQ(port.texts().last(), QStringLiteral("电子文档成功导出到：") + target);

    // A double click views: the viewing copy goes to the desktop.
    chooseInNextChoice(2);
    doubleClickTitle(*list);
    ASSERT_EQ(opened.size(), 1);
    // The viewing copy keeps the title as its file name and holds the same bytes as the source.
    EXPECT_EQ(QFileInfo(opened[0]).fileName(), QStringLiteral("报价单.xlsx"));
    EXPECT_EQ(readBytes(opened[0]), readBytes(file));

    // The stored file removed by hand.
    QFile::remove(stored(list->Query->fieldText(QStringLiteral("FILE_RECORD_ID"))));
    port.clear();
    chooseInNextChoice(2);
    QTest::mouseClick(list->button_find, Qt::LeftButton);
    // With the stored copy gone, viewing shows only the "does not exist" message naming the title.
    // The opener is never called.
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("\"报价单.xlsx\"电子文档不存在")});
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(AttachmentWindows, TheViewerFitsAJpegAndRefusesADamagedOne)
{
    auto list = openList<TSelectClientPictureForm>();
    // The picture is 3000 by 2000, so it must be fitted into the viewer's panel.
    addThroughEditor(*list, picture(QStringLiteral("大图.jpg"), "JPG", {3000, 2000}, QColor(30, 90, 200)));
    QRect place;
    QSize panel;
    bool white = false;
    QStringList offered;
    chooseInNextChoice(1, &offered, [&] {
        actInNextModal<TShowPictureForm>([&](TShowPictureForm* viewer) {
            // Pending events are processed before sizes are read, so the layout has settled.
            QApplication::processEvents();
            panel = viewer->Panel2->size();
            place = viewer->Image1->geometry();
            white = viewer->Panel2->palette().color(QPalette::Window) == Qt::white;
            keepScreenshot(viewer, QStringLiteral("picture-viewer"));
            // Dragging the picture by 40, 25 moves it as far.
            const QPoint grip = place.center();
            // Mouse events go to the child named "Label1" inside the panel, not to the picture
            // itself.
            QWidget* layer = viewer->Panel2->findChild<QWidget*>(QStringLiteral("Label1"));
            QTest::mousePress(layer, Qt::LeftButton, {}, grip);
            // The move event is built by hand so that it carries the left button as held. That
            // makes the viewer treat it as a drag.
            QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(40, 25)), layer->mapToGlobal(QPointF(grip + QPoint(40, 25))),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(layer, &move);
            QTest::mouseRelease(layer, Qt::LeftButton, {}, grip + QPoint(40, 25));
            // After the drag, the picture's top-left corner has moved by exactly the mouse offset.
            EXPECT_EQ(viewer->Image1->pos(), place.topLeft() + QPoint(40, 25));
            EXPECT_EQ(layer->cursor().shape(), Qt::PointingHandCursor);
        });
    });
    doubleClickTitle(*list);
    EXPECT_EQ(offered, (QStringList{"操作选择窗口", "浏览图片", "导出图片"}));
    ASSERT_FALSE(panel.isEmpty());
    // The picture's place must be what FitPicture gives for its size inside the panel as measured
    // in the viewer.
    EXPECT_EQ(place, FitPicture({3000, 2000}, panel));
    EXPECT_TRUE(white);

    // A damaged JPEG: both messages and no viewer.
    const QString id = list->Query->fieldText(QStringLiteral("PICTURE_RECORD_ID"));
    // The stored picture is overwritten with a few bytes that do not load as a picture.
    QFile damaged(stored(id));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray::fromHex("ffd8ffe000104a46494600"));
    damaged.close();
    port.clear();
    chooseInNextChoice(1);
    QTest::mouseClick(list->button_find, Qt::LeftButton);
    // A damaged file shows both the load error and the open error, in that order.
    EXPECT_EQ(port.texts(), (QStringList{QStringLiteral("图形文件装载过程发生错误"), QStringLiteral("图片文件打开错误")}));
    // Every top-level window is checked, so a viewer opened anywhere would be caught.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TShowPictureForm*>(window) && window->isVisible()) << "a viewer came up";
}

TEST_F(AttachmentWindows, TheViewerReadsBmpAndJpegByTheTitlesType)
{
    const struct {
        const char* name;
        const char* format;
        bool shown;
    } cases[] = {{"a.bmp", "BMP", true}, {"b.JPG", "JPG", true}, {"c.png", "PNG", false}};
    for (const auto& c : cases) {
        const QString path = picture(QString::fromUtf8(c.name), c.format, {64, 48}, QColor(10, 200, 10));
        TShowPictureForm viewer;
        // The window size is fixed so the fitted geometry is worked out against a known panel.
        viewer.resize(400, 330);
        viewer.show();
        ASSERT_TRUE(viewer.LoadPicture(path, QString::fromUtf8(c.name))) << c.name;
        QApplication::processEvents();
        EXPECT_EQ(viewer.Image1->isVisible(), c.shown) << c.name;
        if (c.shown) {
            EXPECT_EQ(viewer.Image1->geometry(), FitPicture({64, 48}, viewer.Panel2->size())) << c.name;
            const QImage seen = viewer.Image1->pixmap().toImage();
            // The green channel may be off by up to 8 because JPEG saving loses some detail.
            EXPECT_NEAR(QColor(seen.pixel(10, 10)).green(), 200, 8) << c.name;
        }
    }
    // None of the three loads, the PNG included, shows a message.
    EXPECT_TRUE(port.messages().isEmpty());
}

} // namespace
} // namespace qz
