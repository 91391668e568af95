#pragma once

#include <QChar>

#include <exception>

namespace qz {

struct ErrorHandlerSettings {
    // The separator the date-format warning shows between YYYY, MM and DD.
    QChar dateSeparator = QLatin1Char('-');
};

// The program-wide handler for every error no window handled itself: engine
// errors become Chinese warnings, conversion errors a typing hint, a silent
// abort nothing, everything else a technical error box. It talks only to the
// message port and never raises.
void HandleApplicationError(const std::exception_ptr& error, const ErrorHandlerSettings& settings = {}) noexcept;

} // namespace qz
