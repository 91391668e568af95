#include "app/QZApplication.h"

namespace qz {

QZApplication::QZApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool QZApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The failed action is abandoned; the event counts as handled.
        HandleApplicationError(std::current_exception(), m_errorHandlerSettings);
        return true;
    }
}

} // namespace qz
