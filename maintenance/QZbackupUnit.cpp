/*
 * Runs backups and restores for TQZBackupFile. Each run clears the last error, does its work
 * through the source collector, writer or reader, and stores the failure's code and detail. When
 * ShowErrors is on, it shows that error text once. Backup builds a writer only after the files
 * were gathered; Restore gives its reader a free-space probe.
 */
#include "maintenance/QZbackupUnit.h"

#include "common/MessageRoutines.h"
#include "maintenance/BackupReader.h"
#include "maintenance/BackupSources.h"
#include "maintenance/BackupWriter.h"

#include <QDir>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>

namespace qz {

QString TQZBackupFile::errorCodeText(int code)
{
    // Any code not listed, 0 included, gives an empty text.
    switch (code) {
    case backup::kCannotReadFile: return QStringLiteral("不能读文件");
    case backup::kCannotOverwrite: return QStringLiteral("覆盖文件失败");
    case backup::kCannotReadArchive: return QStringLiteral("不能读备份的文件");
    case backup::kCannotWriteArchive: return QStringLiteral("不能写备份的文件");
    case backup::kInvalidArchive: return QStringLiteral("无效的备份文件");
    case backup::kCompressionError: return QStringLiteral("压缩错误");
    case backup::kCannotCreateTemporary: return QStringLiteral("不能建立临时文件去保存文件标示");
    }
    return {};
}

QString TQZBackupFile::ErrorText() const
{
    if (m_errorCode == 0)
        return {};
    const QString text = errorCodeText(m_errorCode);
    // The detail goes on its own line after the code's text.
    return m_errorDetail.isEmpty() ? text : text + QLatin1Char('\n') + m_errorDetail;
}

void TQZBackupFile::startRun()
{
    m_errorCode = 0;
    m_errorDetail.clear();
}

bool TQZBackupFile::finishRun(bool ok)
{
    // A failure that left no code shows no box.
    if (!ok && ShowErrors && m_errorCode != 0)
        ShowErrorMessage(ErrorText());
    return ok;
}

bool TQZBackupFile::Backup(const QString& source, const QString& targetFile, bool sourceIsDirectory)
{
    startRun();
    backup::BackupFailure failure;
    // The temporary folder lives until Backup returns, so a snapshot taken into it stays readable
    // while the writer reads it.
    QTemporaryDir snapshotDirectory;
    QList<backup::ArchiveSource> files;
    bool ok = backup::collectBackupSources(source, sourceIsDirectory, targetFile, SnapshotDatabase,
                                           snapshotDirectory, files, failure);
    if (ok) {
        backup::WriterSettings settings;
        settings.title = BackupTitle;
        settings.level = CompressionLevel;
        settings.maxSize = MaxSize;
        // Zero or a negative count means one thread per core, as Qt reports it.
        settings.threads = Threads > 0 ? Threads : QThread::idealThreadCount();
        settings.progress = OnProgress;
        ok = backup::BackupWriter(std::move(settings)).write(files, targetFile, failure);
    }
    m_errorCode = ok ? 0 : failure.code;
    m_errorDetail = ok ? QString() : failure.detail;
    return finishRun(ok);
}

bool TQZBackupFile::Restore(const QString& archiveFile, const QString& targetDirectory)
{
    startRun();
    backup::ReaderSettings settings;
    settings.progress = OnProgress;
    // Without FreeSpaceOf, the figure is the bytes available to this process on the volume holding
    // the folder.
    settings.freeSpace = FreeSpaceOf ? FreeSpaceOf : [](const QString& directory) {
        return QStorageInfo(directory).bytesAvailable();
    };
    backup::BackupFailure failure;
    bool ok = false;
    // Only a named folder: stored paths are never followed.
    if (targetDirectory.trimmed().isEmpty())
        failure = {backup::kCannotReadFile, QStringLiteral("没有指定恢复到的文件夹")};
    else
        ok = backup::BackupReader(std::move(settings)).read(archiveFile, QDir::cleanPath(targetDirectory), failure);
    m_errorCode = ok ? 0 : failure.code;
    m_errorDetail = ok ? QString() : failure.detail;
    return finishRun(ok);
}

} // namespace qz
