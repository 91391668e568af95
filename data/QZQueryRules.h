#pragma once

#include "data/QZControl.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>

namespace qz {

class TQZQuery;

// The rule records a form hands to its query. The query keeps its own copy;
// a form that changes a rule later hands the list over again.

// One column the form wants described in grids and checked at save.
struct TFieldsData {
    QString fieldName;
    QString caption;      // display label, also the name used in messages
    int displayWidth = 0; // characters; 0 keeps the default, -1 shows the column at width 0
    QString footerField;  // "@Sum": the column summed (empty: this one)
    QString footerKind;   // "@Count", "@Sum", or a fixed footer text
    QString footerFormat; // display format of a "@Count" footer
    QString decimals;     // "N" columns: decimals the grid rounds to (empty: as it comes)
    QString roundRule;    // rounding rule used with those decimals
    QString dataKind;     // "C" text, "N" number, "D" date
    QString pickList;     // items separated by ";" for a grid drop-down
    QString findKind;     // "T", "DT", "D" or "B"
    QString tablePrefix;  // when set, searches write the column as prefix + "." + name
    bool required = false;
    QZControlRef focusControl; // none: the control bound to the column
    bool visible = true;
};
using TFieldsDataArray = QList<TFieldsData>;

// One compared column of a check.
struct TCheckFieldsData {
    QString fieldName;     // field of the query
    QString columnName;    // column in the check's statement
    QString literal;       // when non-empty, compared instead of the field's value
    QString dataKind;      // "C", "N" or "D"
};

inline constexpr int kCheckPartCount = 11;

// One check run as a statement at save.
struct TCheckData {
    std::array<TCheckFieldsData, kCheckPartCount> parts; // unused parts have no field name
    QString message;
    QString fillList;       // existence checks: fields receiving the found row's columns, comma separated
    QString fieldName;      // the check is skipped when the query has no such column
    QString extraCondition; // appended after the parts (" AND ..." when there are parts)
    bool alwaysRun = false; // kept for the record query's rules; no effect
    QZControlRef focusControl;
    QString selectText;     // the statement's head; empty disables the check
    bool mustBeAbsent = false; // true: uniqueness check; false: existence check
    bool skipWhenEmpty = false;
    bool warningOnly = false;
    bool noRenumbering = false;
};
using TCheckDataArray = QList<TCheckData>;

// One column filled when a record is added. Kinds: A constant, T time stamp,
// L yes/no, B copy from `source`, C counter, Y year counter, M year-month
// counter, D day counter (case-insensitive).
struct TInsertData {
    QString fieldName;
    QString caption;
    QString extraCondition; // added to the WHERE of a counter's statement
    int width = 0;          // total digits of a counter, date part included
    QString value;          // A and L: the constant; B: the source field
    const TQZQuery* source = nullptr;
    QString kind;
    QString prefix;
};
using TInsertDataArray = QList<TInsertData>;

// One column assigned whenever editing starts.
struct TEditData {
    QString fieldName;
    QString unused;
    QString value;
};
using TEditDataArray = QList<TEditData>;

} // namespace qz
