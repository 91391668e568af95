#pragma once

#include "common/Units.h"
#include "waybill/CourierPicture.h"
#include "waybill/WaybillRenderer.h"

#include <QImage>
#include <QScrollArea>

namespace qz {

// The scale forms are shown at: the one the main window fixed at start-up,
// or, in a window opened without it (a tool, a test), its own screen's.
ScreenScale screenScaleOf(const QWidget& widget);

// The form of a waybill as the person sees it: the courier's scanned form
// stretched over the form's size, the record's values over it in red, on a
// white area that centres it. The texts are drawn by the waybill renderer
// at screen scale, so the view shows what the printer puts on the form.
class TWaybillView : public QScrollArea {
    Q_OBJECT

public:
    explicit TWaybillView(QWidget* parent = nullptr);

    void setScreenScale(ScreenScale scale) { m_scale = scale; }
    ScreenScale screenScale() const { return m_scale; }

    // The form's size in millimetres, as the size boxes show it.
    void setFormSize(double widthMm, double heightMm);
    QSize formPixels() const { return m_form; }
    // What the picture control shows after a courier's picture was loaded.
    void setPicture(const CourierPicture& picture);
    bool showsPicture() const { return !m_picture.isNull(); }
    // The layout rows drawn and where their values come from.
    void setContent(QList<LayoutRow> rows, WaybillValues values);
    const QList<LayoutRow>& rows() const { return m_rows; }

    // The panel holding the form (its size is the form's plus the margin).
    QWidget* panel() const { return m_panel; }
    // Where the form stands on the panel.
    QRect formRect() const;
    // Draws the form and its values onto `painter` at the form's corner.
    void paintForm(QPainter& painter);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanel();

    ScreenScale m_scale;
    QWidget* m_area;
    QWidget* m_panel;
    QSize m_form{10, 10};
    QImage m_picture;
    // The picture scaled to the form, made again only when the size changes.
    QImage m_scaled;
    QList<LayoutRow> m_rows;
    WaybillValues m_values;
};

} // namespace qz
