/*
 * Deletes table files left in the root folder, including hidden ones. A file counts when its
 * suffix is DB or MB, in any case, and its base name is a table of the standard schema.
 * SYS_BACK_TABLE.DB is kept, and the names of the files actually deleted are returned.
 */
#include "app/StrayTableFiles.h"

#include "data/SchemaDescription.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qz {

QStringList removeStrayTableFiles(const QString& rootDirectory)
{
    QStringList removed;
    // An empty root returns nothing, rather than scanning the current folder.
    if (rootDirectory.isEmpty())
        return removed;
    const SchemaDescription& schema = SchemaDescription::standard();
    const QFileInfoList files = QDir(rootDirectory).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        const QString suffix = file.suffix();
        const bool tableFile = suffix.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0
                               || suffix.compare(QLatin1String("MB"), Qt::CaseInsensitive) == 0;
        if (!tableFile || !schema.table(file.completeBaseName()))
            continue;
        // Only the .DB file is spared; a SYS_BACK_TABLE.MB matching the schema is still removed.
        if (file.fileName().compare(QLatin1String("SYS_BACK_TABLE.DB"), Qt::CaseInsensitive) == 0)
            continue;
        // A file that cannot be removed is left out of the answer without any message.
        if (QFile::remove(file.absoluteFilePath()))
            removed.append(file.fileName());
    }
    return removed;
}

} // namespace qz
