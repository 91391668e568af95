#pragma once

#include "forms/FormButtons.h"

#include <QDialog>

class QLabel;

namespace qz {

class Database;
class TQZDBComboBox;

// The date-range node field chooser: the caller fills QZDBComboBox1 with the
// captions it offers and reads the chosen one after OK.
class TSetClientForm : public QDialog {
    Q_OBJECT

public:
    explicit TSetClientForm(Database& db, QWidget* owner = nullptr);

    QLabel* Label1;
    TQZDBComboBox* QZDBComboBox1;
    TQZPushButton* Button_ok;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button_okClick();

    Database& m_db;
};

} // namespace qz
