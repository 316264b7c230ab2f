/*
 * Hands out the keyboard layouts in force: an installed replacement if there is one, otherwise a
 * desktop object built on first use. The desktop object refuses each request, while the recording
 * one notes it and reports success.
 */
#include "platform/services/keyboard.h"

#include <QLoggingCategory>

#include <atomic>

Q_LOGGING_CATEGORY(lcKeyboard, "zq.keyboard")

namespace zq::services {

namespace {

KeyboardLayouts* g_layouts = nullptr;

void sayOnce() {
    static std::atomic_bool said{false};
    // exchange returns the old value, so just one of several competing threads logs.
    if (!said.exchange(true))
        qCInfo(lcKeyboard) << "keyboard layouts are not switched: the desktop's input method decides";
}

}  // namespace

bool DesktopKeyboardLayouts::load(const QString&, bool) {
    sayOnce();
    return false;
}

bool DesktopKeyboardLayouts::activate(quint32) {
    sayOnce();
    return false;
}

bool RecordingKeyboardLayouts::load(const QString& layoutId, bool activate) {
    calls << QStringLiteral("load ") + layoutId + (activate ? QStringLiteral(" activate") : QString());
    return true;
}

bool RecordingKeyboardLayouts::activate(quint32 handle) {
    calls << QStringLiteral("activate %1").arg(handle, 8, 16, QChar(u'0'));
    return true;
}

KeyboardLayouts& keyboardLayouts() {
    if (g_layouts) return *g_layouts;
    static DesktopKeyboardLayouts desktop;
    return desktop;
}

// Keeps the pointer found here for the destructor to restore, so nested scopes must end in reverse
// order and layouts must outlive the scope.
KeyboardLayoutsScope::KeyboardLayoutsScope(KeyboardLayouts& layouts) : previous_(g_layouts) {
    g_layouts = &layouts;
}

KeyboardLayoutsScope::~KeyboardLayoutsScope() { g_layouts = previous_; }

}  // namespace zq::services
