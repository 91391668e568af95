#pragma once

#include "forms/QZAppFormUnit.h"

namespace qz {

class TQZDataSource;
class TQZQuery;

// The tool-bar editor of one table: Query over the table in Panel1's
// controls, the editing cycle, navigation and the confirm button. The
// descendant sets the table, the update statements and its rules.
class TQZDForm : public TQZAppForm {
    Q_OBJECT

public:
    explicit TQZDForm(Database& db, QWidget* parent = nullptr);

    TEditMode EditMode() const { return m_cycle.editMode(); }

    // The data sets edited and walked through; both Query unless changed.
    void setEditDataSet(TQZQuery* dataSet) { m_cycle.setDataSet(dataSet); }
    void setNavigationDataSet(TQZQuery* dataSet) { m_navigation.setDataSet(dataSet); }

    QFrame* Panel1;
    TQZQuery* Query;
    TQZDataSource* DS;

protected:
    void formShow() override;

private:
    FormCycle m_navigation{FormFamily::DForm};
};

} // namespace qz
