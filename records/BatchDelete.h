#pragma once

#include <QString>

#include <functional>

namespace qz {

class Database;
class TQZQuery;

enum class BatchDeleteEnd { Finished, Cancelled, Abandoned };

struct BatchDeleteResult {
    BatchDeleteEnd end = BatchDeleteEnd::Finished;
    int deleted = 0; // records deleted and written
    // The warning to show when Abandoned after an attachment failure (the
    // window shows it after stopping its progress window); empty otherwise.
    // A failed write of the deletions shows its own message at once and
    // abandons the command; they stay pending in the list.
    QString message;
};

struct BatchDeleteProgress {
    std::function<void(int done)> setPosition; // may be empty
    std::function<bool()> stopped;             // lets the event loop turn and answers the Stop button; may be empty
};

// Deletes every record listed in `list` (QZ_CLIENT_TABLE rows) with its
// document and picture rows and files (files under rootDirectory +
// "/DataFile/"). The deletions wait in the list and are written after 100,
// 201, 302 ... deletions, on cancel, at the end and when abandoned, so the
// list always ends showing what the database holds. A record's attachment
// rows go in one transaction before their files: when the rows cannot be
// deleted, rows and files stay and the command is abandoned. The caller asks
// the question, starts/stops its progress window and detaches/re-attaches
// the controls.
BatchDeleteResult batchDeleteListed(Database& db, TQZQuery& list, const QString& rootDirectory,
                                    const BatchDeleteProgress& progress);

} // namespace qz
