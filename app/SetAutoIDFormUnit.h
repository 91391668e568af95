#pragma once

#include "app/NumberingScheme.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace qz {

class Database;

// The numbering scheme dialog: three boxes and one button. "确定" is also the
// dialog's cancel button, so Esc stores the boxes as well.
class TSetAutoIDForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetAutoIDForm(Database& db, QWidget* owner = nullptr);

    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QPushButton* Button_ok;

    // The flags the boxes gave when "确定" was pressed; as stored before the
    // dialog opened otherwise.
    const NumberingFlags& flags() const { return m_flags; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button_okClick();

    NumberingScheme m_scheme;
    NumberingFlags m_flags;
};

} // namespace qz
