#pragma once

#include "../waybill/PdfText.h"

#include <QString>
#include <QStringList>

namespace qz::test {

// A word as poppler reads it back, folded to the ideographs a person reads:
// the serif face's text map names a few ideographs by their radicals.
inline QString readableWord(const QString& word)
{
    QString text = word.normalized(QString::NormalizationForm_KC);
    text.replace(QChar(0x2ED8), QChar(0x9752)); // 青
    text.replace(QChar(0x2EDA), QChar(0x9875)); // 页
    return text;
}

inline QStringList readableWords(const QList<PdfWord>& words)
{
    QStringList texts;
    for (const PdfWord& word : words)
        texts.append(readableWord(word.text));
    return texts;
}

} // namespace qz::test
