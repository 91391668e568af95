#pragma once

#include "forms/QZAppPopShowFormUnit.h"
#include "waybill/CourierBoxEditUnit.h"
#include "waybill/CourierBoxes.h"
#include "waybill/WaybillJobs.h"

#include <QHash>
#include <QImage>

class QGroupBox;
class QLabel;

namespace qz {

class TQZLComboEdit;
class TQZNDBGrid;
class TWaybillView;

// The waybill print window: the couriers on the left, the current record's
// waybill on the chosen courier's form, the form's size and print offsets
// (each change saved to the courier at once), record navigation, printing
// one waybill or the whole list, and a PDF proof of the list.
class TFastPrintForm : public TQZAppPopShowForm {
    Q_OBJECT

public:
    // `records` is the caller's record list; the window walks and marks it.
    TFastPrintForm(Database& db, TQZQuery& records, QWidget* parent = nullptr);

    static constexpr int kClientWidth = 1056;
    static constexpr int kClientHeight = 668;

    // The printers printed on; the system's unless a test gives others.
    void setPrinters(PrinterAccess printers) { m_printers = std::move(printers); }
    // Asks where a PDF proof goes (the save dialog); empty gives up.
    std::function<QString(QWidget*)> choosePdfFile;

    TQZQuery* QueryFastName;
    TQZDataSource* DSFastName;
    TQZNDBGrid* DBGrid1;
    TWaybillView* ScrollBox1;
    QGroupBox* GroupBox1;
    TQZLComboEdit* QZLComboEdit1; // height
    TQZLComboEdit* QZLComboEdit2; // width
    TQZLComboEdit* QZLComboEdit3; // top
    TQZLComboEdit* QZLComboEdit4; // left
    TQZLComboEdit* QZLComboEdit5; // bottom
    QLabel* Label_help1;
    QLabel* Label_help2;
    QWidget* Panel_buttons;
    TQZPushButton* button1_first;
    TQZPushButton* button1_prior;
    TQZPushButton* button1_next;
    TQZPushButton* button1_last;
    TQZPushButton* button_print;
    TQZPushButton* button_all_print;
    TQZPushButton* button_new_close;
    TQZPushButton* button_pdf;

    bool boxesFilling() const { return m_boxes.filling(); }

protected:
    void formShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TQZPushButton* addRowButton(const QString& name, const QString& caption);
    void placeButtons();
    void boxChanged(CourierBox box, const QString& text);
    void fillBoxes();
    void courierRowChanged();
    void showCourier();
    void selectCourierForRecord();
    void navigate(void (TQZAppPopShowForm::*step)());
    WaybillJob currentJob();
    void printClick();
    void allPrintClick();
    void pdfClick();

    TQZQuery& m_records;
    CourierBoxGroup m_boxes;
    CourierBoxRow m_boxRow;
    PrinterAccess m_printers;
    QString m_defaultCourier;
    QHash<QString, QString> m_company;
    QImage m_formPicture;
    QString m_shownFastId;
    bool m_shown = false;
};

} // namespace qz
