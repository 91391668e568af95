/*
 * Converts stored entry names between GB18030 bytes and text, judges whether a name may be
 * restored, and reads the volume records that stand in for names.
 */
#include "maintenance/ArchiveNames.h"

#include "maintenance/BackupFormat.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace qz::backup {

QByteArray encodeName(const QString& name)
{
    QStringEncoder encoder("GB18030");
    return encoder(name);
}

bool decodeName(const QByteArray& bytes, QString* name)
{
    // hasError tells whether any byte sequence was invalid, and *name is set either way.
    QStringDecoder decoder("GB18030", QStringDecoder::Flag::Stateless);
    *name = decoder(bytes);
    return !decoder.hasError();
}

QString filePartOf(const QString& name)
{
    // Whichever separator comes last wins. With neither, −1 + 1 cuts at 0 and the whole name is
    // kept; for example "a\b/c" gives "c".
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(cut + 1);
}

QString nameRefusal(const QString& name)
{
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("名称含有控制字符");
    }
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Splitting on both separators catches ".." in either path style.
    for (const QString& part : name.split(separators)) {
        if (part == QLatin1String(".."))
            return QStringLiteral("名称含有“..”");
    }
    const QString file = filePartOf(name);
    // A name ending in a separator has an empty file part.
    if (file.isEmpty() || file == QLatin1String("."))
        return QStringLiteral("名称没有文件名");
    return {};
}

bool isVolumeRecord(const QByteArray& name)
{
    return name.startsWith(kVolumePrefix);
}

int volumeRecordNumber(const QByteArray& name)
{
    const QByteArray digits = name.mid(kVolumePrefix.size());
    // The digits must be one to three long; for example "NEXT:DISK002" gives 2.
    if (digits.isEmpty() || digits.size() > 3)
        return -1;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
    }
    return digits.toInt();
}

} // namespace qz::backup
