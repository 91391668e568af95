#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qz {

// A grid's column setting saved for the signed-in user.
struct SavedColumnSetting {
    QString fieldName;
    int pixelWidth = 0;
};

// What the query needs of a grid that shows it; the grid control implements it.
class QZGridLink {
public:
    virtual ~QZGridLink() = default;

    virtual int tag() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // The grid forgets that it has laid out its columns; set on close.
    virtual void forgetColumnLayout() = 0;
    virtual void rebuildColumns() = 0;
    virtual void recalcFooters() = 0;
    // The signed-in user's saved columns, in their saved order; none when the
    // grid keeps no settings or has none saved.
    virtual std::optional<QList<SavedColumnSetting>> savedColumnSettings() const { return std::nullopt; }
};

} // namespace qz
