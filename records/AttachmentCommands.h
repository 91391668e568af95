#pragma once

#include <QString>

#include <functional>

namespace qz {

struct AttachmentKind;
class TQZQuery;

// What the attachment commands ask of the windows around them; each may be
// left empty where the command cannot come to it.
struct AttachmentDialogs {
    // The open dialog with the kind's filter: the chosen path, empty on cancel.
    std::function<QString(const QString& filter)> chooseFile;
    // The choice window with two options: 1, 2, or 0 on cancel.
    std::function<int(const QString& first, const QString& second)> chooseAction;
    // The save dialog proposing a name: the chosen path, empty on cancel.
    std::function<QString(const QString& proposedName)> chooseExportPath;
    // Shows the viewing copy of a picture; its title gives the type.
    std::function<void(const QString& path, const QString& title)> showPicture;
};

// Where the attachment is viewed or exported from: the wording of a failed
// document export differs.
enum class AttachmentPlace { List, Editor };

// The file-name button while adding or editing: asks before replacing a
// chosen file, saves a new row first, lets the person choose, checks the
// name and type, and copies the file into DataFile under the attachment's
// number. True when the file was stored (the row then names it and stays in
// edit state; the old stored file is gone only now, replaced in one step).
// A failed copy leaves the old file and an existing row as they were; a row
// saved by this very step is deleted again.
bool chooseAttachmentFile(TQZQuery& list, const AttachmentKind& kind, const QString& rootDirectory,
                          const AttachmentDialogs& dialogs);

// Before saving: false, after its message, when no file was chosen.
bool attachmentReadyToSave(const TQZQuery& list, const AttachmentKind& kind);

// Deletes the current attachment after the question; its stored file goes
// only once the row is gone. Answers whether the row was deleted.
bool deleteAttachment(TQZQuery& list, const AttachmentKind& kind, const QString& rootDirectory);

// The view-or-export choice on the current attachment.
void viewOrExportAttachment(const TQZQuery& list, const AttachmentKind& kind, const QString& rootDirectory,
                            const QString& tempDirectory, AttachmentPlace place, const AttachmentDialogs& dialogs);

} // namespace qz
