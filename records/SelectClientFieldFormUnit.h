#pragma once

#include "forms/FormButtons.h"
#include "records/ClientFieldRow.h"

#include <QDialog>

class QCheckBox;
class QLabel;

namespace qz {

class Database;
class TQZComboBox;
class TQZEdit;

// The field chooser of one position: caption, record column, input kind and
// the sort flag. OK writes the position's row at once; Esc presses OK too.
class TSelectClientFieldForm : public QDialog {
    Q_OBJECT

public:
    // `position`: 1 to 20, 21 the address, 26 the remarks; `current` the row
    // the position holds or is offered (an empty column for none).
    TSelectClientFieldForm(Database& db, int position, const ClientFieldRow& current, QWidget* owner = nullptr);

    // The caption the position shows after OK ("未定义" once cleared).
    QString caption() const { return m_caption; }

    QLabel* Label1;
    TQZEdit* QZEdit1;
    QLabel* Label2;
    TQZComboBox* QZComboBox1;
    QLabel* Label3;
    TQZComboBox* QZComboBox2;
    QCheckBox* CheckBox1;
    TQZPushButton* Button_ok;
    TQZPushButton* Button_Close;

protected:

private:
    void showCurrent();
    void fieldChanged(int entry);
    void Button_okClick();

    Database& m_db;
    int m_position;
    ClientFieldRow m_current;
    QString m_caption;
};

} // namespace qz
