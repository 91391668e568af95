/*
 * Builds and runs the user management window. It is a tabbed panel: the first page edits
 * SYS_USER_TABLE through the inherited Query and its grid, and the second page picks a user, a
 * program group and a program and shows their rights. The constructor builds both pages, sets the
 * query up through the user list rules, opens the queries, and wires row changes and list choices
 * to loadRights. loadRights hands a RightsSelection to the RightsEditor and shows the boxes it
 * returns. Toolbar buttons go through m_cycle plus the checks in the user list rules, and an
 * accepted close signals rightsEdited and clears rows of deleted users.
 */
#include "users/UserFormUnit.h"

#include "common/ColorValue.h"
#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"
#include "exchange/OwnPrintForm.h"
#include "exchange/QZExcelUnit.h"
#include "forms/QZChildUnit.h"
#include "forms/QZComboUnit.h"
#include "forms/QZEditUnit.h"
#include "forms/QZListBoxUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "forms/QZPageControlUnit.h"
#include "users/UserListReport.h"
#include "users/UserListRules.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz {

namespace {

// Rows of system users stand out in light green, their selected cell in green.
constexpr quint32 kSystemUserRowColor = 14090184;
constexpr quint32 kSystemUserSelectedTextColor = 4259584;

const QString kYes = QStringLiteral("是");

QLabel* caption(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

} // namespace

TUserForm::TUserForm(Database& db, QWidget* parent)
    : TQZDForm(db, parent)
    , PageControl1(new TQZPageControl(Panel1))
    , QyCompose(new TQZQuery(db, QStringLiteral("QyCompose"), this))
    , QyProgram(new TQZQuery(db, QStringLiteral("QyProgram"), this))
{
    setObjectName(QStringLiteral("UserForm"));
    setWindowTitle(QStringLiteral("用户管理"));
    resize(900, 560);
    // Whoever may open this window may do everything in it.
    Rights.add = Rights.edit = Rights.del = Rights.print = true;

    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    SheetUser = buildUserPage();
    SheetUserRight = buildRightsPage();
    PageControl1->addTab(SheetUser, QStringLiteral("用户列表"));
    PageControl1->addTab(SheetUserRight, QStringLiteral("用户权限"));
    PageControl1->setDataSource(1, DS);
    PageControl1->GuardPageChange();
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    // Leaving the list page turns its record buttons off; arriving on the rights page reads the
    // rights again.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TUserForm::pageChanged);

    button_add->OnClick = [this] { addClick(); };
    button_edit->OnClick = [this] { editClick(); };
    button_save->OnClick = [this] { saveClick(); };
    button_delete->OnClick = [this] { deleteClick(); };
    button_find->OnClick = [this] { findClick(); };
    button_print->OnClick = [this] { PrintUserList(); };

    const RunWideValues& v = runWide();
    // The signed-in user's name and the working date become the audit values that the query writes
    // on insert and on edit.
    setUpUserQuery(*Query, v.CurrentUserName, v.WorkDate);
    DBGrid->setDataSet(Query);
    DBGrid->SetFieldDescriptions(Query->fieldRules());
    // The SYS_USER value is read from the painted row, not the current one, so every system user
    // row is marked. A selected cell keeps its background and changes only its text colour.
    DBGrid->OnApplyCellAttr = [this](const QString&, int row, bool selected, QColor& background, QColor& text) {
        if (!isSystemUserRowAt(*Query, row))
            return;
        if (selected)
            text = colorFromBgr(kSystemUserSelectedTextColor);
        else
            background = colorFromBgr(kSystemUserRowColor);
    };

    QyCompose->setSql(QStringLiteral("SELECT  *  FROM  SYS_COMPOSE_TABLE "));
    QyProgram->setSql(QStringLiteral("SELECT  *  FROM  SYS_PROGRAM_TABLE   WHERE COMPOSE_ID = :COMPOSE_ID"));

    prepareForm();
    // Created before the queries open and before groupChanged, so the first loadRights already has
    // an editor to ask.
    m_rights = std::make_unique<RightsEditor>(db, QZChild->DataBaseName);
    Query->OpenQuery();
    QyCompose->OpenQuery();
    QZDBListBoxUser->setListSource(Query, QStringLiteral("USE_ID"), QStringLiteral("USE_NAME"));
    QZDBComboBoxCompose->setListSource(QyCompose, QStringLiteral("COMPOSE_ID"), QStringLiteral("COMPOSE_NAME"));
    QZDBListBoxProgram->setListSource(QyProgram, QStringLiteral("PROGRAM_ID"), QStringLiteral("PROGRAM_NAME"));
    // Opens QyProgram for the starting group by hand; later group changes arrive through the
    // connection below.
    groupChanged();
    connect(QyCompose, &TQZQuery::currentRowChanged, this, [this] { groupChanged(); });
    connect(Query, &TQZQuery::currentRowChanged, this, [this] { loadRights(); });
    connect(QyProgram, &TQZQuery::currentRowChanged, this, [this] { loadRights(); });
    // These flags are never cleared. Until a user and a program have both been chosen from the
    // lists, every load returns the reset boxes.
    connect(QZDBListBoxUser, &TQZDBLookupListBox::chosen, this, [this] {
        m_userChosen = true;
        loadRights();
    });
    connect(QZDBListBoxProgram, &TQZDBLookupListBox::chosen, this, [this] {
        m_programChosen = true;
        loadRights();
    });
    connect(QZDBEdit1, &QLineEdit::textEdited, this, &TUserForm::userIdTyped);
    // Shows the editor's current boxes, which are the reset ones until both choices have been
    // made.
    showRights(m_rights->boxes());
}

TUserForm::~TUserForm() = default;

// The caption goes in grid column 2*column and the box in the column after it, so form column 1
// occupies grid columns 2 and 3.
TQZDBEdit* TUserForm::addBox(QWidget* page, QGridLayout* grid, const QString& field, const QString& text,
                             int maxBytes, int row, int column)
{
    auto* label = caption(text, page);
    auto* box = new TQZDBEdit(page);
    box->setDataSource(DS);
    box->setDataField(field);
    box->setMaxByteLength(maxBytes);
    label->setBuddy(box);
    grid->addWidget(label, row, column * 2);
    grid->addWidget(box, row, column * 2 + 1);
    return box;
}

QWidget* TUserForm::buildUserPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SheetUser"));
    auto* grid = new QGridLayout;
    // Byte limits: 6 for the number, 20 for the name, 30 for the note.
    QZDBEdit1 = addBox(page, grid, QStringLiteral("USE_ID"), QStringLiteral("员工编号"), 6, 0, 0);
    QZDBEdit1->setObjectName(QStringLiteral("QZDBEdit1"));
    QZDBEdit2 = addBox(page, grid, QStringLiteral("USE_NAME"), QStringLiteral("员工姓名"), 20, 0, 1);
    QZDBEdit2->setObjectName(QStringLiteral("QZDBEdit2"));
    auto* stateLabel = caption(QStringLiteral("登陆权限"), page);
    QZDBComboBox1 = new TQZDBComboBox(page);
    QZDBComboBox1->setObjectName(QStringLiteral("QZDBComboBox1"));
    QZDBComboBox1->setDropDownList(true);
    QZDBComboBox1->replaceItems({QStringLiteral("有效"), QStringLiteral("停用")});
    QZDBComboBox1->setDataSource(DS);
    QZDBComboBox1->setDataField(QStringLiteral("STOP_RIGHT"));
    stateLabel->setBuddy(QZDBComboBox1);
    grid->addWidget(stateLabel, 1, 0);
    grid->addWidget(QZDBComboBox1, 1, 1);
    QZDBEdit3 = addBox(page, grid, QStringLiteral("NOTE"), QStringLiteral("备注"), 30, 1, 1);
    QZDBEdit3->setObjectName(QStringLiteral("QZDBEdit3"));
    // Grid columns 1 and 3 hold the boxes; the right-hand boxes get twice as much of the spare
    // width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);

    DBGrid = new TQZNDBGrid(page);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(DBGrid, 1);
    return page;
}

QWidget* TUserForm::buildRightsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("SheetUserRight"));
    QZDBListBoxUser = new TQZDBLookupListBox(page);
    QZDBListBoxUser->setObjectName(QStringLiteral("QZDBListBoxUser"));
    QZDBComboBoxCompose = new TQZDBLookupComboBox(page);
    QZDBComboBoxCompose->setObjectName(QStringLiteral("QZDBComboBoxCompose"));
    QZDBComboBoxCompose->setDropDownList(true);
    QZDBListBoxProgram = new TQZDBLookupListBox(page);
    QZDBListBoxProgram->setObjectName(QStringLiteral("QZDBListBoxProgram"));

    Panel6 = new QFrame(page);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    GroupBox1 = new QGroupBox(QStringLiteral("权限"), Panel6);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    CB1 = new QCheckBox(QStringLiteral(" 编辑"), GroupBox1);
    CB2 = new QCheckBox(QStringLiteral(" 浏览"), GroupBox1);
    CB3 = new QCheckBox(QStringLiteral(" 打印"), GroupBox1);
    CB4 = new QCheckBox(QStringLiteral(" 审核"), GroupBox1);
    auto* boxes = new QVBoxLayout(GroupBox1);
    // The array order must match RightBox (Edit, Browse, Print, Verify), because each loop index
    // becomes the box passed to the editor.
    const std::array<QCheckBox*, kRightBoxCount> all{CB1, CB2, CB3, CB4};
    for (int i = 0; i < kRightBoxCount; ++i) {
        all[i]->setObjectName(QStringLiteral("CB%1").arg(i + 1));
        boxes->addWidget(all[i]);
        const auto which = static_cast<RightBox>(i);
        // clicked, not toggled: showing the stored rights must write nothing.
        connect(all[i], &QCheckBox::clicked, this, [this, which](bool ticked) {
            // The returned boxes are shown again, so a click the editor refuses, or a write that
            // failed, is undone on screen.
            showRights(m_rights->click(which, ticked));
        });
    }
    SpeedButtonAll = new QToolButton(Panel6);
    SpeedButtonAll->setObjectName(QStringLiteral("SpeedButtonAll"));
    SpeedButtonAll->setText(QStringLiteral("全选"));
    SpeedButtonInvert = new QToolButton(Panel6);
    SpeedButtonInvert->setObjectName(QStringLiteral("SpeedButtonInvert"));
    SpeedButtonInvert->setText(QStringLiteral("反选"));
    connect(SpeedButtonAll, &QToolButton::clicked, this, [this] { showRights(m_rights->selectAll()); });
    connect(SpeedButtonInvert, &QToolButton::clicked, this, [this] { showRights(m_rights->invert()); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButtonAll);
    buttons->addWidget(SpeedButtonInvert);
    buttons->addStretch();
    auto* panel = new QVBoxLayout(Panel6);
    panel->addWidget(GroupBox1);
    panel->addLayout(buttons);
    panel->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(caption(QStringLiteral("用户"), page));
    left->addWidget(QZDBListBoxUser, 1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(caption(QStringLiteral("程序组"), page));
    middle->addWidget(QZDBComboBoxCompose);
    middle->addWidget(caption(QStringLiteral("程序"), page));
    middle->addWidget(QZDBListBoxProgram, 1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(middle, 2);
    layout->addWidget(Panel6, 1);
    return page;
}

void TUserForm::formShow()
{
    TQZDForm::formShow();
    // The state hook is installed on show. It is also called once here for the state at that
    // moment.
    DS->HookStateChange([this] { stateChanged(); });
    stateChanged();
}

void TUserForm::stateChanged()
{
    const bool editing = Query->isEditing();
    // Enter walks the boxes only while a user is being typed in.
    QZChild->Options = editing ? TMoveOptions(moEnter | moUpDn) : TMoveOptions(moEnter);
    // A user's number is his key in the rights and grid settings: it is set once.
    if (Query->state() == TQZQuery::State::Edit) {
        QZDBEdit1->setReadOnly(true);
        QZDBEdit1->setColor(DS->BrowseColor);
    }
}

void TUserForm::pageChanged(int index)
{
    // Page 0 is the user list; on the rights page every record button is off.
    const bool list = index == 0;
    for (TQZToolButton* b : {button_add, button_edit, button_delete})
        b->setEnabled(list && Rights.add);
    button_print->setEnabled(list && Rights.print);
    // Save and cancel start disabled on either page.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    button_find->setEnabled(list);
    if (!list)
        loadRights();
}

void TUserForm::userIdTyped(const QString& text)
{
    // Text that is already upper case leaves both the box and the field alone. Otherwise the box
    // is rewritten with the cursor kept where it was, and the query field gets the upper-case id.
    const QString upper = text.toUpper();
    if (upper == text)
        return;
    const int cursor = QZDBEdit1->cursorPosition();
    QZDBEdit1->setText(upper);
    QZDBEdit1->setCursorPosition(cursor);
    upperCaseUserId(*Query);
}

void TUserForm::addClick()
{
    // Focus moves to the number box only when m_cycle.add() reports success.
    if (m_cycle.add())
        QZDBEdit1->setFocus();
}

void TUserForm::editClick()
{
    // The name gets focus because the number is made read-only in Edit state.
    if (m_cycle.edit() && Query->isEditing())
        QZDBEdit2->setFocus();
}

void TUserForm::saveClick()
{
    // The box being typed in hands its text over first.
    ToolBar1->setFocus();
    if (!Query->isEditing())
        return;
    // The id is upper-cased again before saving. Saving a stopped system user is refused, and the
    // state is reset to valid.
    upperCaseUserId(*Query);
    if (refusesStoppingSystemUser(*Query))
        return;
    // Read before the save, because afterwards the row is no longer new. The password notice
    // appears only when the save succeeded and the query left editing.
    const bool adding = Query->isNewRecord();
    if (!m_cycle.save() || Query->isEditing())
        return;
    if (adding)
        ShowWarningMessage(newUserPasswordText());
}

void TUserForm::deleteClick()
{
    deleteCurrentUser(*Query);
}

void TUserForm::findClick()
{
    // Both handlers come from outside; if either is missing, the button does nothing.
    if (!Search.choose || !Search.run)
        return;
    bool allData = false;
    QString expression;
    if (!Search.choose(Query->fieldRules(), allData, expression))
        return;
    // With allData every user is listed; otherwise the expression becomes the WHERE clause. Both
    // results are ordered by USE_ID.
    Search.run(*Query, userSearchSql(expression, allData));
}

void TUserForm::PrintUserList()
{
    // The preview belongs to this window, so its export never outlives the
    // user list it reads.
    auto* preview = new TPrevForm(database(), userListReport(*Query), this);
    // The export reads the same query, using the report's title and the five export columns.
    preview->setExcelExport(excelExportAction(*Query, preview->report().title(), true, userListExportColumns()));
    preview->show();
}

void TUserForm::groupChanged()
{
    // The program list reopens with the current group's COMPOSE_ID as its parameter; text that is
    // not a number gives 0.
    QyProgram->CloseQuery();
    QyProgram->setParams({{QStringLiteral("COMPOSE_ID"), QyCompose->fieldText(QStringLiteral("COMPOSE_ID")).toInt()}});
    QyProgram->OpenQuery();
    loadRights();
}

RightsSelection TUserForm::rightsSelection() const
{
    RightsSelection s;
    s.complete = m_userChosen && m_programChosen;
    // A closed query gives an empty id, and load warns about it once the selection is complete.
    s.userId = Query->isOpen() ? Query->fieldText(QStringLiteral("USE_ID")) : QString();
    s.composeId = QyCompose->isOpen() ? QyCompose->fieldText(QStringLiteral("COMPOSE_ID")) : QString();
    // Without a current program row the program id stays empty and every applies entry stays
    // false.
    if (QyProgram->isOpen() && QyProgram->recNo() >= 0) {
        s.programId = QyProgram->fieldText(QStringLiteral("PROGRAM_ID"));
        // The column order follows RightBox, so applies[1] is BROWSE_RIGHT. Each entry is true
        // only when its text is exactly kYes.
        const QStringList columns{QStringLiteral("ADD_RIGHT"), QStringLiteral("BROWSE_RIGHT"),
                                  QStringLiteral("PRINT_RIGHT"), QStringLiteral("VERIFY_RIGHT")};
        for (int i = 0; i < kRightBoxCount; ++i)
            s.applies[i] = QyProgram->fieldText(columns[i]) == kYes;
    }
    return s;
}

void TUserForm::loadRights()
{
    // Does nothing while m_rights is still null.
    if (m_rights)
        showRights(m_rights->load(rightsSelection()));
}

QCheckBox* TUserForm::box(RightBox which) const
{
    // Same order as RightBox and as the array in buildRightsPage.
    const std::array<QCheckBox*, kRightBoxCount> all{CB1, CB2, CB3, CB4};
    return all[static_cast<int>(which)];
}

void TUserForm::showRights(const RightBoxes& boxes)
{
    for (int i = 0; i < kRightBoxCount; ++i) {
        QCheckBox* b = box(static_cast<RightBox>(i));
        b->setEnabled(boxes.enabled[i]);
        b->setChecked(boxes.ticked[i]);
    }
    // Panel6 holds the boxes and both select buttons, so disabling it blocks selectAll and invert
    // as well.
    Panel6->setEnabled(boxes.panelEnabled);
}

void TUserForm::closeEvent(QCloseEvent* event)
{
    TQZDForm::closeEvent(event);
    // If the base handling leaves the event unaccepted, the window stays open and nothing below
    // runs.
    if (!event->isAccepted())
        return;
    emit rightsEdited();
    // Every accepted close deletes the rights and grid settings rows whose USE_ID no longer names
    // a user.
    removeRowsOfDeletedUsers(database());
}

} // namespace qz
