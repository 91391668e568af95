/*
 * Provides test doubles for QZControl and QZGridLink. Each setter stores its argument in a public
 * field, setFocus and the grid's layout calls bump counters, and getters return constructor
 * arguments or fields the test has set. A test can thus hand these to query or data-source code
 * and afterwards read back what was done to each control or grid.
 */
#pragma once

#include "data/QZControl.h"
#include "data/QZGridLink.h"

namespace qz::test {

// A control that remembers what the query and the data source did to it.
class FakeControl final : public QZControl {
public:
    // Name, tag and kind are fixed at construction. The field name defaults to empty, and the text
    // starts empty until setText is called.
    FakeControl(QString name, int tag, Kind kind = Kind::Input, QString field = {})
        : m_name(std::move(name)), m_tag(tag), m_kind(kind), m_field(std::move(field))
    {
    }

    QString name() const override { return m_name; }
    int tag() const override { return m_tag; }
    Kind kind() const override { return m_kind; }
    QString fieldName() const override { return m_field; }
    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool on) override { enabled = on; }
    void setReadOnly(bool on) override { readOnly = on; }
    void setTabStop(bool on) override { tabStop = on; }
    // Colors are kept exactly as passed, as BGR-packed values, with no conversion.
    void setColor(quint32 bgr) override { color = bgr; }
    void setFocusColor(quint32 bgr) override { focusColor = bgr; }
    void setButtonEnabled(bool on) override { buttonEnabled = on; }
    void setFocus() override { ++focusCount; }

    bool enabled = true;
    bool readOnly = false;
    bool tabStop = true;
    bool buttonEnabled = true;
    quint32 color = 0;
    quint32 focusColor = 0;
    int focusCount = 0;

private:
    QString m_name;
    int m_tag;
    Kind m_kind;
    QString m_field;
    QString m_text;
};

class FakeGrid final : public QZGridLink {
public:
    int tag() const override { return gridTag; }
    void setEnabled(bool on) override { enabled = on; }
    void forgetColumnLayout() override { ++forgotten; }
    void rebuildColumns() override { ++rebuilt; }
    void recalcFooters() override { ++footerRecalcs; }
    // Returns whatever the test stored in saved, and no settings at all until a test fills it.
    std::optional<QList<SavedColumnSetting>> savedColumnSettings() const override { return saved; }

    int gridTag = 0;
    bool enabled = true;
    int forgotten = 0;
    int rebuilt = 0;
    int footerRecalcs = 0;
    std::optional<QList<SavedColumnSetting>> saved;
};

} // namespace qz::test
