/*
 * Turns a query's field descriptions into what a grid shows, in two passes. withSavedColumns
 * rebuilds the description list in the signed-in user's saved column order, with saved widths, and
 * hides descriptions that have no saved column. applyDisplayRules copies each description's
 * caption, width, format and visibility onto the matching query field and answers the display
 * order. Fields and descriptions are matched by name without regard to case.
 */
#include "data/QZDisplayRules.h"

#include "data/QZQueryUnit.h"

#include <cmath>

namespace qz {

namespace {

bool hasCountingFooter(const TFieldsData& rule)
{
    // Compared exactly, so only these two spellings keep a zero-width column visible.
    return rule.footerKind == QLatin1String("@Count") || rule.footerKind == QLatin1String("@Sum");
}

} // namespace

TFieldsDataArray withSavedColumns(const TFieldsDataArray& rules, const QList<SavedColumnSetting>& saved)
{
    TFieldsDataArray ordered;
    // Marks descriptions already placed, so each saved column takes the first unplaced description
    // with its name, and a saved name repeated takes a second description of that name if there is
    // one.
    QList<bool> taken(rules.size(), false);
    for (const SavedColumnSetting& column : saved) {
        for (int i = 0; i < rules.size(); ++i) {
            if (taken.at(i) || rules.at(i).fieldName.compare(column.fieldName, Qt::CaseInsensitive) != 0)
                continue;
            taken[i] = true;
            TFieldsData rule = rules.at(i);
            // Example: 80 pixels give lround(12.8) = 13 characters; 12 pixels give lround(1.92) =
            // 2, which is kept; 9 pixels give lround(1.44) = 1, which is under 2, so the width
            // becomes 0.
            rule.displayWidth = int(std::lround(column.pixelWidth * 0.16));
            if (rule.displayWidth < 2) {
                rule.displayWidth = 0;
                if (!hasCountingFooter(rule))
                    rule.visible = false;
            }
            ordered.append(rule);
            break;
        }
    }
    // Descriptions that no saved column named follow in their own order, hidden.
    for (int i = 0; i < rules.size(); ++i) {
        if (taken.at(i))
            continue;
        TFieldsData rule = rules.at(i);
        rule.visible = false;
        ordered.append(rule);
    }
    return ordered;
}

QList<int> applyDisplayRules(QList<QZField>& fields, const TFieldsDataArray& rules, bool ruleOrder)
{
    QList<int> order;
    // Fewer than two fields return the plain order at once, with no rule applied. Without
    // ruleOrder the rules are still applied below, but the plain order is answered.
    if (fields.size() < 2 || !ruleOrder) {
        for (int i = 0; i < fields.size(); ++i)
            order.append(i);
        if (fields.size() < 2)
            return order;
    }
    const auto indexOf = [&fields](const QString& name) {
        for (int i = 0; i < fields.size(); ++i)
            if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    QList<bool> described(fields.size(), false);
    QList<int> ruled;
    for (const TFieldsData& rule : rules) {
        const int index = indexOf(rule.fieldName);
        // The first description naming a field wins; later ones for it and ones for fields missing
        // from the result are skipped.
        if (index < 0 || described.at(index))
            continue;
        described[index] = true;
        ruled.append(index);
        QZField& field = fields[index];
        const QString kind = rule.dataKind.trimmed().toUpper();
        if (kind == QLatin1String("N")) {
            // The kind's default width is set only for fields whose tag is 0; other fields keep
            // theirs.
            if (field.tag == 0)
                field.displayWidth = 13;
            field.displayFormat = QStringLiteral("0.########");
        } else if (kind == QLatin1String("D")) {
            if (field.tag == 0)
                field.displayWidth = 10;
        }
        field.displayLabel = rule.caption;
        // A positive width overrides the kind's default, 0 leaves the width as it was, and -1
        // forces the field visible at width 0 whatever the rule's visible flag says.
        if (rule.displayWidth > 0)
            field.displayWidth = rule.displayWidth;
        field.visible = rule.visible;
        if (rule.displayWidth == -1) {
            field.visible = true;
            field.displayWidth = 0;
        }
    }
    // Fields no description names are hidden and go after the described ones in the rule order.
    for (int i = 0; i < fields.size(); ++i) {
        if (described.at(i))
            continue;
        fields[i].visible = false;
        ruled.append(i);
    }
    return ruleOrder ? ruled : order;
}

} // namespace qz
