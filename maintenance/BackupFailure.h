#pragma once

#include <QString>

namespace qz::backup {

// Why a run stopped: the archive's error code and a line of our own naming
// the file or entry and the place.
struct BackupFailure {
    int code = 0;
    QString detail;
};

// The codes the archive reports; their texts live with TQZBackupFile.
enum ErrorCodes {
    kCannotReadFile = 1,
    kCannotOverwrite = 2,
    kCannotReadArchive = 3,
    kCannotWriteArchive = 4,
    kInvalidArchive = 5,
    kCompressionError = 6,
    kCannotCreateTemporary = 7,
};

} // namespace qz::backup
