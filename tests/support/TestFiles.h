#pragma once

#include "data/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qz::test {

// Writes a whole file, making its folder first.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every file under a folder (hidden ones too) with the digest of its bytes,
// so a test can tell that nothing in the folder changed. The swap's lock file
// comes and goes with every open and is left out.
inline QMap<QString, QByteArray> folderDigests(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".qz-swap.lock")))
            continue;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        contents.insert(QDir(folder).relativeFilePath(path),
                        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return contents;
}

// A record holding only its number and a receiver.
inline void insertClient(Database& db, const QString& id)
{
    db.execute(QStringLiteral("INSERT INTO QZ_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_NAME) VALUES (:ID, '收货人')"),
               {{QStringLiteral("ID"), id}});
}

// Makes a folder refuse new files, also for a user who writes everywhere
// (then through the immutable flag); false when neither works here.
inline bool lockFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    ::chmod(name.constData(), 0500);
    if (::access(name.constData(), W_OK) != 0)
        return true;
    return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
}

inline void unlockFolder(const QString& path)
{
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    ::chmod(QFile::encodeName(path).constData(), 0700);
}

} // namespace qz::test
