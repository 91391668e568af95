/*
 * Carries out the main window's menu and toolbar commands and its field and date-node settings.
 * Most commands first run guards, such as a running backup or restore, other open child windows,
 * the user's rights, or an open and non-empty record list, and either warn and return or throw
 * SilentAbort. They then hand over to a dialog or child window working on the main database.
 * Commands that walk or replace the listed records disable the grid's controls or show the wait
 * panel around the work, and restore them on both normal and exceptional exit. Setting changes
 * store the chosen values and reload the list through LoadNode.
 */
#include "app/MainFormUnit.h"
#include "app/MainFormNames.h"

#include "app/BackupCommands.h"
#include "app/DMUnit.h"
#include "app/MainWindowStartup.h"
#include "data/RegistryStore.h"
#include "app/SetAutoIDFormUnit.h"
#include "app/RecordEditorWindows.h"
#include "app/ReportToolRun.h"
#include "app/UserWindows.h"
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
#include "forms/QZTreeViewUnit.h"
#include "forms/SelectItemQueryFormUnit.h"
#include "forms/ChildWindowOpener.h"
#include "forms/WindowActivation.h"
#include "records/DateNodes.h"
#include "records/EditClientFormUnit.h"
#include "records/BatchDelete.h"
#include "records/ClientFieldSettings.h"
#include "records/FindFormDialogUnit.h"
#include "records/SetClientFieldFormUnit.h"
#include "records/SetClientFormUnit.h"
#include "reports/SelectPrintTableFormUnit.h"
#include "maintenance/DataRebuildFormUnit.h"
#include "users/PasswordChangeUnit.h"
#include "users/UserFormUnit.h"
#include "waybill/CompanyFormUnit.h"
#include "waybill/CourierStatements.h"
#include "exchange/SelectFastExcelIntoFormUnit.h"
#include "waybill/FastPrintFormUnit.h"
#include "waybill/SetFastNamePrintFormUnit.h"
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

// The main window's commands and its settings: each runs its guards, then
// hands over to its window or service.

namespace qz {

using namespace mainform;

namespace {

// The courier windows open on "SELECT * FROM QZ_FAST_NAME_TABLE ORDER BY
// FAST_NAME"; they are refused when it would list nothing.
bool hasCouriers(Database& db)
{
    // Any row in the courier table counts; a count of zero refuses the courier windows.
    return FetchNumber(db, QStringLiteral("SELECT COUNT(*) FROM QZ_FAST_NAME_TABLE")) > 0;
}

QString noRightText(const QString& program)
{
    // The message names the refused program between double quotes.
    return QStringLiteral("您没有在程序") + QLatin1Char('"') + program + QLatin1Char('"') + QStringLiteral("中的权限");
}

} // namespace

// ---------------------------------------------------------------- commands

void TMainForm::notYetProvided()
{
    ShowWarningMessage(notYetProvidedText());
}

// The busy flag is raised by runBackupCommand for the whole of a backup or restore. A true result
// here means the caller must stop, and the user has already been warned.
bool TMainForm::busyRefuses()
{
    if (!QZMain->busy())
        return false;
    ShowWarningMessage(QStringLiteral("当数据备份与恢复窗口或过时数据删除窗口打开时,不能打开其它的窗口"));
    return true;
}

// True when the child framework lists at least one open child window.
bool TMainForm::childWindowsOpen() const
{
    return !QZMain->childList().isEmpty();
}

// SilentAbort ends the command without a further message. The cases that need a message warn first
// and then throw.
void TMainForm::recordEditorGuards(bool forAdd)
{
    if (forAdd) {
        // The work date is refreshed before anything else, so a record added after midnight is not
        // given the previous day.
        RefreshWorkDate();
        if (!Query->isOpen())
            throw SilentAbort();
        // A tree holding only one top-level node counts as having no date-range nodes set up, and
        // adding is refused.
        if (QZTreeView->topLevelItemCount() == 1) {
            ShowWarningMessage(QStringLiteral("必须先设置日期范围节点"));
            throw SilentAbort();
        }
    }
    // Every start needs a selected date node. Editing and browsing additionally need at least one
    // listed record, checked just below.
    if (selectedNode() < 0) {
        ShowWarningMessage(QStringLiteral("必须选择一个日期范围节点"));
        throw SilentAbort();
    }
    if (!forAdd && (!Query->isOpen() || Query->isEmpty()))
        throw SilentAbort();
    // Makes sure the field table has rows before the editor reads it through QyFieldName.
    seedFieldConfiguration();
}

void TMainForm::openRecordEditor(RecordEditorStart start)
{
    recordEditorGuards(start == RecordEditorStart::Add);
    // Owned by the unique_ptr, so the editor is destroyed when this method returns, also when a
    // step below throws.
    auto editor = std::make_unique<TEditClientForm>(m_dm.MainDatabase(), this);
    editor->setRecords(Query);
    editor->Rights = RecordRights;
    editor->CourierRights = CourierRights;
    editor->setFieldQuery(QyFieldName);
    editor->setPrintFields(FieldLists.printFields);
    editor->setWindows(recordEditorWindows(m_dm.MainDatabase()));
    // Add appends the new row before the editor shows, and a failed append abandons the command
    // silently. Edit puts the current row in edit mode, and Browse leaves it untouched.
    if (start == RecordEditorStart::Add) {
        if (!Query->AppendRecord())
            throw SilentAbort();
    } else if (start == RecordEditorStart::Edit) {
        Query->EditRecord();
    }
    // Raised before the modal run, so the editor is not left behind the main window.
    BringWindowForward(editor.get());
    editor->exec();
}

void TMainForm::AddClick()
{
    openRecordEditor(RecordEditorStart::Add);
}

void TMainForm::EditClick()
{
    openRecordEditor(RecordEditorStart::Edit);
}

void TMainForm::GridDoubleClick()
{
    openRecordEditor(RecordEditorStart::Browse);
}

// Removes only the current row, through the query's delete statement.
void TMainForm::DeleteClick()
{
    if (!Query->isOpen())
        throw SilentAbort();
    // Attachments stay: only the batch delete removes them.
    Query->DeleteRecord();
}

void TMainForm::BatchDeleteClick()
{
    // Both a closed query and a query with no rows give the same warning.
    if (!Query->isOpen() || Query->recordCount() < 1) {
        ShowWarningMessage(QStringLiteral("没有快件记录"));
        throw SilentAbort();
    }
    if (!AskQuestion(QStringLiteral("是否开始批量删除")))
        throw SilentAbort();
    TQZThread progress(this);
    progress.Caption = QStringLiteral("正在删除.....");
    progress.Kind = TOptionKind::crDelete;
    // The bar runs from 0 to the number of listed records. With 250 rows, for example, the range
    // is 0 to 250, and the position follows each deleted record through the setPosition callback.
    progress.SetMax(Query->recordCount());
    progress.SetPosition(0);
    progress.ProgressBar1 = true;
    // CanStop lets the user break off the delete; the stopped callback reports this to
    // batchDeleteListed.
    progress.CanStop = true;
    progress.Start();
    // The grid stops following the query while the delete walks the rows. Both the catch and the
    // normal path turn it back on before the progress window stops.
    Query->DisableControls();
    BatchDeleteResult result;
    try {
        BatchDeleteProgress steps;
        steps.setPosition = [&progress](int done) { progress.SetPosition(done); };
        steps.stopped = [&progress] { return progress.Stopped(); };
        // The root directory is passed so that the batch delete can reach the records' attachment
        // files.
        result = batchDeleteListed(m_dm.MainDatabase(), *Query, runWide().RootDirectory, steps);
    } catch (...) {
        Query->EnableControls();
        progress.Stop();
        throw;
    }
    Query->EnableControls();
    progress.Stop();
    // Only a delete that was abandoned with a message warns. A finished delete, or one abandoned
    // without text, stays quiet.
    if (result.end == BatchDeleteEnd::Abandoned && !result.message.isEmpty())
        ShowWarningMessage(result.message);
}

void TMainForm::ImportClick()
{
    // The import saves through the list; a refusal must not focus a control
    // of another window.
    if (!Query->checkRules().isEmpty()) {
        // Clears the focus target of the rule on the first checked field, so that a failed check
        // during the import does not move the focus into the main window's controls.
        if (TCheckData* first = Query->checkRuleFor(Query->checkRules().first().fieldName))
            first->focusControl = {};
    }
    Query->DisableControls();
    {
        TSelectFastExcelIntoForm form(m_dm.MainDatabase(), *Query, this);
        try {
            form.exec();
        } catch (...) {
            Query->EnableControls();
            throw;
        }
    }
    Query->EnableControls();
    // Reopening with the same SQL brings the imported rows into the list.
    if (Query->isOpen()) {
        Query->CloseQuery();
        Query->OpenQuery();
    }
}

void TMainForm::FindClick()
{
    // A cancelled search dialog leaves the condition and the list as they were.
    if (!FindFormDialog->Execute())
        return;
    // For example, the expressions "A=1" and " AND B=2" are joined without a separator into "(A=1
    // AND B=2)". Choosing all data clears the condition instead.
    if (FindFormDialog->IsAllData())
        SearchCondition.clear();
    else
        SearchCondition = QStringLiteral("(") + FindFormDialog->GetExpressions().join(QString()) + QStringLiteral(")");
    showSearchLabel(FindFormDialog->GetConditionText());
    // Closed here so that LoadNode reopens the list with the new condition. With no node selected,
    // LoadNode returns at once and the list stays closed.
    Query->CloseQuery();
    LoadNode();
}

void TMainForm::showSearchLabel(const QString& conditionText)
{
    QZ3DLabel1->setText(QStringLiteral("查找条件：") + conditionText);
    QZ3DLabel1->setAlignment(Qt::AlignCenter);
}

void TMainForm::PrintClick()
{
    // Printing an empty or closed list does nothing and shows no message.
    if (!Query->isOpen() || Query->isEmpty())
        return;
    // The window frees itself once closed.
    auto* form = new TSelectPrintTableForm(m_dm.MainDatabase(), mainWindowReportInputs(FieldLists, *Query), this);
    // Reports and exports walk the listed records; the grid waits until they are done.
    Query->DisableControls();
    try {
        form->exec();
    } catch (...) {
        Query->EnableControls();
        throw;
    }
    Query->EnableControls();
}

void TMainForm::CloseClick()
{
    close();
}

void TMainForm::BackupClick()
{
    runBackupCommand(QStringLiteral("数据备份"), [](BackupCommands& commands) { commands.BackupDatabase(); });
}

void TMainForm::RestoreClick()
{
    runBackupCommand(QStringLiteral("数据恢复"), [this](BackupCommands& commands) {
        // Rights are reloaded only after a restore that reports success, because the restored
        // database carries its own users and rights.
        if (commands.RestoreDatabase())
            LoadUserRights(); // the placeholder user has none
    });
}

void TMainForm::StartupBackupOffer()
{
    // Runs without the busy, child-window or rights guards that the menu commands go through.
    BackupCommands commands(BackupOps);
    commands.StartupBackup();
}

void TMainForm::runBackupCommand(const QString& program, const std::function<void(BackupCommands&)>& run)
{
    // A second command while one runs (the progress window lets the menu
    // through) would archive or replace the database under the first.
    if (busyRefuses())
        return;
    // The guards run in this order: a running backup or restore first, then open child windows,
    // then the user's browse right on the program in the system-management group.
    if (childWindowsOpen()) {
        ShowWarningMessageTo(handleOf(this), QStringLiteral("请先关闭其它的窗口"));
        return;
    }
    if (!QZMain->CheckBrowseRight(QStringLiteral("系统管理"), program, runWide().CurrentUserId)) {
        ShowWarningMessageTo(handleOf(this), noRightText(program));
        return;
    }
    // The panel's own text is kept, so that finish can put back the wait message after the program
    // name has been shown.
    const QString waitText = PanelBack->text();
    PanelBack->setText(program);
    m_clientStack->setCurrentWidget(PanelBack);
    // Painted at once, because the command below runs synchronously and the event loop would not
    // draw the panel before the work starts.
    PanelBack->repaint();
    QZMain->setBusy(true);
    // Undoes the busy flag and the panel switch. It is called on both the normal and the
    // exceptional exit, so a failed command never leaves the window showing only the wait panel.
    const auto finish = [this, waitText] {
        QZMain->setBusy(false);
        m_clientStack->setCurrentWidget(PanelClientEdit);
        PanelBack->setText(waitText);
    };
    try {
        BackupCommands commands(BackupOps);
        run(commands);
        // The list is reloaded after every command, because a restore may have replaced the
        // database under it.
        Query->CloseQuery();
        LoadNode();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TMainForm::RebuildClick()
{
    // Open child windows block a repair only while no backup or restore is running. Only the
    // system user may repair.
    if (childWindowsOpen() && !QZMain->busy()) {
        ShowWarningMessage(QStringLiteral("请先关闭其它的窗口"));
        return;
    }
    if (!runWide().IsSystemUser) {
        ShowWarningMessageTo(handleOf(this), noRightText(QStringLiteral("数据修复")));
        return;
    }
    // The window frees itself once closed.
    auto* form = new TDataRebuildForm(m_dm.MainDatabase(), this);
    // The repair replaces the database file: the lists let go of it first
    // (their reading connections are their own), and come back on the new one.
    form->OnDisconnect = [this] {
        m_clientStack->setCurrentWidget(PanelBack);
        Query->CloseQuery();
        QyFieldName->CloseQuery();
        m_dm.disconnect();
    };
    form->OnReconnect = [this] {
        m_dm.connect();
        QyFieldName->OpenQuery();
        LoadNode();
        m_clientStack->setCurrentWidget(PanelClientEdit);
    };
    form->exec();
}

void TMainForm::CompanyClick()
{
    // BringChildForward returning true means the window is already open. It is raised and nothing
    // more is done.
    if (busyRefuses() || QZMain->BringChildForward(QStringLiteral("CompanyForm")))
        return;
    const QString program = QStringLiteral("发件人资料录入编辑");
    if (!QZMain->CheckBrowseRight(kRightsGroup, program, runWide().CurrentUserId)) {
        ShowWarningMessageTo(handleOf(this), noRightText(program));
        return;
    }
    // The framework gets the window's name, its caption, a factory that builds the window, and
    // this same command to call again when the window has to be reopened.
    openChildWindow(
        *QZMain, QStringLiteral("CompanyForm"), program,
        [this]() -> QWidget* {
            auto* form = new TCompanyForm(m_dm.MainDatabase(), this);
            // A saved sender name renames the main window at once.
            connect(form, &TCompanyForm::companySaved, this,
                    [this](const QString& name) { setWindowTitle(mainWindowCaption(name)); });
            return form;
        },
        [this] { CompanyClick(); }, this);
}

void TMainForm::UserClick()
{
    if (busyRefuses() || QZMain->BringChildForward(QStringLiteral("UserForm")))
        return;
    if (!runWide().IsSystemUser) {
        ShowWarningMessageTo(handleOf(this), noRightText(QStringLiteral("用户管理")));
        return;
    }
    openChildWindow(
        *QZMain, QStringLiteral("UserForm"), QStringLiteral("用户管理"),
        [this]() -> QWidget* {
            auto* form = new TUserForm(m_dm.MainDatabase(), this);
            form->Search = userSearch(form);
            // Edited rights reload the signed-in user's own rights, so the buttons follow the
            // change without a restart.
            connect(form, &TUserForm::rightsEdited, this, &TMainForm::LoadUserRights);
            return form;
        },
        [this] { UserClick(); }, this);
}

void TMainForm::PasswordClick()
{
    if (busyRefuses() || QZMain->BringChildForward(QStringLiteral("PasswordChangeForm")))
        return;
    openChildWindow(
        *QZMain, QStringLiteral("PasswordChangeForm"), QStringLiteral("用户口令修改"),
        [this]() -> QWidget* { return new TPasswordChangeForm(m_dm.MainDatabase(), this); },
        [this] { PasswordClick(); }, this);
}

void TMainForm::ImeClick()
{
    TSelectImesForm form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    // The chosen input method is kept for this run, written to the registry for the next run, and
    // applied straight away.
    runWide().CurrentImeName = form.QZComboBox1->currentText();
    WriteRegistryText(QStringLiteral("DIdoziZudo"), runWide().CurrentImeName);
    QZSetForm->ApplyInputMethod(runWide().CurrentImeName);
}

void TMainForm::AutoIDClick()
{
    if (!runWide().IsSystemUser) {
        ShowWarningMessage(QStringLiteral("只有系统管理员才能有设置修改编号方式的权限"));
        return;
    }
    if (childWindowsOpen()) {
        ShowWarningMessage(QStringLiteral("请先关闭其它的窗口"));
        return;
    }
    // The window's own Accepted result is not checked; the flags it reports are compared with the
    // current ones whichever way it closes.
    TSetAutoIDForm form(m_dm.MainDatabase(), this);
    form.exec();
    const NumberingFlags flags = form.flags();
    // Only the rules whose flag changed are rebuilt: a change to the duplicate check rebuilds the
    // check rules, and a change to automatic numbering rebuilds the insert rules.
    if (flags.CheckOrderNumber != CheckOrderNumber) {
        CheckOrderNumber = flags.CheckOrderNumber;
        buildCheckRules();
    }
    if (flags.AutoOrderNumber != AutoOrderNumber) {
        AutoOrderNumber = flags.AutoOrderNumber;
        buildInsertRules();
    }
}

void TMainForm::HelpClick()
{
    // HelpFileName is used as a folder. A help context of 12, for example, opens 12.html there,
    // and a missing page falls back to index.html.
    const QDir help(runWide().HelpFileName);
    QString page = help.filePath(QStringLiteral("%1.html").arg(runWide().HelpContext));
    if (!QFileInfo::exists(page))
        page = help.filePath(QStringLiteral("index.html"));
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void TMainForm::PrintSetupClick()
{
    // Setting up courier printing needs the add right on courier data, not just the browse right.
    if (!CourierRights.add) {
        ShowWarningMessage(QStringLiteral("您没有编辑快递名称资料的权限"));
        return;
    }
    TSetFastNamePrintForm form(m_dm.MainDatabase(), *Query, this);
    form.CourierRights = CourierRights;
    // The courier list is opened before the window runs, and an empty list refuses the command.
    form.QueryFastName->setSql(courierListSql());
    form.QueryFastName->OpenQuery();
    if (form.QueryFastName->isEmpty()) {
        ShowWarningMessage(QStringLiteral("没有快递名称资料，不可以设置快件记录打印"));
        return;
    }
    form.exec();
}

void TMainForm::FastPrintClick()
{
    if (!CourierRights.browse) {
        ShowWarningMessage(QStringLiteral("您没有浏览快递名称资料的权限"));
        return;
    }
    if (!Query->isOpen() || Query->isEmpty()) {
        ShowWarningMessage(QStringLiteral("没有快件记录,不能打印快递单"));
        return;
    }
    // The courier table is counted directly, because the print window's own courier query is only
    // given its SQL here and has not been opened yet.
    if (!hasCouriers(m_dm.MainDatabase())) {
        ShowWarningMessage(QStringLiteral("没有快递名称资料，不可以打印快件记录"));
        return;
    }
    // The window walks the listed records and marks those it prints.
    TFastPrintForm form(m_dm.MainDatabase(), *Query, this);
    form.QueryFastName->setSql(courierListSql());
    form.exec();
}

// ---------------------------------------------------------------- settings

bool TMainForm::storeSetting(const QString& name, const QString& value)
{
    // WriteSetting has shown "参数保存过程发生错误" when it fails.
    return WriteSetting(m_dm.MainDatabase(), name, value);
}

// Only the system user may change settings. ChooseOne returns 1 or 2 for the two choices; any
// other value does nothing.
void TMainForm::SettingsClick()
{
    if (!runWide().IsSystemUser) {
        ShowWarningMessage(QStringLiteral("只有系统管理员才能设置"));
        return;
    }
    const int choice = ChooseOne(QStringLiteral("设置快递资料字段"), QStringLiteral("设置日期范围节点字段"),
                                 QStringLiteral("操作选择"));
    if (choice == 1) {
        TSetClientFieldForm form(m_dm.MainDatabase(), *QyFieldName, this);
        form.exec();
        // The lists are rebuilt only when the field window reports a change.
        if (form.changed())
            FieldSettingsChanged();
    } else if (choice == 2) {
        chooseDateFieldFromSettings();
    }
}

void TMainForm::FieldSettingsChanged()
{
    // The wait panel covers the grid while the field query, grid layout and lists are rebuilt, and
    // the grid returns at the end.
    m_clientStack->setCurrentWidget(PanelBack);
    PanelBack->repaint();
    QyFieldName->CloseQuery();
    QyFieldName->OpenQuery();
    // When no configured date column is left, the date nodes fall back to CREATE_DATE, and that
    // fallback is stored straight away so that the next start does not read a column that no
    // longer exists.
    if (configuredDateColumns(*QyFieldName).isEmpty()) {
        DateRangeField = QStringLiteral("CREATE_DATE");
        DateRangeFieldName = kCreateDateCaption;
        storeSetting(kDateFieldSetting, DateRangeField);
        storeSetting(kDateNameSetting, DateRangeFieldName);
        showDateFieldButton();
    }
    Query->CloseQuery();
    // Both the default layout and the user's saved column layout are dropped, because they may
    // name columns that the new field settings removed.
    DBGrid1->RestoreDefaultLayoutForAll();
    DBGrid1->forgetColumnLayout();
    showDefaultColumns();
    buildFieldLists();
    LoadNode();
    m_clientStack->setCurrentWidget(PanelClientEdit);
}

void TMainForm::chooseDateFieldFromSettings()
{
    const QList<ExportColumn> dates = configuredDateColumns(*QyFieldName);
    // Without any configured date column there is nothing to offer, so the dialog is not shown.
    if (dates.isEmpty()) {
        ShowWarningMessage(QStringLiteral("没有日期字段,不能设置日期范围节点"));
        return;
    }
    TSetClientForm form(m_dm.MainDatabase(), this);
    for (const ExportColumn& column : dates)
        form.QZDBComboBox1->addItem(column.caption);
    // Two blank entries follow the configured captions. A blank choice never matches below.
    form.QZDBComboBox1->addItem(QString());
    form.QZDBComboBox1->addItem(QString());
    if (form.exec() == QDialog::Accepted) {
        const QString chosen = form.QZDBComboBox1->currentText();
        for (const ExportColumn& column : dates) {
            // An empty choice never matches, and a caption with no match leaves the current column
            // and caption unchanged.
            if (!chosen.isEmpty() && column.caption == chosen) {
                DateRangeField = column.fieldName;
                DateRangeFieldName = column.caption;
                break;
            }
        }
    }
    // The caption goes with the column, so the next start names the right one.
    storeSetting(kDateFieldSetting, DateRangeField);
    storeSetting(kDateNameSetting, DateRangeFieldName);
    showDateFieldButton();
    LoadNode();
}

void TMainForm::DateFieldClick()
{
    const QList<ExportColumn> dates = configuredDateColumns(*QyFieldName);
    TSetClientForm form(m_dm.MainDatabase(), this);
    for (const ExportColumn& column : dates)
        form.QZDBComboBox1->addItem(column.caption);
    // Unlike the settings path, this offer also lists the creation-date caption as a choice.
    form.QZDBComboBox1->addItem(kCreateDateCaption);
    form.QZDBComboBox1->addItem(QString());
    if (form.exec() == QDialog::Accepted) {
        const QString chosen = form.QZDBComboBox1->currentText();
        bool found = false;
        for (const ExportColumn& column : dates) {
            if (column.caption == chosen) {
                DateRangeField = column.fieldName;
                DateRangeFieldName = column.caption;
                found = true;
                break;
            }
        }
        // A configured column captioned like the creation date wins, because the loop above runs
        // first. Only otherwise does the caption select CREATE_DATE.
        if (!found && chosen == kCreateDateCaption) {
            DateRangeField = QStringLiteral("CREATE_DATE");
            DateRangeFieldName = kCreateDateCaption;
            found = true;
        }
        // Settings are written only for a recognised choice, while the list below is reloaded in
        // every case.
        if (found) {
            storeSetting(kDateFieldSetting, DateRangeField);
            storeSetting(kDateNameSetting, DateRangeFieldName);
            showDateFieldButton();
        }
    }
    LoadNode();
}

} // namespace qz
