#pragma once

#include "common/WorkDate.h"

#include <QString>

namespace qz {

class Database;
class TDM;

// The run-wide values the main window fixes while it is created, each step
// on its own so that the window runs them in their order.

// Screen pixels per millimetre as the layouts count them: dots per inch ÷ 25.
void setScreenDensity(double logicalDpiX, double logicalDpiY);
void setHelpFileName(const QString& programDirectory);
// Connects MainDatabase and sets DatabaseDirectory and RootDirectory (its parent).
void connectMainDatabase(TDM& dm);
// Reads the sender company's name; empty when there is no company yet.
QString readSenderCompanyName(Database& db);
// The main window's caption for a company.
QString mainWindowCaption(const QString& companyName);
// TempDirectory := the system's folder for temporary files, with its trailing "/".
void setTempDirectory();

} // namespace qz
