#pragma once

#include "forms/FormButtons.h"

#include <QDialog>

namespace qz {

class TQZEdit;

// Asks for the title a template is saved under into the catalogue:
// "确定[F3]" takes only a title that is not blank, "关闭[F12]" gives up.
class TSavePrintTableForm : public QDialog {
    Q_OBJECT

public:
    explicit TSavePrintTableForm(const QString& initialTitle = {}, QWidget* owner = nullptr);

    TQZEdit* Edit_Title;
    TQZPushButton* Button_ok;
    TQZPushButton* Button_Close;

    // The title as accepted, without the blanks around it.
    QString title() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void okClick();
};

} // namespace qz
