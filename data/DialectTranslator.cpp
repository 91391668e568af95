/*
 * Rewrites statements written in the desktop dialect into SQL for the desktop SQLite database or
 * for the server, and caches the results. TranslationPass tokenizes a statement once and keeps one
 * output string per token, so each rewrite replaces or appends to single tokens and joining them
 * rebuilds the statement. Its positions are indexes into the non-blank tokens, with each
 * parenthesis matched and each token's enclosing parenthesis recorded. It first finds the schema
 * tables named and maps INSERT values to columns, rewrites token by token, then adds LIKE escapes
 * and a key ORDER BY.
 */
#include "data/DialectTranslator.h"

#include "common/DateText.h"
#include "data/SqlTokenizer.h"

#include <QDate>
#include <QHash>

namespace qz {

namespace {

// Each insert costs 1 here, so QCache keeps this many statements before dropping the least
// recently used.
constexpr int kCachedStatements = 4096;

bool isComparison(const SqlToken& t)
{
    static const char* const kOps[] = {"=", "==", "<>", "!=", "<", ">", "<=", ">="};
    if (t.kind != SqlTokenKind::Symbol)
        return false;
    for (const char* op : kOps)
        if (t.text == QLatin1String(op))
            return true;
    return false;
}

// One statement's tokens, with the non-blank ones indexed for looking around.
class TranslationPass {
public:
    // Blanks stay in m_out but are left out of m_sig. For "A = 1" the tokens A, blank, =, blank, 1
    // give m_sig [0, 2, 4], so a comparison's two sides sit one position either side of it.
    TranslationPass(const SchemaDescription& schema, DialectTarget target, const QString& statement)
        : m_schema(schema)
        , m_server(target == DialectTarget::Server)
        , m_tokens(tokenizeSql(statement))
    {
        for (int i = 0; i < m_tokens.size(); ++i) {
            m_out.append(m_tokens.at(i).text);
            if (m_tokens.at(i).kind != SqlTokenKind::Space)
                m_sig.append(i);
        }
        matchParentheses();
    }

    // Tables are collected and INSERT values mapped before the loop, because the literal rewrites
    // find a literal's column through them.
    TranslatedStatement run()
    {
        TranslatedStatement result;
        collectTables();
        result.tables = m_tables;
        result.returnsRows = startsWithAny({"SELECT", "WITH", "PRAGMA", "VALUES", "EXPLAIN"});
        mapInsertValues();
        for (int s = 0; s < m_sig.size(); ++s) {
            const SqlToken& t = tok(s);
            if (t.kind == SqlTokenKind::Parameter) {
                // A parameter's name is its text without the first character. Each occurrence is
                // appended and numbered in order, so ":a … :a" gives parameters [a, a] and, on the
                // server, $1 and $2.
                result.parameters.append(t.text.mid(1));
                set(s, m_server ? QStringLiteral("$%1").arg(result.parameters.size()) : QStringLiteral("?"));
            } else if (t.kind == SqlTokenKind::String) {
                m_server ? rewriteServerLiteral(s) : rewriteDateLiteral(s);
            } else if (t.isWord(QLatin1String("SUBSTRING"))) {
                rewriteSubstring(s);
            } else if (t.isWord(QLatin1String("EXTRACT"))) {
                m_server ? castExtract(s) : rewriteExtract(s);
            } else if (m_server && t.isWord(QLatin1String("LIKE"))) {
                rewriteLike(s);
            } else if (m_server && t.kind == SqlTokenKind::QuotedName) {
                unquoteKnownName(s);
            } else if (m_server && t.kind == SqlTokenKind::Number) {
                quoteNumberForText(s);
            } else if (m_server && t.isWord(QLatin1String("ORDER")) && wordAt(s + 1, "BY")) {
                orderNullsFirst(s + 2);
            }
        }
        // After the loop, which may still rewrite the pattern itself.
        for (int pattern : std::as_const(m_noEscape))
            m_out[m_sig.at(pattern)] += QStringLiteral(" ESCAPE ''");
        appendKeyOrder();
        result.sql = m_out.join(QString());
        return result;
    }

private:
    const SqlToken& tok(int s) const { return m_tokens.at(m_sig.at(s)); }
    // Out-of-range positions, negative ones included, answer false through wordAt and symbolAt, so
    // the lookarounds need no bounds checks of their own.
    bool has(int s) const { return s >= 0 && s < m_sig.size(); }
    bool wordAt(int s, const char* word) const { return has(s) && tok(s).isWord(QLatin1String(word)); }
    bool symbolAt(int s, const char* symbol) const { return has(s) && tok(s).isSymbol(QLatin1String(symbol)); }
    void set(int s, const QString& text) { m_out[m_sig.at(s)] = text; }

    bool startsWithAny(std::initializer_list<const char*> words) const
    {
        for (const char* w : words)
            if (wordAt(0, w))
                return true;
        return false;
    }

    // m_match holds each parenthesis's partner, and m_parent the innermost open parenthesis around
    // a token; -1 means none or unmatched, and a closing one gets its opening one's parent. For f
    // ( a , ( b ) ) at positions 0–7: match[1] = 7, match[4] = 6, a and the inner ( have parent 1,
    // b has 4, the last ) has -1.
    void matchParentheses()
    {
        m_match.fill(-1, m_sig.size());
        m_parent.fill(-1, m_sig.size());
        QList<int> open;
        for (int s = 0; s < m_sig.size(); ++s) {
            m_parent[s] = open.isEmpty() ? -1 : open.last();
            if (tok(s).isSymbol(QLatin1String("("))) {
                open.append(s);
            } else if (tok(s).isSymbol(QLatin1String(")")) && !open.isEmpty()) {
                m_parent[s] = open.size() > 1 ? open.at(open.size() - 2) : -1;
                m_match[open.last()] = s;
                m_match[s] = open.takeLast();
            }
        }
    }

    // Name of the column a name token stands for, or empty when it is none.
    QString nameAt(int s) const
    {
        if (!has(s))
            return {};
        const SqlToken& t = tok(s);
        if (t.kind == SqlTokenKind::Word)
            return t.text;
        if (t.kind == SqlTokenKind::QuotedName)
            return t.text.mid(1, t.text.size() - 2);
        return {};
    }

    // After FROM, JOIN, INTO or UPDATE it follows a comma-separated list, stepping over one alias
    // word per item, so "FROM A x, B" collects A and B. Names the schema does not know are
    // skipped, and each table is kept once.
    void collectTables()
    {
        for (int s = 0; s + 1 < m_sig.size(); ++s) {
            if (!(wordAt(s, "FROM") || wordAt(s, "JOIN") || wordAt(s, "INTO") || wordAt(s, "UPDATE")))
                continue;
            int n = s + 1;
            while (true) {
                const QString name = nameAt(n);
                if (const TableDef* table = m_schema.table(name))
                    if (!m_tables.contains(table->name))
                        m_tables.append(table->name);
                // FROM a, b: several tables; skip an alias before the comma.
                int next = n + 1;
                if (has(next) && tok(next).kind == SqlTokenKind::Word && !symbolAt(next, ","))
                    ++next;
                if (!symbolAt(next, ","))
                    break;
                n = next + 1;
            }
        }
    }

    bool isDateColumn(const QString& name) const
    {
        if (name.isEmpty())
            return false;
        const ColumnDef* c = m_schema.findColumn(name, m_tables);
        return c && c->kind == ColumnKind::Date;
    }

    // The name in front of a predicate, stepping over a NOT.
    QString nameBefore(int s) const { return wordAt(s, "NOT") ? nameAt(s - 1) : nameAt(s); }

    // The column a string literal is compared with, assigned to or inserted into.
    QString columnMetBy(int s) const
    {
        // The cases are tried in order: an INSERT value's column, the name left of a comparison
        // (COL = 'x'), the name right of one ('x' = COL, unless COL opens a call or a qualified
        // name), either bound of BETWEEN, and a member of a list whose parenthesis follows IN. In
        // COL NOT BETWEEN 'a' AND 'b', both literals meet COL.
        if (const auto it = m_insertColumns.constFind(s); it != m_insertColumns.constEnd())
            return it.value();
        if (has(s - 1) && isComparison(tok(s - 1)))
            return nameAt(s - 2);
        if (has(s + 1) && isComparison(tok(s + 1)) && !symbolAt(s + 3, "(") && !symbolAt(s + 3, "."))
            return nameAt(s + 2);
        if (wordAt(s - 1, "BETWEEN"))
            return nameBefore(s - 2);
        if (wordAt(s - 1, "AND") && has(s - 2) && tok(s - 2).kind == SqlTokenKind::String
            && wordAt(s - 3, "BETWEEN"))
            return nameBefore(s - 4);
        const int p = m_parent.value(s, -1);
        if (p >= 0 && wordAt(p - 1, "IN"))
            return nameBefore(p - 2);
        return {};
    }

    void rewriteDateLiteral(int s)
    {
        // Rewritten only when readDialectDate accepts the text and the column is a Date column;
        // any other literal stays as written.
        const QString iso = isoDateFromMonthDayYear(unquoteSqlString(tok(s).text));
        if (!iso.isEmpty() && isDateColumn(columnMetBy(s)))
            set(s, (m_server ? QStringLiteral("DATE '") : QStringLiteral("'")) + iso + QLatin1Char('\''));
    }

    // The desktop database stores no trailing blanks and ignores them in
    // comparisons, and takes '' for an empty date or number; the server does
    // neither, so a literal that meets such a column is written as stored.
    void rewriteServerLiteral(int s)
    {
        const QString column = columnMetBy(s);
        const ColumnDef* def = column.isEmpty() ? nullptr : m_schema.findColumn(column, m_tables);
        if (!def)
            return;
        const QString text = unquoteSqlString(tok(s).text);
        // Met by a number or date column, '' becomes NULL. Met by a text column, 'ab  ' becomes
        // 'ab' and '   ' becomes ''; the closing quote is chopped first so the blanks before it
        // can be trimmed.
        if (def->kind == ColumnKind::Date || def->isNumeric()) {
            if (text.isEmpty())
                set(s, QStringLiteral("NULL"));
            else if (def->kind == ColumnKind::Date)
                rewriteDateLiteral(s);
        } else if (def->kind == ColumnKind::Text && text.endsWith(QLatin1Char(' '))) {
            QString trimmed = tok(s).text.chopped(1);
            while (trimmed.endsWith(QLatin1Char(' ')))
                trimmed.chop(1);
            set(s, trimmed + QLatin1Char('\''));
        }
    }

    // The server gives EXTRACT as a decimal; the desktop engine gave a whole number.
    void castExtract(int s)
    {
        // Needs a matched parenthesis. EXTRACT(YEAR FROM d) becomes CAST(EXTRACT(YEAR FROM d) AS
        // INTEGER) by rewriting the word and appending to the closing parenthesis.
        if (!symbolAt(s + 1, "(") || m_match.at(s + 1) < 0)
            return;
        set(s, QStringLiteral("CAST(EXTRACT"));
        m_out[m_sig.at(m_match.at(s + 1))] += QStringLiteral(" AS INTEGER)");
    }

    // SQLite's LIKE ignores the case of ASCII letters and knows no escape
    // character unless one is named; a pattern written as one literal or
    // parameter gets ESCAPE '' so that a backslash in it stays a backslash.
    void rewriteLike(int s)
    {
        set(s, QStringLiteral("ILIKE"));
        if (!has(s + 1))
            return;
        const SqlTokenKind kind = tok(s + 1).kind;
        const bool single = kind == SqlTokenKind::String || kind == SqlTokenKind::Parameter;
        // A pattern built with || or followed by its own ESCAPE gets nothing added. Otherwise the
        // position is only remembered here.
        if (single && !wordAt(s + 2, "ESCAPE") && !symbolAt(s + 2, "||"))
            m_noEscape.append(s + 1);
    }

    // The desktop database compares a text column with a number as text.
    void quoteNumberForText(int s)
    {
        const QString column = columnMetBy(s);
        const ColumnDef* def = column.isEmpty() ? nullptr : m_schema.findColumn(column, m_tables);
        // CODE = 5, with CODE a text column, becomes CODE = '5'.
        if (def && def->kind == ColumnKind::Text)
            set(s, QLatin1Char('\'') + tok(s).text + QLatin1Char('\''));
    }

    // The desktop database sorts empty values (NULL) before all others,
    // ascending, and after them descending; the server the other way round.
    void orderNullsFirst(int first)
    {
        // Items are split on commas at the first item's parenthesis level. The walk stops at that
        // level's closing parenthesis or at ), ;, LIMIT, OFFSET, FOR or UNION. "ORDER BY a DESC,
        // b" becomes "ORDER BY a DESC NULLS LAST, b NULLS FIRST"; an item that already names NULLS
        // is left alone.
        const int level = has(first) ? m_parent.at(first) : -1;
        int itemEnd = -1;
        auto finishItem = [&](int last) {
            if (last < first)
                return;
            bool named = false;
            for (int i = itemEnd + 1; i <= last; ++i)
                named = named || wordAt(i, "NULLS");
            if (!named)
                m_out[m_sig.at(last)] += wordAt(last, "DESC") ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
            itemEnd = last;
        };
        itemEnd = first - 1;
        int s = first;
        for (; has(s); ++s) {
            if (level >= 0 && s == m_match.at(level))
                break;
            // Deeper tokens, such as commas inside a function's arguments, neither split items nor
            // stop the walk.
            if (m_parent.at(s) != level)
                continue;
            const SqlToken& t = tok(s);
            if (t.isSymbol(QLatin1String(")")) || t.isSymbol(QLatin1String(";")) || wordAt(s, "LIMIT")
                || wordAt(s, "OFFSET") || wordAt(s, "FOR") || wordAt(s, "UNION"))
                break;
            if (t.isSymbol(QLatin1String(","))) {
                finishItem(s - 1);
                itemEnd = s;
            }
        }
        finishItem(s - 1);
    }

    void unquoteKnownName(int s)
    {
        const QString name = nameAt(s);
        // A quoted name the schema knows as a table or column loses its quotes; any other keeps
        // them.
        if (m_schema.table(name) || m_schema.findColumn(name))
            set(s, name);
    }

    // INSERT INTO t [(columns)] VALUES (v, …)[, (v, …)]: a literal standing
    // alone as a value meets the column in its place.
    void mapInsertValues()
    {
        // INSERT INTO T (A, B) VALUES ('x', 1), ('y', 2) maps the positions of 'x' and 'y' to A. 1
        // and 2 are not strings and are not mapped. Without a column list, values line up with the
        // table's columns in schema order.
        if (!wordAt(0, "INSERT"))
            return;
        int s = 1;
        while (has(s) && !wordAt(s, "INTO"))
            ++s;
        const TableDef* table = m_schema.table(nameAt(s + 1));
        if (!table)
            return;
        s += 2;
        QStringList columns;
        if (symbolAt(s, "(")) {
            const int close = m_match.at(s);
            if (close < 0)
                return;
            for (int c = s + 1; c < close; ++c)
                if (!symbolAt(c, ","))
                    columns.append(nameAt(c));
            s = close + 1;
        } else {
            for (const ColumnDef& c : table->columns)
                columns.append(c.name);
        }
        if (!wordAt(s, "VALUES"))
            return;
        for (++s; symbolAt(s, "("); s += 2) {
            const int close = m_match.at(s);
            if (close < 0)
                return;
            int item = 0;
            int itemStart = s + 1;
            for (int c = s + 1; c <= close; ++c) {
                // Only commas directly inside this row's parenthesis end a value, so commas within
                // a nested call do not.
                if (c < close && !(symbolAt(c, ",") && m_parent.at(c) == s))
                    continue;
                // A value is mapped only when it is exactly one string token; 'a' || 'b' is not.
                if (c == itemStart + 1 && tok(itemStart).kind == SqlTokenKind::String && item < columns.size())
                    m_insertColumns.insert(itemStart, columns.at(item));
                ++item;
                itemStart = c + 1;
            }
            if (!symbolAt(close + 1, ","))
                break;
            s = close;
        }
    }

    // Direct children of the parenthesis opened at `open`.
    template <typename F>
    void forEachChild(int open, F&& f) const
    {
        const int close = m_match.at(open);
        for (int c = open + 1; c < close; ++c)
            if (m_parent.at(c) == open)
                f(c);
    }

    void rewriteSubstring(int s)
    {
        // SUBSTRING(x FROM 2 FOR 3) becomes substr(x , 2 , 3) for both targets. Only FROM and FOR
        // directly inside the call change, so a subquery's FROM in deeper parentheses stays.
        if (!symbolAt(s + 1, "(") || m_match.at(s + 1) < 0)
            return;
        set(s, QStringLiteral("substr"));
        forEachChild(s + 1, [this](int c) {
            if (wordAt(c, "FROM") || wordAt(c, "FOR"))
                set(c, QStringLiteral(","));
        });
    }

    void rewriteExtract(int s)
    {
        // Desktop only. YEAR, MONTH and DAY map to strftime formats; any other field is left
        // alone. EXTRACT(MONTH FROM d) becomes CAST(strftime('%m' , d) AS INTEGER).
        if (!symbolAt(s + 1, "(") || m_match.at(s + 1) < 0 || !wordAt(s + 3, "FROM"))
            return;
        QString format;
        if (wordAt(s + 2, "YEAR"))
            format = QStringLiteral("'%Y'");
        else if (wordAt(s + 2, "MONTH"))
            format = QStringLiteral("'%m'");
        else if (wordAt(s + 2, "DAY"))
            format = QStringLiteral("'%d'");
        else
            return;
        set(s, QStringLiteral("CAST(strftime"));
        set(s + 2, format);
        set(s + 3, QStringLiteral(","));
        set(m_match.at(s + 1), QStringLiteral(") AS INTEGER)"));
    }

    void appendKeyOrder()
    {
        // Only a plain single-table SELECT gets its table's key as its order. The statement keeps
        // its own order when it has DISTINCT, any top-level ORDER, GROUP, UNION, INTERSECT,
        // EXCEPT, LIMIT, HAVING or JOIN, a second FROM, an aggregate call before FROM, or a comma
        // after it.
        if (!wordAt(0, "SELECT") || wordAt(1, "DISTINCT"))
            return;
        int from = -1;
        for (int s = 1; s < m_sig.size(); ++s) {
            // Tokens inside parentheses are skipped, so words in a subquery or a call do not
            // count.
            if (m_parent.at(s) != -1 || tok(s).isSymbol(QLatin1String(")")))
                continue;
            for (const char* w : {"ORDER", "GROUP", "UNION", "INTERSECT", "EXCEPT", "LIMIT", "HAVING", "JOIN"})
                if (wordAt(s, w))
                    return;
            if (wordAt(s, "FROM")) {
                if (from >= 0)
                    return;
                from = s;
            }
            if (from < 0) {
                for (const char* f : {"COUNT", "MAX", "MIN", "SUM", "AVG", "TOTAL", "GROUP_CONCAT"})
                    if (wordAt(s, f) && symbolAt(s + 1, "("))
                        return;
            } else if (symbolAt(s, ",")) {
                return;
            }
        }
        const TableDef* table = from >= 0 ? m_schema.table(nameAt(from + 1)) : nullptr;
        if (!table || table->key.isEmpty())
            return;
        const QString order = QStringLiteral(" ORDER BY ") + table->key.join(QLatin1Char(','));
        int last = m_sig.size() - 1;
        // With key X, Y, SELECT * FROM T; becomes SELECT * FROM T ORDER BY X,Y; the clause goes
        // before a closing semicolon.
        if (symbolAt(last, ";"))
            m_out[m_sig.at(last)].prepend(order);
        else
            m_out.append(order);
    }

    const SchemaDescription& m_schema;
    bool m_server = false;
    QList<SqlToken> m_tokens;
    QStringList m_out;
    QList<int> m_sig;
    QList<int> m_match;
    QList<int> m_parent;
    QStringList m_tables;
    QHash<int, QString> m_insertColumns;
    QList<int> m_noEscape; // LIKE patterns that get ESCAPE ''
};

} // namespace

QString isoDateFromMonthDayYear(const QString& text)
{
    const std::optional<QDate> date = readDialectDate(text);
    return date ? storedDate(*date) : QString();
}

DialectTranslator::DialectTranslator(const SchemaDescription& schema, DialectTarget target)
    : m_schema(schema)
    , m_target(target)
    , m_cache(kCachedStatements)
{
}

TranslatedStatement DialectTranslator::translate(const QString& statement) const
{
    // The cache key is the exact text, so statements that differ only in blanks are translated
    // separately.
    if (const TranslatedStatement* cached = m_cache.object(statement))
        return *cached;
    TranslatedStatement result = TranslationPass(m_schema, m_target, statement).run();
    // The cache owns the inserted copy and may drop it on a later insert; the caller gets its own
    // copy.
    m_cache.insert(statement, new TranslatedStatement(result));
    return result;
}

} // namespace qz
