#pragma once

#include "records/SearchExpression.h"

#include <QStringList>

#include <optional>

namespace qz {

// How a later condition joins the ones before it.
enum class SearchConnective { None, And, Or };

// The conditions of the full search window: the lines the person reads and,
// in step with them, the conditions the statement receives. The first
// condition has no connective; each later one begins with " and " or " or ".
class SearchConditions {
public:
    // Adds a built condition; a second or later one needs a connective.
    std::optional<SearchRefusal> add(const QString& expression, const QString& label, const QString& relationName,
                                     const QString& value, SearchConnective connective);
    void removeAt(int index);
    void clear();

    bool isEmpty() const { return m_expressions.isEmpty(); }
    int size() const { return int(m_expressions.size()); }
    const QStringList& expressions() const { return m_expressions; }
    const QStringList& lines() const { return m_lines; }
    // The lines joined without separator, for showing the whole condition.
    QString conditionText() const { return m_lines.join(QString()); }

    // OK: refuses an empty list; otherwise the first condition loses a
    // connective it kept after the one before it was removed.
    std::optional<SearchRefusal> finish();

private:
    QStringList m_expressions;
    QStringList m_lines;
};

// What a search component keeps between two showings of its window: the
// columns and relations it offers, the conditions so far and whether the
// person asked for all data instead.
class SearchSession {
public:
    SearchSession();

    // New columns drop every condition; the field box is filled again on the next showing.
    void setFindFields(const TFieldsDataArray& fields);
    void setRelations(const TFindConnectNamearray& relations)
    {
        m_relations = relations;
        m_fillPending = true;
    }
    const TFieldsDataArray& fields() const { return m_fields; }
    const TFindConnectNamearray& relations() const { return m_relations; }

    // True once after setFindFields: the window fills its boxes then.
    bool takeFillRequest();

    SearchConditions& conditions() { return m_conditions; }
    const SearchConditions& conditions() const { return m_conditions; }
    void clearConditions() { m_conditions.clear(); }

    // "全部数据": no conditions, every row wanted.
    void chooseAllData(bool dropConditions);
    // OK of the full window; clears the all-data choice of an earlier showing.
    std::optional<SearchRefusal> acceptConditions();
    // OK of the one-condition window: the built condition, or why there is none.
    std::optional<SearchRefusal> acceptExpression(const SearchExpressionResult& built);
    bool isAllData() const { return m_allData; }
    const QString& expression() const { return m_expression; }

private:
    TFieldsDataArray m_fields;
    TFindConnectNamearray m_relations;
    SearchConditions m_conditions;
    QString m_expression;
    bool m_allData = false;
    bool m_fillPending = true;
};

} // namespace qz
