#pragma once

#include "forms/FormButtons.h"

#include <QDialog>

class QFrame;
class QLabel;

namespace qz {

class TQZComboBox;

// The choice of the input method for the program's boxes: the desktop's
// engines and empty entries for none. The creator reads QZComboBox1's text
// after the OK result.
class TSelectImesForm : public QDialog {
    Q_OBJECT

public:
    explicit TSelectImesForm(QWidget* parent = nullptr);
    ~TSelectImesForm() override;

    QFrame* Panel1;
    QLabel* Label10;
    TQZComboBox* QZComboBox1;
    TQZPushButton* Button_ok;
    TQZPushButton* Button_Close;

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace qz
