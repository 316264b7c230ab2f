#include "platform/script/watchdog.h"

#include <QJSEngine>

#include <algorithm>

namespace zq::script {

Watchdog::Watchdog(QJSEngine& engine, int limitMs) : m_engine(engine), m_limitMs(limitMs) {
    m_thread = std::thread([this] { loop(); });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard g(m_mutex);
        m_quit = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

// The run's clock is only written here, under an uncontended lock; the
// watchdog's thread looks at it a few times per limit, so a script's many
// short runs (one per report expression) cost no thread wake-ups.
void Watchdog::start() {
    std::lock_guard g(m_mutex);
    m_deadline = Clock::now() + std::chrono::milliseconds(m_limitMs);
    m_running = true;
    m_paused = 0;
    m_fired = false;
}

void Watchdog::stop() {
    std::lock_guard g(m_mutex);
    m_running = false;
}

void Watchdog::pause() {
    std::lock_guard g(m_mutex);
    if (m_paused++ == 0) m_pausedSince = Clock::now();
}

void Watchdog::resume() {
    std::lock_guard g(m_mutex);
    if (m_paused == 0 || --m_paused > 0) return;
    m_deadline += Clock::now() - m_pausedSince;
}

void Watchdog::loop() {
    const auto tick = std::chrono::milliseconds(std::clamp(m_limitMs / 10, 5, 100));
    std::unique_lock g(m_mutex);
    while (!m_quit) {
        m_cv.wait_for(g, tick);
        if (m_quit || !m_running || m_paused > 0 || Clock::now() < m_deadline) continue;
        m_fired = true;
        m_running = false;
        m_engine.setInterrupted(true);
    }
}

namespace {
thread_local Watchdog* t_current = nullptr;
}

HostCall::HostCall() : m_watchdog(t_current) {
    if (m_watchdog) m_watchdog->pause();
}

HostCall::~HostCall() {
    if (m_watchdog) m_watchdog->resume();
}

HostCall::Scope::Scope(Watchdog& watchdog) : m_outer(t_current) { t_current = &watchdog; }

HostCall::Scope::~Scope() { t_current = m_outer; }

}  // namespace zq::script
