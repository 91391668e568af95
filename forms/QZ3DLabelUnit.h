#pragma once

#include <QLabel>

namespace qz {

enum class TDrawType { dtNone, dtShadow, dtLightRaised, dtHeavyRaised, dtLightInsert, dtHeavyInsert };

// A label whose caption is drawn raised, sunk or with a shadow by copies of
// the text in a light and a dark colour, offset by a pixel (or ShadowIndent).
class TQZ3DLabel : public QLabel {
    Q_OBJECT

public:
    explicit TQZ3DLabel(QWidget* parent = nullptr);
    explicit TQZ3DLabel(const QString& caption, QWidget* parent = nullptr);

    TDrawType DrawType() const { return m_drawType; }
    void setDrawType(TDrawType type);
    quint32 LightColor() const { return m_light; }
    void setLightColor(quint32 bgr);
    quint32 DarkColor() const { return m_dark; }
    void setDarkColor(quint32 bgr);
    int ShadowIndent() const { return m_shadowIndent; }
    void setShadowIndent(int pixels);

    // The copies drawn before the text: colour and offset from its place.
    struct Copy {
        quint32 bgr;
        QPoint offset;
    };
    QList<Copy> copies() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TDrawType m_drawType = TDrawType::dtNone;
    quint32 m_light = 0x00FFFFFF;
    quint32 m_dark = 0x00808080;
    int m_shadowIndent = 2;
};

} // namespace qz
