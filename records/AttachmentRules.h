#pragma once

#include "data/QZQueryRules.h"

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace qz {

class TQZQuery;

// Pictures and documents attached to a shipment record: the two lists work
// alike and differ only in their table, columns and words, held here.
enum class AttachmentType { Picture, Document };

struct AttachmentKind {
    AttachmentType type;
    QString table;          // QZ_CLIENT_MASTER_PICTURE_TABLE / _FILE_TABLE
    QString idColumn;       // PICTURE_RECORD_ID / FILE_RECORD_ID: also the stored file's name
    QString titleColumn;    // the source file's name
    QString orderColumn;
    QString settingsTable;  // the grid's per-user column settings
    QString listCaption;
    QString editCaption;
    QString nameCaption;    // the grid's caption of the title column
    QString browseCaption;  // the find button's caption
    QString emptyList;      // edit on an empty list
    QString mustChoose;     // saving without a file
    QString replacedBefore; // question: this + "\"name\"" + replacedAfter
    QString replacedAfter;
    QString saveFailed;     // the copy into DataFile failed
    QString missing;        // "\"name\"" + this
    QString exportedTo;     // + the path
    QString exportFailedInList;
    QString exportFailedInEditor;
    QString viewCopyFailed;
    QString openFilter;     // the open dialog's filter; empty for all files
    // The choice window's two options and which of them views.
    QString firstChoice;
    QString secondChoice;
    int viewChoice;
};

const AttachmentKind& pictureAttachments();
const AttachmentKind& documentAttachments();

// The grid's form name, the same for both lists.
inline constexpr char16_t kAttachmentGridFormName[] = u"SelectClientFileForm";

// The list of one shipment record's attachments, in their order.
QString attachmentListSql(const AttachmentKind& kind, const QString& clientRecordId);

// Readies the list: statements by the two-column key, the attachment
// number ("B"/"A" + stamp) checked for uniqueness ("纪录编号重复"), the
// order within the record, the audit columns and the grid columns. The
// caller opens it.
void setUpAttachmentQuery(TQZQuery& list, const AttachmentKind& kind, const QString& clientRecordId,
                          const QString& userName, const QString& workDate);
TFieldsDataArray attachmentFieldRules(const AttachmentKind& kind);

// The header above lists and editors: the order number with its configured
// caption, then the receiver's name when that column has a caption.
QString attachmentHeader(const QString& orderId, const QString& name, const QHash<QString, QString>& captions);

// Where an attachment's file is kept: RootDirectory/DataFile/<number>, no extension.
QString attachmentFolder(const QString& rootDirectory);
QString storedAttachmentPath(const QString& rootDirectory, const QString& attachmentId);

// The picture's place in a viewer panel: shrunk to the panel's width and
// then, when still too high, to its height (30 pixels kept free at the
// bottom), then centred.
QRect FitPicture(const QSize& picture, const QSize& panel);
// What follows the last "/" or "\" of a path; names stored from Windows
// keep their "\".
QString AttachmentNamePart(const QString& path);
// The picture types the system shows: ".BMP", ".JPG", ".JPEG", any case.
bool PictureFormatAccepted(const QString& fileName);

} // namespace qz
