/*
 * Interrupts a script engine from a second thread when a run lasts too long or the process grows
 * too much, and caps what single built-in calls may make. The loop wakes every few milliseconds,
 * compares clock and memory with what the run began with, and fires at most once per run. A mutex
 * covers the run's state, so once stop() has returned, that run can no longer be interrupted.
 * HostCall halts the clock of the thread's current watchdog, which HostCall::Scope sets.
 */
#include "platform/script/watchdog.h"

#include <QJSEngine>
#include <QJSValue>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>

namespace zq::script {

namespace {

// The program's resident memory.
qint64 residentBytes() {
    // statm: size resident shared … in pages.
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    // 0 stands for a failed reading, which the loop never takes as growth.
    if (fd < 0) return 0;
    char buf[128];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return 0;
    buf[n] = 0;
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(buf, "%llu %llu", &size, &resident) != 2) return 0;
    // For example, 25600 pages of 4096 bytes are 104857600 bytes.
    return static_cast<qint64>(resident) * ::sysconf(_SC_PAGESIZE);
}

// Each wrapper works out the size before the real built-in runs: 'ab'.repeat(10000000) counts as
// 20000000, above the 16777216 allowed, and throws. ArrayBuffer counts an eighth per byte, so it
// may have 134217728 bytes. A typed array over an existing ArrayBuffer is not checked, as it is a
// view of memory already taken. The wrappers are neither writable nor configurable, so a script
// cannot assign over them.
const char* kGuards = R"JS(
(function (max) {
  function check(n, what) {
    if (Number(n) > max) throw new RangeError(what + ' of ' + n + ' elements: more than the memory bound of ' + max);
  }
  function guard(owner, name, size) {
    var f = owner[name];
    if (typeof f !== 'function') return;
    Object.defineProperty(owner, name, { value: function () {
      check(size.apply(this, arguments), name);
      return f.apply(this, arguments);
    }, writable: false, configurable: false, enumerable: false });
  }
  function len(o) { return o === null || o === undefined ? 0 : (o.length >>> 0); }
  ['fill', 'join', 'map', 'filter', 'forEach', 'reduce', 'reduceRight', 'slice', 'splice', 'concat', 'reverse',
   'sort', 'indexOf', 'lastIndexOf', 'includes', 'copyWithin', 'every', 'some', 'find', 'findIndex', 'toString',
   'toLocaleString'].forEach(function (n) { guard(Array.prototype, n, function () { return len(this); }); });
  guard(Array, 'from', function (o) { return len(o); });
  guard(String.prototype, 'repeat', function (n) { return String(this).length * Number(n); });
  guard(String.prototype, 'padStart', function (n) { return Number(n); });
  guard(String.prototype, 'padEnd', function (n) { return Number(n); });
  var g = this;
  function sized(name, perElement) {
    var C = g[name];
    if (typeof C !== 'function') return;
    Object.defineProperty(g, name, { value: new Proxy(C, {
      construct: function (t, args, nt) {
        if (typeof args[0] === 'number') check(args[0] * perElement, name);
        else if (args[0] && typeof args[0] === 'object' && !(args[0] instanceof g.ArrayBuffer)) check(len(args[0]), name);
        return Reflect.construct(t, args, nt);
      },
      apply: function (t, self, args) {
        if (typeof args[0] === 'number') check(args[0] * perElement, name);
        return Reflect.apply(t, self, args);
      }
    }), writable: false, configurable: false, enumerable: false });
  }
  sized('ArrayBuffer', 1 / 8);
  ['Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array', 'Uint16Array', 'Int32Array', 'Uint32Array',
   'Float32Array', 'Float64Array'].forEach(function (n) { sized(n, 1); });
  sized('Array', 1);
})
)JS";

}  // namespace

void installMemoryGuards(QJSEngine& engine) {
    QJSValue install = engine.evaluate(QString::fromLatin1(kGuards), QStringLiteral("zqguard"));
    // The guard code finds the constructors through `this`, so it must be called with the global
    // object as its instance.
    install.callWithInstance(engine.globalObject(), {QJSValue(kMaxElements)});
}

Watchdog::Watchdog(QJSEngine& engine, int limitMs, qint64 memoryBound)
    : m_engine(engine), m_limitMs(limitMs), m_memoryBound(memoryBound) {
    // Started in the body, when all members are ready; the thread only idles until start() sets
    // m_running.
    m_thread = std::thread([this] { loop(); });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard g(m_mutex);
        m_quit = true;
    }
    m_cv.notify_all();
    // Joined outside the lock, since the loop needs the mutex to see m_quit and end.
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
    m_grew = false;
    m_baseline = -1;  // read by the watchdog's thread: a run's start costs no system call
}

void Watchdog::stop() {
    std::lock_guard g(m_mutex);
    m_running = false;
}

void Watchdog::pause() {
    std::lock_guard g(m_mutex);
    // Only the outermost pause notes the time, and only its resume moves the deadline. With a
    // deadline at 10000 ms, a pause from 3000 to 8000 moves it to 15000.
    if (m_paused++ == 0) m_pausedSince = Clock::now();
}

void Watchdog::resume() {
    std::lock_guard g(m_mutex);
    if (m_paused == 0 || --m_paused > 0) return;
    m_deadline += Clock::now() - m_pausedSince;
}

void Watchdog::loop() {
    // Memory is looked at often: a growing script takes a few hundred MB a second.
    const auto tick = std::chrono::milliseconds(std::clamp(m_limitMs / 10, 5, 20));
    // Held except during the wait, so a tick is judged and acted on as one step.
    std::unique_lock g(m_mutex);
    while (!m_quit) {
        m_cv.wait_for(g, tick);
        if (m_quit || !m_running) continue;
        const qint64 now = residentBytes();
        if (m_baseline < 0) m_baseline = now;
        // Memory is not judged during a pause, so what a host call takes shows only after it, if
        // it is still held.
        const bool grew = m_paused == 0 && now > 0 && now - m_baseline > m_memoryBound;
        if (!grew && (m_paused > 0 || Clock::now() < m_deadline)) continue;
        m_grew = grew;
        m_fired = true;
        // Keeps later ticks from firing again for the same run.
        m_running = false;
        m_engine.setInterrupted(true);
    }
}

namespace {
thread_local Watchdog* t_current = nullptr;
}

// The watchdog is remembered, so the destructor resumes the one that was paused even if t_current
// has changed.
HostCall::HostCall() : m_watchdog(t_current) {
    if (m_watchdog) m_watchdog->pause();
}

HostCall::~HostCall() {
    if (m_watchdog) m_watchdog->resume();
}

// The outer watchdog is kept and put back, so runs on one thread can nest.
HostCall::Scope::Scope(Watchdog& watchdog) : m_outer(t_current) { t_current = &watchdog; }

HostCall::Scope::~Scope() { t_current = m_outer; }

}  // namespace zq::script
