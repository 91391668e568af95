// The message list window, driven as the person would.

#include "support/ModalWindows.h"
#include "support/QtPrinting.h"
#include "app/ErrorMsgUnit.h"
#include "app/GuiMessagePort.h"
#include "common/MessageRoutines.h"
#include "common/RecordingMessagePort.h"

#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qz {
namespace {

// Shared sample lines; a save is expected to write each line followed by "\n", the last included.
const QStringList kLines{QStringLiteral("第2行: 收货人为空"), QStringLiteral("第5行: 日期格式错误"),
                         QStringLiteral("共导入 3 条记录")};

// EXPECT rather than ASSERT, because the helper returns a value; a failed open records a failure
// and the caller then compares against whatever readAll gives.
QByteArray contentsOf(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

TEST(TErrorMsgForm, LooksAsDesigned)
{
    TErrorMsgForm form;
    form.show();

    EXPECT_EQ(form.windowTitle(), QStringLiteral("信息显示窗口"));
    EXPECT_EQ(form.size(), QSize(613, 396));
    const QPoint screenCentre = form.screen()->availableGeometry().center();
    // Allows the frame centre up to 2 pixels (Manhattan distance) away from the available screen
    // centre, to absorb rounding.
    EXPECT_LE((form.frameGeometry().center() - screenCentre).manhattanLength(), 2);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.Button_Save->text(), QStringLiteral("保存"));
    EXPECT_EQ(form.Button_Close->text(), QStringLiteral("关闭"));
    EXPECT_EQ(form.SaveDialog->nameFilters(), QStringList{QStringLiteral("txt (*.txt)")});
    EXPECT_EQ(form.SaveDialog->acceptMode(), QFileDialog::AcceptSave);
}

TEST(TErrorMsgForm, MemoCannotBeTypedInto)
{
    TErrorMsgForm form;
    form.setLines(kLines);
    form.show();
    form.Memo1->setFocus();
    // Typed letters and Delete leave the lines unchanged, so the memo is read-only.
    QTest::keyClicks(form.Memo1, QStringLiteral("abc"));
    QTest::keyClick(form.Memo1, Qt::Key_Delete);
    EXPECT_EQ(form.lines(), kLines);
}

TEST(TErrorMsgForm, ShownModallyOnlyWhenThereIsALine)
{
    TErrorMsgForm empty;
    // With no lines, showIfAnyLines returns Rejected at once and never shows the window.
    EXPECT_EQ(empty.showIfAnyLines(), QDialog::Rejected);
    EXPECT_FALSE(empty.isVisible());

    TErrorMsgForm form;
    form.setLines(kLines);
    QWidget* shown = nullptr;
    // showIfAnyLines blocks in its modal loop until this handler clicks Close.
    test::onNextModal([&](QWidget* modal) {
        shown = modal;
        QTest::mouseClick(form.Button_Close, Qt::LeftButton);
    });
    form.showIfAnyLines();
    EXPECT_EQ(shown, &form);
    EXPECT_FALSE(form.isVisible());
}

TEST(TErrorMsgForm, SaveButtonWritesTheLinesIntoTheChosenFile)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("导入错误.txt"));
    TErrorMsgForm form;
    form.setLines(kLines);
    form.setDefaultFileName(QStringLiteral("import-errors.txt"));
    QString offered;
    QString answer;
    // The chooser stands in for the file dialog and receives the default name. An empty answer is
    // treated as a cancel, and answer is still empty at the first click.
    form.setFileNameChooser([&](TErrorMsgForm&, const QString& defaultFileName) {
        offered = defaultFileName;
        return answer;
    });
    form.show();

    // Cancelled: nothing written.
    QTest::mouseClick(form.Button_Save, Qt::LeftButton);
    EXPECT_EQ(offered, QStringLiteral("import-errors.txt"));
    EXPECT_FALSE(QFile::exists(chosen));

    answer = chosen;
    QTest::mouseClick(form.Button_Save, Qt::LeftButton);
    // Expects the lines in UTF-8 as they are written in the source, one per line.
    EXPECT_EQ(contentsOf(chosen), QByteArray("第2行: 收货人为空\n第5行: 日期格式错误\n共导入 3 条记录\n"));
}

TEST(TErrorMsgForm, SaveDialogStartsFromTheDefaultFileName)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("errors.txt"));
    TErrorMsgForm form;
    form.setLines(kLines);
    form.setDefaultFileName(fileName);
    form.show();

    QStringList offered;
    test::onNextModal([&](QWidget* modal) {
        // Closes any other modal window so the blocked click can return instead of hanging the
        // test.
        if (modal != form.SaveDialog) {
            ADD_FAILURE() << "not the save dialog";
            modal->close();
            return;
        }
        // Read before accepting, to show that the default file name was preselected in the dialog.
        offered = form.SaveDialog->selectedFiles();
        static_cast<QDialog*>(form.SaveDialog)->accept(); // as the dialog's Save button does
    });
    QTest::mouseClick(form.Button_Save, Qt::LeftButton);

    EXPECT_EQ(offered, QStringList{fileName});
    EXPECT_EQ(contentsOf(fileName), QByteArray("第2行: 收货人为空\n第5行: 日期格式错误\n共导入 3 条记录\n"));
}

TEST(TErrorMsgForm, FailedSaveEndsInAnErrorBox)
{
    RecordingMessagePort port;
    ScopedMessagePort installed(port);
    QTemporaryDir dir;
    // The folder "missing" does not exist in the temporary directory, so the file cannot be
    // created there.
    const QString unreachable = dir.filePath(QStringLiteral("missing/errors.txt"));
    TErrorMsgForm form;
    form.setLines(kLines);
    form.setFileNameChooser([&](TErrorMsgForm&, const QString&) { return unreachable; });
    form.show();

    QTest::mouseClick(form.Button_Save, Qt::LeftButton);

    // Exactly one Error message is expected, starting with the quoted path, and the form stays
    // open afterwards.
    ASSERT_EQ(port.messages().size(), 1);
    EXPECT_EQ(port.messages().first().kind, MessageKind::Error);
    EXPECT_TRUE(port.messages().first().text.startsWith(
        QStringLiteral("Exception:Cannot create file \"%1\"").arg(unreachable)))
        << port.messages().first();
    EXPECT_TRUE(form.isVisible());
}

TEST(TErrorMsgForm, GuiPortShowsMessageListsInIt)
{
    // With the GUI port installed, showMessageList opens a TErrorMsgForm modally, holding the
    // given lines and default file name.
    GuiMessagePort port;
    ScopedMessagePort installed(port);

    QStringList shownLines;
    QString shownFileName;
    test::onNextModal([&](QWidget* modal) {
        auto* form = qobject_cast<TErrorMsgForm*>(modal);
        if (!form) {
            ADD_FAILURE() << "the modal window is a " << modal->metaObject()->className();
            modal->close();
            return;
        }
        shownLines = form->lines();
        shownFileName = form->defaultFileName();
        QTest::mouseClick(form->Button_Close, Qt::LeftButton);
    });
    showMessageList(kLines, QStringLiteral("import-errors.txt"));

    EXPECT_EQ(shownLines, kLines);
    EXPECT_EQ(shownFileName, QStringLiteral("import-errors.txt"));
}

} // namespace
} // namespace qz
