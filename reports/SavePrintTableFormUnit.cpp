/*
 * A modal dialog with one title box and two buttons, arranged by layOutOneBoxDialog. The Ok button
 * runs okClick, which tests the text with templateTitleRefusal and accepts only when there is no
 * refusal. The caller then reads title(), which has its surrounding blanks removed.
 */
#include "reports/SavePrintTableFormUnit.h"

#include "common/MessageRoutines.h"
#include "forms/OneBoxDialog.h"
#include "forms/QZEditUnit.h"
#include "forms/WindowActivation.h"
#include "reports/SavePrintTableEditRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>

namespace qz {

namespace {

// PRINT_NAME holds 180 bytes.
constexpr int kTitleBytes = 180;

} // namespace

// CustomizeWindowHint with only the title and close hints leaves just the title bar and its close
// button.
TSavePrintTableForm::TSavePrintTableForm(const QString& initialTitle, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Edit_Title(new TQZEdit(this))
    , Button_ok(new TQZPushButton(QStringLiteral("Button_ok"), QStringLiteral("确定[F3]"), this))
    , Button_Close(new TQZPushButton(QStringLiteral("Button_Close"), QStringLiteral("关闭[F12]"), this))
{
    setObjectName(QStringLiteral("SavePrintTableForm"));
    setWindowTitle(QStringLiteral("报表模板标题录入编辑选择窗口"));
    setModal(true);
    Edit_Title->setObjectName(QStringLiteral("Edit_Title"));
    // The limit of 180 bytes matches the PRINT_NAME column.
    Edit_Title->setMaxByteLength(kTitleBytes);
    Edit_Title->setText(initialTitle);
    Edit_Title->setMinimumWidth(280);

    auto* box = new QHBoxLayout;
    box->addWidget(new QLabel(QStringLiteral("报表模板标题"), this));
    box->addWidget(Edit_Title, 1);
    layOutOneBoxDialog(*this, box, Button_ok, Button_Close);
    Button_ok->OnClick = [this] { okClick(); };
}

QString TSavePrintTableForm::title() const
{
    // For example, "  报表 " comes back as "报表".
    return Edit_Title->text().trimmed();
}

void TSavePrintTableForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows made by the program re-centre the dialog and select the text again; a show from
    // the window system leaves both alone.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    Edit_Title->setFocus();
    Edit_Title->selectAll();
}

void TSavePrintTableForm::okClick()
{
    // The untrimmed text is passed on, because templateTitleRefusal trims it itself.
    const QString refusal = templateTitleRefusal(Edit_Title->text());
    if (!refusal.isEmpty()) {
        // After the warning, the title box gets the focus back and the dialog stays open.
        ShowWarningMessageTo(handleOf(this), refusal);
        Edit_Title->setFocus();
        return;
    }
    accept();
}

} // namespace qz
