#pragma once

#include "data/QZQueryRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qz {

// One relation between a column and a value: the statement's operator and
// the word the person chooses.
struct TFindConnectTypeName {
    QString connectType; // "Like", "=", "<>", "<=", ">="
    QString connectName; // "相似", "等于", ...
};
using TFindConnectNamearray = QList<TFindConnectTypeName>;

// The five relations every search window starts with, in their order.
TFindConnectNamearray defaultFindRelations();

// The control a refused search step leaves the person in.
enum class SearchControl { FieldBox, RelationBox, ValueBox, AndButton };

struct SearchRefusal {
    QString message;
    SearchControl focus = SearchControl::FieldBox;

    bool operator==(const SearchRefusal&) const = default;
};

// The value editor a searchable column shows.
enum class SearchValueEditor { Text, Date, Choice };

struct SearchValueSetup {
    SearchValueEditor editor = SearchValueEditor::Text;
    bool offersLike = true;    // "相似" is offered
    bool numbersOnly = false;  // the value is a number
    bool picksDate = false;    // the editor's button (and Enter) opens the date picker
    QStringList choices;       // the choice editor's items
};

// The columns a search offers: those with a label and a find type, in order.
TFieldsDataArray searchableFields(const TFieldsDataArray& fields);

// How choosing this column sets up the value editor and the relations.
SearchValueSetup searchValueSetup(const TFieldsData& field);

// The relations offered for a column: all of them, less "相似" where the
// column cannot be compared by likeness.
TFindConnectNamearray offeredRelations(const TFindConnectNamearray& relations, const TFieldsData& field);

// The column as the condition names it (with its table prefix when set).
QString searchColumnName(const TFieldsData& field);

// The condition of one column, relation and typed value, or why there is none.
struct SearchExpressionResult {
    QString expression;
    std::optional<SearchRefusal> refusal;

    bool ok() const { return !refusal; }
};

// Checks the choices in the order a person meets them and builds the
// condition; `field` and `relation` are null when none was chosen.
SearchExpressionResult buildSearchExpression(const TFieldsData* field, const TFindConnectTypeName* relation,
                                             const QString& value);

} // namespace qz
