#pragma once

#include "forms/FormCycle.h"
#include "forms/FormShell.h"

class QFrame;
class QVBoxLayout;

namespace qz {

class TQZDataSource;
class TQZQuery;

// The modal display or print window: an OK button (hidden until a
// descendant shows it) and a close button, a query, and navigation
// handlers for descendants that add navigation buttons.
class TQZAppPopShowForm : public FormShell {
    Q_OBJECT

public:
    explicit TQZAppPopShowForm(Database& db, QWidget* parent = nullptr);

    // The data set the navigation handlers walk through; Query at first.
    void setNavigationDataSet(TQZQuery* dataSet) { m_navigation.setDataSet(dataSet); }
    TQZQuery* navigationDataSet() const { return m_navigation.dataSet(); }

    // Gives every input, grid, data source and query of the form the
    // run's colours and every grid its full set of lines and titles.
    void ApplyFormColours();

    QFrame* Panel1;
    TQZPushButton* Button_ok;
    TQZPushButton* button_close;
    TQZQuery* Query;
    TQZDataSource* DS;

    // The navigation handlers.
    void FirstClick() { m_navigation.first(); }
    void PriorClick() { m_navigation.prior(); }
    void NextClick() { m_navigation.next(); }
    void LastClick() { m_navigation.last(); }

protected:
    void formCreate() override { ApplyFormColours(); }
    // The area above the button panel for the descendant's controls.
    QVBoxLayout* clientLayout() const { return m_clientLayout; }

private:
    FormCycle m_navigation{FormFamily::AppPopShow};
    QVBoxLayout* m_clientLayout;
};

} // namespace qz
