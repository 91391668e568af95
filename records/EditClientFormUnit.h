#pragma once

#include "forms/QZBasePopEditShowFormUnit.h"
#include "records/ClientFieldLists.h"
#include "records/ClientFieldPlacement.h"
#include "records/EditClientRules.h"

#include <QHash>

#include <array>
#include <memory>

class QLabel;

namespace qz {

class TQZDBComboBox;
class TQZDBComboEdit;
class TQZDBEdit;

// The shipment record editor. It works on the main window's record list,
// already appended or in edit state when it is shown, and lays out its
// fields from the field configuration as it is at that moment: up to 22
// fields on a grid of five rows of four, the address and the remarks line.
// Pick lists, the courier list and the date picker fill fields while a
// record is added or edited; F11 prints the current record's waybill.
class TEditClientForm : public TQZBasePopEditShowForm {
    Q_OBJECT

public:
    explicit TEditClientForm(Database& db, QWidget* parent = nullptr);
    ~TEditClientForm() override;

    static constexpr int kClientWidth = 807;
    static constexpr int kClientHeight = 293;

    // The hand-over, before the editor is shown.
    void setRecords(TQZQuery* records) { setDataSet(records); }
    void setFieldQuery(TQZQuery* fieldQuery) { m_fieldQuery = fieldQuery; }
    void setPrintFields(const PrintFieldList& fields) { m_printFields = fields; }
    void setWindows(RecordEditorWindows windows) { m_windows = std::move(windows); }
    TUserRights CourierRights;

    // The field controls by name: QZDBEdit_<column> and QZDBComboEdit_<column>.
    TQZDBEdit* edit(const QString& column) const { return m_edits.value(column); }
    TQZDBComboEdit* comboEdit(const QString& column) const { return m_comboEdits.value(column); }
    // Label1 … Label22.
    QLabel* label(int number) const { return m_labels.at(std::size_t(number)); }
    const EditorLayout& layout() const { return m_layout; }

    TQZDBEdit* QZDBEdit_CLIENT_ORDER_ID;
    TQZDBEdit* QZDBEdit9;
    TQZDBComboBox* QZDBComboBox1;
    QLabel* Label23;
    QLabel* STOP_RIGHT;

protected:
    void formShow() override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitButtonRow();
    void buildFields();
    void buildFixedLine();
    void wireChoices();
    void applyLayout();
    void placeOnMainWindow();

    bool editingRecord() const;
    void backToBox(QWidget* box);
    QString captionOf(const QString& column) const;
    // What became of a pick: nothing offered (browsing, a filled date on
    // Enter), a value taken, or the list or picker closed without one.
    enum class PickOutcome { NotOffered, Taken, Cancelled };
    PickOutcome pickFromList(const QString& column);
    PickOutcome pickCourier();
    PickOutcome pickDate(const QString& column, bool onlyWhenEmpty);

    void addClick();
    void editClick();
    void saveClick();
    void printClick();
    void focusOrderNumber();

    QHash<QString, TQZDBEdit*> m_edits;
    QHash<QString, TQZDBComboEdit*> m_comboEdits;
    std::array<QLabel*, kSlotCount + 1> m_labels{};
    TQZQuery* m_fieldQuery = nullptr;
    PrintFieldList m_printFields;
    RecordEditorWindows m_windows;
    ClientFieldRows m_rows;
    EditorLayout m_layout;
    std::unique_ptr<OrderNumberCheckHold> m_orderCheck;
};

} // namespace qz
