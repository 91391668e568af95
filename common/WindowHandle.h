#pragma once

namespace qz {

// A window as core code passes it along: core never learns its class, the
// windows layer turns it back into the widget it came from.
class WindowHandle {
public:
    WindowHandle() = default;
    explicit WindowHandle(void* window)
        : m_window(window)
    {
    }

    void* pointer() const { return m_window; }
    bool isNull() const { return m_window == nullptr; }
    explicit operator bool() const { return m_window != nullptr; }
    bool operator==(const WindowHandle&) const = default;

private:
    void* m_window = nullptr;
};

} // namespace qz
