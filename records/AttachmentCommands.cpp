/*
 * Implements the attachment commands on the current row of a query: choosing and storing a file,
 * checking before a save, deleting, and viewing or exporting. A stored file sits under the path
 * storedAttachmentPath builds from the row's id column, and the title column holds the chosen
 * file's name part, so a row and its file are kept in step through those two fields. Each window
 * the commands need comes through AttachmentDialogs, and a command returns quietly when the
 * callback it needs is empty.
 */
#include "records/AttachmentCommands.h"

#include "common/MessageRoutines.h"
#include "data/QZQueryUnit.h"
#include "exchange/DocumentOpener.h"
#include "records/AttachmentFiles.h"
#include "records/AttachmentRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qz {

namespace {

// Wraps a title in double quotes for the messages shown to the person.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Copies the chosen file over the stored one; the title changes only with
// the file.
bool storeFile(TQZQuery& list, const AttachmentKind& kind, const QString& chosen, const QString& rootDirectory)
{
    // Without an id there is no stored path to copy to, so the title is left untouched.
    const QString id = list.fieldText(kind.idColumn);
    if (id.isEmpty())
        return false;
    if (!copyFileReplacing(chosen, storedAttachmentPath(rootDirectory, id), true))
        return false;
    // The title is set only after the copy succeeded, so a failed copy leaves the row naming the
    // file it had.
    list.setFieldValue(kind.titleColumn, AttachmentNamePart(chosen));
    return true;
}

// The stored file of the current row, or none after the "does not exist" message.
QString existingStoredFile(const TQZQuery& list, const AttachmentKind& kind, const QString& rootDirectory)
{
    const QString title = list.fieldText(kind.titleColumn);
    const QString stored = storedAttachmentPath(rootDirectory, list.fieldText(kind.idColumn));
    // An empty id and a missing file give the same warning, worded with the row's title, and an
    // empty answer that callers take as "stop".
    if (list.fieldText(kind.idColumn).isEmpty() || !QFileInfo(stored).isFile()) {
        ShowWarningMessage(quoted(title) + kind.missing);
        return {};
    }
    return stored;
}

void exportAttachment(const TQZQuery& list, const AttachmentKind& kind, const QString& rootDirectory,
                      AttachmentPlace place, const AttachmentDialogs& dialogs)
{
    // The target is asked for before the stored file is checked, so a missing file is only
    // reported after the person has picked where to save it.
    if (!dialogs.chooseExportPath)
        return;
    const QString target = dialogs.chooseExportPath(AttachmentNamePart(list.fieldText(kind.titleColumn)));
    if (target.isEmpty())
        return;
    const QString stored = existingStoredFile(list, kind, rootDirectory);
    if (stored.isEmpty())
        return;
    if (!copyFileReplacing(stored, target, false)) {
        // Only this failure message depends on the place: the editor and the list each have their
        // own wording.
        ShowWarningMessage(place == AttachmentPlace::Editor ? kind.exportFailedInEditor : kind.exportFailedInList);
        return;
    }
    ShowWarningMessage(kind.exportedTo + QDir::toNativeSeparators(target));
}

void viewAttachment(const TQZQuery& list, const AttachmentKind& kind, const QString& rootDirectory,
                    const QString& tempDirectory, const AttachmentDialogs& dialogs)
{
    const QString title = list.fieldText(kind.titleColumn);
    const QString stored = existingStoredFile(list, kind, rootDirectory);
    if (stored.isEmpty())
        return;
    // A title is data, not a path: only its name part, in the user's own folder.
    const QString copy = viewingCopyPath(tempDirectory, title);
    if (copy.isEmpty()) {
        ShowWarningMessage(quoted(title) + kind.missing);
        return;
    }
    if (!copyFileReplacing(stored, copy, false)) {
        ShowWarningMessage(kind.viewCopyFailed);
        return;
    }
    // Pictures go to the picture callback, or nowhere when it is empty; any other type opens the
    // copy with openDocument.
    if (kind.type == AttachmentType::Picture) {
        if (dialogs.showPicture)
            dialogs.showPicture(copy, title);
    } else {
        openDocument(copy);
    }
}

} // namespace

bool chooseAttachmentFile(TQZQuery& list, const AttachmentKind& kind, const QString& rootDirectory,
                          const AttachmentDialogs& dialogs)
{
    if (!list.isOpen() || !list.isEditing())
        return false;
    const QString before = list.fieldText(kind.titleColumn);
    // A row that already names a file goes on only after the person confirms the replacement; a
    // row without a title is never asked about.
    if (!before.isEmpty() && !AskQuestion(kind.replacedBefore + quoted(before) + kind.replacedAfter))
        return false;
    // The stored file takes the row's number, so the row is written first.
    const bool savedNow = list.isNewRecord();
    if (savedNow) {
        if (!list.SaveRecord())
            return false;
        // An empty list after the save means there is no current row to edit and store against, so
        // the command stops.
        if (list.isEmpty())
            return false;
        list.EditRecord();
    }
    const QString chosen = dialogs.chooseFile ? dialogs.chooseFile(kind.openFilter) : QString();
    if (chosen.isEmpty())
        return false;
    // A path whose name part is empty, such as one ending in a separator, is refused with the
    // "must choose" message.
    if (AttachmentNamePart(chosen).isEmpty()) {
        ShowWarningMessage(kind.mustChoose);
        return false;
    }
    if (kind.type == AttachmentType::Picture && !PictureFormatAccepted(chosen)) {
        ShowWarningMessage(QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式"));
        return false;
    }
    const QString folder = attachmentFolder(rootDirectory);
    // mkpath also succeeds when the folder already exists; only a failure to create it stops here.
    if (!QDir().mkpath(folder)) {
        ShowWarningMessage(QStringLiteral("文件夹 ") + QDir::toNativeSeparators(folder)
                           + QStringLiteral(" 建立过程发生错误"));
        return false;
    }
    if (storeFile(list, kind, chosen, rootDirectory))
        return true;
    if (savedNow) {
        // The row was made for this file only.
        list.setSkipConfirmation(true);
        list.DeleteRecord();
    }
    ShowErrorMessage(kind.saveFailed);
    return false;
}

bool attachmentReadyToSave(const TQZQuery& list, const AttachmentKind& kind)
{
    // A row counts as ready when its title is set, since the title is only written once a file has
    // been stored.
    if (!list.fieldText(kind.titleColumn).isEmpty())
        return true;
    ShowWarningMessage(kind.mustChoose);
    return false;
}

bool deleteAttachment(TQZQuery& list, const AttachmentKind& kind, const QString& rootDirectory)
{
    if (!list.isOpen() || list.isEmpty() || list.recNo() < 0 || list.isEditing())
        return false;
    // Both values are read before the delete, while the current row is still the attachment's.
    const QString id = list.fieldText(kind.idColumn);
    const bool hasFile = !list.fieldText(kind.titleColumn).isEmpty();
    // Asks, and on No or a failed delete raises the silent abort: the file
    // stays with its row.
    list.DeleteRecord();
    // A row without a title has no stored file to remove; a failed removal is not reported.
    if (hasFile && !id.isEmpty())
        QFile::remove(storedAttachmentPath(rootDirectory, id));
    return true;
}

void viewOrExportAttachment(const TQZQuery& list, const AttachmentKind& kind, const QString& rootDirectory,
                            const QString& tempDirectory, AttachmentPlace place, const AttachmentDialogs& dialogs)
{
    const bool hasRow = list.isOpen() && !list.isEmpty() && list.recNo() >= 0;
    const QString title = hasRow ? list.fieldText(kind.titleColumn) : QString();
    // An empty title ends the command; only the picture kind tells the person why.
    if (title.isEmpty()) {
        if (kind.type == AttachmentType::Picture)
            ShowWarningMessage(QStringLiteral("没有保存的图片"));
        return;
    }
    if (!dialogs.chooseAction)
        return;
    const int choice = dialogs.chooseAction(kind.firstChoice, kind.secondChoice);
    if (choice == 0)
        return;
    // Any non-zero choice other than the kind's view choice leads to export.
    if (choice == kind.viewChoice)
        viewAttachment(list, kind, rootDirectory, tempDirectory, dialogs);
    else
        exportAttachment(list, kind, rootDirectory, place, dialogs);
}

} // namespace qz
