#pragma once

#include <QString>

#include <stdexcept>

namespace qz {

// A database error that is not one of the engine's own (a column name a
// result set does not have, a closed data set). Shown by kind name and text.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString& text() const { return m_message; }
    virtual QString kindName() const { return QStringLiteral("EDatabaseError"); }

private:
    QString m_message;
};

} // namespace qz
