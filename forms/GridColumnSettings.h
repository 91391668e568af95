#pragma once

#include "data/QZGridLink.h"
#include "data/QZQueryRules.h"

#include <QList>
#include <QString>

#include <optional>

namespace qz {

class Database;

// A grid column as the grid shows it now.
struct GridColumnState {
    QString fieldName;
    int pixelWidth = 0;
    int index = 0; // visual position
};

// How the grid shows the column of one described field.
struct GridColumnPlan {
    QString fieldName;
    QString caption;
    bool visible = true;
    bool rightAlignedFooter = false;
    int pixelWidth = 0; // 0: as the grid sizes it
};

// The per-user column layout of one grid: which columns show, their widths
// and order as stored in a settings table (USE_ID, FORM_NAME, DBGRID_NAME,
// FIELD_NAME, FIELD_WIDTH in pixels, FIELD_ORDER), what the person changed
// since, and writing it back. Works without a screen; the grid widget reports
// resizes and moves and asks what to show.
class GridColumnSettings {
public:
    GridColumnSettings() = default;

    void setDatabase(Database* db) { m_db = db; }
    void setSettingsTable(const QString& table) { m_table = table; }
    void setUserId(const QString& user) { m_user = user; }
    void setFormName(const QString& form) { m_form = form; }
    void setGridName(const QString& grid) { m_grid = grid; }
    const QString& formName() const { return m_form; }
    // When set, column order is stored too, and resizes and moves count.
    bool SetColWidthChange = false;

    // The descriptions are the form's list, kept by reference.
    void SetFieldDescriptions(const TFieldsDataArray* descriptions) { m_descriptions = descriptions; }
    const TFieldsDataArray* fieldDescriptions() const { return m_descriptions; }

    // Reads the stored rows of this user, form and grid (none without a form
    // name). Database errors raise as the statement routines raise them.
    void LoadColumnSettings();
    QString loadStatement() const;
    // The rows as read, in reading order; none when no row is stored.
    std::optional<QList<SavedColumnSetting>> savedColumnSettings() const;

    // What each described field's column shows.
    QList<GridColumnPlan> columnPlans() const;

    // The person resized a column (counts only while the data set is open).
    void columnResized(const GridColumnState& column, bool dataSetOpen);
    // The person moved a column: the new position of every column.
    void columnsMoved(const QList<GridColumnState>& columns);

    // Writes changed widths and orders; `current` names every column shown,
    // so that a first save stores them all (see the .cpp). Nothing after a
    // reset of the layout.
    void SaveColumnSettings(const QList<GridColumnState>& current = {});
    QStringList saveStatements(const QList<GridColumnState>& current = {}) const;

    // Deletes this user's row of one field; false after its message.
    bool DeleteFieldSetting(const QString& fieldName);
    // Asks, then deletes this user's rows of this grid; the layout is not
    // saved at closing afterwards.
    bool RestoreDefaultLayout();
    // Deletes every user's rows of this grid, without asking.
    bool RestoreDefaultLayoutForAll();
    bool layoutWasReset() const { return m_layoutReset; }

    // Widths in characters as the query's field descriptions count them.
    static int charsOfPixels(int pixels);
    static int pixelsOfChars(int chars);

private:
    struct Remembered {
        QString fieldName;
        int width = 0;
        int order = 0;
        bool hasRow = false;
        int readWidth = 0;
        int readOrder = 0;
    };

    Remembered* find(const QString& fieldName);
    const Remembered* find(const QString& fieldName) const;
    bool widthChanged(int before, int after) const;
    bool changed(const Remembered& column) const;
    QList<Remembered> columnsToSave(const QList<GridColumnState>& current) const;
    QString keyCondition() const;

    Database* m_db = nullptr;
    QString m_table = QStringLiteral("SYS_DBGRID_SET_TABLE");
    QString m_user;
    QString m_form;
    QString m_grid;
    const TFieldsDataArray* m_descriptions = nullptr;
    QList<Remembered> m_columns;
    bool m_loaded = false;
    bool m_layoutReset = false;
};

// The text of a footer: "@Count" the count in the description's format,
// "@Sum" the sum, anything else as it is.
QString footerDisplayText(const TFieldsData& description, int count, double sum);
// A count in a display format such as "0", "#,##0" or "共0条".
QString formatCount(const QString& format, int count);
// A rounded number shown in the general format: no trailing zeros.
QString roundedCellText(const TFieldsData& description, const QString& shown);

} // namespace qz
