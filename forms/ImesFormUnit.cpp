#include "forms/ImesFormUnit.h"

#include "forms/DialogKeys.h"
#include "forms/WindowActivation.h"
#include "common/RunWideValues.h"
#include "forms/InputMethodLayer.h"
#include "forms/QZComboUnit.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qz {

namespace {

// An empty entry means no input method; a few of them sit below the engines
// so that one is always at hand at the end of the list.
constexpr int kEmptyEntries = 3;

} // namespace

TSelectImesForm::TSelectImesForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , Panel1(new QFrame(this))
    , Label10(new QLabel(QStringLiteral("输入法"), Panel1))
    , QZComboBox1(new TQZComboBox(Panel1))
    , Button_ok(new TQZPushButton(QStringLiteral("Button_ok"), QStringLiteral("确定"), this))
    , Button_Close(new TQZPushButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), this))
{
    setObjectName(QStringLiteral("SelectImesForm"));
    setWindowTitle(QStringLiteral("输入法选择窗口"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label10->setObjectName(QStringLiteral("Label10"));
    QZComboBox1->setObjectName(QStringLiteral("QZComboBox1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);

    const RunWideValues& v = runWide();
    QZComboBox1->setDropDownList(true);
    QZComboBox1->setEditType(TEditTypes::etString);
    QZComboBox1->setColorOnFocus(v.DefaultFocusColor);
    QZComboBox1->setColor(v.DefaultEditColor);
    QStringList entries = inputMethodLayer().installedEngines();
    for (int i = 0; i < kEmptyEntries; ++i)
        entries.append(QString());
    QZComboBox1->addItems(entries);
    // The choice in use is shown, so that OK without a change keeps it.
    QZComboBox1->setCurrentIndex(v.CurrentImeName.isEmpty() ? -1 : QZComboBox1->findText(v.CurrentImeName));
    QZComboBox1->setMinimumWidth(220);

    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(16, 16, 16, 16);
    row->addWidget(Label10);
    row->addWidget(QZComboBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(QZComboBox1, Button_ok);
    setTabOrder(Button_ok, Button_Close);

    Button_ok->OnClick = [this] { accept(); };
    Button_Close->OnClick = [this] { reject(); };
    // Escape presses OK, as the window has always done; a dialog would reject.
    auto* keys = new DialogKeys(this);
    keys->setEnterMovesOn(false);
    keys->bind(Qt::Key_Escape, Button_ok);
}

TSelectImesForm::~TSelectImesForm() = default;

void TSelectImesForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // shown again by the window system, not opened
    centreOnScreen(this);
    QZComboBox1->setFocus();
}

} // namespace qz
