#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

namespace qz {

// The one clock of the program. Tests fix it; everything that needs today's
// date or the time (working date, record numbers) asks here.
QDateTime clockNow();
inline QDate clockToday() { return clockNow().date(); }

// Replaces the clock; an empty function restores the system clock.
void setClock(std::function<QDateTime()> clock);

} // namespace qz
