#pragma once

#include <QString>

namespace qz {

// The screen as start-up needs it: its width, whether its mode can be read
// and a switch to another size. Under X the switch goes through xrandr;
// elsewhere (Wayland, offscreen) the mode cannot be read and nothing changes.
class DisplayLayer {
public:
    virtual ~DisplayLayer() = default;
    virtual int screenWidth() const = 0;
    virtual bool canReadMode() const = 0;
    // Why the mode could not be read, once canReadMode has answered false.
    virtual QString modeProblem() const { return {}; }
    // Answers whether the switch took place. Colour depth cannot be set here.
    virtual bool switchTo(int width, int height) = 0;
};

class DesktopDisplayLayer : public DisplayLayer {
public:
    // `xrandr`: the program to run; `platform` empty: the application's.
    explicit DesktopDisplayLayer(QString xrandr = QStringLiteral("xrandr"), QString platform = {});

    int screenWidth() const override;
    bool canReadMode() const override;
    QString modeProblem() const override { return m_problem; }
    bool switchTo(int width, int height) override;

private:
    QString runXrandr(const QStringList& arguments) const;
    bool onX11() const;

    QString m_xrandr;
    QString m_platform;
    // The answer of the last reading, kept for modeProblem.
    mutable QString m_problem;
};

// Stores the width found in StartupScreenWidth; a screen narrower than 1024
// pixels whose mode can be read is warned about and switched to 1024 × 768.
// When its mode cannot be read the message list says why, since the office
// would otherwise work on a screen too small without knowing.
void EnsureScreenResolution(DisplayLayer& display);

} // namespace qz
