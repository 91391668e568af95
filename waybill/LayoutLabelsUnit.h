#pragma once

#include "waybill/LayoutDesign.h"

#include <QLabel>
#include <QObject>

#include <array>
#include <functional>

namespace qz {

class TLayoutFrame;

// The twenty movable captions of the layout designer, children of the
// form's panel, and the mouse that moves them. What a label is and where it
// stands is the design's; this only shows it and turns the mouse into its
// steps. The frame of a drag is drawn on a transparent overlay in its paint
// events, so the form picture underneath is never drawn into.
class TLayoutLabels : public QObject {
    Q_OBJECT

public:
    TLayoutLabels(LayoutDesign& design, QWidget* panel, QObject* parent = nullptr);

    QLabel* label(int slot) const { return m_labels.at(std::size_t(slot)); }
    // Shows every slot as the design holds it.
    void refresh();
    void refresh(int slot);
    // The overlay follows the panel's size.
    void panelResized();

    // After a drag has moved a label, and on a right click (after selecting).
    std::function<void(int slot)> OnMoved;
    std::function<void(int slot)> OnContextMenu;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int slotOf(QObject* watched) const;

    LayoutDesign& m_design;
    QWidget* m_panel;
    TLayoutFrame* m_frame;
    std::array<QLabel*, LayoutDesign::kSlotCount> m_labels{};
};

// The overlay that draws the dragged label's frame.
class TLayoutFrame : public QWidget {
    Q_OBJECT

public:
    explicit TLayoutFrame(QWidget* panel);
    void setFrame(const QRect& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect m_frame;
};

} // namespace qz
