/*
 * Edits one list report template in memory and saves it to one of two homes: a row of the window's
 * template catalogue, or a file on disk. Each editing call changes m_report only when the value
 * differs, then calls edited, which marks the template changed and signals; loading or saving
 * clears the mark again. The open calls switch the home before parsing and put the old one back
 * when the bytes are not a template, while the save-as calls switch it only after writing. save
 * writes to the current home, and mayClose asks the closing question and then uses save or a
 * save-as given by the caller.
 */
#include "reports/ReportDesigner.h"

#include "common/AppErrors.h"
#include "common/MessageRoutines.h"
#include "data/DatabaseError.h"
#include "data/NumberingRules.h"
#include "data/QZQueryUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace qz {

namespace {

const QString kPrintId = QStringLiteral("PRINT_ID");

// What the margins must leave of a sheet, as the template format demands:
// less could hold no line of text.
constexpr double kMinPrintableMm = 10;

// Margins of a small custom paper shrink, keeping their proportions, so the
// template stays one the format can read back.
QMarginsF marginsLeavingRoom(QMarginsF margins, const QSizeF& paperMm)
{
    // Scales a pair of opposite margins by one factor so their sum equals what the sheet leaves
    // beyond kMinPrintableMm. Example: width 30 with left and right 15 each gives room 20, taken
    // 30, factor 2/3, and both margins become 10.
    const auto shrink = [](double& first, double& second, double length) {
        const double room = length - kMinPrintableMm;
        const double taken = first + second;
        // Pairs that already fit, or that sum to zero, are kept as they are; the second test also
        // keeps the division from dividing by zero.
        if (taken <= room || taken <= 0)
            return;
        // A sheet no longer than kMinPrintableMm gives a room of zero or less, clamped to zero, so
        // both margins become 0.
        const double factor = std::max(room, 0.0) / taken;
        first *= factor;
        second *= factor;
    };
    double left = margins.left(), right = margins.right(), top = margins.top(), bottom = margins.bottom();
    shrink(left, right, paperMm.width());
    shrink(top, bottom, paperMm.height());
    return {left, top, right, bottom};
}

QString notFoundText(const QString& path)
{
    return QStringLiteral("报表模版文件:") + QDir::toNativeSeparators(path) + QLatin1Char('\n')
           + QStringLiteral("没有找到报表模版文件");
}

} // namespace

ReportDesigner::ReportDesigner(ReportTemplateStore& store, QString kind, PrintFieldList fields, QObject* parent)
    : QObject(parent)
    , m_store(&store)
    , m_kind(std::move(kind))
    , m_fields(std::move(fields))
{
}

QString ReportDesigner::name() const
{
    switch (m_home) {
    case Home::Catalogue: return m_entry.name;
    case Home::File: return QFileInfo(m_filePath).completeBaseName();
    case Home::None: break;
    }
    return {};
}

QString ReportDesigner::closingQuestionText()
{
    return QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”");
}

// --- editing

ReportColumn* ReportDesigner::column(int index)
{
    // The one bounds check that every column setter and removeColumn rely on; an out-of-range
    // index makes them do nothing.
    if (index < 0 || index >= m_report.columns.size())
        return nullptr;
    return &m_report.columns[index];
}

void ReportDesigner::edited()
{
    // statusChanged fires only on the step from clean to changed, while contentChanged fires on
    // every edit.
    const bool wasChanged = m_changed;
    m_changed = true;
    emit contentChanged();
    if (!wasChanged)
        emit statusChanged();
}

void ReportDesigner::setClean()
{
    m_changed = false;
    emit statusChanged();
}

int ReportDesigner::addColumn(const QString& fieldName)
{
    // The field is looked up case-insensitively in the kind's field list, but the column keeps the
    // list's own spelling. A name missing from the list adds nothing and returns -1. The same
    // field may be added more than once.
    for (const PrintFieldEntry& field : m_fields) {
        if (field.fieldName.compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        ReportColumn column;
        column.field = field.fieldName;
        // A field without a caption is headed by its name.
        column.caption = field.caption.isEmpty() ? field.fieldName : field.caption;
        m_report.columns.append(column);
        edited();
        return int(m_report.columns.size()) - 1;
    }
    return -1;
}

void ReportDesigner::removeColumn(int index)
{
    if (!column(index))
        return;
    m_report.columns.removeAt(index);
    edited();
}

bool ReportDesigner::moveColumn(int index, int step)
{
    const int target = index + step;
    // Both positions must exist. Example: index 2 with step -1 puts that column at position 1 and
    // the former column 1 at position 2. Step 0 returns false without an edit.
    if (!column(index) || !column(target) || step == 0)
        return false;
    m_report.columns.move(index, target);
    edited();
    return true;
}

void ReportDesigner::setColumnCaption(int index, const QString& caption)
{
    ReportColumn* c = column(index);
    if (!c || c->caption == caption)
        return;
    c->caption = caption;
    edited();
}

void ReportDesigner::setColumnWidth(int index, double widthMm)
{
    ReportColumn* c = column(index);
    // Zero or negative widths are ignored without a message.
    if (!c || widthMm <= 0 || c->widthMm == widthMm)
        return;
    c->widthMm = widthMm;
    edited();
}

void ReportDesigner::setColumnAlign(int index, ReportColumn::Align align)
{
    ReportColumn* c = column(index);
    if (!c || c->align == align)
        return;
    c->align = align;
    edited();
}

void ReportDesigner::setColumnSum(int index, bool sum)
{
    ReportColumn* c = column(index);
    if (!c || c->sum == sum)
        return;
    c->sum = sum;
    edited();
}

void ReportDesigner::setTitleText(const QString& text) { change(m_report.titleText, text); }
void ReportDesigner::setTitleSize(double points) { change(m_report.titleSize, points); }
void ReportDesigner::setHeader(const QString& text) { change(m_report.header, text); }
void ReportDesigner::setFooter(const QString& text) { change(m_report.footer, text); }
void ReportDesigner::setFontSize(double points) { change(m_report.fontSize, points); }
void ReportDesigner::setRuled(bool ruled) { change(m_report.ruled, ruled); }
void ReportDesigner::setTotal(bool total) { change(m_report.total, total); }

void ReportDesigner::setStandardPaper(const QString& key, QPageLayout::Orientation orientation,
                                      const QMarginsF& marginsMm)
{
    // Compares the whole changed template with the current one, so calling with the same paper,
    // orientation and margins is not an edit.
    ListReportTemplate changed = m_report;
    changed.paperKey = key;
    // An empty key is what marks a custom paper, so a standard paper clears any custom size.
    changed.customSizeMm = {};
    changed.orientation = orientation;
    changed.marginsMm = marginsMm;
    if (changed == m_report)
        return;
    m_report = changed;
    edited();
}

bool ReportDesigner::setCustomPaper(int widthMm, int heightMm)
{
    // checkCustomPaperSize returns a problem when a size is out of range, so any value here means
    // refusal.
    if (checkCustomPaperSize(QString::number(widthMm), QString::number(heightMm)))
        return false;
    ListReportTemplate changed = m_report;
    changed.paperKey.clear();
    changed.customSizeMm = QSizeF(widthMm, heightMm);
    // Width and height are taken as given, so the orientation goes back to portrait.
    changed.orientation = QPageLayout::Portrait;
    changed.marginsMm = marginsLeavingRoom(changed.marginsMm, changed.customSizeMm);
    if (changed != m_report) {
        m_report = changed;
        edited();
    }
    // Returns true also when the paper was already this size and nothing changed.
    return true;
}

// --- storage steps

bool ReportDesigner::loadBytes(const QByteArray& bytes)
{
    // On failure, the current template and its changed mark stay as they were.
    std::optional<ListReportTemplate> loaded = loadListReportTemplate(bytes);
    if (!loaded) {
        ShowWarningMessage(templateFormatErrorText());
        return false;
    }
    m_report = std::move(*loaded);
    // A freshly loaded template counts as unchanged.
    m_changed = false;
    emit templateReplaced();
    emit contentChanged();
    emit statusChanged();
    return true;
}

bool ReportDesigner::checkCatalogueOpen() const
{
    // An empty place means there is no file or table to read templates from.
    if (!m_store->place().isEmpty())
        return true;
    ShowWarningMessage(QStringLiteral("没有保存模板的文件或数据表,不能打开报表模板文件"));
    return false;
}

bool ReportDesigner::openFromCatalogue(const std::optional<CatalogueEntry>& entry)
{
    if (!entry || !checkCatalogueOpen())
        return false;
    const std::optional<QByteArray> bytes = m_store->readContent(entry->id);
    if (!bytes)
        return false;
    const Home oldHome = m_home;
    // The home and entry are set before loading, so name() already gives the new name while
    // loadBytes signals; on a failed parse, the old home is put back.
    m_home = Home::Catalogue;
    m_entry = *entry;
    if (loadBytes(*bytes)) {
        m_filePath.clear();
        return true;
    }
    m_home = oldHome;
    return false;
}

bool ReportDesigner::openFromFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowWarningMessage(notFoundText(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    const Home oldHome = m_home;
    const QString oldPath = m_filePath;
    // As with the catalogue, the new path is set before loading, and both home and path are
    // restored when the bytes are not a template; the catalogue entry is dropped only on success.
    m_home = Home::File;
    m_filePath = path;
    if (loadBytes(bytes)) {
        m_entry = {};
        return true;
    }
    m_home = oldHome;
    m_filePath = oldPath;
    return false;
}

bool ReportDesigner::hasCatalogueRow() const
{
    // A catalogue home without an id counts as having no row, so saveCatalogueRow appends a record
    // instead.
    return m_home == Home::Catalogue && !m_entry.id.isEmpty();
}

bool ReportDesigner::checkCatalogueSave() const
{
    if (m_store->place().isEmpty()) {
        ShowWarningMessage(QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件"));
        return false;
    }
    // The per-window limit only blocks templates that would need a new row; re-saving an existing
    // row is never blocked by it.
    if (!hasCatalogueRow() && m_store->catalogue().size() >= kMaxTemplatesPerWindow) {
        ShowWarningMessage(templateLimitText());
        return false;
    }
    return true;
}

std::optional<QString> ReportDesigner::saveCatalogueRow(const QString& title)
{
    const bool hasRow = hasCatalogueRow();
    const CatalogueStatements statements = printCatalogueStatements();
    TQZQuery row(m_store->database(), QStringLiteral("DesignerCatalogueQuery"));
    row.setSql(statements.oneSql);
    // A template without a row queries an empty PRINT_ID; when that query finds nothing, a record
    // is appended.
    row.setParams({{kPrintId, hasRow ? m_entry.id : QString()}});
    row.setUpdateStatements(statements.insertSql, statements.modifySql, statements.deleteSql);
    row.SetInsertRules({printIdRule()});
    row.SetCheckRules({printIdUniqueCheck()});
    try {
        row.OpenQuery();
        // No matching row means append; otherwise the existing row is updated in place.
        if (row.isEmpty()) {
            if (!row.AppendRecord())
                throw SilentAbort();
        } else {
            row.EditRecord();
        }
        row.setFieldValue(QStringLiteral("PRINT_INDEX"), m_store->windowKey());
        row.setFieldValue(QStringLiteral("PRINT_TYPE"), m_kind);
        row.setFieldValue(QStringLiteral("PRINT_NAME"), title);
        if (!row.SaveRecord())
            throw SilentAbort();
        // PRINT_ID is read back after saving, so a new row's id is whatever the save assigned.
        return row.fieldText(kPrintId);
    } catch (const SilentAbort&) {
    } catch (const DatabaseError&) {
    }
    // Either caught failure cancels a half-edited record before the one shared message; other
    // exception types pass through.
    if (row.isEditing())
        row.CancelRecord();
    ShowWarningMessage(QStringLiteral("报表模板标题保存过程发生错误"));
    return std::nullopt;
}

bool ReportDesigner::saveAsToCatalogue(const std::optional<QString>& title)
{
    // A title of only spaces counts as none.
    if (!title || title->trimmed().isEmpty()) {
        ShowWarningMessage(QStringLiteral("报表模板没有保存到数据库里"));
        return false;
    }
    if (!checkCatalogueSave())
        return false;
    const std::optional<QString> id = saveCatalogueRow(*title);
    if (!id)
        return false;
    // From here the template belongs to its row, even if its content cannot
    // be written now: a later save writes it under the same PRINT_ID.
    m_home = Home::Catalogue;
    m_entry = {m_store->windowKey(), *title, m_kind, *id};
    m_filePath.clear();
    emit statusChanged();
    // If the content write fails, the row and the new home stay, but the template remains marked
    // changed.
    if (!m_store->writeContent(*id, saveListReportTemplate(m_report)))
        return false;
    setClean();
    return true;
}

bool ReportDesigner::saveAsToFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(path);
    const QByteArray bytes = saveListReportTemplate(m_report);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowWarningMessage(QStringLiteral("报表模板保存过程发生错误"));
        return false;
    }
    // The home moves to the file only after a successful write.
    m_home = Home::File;
    m_filePath = path;
    m_entry = {};
    setClean();
    return true;
}

ReportDesigner::SaveResult ReportDesigner::save()
{
    switch (m_home) {
    case Home::None:
        // There is nowhere to write yet; no message is shown, and the caller must ask for a place.
        return SaveResult::NeedsSaveAs;
    case Home::File:
        return saveAsToFile(m_filePath) ? SaveResult::Saved : SaveResult::Failed;
    case Home::Catalogue:
        break;
    }
    // A catalogue home without an id cannot be written.
    if (m_entry.id.isEmpty()) {
        ShowWarningMessage(QStringLiteral("没有报表模板记录编号,报表模板不能保存"));
        return SaveResult::Failed;
    }
    if (!checkCatalogueSave())
        return SaveResult::Failed;
    if (!m_store->writeContent(m_entry.id, saveListReportTemplate(m_report)))
        return SaveResult::Failed;
    setClean();
    return SaveResult::Saved;
}

bool ReportDesigner::mayClose(const std::function<bool()>& saveAs)
{
    // Unchanged templates close without the question.
    if (!m_changed)
        return true;
    switch (AskYesNoCancel(closingQuestionText())) {
    case Answer::No: return true;
    case Answer::Cancel: return false;
    case Answer::Yes: break;
    }
    switch (save()) {
    case SaveResult::Saved: return true;
    case SaveResult::Failed: return false;
    case SaveResult::NeedsSaveAs: break;
    }
    // With no home, the caller's save-as runs; closing is allowed only if it returned true and
    // left the template clean, so a save-as that reports true without saving keeps the window
    // open.
    return saveAs && saveAs() && !m_changed;
}

std::optional<PaperSizeProblem> checkCustomPaperSize(const QString& widthText, const QString& heightText)
{
    // Width is box 0 and height box 1; the first problem found is returned, checking width before
    // height.
    const QString texts[] = {widthText.trimmed(), heightText.trimmed()};
    const QString missing[] = {QStringLiteral("必须输入纸张宽度"), QStringLiteral("必须输入纸张高度")};
    const QString names[] = {QStringLiteral("纸张宽度"), QStringLiteral("纸张高度")};
    for (int box = 0; box < 2; ++box) {
        if (texts[box].isEmpty())
            return PaperSizeProblem{box, missing[box]};
        bool ok = false;
        // toInt rejects fractions and stray text, so "210.5" or "210mm" is refused like a number
        // beyond the limits; both limits are inclusive.
        const int mm = texts[box].toInt(&ok);
        if (!ok || mm < kMinPaperMm || mm > kMaxPaperMm)
            return PaperSizeProblem{box, names[box] + QStringLiteral("必须在%1到%2毫米之间").arg(kMinPaperMm).arg(kMaxPaperMm)};
    }
    return std::nullopt;
}

} // namespace qz
