/*
 * Holds the two attachment kinds and everything built from them: the list SQL, the update
 * statements, the insert, edit and check rules, the grid columns, the header text, the stored
 * file's path, and helpers for picture geometry and file names. Each kind is built once and
 * returned by reference, so forms may keep that reference for as long as they live.
 * setUpAttachmentQuery ties the SQL, rules and columns to a query, but the caller still opens it.
 */
#include "records/AttachmentRules.h"

#include "data/NumberingRules.h"
#include "data/QZQueryUnit.h"
#include "data/SqlQuoting.h"
#include "data/UpdateStatements.h"

#include <cmath>

namespace qz {

namespace {

AttachmentKind makePictures()
{
    // Values are matched by AttachmentKind's member order, so a new member must be added at the
    // same place here and in makeDocuments. viewChoice is 1 here but 2 for documents, because the
    // two kinds list their choices in opposite order. In both kinds it points at the choice equal
    // to browseCaption.
    AttachmentKind k{AttachmentType::Picture,
                     QStringLiteral("QZ_CLIENT_MASTER_PICTURE_TABLE"),
                     QStringLiteral("PICTURE_RECORD_ID"),
                     QStringLiteral("PICTURE_TITLE_NAME"),
                     QStringLiteral("PICTURE_ORDER"),
                     QStringLiteral("SYS_SELECT_CLIENT_PICTURE_TABLE"),
                     QStringLiteral("订单相关图片保存浏览窗口"),
                     QStringLiteral("客户图片保存窗口"),
                     QStringLiteral("图片名称"),
                     QStringLiteral("浏览图片"),
                     QStringLiteral("没有订单相关图片资料"),
                     QStringLiteral("必须选择要保存的图片文件"),
                     QStringLiteral("以前保存的图片文件"),
                     QStringLiteral("将被新选的图片文件替换，是否继续"),
                     QStringLiteral("图片文件保存过程发生错误"),
                     QStringLiteral("图片文件不存在"),
                     QStringLiteral("图片文件成功导出到："),
                     QStringLiteral("图片文件复制错误"),
                     QStringLiteral("图片文件复制错误"),
                     QStringLiteral("图片文件复制错误"),
                     QStringLiteral("BMP JPG JPEG (*.BMP *.JPG *.JPEG *.bmp *.jpg *.jpeg)"),
                     QStringLiteral("浏览图片"),
                     QStringLiteral("导出图片"),
                     1};
    return k;
}

AttachmentKind makeDocuments()
{
    // Here the open filter is empty, so a document of any type may be chosen.
    AttachmentKind k{AttachmentType::Document,
                     QStringLiteral("QZ_CLIENT_MASTER_FILE_TABLE"),
                     QStringLiteral("FILE_RECORD_ID"),
                     QStringLiteral("FILE_TITLE_NAME"),
                     QStringLiteral("FILE_ORDER"),
                     QStringLiteral("SYS_SELECT_CLIENT_FILE_TABLE"),
                     QStringLiteral("订单相关电子文档保存浏览窗口"),
                     QStringLiteral("客户电子文档保存窗口"),
                     QStringLiteral("文件名称"),
                     QStringLiteral("浏览电子文档"),
                     QStringLiteral("没有订单相关电子文档资料"),
                     QStringLiteral("必须选择要保存的电子文档"),
                     QStringLiteral("以前保存的电子文档"),
                     QStringLiteral("将被新选的电子文档替换，是否继续"),
                     QStringLiteral("电子文档保存过程发生错误"),
                     QStringLiteral("电子文档不存在"),
                     QStringLiteral("电子文档成功导出到："),
                     QStringLiteral("电子文档复制错误"),
                     QStringLiteral("电子文档导出错误"),
                     QStringLiteral("电子文档复制错误"),
                     QString(),
                     QStringLiteral("导出电子文档"),
                     QStringLiteral("浏览电子文档"),
                     2};
    return k;
}

TFieldsData column(const QString& name, const QString& caption, const QString& kind, bool visible = true)
{
    TFieldsData rule;
    rule.fieldName = name;
    rule.caption = caption;
    rule.dataKind = kind;
    rule.visible = visible;
    return rule;
}

// Half to even, as the viewer's arithmetic has always rounded.
int roundHalfEven(double value)
{
    // std::nearbyint rounds in the current mode, which by default is to nearest with ties to even:
    // 2.5 gives 2, 3.5 gives 4.
    return int(std::nearbyint(value));
}

} // namespace

const AttachmentKind& pictureAttachments()
{
    // A function-local static, built on the first call and alive until the program exits.
    static const AttachmentKind kind = makePictures();
    return kind;
}

const AttachmentKind& documentAttachments()
{
    static const AttachmentKind kind = makeDocuments();
    return kind;
}

QString attachmentListSql(const AttachmentKind& kind, const QString& clientRecordId)
{
    // Only the record id goes through sqlText and is quoted; the table and column names come from
    // the kind. Rows sort by the order column and then by title, so rows with equal order numbers
    // list by name.
    return QStringLiteral("SELECT * FROM ") + kind.table + QStringLiteral(" WHERE CLIENT_RECORD_ID = '")
           + sqlText(clientRecordId) + QStringLiteral("' ") + QStringLiteral(" ORDER BY ") + kind.orderColumn
           + QLatin1Char(',') + kind.titleColumn;
}

TFieldsDataArray attachmentFieldRules(const AttachmentKind& kind)
{
    return {column(kind.orderColumn, QStringLiteral("序号"), QStringLiteral("N")),
            column(kind.titleColumn, kind.nameCaption, QStringLiteral("C")),
            column(QStringLiteral("NOTE"), QStringLiteral("备注"), QStringLiteral("C")),
            column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), QStringLiteral("C")),
            column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")),
            column(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), QStringLiteral("C")),
            column(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D")),
            column(QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("C"), false),
            column(kind.idColumn, kind.idColumn, QStringLiteral("C"), false)};
}

void setUpAttachmentQuery(TQZQuery& list, const AttachmentKind& kind, const QString& clientRecordId,
                          const QString& userName, const QString& workDate)
{
    const QStringList columns{QStringLiteral("CLIENT_RECORD_ID"), kind.idColumn, kind.titleColumn, kind.orderColumn,
                              QStringLiteral("NOTE"), QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE"),
                              QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE")};
    // The statements cover the nine listed columns and are keyed by the record id together with
    // the attachment id.
    const UpdateStatements statements =
        updateStatementsFor(kind.table, columns, QStringList{QStringLiteral("CLIENT_RECORD_ID"), kind.idColumn});
    list.setTableName(kind.table);
    list.setSql(attachmentListSql(kind, clientRecordId));
    list.setUpdateStatements(statements.insertSql, statements.modifySql, statements.deleteSql);

    const bool pictures = kind.type == AttachmentType::Picture;
    // Insert rules fill the attachment id first, then an order number scoped to this record, then
    // the audit columns. Edits refresh only the audit columns.
    TInsertDataArray inserts{pictures ? pictureRecordIdRule() : fileRecordIdRule(),
                             pictures ? pictureOrderRule(clientRecordId) : fileOrderRule(clientRecordId)};
    inserts.append(auditInsertRules(userName, workDate));
    list.SetInsertRules(inserts);
    list.SetEditRules(auditEditRules(userName, workDate));

    TCheckData check;
    check.parts[0].fieldName = kind.idColumn;
    check.parts[0].columnName = kind.idColumn;
    check.parts[0].dataKind = QStringLiteral("C");
    check.fieldName = kind.idColumn;
    check.selectText = QStringLiteral("SELECT ") + kind.idColumn + QStringLiteral(" FROM ") + kind.table
                       + QStringLiteral(" WHERE ");
    check.message = QStringLiteral("纪录编号重复");
    check.mustBeAbsent = true;
    list.SetCheckRules({check});
    list.SetFieldRules(attachmentFieldRules(kind));
}

QString attachmentHeader(const QString& orderId, const QString& name, const QHash<QString, QString>& captions)
{
    // A caption missing from the hash reads as empty, so the order part always appears, even as ":
    // 123". With captions Order and Name, 123 and X give "Order: 123  Name: X".
    QString header = captions.value(QStringLiteral("CLIENT_ORDER_ID")) + QStringLiteral(": ") + orderId;
    const QString nameCaption = captions.value(QStringLiteral("CLIENT_NAME"));
    if (!nameCaption.isEmpty())
        header += QStringLiteral("  ") + nameCaption + QStringLiteral(": ") + name;
    return header;
}

QString attachmentFolder(const QString& rootDirectory)
{
    return rootDirectory + QStringLiteral("/DataFile");
}

QString storedAttachmentPath(const QString& rootDirectory, const QString& attachmentId)
{
    // Root /srv/qz and id X1 give /srv/qz/DataFile/X1; both arguments are used as given.
    return attachmentFolder(rootDirectory) + QLatin1Char('/') + attachmentId;
}

// Example: a 1600x1200 picture in an 800x530 panel. The width fit gives 800x600, which is still
// taller than the 500 usable rows, so the height fit gives round(500/1200*1600)=667 by 500. Left
// is round(66.5)=66 under half-to-even rounding, and top stays 0 because 530-500 is not above 30.
QRect FitPicture(const QSize& picture, const QSize& panel)
{
    const double areaWidth = panel.width();
    const double areaHeight = panel.height() - 30;
    const double w = picture.width();
    const double h = picture.height();
    int width = picture.width();
    int height = picture.height();
    bool fittedToWidth = false;
    if (w > areaWidth && w > 0) {
        width = panel.width();
        height = roundHalfEven(areaWidth / w * h);
        fittedToWidth = true;
    }
    // The height fit runs when no width fit happened, or when the width-fitted height is still too
    // tall. It scales from the original size, not from the width-fitted one.
    if (h > areaHeight && h > 0 && (!fittedToWidth || height > areaHeight)) {
        width = roundHalfEven(areaHeight / h * w);
        height = panel.height() - 30;
    }
    // Left never goes below 0. Top stays 0 unless more than 30 rows remain; it then centres the
    // picture in the space above the reserved 30.
    int left = roundHalfEven((areaWidth - width) / 2.0);
    if (left < 0)
        left = 0;
    int top = 0;
    if (panel.height() - height > 30)
        top = roundHalfEven((panel.height() - height - 30) / 2.0);
    return QRect(left, top, width, height);
}

QString AttachmentNamePart(const QString& path)
{
    // lastIndexOf gives -1 when neither separator occurs, so mid(0) returns the whole string, and
    // a trailing separator gives an empty name. For example, "C:\pics\a.jpg" gives "a.jpg".
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

bool PictureFormatAccepted(const QString& fileName)
{
    // Only the name part is examined, so a dot in a folder name does not count. "photo.jpeg"
    // passes, while "scan.jpg.txt" and a name without a dot fail.
    const QString name = AttachmentNamePart(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot).toUpper();
    return extension == QStringLiteral(".BMP") || extension == QStringLiteral(".JPG")
           || extension == QStringLiteral(".JPEG");
}

} // namespace qz
