#pragma once
// Keyboard layouts of the input fields: English while typing codes, Chinese
// input in text fields. On this desktop the input method belongs to the
// user's session (IBus, Fcitx), so the desktop implementation switches
// nothing and says so in the log; tests install a recording double.
#include <QString>
#include <QStringList>

namespace zq::services {

// Layout identifiers and the handles of the two layouts once loaded.
inline constexpr const char* kEnglishLayoutId = "00000409";
inline constexpr const char* kChineseLayoutId = "00000404";
inline constexpr quint32 kEnglishLayout = 0x04090409;
inline constexpr quint32 kChineseLayout = 0x04040404;

class KeyboardLayouts {
public:
    virtual ~KeyboardLayouts() = default;
    // Loads a layout by its identifier, making it the active one when asked.
    // True when the layout was switched.
    virtual bool load(const QString& layoutId, bool activate) = 0;
    // Makes a loaded layout the active one.
    virtual bool activate(quint32 handle) = 0;
};

// Switches nothing; the first call of a process logs that layouts are left
// to the desktop's input method.
class DesktopKeyboardLayouts : public KeyboardLayouts {
public:
    bool load(const QString& layoutId, bool activate) override;
    bool activate(quint32 handle) override;
};

// Records each call as "load 00000409 activate", "load 00000404",
// "activate 04040404" and reports success.
class RecordingKeyboardLayouts : public KeyboardLayouts {
public:
    bool load(const QString& layoutId, bool activate) override;
    bool activate(quint32 handle) override;
    QStringList calls;
};

// The process's layouts: the desktop's unless a scope installed others.
KeyboardLayouts& keyboardLayouts();

class KeyboardLayoutsScope {
public:
    explicit KeyboardLayoutsScope(KeyboardLayouts& layouts);
    ~KeyboardLayoutsScope();
    KeyboardLayoutsScope(const KeyboardLayoutsScope&) = delete;
    KeyboardLayoutsScope& operator=(const KeyboardLayoutsScope&) = delete;

private:
    KeyboardLayouts* previous_;
};

}  // namespace zq::services
