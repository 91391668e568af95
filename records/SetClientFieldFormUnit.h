#pragma once

#include "forms/FormButtons.h"
#include "records/ClientFieldPlacement.h"

#include <QDialog>

#include <array>

class QFrame;
class QLabel;

namespace qz {

class Database;
class TQZQuery;

// The field-layout window: a preview of the record editor with a button in
// place of each caption. A button opens the field chooser for its position;
// the creator reads changed() afterwards to rebuild what depends on the
// configuration.
class TSetClientFieldForm : public QDialog {
    Q_OBJECT

public:
    TSetClientFieldForm(Database& db, TQZQuery& fieldQuery, QWidget* owner = nullptr);

    // True once any position button was pressed, whatever the chooser did.
    bool changed() const { return m_changed; }

    // SpeedButton1 … SpeedButton20 for the positions, 21 the address, 22 the remarks.
    TQZToolButton* SpeedButton(int slot) const { return m_buttons.at(slot); }

    QFrame* Panel1;
    QLabel* Label1;
    TQZPushButton* Button_Close;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showConfiguration();
    void positionClicked(int slot);
    void placePreview(const FieldPlacementPlan& plan);

    Database& m_db;
    TQZQuery& m_fieldQuery;
    std::array<TQZToolButton*, kSlotCount + 1> m_buttons{};
    QList<QWidget*> m_preview;
    bool m_changed = false;
};

} // namespace qz
