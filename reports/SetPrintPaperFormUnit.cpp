/*
 * Builds a modal dialog with two integer boxes for a custom paper's width and height in
 * millimetres, both seeded from the current size. "确定" passes both texts to checkCustomPaperSize;
 * on a problem it warns and focuses the box the problem names, otherwise it stores the parsed size
 * and accepts. "关闭" rejects and leaves the stored size empty. ask() runs the dialog and returns
 * that stored size.
 */
#include "reports/SetPrintPaperFormUnit.h"

#include "common/MessageRoutines.h"
#include "forms/DialogKeys.h"
#include "forms/InputFilter.h"
#include "forms/QZEditUnit.h"
#include "reports/ReportDesigner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qz {

namespace {

// Longest text, in characters, that either size box accepts.
constexpr int kSizeLength = 7;

} // namespace

// addSizeBox runs during member initialisation, once the base form exists, so each box can be
// parented to this window.
TSetPrintPaperForm::TSetPrintPaperForm(Database& db, QSize currentMm, QWidget* parent)
    : TQZBaseForm(db, parent)
    , QZEdit1(addSizeBox(QStringLiteral("QZEdit1"), currentMm.width()))
    , QZEdit2(addSizeBox(QStringLiteral("QZEdit2"), currentMm.height()))
    , Button_ok(new TQZPushButton(QStringLiteral("Button_ok"), QStringLiteral("确定"), this))
    , Button_Close(new TQZPushButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), this))
{
    setObjectName(QStringLiteral("SetPrintPaperForm"));
    setWindowTitle(QStringLiteral("自定义纸张大小设置窗口"));

    // Row i pairs caption i with box i, and the label's buddy lets its shortcut focus that box;
    // the unit label takes row 2 under the boxes.
    auto* grid = new QGridLayout;
    const QStringList captions{QStringLiteral("纸张宽度"), QStringLiteral("纸张高度")};
    const QList<TQZEdit*> boxes{QZEdit1, QZEdit2};
    for (int i = 0; i < boxes.size(); ++i) {
        auto* label = new QLabel(captions[i], this);
        label->setBuddy(boxes[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(boxes[i], i, 1);
    }
    auto* unit = new QLabel(QStringLiteral("单位:毫米"), this);
    unit->setObjectName(QStringLiteral("Label_Unit"));
    grid->addWidget(unit, 2, 1);
    grid->setColumnMinimumWidth(1, 120);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The window takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(QZEdit1, QZEdit2);
    setTabOrder(QZEdit2, Button_ok);
    setTabOrder(Button_ok, Button_Close);

    new DialogKeys(this); // Enter in a box moves on to the next
    Button_ok->OnClick = [this] { Button_okClick(); };
    Button_Close->OnClick = [this] { reject(); };
    prepareForm();
}

TQZEdit* TSetPrintPaperForm::addSizeBox(const QString& name, int value)
{
    auto* box = new TQZEdit(this);
    box->setObjectName(name);
    box->setEditType(TEditTypes::etInteger);
    box->setMaxLength(kSizeLength);
    box->setText(QString::number(value));
    return box;
}

void TSetPrintPaperForm::formShow()
{
    // The width text is selected so that typing replaces it.
    QZEdit1->setFocus();
    QZEdit1->selectAll();
}

void TSetPrintPaperForm::Button_okClick()
{
    // A problem's box value of 0 means the width box; any other value means the height box.
    if (const auto problem = checkCustomPaperSize(QZEdit1->text(), QZEdit2->text())) {
        ShowWarningMessage(problem->message);
        (problem->box == 0 ? QZEdit1 : QZEdit2)->setFocus();
        return;
    }
    // Parsed only once the check has passed; trimming drops surrounding spaces before toInt.
    m_size = QSize(QZEdit1->text().trimmed().toInt(), QZEdit2->text().trimmed().toInt());
    accept();
}

std::optional<QSize> TSetPrintPaperForm::ask(Database& db, QSize currentMm, QWidget* parent)
{
    TSetPrintPaperForm form(db, currentMm, parent);
    // The answer is read after the window is gone, so it must outlive its closing.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    // Any result other than Accepted, including closing the window, yields nothing.
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.paperSizeMm();
}

} // namespace qz
