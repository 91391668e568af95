#include "waybill/CourierWindowParts.h"

#include "data/QZQueryModel.h"
#include "data/QZQueryUnit.h"
#include "forms/QZNDBGridUnit.h"
#include "waybill/CourierStatements.h"

#include <QLabel>

namespace qz {

namespace {

const QString kNameColumn = QStringLiteral("FAST_NAME");

// The grid keeps a pointer to its descriptions until the very end of its
// window (the list closes while the form family tears down), so they live
// as long as the program.
const TFieldsDataArray& courierNameColumn()
{
    static const TFieldsDataArray columns = [] {
        TFieldsDataArray only;
        for (const TFieldsData& column : courierListFieldRules()) {
            if (column.fieldName == kNameColumn)
                only.append(column);
        }
        return only;
    }();
    return columns;
}

} // namespace

void setUpCourierNameGrid(TQZNDBGrid& grid, TQZQuery& couriers)
{
    grid.setDataSet(&couriers);
    grid.SetFieldDescriptions(courierNameColumn());
    grid.OnApplyCellAttr = [&couriers](const QString&, int row, bool selected, QColor& background, QColor& text) {
        colorDefaultCourierRow(couriers, row, selected, background, text);
    };
}

void showCourierNamesOnly(TQZNDBGrid& grid)
{
    QZQueryModel* model = grid.queryModel();
    if (!model)
        return;
    const int name = model->columnOfField(kNameColumn);
    for (int column = 0; column < model->columnCount(); ++column)
        grid.setColumnHidden(column, column != name);
}

QLabel* addHelpLine(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(red);
    return label;
}

} // namespace qz
