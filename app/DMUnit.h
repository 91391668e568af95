#pragma once

#include "data/Database.h"

#include <QString>

#include <memory>

namespace qz {

// The data module: the one connection MainDatabase on the database
// ZEdezaDareVeda, reached through the alias razoVavu. Creating it only
// checks the alias; the connection is made when the main window connects.
class TDM {
public:
    // A missing alias shows the long warning and sets StartupFailed.
    explicit TDM(const QString& aliasName = QString::fromLatin1(kDefaultAlias));

    const QString& aliasName() const { return m_alias; }
    bool aliasFound() const { return !m_directory.isEmpty(); }
    // The alias's folder or server address, empty when the alias does not exist.
    const QString& databaseDirectory() const { return m_directory; }

    // Opens MainDatabase; raises EngineError when it cannot. After disconnect()
    // the same connection object opens again, so whoever holds it keeps it.
    void connect();
    // Closes MainDatabase, so that a restore or repair may replace its file.
    // The caller closes its lists first: their own reading connections are
    // out of the connection's reach. Closing the last connection folds the
    // log back into the one database file. Connect again with connect().
    void disconnect();
    bool isConnected() const { return m_db && m_db->isOpen(); }
    Database& MainDatabase();

private:
    QString m_alias;
    QString m_directory;
    std::unique_ptr<Database> m_db;
};

} // namespace qz
