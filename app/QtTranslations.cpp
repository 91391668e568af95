/*
 * Installs Qt's Chinese standard-dialog words on the running application. The translator is
 * parented to the application and released from the unique_ptr only after it is installed.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace qz {

bool installQtChineseTranslations(const QString& directory)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    const QString folder = directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : directory;
    auto translator = std::make_unique<QTranslator>(app);
    // If loading or installing fails, the unique_ptr deletes the translator, so nothing is left
    // attached to the application.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) || !QCoreApplication::installTranslator(translator.get()))
        return false;
    translator.release(); // owned by the application from here on
    return true;
}

} // namespace qz
