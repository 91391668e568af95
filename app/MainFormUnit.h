#pragma once

#include <QMainWindow>

#include <memory>

namespace qz {

class TDM;
class TQZMain;

// The main window. Creating it fixes the run-wide values of the run in the
// start-up order: screen density, date conventions, help file, the database
// connection and folders, the stray-file sweep, the single-copy check, the
// sender company and the caption, the working date and the temporary folder.
// Database errors raised here are left to the caller. The single-copy lock
// (in `lockDirectory`, empty: the system temporary folder) is held by the
// window's framework component and goes with the window.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm(TDM& dm, const QString& lockDirectory = {}, QWidget* parent = nullptr);

    TDM& dataModule() { return m_dm; }
    // True when another copy was found running: this copy must end.
    bool anotherCopyRunning() const { return m_anotherCopyRunning; }

    TQZMain* QZMain;

private:
    TDM& m_dm;
    bool m_anotherCopyRunning = false;
};

} // namespace qz
