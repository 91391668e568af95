#pragma once

#include "forms/FormShell.h"
#include "data/UserRightsUnit.h"

namespace qz {

// The base of the system's own windows: the global set-up, the standard
// font and the rights of the signed-in user in the program function named
// by ComposeName and ProgramName. Frees itself when it is closed.
class TQZBaseForm : public FormShell {
    Q_OBJECT

public:
    explicit TQZBaseForm(Database& db, QWidget* parent = nullptr);

    // Program group and program the rights are looked up under; both empty:
    // no lookup, the rights stay as the creator set them.
    QString ComposeName;
    QString ProgramName;
    TUserRights Rights;

    // Window messages pass through the framework component while the form is open.
    bool routesMessages() const { return m_routesMessages; }

protected:
    TQZBaseForm(Database& db, FormFamily family, QWidget* parent);

    // Replaces the rights by the user's when both names are set; true when
    // the lookup ran.
    bool lookUpRights();

    void closeEvent(QCloseEvent* event) override;

private:
    bool m_routesMessages = true;
};

} // namespace qz
