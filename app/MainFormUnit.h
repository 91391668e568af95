#pragma once

#include "app/BackupCommands.h"
#include "data/QZQueryRules.h"
#include "data/UserRightsUnit.h"
#include "records/ClientFieldLists.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStackedLayout;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;

namespace qz {

class FormKeyRouter;
class TDM;
class TFindFormDialog;
class TQZ3DLabel;
class TQZChild;
class TQZDataSource;
class TQZMain;
class TQZNDBGrid;
class TQZQuery;
class TQZSetForm;
class TQZThread;
class TQZTreeView;
template <class Base>
class TFormButton;
using TQZToolButton = TFormButton<QToolButton>;

// The main window and record browser: the date tree narrows the record list,
// the search window narrows it further, and the tool bar, the menus and the
// function keys route every command to its service or window.
//
// Creating it fixes the run-wide values of the run in the start-up order:
// screen density, date conventions, help file, the database connection and
// folders, the stray-file sweep, the single-copy check, the sender company
// and the caption, the working date and the temporary folder; then it builds
// the record list's rules and columns. Database errors raised here are left
// to the caller. The single-copy lock (in `lockDirectory`, empty: the system
// temporary folder) is held by the window's framework component.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm(TDM& dm, const QString& lockDirectory = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    TDM& dataModule() { return m_dm; }
    // True when another copy was found running: this copy must end.
    bool anotherCopyRunning() const { return m_anotherCopyRunning; }

    // The text of a command whose window comes later.
    static QString notYetProvidedText();

    // --- layout
    TQZMain* QZMain;
    QLabel* QZStatusBarPanel0 = nullptr;
    QLabel* QZStatusBarPanel1 = nullptr;
    QWidget* Panel13 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    TQZToolButton* button_add = nullptr;
    TQZToolButton* button_edit = nullptr;
    TQZToolButton* button_delete = nullptr;
    TQZToolButton* Button_Save = nullptr;   // 批删除F8
    TQZToolButton* Button_Cancel = nullptr; // 批导入F9
    TQZToolButton* Button_Find = nullptr;
    TQZToolButton* button_print = nullptr;
    TQZToolButton* ToolButton1 = nullptr;   // 设置
    TQZToolButton* button_Back = nullptr;   // 备份
    TQZToolButton* button_Close = nullptr;
    QMenuBar* MainMenu = nullptr;
    QAction* N_Company = nullptr;        // 发件人资料录入编辑
    QAction* N_User = nullptr;           // 用户管理
    QAction* N_Password = nullptr;       // 用户口令修改
    QAction* N_Backup = nullptr;         // 数据备份
    QAction* N_Restore = nullptr;        // 数据恢复
    QAction* N_Rebuild = nullptr;        // 数据修复
    QAction* N_Ime = nullptr;            // 设置输入法 (hidden)
    QAction* N_AutoID = nullptr;         // 编号方式设置
    QAction* N_Exit = nullptr;           // 退出[T]
    QAction* N_Help = nullptr;           // 帮助
    QAction* N_About = nullptr;          // 关于
    QWidget* Panel1 = nullptr;
    QWidget* Panel3 = nullptr;
    QWidget* Panel5 = nullptr;
    QWidget* Panel9 = nullptr;
    QWidget* Panel4 = nullptr;
    QWidget* Panel11 = nullptr;
    QWidget* PanelClientEdit = nullptr;
    QLabel* PanelBack = nullptr;
    TQZTreeView* QZTreeView = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    TQZ3DLabel* QZ3DLabel1 = nullptr;
    TQZNDBGrid* DBGrid1 = nullptr;

    // --- components
    TQZQuery* Query = nullptr;
    TQZQuery* QyFieldName = nullptr;
    TQZDataSource* DS = nullptr;
    TFindFormDialog* FindFormDialog = nullptr;
    TQZChild* QZChild = nullptr;
    TQZSetForm* QZSetForm = nullptr;
    TQZThread* QZThread = nullptr;
    FormKeyRouter* keyRouter() const { return m_keys; }

    // --- window state
    QString DateRangeField;
    QString DateRangeFieldName;
    QString SearchCondition;
    TUserRights RecordRights;
    TUserRights CourierRights;
    bool AutoOrderNumber = false;
    bool CheckOrderNumber = false;
    ClientFieldLists FieldLists;
    // The filled entries of the field-description list; the grid reads them
    // where they are, so they live as long as the window.
    TFieldsDataArray FieldDescriptions;
    TCheckDataArray CheckRules;
    TInsertDataArray InsertRules;
    // The hand-overs to the record editor and the report window, kept as data
    // until those windows take them.
    QList<ExportColumn> ExportColumns;

    // Runs once when the window is first shown: rules, rights, the backup
    // prompt hook and the first node.
    void FormShow();
    // Reads the signed-in user's rights on the records and couriers and sets
    // the record buttons and the data source by them; again whenever the
    // rights may have changed.
    void LoadUserRights();
    // The start-up backup offer, run when the window is first shown; the
    // start-up sequence sets it to StartupBackupOffer.
    std::function<void()> OnStartupBackup;
    void StartupBackupOffer();
    // What the backup and restore commands do: the archive, the restore,
    // packing, the folder copy, the connection, the progress window and the
    // dialogs. Tests replace pieces.
    BackupOperations BackupOps;

    // Loads the selected date node with the search condition in force.
    void LoadNode();
    int selectedNode() const;
    void selectNode(int index);

    // Commands, as the buttons, keys and menus run them.
    void AddClick();
    void EditClick();
    void DeleteClick();
    void BatchDeleteClick();
    void ImportClick();
    void FindClick();
    void PrintClick();
    void SettingsClick();
    void BackupClick();
    void RestoreClick();
    void RebuildClick();
    void CompanyClick();
    void UserClick();
    void PasswordClick();
    void ImeClick();
    void AutoIDClick();
    void HelpClick();
    void CloseClick();
    void DateFieldClick();     // SpeedButton1
    void PrintSetupClick();    // SpeedButton5
    void FastPrintClick();     // SpeedButton6
    void PictureClick();       // SpeedButton3
    void FileClick();          // SpeedButton2
    void GridDoubleClick();
    // After the layout window reported a change: the columns, lists and
    // node column from the new configuration.
    void FieldSettingsChanged();

private:
    void buildLayout();
    void buildMenus();
    void buildToolBar();
    void FormCreate();
    void buildCheckRules();
    void buildInsertRules();
    void seedFieldConfiguration();
    void showDefaultColumns();
    void buildFieldLists();
    void applyRecordRights();
    void orderColumnsByDescriptions();
    void showSearchLabel(const QString& conditionText);
    void showDateFieldButton();
    bool busyRefuses();
    // The guards, PanelBack and the busy flag around a backup or restore,
    // then the record list loaded again.
    void runBackupCommand(const QString& program, const std::function<void(BackupCommands&)>& run);
    BackupOperations realBackupOperations();
    void installBackupFolderChooser();
    bool childWindowsOpen() const;
    void notYetProvided();
    void recordEditorGuards(bool forAdd);
    // The record editor on the record list, modal, freed when it closes.
    enum class RecordEditorStart { Add, Edit, Browse };
    void openRecordEditor(RecordEditorStart start);
    void chooseDateFieldFromSettings();
    bool storeSetting(const QString& name, const QString& value);
    void colorCell(const QString& fieldName, int row, bool selected, QColor& background, QColor& text);

    TDM& m_dm;
    FormKeyRouter* m_keys = nullptr;
    QStackedLayout* m_clientStack = nullptr;
    bool m_anotherCopyRunning = false;
    bool m_shown = false;
};

} // namespace qz
