#include "records/BatchDelete.h"

#include "common/AppErrors.h"
#include "data/Database.h"
#include "data/DatabaseError.h"
#include "data/QZQueryUnit.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace qz {

namespace {

// Written after 100 deletions, then after every 101 more: the count passes
// the limit one record before it is reset.
constexpr int kWriteAfter = 100;

const QString kDocumentsFailed = QStringLiteral("该快件记录的电子文档记录删除过程发生错误");
const QString kPicturesFailed = QStringLiteral("该快件记录的图片资料删除过程发生错误");

struct AttachmentTable {
    QString selectHead;
    QString deleteHead;
    const QString& failure;
};

const AttachmentTable kDocuments{
    QStringLiteral("SELECT FILE_RECORD_ID,FILE_TITLE_NAME FROM QZ_CLIENT_MASTER_FILE_TABLE WHERE CLIENT_RECORD_ID = '"),
    QStringLiteral("DELETE FROM QZ_CLIENT_MASTER_FILE_TABLE WHERE CLIENT_RECORD_ID = '"), kDocumentsFailed};
const AttachmentTable kPictures{
    QStringLiteral(
        "SELECT PICTURE_RECORD_ID,PICTURE_TITLE_NAME FROM QZ_CLIENT_MASTER_PICTURE_TABLE WHERE CLIENT_RECORD_ID = '"),
    QStringLiteral("DELETE FROM QZ_CLIENT_MASTER_PICTURE_TABLE WHERE CLIENT_RECORD_ID = '"), kPicturesFailed};

// A stored file is named by its row's id; an id that could leave the folder
// names no file of ours.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The files of one record's rows in one attachment table: those with a title.
void collectFiles(Database& db, const AttachmentTable& table, const QString& quotedId, const QDir& folder,
                  QStringList& files)
{
    const auto rows = OpenSql(db, table.selectHead + quotedId + QStringLiteral("'"));
    for (bool row = !rows->eof(); row; row = rows->next())
        if (!rows->text(1).isEmpty() && isPlainFileName(rows->text(0)))
            files.append(folder.filePath(rows->text(0)));
}

// Deletes a record's document and picture rows, then their files. The rows
// go first and together: a failure keeps both tables' rows and every file,
// so no kept row names a deleted file. Answers the warning of a failure.
QString removeAttachments(Database& db, const QString& id, const QDir& folder)
{
    const QString quotedId = sqlText(id);
    QStringList files;
    const AttachmentTable* failing = &kDocuments;
    try {
        collectFiles(db, kDocuments, quotedId, folder, files);
        failing = &kPictures;
        collectFiles(db, kPictures, quotedId, folder, files);
        failing = &kDocuments;
        std::optional<TransactionGuard> transaction;
        if (!db.inTransaction())
            transaction.emplace(db);
        for (const AttachmentTable* table : {&kDocuments, &kPictures}) {
            failing = table;
            if (!ExecSql(db, table->deleteHead + quotedId + QStringLiteral("'")))
                return table->failure;
        }
        if (transaction)
            transaction->commit();
    } catch (const DatabaseError&) {
        return failing->failure;
    }
    for (const QString& file : std::as_const(files))
        QFile::remove(file); // a file already gone is no failure
    return {};
}

} // namespace

BatchDeleteResult batchDeleteListed(Database& db, TQZQuery& list, const QString& rootDirectory,
                                    const BatchDeleteProgress& progress)
{
    BatchDeleteResult result;
    const QDir folder(QDir(rootDirectory).filePath(QStringLiteral("DataFile")));
    const bool wasDeferred = list.deferredDelete();
    list.setDeferredDelete(true);
    struct RestoreFlag {
        TQZQuery& list;
        bool on;
        ~RestoreFlag() { list.setDeferredDelete(on); }
    } restore{list, wasDeferred};

    const auto write = [&]() {
        const int pending = list.pendingDeletionCount();
        if (!list.ApplyUpdates()) {
            list.CancelUpdates();
            return false;
        }
        result.deleted += pending;
        return true;
    };
    const auto end = [&](BatchDeleteEnd how, const QString& message = {}) {
        result.end = write() ? how : BatchDeleteEnd::Abandoned;
        if (result.end == how)
            result.message = message;
        return result;
    };
    const auto stopped = [&] { return progress.stopped && progress.stopped(); };

    int done = 0;
    int sinceWrite = 0;
    for (;;) {
        if (list.isEmpty())
            return end(BatchDeleteEnd::Finished);
        ++done;
        if (++sinceWrite > kWriteAfter) {
            sinceWrite = 0;
            if (!write()) {
                result.end = BatchDeleteEnd::Abandoned;
                return result;
            }
        }
        stopped(); // a Stop pressed now is answered after this record
        if (progress.setPosition)
            progress.setPosition(done);
        if (list.isEmpty())
            continue;
        list.first();
        const QString failure =
            removeAttachments(db, list.fieldText(QStringLiteral("CLIENT_RECORD_ID")), folder);
        if (!failure.isEmpty())
            return end(BatchDeleteEnd::Abandoned, failure);
        try {
            list.setSkipConfirmation(true);
            list.DeleteRecord();
        } catch (const SilentAbort&) {
            return end(BatchDeleteEnd::Abandoned);
        }
        if (stopped())
            return end(BatchDeleteEnd::Cancelled);
    }
}

} // namespace qz
