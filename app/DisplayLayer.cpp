/*
 * Checks the screen at start-up and can switch its mode through the xrandr program.
 * DesktopDisplayLayer reads the primary screen's width from Qt, tests the mode only under X11 by
 * running xrandr --current, and switches with xrandr -s. EnsureScreenResolution stores the width.
 * For a screen narrower than 1024 it either lists why the mode cannot be read, or warns and then
 * switches to 1024 × 768.
 */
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
// xrandr gets five seconds before it is killed.
constexpr int kXrandrTimeoutMs = 5000;

} // namespace

DesktopDisplayLayer::DesktopDisplayLayer(QString xrandr, QString platform)
    : m_xrandr(std::move(xrandr))
    , m_platform(std::move(platform))
{
}

// Empty when xrandr ran and succeeded; otherwise what went wrong.
QString DesktopDisplayLayer::runXrandr(const QStringList& arguments) const
{
    // Looked up on the search path; a missing program is reported together with the package that
    // provides it.
    const QString program = QStandardPaths::findExecutable(m_xrandr);
    if (program.isEmpty())
        return QStringLiteral("找不到命令 %1 (软件包 x11-xserver-utils)").arg(m_xrandr);
    QProcess xrandr;
    xrandr.start(program, arguments);
    if (!xrandr.waitForFinished(kXrandrTimeoutMs)) {
        xrandr.kill();
        // Waits after the kill so the process is reaped before the QProcess goes away.
        xrandr.waitForFinished();
        return QStringLiteral("命令 %1 没有应答").arg(m_xrandr);
    }
    if (xrandr.exitStatus() != QProcess::NormalExit || xrandr.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(xrandr.readAllStandardError()).trimmed();
        // xrandr's standard error is appended; the outer trimmed removes the trailing space when
        // that text is empty.
        return QStringLiteral("命令 %1 出错(退出码 %2) %3").arg(m_xrandr).arg(xrandr.exitCode()).arg(said).trimmed();
    }
    return {};
}

bool DesktopDisplayLayer::onX11() const
{
    const QString platform = m_platform.isEmpty() ? QGuiApplication::platformName() : m_platform;
    return platform == QLatin1String("xcb");
}

int DesktopDisplayLayer::screenWidth() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // No primary screen gives 0, which counts as too narrow.
    return screen ? screen->geometry().width() : 0;
}

bool DesktopDisplayLayer::canReadMode() const
{
    if (!onX11()) {
        const QString platform = m_platform.isEmpty() ? QGuiApplication::platformName() : m_platform;
        // Stored through the mutable member, so modeProblem can answer after this const call.
        m_problem = QStringLiteral("屏幕不在 X11 之下(显示平台 %1)").arg(platform);
    } else {
        m_problem = runXrandr({QStringLiteral("--current")});
    }
    return m_problem.isEmpty();
}

bool DesktopDisplayLayer::switchTo(int width, int height)
{
    // Outside X11 the switch is refused without running anything.
    return onX11() && runXrandr({QStringLiteral("-s"), QStringLiteral("%1x%2").arg(width).arg(height)}).isEmpty();
}

void EnsureScreenResolution(DisplayLayer& display)
{
    const int width = display.screenWidth();
    runWide().StartupScreenWidth = width;
    // A width of 1280 returns here, while 800 goes on to the check and the switch.
    if (width >= kRequiredWidth)
        return;
    if (!display.canReadMode()) {
        showMessageList({QStringLiteral("无法读取屏幕分辨率: %1").arg(display.modeProblem())}, QString());
        return;
    }
    ShowWarningMessage(QStringLiteral(
        "系统需要1024 × 768的屏幕分辨率才能正常显示,系统要调整分辨率到1024 × 768，您以后在运行本软件前请将屏幕分辨率设定为：1024 × 768,此时屏幕会闪一下出现黑屏"));
    display.switchTo(kRequiredWidth, kRequiredHeight);
}

} // namespace qz
