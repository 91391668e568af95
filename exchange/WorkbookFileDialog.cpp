#include "exchange/WorkbookFileDialog.h"

#include <QFileDialog>

namespace qz {

QString askWorkbookFile(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("选择记录客户资料的Excel文件"));
    dialog.setObjectName(QStringLiteral("OpenWorkbookDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Both workbook formats and text files (the dialog matches either case).
    dialog.setNameFilter(QStringLiteral("Excel (*.xls *.xlsx *.csv)"));
    // The same dialog on every desktop, and one a test can answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace qz
