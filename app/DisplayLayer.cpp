#include "app/DisplayLayer.h"

#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

namespace qz {

namespace {

constexpr int kRequiredWidth = 1024;
constexpr int kRequiredHeight = 768;
constexpr int kXrandrTimeoutMs = 5000;

bool runXrandr(const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty())
        return false;
    QProcess xrandr;
    xrandr.start(QStringLiteral("xrandr"), arguments);
    return xrandr.waitForFinished(kXrandrTimeoutMs) && xrandr.exitStatus() == QProcess::NormalExit
           && xrandr.exitCode() == 0;
}

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

int DesktopDisplayLayer::screenWidth() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

bool DesktopDisplayLayer::canReadMode() const
{
    return onX11() && runXrandr({QStringLiteral("--current")});
}

bool DesktopDisplayLayer::switchTo(int width, int height)
{
    return onX11() && runXrandr({QStringLiteral("-s"), QStringLiteral("%1x%2").arg(width).arg(height)});
}

void EnsureScreenResolution(DisplayLayer& display)
{
    const int width = display.screenWidth();
    runWide().StartupScreenWidth = width;
    if (width >= kRequiredWidth || !display.canReadMode())
        return;
    ShowWarningMessage(QStringLiteral(
        "系统需要1024 × 768的屏幕分辨率才能正常显示,系统要调整分辨率到1024 × 768，您以后在运行本软件前请将屏幕分辨率设定为：1024 × 768,此时屏幕会闪一下出现黑屏"));
    display.switchTo(kRequiredWidth, kRequiredHeight);
}

} // namespace qz
