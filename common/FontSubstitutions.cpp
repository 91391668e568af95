#include "common/FontSubstitutions.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace qz {

namespace {

struct FontMapping {
    const char* face;
    const char* names[6];
};

const FontMapping kFontMap[] = {
    {"Noto Serif CJK SC", {"宋体", "新宋体", "SimSun", "NSimSun", "仿宋_GB2312", nullptr}},
    {"Noto Serif CJK SC", {"仿宋", "FangSong", "FangSong_GB2312", nullptr}},
    {"Noto Sans CJK SC", {"黑体", "SimHei", nullptr}},
    // The traditional-script windows name the Big5 desktop's faces.
    {"Noto Serif CJK TC", {"新細明體", "細明體", "PMingLiU", "MingLiU", nullptr}},
    {"AR PL UKai CN", {"楷体_GB2312", "楷体", "KaiTi", "KaiTi_GB2312", nullptr}},
};

} // namespace

void installFontSubstitutions()
{
    for (const FontMapping& mapping : kFontMap) {
        const QString face = QString::fromUtf8(mapping.face);
        for (const char* const* name = mapping.names; *name; ++name) {
            // A serif or sans fallback behind the chosen face keeps text readable
            // on a machine where only one of the CJK families is installed.
            QFont::insertSubstitutions(QString::fromUtf8(*name),
                                       {face, QStringLiteral("Noto Serif CJK SC"),
                                        QStringLiteral("Noto Sans CJK SC")});
        }
    }
}

} // namespace qz
