#pragma once

#include "records/SearchConditions.h"
#include "records/SearchValueBoxes.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace qz {

class TQZFindForm;
class TQZQuery;

// The search component of lists searched by several conditions. The owner
// gives the searchable columns, shows the window and builds its own
// statement from the conditions, or lists everything when all data were
// chosen. The window is made once and kept, with its conditions, until new
// columns come or the conditions are cleared.
class TFindFormDialog : public QObject, public SearchDialogSettings {
    Q_OBJECT

public:
    explicit TFindFormDialog(QObject* owner = nullptr);
    ~TFindFormDialog() override;

    void SetFindFields(const TFieldsDataArray& fields);
    void SetRelations(const TFindConnectNamearray& relations);
    // True when the window closed with OK or with "全部数据".
    bool Execute();
    bool IsAllData() const;
    QStringList GetExpressions() const;
    QString GetConditionText() const;
    void ClearConditions();

    TQZFindForm* window() const { return m_form.get(); }

private:
    SearchSession m_session;
    std::unique_ptr<TQZFindForm> m_form;
};

// Runs the owner's search statement on its list query with the progress
// window shown, then tells how many records were found.
void RunSearchQuery(TQZQuery& query, const QString& sql);

} // namespace qz
