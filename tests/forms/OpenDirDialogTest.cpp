// The folder chooser driven as a person: captions and fonts, the confirmed
// folder, the refusal without a folder, the way up and the place it keeps.

#include "common/RecordingMessagePort.h"
#include "forms/OpenDirDialogUnit.h"
#include "forms/OpenDirFormUnit.h"
#include "forms/QZEditUnit.h"

#include "support/ModalWindows.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace qz {
namespace {

using namespace qz::test;

class OpenDir : public testing::Test {
protected:
    void SetUp() override
    {
        // QTemporaryDir removes its folder when the fixture is destroyed, so each test starts from
        // an empty root holding only the two folders made here.
        ASSERT_TRUE(tmp.isValid());
        // The root is canonicalised so that the paths built from it compare as plain text with the
        // paths the window shows in Edit1 and hands back from Directory().
        root = QDir(tmp.path()).canonicalPath();
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("backup")));
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("archive")));
        backup = root + QStringLiteral("/backup");
    }

    // The form belongs to the dialog and stays alive across several Execute calls. That is why a
    // folder chosen in one call can still be seen in the next.
    TDirOpenForm* form() const { return dialog.form(); }

    // Shows the window without blocking, as Execute would, for steps that
    // need no answer from it.
    void showForm()
    {
        // showForm leaves the window open and never returns it through Execute, so tests that use
        // it need no OK or close button.
        form()->show();
        QApplication::setActiveWindow(form());
        // Key and mouse steps later in the test need the form to be the active window, so the test
        // stops here if activation does not arrive.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form()));
    }

    // Runs Execute while act plays the person in the window.
    bool execute(std::function<void(TDirOpenForm*)> act)
    {
        // Execute blocks in a modal wait. onNextModal runs act once the form appears as the modal
        // window, and the close button is clicked whenever act left the form visible. Without that
        // click Execute would not return; the close path makes it return false.
        onNextModal([this, act = std::move(act)](QWidget* modal) {
            EXPECT_EQ(modal, form());
            act(form());
            if (form()->isVisible())
                QTest::mouseClick(form()->button_close, Qt::LeftButton);
        });
        // The tests below show that Execute returns true only after OK accepted a selected folder,
        // and false after the close button.
        return dialog.Execute();
    }

    QTemporaryDir tmp;
    QString root;
    QString backup;
    // Members are destroyed in reverse order, so the dialog goes first, then the scope, then the
    // port. Messages raised while the dialog is destroyed therefore still reach the port.
    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    TOpenDirDialog dialog;
};

TEST_F(OpenDir, CaptionAndFontFollowTypeAndLanguage)
{
    struct Case {
        TDialogType type;
        TLanguage language;
        const char* caption;
        const char* family;
        int points;
    };
    // The last case repeats the first after a BIG5 run, so a later Execute must replace the
    // earlier caption and font and not keep them.
    const Case cases[] = {
        {TDialogType::Open, TLanguage::GB, "选择要保存的目录", "宋体", 9},
        {TDialogType::Save, TLanguage::GB, "选择要存放的目录", "宋体", 9},
        {TDialogType::Save, TLanguage::BIG5, "选择要存放的目录", "新細明體", 11},
        {TDialogType::Open, TLanguage::GB, "选择要保存的目录", "宋体", 9},
    };
    for (const Case& c : cases) {
        dialog.DialogType = c.type;
        dialog.Language = c.language;
        QString caption;
        QFont labelFont;
        bool onTop = false;
        // act never clicks OK, so the close button ends each run and Execute returns false.
        EXPECT_FALSE(execute([&](TDirOpenForm* shown) {
            caption = shown->windowTitle();
            labelFont = shown->Label1->font();
            onTop = shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        }));
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(labelFont.family(), QString::fromUtf8(c.family));
        EXPECT_EQ(labelFont.pointSize(), c.points);
        EXPECT_TRUE(onTop);
    }
}

TEST_F(OpenDir, ConfirmedFolderEndsInSlash)
{
    struct Case {
        QString folder;
        QString directory;
    };
    // Directory() adds a trailing slash only when one is missing. For example "/tmp/x/backup"
    // gives "/tmp/x/backup/", while "/" stays "/" and does not become "//".
    const Case cases[] = {
        {backup, backup + QLatin1Char('/')},
        {QStringLiteral("/"), QStringLiteral("/")},
    };
    for (const Case& c : cases) {
        // selectFolder before Execute sets the folder the window opens on, which Edit1 shows
        // unchanged.
        form()->selectFolder(c.folder);
        QString shown;
        EXPECT_TRUE(execute([&](TDirOpenForm* window) {
            shown = window->Edit1->text();
            QTest::mouseClick(window->button_ok, Qt::LeftButton);
        }));
        EXPECT_EQ(shown, c.folder);
        EXPECT_EQ(dialog.Directory(), c.directory);
    }
    // A confirmed folder raises no message at all.
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(OpenDir, NoFolderIsRefusedAndTheWindowStays)
{
    form()->selectFolder(backup);
    bool stayed = false;
    QString shownAfterDeselect = QStringLiteral("unchanged");
    EXPECT_FALSE(execute([&](TDirOpenForm* window) {
        // Ctrl+Space takes the selection off the folder under the cursor.
        QTest::keyClick(window->DirectoryListBox1, Qt::Key_Space, Qt::ControlModifier);
        shownAfterDeselect = window->Edit1->text();
        QTest::mouseClick(window->button_ok, Qt::LeftButton);
        stayed = window->isVisible();
    }));
    // With nothing selected, the path box is emptied rather than left on the last folder.
    EXPECT_EQ(shownAfterDeselect, QString());
    EXPECT_TRUE(stayed);
    ASSERT_EQ(port.messages().size(), 1);
    EXPECT_EQ(port.messages().first().kind, MessageKind::Warning);
    // Clicking OK with no folder raises exactly one warning, and the window stays open, so Execute
    // returns false only through the close button.
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("必须选择一个目录")});
}

TEST_F(OpenDir, UpOneLevelStopsAtTheRoot)
{
    form()->selectFolder(backup);
    showForm();
    QStringList expected;
    // cdUp fails once the path is already "/", which ends the loop. For a backup at
    // "/tmp/x/backup" the list is "/tmp/x", "/tmp", "/".
    for (QDir above(backup); above.cdUp();)
        expected.append(above.absolutePath());
    ASSERT_EQ(expected.last(), QStringLiteral("/"));
    // One press more than there are parents checks that the button does nothing at the root.
    expected.append(QStringLiteral("/")); // one press more stays at the root

    QStringList shown;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::mouseClick(form()->SpeedButton1, Qt::LeftButton);
        shown.append(form()->Edit1->text());
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(OpenDir, StartsAtHomeAndKeepsWhereItWasLeft)
{
    showForm();
    // Before any selectFolder, the form starts at the user's home folder.
    EXPECT_EQ(form()->Edit1->text(), QDir::homePath());
    form()->hide();

    form()->selectFolder(root);
    EXPECT_TRUE(execute([&](TDirOpenForm* window) {
        QTreeView* tree = window->DirectoryListBox1;
        // The cast assumes the tree's model is a QFileSystemModel, and the checks below rely on
        // that.
        auto* folders = static_cast<QFileSystemModel*>(tree->model());
        const QModelIndex under = folders->index(root);
        // The folder list fills only after the folder is expanded, so the children can be awaited.
        tree->expand(under);
        // The tree lists a folder's children as they are read from the disk.
        ASSERT_TRUE(QTest::qWaitFor([&] { return folders->rowCount(under) == 2; }));
        QTest::qWait(50);
        const QModelIndex archive = folders->index(root + QStringLiteral("/archive"));
        tree->scrollTo(archive);
        // The click lands on the centre of the archive row, after scrollTo has made that row
        // visible.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(archive).center());
        EXPECT_EQ(window->Edit1->text(), root + QStringLiteral("/archive"));
        // In the tree's order archive comes before backup, so Down moves to backup and the path
        // box follows the keyboard too.
        QTest::keyClick(tree, Qt::Key_Down);
        EXPECT_EQ(window->Edit1->text(), backup);
        QTest::mouseClick(window->button_ok, Qt::LeftButton);
    }));
    EXPECT_EQ(dialog.Directory(), backup + QLatin1Char('/'));

    QString shownAgain;
    // This run ends through the close button, yet the window still shows the folder confirmed last
    // time.
    EXPECT_FALSE(execute([&](TDirOpenForm* window) { shownAgain = window->Edit1->text(); }));
    EXPECT_EQ(shownAgain, backup);
}

TEST_F(OpenDir, PathBoxIsReadOnlyAndSkippedByTab)
{
    showForm();
    form()->DirectoryListBox1->setFocus();
    // Tab from the tree skips Edit1 and goes straight to OK, because the path box takes no Tab
    // focus.
    QTest::keyClick(form()->DirectoryListBox1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form()->button_ok);
    EXPECT_TRUE(form()->Edit1->isReadOnly());
    const QString before = form()->Edit1->text();
    form()->Edit1->setFocus();
    // Typing into the read-only box leaves its text as it was.
    QTest::keyClicks(form()->Edit1, QStringLiteral("xyz"));
    EXPECT_EQ(form()->Edit1->text(), before);
}

} // namespace
} // namespace qz
