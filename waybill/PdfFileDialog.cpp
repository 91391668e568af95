#include "waybill/PdfFileDialog.h"

#include <QFileDialog>

namespace qz {

QString askPdfFileName(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("输出PDF文件"));
    dialog.setObjectName(QStringLiteral("SavePdfDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PDF文件 (*.pdf *.PDF)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The same dialog on every desktop, and one a test can answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace qz
