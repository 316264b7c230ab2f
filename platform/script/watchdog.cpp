#include "platform/script/watchdog.h"

#include <QJSEngine>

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

void Watchdog::start() {
    {
        std::lock_guard g(m_mutex);
        m_deadline = Clock::now() + std::chrono::milliseconds(m_limitMs);
        m_running = true;
        m_paused = 0;
        m_fired = false;
    }
    m_cv.notify_all();
}

void Watchdog::stop() {
    {
        std::lock_guard g(m_mutex);
        m_running = false;
    }
    m_cv.notify_all();
}

void Watchdog::pause() {
    std::lock_guard g(m_mutex);
    if (m_paused++ == 0) m_pausedSince = Clock::now();
}

void Watchdog::resume() {
    {
        std::lock_guard g(m_mutex);
        if (m_paused == 0 || --m_paused > 0) return;
        m_deadline += Clock::now() - m_pausedSince;
    }
    m_cv.notify_all();
}

void Watchdog::loop() {
    std::unique_lock g(m_mutex);
    while (!m_quit) {
        if (!m_running || m_paused > 0) {
            m_cv.wait(g);
            continue;
        }
        const Clock::time_point deadline = m_deadline;
        if (m_cv.wait_until(g, deadline) == std::cv_status::no_timeout) continue;
        // Woken by the deadline itself: stop the run unless it changed meanwhile.
        if (m_quit || !m_running || m_paused > 0 || m_deadline != deadline) continue;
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
