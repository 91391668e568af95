/*
 * Keeps the conditions of the full search window as two lists that must stay in step: the
 * statement text and the line the person reads. Each change adds, removes or clears at the same
 * index in both lists. finish then tidies the first expression before it is used. SearchSession
 * keeps the state that lasts between showings: the offered fields and relations, the conditions,
 * the one-condition expression and the all-data choice. setFindFields raises a fill request, and
 * takeFillRequest hands it out exactly once.
 */
#include "records/SearchConditions.h"

namespace qz {

namespace {

const QLatin1String kAnd(" and ");
const QLatin1String kOr(" or ");

} // namespace

std::optional<SearchRefusal> SearchConditions::add(const QString& expression, const QString& label,
                                                   const QString& relationName, const QString& value,
                                                   SearchConnective connective)
{
    // Example: label "Name", relation "等于" and value "12" give the tail "Name 等于 12".
    const QString tail = label + QLatin1Char(' ') + relationName + QLatin1Char(' ') + value;
    // The first condition never gets a connective, so here a None connective is accepted and any
    // other one is ignored.
    if (m_expressions.isEmpty()) {
        m_expressions.append(expression);
        m_lines.append(QLatin1Char(' ') + tail);
        return std::nullopt;
    }
    switch (connective) {
    case SearchConnective::None:
        // A later condition without a connective is refused, nothing is stored, and focus goes to
        // the window's And button.
        return SearchRefusal{QStringLiteral("必须有一个查找逻辑"), SearchControl::AndButton};
    case SearchConnective::And:
        m_expressions.append(kAnd + expression);
        m_lines.append(QStringLiteral(" 并且 ") + tail);
        break;
    case SearchConnective::Or:
        m_expressions.append(kOr + expression);
        // The shown word has always been written so; people know it this way.
        m_lines.append(QStringLiteral(" 或着 ") + tail);
        break;
    }
    return std::nullopt;
}

void SearchConditions::removeAt(int index)
{
    // Out-of-range indices, including -1, change nothing.
    if (index < 0 || index >= m_expressions.size())
        return;
    m_expressions.removeAt(index);
    m_lines.removeAt(index);
}

void SearchConditions::clear()
{
    m_expressions.clear();
    m_lines.clear();
}

std::optional<SearchRefusal> SearchConditions::finish()
{
    if (m_expressions.isEmpty())
        return SearchRefusal{QStringLiteral("没有查找表达式"), SearchControl::FieldBox};
    QString& first = m_expressions.first();
    // After removeAt(0) the new first expression still starts with " and " or " or ". That prefix
    // is cut so the statement does not begin with a connective.
    if (first.startsWith(kOr))
        first.remove(0, kOr.size());
    else if (first.startsWith(kAnd))
        first.remove(0, kAnd.size());
    return std::nullopt;
}

SearchSession::SearchSession()
    : m_relations(defaultFindRelations())
{
}

void SearchSession::setFindFields(const TFieldsDataArray& fields)
{
    m_fields = searchableFields(fields);
    m_conditions.clear();
    m_expression.clear();
    // The field box must be refilled with the new columns on the window's next showing.
    m_fillPending = true;
}

bool SearchSession::takeFillRequest()
{
    // Read and reset together, so only the first caller after setFindFields or setRelations sees
    // true.
    const bool pending = m_fillPending;
    m_fillPending = false;
    return pending;
}

void SearchSession::chooseAllData(bool dropConditions)
{
    // With dropConditions false the list survives for a later showing.
    if (dropConditions)
        m_conditions.clear();
    m_allData = true;
}

std::optional<SearchRefusal> SearchSession::acceptConditions()
{
    // A refusal leaves the all-data choice as it was.
    if (std::optional<SearchRefusal> refusal = m_conditions.finish())
        return refusal;
    m_allData = false;
    return std::nullopt;
}

std::optional<SearchRefusal> SearchSession::acceptExpression(const SearchExpressionResult& built)
{
    // A refused build leaves the stored expression and the all-data choice unchanged.
    if (built.refusal)
        return built.refusal;
    m_expression = built.expression;
    m_allData = false;
    return std::nullopt;
}

} // namespace qz
