#pragma once

#include "forms/InputFilter.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qz {

// The desktop's input methods as far as the program can see and switch them.
// Qt cannot pick an engine per widget, so boxes switch the one engine of the
// session when they are entered and read it back when they are left.
class InputMethodLayer {
public:
    virtual ~InputMethodLayer();

    // Names of the installed engines; empty when none can be listed.
    virtual QStringList installedEngines() = 0;
    // Name of the engine now in use; empty when unknown.
    virtual QString currentEngine() = 0;
    // Switches to the named engine; false when it could not.
    virtual bool switchTo(const QString& engine) = 0;
};

// The layer of the desktop: IBus or Fcitx 5 through their command-line tools
// when one of them is installed; without them nothing is listed or switched.
class DesktopInputMethodLayer final : public InputMethodLayer {
public:
    DesktopInputMethodLayer();

    QStringList installedEngines() override;
    QString currentEngine() override;
    bool switchTo(const QString& engine) override;

private:
    enum class Tool { None, IBus, Fcitx5 };
    QString run(const QStringList& arguments, bool* ok = nullptr) const;

    Tool m_tool = Tool::None;
    QString m_program;
};

// The installed layer (the desktop's unless a test installed its own).
InputMethodLayer& inputMethodLayer();
// Installs a layer and answers the one it replaces (nullptr: the desktop's).
InputMethodLayer* installInputMethodLayer(InputMethodLayer* layer);

// What the kinds of box do with the input method.
enum class ImeBoxFamily {
    Edit,        // TQZEdit, TQZDBEdit and the combo edits
    ComboBox,    // TQZComboBox, TQZDBComboBox
    ListBox,     // TQZListBox, TQZDBLookupListBox
    LookupCombo, // TQZDBLookupComboBox
    MaskEdit,    // TQZMEdit
    CaptionEdit, // the caption edits
};

enum class ImeOnEnter {
    UserIme,   // switch to CurrentImeName
    Off,       // no input method
    Unchanged, // leave as it is
};

ImeOnEnter imeOnEnter(ImeBoxFamily family, TEditTypes type);
bool remembersImeOnExit(ImeBoxFamily family, TEditTypes type);

// Entering a box that uses the user's input method: switches to
// CurrentImeName when one is set.
void enterUserInputMethod();
// Leaving a box that remembers: the engine now in use, looked up among the
// installed ones, becomes CurrentImeName (empty when it is not among them;
// unchanged when the desktop cannot name it).
void rememberInputMethod();

} // namespace qz
