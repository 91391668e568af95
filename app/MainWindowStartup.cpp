/*
 * Start-up steps that fill the shared run-wide values: screen scale, help file path, database
 * connection and folders, and the temporary folder. They also read the sender company and build
 * the caption from it. connectMainDatabase connects before it derives the folders.
 */
#include "app/MainWindowStartup.h"

#include "data/AliasConfig.h"

#include "app/DMUnit.h"
#include "common/RunWideValues.h"
#include "common/Units.h"
#include "data/Database.h"
#include "data/SqlRoutines.h"

#include <QDir>
#include <QFileInfo>

namespace qz {

void setScreenDensity(double logicalDpiX, double logicalDpiY)
{
    const ScreenScale scale = screenScaleFromDpi(logicalDpiX, logicalDpiY);
    runWide().PixelsPerMmX = scale.x;
    runWide().PixelsPerMmY = scale.y;
}

void setHelpFileName(const QString& programDirectory)
{
    runWide().HelpFileName = QDir(programDirectory).filePath(QStringLiteral("ZIVuvareRuzu"));
}

void connectMainDatabase(TDM& dm)
{
    dm.connect();
    // cleanPath drops a trailing separator, so the root is the parent folder: "/data/qz/db/" gives
    // "/data/qz/db" and root "/data/qz".
    const QString directory = QDir::cleanPath(localFileDirectory(dm.aliasName(), dm.databaseDirectory()));
    runWide().DatabaseDirectory = directory;
    runWide().RootDirectory = QFileInfo(directory).absolutePath();
}

QString readSenderCompanyName(Database& db)
{
    auto set = db.openQuery(QStringLiteral("SELECT COMPANY_NAME FROM  SYS_COMPANY_TABLE"));
    // With no company row the name is empty, and the caption is then just the fixed suffix.
    return set->isEmpty() ? QString() : set->text(0);
}

QString mainWindowCaption(const QString& companyName)
{
    return companyName + QStringLiteral("快递单打印系统");
}

void setTempDirectory()
{
    runWide().TempDirectory = GetTempDirectory();
}

} // namespace qz
