#pragma once

#include <QList>
#include <QString>

namespace qz {

class TQZDataSource;
class TQZQuery;

// Why a page of a guarded page control must not change now; empty when it
// may. A record being added or edited in any of the data sources must be
// saved or cancelled first; a master list without records keeps the first page.
QString pageChangeRefusal(const QList<const TQZDataSource*>& sources, const TQZQuery* master, bool firstPageActive);

} // namespace qz
