#pragma once

#include <QString>

namespace qz {

// The number of jobs waiting or printing on the default printer, all users
// counted, as the print system itself reports it; -1 when that cannot be
// read. Without a default printer it says so ("没有默认的打印机，不能打印")
// and answers -1. Batch printing paces itself by this count.
int DefaultPrinterQueueLength();

// The default printer's name as the print system gives it; empty when there
// is none or the print system cannot be reached.
QString defaultPrinterName();

inline QString noDefaultPrinterText() { return QStringLiteral("没有默认的打印机，不能打印"); }

} // namespace qz
