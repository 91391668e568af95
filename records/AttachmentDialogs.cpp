/*
 * Builds the AttachmentDialogs callbacks for one parent widget, backing each with a Qt dialog or a
 * form from this program. The file dialogs are Qt's non-native ones, and return an empty string on
 * cancel or when nothing was selected.
 */
#include "records/AttachmentDialogs.h"

#include "forms/SelectItemQueryFormUnit.h"
#include "records/ShowPictureFormUnit.h"

#include <QFileDialog>
#include <QPointer>

namespace qz {

namespace {

QString askFile(QWidget* parent, const QString& filter)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    // ExistingFile lets only one existing file be picked; an empty filter keeps the dialog's
    // default of all files.
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString askExportPath(QWidget* parent, const QString& proposedName)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The proposed name is only preselected; the person may pick any path, existing or not.
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

AttachmentDialogs attachmentDialogs(QWidget* parent)
{
    // The QPointer turns null if the parent is destroyed, so a later callback opens its dialog
    // with no parent instead of a dangling one.
    QPointer<QWidget> owner(parent);
    AttachmentDialogs dialogs;
    dialogs.chooseFile = [owner](const QString& filter) { return askFile(owner, filter); };
    dialogs.chooseAction = [](const QString& first, const QString& second) {
        return ChooseOne(first, second, QStringLiteral("操作选择窗口"));
    };
    dialogs.chooseExportPath = [owner](const QString& proposed) { return askExportPath(owner, proposed); };
    dialogs.showPicture = [owner](const QString& path, const QString& title) {
        TShowPictureForm viewer(owner);
        viewer.setWindowTitle(QStringLiteral("图片显示窗口"));
        // The viewer is shown only when the picture loaded.
        if (viewer.LoadPicture(path, title))
            viewer.exec();
    };
    return dialogs;
}

} // namespace qz
