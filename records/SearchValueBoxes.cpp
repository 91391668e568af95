/*
 * Builds what both search windows share. SearchDialogSettings packs an owner's published
 * properties into a SearchWindowSetup. applySearchWindowLook and SearchBoxes::applyLook turn that
 * setup into the caption, colours and input method. SearchBoxes creates the field and relation
 * boxes and three value editors on the given form. Choosing a column runs fieldChanged, which
 * shows exactly one editor, empties it and refills the relation box from the session. build then
 * reads whichever editor is visible. SearchDateEdit opens the date picker from its button or Enter
 * only while picksDate is set.
 */
#include "records/SearchValueBoxes.h"

#include "common/RunWideValues.h"
#include "forms/ChildKeyNavigation.h"
#include "forms/SelectDateUnit.h"

#include "common/ColorValue.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>

namespace qz {

// The colours start from the run-wide defaults until the owner sets its own.
SearchDialogSettings::SearchDialogSettings()
    : Color(runWide().DefaultBrowseColor)
    , ColorOnFocus(runWide().DefaultFocusColor)
    , ColorNotOnFocus(runWide().DefaultEditColor)
{
}

SearchWindowSetup SearchDialogSettings::windowSetup() const
{
    SearchWindowSetup setup;
    setup.caption = Caption;
    setup.look = {ColorNotOnFocus, ColorOnFocus, ImeName};
    setup.formColor = Color;
    setup.fieldIndex = FieldIndex;
    setup.connectionIndex = ConnectionIndex;
    // "全部数据" is offered only when AllDataSQL is not empty.
    setup.allDataOffered = !AllDataSQL.isEmpty();
    return setup;
}

void applySearchWindowLook(QWidget* window, const SearchWindowSetup& setup)
{
    window->setWindowTitle(setup.caption + QStringLiteral("查找窗口"));
    // 0 keeps the style's background. Any other value replaces the window colour, and autofill
    // makes the window paint it.
    if (setup.formColor) {
        QPalette colours = window->palette();
        colours.setColor(QPalette::Window, colorFromBgr(setup.formColor));
        window->setPalette(colours);
        window->setAutoFillBackground(true);
    }
}


SearchDateEdit::SearchDateEdit(QWidget* parent)
    : TQZComboEdit(parent)
{
    setGlyphKind(TGlyphKind::gkEllipsis);
    connect(this, &TQZCustomComboEdit::buttonClicked, this, [this] {
        // For a column that only types text here, the button does nothing.
        if (m_picksDate)
            pickDate();
    });
}

bool SearchDateEdit::handleEnterKey()
{
    // Returning false lets Enter move on like in any other box.
    if (!m_picksDate)
        return false;
    pickDate();
    return true;
}

void SearchDateEdit::pickDate()
{
    // The search windows take F3 and F12 for OK and close; the picker follows them.
    const QString chosen = SelectDate(text(), runWide().WorkDate,
                                      {QStringLiteral("确认[F3]"), QStringLiteral("关闭[F12]"), Qt::Key_F12});
    // An empty result, such as the picker closed without a choice, keeps the text already there.
    if (!chosen.isEmpty())
        setText(chosen);
    // The person goes on from the date box, whichever way the picker closed.
    window()->activateWindow();
    setFocus();
}

SearchBoxes::SearchBoxes(QWidget* form, const SearchSession& session)
    : QObject(form)
    , Label1(new QLabel(QStringLiteral("查找字段"), form))
    , Label2(new QLabel(QStringLiteral("查找关系"), form))
    , Label3(new QLabel(QStringLiteral("查找值"), form))
    , ComboBox1(new TQZComboBox(form))
    , ComboBox2(new TQZComboBox(form))
    , TextEdit(new TQZEdit(form))
    , DateEdit(new SearchDateEdit(form))
    , ComboBox3(new TQZComboBox(form))
    , m_form(form)
    , m_session(session)
{
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3->setObjectName(QStringLiteral("Label3"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    Label1->setBuddy(ComboBox1);
    Label2->setBuddy(ComboBox2);
    // All three combos only allow choosing from their lists and show up to 20 rows before
    // scrolling.
    for (TQZComboBox* box : {ComboBox1, ComboBox2, ComboBox3}) {
        box->setDropDownList(true);
        box->setMaxVisibleItems(20);
    }
    ComboBox1->setMinimumContentsLength(10);
    ComboBox2->setMinimumContentsLength(6);
    // Until a column calls for another editor, only the text box is shown.
    DateEdit->hide();
    ComboBox3->hide();
    // One filter on every box, so Enter is handled the same way wherever the focus is.
    for (QWidget* box : std::initializer_list<QWidget*>{ComboBox1, ComboBox2, TextEdit, DateEdit, ComboBox3})
        box->installEventFilter(this);
    // Fires both for the person's choice and for selectField. fill blocks it and calls
    // fieldChanged itself.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &SearchBoxes::fieldChanged);
}

void SearchBoxes::fill()
{
    QStringList labels;
    for (const TFieldsData& field : m_session.fields())
        labels.append(field.caption);
    {
        // Blocked so that clearing and refilling do not run fieldChanged for each step; it runs
        // once below, with no column chosen.
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(labels);
        ComboBox1->setCurrentIndex(-1);
    }
    fieldChanged();
    // With no column chosen, fieldChanged shows all relations and may keep an earlier relation;
    // this clears that choice without signals.
    const QSignalBlocker quiet(ComboBox2);
    ComboBox2->setCurrentIndex(-1);
}

void SearchBoxes::selectField(int index)
{
    // Out-of-range indices, including -1, leave the box as it is.
    if (index < 0 || index >= ComboBox1->count())
        return;
    if (ComboBox1->currentIndex() == index)
        fieldChanged(); // choosing the same column again still empties the value
    else
        ComboBox1->setCurrentIndex(index);
}

void SearchBoxes::selectRelation(int index)
{
    if (index >= 0 && index < ComboBox2->count())
        ComboBox2->setCurrentIndex(index);
}

const TFieldsData* SearchBoxes::currentField() const
{
    const int index = ComboBox1->currentIndex();
    if (index < 0 || index >= m_session.fields().size())
        return nullptr;
    // The pointer points into the session's list and stays valid only until the session's fields
    // are replaced.
    return &m_session.fields().at(index);
}

const TFindConnectTypeName* SearchBoxes::currentRelation() const
{
    const int index = ComboBox2->currentIndex();
    if (index < 0 || index >= m_offered.size())
        return nullptr;
    // The pointer points into m_offered, which showRelations replaces.
    return &m_offered.at(index);
}

QString SearchBoxes::valueText() const
{
    // isVisibleTo(m_form) rather than isVisible, so the answer is right even while the form itself
    // is hidden.
    if (ComboBox3->isVisibleTo(m_form))
        return ComboBox3->currentText();
    if (DateEdit->isVisibleTo(m_form))
        return DateEdit->text();
    return TextEdit->text();
}

SearchExpressionResult SearchBoxes::build() const
{
    return buildSearchExpression(currentField(), currentRelation(), valueText());
}

void SearchBoxes::clearEditors()
{
    TextEdit->clear();
    DateEdit->clear();
    // -1 leaves no choice selected.
    ComboBox3->setCurrentIndex(-1);
}

QWidget* SearchBoxes::valueBox() const
{
    if (ComboBox3->isVisibleTo(m_form))
        return ComboBox3;
    if (DateEdit->isVisibleTo(m_form))
        return DateEdit;
    return TextEdit;
}

void SearchBoxes::focus(SearchControl control)
{
    switch (control) {
    case SearchControl::FieldBox:
        ComboBox1->setFocus();
        break;
    case SearchControl::RelationBox:
        ComboBox2->setFocus();
        break;
    case SearchControl::ValueBox:
        valueBox()->setFocus(Qt::OtherFocusReason);
        break;
    case SearchControl::AndButton:
        break; // the window's own button
    }
}

void SearchBoxes::applyLook(const SearchBoxLook& look)
{
    // Only the value editors take the look; the field and relation boxes keep their own.
    TextEdit->setColor(look.color);
    TextEdit->setColorOnFocus(look.colorOnFocus);
    TextEdit->inputBox().ImeName = look.imeName;
    DateEdit->setColor(look.color);
    DateEdit->setColorOnFocus(look.colorOnFocus);
    DateEdit->inputBox().ImeName = look.imeName;
    ComboBox3->setColor(look.color);
    ComboBox3->setColorOnFocus(look.colorOnFocus);
    ComboBox3->inputBox().ImeName = look.imeName;
}

void SearchBoxes::fieldChanged()
{
    // The editors are emptied first, so a value typed for the previous column never carries over.
    clearEditors();
    TextEdit->setEditType(TEditTypes::etString);
    ComboBox2->setEnabled(true);
    const TFieldsData* field = currentField();
    // No column chosen: plain text box and the full relation list.
    if (!field) {
        TextEdit->show();
        DateEdit->hide();
        ComboBox3->hide();
        DateEdit->setPicksDate(false);
        showRelations(m_session.relations());
        return;
    }
    const SearchValueSetup setup = searchValueSetup(*field);
    TextEdit->setVisible(setup.editor == SearchValueEditor::Text);
    DateEdit->setVisible(setup.editor == SearchValueEditor::Date);
    ComboBox3->setVisible(setup.editor == SearchValueEditor::Choice);
    DateEdit->setPicksDate(setup.picksDate);
    // Example: findKind "D" gives etDate in DateEdit, and a number column with another find type
    // gives etFloat in TextEdit. "DT" gives etString, because it neither picks a date nor takes
    // only numbers.
    const TEditTypes type = setup.numbersOnly ? TEditTypes::etFloat
                            : setup.picksDate ? TEditTypes::etDate
                                              : TEditTypes::etString;
    // A hidden editor is set back to plain text.
    TextEdit->setEditType(setup.editor == SearchValueEditor::Text ? type : TEditTypes::etString);
    DateEdit->setEditType(setup.editor == SearchValueEditor::Date ? type : TEditTypes::etString);
    {
        // Refilled on every change, so a non-choice column leaves this box empty.
        const QSignalBlocker quiet(ComboBox3);
        ComboBox3->clear();
        ComboBox3->addItems(setup.choices);
        ComboBox3->setCurrentIndex(-1);
    }
    showRelations(offeredRelations(m_session.relations(), *field));
}

// The relation chosen stays chosen while it is still offered.
void SearchBoxes::showRelations(const TFindConnectNamearray& offered)
{
    // The chosen operator is read before m_offered is replaced, because chosen points into it.
    const TFindConnectTypeName* chosen = currentRelation();
    const QString chosenType = chosen ? chosen->connectType : QString();
    m_offered = offered;
    QStringList names;
    int keep = -1;
    for (int i = 0; i < m_offered.size(); ++i) {
        names.append(m_offered.at(i).connectName);
        // Matched by operator, not by index. Example: "=" is at index 1 in the full list and stays
        // chosen at index 0 once Like is dropped.
        if (!chosenType.isEmpty() && m_offered.at(i).connectType == chosenType)
            keep = i;
    }
    const QSignalBlocker quiet(ComboBox2);
    ComboBox2->clear();
    ComboBox2->addItems(names);
    // -1 when nothing was chosen before or the chosen relation is no longer offered.
    ComboBox2->setCurrentIndex(keep);
}

bool SearchBoxes::eventFilter(QObject* watched, QEvent* event)
{
    // Only Return and Enter key presses are handled; every other event goes on to the box.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Enter moves on (or opens the date picker), never pressing a button.
    return navigateByKey(m_form, static_cast<QWidget*>(watched), key, moEnter);
}

} // namespace qz
