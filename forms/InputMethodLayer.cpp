/*
 * Switches and reads the session's input method through whichever of the fcitx5-remote or ibus
 * tools the constructor finds on the path, running each as a child process with a one-second
 * limit. inputMethodLayer answers an installed layer if there is one, otherwise a desktop layer
 * built on first use. imeOnEnter and remembersImeOnExit tell each box family what to do.
 * enterUserInputMethod and rememberInputMethod share runWide().CurrentImeName, so the engine
 * stored when one box is left is the one switched to when the next is entered.
 */
#include "forms/InputMethodLayer.h"

#include "common/RunWideValues.h"

#include <QProcess>
#include <QStandardPaths>

namespace qz {

namespace {

// Desktop tools answer at once or not at all; a hung daemon must not freeze
// the box that is being entered.
constexpr int kToolTimeoutMs = 1000;

// Not owned: the installer keeps the layer alive and may put back the pointer
// installInputMethodLayer returns.
InputMethodLayer* g_installed = nullptr;

} // namespace

InputMethodLayer::~InputMethodLayer() = default;

DesktopInputMethodLayer::DesktopInputMethodLayer()
{
    // fcitx5-remote wins when both tools are present. With neither, m_tool stays None and every
    // call answers empty or false.
    m_program = QStandardPaths::findExecutable(QStringLiteral("fcitx5-remote"));
    if (!m_program.isEmpty()) {
        m_tool = Tool::Fcitx5;
        return;
    }
    m_program = QStandardPaths::findExecutable(QStringLiteral("ibus"));
    if (!m_program.isEmpty())
        m_tool = Tool::IBus;
}

QString DesktopInputMethodLayer::run(const QStringList& arguments, bool* ok) const
{
    // Cleared first so that each early return reports failure.
    if (ok)
        *ok = false;
    if (m_tool == Tool::None)
        return {};
    QProcess process;
    process.start(m_program, arguments);
    if (!process.waitForFinished(kToolTimeoutMs)) {
        // The child is killed and waited for again before the QProcess goes out of scope. A hung
        // tool reads as no answer with ok false.
        process.kill();
        process.waitForFinished(kToolTimeoutMs);
        return {};
    }
    if (ok)
        *ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QStringList DesktopInputMethodLayer::installedEngines()
{
    QStringList engines;
    if (m_tool == Tool::IBus) {
        // "ibus list-engine" lists "  name - description" under language headings.
        const QStringList lines = run({QStringLiteral("list-engine")}).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            // Headings start in the first column and are skipped. A line "  abc - some text"
            // yields "abc", the part before the first " - ".
            if (!line.startsWith(QLatin1Char(' ')))
                continue;
            const QString name = line.trimmed().section(QStringLiteral(" - "), 0, 0).trimmed();
            if (!name.isEmpty())
                engines.append(name);
        }
    } else if (m_tool == Tool::Fcitx5) {
        // Fcitx 5 names only the engine in use from the command line.
        const QString current = currentEngine();
        if (!current.isEmpty())
            engines.append(current);
    }
    return engines;
}

QString DesktopInputMethodLayer::currentEngine()
{
    bool ok = false;
    QString name;
    if (m_tool == Tool::IBus)
        name = run({QStringLiteral("engine")}, &ok);
    else if (m_tool == Tool::Fcitx5)
        name = run({QStringLiteral("-n")}, &ok);
    return ok ? name : QString();
}

bool DesktopInputMethodLayer::switchTo(const QString& engine)
{
    if (engine.isEmpty())
        return false;
    bool ok = false;
    if (m_tool == Tool::IBus)
        run({QStringLiteral("engine"), engine}, &ok);
    else if (m_tool == Tool::Fcitx5)
        run({QStringLiteral("-s"), engine}, &ok);
    // Success is the tool's exit status; the engine in use is not read back.
    return ok;
}

InputMethodLayer& inputMethodLayer()
{
    if (g_installed)
        return *g_installed;
    // Built on the first call without an installed layer, so the path is searched once.
    static DesktopInputMethodLayer desktop;
    return desktop;
}

InputMethodLayer* installInputMethodLayer(InputMethodLayer* layer)
{
    InputMethodLayer* previous = g_installed;
    g_installed = layer;
    return previous;
}

ImeOnEnter imeOnEnter(ImeBoxFamily family, TEditTypes type)
{
    // Edit with etInteger gives Off and ComboBox with etDate gives Unchanged. LookupCombo and
    // MaskEdit ignore the type.
    const bool text = type == TEditTypes::etString;
    switch (family) {
    case ImeBoxFamily::Edit:
        return text ? ImeOnEnter::UserIme : ImeOnEnter::Off;
    case ImeBoxFamily::ComboBox:
        return text ? ImeOnEnter::UserIme : ImeOnEnter::Unchanged;
    case ImeBoxFamily::LookupCombo:
    case ImeBoxFamily::MaskEdit:
        return ImeOnEnter::UserIme;
    case ImeBoxFamily::ListBox:
    case ImeBoxFamily::CaptionEdit:
        return ImeOnEnter::Unchanged;
    }
    return ImeOnEnter::Unchanged;
}

bool remembersImeOnExit(ImeBoxFamily family, TEditTypes type)
{
    // ListBox remembers on leaving though imeOnEnter leaves it Unchanged on entering.
    switch (family) {
    case ImeBoxFamily::Edit:
    case ImeBoxFamily::ComboBox:
        return type == TEditTypes::etString;
    case ImeBoxFamily::ListBox:
    case ImeBoxFamily::LookupCombo:
    case ImeBoxFamily::MaskEdit:
        return true;
    case ImeBoxFamily::CaptionEdit:
        return false;
    }
    return false;
}

void enterUserInputMethod()
{
    const QString name = runWide().CurrentImeName;
    // An empty name means no switch, and a failed switch is ignored.
    if (!name.isEmpty())
        inputMethodLayer().switchTo(name);
}

void rememberInputMethod()
{
    InputMethodLayer& layer = inputMethodLayer();
    const QString current = layer.currentEngine();
    // A desktop that cannot name its engine leaves the remembered one alone.
    if (current.isEmpty())
        return;
    // An engine not listed clears CurrentImeName, so the next box entered switches nothing.
    runWide().CurrentImeName = layer.installedEngines().contains(current) ? current : QString();
}

} // namespace qz
