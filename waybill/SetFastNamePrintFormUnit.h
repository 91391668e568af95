#pragma once

#include "data/UserRightsUnit.h"
#include "forms/QZAppPopShowFormUnit.h"
#include "waybill/CourierBoxEditUnit.h"
#include "waybill/CourierBoxes.h"
#include "waybill/LayoutDesign.h"
#include "waybill/LayoutStatements.h"

#include <QFont>

#include <functional>
#include <optional>

class QGroupBox;
class QLabel;

namespace qz {

class TLayoutLabels;
class TQZLComboEdit;
class TQZListBox;
class TQZNDBGrid;
class TWaybillView;

// The waybill layout designer: a courier's scanned form at screen scale
// with one movable caption per layout row where that datum is printed. The
// person adds fields from the printable ones, drags them into place, sets
// their font and characters per line, deletes them, sets the form's size
// and offsets, loads the form picture, adds couriers and previews a
// waybill. Every change is stored at once.
class TSetFastNamePrintForm : public TQZAppPopShowForm {
    Q_OBJECT

public:
    // `records` is the caller's record list, used by the preview only. The
    // caller sets and opens QueryFastName before showing the window.
    TSetFastNamePrintForm(Database& db, TQZQuery& records, QWidget* parent = nullptr);

    static constexpr int kClientWidth = 1056;
    static constexpr int kClientHeight = 668;

    // The user's rights on courier data, handed to the courier editor.
    TUserRights CourierRights;

    // Asks for a font starting from the label's printed font; nothing when
    // the person cancels. The font dialog unless a test gives another.
    struct ChosenFont {
        QFont font;
        QString offeredFamily; // the family the dialog showed at first
    };
    std::function<std::optional<ChosenFont>(const QFont& initial, QWidget* parent)> chooseFont;
    // Asks for a form picture file; empty gives up.
    std::function<QString(QWidget*)> choosePictureFile;

    TQZQuery* QueryFastName;
    TQZDataSource* DSFastName;
    TQZQuery* QueryFieldPrint; // the layout rows
    TQZNDBGrid* DBGrid1;
    QLabel* Label_fields;
    TQZListBox* QZListBox1;
    TQZPushButton* Button_Right1;
    TQZPushButton* Button_Left1;
    TWaybillView* ScrollBox1;
    QWidget* Panel_picture; // the form itself: the labels' parent
    QGroupBox* GroupBox1;
    TQZLComboEdit* QZLComboEdit1; // height
    TQZLComboEdit* QZLComboEdit2; // width
    TQZLComboEdit* QZLComboEdit3; // top
    TQZLComboEdit* QZLComboEdit4; // left
    TQZLComboEdit* QZLComboEdit5; // bottom
    TQZPushButton* Button_Picture;
    QList<QLabel*> helpLines;
    TQZPushButton* button_cancel;
    TQZPushButton* BitBtn1;
    TQZPushButton* BitBtn2;

    const LayoutDesign& design() const { return m_design; }
    TLayoutLabels& labels() { return *m_labels; }
    bool boxesFilling() const { return m_boxes.filling(); }

protected:
    void formShow() override;

private:
    void boxChanged(CourierBox box, const QString& text);
    void fillBoxes(std::initializer_list<CourierBox> boxes);
    void courierRowChanged();
    void selectCourier();
    void loadLayout();
    void formResized();
    bool hasCourier() const;
    QString currentFastId() const;

    void addFieldClick();
    void deleteFieldClick();
    void saveLabel(int slot);
    void fieldMenu(int slot);
    void setFontSize(int slot);
    void setFontNumber(int slot);
    void pictureClick();
    void newCourierClick();
    void previewClick();

    TQZQuery& m_records;
    CourierBoxGroup m_boxes;
    CourierBoxRow m_boxRow;
    LayoutDesign m_design;
    TLayoutLabels* m_labels;
    QList<PrintableField> m_fields;
    QString m_shownFastId;
    bool m_shown = false;
};

} // namespace qz
