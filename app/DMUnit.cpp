/*
 * Holds the single database connection behind an alias. The constructor only resolves the alias to
 * a folder, and warns and marks start-up as failed when there is none. connect, disconnect and
 * MainDatabase manage one Database object that is opened on demand.
 */
#include "app/DMUnit.h"

#include "common/MessageRoutines.h"
#include "common/RunWideValues.h"
#include "data/AliasConfig.h"
#include "data/EngineError.h"
#include "data/OpenDatabase.h"

namespace qz {

namespace {

// The warning's two numbered paragraphs are separated by one line break.
const QString kAliasMissingWarning = QStringLiteral(
    "1.没有找到软件设置的数据库连接参数，如果操作系统是Window7 或 以上的操作系统，用鼠标右键点桌面软件图标，在弹出的菜单里点属性，点兼容方式，把 以管理员身份运行此软件 打勾,然后重新打开软件。"
    "\n"
    "2.如果打勾后还提示此信息，或者是XP操作系统提示此信息，就要重新安装软件，如果有录入的数据，不要卸载和删除以前装的软件，换个盘重新安装，不要覆盖以前的软件，安装好后用最新的数据备份恢复数据");

} // namespace

TDM::TDM(const QString& aliasName)
    : m_alias(aliasName)
    , m_directory(AliasDirectory(aliasName))
{
    if (m_directory.isEmpty()) {
        ShowWarningMessage(kAliasMissingWarning);
        runWide().StartupFailed = true;
    }
}

void TDM::connect()
{
    if (isConnected())
        return;
    // The existing object is reopened rather than replaced, so a reference obtained from
    // MainDatabase stays valid across disconnect and connect.
    if (m_db)
        m_db->reopen();
    else
        m_db = openDatabase(m_directory);
}

void TDM::disconnect()
{
    if (!m_db)
        return;
    // Only closes; the object is kept for the next connect.
    m_db->close();
}

Database& TDM::MainDatabase()
{
    // Before the first connect there is no object, so callers get an EngineError instead of a null
    // reference.
    if (!m_db)
        throw EngineError(EngineErrors::databaseUnavailable(QStringLiteral("数据库没有连接")));
    return *m_db;
}

} // namespace qz
