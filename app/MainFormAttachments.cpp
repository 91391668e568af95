// The main window's two attachment buttons: the current record's pictures
// and documents.

#include "app/DMUnit.h"
#include "app/MainFormUnit.h"
#include "common/MessageRoutines.h"
#include "data/QZQueryUnit.h"
#include "records/SelectClientFileFormUnit.h"
#include "records/SelectClientPictureFormUnit.h"

namespace qz {

namespace {

// Shared by the picture and document buttons. List is the window type: it gets the current
// record's id, order id and client name, plus the user's add right on records, and runs modally
// over the main window.
template <class List>
void openAttachmentList(TMainForm& main, Database& db, const QString& emptyMessage)
{
    TQZQuery& records = *main.Query;
    // Fields are read only from a current row. A closed query, an empty one, or a position before
    // the first row shows the given warning instead.
    if (!records.isOpen() || records.isEmpty() || records.recNo() < 0) {
        ShowWarningMessage(emptyMessage);
        return;
    }
    List list(db, records.fieldText(QStringLiteral("CLIENT_RECORD_ID")), records.fieldText(QStringLiteral("CLIENT_ORDER_ID")),
              records.fieldText(QStringLiteral("CLIENT_NAME")), main.RecordRights.add, &main);
    list.exec();
}

} // namespace

void TMainForm::PictureClick()
{
    openAttachmentList<TSelectClientPictureForm>(*this, m_dm.MainDatabase(),
                                                 QStringLiteral("没有快件记录,不能有快件记录图片文档"));
}

void TMainForm::FileClick()
{
    openAttachmentList<TSelectClientFileForm>(*this, m_dm.MainDatabase(),
                                              QStringLiteral("没有快件记录,不能有快件记录电子文档"));
}

} // namespace qz
