#pragma once

#include "records/SearchConditions.h"
#include "records/SearchValueBoxes.h"

#include <QObject>

#include <memory>

namespace qz {

class TQZFindSimpleForm;

// The search component of lists searched by one condition (users, the
// attachments). Made once with its window, which keeps the last choice.
class TFindSimpleFormDialog : public QObject, public SearchDialogSettings {
    Q_OBJECT

public:
    explicit TFindSimpleFormDialog(QObject* owner = nullptr);
    ~TFindSimpleFormDialog() override;

    void SetFindFields(const TFieldsDataArray& fields);
    void SetRelations(const TFindConnectNamearray& relations);
    bool Execute();
    bool IsAllData() const;
    QString GetExpression() const;

    TQZFindSimpleForm* window() const { return m_form.get(); }

private:
    SearchSession m_session;
    std::unique_ptr<TQZFindSimpleForm> m_form;
};

} // namespace qz
