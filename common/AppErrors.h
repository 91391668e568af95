#pragma once

#include <QString>

#include <stdexcept>

namespace qz {

// The errors besides the database's that reach the program-wide handler.
// Each carries the kind name the handler shows in its technical box.

class MessageError : public std::runtime_error {
public:
    explicit MessageError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& text() const { return m_message; }

private:
    QString m_message;
};

// A text that cannot be read as the value asked for (a date, a number).
// A date conversion's message contains "is not a valid date".
class ConvertError : public MessageError {
public:
    using MessageError::MessageError;
    static QString kindName() { return QStringLiteral("EConvertError"); }
};

// A value outside the range its use allows (an index, a count).
class RangeError : public MessageError {
public:
    using MessageError::MessageError;
    static QString kindName() { return QStringLiteral("ERangeError"); }
};

// Raised by an operation that refused and has already shown its own
// message: the program-wide handler swallows it without a word.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace qz
