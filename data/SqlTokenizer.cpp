/*
 * Splits SQL text into contiguous tokens, and offers helpers that work on raw SQL text.
 * tokenizeSql picks a token's kind from its first character and a skip helper finds its end. Since
 * tokens cover the input without gaps, joining their texts rebuilds the statement exactly. The
 * other helpers unquote string literals, drop a top-level ORDER BY, test plain identifiers, and
 * spot statements that create, drop or alter schema objects.
 */
#include "data/SqlTokenizer.h"

namespace qz {

namespace {

bool isWordStart(QChar c)
{
    // Every character at or above 0x80 counts as a word character, so names in Chinese tokenize as
    // words.
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool isWordPart(QChar c)
{
    return isWordStart(c) || c.isDigit() || c == QLatin1Char('$');
}

// Index just past a quoted run that starts at `from`; a doubled quote stays inside.
qsizetype skipQuoted(const QString& sql, qsizetype from, QChar quote)
{
    // Scanning starts after the opening quote. A doubled quote such as 'it''s' stays inside the
    // run, and an unclosed run reaches the end of the text.
    qsizetype i = from + 1;
    while (i < sql.size()) {
        if (sql.at(i) == quote) {
            if (i + 1 < sql.size() && sql.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

qsizetype skipSpaceAndComments(const QString& sql, qsizetype i)
{
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            // The newline itself is not consumed here; the isSpace branch takes it on the next
            // pass.
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

qsizetype skipNumber(const QString& sql, qsizetype i)
{
    // Dots are accepted anywhere, so "1.2.3" is one number token.
    while (i < sql.size() && (sql.at(i).isDigit() || sql.at(i) == QLatin1Char('.')))
        ++i;
    // An exponent belongs to the number: 1E5, 2.5e-3.
    if (i < sql.size() && (sql.at(i) == QLatin1Char('e') || sql.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < sql.size() && (sql.at(j) == QLatin1Char('+') || sql.at(j) == QLatin1Char('-')))
            ++j;
        // An "e" without digits is not consumed: "1e" gives the number "1" and then the word "e".
        if (j < sql.size() && sql.at(j).isDigit()) {
            i = j;
            while (i < sql.size() && sql.at(i).isDigit())
                ++i;
        }
    }
    return i;
}

qsizetype symbolLength(const QString& sql, qsizetype i)
{
    static const char* const kTwoCharacter[] = {"<=", ">=", "<>", "!=", "==", "||"};
    if (i + 1 < sql.size()) {
        const QStringView two = QStringView(sql).mid(i, 2);
        for (const char* op : kTwoCharacter)
            if (two == QLatin1String(op))
                return 2;
    }
    // Any other character, including a single "<" or ":", is a one-character symbol.
    return 1;
}

} // namespace

QList<SqlToken> tokenizeSql(const QString& sql)
{
    QList<SqlToken> tokens;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        qsizetype end = i + 1;
        SqlTokenKind kind = SqlTokenKind::Symbol;
        // A run of spaces and comments in any mix becomes a single Space token.
        if (c.isSpace() || ((c == QLatin1Char('-') || c == QLatin1Char('/')) && i + 1 < sql.size()
                            && sql.at(i + 1) == (c == QLatin1Char('-') ? QLatin1Char('-') : QLatin1Char('*')))) {
            kind = SqlTokenKind::Space;
            end = skipSpaceAndComments(sql, i);
        } else if (c == QLatin1Char('\'')) {
            kind = SqlTokenKind::String;
            end = skipQuoted(sql, i, c);
        } else if (c == QLatin1Char('"')) {
            kind = SqlTokenKind::QuotedName;
            end = skipQuoted(sql, i, c);
        } else if (isWordStart(c)) {
            kind = SqlTokenKind::Word;
            while (end < sql.size() && isWordPart(sql.at(end)))
                ++end;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < sql.size() && sql.at(i + 1).isDigit())) {
            kind = SqlTokenKind::Number;
            end = skipNumber(sql, i);
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && isWordStart(sql.at(i + 1))) {
            kind = SqlTokenKind::Parameter;
            while (end < sql.size() && isWordPart(sql.at(end)))
                ++end;
        } else {
            end = i + symbolLength(sql, i);
        }
        tokens.append({kind, sql.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

QString unquoteSqlString(const QString& literal)
{
    // The text is taken after the opening quote, and a missing closing quote keeps everything
    // after it. For example, 'it''s' gives it's.
    if (literal.size() < 2)
        return {};
    const bool closed = literal.endsWith(QLatin1Char('\''));
    QString inner = literal.mid(1, literal.size() - (closed ? 2 : 1));
    inner.replace(QLatin1String("''"), QLatin1String("'"));
    return inner;
}

static bool isWordAt(const QString& sql, int i, QLatin1String word)
{
    const int end = i + int(word.size());
    // The word must have whitespace after it, so ORDER at the very end of the text, or right after
    // "(", does not match.
    return (i == 0 || sql.at(i - 1).isSpace()) && end < sql.size() && sql.at(end).isSpace()
           && QStringView(sql).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Quotes and parentheses are tracked, so an ORDER inside a literal or a subquery is ignored; only
// the last top-level ORDER is kept. A top-level LIMIT after that ORDER returns the text unchanged.
// "SELECT A FROM T ORDER BY A" becomes "SELECT A FROM T ", keeping the trailing space.
QString withoutFinalOrder(const QString& sql)
{
    int depth = 0;
    QChar quote;
    int orderAt = -1;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && isWordAt(sql, i, QLatin1String("ORDER"))) {
            orderAt = i;
        } else if (depth == 0 && orderAt >= 0 && isWordAt(sql, i, QLatin1String("LIMIT"))) {
            return sql;
        }
    }
    // A statement starting with ORDER, at index 0, is returned as is.
    return orderAt > 0 ? sql.left(orderAt) : sql;
}

bool isPlainSqlName(const QString& name)
{
    // Only ASCII letters, digits and underscores count, and the first character cannot be a digit.
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    for (const QChar c : name) {
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        if (!letter && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

bool changesSchema(const QString& sql)
{
    // Only the start of the trimmed text is tested, case-insensitively, against the three words.
    const QStringView text = QStringView(sql).trimmed();
    for (const char* word : {"CREATE", "DROP", "ALTER"})
        if (text.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace qz
