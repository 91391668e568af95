#pragma once

#include <QWidget>

namespace qz {

enum class TBorderLine { blNone, blRaised, blLowered };
enum class TTextStyle { txNone, txLowered, txRaised };

// A framed panel: a face colour, a raised or lowered border line, a shadow
// along the right and bottom edges, and a caption that may look embossed.
class TQZPanel : public QWidget {
    Q_OBJECT

public:
    explicit TQZPanel(QWidget* parent = nullptr);

    QString Caption;
    quint32 FaceColor = 0x00C8D0D4;
    TBorderLine BorderLine = TBorderLine::blRaised;
    quint32 Color_High = 0x00FFFFFF;
    quint32 Color_Low = 0x00808080;
    int ShadowWidth = 0;
    quint32 ShadowColor = 0x00404040;
    TTextStyle TextStyle = TTextStyle::txNone;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qz
