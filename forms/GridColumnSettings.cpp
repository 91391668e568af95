/*
 * Keeps one grid's per-user column layout in step with a settings table. LoadColumnSettings reads
 * the stored rows and keeps each one's read width and order. columnPlans merges them with the
 * field descriptions. columnResized and columnsMoved change the working width and order.
 * SaveColumnSettings writes the differences as UPDATE or INSERT statements and then marks every
 * kept column as stored. Once RestoreDefaultLayout has run, the object ignores all resizes, moves
 * and saves. The free functions at the end format footer and cell text.
 */
#include "forms/GridColumnSettings.h"

#include "common/MessageRoutines.h"
#include "common/NumberText.h"
#include "common/QZNumberUnit.h"
#include "data/SqlQuoting.h"
#include "data/SqlRoutines.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

namespace qz {

namespace {

// Pixels per character of the descriptions' widths (the grid font's
// average character, 6.25 pixels).
constexpr double kCharsPerPixel = 0.16;
// Columns narrowed to this many characters or fewer are hidden next time.
constexpr int kHiddenWidth = 10;

bool hasCountingFooter(const TFieldsData& description)
{
    return description.footerKind == QLatin1String("@Sum") || description.footerKind == QLatin1String("@Count");
}

bool isNumberKind(const TFieldsData& description)
{
    return description.dataKind.trimmed().compare(QLatin1String("N"), Qt::CaseInsensitive) == 0;
}

} // namespace

int GridColumnSettings::charsOfPixels(int pixels)
{
    // Example: 70 pixels are 11.2 characters, which rounds to 11.
    return int(std::lround(pixels * kCharsPerPixel));
}

int GridColumnSettings::pixelsOfChars(int chars)
{
    // Example: 11 characters are 68.75 pixels, which rounds to 69. So 70 pixels come back as 69
    // after a round trip.
    return int(std::lround(chars / kCharsPerPixel));
}

QString GridColumnSettings::keyCondition() const
{
    // Every value passes through sqlText before it is quoted. The condition picks exactly one
    // user, form and grid.
    return QStringLiteral("USE_ID = '") + sqlText(m_user) + QStringLiteral("' AND FORM_NAME = '") + sqlText(m_form)
        + QStringLiteral("' AND DBGRID_NAME = '") + sqlText(m_grid) + QStringLiteral("'");
}

QString GridColumnSettings::loadStatement() const
{
    // With order tracking, the third column is read and the rows come in stored order. Otherwise
    // the rows come sorted by field name, and each row's position becomes its order.
    if (SetColWidthChange)
        return QStringLiteral("SELECT FIELD_WIDTH,FIELD_NAME,FIELD_ORDER FROM ") + m_table + QStringLiteral(" WHERE ")
            + keyCondition() + QStringLiteral(" ORDER BY FIELD_ORDER");
    return QStringLiteral("SELECT FIELD_WIDTH,FIELD_NAME FROM ") + m_table + QStringLiteral(" WHERE ") + keyCondition()
        + QStringLiteral(" ORDER BY FIELD_NAME");
}

void GridColumnSettings::LoadColumnSettings()
{
    // State is cleared first, so a call without a form name or a database leaves no columns and
    // m_loaded false.
    m_columns.clear();
    m_loaded = false;
    if (m_form.isEmpty() || !m_db)
        return;
    std::unique_ptr<ResultSet> rows = OpenSql(*m_db, loadStatement());
    int index = 0;
    // index also counts the skipped rows with a blank field name, so without FIELD_ORDER the order
    // is the row's position in the whole result.
    for (bool more = rows->first(); more && !rows->eof(); more = rows->next(), ++index) {
        const QString field = rows->text(1).trimmed();
        if (field.isEmpty())
            continue;
        Remembered column;
        column.fieldName = field;
        // Values are read as doubles and truncated, so a stored 120.7 becomes 120. The read copies
        // are what changed() later compares against.
        column.width = column.readWidth = int(rows->value(0).toDouble());
        column.order = column.readOrder = SetColWidthChange ? int(rows->value(2).toDouble()) : index;
        column.hasRow = true;
        m_columns.append(column);
    }
    m_loaded = true;
}

std::optional<QList<SavedColumnSetting>> GridColumnSettings::savedColumnSettings() const
{
    // None both when nothing was loaded and when no remembered column has a stored row. Columns
    // added by resizes or moves have no row.
    if (!m_loaded || m_columns.isEmpty())
        return std::nullopt;
    QList<SavedColumnSetting> saved;
    for (const Remembered& column : m_columns)
        if (column.hasRow)
            saved.append({column.fieldName, column.readWidth});
    if (saved.isEmpty())
        return std::nullopt;
    return saved;
}

GridColumnSettings::Remembered* GridColumnSettings::find(const QString& fieldName)
{
    for (Remembered& column : m_columns)
        if (column.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

const GridColumnSettings::Remembered* GridColumnSettings::find(const QString& fieldName) const
{
    return const_cast<GridColumnSettings*>(this)->find(fieldName);
}

QList<GridColumnPlan> GridColumnSettings::columnPlans() const
{
    QList<GridColumnPlan> plans;
    if (!m_descriptions)
        return plans;
    for (const TFieldsData& description : *m_descriptions) {
        GridColumnPlan plan;
        plan.fieldName = description.fieldName;
        plan.caption = description.caption;
        plan.rightAlignedFooter = hasCountingFooter(description) || isNumberKind(description);
        // Display widths of -1 and -2 hide the column whatever the description's visible flag
        // says.
        if (description.displayWidth == -1 || description.displayWidth == -2)
            plan.visible = false;
        else
            plan.visible = description.visible;
        // Positive display widths are in characters; for example, 20 characters give 125 pixels.
        // Zero or less keeps the grid's own sizing unless a stored width follows.
        if (description.displayWidth > 0)
            plan.pixelWidth = pixelsOfChars(description.displayWidth);
        if (const Remembered* stored = find(description.fieldName); stored && stored->hasRow) {
            // Example of the test below: 62 pixels are 9.92 characters, which rounds to 10, so the
            // column hides. 66 pixels are 10.56 characters, which rounds to 11, so it shows.
            plan.pixelWidth = stored->readWidth;
            // A column narrowed to almost nothing was hidden on purpose; one
            // that carries a sum or count stays, so the total is never lost.
            if (charsOfPixels(stored->readWidth) <= kHiddenWidth && !hasCountingFooter(description))
                plan.visible = false;
        }
        plans.append(plan);
    }
    return plans;
}

bool GridColumnSettings::widthChanged(int before, int after) const
{
    // A change counts unless it is at most one character and the new width stays above 10
    // characters. Example: 100 to 106 pixels is 16 to 17 characters, which is no change; 100 to
    // 112 is 16 to 18, which is a change. A width of 10 characters or fewer counts as changed even
    // when it is equal.
    const int chars = charsOfPixels(after);
    const int difference = chars - charsOfPixels(before);
    return !(std::abs(difference) <= 1 && chars > kHiddenWidth);
}

void GridColumnSettings::columnResized(const GridColumnState& state, bool dataSetOpen)
{
    if (!dataSetOpen || !SetColWidthChange || m_layoutReset)
        return;
    if (Remembered* column = find(state.fieldName)) {
        // For a known column, a resize that widthChanged rejects is dropped, so the width keeps
        // its old value.
        if (widthChanged(column->width, state.pixelWidth))
            column->width = state.pixelWidth;
        return;
    }
    // An unknown column is remembered without a stored row, so the next save inserts it. The last
    // two zeros are its read width and read order.
    m_columns.append({state.fieldName, state.pixelWidth, state.index, false, 0, 0});
}

void GridColumnSettings::columnsMoved(const QList<GridColumnState>& columns)
{
    if (!SetColWidthChange || m_layoutReset)
        return;
    // Every reported column takes its new position. Known columns keep their widths; unknown ones
    // are added with the reported width.
    for (const GridColumnState& state : columns) {
        if (Remembered* column = find(state.fieldName))
            column->order = state.index;
        else
            m_columns.append({state.fieldName, state.pixelWidth, state.index, false, 0, 0});
    }
}

bool GridColumnSettings::changed(const Remembered& column) const
{
    // A column with no stored row always needs writing. Its order counts only when order is
    // tracked.
    if (!column.hasRow)
        return true;
    if (widthChanged(column.readWidth, column.width))
        return true;
    return SetColWidthChange && column.order != column.readOrder;
}

QList<GridColumnSettings::Remembered> GridColumnSettings::columnsToSave(const QList<GridColumnState>& current) const
{
    QList<Remembered> columns = m_columns;
    bool anyChange = false;
    for (const Remembered& column : columns)
        anyChange = anyChange || changed(column);
    // With nothing changed, the current columns are not added, so an untouched layout writes
    // nothing.
    if (!anyChange)
        return columns;
    // The query hides every described field that has no stored row, so a
    // first save stores every shown column, not only the one resized.
    for (const GridColumnState& state : current) {
        bool known = false;
        for (const Remembered& column : columns)
            known = known || column.fieldName.compare(state.fieldName, Qt::CaseInsensitive) == 0;
        if (!known)
            columns.append({state.fieldName, state.pixelWidth, state.index, false, 0, 0});
    }
    return columns;
}

QStringList GridColumnSettings::saveStatements(const QList<GridColumnState>& current) const
{
    QStringList statements;
    if (m_layoutReset || m_form.isEmpty())
        return statements;
    for (const Remembered& column : columnsToSave(current)) {
        // Each column appended from current has no row, so it becomes an INSERT.
        if (!changed(column))
            continue;
        const QString width = QString::number(column.width);
        const QString order = QString::number(column.order);
        const QString field = sqlText(column.fieldName);
        // A known row is updated by its key and field name. A new one is inserted with the user,
        // form, grid, field and width, plus the order when order is tracked.
        if (column.hasRow) {
            QString sql = QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET FIELD_WIDTH = ") + width;
            if (SetColWidthChange)
                sql += QStringLiteral(",FIELD_ORDER = ") + order;
            sql += QStringLiteral(" WHERE  ") + keyCondition() + QStringLiteral(" AND FIELD_NAME = '") + field
                + QStringLiteral("'");
            statements.append(sql);
        } else {
            const QString head = QStringLiteral("('") + sqlText(m_user) + QStringLiteral("','") + sqlText(m_form)
                + QStringLiteral("','") + sqlText(m_grid) + QStringLiteral("','") + field + QStringLiteral("',")
                + width;
            if (SetColWidthChange)
                statements.append(QStringLiteral("INSERT INTO ") + m_table
                                  + QStringLiteral("(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH,FIELD_ORDER) VALUES")
                                  + head + QStringLiteral(",") + order + QStringLiteral(")"));
            else
                statements.append(QStringLiteral("INSERT INTO ") + m_table
                                  + QStringLiteral("(USE_ID,FORM_NAME,DBGRID_NAME,FIELD_NAME,FIELD_WIDTH) VALUES") + head
                                  + QStringLiteral(")"));
        }
    }
    return statements;
}

void GridColumnSettings::SaveColumnSettings(const QList<GridColumnState>& current)
{
    if (!m_db || m_layoutReset || m_form.isEmpty())
        return;
    // Failed writes are the statement routines' to report; a layout that
    // could not be stored only costs the person their column widths.
    for (const QString& sql : saveStatements(current))
        ExecSql(*m_db, sql);
    // The saved list, including columns added from current, becomes the state. Each column is
    // marked stored, with its written values as the new read values. A second save right away
    // therefore writes only the columns at 10 characters or fewer.
    m_columns = columnsToSave(current);
    for (Remembered& column : m_columns) {
        column.hasRow = true;
        column.readWidth = column.width;
        column.readOrder = column.order;
    }
}

bool GridColumnSettings::DeleteFieldSetting(const QString& fieldName)
{
    if (!m_db)
        return false;
    const QString sql = QStringLiteral("DELETE FROM ") + m_table + QStringLiteral(" WHERE  ") + keyCondition()
        + QStringLiteral(" AND FIELD_NAME = '") + sqlText(fieldName) + QStringLiteral("'");
    // On failure, the remembered column stays in memory.
    if (!ExecSql(*m_db, sql)) {
        ShowWarningMessage(QStringLiteral("隐藏字段删除过程发生错误"));
        return false;
    }
    m_columns.removeIf([&](const Remembered& c) { return c.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0; });
    return true;
}

bool GridColumnSettings::RestoreDefaultLayout()
{
    if (!m_db || !AskQuestion(QStringLiteral("是否恢复默认显示设置")))
        return false;
    const QString sql = QStringLiteral("DELETE FROM ") + m_table + QStringLiteral(" WHERE  ") + keyCondition();
    if (!ExecSql(*m_db, sql)) {
        ShowWarningMessage(QStringLiteral("恢复默认显示设置过程发生错误"));
        return false;
    }
    // The columns stay in memory, but the flag stops every later resize, move and save on this
    // object.
    m_layoutReset = true;
    ShowWarningMessage(QStringLiteral("请关闭窗口后再重新打开"));
    return true;
}

bool GridColumnSettings::RestoreDefaultLayoutForAll()
{
    if (!m_db)
        return false;
    const QString sql = QStringLiteral("DELETE FROM ") + m_table + QStringLiteral(" WHERE FORM_NAME = '")
        + sqlText(m_form) + QStringLiteral("' AND DBGRID_NAME = '") + sqlText(m_grid) + QStringLiteral("'");
    if (!ExecSql(*m_db, sql)) {
        ShowWarningMessage(QStringLiteral("恢复默认显示设置过程发生错误"));
        return false;
    }
    // m_layoutReset is not set here, so this person's layout can still be saved on closing.
    m_columns.clear();
    return true;
}

QString formatCount(const QString& format, int count)
{
    if (format.isEmpty())
        return QString::number(count);
    // The numeric part is the first run that starts with # or 0 and goes on with #, 0, commas or
    // dots; the text around it is kept. Example: "#,##0" with 1234 gives "1,234".
    static const QRegularExpression digits(QStringLiteral("[#0][#0,.]*"));
    const QRegularExpressionMatch match = digits.match(format);
    // A format with no # or 0 comes back unchanged, with no count in it.
    if (!match.hasMatch())
        return format;
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions); // C omits the thousands separator otherwise
    // Only a comma chooses grouping. The number of # and 0 signs does not pad the count.
    const QString number = match.captured().contains(QLatin1Char(',')) ? grouped.toString(count) : QString::number(count);
    return format.left(match.capturedStart()) + number + format.mid(match.capturedEnd());
}

QString footerDisplayText(const TFieldsData& description, int count, double sum)
{
    if (description.footerKind == QLatin1String("@Count"))
        return formatCount(description.footerFormat, count);
    if (description.footerKind == QLatin1String("@Sum"))
        return plainNumberText(sum);
    return description.footerKind;
}

QString roundedCellText(const TFieldsData& description, const QString& shown)
{
    if (!isNumberKind(description) || description.decimals.trimmed().isEmpty() || shown.isEmpty())
        return shown;
    const double value = TextToNumber(shown);
    // The shown text is turned into a number, rounded to the decimals with the field's rule, and
    // read back, so plainNumberText prints it without trailing zeros. Decimals that do not parse
    // as an integer give 0 places.
    return plainNumberText(TextToNumber(RoundText(description.decimals.toInt(), description.roundRule, value)));
}

} // namespace qz
