#pragma once

#include "exchange/ImportMapping.h"

#include <QStringList>

#include <functional>

namespace qz {

class SheetData;
class TQZQuery;

// What an import run did: the rows stored, the rows that failed, and the
// error log listing each failed row.
struct ImportResult {
    int imported = 0;
    int failed = 0;
    QStringList log;
};

// Turns the rows of a worksheet into new records of the record list. Each
// row that holds a value is appended with the list's insert rules, its
// CLIENT_RECORD_ID the rule's value (a time stamp to the second) followed
// by a suffix 0 … 9999 that runs on from one import to the next, so two
// imports within one second cannot number their rows alike; every
// mapped column assigned as text, and saved with the list's checks. A row
// that fails (a refusal, a date or number the column cannot take, a text
// too wide) is cancelled and logged by its second column's text, the
// list's own message on the line before the dashes; the other rows are
// stored. Rows are saved in batches that share one transaction and are
// committed every kCommitEvery rows; the list is opened again once, at
// the end.
class ExcelImportRun {
public:
    static constexpr int kCommitEvery = 50;
    static constexpr int kSuffixCount = 10000;

    ExcelImportRun(TQZQuery& records, const SheetData& sheet, QList<MappingPair> mapping);

    // `progress(done, total)` follows every row; the window keeps itself
    // responsive there.
    ImportResult run(const std::function<void(int done, int total)>& progress = {});

    // The log lines of one failed row.
    static QStringList failureLines(const QString& rowName, const QStringList& messages);

private:
    bool importRow(int row, int suffix, QStringList& messages);
    QString rowName(int row) const;

    TQZQuery& m_records;
    const SheetData& m_sheet;
    // The record column each worksheet column fills; empty when none.
    QStringList m_targets;
};

} // namespace qz
