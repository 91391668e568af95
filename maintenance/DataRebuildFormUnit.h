#pragma once

#include "forms/FormButtons.h"
#include "forms/QZBaseFormUnit.h"

#include <functional>

class QLabel;
class QProgressBar;

namespace qz {

class TOpenDirDialog;

// The repair window: a warning, then on "修复" the safety copy of the
// database folder into a chosen folder and, only when it succeeded, the
// check and rebuild of every table. Shown modally for the system user;
// frees itself on close.
class TDataRebuildForm : public TQZBaseForm {
    Q_OBJECT

public:
    explicit TDataRebuildForm(Database& db, QWidget* parent = nullptr);
    ~TDataRebuildForm() override;

    int HelpContext = 30;

    // The repair replaces the database file, which no connection may hold:
    // the creator closes its connection here and opens it again after the
    // repair (also after a failed one). Without them the window closes the
    // connection it was given and leaves it closed.
    std::function<void()> OnDisconnect;
    std::function<void()> OnReconnect;

    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label2;
    QProgressBar* PBProgressBar;
    TQZPushButton* Button_ok;
    TQZPushButton* Button_Close;
    TOpenDirDialog* OpenDirDialog1;

protected:
    void formShow() override;

private:
    void Button_okClick();
    bool makeSafetyCopy();
    void repair();
    void showProgress(bool repairing);

    bool m_repairing = false;
};

} // namespace qz
