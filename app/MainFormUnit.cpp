/*
 * Builds the main window and brings it to its working state. The constructor connects the database
 * and takes the single-copy lock; only when the lock is taken does it build the widgets and call
 * FormCreate. FormCreate sets up the framework helpers, the record and field queries, the data
 * source, the search dialog and the rules. FormShow, reached once through the child framework's
 * show hook, applies per-user values and rights and selects the first date node. Each node
 * selection runs LoadNode, which rebuilds and reopens the record query. colorCell marks rows whose
 * STATUS text is "未打单".
 */
#include "app/MainFormUnit.h"
#include "app/MainFormNames.h"

#include "app/DMUnit.h"
#include "app/MainWindowStartup.h"
#include "data/RegistryStore.h"
#include "app/SetAutoIDFormUnit.h"
#include "app/StrayTableFiles.h"
#include "common/AppErrors.h"
#include "forms/ApplicationErrorHandler.h"
#include "common/Clock.h"
#include "common/ColorValue.h"
#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "common/WorkDate.h"
#include "data/Database.h"
#include "data/NumberingRules.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"
#include "data/SettingsTable.h"
#include "data/SqlRoutines.h"
#include "forms/FormButtons.h"
#include "forms/FormKeyRouter.h"
#include "forms/ImesFormUnit.h"
#include "forms/QZ3DLabelUnit.h"
#include "forms/QZChildUnit.h"
#include "forms/QZComboUnit.h"
#include "forms/QZMainUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "data/QZQueryModel.h"
#include "forms/QZSetFormUnit.h"
#include "forms/QZThreadUnit.h"
#include "maintenance/BackupLocation.h"
#include "forms/QZTreeViewUnit.h"
#include "forms/SelectItemQueryFormUnit.h"
#include "forms/WindowActivation.h"
#include "records/DateNodes.h"
#include "records/BatchDelete.h"
#include "records/ClientFieldSettings.h"
#include "records/FindFormDialogUnit.h"
#include "records/SetClientFieldFormUnit.h"
#include "records/SetClientFormUnit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <optional>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedLayout>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qz {

using namespace mainform;

namespace {
// The application title names the single-copy lock. It is not set as Qt's
// display name, which the desktop would append to every window caption.
const QString kApplicationTitle = QStringLiteral("青舟快递单打印系统");
// Stored as a BGR value and turned into a QColor through colorFromBgr, like the other colours
// here.
constexpr quint32 kUnprintedColor = 0x00FFD2FF;

// The node's position in this list is the number that LoadNode passes to DateNodeStatement, so the
// order must match what DateNodeStatement expects.
const char* const kNodeCaptions[] = {"全部快递", "前年快递", "本年快递", "前月快递", "本月快递",
                                     "前周快递", "本周快递", "前日快递", "今日快递"};

// Every handler not reached through a form button: what it raises ends in
// the program-wide handler, so a refused step abandons the command only.
template <class F>
void guarded(F&& handler)
{
    // Any exception, SilentAbort included, is handed to HandleApplicationError instead of escaping
    // the Qt slot that called the handler.
    try {
        handler();
    } catch (...) {
        HandleApplicationError(std::current_exception());
    }
}

// Flat, text-only tool buttons for the side and print rows.
QToolButton* speedButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// autoFillBackground is needed, or the palette's Window colour would not be painted behind the
// widget.
void fillColor(QWidget* widget, quint32 bgr)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colorFromBgr(bgr));
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

// Keeps Panel11 centred in Panel4 whatever Panel4's size.
class CentringFilter : public QObject {
public:
    // Parented to the outer widget, so the filter is deleted together with it.
    CentringFilter(QWidget* outer, QWidget* inner)
        : QObject(outer), m_outer(outer), m_inner(inner)
    {
        outer->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // For example, an 800×23 outer widget and a 200×21 inner one put the inner widget at
        // (300,1). The filter returns false, so Panel4 still handles every event itself.
        if (watched == m_outer && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            m_inner->move((m_outer->width() - m_inner->width()) / 2, (m_outer->height() - m_inner->height()) / 2);
        return false;
    }

private:
    QWidget* m_outer;
    QWidget* m_inner;
};

} // namespace

QString TMainForm::notYetProvidedText()
{
    return QStringLiteral("此功能尚未提供");
}

TMainForm::TMainForm(TDM& dm, const QString& lockDirectory, QWidget* parent)
    : QMainWindow(parent)
    , QZMain(new TQZMain(this))
    , m_dm(dm)
{
    setObjectName(QStringLiteral("MainForm"));
    // Fill the screen even where no window manager carries out the maximising.
    if (const QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    // The geometry set just above fills the screen first, and the maximised state is requested as
    // well.
    setWindowState(windowState() | Qt::WindowMaximized);
    setScreenDensity(logicalDpiX(), logicalDpiY());
    setDateConventions();
    setHelpFileName(QCoreApplication::applicationDirPath());
    connectMainDatabase(dm);
    removeStrayTableFiles(runWide().RootDirectory);

    QZMain->DataBaseName = QString::fromLatin1(kDatabaseName);
    QZMain->setDatabase(&dm.MainDatabase());
    // When the lock is already held, the constructor stops here. The window then has no layout,
    // menus or queries, and m_anotherCopyRunning records why.
    if (!QZMain->InstallMessageHook(kApplicationTitle, lockDirectory)) {
        m_anotherCopyRunning = true;
        return;
    }

    // The sender company name is read before the title is set, because the caption is built from
    // it.
    runWide().SenderCompanyName = readSenderCompanyName(dm.MainDatabase());
    setWindowTitle(mainWindowCaption(runWide().SenderCompanyName));
    RefreshWorkDate();
    setTempDirectory();

    // The layout comes before FormCreate, which configures widgets that buildLayout creates, such
    // as DBGrid1, SpeedButton1, Panel1 and QZTreeView.
    buildLayout();
    FormCreate();
}

TMainForm::~TMainForm()
{
    // Clears the chooser callback, which captures a dialog owned by this window.
    setBackupFolderChooser({});
    // The grid stores the user's columns as it goes, reading the field
    // descriptions it was given: it goes while they and the query still live.
    if (Query && DBGrid1)
        Query->removeGrid(DBGrid1);
    // The grid is deleted here, ahead of the automatic deletion of this window's children, and the
    // pointer is nulled afterwards.
    delete DBGrid1;
    DBGrid1 = nullptr;
}

// ---------------------------------------------------------------- layout

void TMainForm::buildLayout()
{
    // 1024 is used when no screen is known. On a 1920-pixel screen, for example, the first status
    // panel gets 1152 pixels, three fifths of the width.
    const int screenWidth = screen() ? screen()->geometry().width() : 1024;

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("QZStatusBar"));
    setStatusBar(status);
    QZStatusBarPanel0 = new QLabel(QStringLiteral("青舟快递单打印系统：F5增加  F6编辑  F10查找  F11打印  F12关闭"), status);
    QZStatusBarPanel0->setObjectName(QStringLiteral("QZStatusBarPanel0"));
    QZStatusBarPanel0->setFixedWidth(qRound(screenWidth * 3.0 / 5.0));
    QZStatusBarPanel1 = new QLabel(clockToday().toString(QStringLiteral("yyyy'年'MM'月'dd'日'")), status);
    QZStatusBarPanel1->setObjectName(QStringLiteral("QZStatusBarPanel1"));
    status->addWidget(QZStatusBarPanel0);
    status->addWidget(QZStatusBarPanel1, 1);

    buildMenus();
    buildToolBar();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    setCentralWidget(Panel1);
    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(2, 2, 2, 2);

    Panel3 = new QWidget(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // The left column stays 214 pixels wide; the right column takes all of the remaining width.
    Panel3->setFixedWidth(214);
    auto* left = new QVBoxLayout(Panel3);
    left->setContentsMargins(0, 0, 0, 0);
    QZTreeView = new TQZTreeView(Panel3);
    QZTreeView->setObjectName(QStringLiteral("QZTreeView"));
    QZTreeView->setHeaderHidden(true);
    QZTreeView->setRootIsDecorated(false);
    QZTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QZTreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    QZTreeView->SelectColor = 255; // red
    {
        QPalette p = QZTreeView->palette();
        p.setColor(QPalette::Base, colorFromBgr(runWide().DefaultBrowseColor));
        QZTreeView->setPalette(p);
    }
    // One top-level item per caption, in list order, so the item index equals the node number.
    for (const char* caption : kNodeCaptions)
        QZTreeView->addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromUtf8(caption))));
    SpeedButton1 = speedButton(QStringLiteral("SpeedButton1"), QString(), Panel3);
    SpeedButton1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    left->addWidget(QZTreeView, 1);
    left->addWidget(SpeedButton1);
    left->addStretch(0);
    body->addWidget(Panel3);

    Panel5 = new QWidget(Panel1);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* right = new QVBoxLayout(Panel5);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(2);
    Panel9 = new QWidget(Panel5);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    Panel9->setFixedHeight(28);
    auto* labelRow = new QHBoxLayout(Panel9);
    labelRow->setContentsMargins(0, 0, 0, 0);
    QZ3DLabel1 = new TQZ3DLabel(QStringLiteral("查找条件："), Panel9);
    QZ3DLabel1->setObjectName(QStringLiteral("QZ3DLabel1"));
    QZ3DLabel1->setDrawType(TDrawType::dtLightInsert);
    QZ3DLabel1->setFrameShape(QFrame::Panel);
    QZ3DLabel1->setFrameShadow(QFrame::Sunken);
    QZ3DLabel1->setAlignment(Qt::AlignCenter);
    labelRow->addWidget(QZ3DLabel1);
    right->addWidget(Panel9);

    auto* stackHolder = new QWidget(Panel5);
    // The stack switches between the grid and the wait panel. Commands that run long or replace
    // the database show PanelBack and then switch back to PanelClientEdit.
    m_clientStack = new QStackedLayout(stackHolder);
    PanelClientEdit = new QWidget(stackHolder);
    PanelClientEdit->setObjectName(QStringLiteral("PanelClientEdit"));
    auto* gridBox = new QVBoxLayout(PanelClientEdit);
    gridBox->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new TQZNDBGrid(PanelClientEdit);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setShowGrid(true);
    // Both headers get the same fixed colour through style sheets, which override the palette.
    const QString fixedColor = colorFromBgr(0x00FFC246).name();
    DBGrid1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; }").arg(fixedColor));
    DBGrid1->verticalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; }").arg(fixedColor));
    gridBox->addWidget(DBGrid1);
    PanelBack = new QLabel(QStringLiteral("请稍候......"), stackHolder);
    PanelBack->setObjectName(QStringLiteral("PanelBack"));
    PanelBack->setAlignment(Qt::AlignCenter);
    fillColor(PanelBack, 0x00EFB376);
    m_clientStack->addWidget(PanelClientEdit);
    m_clientStack->addWidget(PanelBack);
    m_clientStack->setCurrentWidget(PanelClientEdit);
    right->addWidget(stackHolder, 1);

    Panel4 = new QWidget(Panel5);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(23);
    Panel11 = new QWidget(Panel4);
    Panel11->setObjectName(QStringLiteral("Panel11"));
    auto* printRow = new QHBoxLayout(Panel11);
    printRow->setContentsMargins(0, 0, 0, 0);
    SpeedButton5 = speedButton(QStringLiteral("SpeedButton5"), QStringLiteral("快递单打印设置"), Panel11);
    SpeedButton6 = speedButton(QStringLiteral("SpeedButton6"), QStringLiteral("快递单打印"), Panel11);
    SpeedButton3 = speedButton(QStringLiteral("SpeedButton3"), QStringLiteral("相关图片资料"), Panel11);
    SpeedButton2 = speedButton(QStringLiteral("SpeedButton2"), QStringLiteral("相关电子文档资料"), Panel11);
    // The attachment buttons are built and connected but hidden, and they are not added to the row
    // layout.
    SpeedButton3->hide();
    SpeedButton2->hide();
    printRow->addWidget(SpeedButton5);
    printRow->addWidget(SpeedButton6);
    // Panel11 is not in any layout, so it must be given its size by hand before the centring
    // filter can place it.
    Panel11->adjustSize();
    new CentringFilter(Panel4, Panel11);
    right->addWidget(Panel4);
    body->addWidget(Panel5, 1);

    // Each button handler is wrapped in guarded, so a SilentAbort thrown by a command ends only
    // that command.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guarded([this] { DateFieldClick(); }); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { guarded([this] { PrintSetupClick(); }); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { guarded([this] { FastPrintClick(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { guarded([this] { PictureClick(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { guarded([this] { FileClick(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { GridDoubleClick(); }); });
}

void TMainForm::buildMenus()
{
    MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // Adds a menu action whose handler runs through guarded, and returns the action so it can be
    // stored in its N_ member.
    const auto item = [this](QMenu* menu, const QString& text, void (TMainForm::*handler)()) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        return action;
    };
    QMenu* basic = MainMenu->addMenu(QStringLiteral("基本数据录入编辑"));
    N_Company = item(basic, QStringLiteral("发件人资料录入编辑"), &TMainForm::CompanyClick);
    N_User = item(basic, QStringLiteral("用户管理"), &TMainForm::UserClick);
    QMenu* system = MainMenu->addMenu(QStringLiteral("系统管理"));
    N_Password = item(system, QStringLiteral("用户口令修改"), &TMainForm::PasswordClick);
    N_Backup = item(system, QStringLiteral("数据备份"), &TMainForm::BackupClick);
    N_Restore = item(system, QStringLiteral("数据恢复"), &TMainForm::RestoreClick);
    N_Rebuild = item(system, QStringLiteral("数据修复"), &TMainForm::RebuildClick);
    N_Ime = item(system, QStringLiteral("设置输入法"), &TMainForm::ImeClick);
    // The input-method item exists but is hidden.
    N_Ime->setVisible(false);
    N_AutoID = item(system, QStringLiteral("编号方式设置"), &TMainForm::AutoIDClick);
    system->addSeparator();
    N_Exit = system->addAction(QStringLiteral("退出[T]"));
    N_Exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // Exit closes the window directly, like the close button, without going through guarded.
    connect(N_Exit, &QAction::triggered, this, &QWidget::close);
    QMenu* help = MainMenu->addMenu(QStringLiteral("帮助[F1]"));
    N_Help = item(help, QStringLiteral("帮助"), &TMainForm::HelpClick);
    N_Help->setShortcut(QKeySequence(Qt::Key_F1));
    N_About = help->addAction(QStringLiteral("关于"));
    // The framework lists the open child windows under the fourth item.
    QMenu* windows = MainMenu->addMenu(QString());
    windows->menuAction()->setVisible(false);
    QZMain->MainMenu = MainMenu;
    QZMain->MainMenuIndex = 3;
}

void TMainForm::buildToolBar()
{
    Panel13 = new QWidget(this);
    Panel13->setObjectName(QStringLiteral("Panel13"));
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The router connects generic form-button roles to the buttons built below, so role keys press
    // them.
    m_keys = new FormKeyRouter(this, FormFamily::AppForm);
    const auto button = [this](const char* name, const QString& caption, void (TMainForm::*handler)(),
                               std::optional<FormButton> role) {
        auto* b = new TQZToolButton(QString::fromLatin1(name), caption, ToolBar1);
        b->setMinimumSize(55, 47);
        b->setAutoRaise(true);
        // Toolbar buttons call their handlers directly, without the guarded wrapper that the menus
        // and side buttons use.
        b->OnClick = [this, handler] { (this->*handler)(); };
        ToolBar1->addWidget(b);
        if (role)
            m_keys->setButton(*role, b);
        return b;
    };
    button_add = button("button_add", QStringLiteral("增加F5"), &TMainForm::AddClick, FormButton::Add);
    button_edit = button("button_edit", QStringLiteral("编辑F6"), &TMainForm::EditClick, FormButton::Edit);
    button_delete = button("button_delete", QStringLiteral("删除F7"), &TMainForm::DeleteClick, FormButton::Delete);
    // The save and cancel roles carry batch delete and import here, so those keys start these
    // commands.
    Button_Save = button("Button_Save", QStringLiteral("批删除F8"), &TMainForm::BatchDeleteClick, FormButton::Save);
    Button_Cancel = button("Button_Cancel", QStringLiteral("批导入F9"), &TMainForm::ImportClick, FormButton::Cancel);
    Button_Find = button("Button_Find", QStringLiteral("查找F10"), &TMainForm::FindClick, FormButton::Find);
    button_print = button("button_print", QStringLiteral("打印F11"), &TMainForm::PrintClick, FormButton::Print);
    ToolBar1->addSeparator();
    // Settings and backup have no role, so they are reached only by mouse.
    ToolButton1 = button("ToolButton1", QStringLiteral("设置"), &TMainForm::SettingsClick, std::nullopt);
    button_Back = button("button_Back", QStringLiteral("备份"), &TMainForm::BackupClick, std::nullopt);
    ToolBar1->addSeparator();
    button_Close = button("button_Close", QStringLiteral("关闭"), &TMainForm::CloseClick, FormButton::Close);
}

// ---------------------------------------------------------------- creation

void TMainForm::FormCreate()
{
    Database& db = m_dm.MainDatabase();
    RunWideValues& values = runWide();

    QZSetForm = new TQZSetForm(this);
    QZSetForm->DataBaseName = QString::fromLatin1(kDatabaseName);
    QZSetForm->ScreenWidth = values.StartupScreenWidth;
    QZSetForm->ApplyInputMethod(values.CurrentImeName);

    DateRangeField = ReadSetting(db, kDateFieldSetting);
    DateRangeFieldName = ReadSetting(db, kDateNameSetting);
    // A blank stored column falls back to CREATE_DATE with its caption. The stored caption is
    // ignored in that case.
    if (DateRangeField.trimmed().isEmpty()) {
        DateRangeField = QStringLiteral("CREATE_DATE");
        DateRangeFieldName = kCreateDateCaption;
    }
    showDateFieldButton();

    // The registry holds the colour as integer text; when it is empty, Panel1 keeps its default
    // colour.
    const QString fastColor = ReadRegistryInteger(QStringLiteral("QZfastColor"));
    if (!fastColor.isEmpty())
        fillColor(Panel1, quint32(fastColor.toLongLong()));

    QZChild = new TQZChild(this);
    QZChild->DataBaseName = QString::fromLatin1(kDatabaseName);
    QZChild->setDatabase(&db);
    QZChild->Language = values.DataLanguage;
    QZChild->Color = values.DefaultBrowseColor;
    QZChild->LabelColor = values.DefaultLabelColor;
    QZChild->EditColor = values.DefaultEditColor;
    QZChild->ColorOnFocus = values.DefaultFocusColor;
    // Enter belongs to the grid here, not to moving between inputs.
    QZChild->EnterMove = false;
    QZChild->OnShow = [this] { guarded([this] { FormShow(); }); };
    // PrepareForm applies the framework's colours, so every colour that must differ from them is
    // set after this call.
    QZChild->PrepareForm();
    // After the framework's look, which gives every grid the browse colour.
    DBGrid1->setColor(0x00FFD2FF);
    // The footer row draws on the grid's button colour: yellow.
    {
        QPalette p = DBGrid1->palette();
        p.setColor(QPalette::Button, QColor(Qt::yellow));
        DBGrid1->setPalette(p);
    }

    Query = new TQZQuery(db, QStringLiteral("Query"), this);
    Query->setTableName(QStringLiteral("QZ_CLIENT_TABLE"));
    Query->setActiveStatus(true);
    // UpdateSQL1: without its key the query could not tell which rows it deletes.
    const ClientRecordStatements updateSql1 = clientRecordStatements();
    // The query's insert, modify and delete statements come from clientRecordStatements.
    Query->setUpdateStatements(updateSql1.insertSql, updateSql1.modifySql, updateSql1.deleteSql);
    QyFieldName = new TQZQuery(db, QStringLiteral("QyFieldName"), this);
    QyFieldName->setTableName(QStringLiteral("SYS_CLIENT_FIELD_TABLE"), true);
    QyFieldName->setSql(clientFieldListSql());
    DS = new TQZDataSource(this);
    DS->setDataSet(Query);
    DBGrid1->setDataSet(Query);
    // The grid asks colorCell for every cell it paints, passing the row and whether that row is
    // selected.
    DBGrid1->OnApplyCellAttr = [this](const QString& field, int row, bool selected, QColor& background, QColor& text) {
        colorCell(field, row, selected, background, text);
    };
    DBGrid1->setContextMenuPolicy(Qt::DefaultContextMenu);

    AutoOrderNumber = ReadSettingFlag(db, QStringLiteral("发件编号"));
    CheckOrderNumber = ReadSettingFlag(db, QStringLiteral("检查发件编号重复"));
    // FieldLists is not built yet at this point, so the order-number caption lookup finds nothing.
    // buildFieldLists rebuilds the check rules once the captions exist, if the check is on.
    buildCheckRules();

    FindFormDialog = new TFindFormDialog(this);
    FindFormDialog->Caption = QStringLiteral("快递记录");
    FindFormDialog->ColorNotOnFocus = values.DefaultEditColor;
    FindFormDialog->Color = values.DefaultEditColor;
    FindFormDialog->ColorOnFocus = values.DefaultFocusColor;
    FindFormDialog->ImeName = values.CurrentImeName;
    FindFormDialog->AllDataSQL = QStringLiteral("QZ_CLIENT_TABLE");

    // Set here with whichever user id is current. FormShow sets it again, after sign-in, for the
    // signed-in user.
    DBGrid1->setSettingsTarget(&db, QStringLiteral("SYS_DBGRID_SET_TABLE"), QStringLiteral("MainForm"),
                               values.CurrentUserId);

    QZTreeView->HookEvents();
    QZTreeView->OnChange = [this](QTreeWidgetItem*) { guarded([this] { LoadNode(); }); };
    // QZThread is the shared progress window that the backup operations use.
    QZThread = new TQZThread(this);
    QZThread->Caption = QStringLiteral("正在处理数据.....");
    // BackupOps holds the real operations that every later BackupCommands is built from.
    BackupOps = realBackupOperations();
    installBackupFolderChooser();

    // The field table is seeded before the lists are built from it, and the query is closed in
    // between, so its next open uses the new field descriptions.
    seedFieldConfiguration();
    showDefaultColumns();
    buildFieldLists();
}

void TMainForm::buildCheckRules()
{
    CheckRules = clientCheckRules(CheckOrderNumber, FieldLists.captions.value(QStringLiteral("CLIENT_ORDER_ID")));
    Query->SetCheckRules(CheckRules);
}

void TMainForm::buildInsertRules()
{
    // The rules depend on the signed-in user and the work date, so they are built in FormShow and
    // again when automatic numbering changes.
    InsertRules = clientInsertRules(runWide().CurrentUserName, runWide().WorkDate, AutoOrderNumber);
    Query->SetInsertRules(InsertRules);
}

void TMainForm::seedFieldConfiguration()
{
    // Opened only when closed, so an open field list is not re-read.
    if (!QyFieldName->isOpen())
        QyFieldName->OpenQuery();
    // Reopened only when the list was empty and the seeding reports that it added rows.
    if (QyFieldName->isEmpty() && seedClientFieldsIfEmpty(m_dm.MainDatabase())) {
        QyFieldName->CloseQuery();
        QyFieldName->OpenQuery();
    }
}

void TMainForm::showDefaultColumns()
{
    // The field descriptions decide what shows when the query opens: the
    // configured columns and the status and audit columns, nothing else.
    Query->CloseQuery();
}

void TMainForm::buildFieldLists()
{
    // The captions are also published run-wide, and the used fields go to the query, the grid and
    // the search dialog, so all three share the same set.
    FieldLists = buildClientFieldLists(*QyFieldName);
    runWide().FieldCaptions = FieldLists.captions;
    ExportColumns = FieldLists.exportColumns();
    if (CheckOrderNumber)
        buildCheckRules();
    FieldDescriptions = FieldLists.usedFields();
    Query->SetFieldRules(FieldDescriptions);
    DBGrid1->SetFieldDescriptions(FieldDescriptions);
    FindFormDialog->SetFindFields(FieldDescriptions);
}

// ---------------------------------------------------------------- show

void TMainForm::FormShow()
{
    // The show hook can fire more than once; everything below runs only on the first show.
    if (m_shown)
        return;
    m_shown = true;
    Database& db = m_dm.MainDatabase();
    RunWideValues& values = runWide();
    buildInsertRules();
    QueryFormValues formValues;
    // Characters 0–3 and 5–6 of the work date. A date written as yyyy-MM-dd therefore gives
    // yyyyMM.
    formValues.yearMonth = values.WorkDate.left(4) + values.WorkDate.mid(5, 2);
    formValues.dayDate = clockToday().toString(QStringLiteral("yyyyMMdd"));
    formValues.userName = values.CurrentUserName;
    formValues.workDate = values.WorkDate;
    Query->setFormValues(formValues);
    Query->setColorOnFocus(values.DefaultFocusColor);
    Query->setSqlType(TQZQuery::SqlType::urStandard);
    // The grid's columns belong to the user now signed in.
    DBGrid1->setSettingsTarget(&db, QStringLiteral("SYS_DBGRID_SET_TABLE"), QStringLiteral("MainForm"),
                               values.CurrentUserId);

    DS->HookStateChange();
    LoadUserRights();
    DS->EditColor = values.DefaultEditColor;
    DS->BrowseColor = values.DefaultBrowseColor;
    DS->ColorOnFocus = values.DefaultFocusColor;

    // The startup backup offer runs only when a hook is installed, after the rights are loaded and
    // before the list is filled.
    if (OnStartupBackup)
        OnStartupBackup();

    bool ok = false;
    // A stored tree height of 0, or text that is not a number, leaves the tree's height to the
    // layout.
    const int height = ReadSetting(db, QStringLiteral("QZTreeViewHeight")).trimmed().toInt(&ok);
    if (ok && height != 0)
        QZTreeView->setFixedHeight(height);

    // The first node is selected, which loads the list, either directly or through the tree's
    // change handler.
    if (QZTreeView->topLevelItemCount() > 0)
        selectNode(0);
}

void TMainForm::LoadUserRights()
{
    const QString& user = runWide().CurrentUserId;
    // Both right sets are read for the signed-in user in the shared rights group: courier rights
    // from the courier program, record rights from the record program.
    CourierRights = QZChild->GetUserRights(kRightsGroup, kCourierProgram, user);
    RecordRights = QZChild->GetUserRights(kRightsGroup, kRecordProgram, user);
    applyRecordRights();
    // The data source holds the buttons to these rights at every state change.
    DS->RightAdd = RecordRights.add;
    DS->RightEdit = RecordRights.add;
    DS->RightDelete = RecordRights.add;
    DS->RightPrint = RecordRights.print;
    DS->RightCheck = RecordRights.verify;
    DS->ApplyRights();
}

void TMainForm::applyRecordRights()
{
    button_add->setEnabled(RecordRights.add);
    button_edit->setEnabled(RecordRights.add);
    button_delete->setEnabled(RecordRights.add);
    // Deleting every listed record needs at least the right to delete one.
    Button_Save->setEnabled(RecordRights.add);
    button_print->setEnabled(RecordRights.print);
}

void TMainForm::showDateFieldButton()
{
    SpeedButton1->setText(QStringLiteral("日期范围节点按") + DateRangeFieldName);
}

// ---------------------------------------------------------------- nodes

int TMainForm::selectedNode() const
{
    // Returns -1 with no current item, and otherwise the item's top-level index, which is also the
    // node number.
    QTreeWidgetItem* item = QZTreeView->currentItem();
    return item ? QZTreeView->indexOfTopLevelItem(item) : -1;
}

void TMainForm::selectNode(int index)
{
    QTreeWidgetItem* item = QZTreeView->topLevelItem(index);
    if (!item)
        return;
    // Setting the item that is already current would not trigger the change handler, so the list
    // is loaded directly.
    if (QZTreeView->currentItem() == item)
        LoadNode();
    else
        QZTreeView->setCurrentItem(item); // loads through the change handler
}

void TMainForm::LoadNode()
{
    const int node = selectedNode();
    if (node < 0)
        return;
    // The statement is built from the node number, the date-range column, the search condition and
    // today's clock date. Node 0, for example, is the first caption in kNodeCaptions.
    const QString sql = DateNodeStatement(node, DateRangeField, SearchCondition, clockToday());
    Query->CloseQuery();
    Query->setSql(sql);
    Query->OpenQuery();
    // The saved column settings are applied again only when a search condition is active.
    if (!SearchCondition.isEmpty())
        DBGrid1->ApplyColumnSettings();
    orderColumnsByDescriptions();
}

void TMainForm::orderColumnsByDescriptions()
{
    // Without a saved layout the result's order would put the status
    // column, with its "合计", last.
    DBGrid1->OrderColumnsByDescriptions(FieldDescriptions);
}

// ---------------------------------------------------------------- look

void TMainForm::colorCell(const QString&, int row, bool selected, QColor& background, QColor& text)
{
    // Called for every painted cell, so it returns early when there is no open query or no valid
    // row.
    if (!Query || !Query->isOpen() || row < 0)
        return;
    const int status = Query->fieldIndex(QStringLiteral("STATUS"));
    // Without a STATUS column, or with any text other than "未打单", the cell keeps the grid's
    // colours.
    if (status < 0 || TQZQuery::displayText(Query->rowValue(row, status)) != QStringLiteral("未打单"))
        return;
    // A selected row keeps its selection background and shows the colour as text. An unselected
    // row takes the colour as its background, with the window's normal text colour.
    if (selected) {
        text = colorFromBgr(kUnprintedColor);
    } else {
        background = colorFromBgr(kUnprintedColor);
        text = palette().color(QPalette::WindowText);
    }
}

} // namespace qz
