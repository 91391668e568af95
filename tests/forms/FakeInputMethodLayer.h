#pragma once

#include "forms/InputMethodLayer.h"

namespace qz::test {

// A desktop whose engines a test lists and switches by hand; installed for
// its own lifetime.
class FakeInputMethodLayer final : public InputMethodLayer {
public:
    explicit FakeInputMethodLayer(QStringList engines)
        : m_engines(std::move(engines))
        , m_previous(installInputMethodLayer(this))
    {
    }
    ~FakeInputMethodLayer() override { installInputMethodLayer(m_previous); }

    QStringList installedEngines() override { return m_engines; }
    QString currentEngine() override { return m_current; }
    bool switchTo(const QString& engine) override
    {
        if (!m_engines.contains(engine))
            return false;
        m_current = engine;
        switches.append(engine);
        return true;
    }
    // The person switching on the desktop, outside the program.
    void personSwitches(const QString& engine) { m_current = engine; }

    QStringList switches;

private:
    QStringList m_engines;
    QString m_current;
    InputMethodLayer* m_previous;
};

} // namespace qz::test
