#pragma once

#include <QDateTime>
#include <QString>

namespace qz {

// The worksheet's name for a report name: the characters a sheet name may not
// hold (: \ / ? * [ ]) become "_", a quote may neither open nor close it, and
// it is cut to the 31 characters a sheet name holds.
QString exportSheetName(const QString& reportName);

// The file name of an export into the temporary folder: the report name made
// safe for a file name, then the time stamp, then ".xlsx". `attempt` above 1
// adds "-attempt" before the extension, for a name already taken.
QString exportFileName(const QString& reportName, const QDateTime& stamp, int attempt = 1);

} // namespace qz
