#pragma once

#include "records/AttachmentPicture.h"

#include <QDialog>

class QLabel;

namespace qz {

class PictureDragLayer;

// The picture viewer: maximised, the picture fitted and centred on a white
// panel; the picture can be dragged about with the left button.
class TShowPictureForm : public QDialog {
    Q_OBJECT

public:
    explicit TShowPictureForm(QWidget* parent = nullptr);

    QWidget* Panel2;
    QLabel* Image1;

    // Reads the picture by the type its title names. False, after
    // "图形文件装载过程发生错误" and "图片文件打开错误", when it cannot be read:
    // the viewer is then not to be shown. Another type leaves the panel empty.
    bool LoadPicture(const QString& path, const QString& title);
    const ViewerPicture& picture() const { return m_picture; }

    // Places the picture for the panel's present size.
    void placePicture();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PictureDragLayer* m_layer;
    ViewerPicture m_picture;
    QImage m_source;
    QSize m_placedFor;
};

} // namespace qz
