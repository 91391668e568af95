#pragma once

#include "data/AliasConfig.h" // AliasDirectory belongs to this family too
#include "data/Database.h"
#include "data/ResultSet.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace qz {

// The statement routines every window uses to run one statement or fetch one
// value, one row or a small table without building a data set by hand.

// Runs one statement. Never raises: a database error only answers false and
// shows nothing, so the caller tests the answer and shows its own message.
bool ExecSql(Database& db, const QString& statement);

// Expands a printf-like format, then ExecSql. Each %s, %d or %f takes the next
// argument's text (%d a whole number, %f a number without trailing zeros);
// "%%" is one "%". Values that the format puts between quotes must already
// have gone through sqlText(). A format with a bad or unmatched "%" raises
// ConvertError, as a programming error that no database answer can excuse.
bool ExecSqlFmt(Database& db, const QString& format, const QVariantList& args);

// Opens a scrollable result set owned by the caller. Only the text is run: a
// ":" inside a quoted literal stays text. Errors raise EngineError and leave
// nothing open.
std::unique_ptr<ResultSet> OpenSql(Database& db, const QString& statement);

// The first column of the first row as text; empty without a row. Errors raise.
QString FetchText(Database& db, const QString& statement);
QString FetchTextFmt(Database& db, const QString& format, const QVariantList& args);

// The first column of the first row read by TextToNumber ("￥" and thousands
// commas ignored, anything unreadable 0); 0 without a row. Errors raise.
double FetchNumber(Database& db, const QString& statement);

// A result of one column gives the first row's value (an invalid QVariant
// without a row). A result of several columns gives a QVariantList of the
// first row's values; without a row every entry is an invalid QVariant, so
// callers that index the columns read empty values. Errors raise.
QVariant FetchRow(Database& db, const QString& statement);

// A list control that FillComboList can fill; the windows' combo boxes
// implement it, so the routine stays free of widgets.
class ComboListTarget {
public:
    virtual ~ComboListTarget() = default;
    virtual void replaceItems(const QStringList& items) = 0;
};

// Walks `set` from its first row and replaces the target's items by the
// column's values as text, in row order. An unknown column raises DatabaseError.
void FillComboList(ComboListTarget& target, ResultSet& set, const QString& column);

// The format expansion of ExecSqlFmt and FetchTextFmt.
QString formatStatement(const QString& format, const QVariantList& args);

// File helpers kept beside the statement routines. Paths use "/".

// True when `path` names an existing directory.
bool IsDirectory(const QString& path);
// The system's folder for temporary files, with a trailing "/" so that a
// file name can be appended directly.
QString GetTempDirectory();
// The field that follows the n-th occurrence of `separator` (up to the next
// one); n = 0 gives the text before the first, n = -1 the text after the last
// (the whole text when there is no separator). Empty when there is no such field.
QString TokenAfter(const QString& text, const QString& separator, int n);
// The directory part of a path with its trailing "/"; empty without a "/".
QString PathOf(const QString& path);

} // namespace qz
