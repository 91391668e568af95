// qingzhou: the waybill printing program.

#include "app/GuiMessagePort.h"
#include "common/MessagePort.h"
#include "app/QZApplication.h"
#include "app/QtTranslations.h"
#include "app/StartupSequence.h"
#include "common/FontSubstitutions.h"

#include <QFont>

int main(int argc, char* argv[])
{
    qz::QZApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qingzhou"));
    qz::installFontSubstitutions();
    qz::installQtChineseTranslations();
    // The default font is set after the font substitutions are installed.
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));

    qz::GuiMessagePort messages;
    // For the life of main, messages go through the window-based message port.
    qz::ScopedMessagePort port(messages);

    qz::StartupSequence startup({});
    // A stopped start-up still exits with 0; the event loop runs only once the main window is
    // shown.
    if (!startup.run())
        return 0;
    return app.exec();
}
