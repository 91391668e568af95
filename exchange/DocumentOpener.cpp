/*
 * Opens a file through an installed function when one is set, else through QDesktopServices with a
 * local file URL.
 */
#include "exchange/DocumentOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace qz {

namespace {

std::function<bool(const QString&)>& installedOpener()
{
    // A function-local static, so the installed opener lasts until replaced; an empty one tests
    // false in openDocument.
    static std::function<bool(const QString&)> opener;
    return opener;
}

} // namespace

bool openDocument(const QString& path)
{
    if (const auto& opener = installedOpener())
        return opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setDocumentOpener(std::function<bool(const QString& path)> opener)
{
    installedOpener() = std::move(opener);
}

} // namespace qz
