#pragma once

#include <QString>

namespace qz {

// Qt's own words (the standard buttons of message boxes and dialogs: OK,
// Cancel, Yes, No …) in Chinese, from Qt's qtbase_zh_CN.qm in `directory`
// (empty: Qt's translations folder). Installed on the running application
// for its lifetime; false when there is no application or the file is
// missing or unreadable, and then the English words stay.
bool installQtChineseTranslations(const QString& directory = {});

} // namespace qz
