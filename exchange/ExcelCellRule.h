#pragma once

#include <QString>

namespace qz {

// How one text of an export goes into its cell.
enum class ExcelCellKind {
    Empty,  // nothing to write
    Text,   // a cell formatted "@" holding the text
    Number, // a default cell holding the number
    String, // a default cell holding the text
};

struct ExcelCell {
    ExcelCellKind kind = ExcelCellKind::Empty;
    QString text;      // for Text and String: the text as given
    double number = 0; // for Number
};

// The cell rule of every exported text. Decided on the trimmed text: longer
// than 10 characters, or 9-10 long without a ".", it goes into a text cell,
// so long digit strings (telephones, record numbers) stay exactly as they
// are. Otherwise a plain decimal number becomes a number, but only when the
// number reads back as the same text: "010010" or "10.50" would lose their
// zeros, so they stay strings. Nothing becomes a formula, date or boolean.
ExcelCell excelCellFor(const QString& text);

} // namespace qz
