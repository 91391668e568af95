/*
 * Tests for the numbering-settings dialog. Each test builds TSetAutoIDForm on a fresh test
 * database and opens it modally with exec, as the main window does. A callback registered with
 * onNextModal before exec plays the person: it ticks boxes and closes the dialog with OK or Esc.
 * The test then checks the flags the dialog returns, the setting rows read back with ReadSetting,
 * and any reports caught by the recording port. shownBoxes opens the dialog again to see what it
 * loads from the stored settings.
 */
#include "app/SetAutoIDFormUnit.h"

#include "support/ModalWindows.h"
#include "common/RecordingMessagePort.h"
#include "data/SettingsTable.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

namespace qz {

using test::onNextModal;
using test::TestDatabase;

namespace {

// Clicks a check box on its box, where a person would.
void clickBox(QCheckBox* box)
{
    // The style option is filled from the box, so subElementRect gives the indicator's rect under
    // the current style; a click at its centre toggles the box the way a person would.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

class SetAutoIDForm : public ::testing::Test {
protected:
    // Created in SetUp, after port has been built; as a later member, scope is destroyed before
    // port.
    void SetUp() override { scope = std::make_unique<ScopedMessagePort>(port); }

    // Opens the dialog modally as the main window does and lets `act` play the person.
    NumberingFlags runDialog(const std::function<void(TSetAutoIDForm&)>& act)
    {
        TSetAutoIDForm form(t.db());
        // Registered before exec because exec blocks until the dialog closes; the callback first
        // checks that the modal is this very dialog.
        onNextModal([&](QWidget* modal) {
            EXPECT_EQ(modal, &form);
            act(form);
            // If act left the dialog open, a failure is recorded and the dialog is rejected, so
            // exec returns instead of hanging the test.
            if (form.isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                form.done(QDialog::Rejected);
            }
        });
        form.exec();
        // Read after exec has returned, so it reflects what the closed dialog kept.
        return form.flags();
    }

    // The boxes as the dialog shows them when it opens, closed again with "确定".
    std::array<bool, 3> shownBoxes()
    {
        std::array<bool, 3> boxes{};
        runDialog([&](TSetAutoIDForm& f) {
            boxes = {f.CheckBox1->isChecked(), f.CheckBox2->isChecked(), f.CheckBox3->isChecked()};
            // Closing with OK also stores the boxes again, unchanged.
            QTest::mouseClick(f.Button_ok, Qt::LeftButton);
        });
        return boxes;
    }

    QString stored(const QString& name) { return ReadSetting(t.db(), name); }

    TestDatabase t;
    RecordingMessagePort port;
    std::unique_ptr<ScopedMessagePort> scope;
};

} // namespace

TEST_F(SetAutoIDForm, IsAFixedCentredDialogWithoutSystemButtons)
{
    TSetAutoIDForm form(t.db());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("发件编号方式设置窗口"));
    EXPECT_TRUE(form.isModal());
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.CheckBox1->text(), QStringLiteral("自动填写发件编号"));
    EXPECT_EQ(form.CheckBox2->text(), QStringLiteral("检查发件编号重复"));
    EXPECT_EQ(form.CheckBox3->text(), QStringLiteral("不自动数据备份"));
    EXPECT_EQ(form.Button_ok->text(), QStringLiteral("确定"));
    const QPoint screenCentre = form.screen()->availableGeometry().center();
    EXPECT_LE((form.frameGeometry().center() - screenCentre).manhattanLength(), 1)
        << form.frameGeometry().center().x() << "," << form.frameGeometry().center().y();
    form.close();
}

TEST_F(SetAutoIDForm, TickingNoAutomaticBackupStoresNoAndReopensTicked)
{
    // The stored value 是 shows as an unticked box: the backup box shows the opposite of the stored
    // value. Ticking it stores 否, and the dialog reopens with it ticked.
    ASSERT_TRUE(WriteSetting(t.db(), kSettingNoAutoBackup, QStringLiteral("是")));
    runDialog([](TSetAutoIDForm& f) {
        EXPECT_FALSE(f.CheckBox3->isChecked());
        clickBox(f.CheckBox3);
        EXPECT_TRUE(f.CheckBox3->isChecked());
        QTest::mouseClick(f.Button_ok, Qt::LeftButton);
    });
    EXPECT_EQ(stored(kSettingNoAutoBackup), QStringLiteral("否"));
    EXPECT_EQ(shownBoxes(), (std::array<bool, 3>{false, false, true}));

    runDialog([](TSetAutoIDForm& f) {
        clickBox(f.CheckBox3);
        QTest::mouseClick(f.Button_ok, Qt::LeftButton);
    });
    EXPECT_EQ(stored(kSettingNoAutoBackup), QStringLiteral("是"));
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(SetAutoIDForm, EscapeStoresTheBoxesAsWell)
{
    const NumberingFlags flags = runDialog([](TSetAutoIDForm& f) {
        clickBox(f.CheckBox1);
        f.CheckBox2->setFocus();
        QTest::keyClick(f.CheckBox2, Qt::Key_Space); // ticks the focused box
        QTest::keyClick(f.CheckBox2, Qt::Key_Escape); // the box passes Esc on to the dialog
    });
    // Esc also keeps the ticks: both numbering flags come back on and both settings are stored as
    // 是.
    EXPECT_EQ(flags, (NumberingFlags{true, true}));
    EXPECT_EQ(stored(kSettingAutoOrderNumber), QStringLiteral("是"));
    EXPECT_EQ(stored(kSettingCheckOrderNumber), QStringLiteral("是"));
    // A fresh database shows the backup box ticked, and Esc keeps it so.
    EXPECT_EQ(stored(kSettingNoAutoBackup), QStringLiteral("否"));
}

TEST_F(SetAutoIDForm, NumberingBoxesRoundTripAndSetTheFlags)
{
    // First both numbering boxes are ticked, giving true/true. Then box 2 is unticked, giving
    // true/false. Then box 1 is unticked, giving false/false. The backup box stays ticked
    // throughout.
    NumberingFlags flags = runDialog([](TSetAutoIDForm& f) {
        clickBox(f.CheckBox1);
        clickBox(f.CheckBox2);
        QTest::mouseClick(f.Button_ok, Qt::LeftButton);
    });
    EXPECT_EQ(flags, (NumberingFlags{true, true}));
    EXPECT_EQ(stored(kSettingAutoOrderNumber), QStringLiteral("是"));
    EXPECT_EQ(stored(kSettingCheckOrderNumber), QStringLiteral("是"));
    EXPECT_EQ(shownBoxes(), (std::array<bool, 3>{true, true, true}));

    flags = runDialog([](TSetAutoIDForm& f) {
        clickBox(f.CheckBox2);
        QTest::mouseClick(f.Button_ok, Qt::LeftButton);
    });
    EXPECT_EQ(flags, (NumberingFlags{true, false}));
    EXPECT_EQ(stored(kSettingCheckOrderNumber), QStringLiteral("否"));

    flags = runDialog([](TSetAutoIDForm& f) {
        clickBox(f.CheckBox1);
        QTest::mouseClick(f.Button_ok, Qt::LeftButton);
    });
    EXPECT_EQ(flags, (NumberingFlags{false, false}));
    EXPECT_EQ(stored(kSettingAutoOrderNumber), QStringLiteral("否"));
    EXPECT_EQ(shownBoxes(), (std::array<bool, 3>{false, false, true}));
}

TEST_F(SetAutoIDForm, ARefusedSettingIsReportedAndTheOthersAreStillStored)
{
    // The engine refuses the backup setting's row; the other two still land.
    t.db().execute(QStringLiteral("CREATE TRIGGER refuse_backup BEFORE INSERT ON SYS_ID_TABLE "
                                  "WHEN NEW.NAME_ID = '不自动数据备份' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger aborts only the insert of the backup setting's row. One error message is shown,
    // the ticked numbering box is still stored, and the flags still come back.
    const NumberingFlags flags = runDialog([](TSetAutoIDForm& f) {
        clickBox(f.CheckBox1);
        QTest::mouseClick(f.Button_ok, Qt::LeftButton);
    });
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("参数保存过程发生错误")});
    EXPECT_EQ(flags, (NumberingFlags{true, false}));
    EXPECT_EQ(stored(kSettingAutoOrderNumber), QStringLiteral("是"));
    // The refused row was never written, so reading it gives an empty text.
    EXPECT_EQ(stored(kSettingNoAutoBackup), QString());
}

} // namespace qz
