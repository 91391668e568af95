/*
 * Builds the modal display window and colours its controls. The constructor puts the descendant's
 * area above a bottom panel with a hidden OK button and a close button, and points DS and the
 * navigation cycle at Query. ApplyFormColours runs from formCreate. It walks every child widget
 * once and handles labels, tree views and the framework's controls each by its own rule. It then
 * gives the colours to every data source and query found under the form.
 */
#include "forms/QZAppPopShowFormUnit.h"

#include "common/RunWideValues.h"
#include "common/ColorValue.h"
#include "forms/QZEditUnit.h"
#include "forms/WidgetTag.h"
#include "data/QZDataSourceUnit.h"
#include "data/QZQueryUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace qz {

TQZAppPopShowForm::TQZAppPopShowForm(Database& db, QWidget* parent)
    : FormShell(db, FormFamily::AppPopShow, parent)
    , Panel1(new QFrame(this))
    , Query(new TQZQuery(db, QStringLiteral("Query"), this))
    , DS(new TQZDataSource(this))
{
    Panel1->setObjectName(QStringLiteral("Panel1"));
    DS->setObjectName(QStringLiteral("DS"));
    DS->setDataSet(Query);
    // Navigation starts on Query; setNavigationDataSet can point it at another data set later.
    m_navigation.setDataSet(Query);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_clientLayout = new QVBoxLayout;
    layout->addLayout(m_clientLayout, 1);
    layout->addWidget(Panel1);
    auto* row = new QHBoxLayout(Panel1);
    row->addStretch();
    Button_ok = addButton<TQZPushButton>(FormButton::Ok, QStringLiteral("Button_ok"), Panel1);
    button_close = addButton<TQZPushButton>(FormButton::Close, QStringLiteral("button_close"), Panel1);
    row->addWidget(Button_ok);
    row->addWidget(button_close);
    // OK stays hidden until a descendant shows it; when clicked, it ends the dialog as accepted.
    Button_ok->hide();
    Button_ok->OnClick = [this] { accept(); };
    button_close->OnClick = [this] { close(); };
}

void TQZAppPopShowForm::ApplyFormColours()
{
    const RunWideValues& v = runWide();
    for (QWidget* w : findChildren<QWidget*>()) {
        // A label is only ever given a background colour, and only when its tag is 0; the continue
        // keeps every label out of the control rules below.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (widgetTag(label) == 0) {
                QPalette p = label->palette();
                p.setColor(QPalette::Window, colorFromBgr(v.DefaultBrowseColor));
                label->setPalette(p);
            }
            continue;
        }
        // A tree view gets the browse colour as the base behind its items.
        if (qobject_cast<QTreeView*>(w)) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, colorFromBgr(v.DefaultBrowseColor));
            w->setPalette(p);
            continue;
        }
        // The control interface is found by dynamic_cast, so it works on any widget that inherits
        // it. Widgets without it, buttons and controls of kind Other are skipped.
        auto* control = dynamic_cast<QZControl*>(w);
        if (!control || control->kind() == QZControl::Kind::Button || control->kind() == QZControl::Kind::Other)
            continue;
        control->setFocusColor(v.DefaultFocusColor);
        // A read-only field keeps the look the framework gave it.
        if (!(qobject_cast<TQZDBEdit*>(w) && widgetTag(w) == 3))
            control->setColor(v.DefaultBrowseColor);
        // A table view that is also a framework control gets both headers, resizable columns, grid
        // lines and Tab moving between cells.
        if (auto* grid = qobject_cast<QTableView*>(w)) {
            grid->horizontalHeader()->setVisible(true);
            grid->verticalHeader()->setVisible(true);
            grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
            grid->setShowGrid(true);
            grid->setTabKeyNavigation(true);
        }
    }
    // Data sources and queries are found as objects under the form, not only as widgets, and each
    // one gets the run's colours.
    for (TQZDataSource* source : findChildren<TQZDataSource*>()) {
        source->BrowseColor = v.DefaultBrowseColor;
        source->EditColor = v.DefaultEditColor;
    }
    for (TQZQuery* query : findChildren<TQZQuery*>())
        query->setColorOnFocus(v.DefaultFocusColor);
}

} // namespace qz
