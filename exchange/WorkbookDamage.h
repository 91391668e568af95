#pragma once

#include <QString>

#include <exception>

namespace qz {

// Raised inside the readers when a file cannot be read as a sheet; carries
// the cause shown to the user. openWorkbook turns it into an open error, so it
// never leaves the reader.
class WorkbookDamage : public std::exception {
public:
    explicit WorkbookDamage(QString cause) : m_cause(std::move(cause)) {}
    const QString& cause() const { return m_cause; }
    const char* what() const noexcept override { return "workbook cannot be read"; }

private:
    QString m_cause;
};

} // namespace qz
