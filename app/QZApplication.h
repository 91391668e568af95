#pragma once

#include "forms/ApplicationErrorHandler.h"

#include <QApplication>

namespace qz {

// The application object: every exception an event handler lets escape ends
// in HandleApplicationError here, so none crosses Qt's event loop and the
// program keeps running after the failed action.
class QZApplication : public QApplication {
    Q_OBJECT

public:
    QZApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    const ErrorHandlerSettings& errorHandlerSettings() const { return m_errorHandlerSettings; }
    void setErrorHandlerSettings(const ErrorHandlerSettings& settings) { m_errorHandlerSettings = settings; }

private:
    ErrorHandlerSettings m_errorHandlerSettings;
};

} // namespace qz
