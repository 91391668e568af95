#pragma once

#include <QString>

#include <memory>

namespace qz {

class DisplayLayer;
class TDM;
class TMainForm;

// Everything from process entry until the main window is on the screen with
// a user signed in, or the orderly stop when start-up cannot go on.
class StartupSequence {
public:
    struct Options {
        DisplayLayer* display = nullptr; // null: the desktop's
        QString alias;                   // empty: razoVavu
        QString lockDirectory;           // empty: the user's runtime folder
    };

    explicit StartupSequence(Options options);
    ~StartupSequence();

    // True when the user is signed in and the main window is shown; the
    // caller then runs the event loop. False: the program ends.
    bool run();

    TMainForm* mainForm() const { return m_mainForm.get(); }

private:
    bool signIn();

    Options m_options;
    std::unique_ptr<DisplayLayer> m_ownDisplay;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TMainForm> m_mainForm;
};

} // namespace qz
