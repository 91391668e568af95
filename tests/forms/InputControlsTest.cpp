// The input boxes driven as a person: typing, selecting, Alt+Down, Esc and
// moving the focus between boxes.

#include "common/AppErrors.h"
#include "common/Clock.h"
#include "common/MessagePort.h"
#include "common/RecordingMessagePort.h"
#include "common/RunWideValues.h"
#include "forms/QZCaptionEditUnit.h"
#include "forms/QZComboEditUnit.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/QZDataLink.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"
#include "support/TestDatabase.h"
#include "support/TypeText.h"
#include "FakeInputMethodLayer.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace qz {

// Every test gets a 300×400 window with a vertical layout. Its first box, other, is the place the
// focus is moved to when a box must be left, and boxes added later stack below it.
class InputControls : public testing::Test {
protected:
    void SetUp() override
    {
        resetRunWideValues();
        window.resize(300, 400);
        new QVBoxLayout(&window);
        other = add<TQZEdit>();
    }

    // The window becomes the box's parent, so the window deletes every added box.
    template <class Box>
    Box* add()
    {
        auto* box = new Box(&window);
        window.layout()->addWidget(box);
        return box;
    }

    // Focus and key events need the window to be active, so show waits until it is.
    void show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Gives the Base colour as #rrggbb for comparison.
    static QString base(const QWidget* w) { return w->palette().color(QPalette::Base).name(); }

    static void type(QWidget* box, const QString& text) { test::typeText(box, text); }

    RecordingMessagePort port;
    ScopedMessagePort scope{port};
    QWidget window;
    TQZEdit* other = nullptr;
};

TEST_F(InputControls, FilterTypedCharactersAsAPersonTypesThem)
{
    // Each case's start text is selected as a whole before typing. With integers, a sign raises
    // the limit to 11, so "-123456789012" keeps "-1234567890". With floats, a comma becomes a dot
    // and a second separator of either kind is refused, so "1.2,3.4" gives "1.234".
    const struct {
        TEditTypes type;
        const char* start; // selected as a whole before typing
        const char* typed;
        const char* shown;
    } cases[] = {
        {TEditTypes::etInteger, "", "a", ""},
        {TEditTypes::etInteger, "", "1 2", "12"},
        {TEditTypes::etInteger, "", "-5-", "-5"},
        {TEditTypes::etInteger, "123", "7", "7"},
        {TEditTypes::etInteger, "", "-123456789012", "-1234567890"}, // a sign limits to 11
        {TEditTypes::etFloat, "", "1.5", "1.5"},
        {TEditTypes::etFloat, "", "1,5", "1.5"},
        {TEditTypes::etFloat, "", "1.2,3.4", "1.234"},
        {TEditTypes::etFloat, "", "12345678901234567890", "1234567890123456"},
        {TEditTypes::etDate, "", "2004/5-6x", "2004/5-6"},
        {TEditTypes::etDate, "", "2004-05-06-07", "2004-05-06"},
        {TEditTypes::etString, "", "a b", "a b"},
    };
    TQZEdit* edit = add<TQZEdit>();
    show();
    for (const auto& c : cases) {
        // The maximum is cleared before each case, so entering the box sets the maximum for the
        // new type rather than keeping the previous one.
        edit->setMaxByteLength(0);
        edit->setEditType(c.type);
        // The focus leaves and comes back so that the box is entered afresh under its new type.
        other->setFocus();
        edit->setText(QString::fromUtf8(c.start));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
}

// A Chinese character counts as 2 GB bytes and a Latin letter as 1. With a limit of 6, "张三丰" (6
// bytes) fits, "a张三" (5) leaves no room for 李, and "a张三b" is exactly 6.
TEST_F(InputControls, MaximumCountsGbBytesInEveryTextBox)
{
    TQZEdit* edit = add<TQZEdit>();
    TQZComboBox* combo = add<TQZComboBox>();
    TQZLComboEdit* caption = add<TQZLComboEdit>();
    show();
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"张三丰李", "张三丰"},
        {"a张三李", "a张三"},
        {"a张三bc", "a张三b"},
        {"abcdefgh", "abcdef"},
    };
    const auto typeInto = [](QWidget* box, const QString& text) {
        box->setFocus();
        type(box, text);
    };
    for (const auto& c : cases) {
        edit->clear();
        edit->setMaxByteLength(6);
        typeInto(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.kept)) << "edit " << c.typed;

        combo->setEditText(QString());
        combo->setMaxByteLength(6);
        typeInto(combo, QString::fromUtf8(c.typed));
        EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.kept)) << "combo " << c.typed;

        caption->clear();
        caption->setMaxByteLength(6);
        typeInto(caption, QString::fromUtf8(c.typed));
        EXPECT_EQ(caption->text(), QString::fromUtf8(c.kept)) << "caption edit " << c.typed;
    }
}

// The focus colour is aqua. A colour given while the box has focus is kept and shown once the
// focus leaves: 0x00E2FCF8, read as blue-green-red, is #f8fce2.
TEST_F(InputControls, FocusShowsAquaAndLeavingGivesTheOwnColourBack)
{
    TQZEdit* edit = add<TQZEdit>();
    TQZComboBox* combo = add<TQZComboBox>();
    show();
    const QString plain = base(edit);

    edit->setFocus();
    EXPECT_EQ(base(edit), QStringLiteral("#00ffff"));
    // A colour given while focused (the data source restyling) shows after leaving.
    edit->setColor(0x00E2FCF8);
    EXPECT_EQ(base(edit), QStringLiteral("#00ffff"));
    combo->setFocus();
    EXPECT_EQ(base(edit), QStringLiteral("#f8fce2"));
    EXPECT_EQ(base(combo), QStringLiteral("#00ffff"));
    other->setFocus();
    EXPECT_EQ(base(combo), plain);

    // With the focus colour change turned off, the box keeps its own colour when focused.
    edit->setFocusColorChange(false);
    edit->setFocus();
    EXPECT_EQ(base(edit), QStringLiteral("#f8fce2"));
}

TEST_F(InputControls, ComboEditButtonAnswersAltDownAndDirectInput)
{
    TQZComboEdit* box = add<TQZComboEdit>();
    TQZLComboEdit* caption = add<TQZLComboEdit>();
    caption->setButtonCaption(QStringLiteral("毫米"));
    show();
    // Counts buttonClicked: Alt+Down and a mouse click each emit once.
    QSignalSpy clicks(box, &TQZCustomComboEdit::buttonClicked);
    EXPECT_EQ(box->button()->cursor().shape(), Qt::PointingHandCursor);

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(box->button(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);
    // A button width of 0 makes Alt+Down emit nothing, so the count stays 2.
    box->setButtonWidth(0);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 2);

    // With direct input off, typed letters are refused. With it on, they are taken.
    box->setDirectInput(false);
    QTest::keyClicks(box, QStringLiteral("abc"));
    EXPECT_EQ(box->text(), QString());
    box->setDirectInput(true);
    QTest::keyClicks(box, QStringLiteral("abc"));
    EXPECT_EQ(box->text(), QStringLiteral("abc"));

    EXPECT_EQ(caption->captionLabel()->text(), QStringLiteral("毫米"));
    // The caption is expected in the right half of the box.
    EXPECT_GE(caption->captionLabel()->x(), caption->width() / 2);
}

TEST_F(InputControls, InputMethodFollowsThePersonFromBoxToBox)
{
    test::FakeInputMethodLayer ime({QStringLiteral("pinyin"), QStringLiteral("wubi")});
    runWide().CurrentImeName = QStringLiteral("pinyin");
    TQZEdit* first = add<TQZEdit>();
    TQZEdit* number = add<TQZEdit>();
    number->setEditType(TEditTypes::etInteger);
    TQZComboEdit* date = add<TQZComboEdit>();
    date->setEditType(TEditTypes::etDate);
    TQZLComboEdit* caption = add<TQZLComboEdit>();
    TQZEdit* second = add<TQZEdit>();
    show();
    // Switches made while showing the window are cleared, so only those caused by focus changes
    // are counted.
    ime.switches.clear();

    first->setFocus();
    EXPECT_EQ(ime.switches, QStringList{QStringLiteral("pinyin")});
    EXPECT_TRUE(first->testAttribute(Qt::WA_InputMethodEnabled));
    // The person switches to wubi while in a string edit. Leaving that edit stores wubi as the
    // current input method.
    ime.personSwitches(QStringLiteral("wubi"));

    // Integer and date boxes turn the input method off instead of switching it.
    number->setFocus();
    EXPECT_EQ(runWide().CurrentImeName, QStringLiteral("wubi"));
    EXPECT_FALSE(number->testAttribute(Qt::WA_InputMethodEnabled));
    date->setFocus();
    EXPECT_FALSE(date->testAttribute(Qt::WA_InputMethodEnabled));
    caption->setFocus();
    // Leaving a caption edit does not store the switch, so the next string edit switches back to
    // wubi. The list then reads pinyin, then wubi.
    ime.personSwitches(QStringLiteral("pinyin")); // a caption edit does not remember it

    second->setFocus();
    EXPECT_EQ(ime.switches, (QStringList{QStringLiteral("pinyin"), QStringLiteral("wubi")}));
    EXPECT_EQ(runWide().CurrentImeName, QStringLiteral("wubi"));
}

// Opens SYS_BACK_TABLE with one row, whose date is written 05/06/2004 and expected to show as
// 2004-05-06.
class DataAwareBoxes : public InputControls {
protected:
    void SetUp() override
    {
        InputControls::SetUp();
        t.db().execute(QStringLiteral("INSERT INTO SYS_BACK_TABLE (BACK_ID, BACK_NAME, BACK_DATE, NOTE) "
                                      "VALUES ('B1', '周备份', '05/06/2004', '')"));
        source.setDataSet(&query);
        query.setTableName(QStringLiteral("SYS_BACK_TABLE"));
        query.OpenQuery();
    }

    test::TestDatabase t;
    // Built from t.db(), so it must be declared after t to be constructed after it.
    TQZQuery query{t.db(), QStringLiteral("Query1")};
    TQZDataSource source;
};

TEST_F(DataAwareBoxes, TypingEditsTheFieldAndEscPutsItBack)
{
    TQZDBComboEdit* name = add<TQZDBComboEdit>();
    name->setDataSource(&source);
    name->setDataField(QStringLiteral("BACK_NAME"));
    show();
    EXPECT_EQ(name->text(), QStringLiteral("周备份"));

    name->setFocus();
    // Moves the cursor to the end without selecting, so typed text is appended.
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("x"));
    QTest::keyClick(name, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(name->text(), QStringLiteral("周备份")) << "browsing: keys change nothing";

    // Only after EditRecord does typing change the field, and it does so as each key is typed.
    query.EditRecord();
    name->setFocus();
    name->end(false);
    type(name, QStringLiteral("二"));
    EXPECT_EQ(query.fieldText(QStringLiteral("BACK_NAME")), QStringLiteral("周备份二"));
    // Escape puts back both the box text and the field value.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text(), QStringLiteral("周备份"));
    EXPECT_EQ(query.fieldText(QStringLiteral("BACK_NAME")), QStringLiteral("周备份"));

    name->end(false);
    type(name, QStringLiteral("三"));
    // Leaving the box keeps the typed value in the field and raises no message.
    other->setFocus();
    EXPECT_EQ(query.fieldText(QStringLiteral("BACK_NAME")), QStringLiteral("周备份三"));
    EXPECT_TRUE(port.messages().isEmpty());
}

TEST_F(DataAwareBoxes, ADateTheFieldRefusesBeepsOrBringsTheFocusBack)
{
    TQZDBEdit* date = add<TQZDBEdit>();
    date->setDataSource(&source);
    date->setDataField(QStringLiteral("BACK_DATE"));
    show();
    EXPECT_EQ(date->text(), QStringLiteral("2004-05-06"));
    query.EditRecord();

    date->setFocus();
    date->selectAll();
    // x is refused, and the rest of the typed text remains.
    QTest::keyClicks(date, QStringLiteral("2004x13-45"));
    EXPECT_EQ(date->text(), QStringLiteral("200413-45")) << "x is no character of a date";
    // Leaving with a text that is no valid date shows the format message and leaves the field
    // unchanged.
    other->setFocus();
    EXPECT_EQ(port.texts(), QStringList{QStringLiteral("请按格式YYYY-MM-DD 输入日期")});
    // The focus comes back to the box only after the event loop runs, hence the short wait.
    QTest::qWait(20);
    EXPECT_TRUE(date->hasFocus());
    EXPECT_EQ(query.fieldText(QStringLiteral("BACK_DATE")), QStringLiteral("2004-05-06"));

    // A single-digit month and day are accepted and stored padded, as 2005-01-02.
    date->selectAll();
    QTest::keyClicks(date, QStringLiteral("2005-1-2"));
    other->setFocus();
    EXPECT_EQ(query.fieldText(QStringLiteral("BACK_DATE")), QStringLiteral("2005-01-02"));
}

TEST_F(DataAwareBoxes, DatesAreReadTheOneWayWhetherTypedOrWrittenByTheLink)
{
    const QDate expected(2024, 3, 5);
    // The clock is fixed in 2026, and the two-digit year 24 is expected to be read as 2024.
    setClock([] { return QDateTime(QDate(2026, 5, 1), QTime(9, 0)); });
    query.EditRecord();
    QZDataLink link;
    link.setDataSource(&source);
    link.setDataField(QStringLiteral("BACK_DATE"));
    for (const QString& text : {QStringLiteral("24-3-5"), QStringLiteral("2024/3/5"), QStringLiteral("2024-03-05 12:30"),
                                QStringLiteral(" 2024.3.5 ")}) {
        SCOPED_TRACE(text.toStdString());
        // The field is first set to another date, so each case must really write its own value.
        link.updateRecord(QStringLiteral("2000-01-01"));
        link.updateRecord(text);
        EXPECT_EQ(query.fieldValue(QStringLiteral("BACK_DATE")), QVariant(expected));
    }
    // A day that does not exist, mixed separators, or letters throw ConvertError, and the field
    // keeps 2024-03-05.
    for (const QString& text : {QStringLiteral("24-2-30"), QStringLiteral("2024-3/5"), QStringLiteral("abc")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(link.updateRecord(text), ConvertError);
        EXPECT_EQ(query.fieldValue(QStringLiteral("BACK_DATE")), QVariant(expected)) << "left as it was";
    }

    // Text typed into a box is expected to be read the same way as text written by the link.
    TQZDBEdit* date = add<TQZDBEdit>();
    date->setDataSource(&source);
    date->setDataField(QStringLiteral("BACK_DATE"));
    show();
    for (const QString& typed : {QStringLiteral("24-3-6"), QStringLiteral("2024/3/6")}) {
        SCOPED_TRACE(typed.toStdString());
        link.updateRecord(QStringLiteral("2000-01-01"));
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, typed);
        other->setFocus();
        EXPECT_EQ(query.fieldValue(QStringLiteral("BACK_DATE")), QVariant(QDate(2024, 3, 6)));
    }
    EXPECT_TRUE(port.messages().isEmpty());
    // Hands the clock back to its default for later tests.
    setClock({});
}

TEST_F(DataAwareBoxes, RestyleGovernsTheBoxesByTag)
{
    TQZDBComboEdit* name = add<TQZDBComboEdit>();
    name->setDataSource(&source);
    name->setDataField(QStringLiteral("BACK_NAME"));
    TQZEdit* search = add<TQZEdit>();
    // The tag 5 marks the search box, and the test expects it to be disabled while the record is
    // edited.
    setWidgetTag(search, 5);
    source.setControls({name, search});
    source.setActiveColor(true);
    // The test expects EditRecord alone to restyle the boxes, without another Restyle call.
    source.HookStateChange();
    show();
    // While browsing, the data box is read-only, its button is off and it shows #f8fce2.
    source.Restyle();
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(name->ButtonEnabled());
    EXPECT_EQ(base(name), QStringLiteral("#f8fce2"));
    // Editing makes the box writable, turns its button on and shows it white.
    query.EditRecord();
    EXPECT_FALSE(name->isReadOnly());
    EXPECT_TRUE(name->ButtonEnabled());
    EXPECT_FALSE(search->isEnabled());
    EXPECT_EQ(base(name), QStringLiteral("#ffffff"));
}

} // namespace qz
