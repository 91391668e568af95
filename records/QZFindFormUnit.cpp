/*
 * Runs the several-condition search window over the shared SearchSession, with the column,
 * relation and value boxes owned by SearchBoxes. DownButton builds an expression from the boxes
 * and adds it with the chosen and/or connective. ClearButton removes the selected line, and
 * SureButton asks the session to accept the conditions before closing with OK. prepare must run
 * before each exec. Every change to the session is followed by showConditions, which redraws the
 * list and the button states.
 */
#include "records/QZFindFormUnit.h"
#include "forms/TabChain.h"

#include "forms/WindowActivation.h"
#include "common/MessageRoutines.h"
#include "forms/FormKeyRouter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qz {

TQZFindForm::TQZFindForm(SearchSession& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_session(session)
    , m_boxes(new SearchBoxes(this, session))
{
    setObjectName(QStringLiteral("QZFindForm"));
    setModal(true);
    // The box widgets belong to m_boxes; these members only alias them so the layout and tab chain
    // can name them.
    Label1 = m_boxes->Label1;
    Label2 = m_boxes->Label2;
    Label3 = m_boxes->Label3;
    ComboBox1 = m_boxes->ComboBox1;
    ComboBox2 = m_boxes->ComboBox2;
    TextEdit = m_boxes->TextEdit;
    DateEdit = m_boxes->DateEdit;
    ComboBox3 = m_boxes->ComboBox3;
    DownButton = new TQZPushButton(QStringLiteral("DownButton"), QStringLiteral("增加"), this);
    GroupBox1 = new QGroupBox(QStringLiteral("查找逻辑"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    AndButton = new QRadioButton(QStringLiteral("并且"), GroupBox1);
    AndButton->setObjectName(QStringLiteral("AndButton"));
    OrButton = new QRadioButton(QStringLiteral("或者"), GroupBox1);
    OrButton->setObjectName(QStringLiteral("OrButton"));
    // Tab reaches both logic buttons (a radio group would let it stop at one
    // only); they still exclude each other and a second click keeps the choice.
    for (QRadioButton* button : {AndButton, OrButton}) {
        button->setAutoExclusive(false);
        QRadioButton* other = button == AndButton ? OrButton : AndButton;
        // Checking one unchecks the other. A click that would uncheck a button is undone by the
        // clicked handler, so once either is chosen one stays checked; before that, neither is.
        connect(button, &QAbstractButton::toggled, this, [other](bool on) {
            if (on)
                other->setChecked(false);
        });
        connect(button, &QAbstractButton::clicked, button, [button] { button->setChecked(true); });
    }
    ListBox1 = new TQZListBox(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ClearButton = new TQZPushButton(QStringLiteral("ClearButton"), QStringLiteral("清除"), this);
    SureButton = new TQZPushButton(QStringLiteral("SureButton"), QStringLiteral("确认[F3]"), this);
    AllDataButton = new TQZPushButton(QStringLiteral("AllDataButton"), QStringLiteral("全部数据"), this);
    CloseButton = new TQZPushButton(QStringLiteral("CloseButton"), QStringLiteral("关闭[F12]"), this);
    buildLayout();

    // The keyboard path through the window adds a condition without the mouse.
    setTabChain({ComboBox1, ComboBox2, TextEdit, DateEdit, ComboBox3, DownButton, AndButton, OrButton, ListBox1,
                 ClearButton, SureButton, AllDataButton, CloseButton});

    DownButton->OnClick = [this] { addCondition(); };
    ClearButton->OnClick = [this] { removeCondition(); };
    SureButton->OnClick = [this] { sureClick(); };
    AllDataButton->OnClick = [this] { chooseAllData(); };
    CloseButton->OnClick = [this] { reject(); };
    // Only a selected line enables ClearButton, so each selection change must refresh the buttons.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TQZFindForm::updateButtons);

    m_keys = new FormKeyRouter(this, FormFamily::AppPopShow);
    m_keys->setButton(FormButton::Ok, SureButton);
    m_keys->setButton(FormButton::Close, CloseButton);
    updateButtons();
}

void TQZFindForm::buildLayout()
{
    auto* top = new QGridLayout;
    top->setHorizontalSpacing(8);
    top->setVerticalSpacing(4);
    top->addWidget(Label1, 0, 0);
    top->addWidget(Label2, 0, 1);
    top->addWidget(Label3, 0, 2);
    top->addWidget(ComboBox1, 1, 0);
    top->addWidget(ComboBox2, 1, 1);
    // The three value boxes share one place; the column decides which shows.
    top->addWidget(TextEdit, 1, 2);
    top->addWidget(DateEdit, 1, 2);
    top->addWidget(ComboBox3, 1, 2);
    top->addWidget(DownButton, 1, 3);
    // Stretch 3:2:4 gives the value column the most width and the relation column the least;
    // column 3 keeps only the button's width.
    top->setColumnStretch(0, 3);
    top->setColumnStretch(1, 2);
    top->setColumnStretch(2, 4);

    auto* logic = new QHBoxLayout(GroupBox1);
    logic->setContentsMargins(12, 4, 12, 4);
    logic->addWidget(AndButton);
    logic->addSpacing(24);
    logic->addWidget(OrButton);
    logic->addStretch();

    auto* side = new QVBoxLayout;
    side->addWidget(ClearButton);
    side->addStretch();
    side->addWidget(SureButton);
    side->addWidget(AllDataButton);
    side->addWidget(CloseButton);

    auto* middle = new QHBoxLayout;
    middle->addWidget(ListBox1, 1);
    middle->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->addLayout(top);
    layout->addWidget(GroupBox1);
    layout->addLayout(middle, 1);
    resize(620, 330);
}

void TQZFindForm::prepare(const SearchWindowSetup& setup)
{
    applySearchWindowLook(this, setup);
    m_boxes->applyLook(setup.look);
    AllDataButton->setVisible(setup.allDataOffered);
    if (m_session.takeFillRequest())
        m_boxes->fill();
    // A given start column replaces the current one and empties the value box at every showing; -1
    // leaves the column, and likewise the relation, as it is.
    if (setup.fieldIndex != -1) {
        m_boxes->selectField(setup.fieldIndex);
        m_boxes->clearEditors();
    }
    if (setup.connectionIndex != -1)
        m_boxes->selectRelation(setup.connectionIndex);
    showConditions();
}

void TQZFindForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Showings by the window system, such as restoring from minimised, neither re-centre the
    // window nor move focus; only showings through exec do.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    ComboBox1->setFocus();
}

void TQZFindForm::showConditions()
{
    ListBox1->clear();
    ListBox1->addItems(m_session.conditions().lines());
    // With the list refilled and row -1 current, no line is selected, so updateButtons disables
    // ClearButton until a line is picked.
    ListBox1->setCurrentRow(-1);
    updateButtons();
}

void TQZFindForm::updateButtons()
{
    SureButton->setEnabled(!m_session.conditions().isEmpty());
    ClearButton->setEnabled(!ListBox1->selectedItems().isEmpty());
}

void TQZFindForm::refuse(const SearchRefusal& refusal)
{
    ShowWarningMessage(refusal.message);
    // AndButton lives outside SearchBoxes, so focus for that refusal is set here; every other
    // control is left to the boxes.
    if (refusal.focus == SearchControl::AndButton)
        AndButton->setFocus(Qt::OtherFocusReason);
    else
        m_boxes->focus(refusal.focus);
}

void TQZFindForm::addCondition()
{
    const SearchExpressionResult built = m_boxes->build();
    if (!built.ok()) {
        refuse(*built.refusal);
        return;
    }
    // With neither button checked the connective is None. The session's add judges it and returns
    // a refusal, with the control to focus, instead of adding.
    const SearchConnective connective = AndButton->isChecked() ? SearchConnective::And
                                        : OrButton->isChecked() ? SearchConnective::Or
                                                                : SearchConnective::None;
    if (std::optional<SearchRefusal> refusal =
            m_session.conditions().add(built.expression, m_boxes->currentField()->caption,
                                       m_boxes->currentRelation()->connectName, m_boxes->valueText(), connective)) {
        refuse(*refusal);
        return;
    }
    showConditions();
}

void TQZFindForm::removeCondition()
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the first selected item counts; its row is used as the session's condition index,
    // matching the order showConditions writes the lines in.
    const int row = ListBox1->row(selected.first());
    m_session.conditions().removeAt(row);
    showConditions();
}

void TQZFindForm::sureClick()
{
    // A refusal leaves the window open on the offending control; only no refusal closes it with
    // OK.
    if (std::optional<SearchRefusal> refusal = m_session.acceptConditions()) {
        refuse(*refusal);
        return;
    }
    accept();
}

void TQZFindForm::chooseAllData()
{
    m_session.chooseAllData(true);
    // The list is redrawn before closing because this window is reused and shows the session again
    // at its next showing.
    showConditions();
    accept();
}

} // namespace qz
