#include "reports/ReportFileDialogs.h"

#include <QFileDialog>

namespace qz {

namespace {

// Template files carry no extension in the template folder; elsewhere the
// person may give them one, so every file is offered as well.
const QStringList kFilters{QStringLiteral("报表模板文件 (*.qzr)"), QStringLiteral("所有文件 (*)")};

QString chosenFile(QFileDialog& dialog)
{
    // The same dialog on every desktop, and one a test can answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(kFilters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

QString askReportTemplateToOpen(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("打开报表模板"));
    dialog.setObjectName(QStringLiteral("OpenReportTemplateDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenFile(dialog);
}

QString askReportTemplateToSave(QWidget* parent, const QString& proposed)
{
    QFileDialog dialog(parent, QStringLiteral("保存报表模板"));
    dialog.setObjectName(QStringLiteral("SaveReportTemplateDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    return chosenFile(dialog);
}

} // namespace qz
