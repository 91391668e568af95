/*
 * Builds the modal dialog that asks for characters per line: one integer box of at most four
 * bytes, prefilled with the shown value. OK runs fontNumberRefusal on the box's raw text and
 * accepts only when it answers empty. Otherwise the refusal is shown and focus returns to the box.
 * After acceptance the caller reads typed(), which is trimmed.
 */
#include "waybill/SelectFontNumberFormUnit.h"

#include "common/MessageRoutines.h"
#include "forms/OneBoxDialog.h"
#include "forms/QZEditUnit.h"
#include "forms/WindowActivation.h"
#include "waybill/LayoutStatements.h"

#include <QHBoxLayout>
#include <QShowEvent>

namespace qz {

TSelectFontNumberForm::TSelectFontNumberForm(const QString& shown, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , YearEdit(new TQZEdit(this))
    , Button_ok(new TQZPushButton(QStringLiteral("Button_ok"), QStringLiteral("确定[F3]"), this))
    , Button_Close(new TQZPushButton(QStringLiteral("Button_Close"), QStringLiteral("关闭[F12]"), this))
{
    setObjectName(QStringLiteral("SelectFontNumberForm"));
    setWindowTitle(QStringLiteral("没行打印汉字数量"));
    setModal(true);
    YearEdit->setObjectName(QStringLiteral("YearEdit"));
    YearEdit->setEditType(TEditTypes::etInteger);
    YearEdit->setMaxByteLength(4);
    YearEdit->setText(shown);

    // The window's caption names what the one box asks for.
    auto* box = new QHBoxLayout;
    box->addWidget(YearEdit);
    layOutOneBoxDialog(*this, box, Button_ok, Button_Close);
    Button_ok->OnClick = [this] { okClick(); };
}

QString TSelectFontNumberForm::typed() const
{
    return YearEdit->text().trimmed();
}

void TSelectFontNumberForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only non-spontaneous shows reset position and selection, so a restore keeps what was typed.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    YearEdit->setFocus();
    // Selecting everything lets typing replace the prefilled value.
    YearEdit->selectAll();
}

void TSelectFontNumberForm::okClick()
{
    const QString refusal = fontNumberRefusal(YearEdit->text());
    if (!refusal.isEmpty()) {
        // The warning is owned by this dialog so it appears over it.
        ShowWarningMessageTo(handleOf(this), refusal);
        YearEdit->setFocus();
        return;
    }
    accept();
}

} // namespace qz
