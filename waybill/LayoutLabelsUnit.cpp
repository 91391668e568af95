/*
 * Shows the design's twenty slots as hidden QLabels on the panel, with a transparent overlay above
 * them, and turns the labels' events into design steps. refresh reads a slot and hides it or sets
 * its text, font, colour, size and position. A left press begins a drag at panel coordinates,
 * moves redraw the overlay's dashed frame, and the release ends the drag, refreshes the moved
 * label and calls OnMoved. A double click, another button's press or a context menu selects the
 * label, and the context menu then calls OnContextMenu.
 */
#include "waybill/LayoutLabelsUnit.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qz {

namespace {

QColor colourOf(LabelLook look)
{
    switch (look) {
    case LabelLook::Hovered:
        return Qt::blue;
    case LabelLook::Selected:
        return Qt::red;
    default:
        // Free never reaches here, since free labels are hidden, so the default is the normal
        // green.
        return QColor(0, 128, 0);
    }
}

} // namespace

TLayoutLabels::TLayoutLabels(LayoutDesign& design, QWidget* panel, QObject* parent)
    : QObject(parent)
    , m_design(design)
    , m_panel(panel)
{
    for (int i = 0; i < LayoutDesign::kSlotCount; ++i) {
        auto* label = new QLabel(panel);
        // Names run Label101 to Label120, one for each slot index.
        label->setObjectName(QStringLiteral("Label%1").arg(101 + i));
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setMouseTracking(true);
        label->setContextMenuPolicy(Qt::DefaultContextMenu);
        label->hide();
        label->installEventFilter(this);
        m_labels[std::size_t(i)] = label;
    }
    // Above the labels, letting the mouse through to them.
    m_frame = new TLayoutFrame(panel);
    // Raised above the labels made before it; the mouse passes through it to them.
    m_frame->setGeometry(panel->rect());
    m_frame->raise();
}

void TLayoutLabels::refresh()
{
    for (int i = 0; i < LayoutDesign::kSlotCount; ++i)
        refresh(i);
}

void TLayoutLabels::refresh(int slot)
{
    const LabelSlot& s = m_design.slot(slot);
    QLabel* label = m_labels.at(std::size_t(slot));
    if (s.isFree()) {
        label->clear();
        label->hide();
        return;
    }
    label->setText(s.caption);
    label->setFont(QFont(s.fontName, s.fontSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colourOf(s.look));
    label->setPalette(palette);
    // Resized before moving, so the geometry the drag frame copies matches the new text and font.
    label->adjustSize();
    label->move(s.position);
    label->show();
}

void TLayoutLabels::panelResized()
{
    // The overlay does not follow the panel by itself; without this call the frame would be
    // clipped to the old size.
    m_frame->setGeometry(m_panel->rect());
    m_frame->raise();
}

int TLayoutLabels::slotOf(QObject* watched) const
{
    for (int i = 0; i < LayoutDesign::kSlotCount; ++i)
        if (m_labels[std::size_t(i)] == watched)
            return i;
    return -1;
}

bool TLayoutLabels::eventFilter(QObject* watched, QEvent* event)
{
    const int slot = slotOf(watched);
    // Events of free slots, and of other objects, go on untouched.
    if (slot < 0 || m_design.slot(slot).isFree())
        return QObject::eventFilter(watched, event);
    QLabel* label = m_labels[std::size_t(slot)];
    // Mouse positions are label-relative; mapping them to the panel keeps the drag offset right
    // while the label stands still.
    const auto panelPoint = [&](const QMouseEvent* mouse) { return label->mapTo(m_panel, mouse->position().toPoint()); };

    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
        // Enter and Leave are not consumed, so the label still sees them.
        m_design.hover(slot, event->type() == QEvent::Enter);
        refresh(slot);
        return false;
    case QEvent::MouseButtonDblClick:
        m_design.select(slot);
        refresh();
        return true;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the left button drags; beginDrag also selects, so every label is refreshed to turn
        // the others green.
        if (mouse->button() == Qt::LeftButton) {
            m_design.beginDrag(slot, panelPoint(mouse));
            m_frame->setFrame(label->geometry());
        } else {
            m_design.select(slot);
        }
        refresh();
        return true;
    }
    case QEvent::MouseMove: {
        // Moves over a label not being dragged are passed on.
        if (!m_design.drag() || m_design.drag()->slot != slot)
            return false;
        m_design.dragTo(panelPoint(static_cast<QMouseEvent*>(event)));
        m_frame->setFrame(m_design.drag()->frame(label->geometry()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_design.drag() || m_design.drag()->slot != slot)
            return false;
        // The release point becomes the final current point, so the last movement counts.
        m_design.dragTo(panelPoint(static_cast<QMouseEvent*>(event)));
        // An empty rectangle hides the frame.
        m_frame->setFrame({});
        const int moved = m_design.endDrag();
        refresh(moved);
        if (OnMoved)
            OnMoved(moved);
        return true;
    }
    case QEvent::ContextMenu:
        m_design.select(slot);
        refresh();
        if (OnContextMenu)
            OnContextMenu(slot);
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

TLayoutFrame::TLayoutFrame(QWidget* panel)
    : QWidget(panel)
{
    setObjectName(QStringLiteral("LayoutFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TLayoutFrame::setFrame(const QRect& frame)
{
    // One pixel of margin around each covers the pen's width.
    const QRect old = m_frame;
    m_frame = frame;
    // Only where the old and the new frame stand is painted again.
    update(old.adjusted(-1, -1, 1, 1));
    update(frame.adjusted(-1, -1, 1, 1));
}

void TLayoutFrame::paintEvent(QPaintEvent*)
{
    if (m_frame.isNull())
        return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one so the one-pixel pen stays inside the label's rectangle.
    painter.drawRect(m_frame.adjusted(0, 0, -1, -1));
}

} // namespace qz
