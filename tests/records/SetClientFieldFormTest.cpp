/*
 * Drives the client-field setup window through its position buttons and the chooser window each
 * button opens, then checks captions, preview controls and rows in SYS_CLIENT_FIELD_TABLE. Rows
 * are seeded with add or addSample before open builds the window, so the window sees them when it
 * appears. visit arms a handler for the next modal window before it clicks a button, and
 * afterwards checks that the handler ran. Messages the windows raise are collected by the
 * recording port installed in SetUp, so a refusal is checked as text instead of waiting on a box.
 */
#include "records/SetClientFieldFormUnit.h"

#include "records/SelectClientFieldFormUnit.h"
#include "support/ModalWindows.h"
#include "common/RecordingMessagePort.h"
#include "data/QZQueryUnit.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"
#include "support/TestDatabase.h"
#include "ClientFieldRows.h"
#include "support/TypeText.h"

#include <QLabel>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

namespace qz {

using test::onNextModal;
using test::rowsOf;
using test::TestDatabase;
using test::addClientFieldRow;

namespace {

class SetClientFieldForm : public ::testing::Test {
protected:
    // The scope wraps port for the whole test, so each test can read from port what the window
    // reported.
    void SetUp() override { scope = std::make_unique<ScopedMessagePort>(port); }

    // Inserts one configuration row with an empty fifth column. order is the position button the
    // field lands on, which addSample's FAST_ID (order 9) showing on button 9 bears out.
    void add(const char* name, const char* caption, const char* type, const char* findType, int order)
    {
        addClientFieldRow(t.db(), {name, caption, type, findType, "", order});
    }

    // Ten rows on positions 1–6, 9, 10, 21 and 22 leave 7, 8 and 11–20 free. The tests rely on
    // this: 7 is the target for the duplicate refusal, and 11 and 13 take new fields. TEXT_FIELD3
    // and FAST_NAME carry the DT find type, and their previews are combo edits.
    void addSample()
    {
        add("CLIENT_ORDER_ID", "订单编号", "String", "T", 1);
        add("CLIENT_ORDER_DATE", "订单日期", "Date", "D", 2);
        add("CLIENT_NAME", "收件人", "String", "T", 3);
        add("TEXT_FIELD3", "收件城市", "String", "DT", 4);
        add("CLIENT_HANDSET_PHONE", "收件手机", "String", "T", 5);
        add("FAST_NAME", "快递名称", "String", "DT", 6);
        add("FAST_ID", "快递单号", "String", "T", 9);
        add("FAST_MONEY", "快递费用", "Float", "T", 10);
        add("CLIENT_ADD", "收件地址", "String", "T", 21);
        add("TEXT_NOTE", "备注", "String", "T", 22);
    }

    // Waits until the window is exposed, so geometry and button widths read afterwards are already
    // laid out. The returned pointer owns the window and deletes it when it goes.
    std::unique_ptr<TSetClientFieldForm> open()
    {
        auto form = std::make_unique<TSetClientFieldForm>(t.db(), query);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // Presses a position button and lets `act` play the person in the chooser.
    void visit(TSetClientFieldForm& form, int slot, std::function<void(TSelectClientFieldForm&)> act)
    {
        bool seen = false;
        onNextModal([&](QWidget* modal) {
            auto* chooser = qobject_cast<TSelectClientFieldForm*>(modal);
            // A window of the wrong class is closed so that the click returns and the test can go
            // on.
            if (!chooser) {
                ADD_FAILURE() << "the modal window is a " << modal->metaObject()->className();
                modal->close();
                return;
            }
            seen = true;
            act(*chooser);
            // act is expected to end the chooser itself, with OK or Close. If it is still visible,
            // reject ends it so the test does not hang.
            if (chooser->isVisible()) {
                ADD_FAILURE() << "the chooser stayed open";
                chooser->reject();
            }
        });
        // The handler must already be armed here, because the chooser opens modally inside this
        // click.
        QTest::mouseClick(form.SpeedButton(slot), Qt::LeftButton);
        EXPECT_TRUE(seen);
    }

    // Clears the edit with select-all and Delete, then types key by key, so the edit's own input
    // limits apply. An empty text leaves the edit empty. Setting the text directly would bypass
    // the cut to twelve bytes that the caption test checks.
    static void retype(TQZEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        test::typeText(edit, text);
    }

    // Moves from the first entry with Down keys as a person would, and stops at the entry or after
    // count steps. If the entry is missing, ASSERT_EQ ends only this helper, and the caller goes
    // on with whatever entry is selected.
    static void choose(TQZComboBox* box, const QString& entry)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText() != entry; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), entry);
    }

    // Buttons 1 to 22 are every position the tests compare.
    QStringList captions(const TSetClientFieldForm& form)
    {
        QStringList shown;
        for (int slot = 1; slot <= 22; ++slot)
            shown.append(form.SpeedButton(slot)->text());
        return shown;
    }

    // findChild searches Panel1 recursively by object name. A null result means the field has no
    // preview control, as after its position is cleared.
    QWidget* previewControl(const TSetClientFieldForm& form, const char* name)
    {
        return form.Panel1->findChild<QWidget*>(QString::fromLatin1(name));
    }

    // The single result cell holds COUNT(*).
    int configuredRows()
    {
        return rowsOf(t.db(), QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE")).first().first().toInt();
    }

    TestDatabase t;
    // The windows opened by this fixture all receive this same query.
    TQZQuery query{t.db(), QStringLiteral("QyFieldName")};
    RecordingMessagePort port;
    std::unique_ptr<ScopedMessagePort> scope;
};

// The caption a position button shows when no field is configured there, such as positions 11–20
// in the default layout or position 9 after it is cleared.
const QString kU = QStringLiteral("未定义");

} // namespace

// With an empty table the window shows its built-in captions and preview layout, yet writes
// nothing: after Close, changed() is false and the table still has no rows.
TEST_F(SetClientFieldForm, EmptyConfigurationShowsTheDefaultLayoutWithoutWritingIt)
{
    const auto form = open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("客户资料字段设置窗口"));
    EXPECT_EQ(form->Label1->text(),
              QStringLiteral("地址字段、备注字段、字符字段9 可以输入160英文字符,其他字符字段可以输入50个英文字符"));
    EXPECT_EQ(form->Button_Close->text(), QStringLiteral("关闭"));
    EXPECT_EQ(captions(*form), (QStringList{"订单编号", "订单日期", "收货人", "手机", "电话", "邮编", "快递公司",
                                            "快递单号", "快递费用", "发货人", kU, kU, kU, kU, kU, kU, kU, kU, kU, kU,
                                            "收货地址", "备注"}));
    QWidget* courier = previewControl(*form, "QZDBComboEdit_FAST_NAME");
    ASSERT_TRUE(courier);
    EXPECT_EQ(courier->geometry(), QRect(465, 30, 135, 20));
    ASSERT_TRUE(previewControl(*form, "QZDBEdit_CLIENT_ADD"));
    EXPECT_EQ(previewControl(*form, "QZDBEdit_CLIENT_ADD")->geometry(), QRect(63, 110, 738, 20));
    // The window stands in the middle of the screen.
    const QPoint middle = form->screen()->availableGeometry().center();
    // Allows two pixels in total, across x and y, between the frame's centre and the screen's
    // centre, to cover rounding.
    EXPECT_LE((form->frameGeometry().center() - middle).manhattanLength(), 2);

    QTest::mouseClick(form->Button_Close, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->changed());
    EXPECT_EQ(configuredRows(), 0);
}

// Both opens lack a CLIENT_ORDER_ID row. They differ only in whether the table is empty, and that
// alone changes the caption position 1 proposes.
TEST_F(SetClientFieldForm, PositionOneOffersTheOrderNumberWhenItHasNoRow)
{
    {
        const auto form = open();
        visit(*form, 1, [](TSelectClientFieldForm& c) {
            EXPECT_EQ(c.QZEdit1->text(), QStringLiteral("订单编号"));
            QTest::mouseClick(c.Button_Close, Qt::LeftButton);
        });
    }
    // Any row makes the table non-empty. FAST_ID sits on position 9 and leaves position 1
    // untouched.
    add("FAST_ID", "快递单号", "String", "T", 9);
    const auto form = open();
    visit(*form, 1, [](TSelectClientFieldForm& c) {
        EXPECT_EQ(c.QZEdit1->text(), QStringLiteral("记录编号"));
        EXPECT_EQ(c.QZComboBox1->currentText(), QStringLiteral("订单编号字段"));
        // On position 1 the field kind is fixed to the order-number entry, and OK writes the row
        // with order 1.
        EXPECT_FALSE(c.QZComboBox1->isEnabled());
        QTest::mouseClick(c.Button_ok, Qt::LeftButton);
    });
    EXPECT_EQ(form->SpeedButton(1)->text(), QStringLiteral("记录编号"));
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT FIELD_DISPLAY_NAME, FIELD_ORDER FROM SYS_CLIENT_FIELD_TABLE "
                                            "WHERE FIELD_NAME = 'CLIENT_ORDER_ID'")),
              (QList<QStringList>{{"记录编号", "1"}}));
}

TEST_F(SetClientFieldForm, ConfirmedChoicesMoveThePreviewAndRefusedOnesLeaveIt)
{
    addSample();
    const auto form = open();
    EXPECT_EQ(form->SpeedButton(4)->text(), QStringLiteral("收件城市"));
    EXPECT_EQ(form->SpeedButton(22)->text(), QStringLiteral("备注"));
    EXPECT_FALSE(form->changed());

    // A text field with choice input at position 11.
    visit(*form, 11, [](TSelectClientFieldForm& c) {
        EXPECT_TRUE(c.QZEdit1->text().isEmpty());
        retype(c.QZEdit1, QStringLiteral("收件单位"));
        choose(c.QZComboBox1, QStringLiteral("1字符字段"));
        choose(c.QZComboBox2, QStringLiteral("选择输入"));
        QTest::mouseClick(c.Button_ok, Qt::LeftButton);
    });
    EXPECT_TRUE(form->changed());
    EXPECT_EQ(form->SpeedButton(11)->text(), QStringLiteral("收件单位"));
    QWidget* unit = previewControl(*form, "QZDBComboEdit_TEXT_FIELD1");
    ASSERT_TRUE(unit);
    // A text field with choice input previews as a combo edit. Position 11 places it at x 465, y
    // 50.
    EXPECT_EQ(unit->geometry(), QRect(465, 50, 135, 20));

    // Text field 3 for position 7 while it sits at 4: refused, then closed.
    visit(*form, 7, [this](TSelectClientFieldForm& c) {
        retype(c.QZEdit1, QStringLiteral("城市二"));
        choose(c.QZComboBox1, QStringLiteral("3字符字段"));
        QTest::mouseClick(c.Button_ok, Qt::LeftButton);
        // The refusal names the caption the field already carries at position 4. The chooser stays
        // open and nothing is written, so Close is the only way out.
        EXPECT_EQ(port.texts(), QStringList{QStringLiteral("该字段已被定义为：收件城市\n不能重复定义")});
        EXPECT_TRUE(c.isVisible());
        QTest::mouseClick(c.Button_Close, Qt::LeftButton);
    });
    EXPECT_EQ(form->SpeedButton(7)->text(), kU);
    // TEXT_FIELD3 keeps its position-4 control at x 666, y 10, and button 7 stays unset.
    EXPECT_EQ(previewControl(*form, "QZDBComboEdit_TEXT_FIELD3")->geometry(), QRect(666, 10, 135, 20));

    // Clearing position 9 deletes its row and takes its control away.
    ASSERT_TRUE(previewControl(*form, "QZDBEdit_FAST_ID"));
    visit(*form, 9, [](TSelectClientFieldForm& c) {
        // OK with an empty caption clears the position. It deletes the row rather than storing a
        // blank caption.
        retype(c.QZEdit1, QString());
        QTest::mouseClick(c.Button_ok, Qt::LeftButton);
    });
    EXPECT_EQ(form->SpeedButton(9)->text(), kU);
    EXPECT_FALSE(previewControl(*form, "QZDBEdit_FAST_ID"));
    EXPECT_TRUE(rowsOf(t.db(), QStringLiteral("SELECT * FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = 'FAST_ID'"))
                    .isEmpty());
}

// changed() turns true after any chooser visit, even one closed with Close, while the captions and
// every table row stay as they were.
TEST_F(SetClientFieldForm, EveryVisitMarksAChangeEvenWhenCancelled)
{
    addSample();
    // Ordering by FIELD_NAME keeps the before-and-after comparison independent of the order rows
    // come back in.
    const auto before = rowsOf(t.db(), QStringLiteral("SELECT * FROM SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_NAME"));
    const auto form = open();
    const QStringList shown = captions(*form);
    visit(*form, 2, [](TSelectClientFieldForm& c) {
        retype(c.QZEdit1, QStringLiteral("不要了"));
        QTest::mouseClick(c.Button_Close, Qt::LeftButton);
    });
    EXPECT_TRUE(form->changed());
    EXPECT_EQ(captions(*form), shown);
    EXPECT_EQ(rowsOf(t.db(), QStringLiteral("SELECT * FROM SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_NAME")), before);
}

// The window with Chinese captions, as a person sees it. Under a real
// display, QZ_SHOT_FILE names a file for a picture of the whole screen.
TEST_F(SetClientFieldForm, ShowsChineseCaptionsOverThePreview)
{
    addSample();
    const auto form = open();
    EXPECT_EQ(captions(*form), (QStringList{"订单编号", "订单日期", "收件人", "收件城市", "收件手机", "快递名称",
                                            kU, kU, "快递单号", "快递费用", kU, kU, kU, kU, kU, kU, kU, kU, kU, kU,
                                            "收件地址", "备注"}));
    // A caption stands in full before its field, the longest one too.
    visit(*form, 13, [](TSelectClientFieldForm& c) {
        // Seven characters are typed, but the edit keeps only the first six, as the next line
        // checks.
        retype(c.QZEdit1, QStringLiteral("收件人身份证号"));
        EXPECT_EQ(c.QZEdit1->text(), QStringLiteral("收件人身份证")); // twelve bytes
        choose(c.QZComboBox1, QStringLiteral("5字符字段"));
        QTest::mouseClick(c.Button_ok, Qt::LeftButton);
    });
    EXPECT_EQ(form->SpeedButton(13)->text(), QStringLiteral("收件人身份证"));
    for (int slot = 1; slot <= 22; ++slot) {
        const auto* button = form->SpeedButton(slot);
        // Each button must be wide enough to show its caption in its own font. The slot is printed
        // on failure so the clipped position can be found.
        EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->width()) << slot;
    }
    const QString shot = qEnvironmentVariable("QZ_SHOT_FILE");
    if (!shot.isEmpty()) {
        form->raise();
        form->activateWindow();
        // Half a second gives the window time to come forward and repaint before the screen is
        // captured.
        QTest::qWait(500);
        // import -window root captures the whole screen into the named file. A non-zero exit fails
        // the test.
        EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}),
                  0);
    }
}

} // namespace qz
