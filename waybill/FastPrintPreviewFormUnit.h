#pragma once

#include "forms/QZAppPopShowFormUnit.h"
#include "waybill/CourierBoxes.h"
#include "waybill/WaybillJobs.h"

#include <QImage>

class QGroupBox;

namespace qz {

class TQZLComboEdit;
class TWaybillView;

// The layout designer's preview: the designer's current record on its
// current courier's form, with the print offsets to adjust (saved to the
// courier at once), printing that one waybill or a PDF proof of it.
class TFastPrintPreviewForm : public TQZAppPopShowForm {
    Q_OBJECT

public:
    // Both lists are the designer's; the window neither moves nor closes them.
    TFastPrintPreviewForm(Database& db, TQZQuery& records, TQZQuery& couriers, QWidget* parent = nullptr);

    void setPrinters(PrinterAccess printers) { m_printers = std::move(printers); }
    // Asks where a PDF proof goes (the save dialog); empty gives up.
    std::function<QString(QWidget*)> choosePdfFile;

    TWaybillView* ScrollBox1;
    QGroupBox* GroupBox1;
    TQZLComboEdit* QZLComboEdit3; // top
    TQZLComboEdit* QZLComboEdit4; // left
    TQZLComboEdit* QZLComboEdit1; // bottom
    TQZPushButton* BitBtn1;
    TQZPushButton* BitBtn2;
    TQZPushButton* button_pdf;

    bool boxesFilling() const { return m_boxes.filling(); }

protected:
    void formShow() override;

private:
    TQZLComboEdit* addBox(const QString& name, const QString& caption, CourierBox box, int x);
    WaybillJob currentJob();

    TQZQuery& m_records;
    TQZQuery& m_couriers;
    CourierBoxGroup m_boxes;
    PrinterAccess m_printers;
    QImage m_formPicture;
};

} // namespace qz
