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
    // Answers whether the switch took place. Colour depth cannot be set here.
    virtual bool switchTo(int width, int height) = 0;
};

class DesktopDisplayLayer : public DisplayLayer {
public:
    int screenWidth() const override;
    bool canReadMode() const override;
    bool switchTo(int width, int height) override;
};

// Stores the width found in StartupScreenWidth; a screen narrower than 1024
// pixels whose mode can be read is warned about and switched to 1024 × 768.
void EnsureScreenResolution(DisplayLayer& display);

} // namespace qz
