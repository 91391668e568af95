/*
 * Shows one picture in a maximised dialog. Image1, a label on the white Panel2, holds the picture
 * scaled to fit. PictureDragLayer, a transparent widget covering the panel, turns left-button
 * drags over the picture into moves of that label. LoadPicture reads the file through
 * loadViewerPicture, keeps the unscaled image and clears m_placedFor so that placePicture computes
 * the placement afresh. placePicture runs after a load, on each show, and on each panel resize
 * while the dialog is visible; it does nothing when the panel size has not changed since the last
 * placement.
 */
#include "records/ShowPictureFormUnit.h"

#include "common/MessageRoutines.h"
#include "records/AttachmentRules.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace qz {

// A transparent layer over the whole panel: the hand over the picture, and
// a drag with the left button moves the picture.
class PictureDragLayer : public QWidget {
public:
    PictureDragLayer(QLabel* picture, QWidget* parent)
        : QWidget(parent)
        , m_picture(picture)
    {
        setObjectName(QStringLiteral("Label1"));
        setMouseTracking(true);
        // No background is drawn for the layer, so the panel and the picture show through it.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && overPicture(event->position().toPoint())) {
            m_dragging = true;
            // m_grip is where the press fell inside the picture, so the same point stays under the
            // cursor. Example: a press at (150,120) on a picture at (100,100) gives a grip of
            // (50,20); moving to (300,200) puts the picture at (250,180).
            m_grip = event->position().toPoint() - m_picture->pos();
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        if (m_dragging)
            m_picture->move(at - m_grip);
        // With mouse tracking on, this also runs with no button held, so the hand appears on hover
        // as well as during a drag.
        setCursor(m_dragging || overPicture(at) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_dragging = false;
    }

private:
    // A hidden picture cannot be grabbed, so an empty panel never shows the hand.
    bool overPicture(const QPoint& at) const { return m_picture->isVisible() && m_picture->geometry().contains(at); }

    QLabel* m_picture;
    bool m_dragging = false;
    QPoint m_grip;
};

TShowPictureForm::TShowPictureForm(QWidget* parent)
    : QDialog(parent)
    , Panel2(new QWidget(this))
    , Image1(new QLabel(Panel2))
    , m_layer(new PictureDragLayer(Image1, Panel2))
{
    setObjectName(QStringLiteral("ShowPictureForm"));
    setWindowTitle(QStringLiteral("图片显示窗口"));
    setWindowState(Qt::WindowMaximized);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    QPalette white = Panel2->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel2->setPalette(white);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel2);
    Panel2->installEventFilter(this);
}

bool TShowPictureForm::LoadPicture(const QString& path, const QString& title)
{
    // Until the window is up, the screen it will fill stands for the panel.
    QSize panel = Panel2->size();
    // The primary screen is used only when one exists; otherwise the panel's present size is kept.
    if (!isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            panel = screen->availableGeometry().size();
    }
    m_picture = loadViewerPicture(path, title, panel);
    // Only a failed read reports an error and returns false; a type that is not shown returns true
    // and is hidden by placePicture.
    if (m_picture.result == PictureLoad::Failed) {
        ShowWarningMessage(QStringLiteral("图形文件装载过程发生错误"));
        ShowWarningMessage(QStringLiteral("图片文件打开错误"));
        return false;
    }
    m_source = m_picture.image;
    // An empty size never matches the panel's size, so the next placePicture call always fits the
    // new picture.
    m_placedFor = QSize();
    placePicture();
    return true;
}

void TShowPictureForm::placePicture()
{
    // Any result other than Loaded, such as a file type that is not shown, leaves the panel empty.
    if (m_picture.result != PictureLoad::Loaded) {
        Image1->hide();
        return;
    }
    // Repeated show events or a resize to the same size do not scale the picture again.
    if (m_placedFor == Panel2->size())
        return;
    m_placedFor = Panel2->size();
    m_picture.place = FitPicture(m_picture.fullSize, Panel2->size());
    // Always from the picture as read, so that resizing never blurs it further.
    m_picture.image = m_source.size() == m_picture.place.size() || m_picture.place.isEmpty()
                          ? m_source
                          : m_source.scaled(m_picture.place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Image1->setPixmap(QPixmap::fromImage(m_picture.image));
    Image1->setGeometry(m_picture.place);
    Image1->show();
    // Raising the layer keeps it above the label, so the mouse events go to the layer rather than
    // the picture.
    m_layer->raise();
}

void TShowPictureForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placePicture();
}

bool TShowPictureForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel2 && event->type() == QEvent::Resize) {
        // The layer follows the panel even while the dialog is hidden, so it covers the whole
        // panel once the dialog is shown.
        m_layer->setGeometry(Panel2->rect());
        // While the dialog is hidden, showEvent does the placing instead.
        if (isVisible())
            placePicture();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qz
