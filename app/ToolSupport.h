#pragma once

#include <QString>

#include <functional>

namespace qz {

class EngineError;

// What the command-line programs that work on a database share: their output
// lines, the run-wide values they read, and how a failure ends them.

// One line on standard output, UTF-8, flushed at once for the scripts reading it.
void writeToolLine(const QString& text);

// The engine's entries on standard error: code, category, subcode, native
// code, then the message.
void writeEngineError(const EngineError& e);

// The date conventions, the working day and the database's folders.
void setToolRunWideValues(const QString& databaseDirectory);

// Runs `body` and turns a failure into exit code 1, told on standard error
// after the tool's name (a silent abort has shown its message already).
int runToolGuarded(const char* tool, const std::function<int()>& body);

} // namespace qz
