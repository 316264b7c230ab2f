#pragma once
// Work that waits on the network or another program, run off the main
// thread so the windows stay live (timers fire, windows repaint).
#include <QString>

#include <atomic>
#include <functional>

class QWidget;

namespace zq::fw {

// Runs `work` on a thread of its own under a busy box over `parent`, which
// holds `text` and a "取消" button and keeps input from every other window
// meanwhile, so the same action cannot start twice. "取消" sets the flag
// handed to `work`, which should then return soon. Returns once `work` has
// returned: false when the user cancelled, else true.
bool runInBackground(QWidget* parent, const QString& text, const std::function<void(const std::atomic<bool>& stop)>& work);

}  // namespace zq::fw
