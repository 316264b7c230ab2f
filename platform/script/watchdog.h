#pragma once
// Stops a runaway script: a thread of its own interrupts the engine once a
// run has lasted longer than its limit (at most a tenth of the limit late),
// or once the program has grown by more than the memory bound since the run
// began. Time spent paused (a host call waiting for the user) does not count.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QtGlobal>

class QJSEngine;

namespace zq::script {

// Growth of the program during one run before the run is stopped.
inline constexpr qint64 kMemoryBoundBytes = 512LL * 1024 * 1024;
// Elements of one array, or characters of one text, that one built-in call
// may make: more would take the memory bound in one step the watchdog
// cannot interrupt.
inline constexpr double kMaxElements = 16.0 * 1024 * 1024;

// Makes the engine's built-ins that make a whole array or text in one step
// (new Array(n), fill, Array.from, join, repeat, padStart, padEnd, typed
// arrays) refuse more than kMaxElements with a RangeError. Called once on
// every engine that runs customer code, before that code.
void installMemoryGuards(QJSEngine& engine);

class Watchdog {
public:
    Watchdog(QJSEngine& engine, int limitMs, qint64 memoryBound = kMemoryBoundBytes);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // A run starts: the clock starts from zero and fired() is cleared.
    void start();
    // The run ended: the clock stops.
    void stop();
    // A host call: the clock halts until the matching resume (they nest).
    void pause();
    void resume();

    // The limit was reached and the engine interrupted.
    bool fired() const { return m_fired.load(); }
    // It fired because the program grew beyond the memory bound.
    bool grew() const { return m_grew.load(); }
    qint64 memoryBound() const { return m_memoryBound; }
    int limitMs() const { return m_limitMs; }

private:
    using Clock = std::chrono::steady_clock;
    void loop();

    QJSEngine& m_engine;
    const int m_limitMs;
    const qint64 m_memoryBound;
    qint64 m_baseline = 0;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    Clock::time_point m_deadline, m_pausedSince;
    bool m_running = false;
    int m_paused = 0;
    bool m_quit = false;
    std::atomic<bool> m_fired{false};
    std::atomic<bool> m_grew{false};
    std::thread m_thread;
};

// Pauses the watchdog of the run going on in this thread, if any, for the
// lifetime of the guard. Every host call a script makes holds one.
class HostCall {
public:
    HostCall();
    ~HostCall();
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

    // The watchdog host calls of this thread pause, for the lifetime of
    // `scope`: set while a screen script runs.
    class Scope {
    public:
        explicit Scope(Watchdog& watchdog);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Watchdog* m_outer;
    };

private:
    Watchdog* m_watchdog;
};

}  // namespace zq::script
