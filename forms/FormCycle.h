#pragma once

#include "forms/FormKeys.h"
#include "data/QZQueryUnit.h"

#include <QPointer>

namespace qz {


// What a tool-bar editor is doing with its record.
enum class TEditMode { None, Adding, Editing, Checking };

// The add, edit, save, cancel and delete cycle, the record navigation, the
// OK check and the close refusal of a form family, over the data set the
// form edits. A click on a closed data set is abandoned without a word;
// refusals of the query itself show their message and raise SilentAbort.
// The window does its own focusing around these steps.
class FormCycle {
public:
    explicit FormCycle(FormFamily family);

    FormFamily family() const { return m_family; }
    void setDataSet(TQZQuery* dataSet) { m_dataSet = dataSet; }
    TQZQuery* dataSet() const { return m_dataSet; }

    // Each answers whether the query was asked to act.
    bool add();
    bool edit();
    bool remove();
    bool save();
    bool cancel();

    // Record navigation with its messages at either end.
    void first();
    void prior();
    void next();
    void last();

    // False, after "必须选择一个记录", when there is no record to choose.
    bool ok() const;
    // The confirm button of the tool-bar editors.
    void confirm();
    // True, after the family's message, while a record is being added or
    // edited; such a form stays open.
    bool refusesClose() const;
    // The form is activated again: an edit that can no longer be saved is dropped.
    void reactivated(bool saveEnabled);

    // Set by the add button of the one-record editor.
    bool adding() const { return m_adding; }
    TEditMode editMode() const { return m_editMode; }
    bool confirmed() const { return m_confirmed; }
    void setConfirmed(bool confirmed) { m_confirmed = confirmed; }

private:
    bool isOpen() const;
    bool isEmpty() const;
    // First and last: false when there is nothing to move over.
    bool canNavigate() const;

    FormFamily m_family;
    QPointer<TQZQuery> m_dataSet;
    bool m_adding = false;
    TEditMode m_editMode = TEditMode::None;
    bool m_confirmed = false;
};

} // namespace qz
