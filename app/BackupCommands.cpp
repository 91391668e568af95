/*
 * Runs the main window's backup and restore as fixed sequences of steps, with every effect on
 * files, the database and the progress window going through the BackupOperations callbacks held in
 * m_ops. BackupDatabase and StartupBackup both get a folder from backupFolder and then call
 * writeBackup, which archives the database, packs it and may copy the DataFile documents. The Flow
 * value picks the wording of messages and whether a packing error ends the run. RestoreDatabase
 * closes the data sets and the connection before restoring and reconnects afterwards. Each entry
 * point wraps its body in always, so stopProgress runs even when a step throws.
 */
#include "app/BackupCommands.h"

#include "common/Clock.h"
#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "maintenance/BackupLocation.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace qz {

namespace {

// The progress caption for every backup step; the restore uses the caption on the next line.
const QString kBackupCaption = QStringLiteral("正在备份数据.....");
const QString kRestoreCaption = QStringLiteral("正在恢复数据.....");
// Shown when the menu backup or the restore is refused because a child window is open.
const QString kCloseOtherWindows = QStringLiteral("请先关闭其它的窗口");
// Shown by backupFolder when the location routine gives back no folder.
const QString kNoLocation = QStringLiteral("没有指定保存备份文件的位置,不能备份数据");
// The two flows word the hint after a failed document copy differently.
const QString kMenuCopyFailed = QStringLiteral(
    "快件记录打印电子文档需要手工备份,如果要备份快件记录打印电子文档请将软件安装目录下的DataFile目录下的文件复制到其他地方保存起来");
const QString kStartupCopyFailed = QStringLiteral(
    "快件记录打印电子文档需要手工备份,如果要备份电子文档请将软件安装目录下的DataFile目录下的文件复制到其他地方保存起来");
// A failed packing is reported after LF CR, a failed document copy after CR LF.
const QString kAfterPackFailed = QStringLiteral("\n\r");
const QString kAfterCopyFailed = QStringLiteral("\r\n");

// The stem shared by the archive and document-copy names. folder is prepended exactly as given, so
// it must already end in a slash. The minute is written as yyyy-MM-dd hh.mm, and a company "A/B"
// appears as "A_B".
QString baseName(const QString& folder, const QString& companyName, const QDateTime& when)
{
    QString company = companyName;
    company.replace(QLatin1Char('/'), QLatin1Char('_'));
    return folder + company + QStringLiteral("快件记录打印") + when.toString(QStringLiteral("yyyy-MM-dd hh.mm"));
}

// The message after a written archive, with the path in the platform's own separators.
QString successText(const QString& archive)
{
    return QStringLiteral("数据库成功备份到：") + QDir::toNativeSeparators(archive);
}

// When both paths exist, their resolved paths are compared, so a relative or linked form of one
// folder still matches. Otherwise the cleaned path text is compared, so a trailing slash alone
// does not make two folders differ.
bool sameFolder(const QString& a, const QString& b)
{
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// Makes folder usable as the prefix that baseName concatenates onto.
QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Runs body, then last in every case, also when body raises.
template <class Body, class Last>
auto always(Body body, Last last)
{
    try {
        auto result = body();
        last();
        return result;
    } catch (...) {
        last();
        throw;
    }
}

} // namespace

// The shared stem followed by the archive suffix.
QString backupFileName(const QString& folder, const QString& companyName, const QDateTime& when)
{
    return baseName(folder, companyName, when) + QStringLiteral("备份文件");
}

// The same stem with another suffix, so the archive and the document copy of one run carry the
// same company and minute.
QString documentCopyName(const QString& folder, const QString& companyName, const QDateTime& when)
{
    return baseName(folder, companyName, when) + QStringLiteral("电子文档备份文件");
}

// The result always ends in a slash, whichever folder is chosen.
QString archiveFolderFor(const QString& chosen, const QString& databaseDirectory, const QString& rootDirectory)
{
    return sameFolder(chosen, databaseDirectory) ? withSlash(rootDirectory) : withSlash(chosen);
}

BackupCommands::BackupCommands(BackupOperations operations)
    : m_ops(std::move(operations))
{
}

// The Flow decides the location routine's second argument and the opposite value for the check. An
// empty answer is warned about here and returned empty, which both callers take as a reason to
// stop.
QString BackupCommands::backupFolder(Flow flow)
{
    const bool menu = flow == Flow::Menu;
    QString folder = GetBackupLocation(kBackupLocationValue, menu);
    if (folder.isEmpty()) {
        ShowWarningMessage(kNoLocation);
        return {};
    }
    // The redirect runs before the check, so the check sees the folder that will actually receive
    // the archive.
    folder = archiveFolderFor(folder, runWide().DatabaseDirectory, runWide().RootDirectory);
    return CheckBackupLocation(kBackupLocationValue, folder, !menu);
}

bool BackupCommands::writeBackup(Flow flow, const QString& folder)
{
    m_ops.startProgress(kBackupCaption);
    // One reading of the clock names both the archive and the document copy, so both carry the
    // same minute.
    const QDateTime when = clockNow();
    const QString archive = backupFileName(folder, runWide().SenderCompanyName, when);
    // An archive of the same minute is replaced only once the new one is
    // whole: the archive is written beside it and renamed over it.
    if (flow == Flow::Startup)
        m_ops.closeDataSets();
    // In the Menu flow, BackupDatabase has already closed the data sets; in the Startup flow they
    // were closed just above. A failed archive ends both flows with false.
    if (!m_ops.backup(runWide().DatabaseDirectory, archive)) {
        m_ops.stopProgress();
        ShowWarningMessage(QStringLiteral("数据备份失败"));
        return false;
    }
    // A packing error does not undo the archive: the warning still names the written archive. The
    // Menu flow then returns false, while the Startup flow goes on to the documents.
    try {
        m_ops.pack();
    } catch (const std::exception&) {
        m_ops.stopProgress();
        ShowWarningMessage(successText(archive) + kAfterPackFailed + QStringLiteral("但是数据库整理过程发生错误"));
        if (flow == Flow::Menu)
            return false;
    }
    const QString copyTarget = documentCopyName(folder, runWide().SenderCompanyName, when);
    // The documents are the DataFile folder under the root folder. Their copy is only offered when
    // that folder exists.
    const QString documents = QDir(runWide().RootDirectory).filePath(QStringLiteral("DataFile"));
    // The progress window is taken away before the question is asked.
    m_ops.stopProgress();
    // A missing DataFile folder and a No answer both end with the plain success message and true.
    if (!QFileInfo(documents).isDir() || !AskQuestion(QStringLiteral("是否备份电子文件"))) {
        ShowWarningMessage(successText(archive));
        return true;
    }
    m_ops.startProgress(kBackupCaption);
    const bool copied = m_ops.copyFolder(documents, copyTarget);
    m_ops.stopProgress();
    if (copied)
        ShowWarningMessage(successText(archive));
    else
        ShowWarningMessage(successText(archive) + kAfterCopyFailed
                           + (flow == Flow::Menu ? kMenuCopyFailed : kStartupCopyFailed));
    // True even when the document copy failed, because the archive itself was written.
    return true;
}

bool BackupCommands::BackupDatabase()
{
    // The refusal comes before anything is closed, so an open child window keeps its data.
    if (m_ops.childWindowsOpen()) {
        ShowWarningMessage(kCloseOtherWindows);
        return false;
    }
    m_ops.closeDataSets();
    // False when no folder was given or writing failed; the second lambda closes the progress
    // window on every way out.
    return always(
        [this] {
            const QString folder = backupFolder(Flow::Menu);
            return !folder.isEmpty() && writeBackup(Flow::Menu, folder);
        },
        [this] { m_ops.stopProgress(); });
}

void BackupCommands::StartupBackup()
{
    // Unlike the menu command, there is no child-window check and no result; the value of always
    // is discarded.
    if (m_ops.startupOfferOff() || !AskQuestion(QStringLiteral("是否备份数据")))
        return;
    always(
        [this] {
            const QString folder = backupFolder(Flow::Startup);
            return !folder.isEmpty() && writeBackup(Flow::Startup, folder);
        },
        [this] { m_ops.stopProgress(); });
}

bool BackupCommands::RestoreDatabase()
{
    if (m_ops.childWindowsOpen()) {
        ShowWarningMessage(kCloseOtherWindows);
        return false;
    }
    // The data sets are closed before the connection, and both happen before the archive is
    // chosen. The tail of always reconnects in every case, including a cancel, a No answer or an
    // exception.
    m_ops.closeDataSets();
    m_ops.disconnect();
    return always(
        [this] {
            const QString archive = m_ops.chooseArchive();
            // A cancelled choice returns false, but the tail still reconnects.
            if (archive.isEmpty())
                return false;
            const QString question = QStringLiteral("如果进行恢复操作，备份文件以后进行的数据库操作的数据会丢失，")
                                     + QStringLiteral("\r\n") + QStringLiteral("是否用文件：") + QLatin1Char('"')
                                     + QDir::toNativeSeparators(archive) + QLatin1Char('"') + QStringLiteral(" 恢复数据库");
            if (!AskQuestion(question))
                return false;
            m_ops.startProgress(kRestoreCaption);
            const bool restored = m_ops.restore(archive, runWide().DatabaseDirectory);
            // The progress window goes before the message; the tail calls stopProgress again,
            // harmlessly here.
            m_ops.stopProgress();
            if (!restored) {
                ShowWarningMessage(QStringLiteral("备份的数据库文件恢复失败"));
                return false;
            }
            ShowWarningMessage(QStringLiteral("备份的数据库文件已成功恢复,请关闭软件后再打开软件"));
            // The restored users may not be the ones signed in: no right holds
            // until the program starts again and someone signs in.
            runWide().CurrentUserId = kRestoredPlaceholderUser;
            runWide().CurrentUserName = kRestoredPlaceholderUser;
            // The system-user flag is cleared as well, so no system rights remain until the next
            // sign-in.
            runWide().IsSystemUser = false;
            return true;
        },
        [this] {
            m_ops.stopProgress();
            m_ops.reconnect();
        });
}

} // namespace qz
