#pragma once

#include "forms/GridColumnSettings.h"
#include "data/QZControl.h"
#include "data/QZGridLink.h"

#include <QPointer>
#include <QTableView>

#include <functional>

namespace qz {

class QZQueryModel;
class TQZQuery;
class GridFooter;

// The record grid: a table view over a query's lazy model with a footer row
// (sums, counts, fixed texts), column captions and visibility from the
// field descriptions, and the person's column widths and order kept per user
// in a settings table. The deciding is GridColumnSettings'; this view shows.
class TQZNDBGrid : public QTableView, public QZGridLink, public QZControl {
    Q_OBJECT

public:
    explicit TQZNDBGrid(QWidget* parent = nullptr);
    ~TQZNDBGrid() override;

    // The query shown; the grid registers itself with it.
    void setDataSet(TQZQuery* query);
    TQZQuery* dataSet() const { return m_query; }
    QZQueryModel* queryModel() const { return m_model; }

    // Settings given by the owning form.
    void setSettingsTarget(Database* db, const QString& table, const QString& formName, const QString& userId);
    GridColumnSettings& columnSettings() { return m_settings; }
    bool SetColWidthChange() const { return m_settings.SetColWidthChange; }
    void setSetColWidthChange(bool on) { m_settings.SetColWidthChange = on; }
    quint32 ColorOnFocus = 16776960;
    bool FocusColorChange = true;
    // Per cell: the field, the row, whether the row is selected, and the
    // colours the handler may change.
    std::function<void(const QString& fieldName, int row, bool selected, QColor& background, QColor& text)>
        OnApplyCellAttr;

    void SetFieldDescriptions(const TFieldsDataArray& descriptions);
    // Without a layout the user saved, the columns follow the descriptions'
    // order instead of the result's.
    void OrderColumnsByDescriptions(const TFieldsDataArray& descriptions);
    void ApplyColumnSettings();
    // The columns are laid out already: the next application is skipped.
    void setColumnsAlreadySet(bool set) { m_columnsSet = set; }
    void LoadColumnSettings() { m_settings.LoadColumnSettings(); }
    void SaveColumnSettings();
    bool DeleteFieldSetting(const QString& fieldName) { return m_settings.DeleteFieldSetting(fieldName); }
    bool RestoreDefaultLayout() { return m_settings.RestoreDefaultLayout(); }
    bool RestoreDefaultLayoutForAll() { return m_settings.RestoreDefaultLayoutForAll(); }

    // What a column shows, for the footer and the cells.
    const TFieldsData* descriptionOfColumn(int column) const;
    QString footerText(int column) const;
    bool footerRightAligned(int column) const;
    int footerHeight() const;

    // QZGridLink and QZControl
    int tag() const override;
    void setEnabled(bool enabled) override { QTableView::setEnabled(enabled); }
    void forgetColumnLayout() override { m_columnsSet = false; }
    void rebuildColumns() override { ApplyColumnSettings(); }
    void recalcFooters() override;
    std::optional<QList<SavedColumnSetting>> savedColumnSettings() const override;
    QString name() const override { return objectName(); }
    Kind kind() const override { return Kind::Grid; }
    QString text() const override { return {}; }
    void setText(const QString&) override {}
    bool isEnabled() const override { return QTableView::isEnabled(); }
    void setReadOnly(bool) override {}
    void setTabStop(bool tabStop) override { setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus); }
    void setColor(quint32 bgr) override;
    void setFocusColor(quint32 bgr) override { ColorOnFocus = bgr; }
    void setButtonEnabled(bool) override {}
    void setFocus() override { QTableView::setFocus(Qt::OtherFocusReason); }

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QList<GridColumnState> columnStates() const;
    void showColumnMenu(const QPoint& globalPos);
    void columnResized(int logical, int oldSize, int newSize);
    void placeFooter();
    void showCurrentRow(int row);

    QPointer<TQZQuery> m_query;
    QZQueryModel* m_model = nullptr;
    GridFooter* m_footer;
    GridColumnSettings m_settings;
    QList<GridColumnPlan> m_plans;
    bool m_columnsSet = false;
    bool m_applying = false;
    bool m_placingFooter = false;
    bool m_followingQuery = false;
};

} // namespace qz
