/*
 * Provides a dialog that repairs the database file. It warns first, asks for a safety copy, then
 * disconnects, runs repairDatabase with a progress bar and reconnects. showProgress swaps the
 * warning text for the progress row while a repair runs. Repair is refused when the database is
 * maintained by the server, and is not started when the safety copy step returns false.
 */
#include "maintenance/DataRebuildFormUnit.h"

#include "maintenance/ServerMaintenance.h"

#include "common/AppErrors.h"
#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "data/Database.h"
#include "forms/DialogKeys.h"
#include "forms/OpenDirDialogUnit.h"
#include "maintenance/DatabaseRepair.h"
#include "maintenance/RepairSafetyCopy.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <exception>

namespace qz {

namespace {

const QString kWarningText = QStringLiteral(
    "如果数据库文件损坏，可在此按修复按钮修复数据，如果数据库能正常备份，就说明数据库文件是好的，就不要使用数据修复功能，"
    "以免修复过程发生错误后，影响系统使用！修复前请先将软件安装目录下的data文件夹复制到其他地方备份下,"
    "如果修复失败用备份的data文件做手工修复!!!");

const QString kAdviceText = QStringLiteral("修复时请关闭其它使用本系统数据库的程序。修复后请检查快件记录是否完整。");

} // namespace

TDataRebuildForm::TDataRebuildForm(Database& db, QWidget* parent)
    : TQZBaseForm(db, parent)
    , Label1(new QLabel(kWarningText, this))
    , Label3(new QLabel(kAdviceText, this))
    , Label2(new QLabel(QStringLiteral("修复进度:"), this))
    , PBProgressBar(new QProgressBar(this))
    , Button_ok(new TQZPushButton(QStringLiteral("Button_ok"), QStringLiteral("修复"), this))
    , Button_Close(new TQZPushButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), this))
    , OpenDirDialog1(new TOpenDirDialog(this))
{
    setObjectName(QStringLiteral("DataRebuildForm"));
    setWindowTitle(QStringLiteral("数据修复管理窗口"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Label2->setObjectName(QStringLiteral("Label2"));
    PBProgressBar->setObjectName(QStringLiteral("PBProgressBar"));
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    Label3->setWordWrap(true);
    Label1->setFixedWidth(420);
    Label3->setFixedWidth(420);

    auto* progress = new QHBoxLayout;
    progress->addWidget(Label2);
    progress->addWidget(PBProgressBar, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->addWidget(Label1);
    layout->addLayout(progress);
    layout->addSpacing(6);
    layout->addWidget(Label3);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // SetFixedSize sizes the dialog to its layout, so it shrinks and grows as showProgress hides
    // and shows rows.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* keys = new DialogKeys(this);
    keys->bind(Qt::Key_F3, Button_ok);
    keys->bind(Qt::Key_F4, Button_Close);
    Button_ok->OnClick = [this] { Button_okClick(); };
    Button_Close->OnClick = [this] {
        setResult(QDialog::Rejected);
        close();
    };
    showProgress(false);
    prepareForm();
}

TDataRebuildForm::~TDataRebuildForm() = default;

void TDataRebuildForm::formShow()
{
    showProgress(false);
}

void TDataRebuildForm::showProgress(bool repairing)
{
    Label1->setVisible(!repairing);
    Label2->setVisible(repairing);
    PBProgressBar->setVisible(repairing);
}

void TDataRebuildForm::Button_okClick()
{
    // m_repairing blocks a second start while a repair is already running.
    if (m_repairing)
        return;
    if (maintainedByServer(database())) {
        ShowWarningMessage(serverMaintainedText());
        return;
    }
    // The repair only goes ahead when the safety copy step returns true.
    if (makeSafetyCopy())
        repair();
}

bool TDataRebuildForm::makeSafetyCopy()
{
    return runRepairSafetyCopy(database(), runWide().DatabaseDirectory, [this] {
        // An empty string stands for a cancelled folder choice.
        return OpenDirDialog1->Execute() ? OpenDirDialog1->Directory() : QString();
    });
}

void TDataRebuildForm::repair()
{
    m_repairing = true;
    showProgress(true);
    PBProgressBar->setValue(0);
    // The database is closed, through the caller's OnDisconnect when set, before repairDatabase
    // works on its files.
    if (OnDisconnect)
        OnDisconnect();
    else
        database().close();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RepairResult result;
    std::exception_ptr failure;
    try {
        result = repairDatabase(runWide().DatabaseDirectory, [this](int done, int total) {
            // The maximum is set on every call because only the callback knows the total.
            PBProgressBar->setMaximum(total);
            PBProgressBar->setValue(done);
            // Repaints the bar but leaves out user input, so no clicks or keys act on the dialog
            // mid-repair.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (...) {
        // The exception is kept rather than left to propagate, so the cursor, m_repairing and the
        // connection are restored first. It is rethrown afterwards.
        failure = std::current_exception();
    }
    QApplication::restoreOverrideCursor();
    m_repairing = false;
    // The connection comes back whether or not the repair went through.
    if (OnReconnect)
        OnReconnect();
    if (failure) {
        showProgress(false);
        std::rethrow_exception(failure);
    }
    // An empty result.lines gets a plain completion message. Otherwise the lines are shown as a
    // list under the given file name.
    if (result.lines.isEmpty())
        ShowWarningMessage(QStringLiteral("数据库文件修复完成"));
    else
        showMessageList(result.lines, QStringLiteral("数据修复信息.txt"));
    showProgress(false);
}

} // namespace qz
