#pragma once

#include <QList>
#include <QString>

namespace qz {

enum class SqlTokenKind {
    Space,      // blanks, line breaks and comments, kept as written
    Word,       // keyword or name
    QuotedName, // "name"
    String,     // 'text' with '' for a quote inside
    Number,
    Parameter,  // :NAME
    Symbol      // operator or punctuation
};

struct SqlToken {
    SqlTokenKind kind;
    QString text; // exactly as in the statement

    bool isWord(QLatin1StringView word) const
    {
        return kind == SqlTokenKind::Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(QLatin1StringView symbol) const
    {
        return kind == SqlTokenKind::Symbol && text == symbol;
    }
};

// Splits a statement into tokens whose texts, joined, give the statement back.
// Quotes are respected: nothing inside a literal is ever a parameter or a word.
QList<SqlToken> tokenizeSql(const QString& sql);

// The text a string literal token stands for.
QString unquoteSqlString(const QString& literal);

// Whether `name` is a plain table or column name (ASCII letters, digits and
// '_', not starting with a digit), safe to write into a statement as it is.
bool isPlainSqlName(const QString& name);

// Whether a statement changes the schema (CREATE, DROP, ALTER): statements
// kept prepared may then name columns that are gone or miss new ones.
bool changesSchema(const QString& sql);

// The statement without its closing ORDER BY, for counts and sums: order does
// not change them, and an ordered scan of a large table costs a lookup per row.
// A statement whose ORDER BY is followed by a LIMIT comes back whole.
QString withoutFinalOrder(const QString& sql);

} // namespace qz
