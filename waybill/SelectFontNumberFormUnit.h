#pragma once

#include "forms/FormButtons.h"

#include <QDialog>

namespace qz {

class TQZEdit;

// Asks how many Chinese characters a layout row prints per line. Shows the
// stored value as given; "确定[F3]" accepts only 3 or more, keeping the
// focus in the box after a refusal.
class TSelectFontNumberForm : public QDialog {
    Q_OBJECT

public:
    explicit TSelectFontNumberForm(const QString& shown, QWidget* owner = nullptr);

    TQZEdit* YearEdit;
    TQZPushButton* Button_ok;
    TQZPushButton* Button_Close;

    // The box's text once accepted.
    QString typed() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void okClick();
};

} // namespace qz
