/*
 * Builds a tool-bar window: a styled frame holding a strip of large buttons in a fixed order, with
 * the descendant's area laid out below it. The constructor makes the standard buttons through
 * addButton and the navigation, extra and confirm buttons through addTool, then sizes every tool
 * button alike. Only confirm and close get handlers here. Confirm records its result in the shared
 * FormCycle, which Confirmed() reads. formShow puts the keyboard focus on the strip.
 */
#include "forms/QZAppFormUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qz {

TQZAppForm::TQZAppForm(Database& db, QWidget* parent)
    : TQZAppForm(db, FormFamily::AppForm, parent)
{
}

TQZAppForm::TQZAppForm(Database& db, FormFamily family, QWidget* parent)
    : TQZBaseForm(db, family, parent)
    , CoolBar1(new QFrame(this))
    , ToolBar1(new QFrame(CoolBar1))
    , m_cycle(family)
{
    // A window with an owner is the owner's child window and stays above it.
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    CoolBar1->setFrameShape(QFrame::StyledPanel);
    ToolBar1->setFocusPolicy(Qt::ClickFocus);
    auto* band = new QHBoxLayout(CoolBar1);
    band->setContentsMargins(2, 2, 2, 2);
    band->addWidget(ToolBar1);
    // m_toolLayout must exist before the first addTool call, because addTool adds its button to
    // it.
    m_toolLayout = new QHBoxLayout(ToolBar1);
    m_toolLayout->setContentsMargins(0, 0, 0, 0);
    m_toolLayout->setSpacing(0);

    button_add = addButton<TQZToolButton>(FormButton::Add, QStringLiteral("button_add"), ToolBar1);
    button_edit = addButton<TQZToolButton>(FormButton::Edit, QStringLiteral("button_edit"), ToolBar1);
    button_delete = addButton<TQZToolButton>(FormButton::Delete, QStringLiteral("button_delete"), ToolBar1);
    button_save = addButton<TQZToolButton>(FormButton::Save, QStringLiteral("button_save"), ToolBar1);
    button_cancel = addButton<TQZToolButton>(FormButton::Cancel, QStringLiteral("button_cancel"), ToolBar1);
    button_find = addButton<TQZToolButton>(FormButton::Find, QStringLiteral("button_find"), ToolBar1);
    // The six editing buttons go into the strip first, so they stand left of the navigation
    // buttons.
    for (TQZToolButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, button_find})
        m_toolLayout->addWidget(b);
    // addTool puts each button into the strip itself; the addButton buttons are placed by the
    // explicit addWidget calls around it.
    button_First = addTool(QStringLiteral("button_First"), QStringLiteral("头一条"));
    button_Prior = addTool(QStringLiteral("button_Prior"), QStringLiteral("前一条 "));
    button_next = addTool(QStringLiteral("button_next"), QStringLiteral("下一条"));
    button_Last = addTool(QStringLiteral("button_Last"), QStringLiteral("末一条"));
    Button_Other = addTool(QStringLiteral("Button_Other"), QStringLiteral("补充"));
    button_check = addTool(QStringLiteral("button_check"), QStringLiteral("确认"));
    button_print = addButton<TQZToolButton>(FormButton::Print, QStringLiteral("button_print"), ToolBar1);
    button_close = addButton<TQZToolButton>(FormButton::Close, QStringLiteral("button_close"), ToolBar1);
    m_toolLayout->addWidget(button_print);
    m_toolLayout->addWidget(button_close);
    m_toolLayout->addStretch();
    // Only the tool buttons that already exist get the 49×51 size and the icon over the text. A
    // descendant's constructor runs after this one, so buttons it adds later keep their own size.
    for (TQZToolButton* b : findChildren<TQZToolButton*>()) {
        b->setFixedSize(49, 51);
        b->setIconSize(QSize(24, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
    }
    // These are hidden after sizing, so a descendant that shows them later gets buttons of the
    // same size as the rest.
    for (TQZToolButton* b : {button_First, button_Prior, button_next, button_Last, Button_Other})
        b->hide();

    button_check->OnClick = [this] { m_cycle.confirm(); };
    button_close->OnClick = [this] { close(); };

    // The bar sits at the top with no margin, and the client layout takes all spare height through
    // its stretch of 1.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CoolBar1);
    m_clientLayout = new QVBoxLayout;
    layout->addLayout(m_clientLayout, 1);
}

TQZToolButton* TQZAppForm::addTool(const QString& name, const QString& caption)
{
    auto* button = new TQZToolButton(name, caption, ToolBar1);
    m_toolLayout->addWidget(button);
    return button;
}

void TQZAppForm::formShow()
{
    // The focus is moved only while the bar is shown.
    if (CoolBar1->isVisible())
        ToolBar1->setFocus();
}

} // namespace qz
