// The watchdog both script hosts share: a run is stopped once it passes its
// limit; the clock starts afresh with every run and halts during host calls.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJSEngine>

#include "platform/script/scripthost.h"
#include "platform/script/watchdog.h"

using namespace zq::script;

namespace {

// Script text that keeps the engine busy for about `ms` milliseconds.
QString busy(int ms) {
    return QStringLiteral("(function(){ var t = Date.now(); while (Date.now() - t < %1) {} return 1; })()").arg(ms);
}

TEST(ScriptWatchdog, StopsARunPastItsLimitOnly) {
    struct Case {
        const char* what;
        int limitMs;
        int runs, runMs;  // runs of about runMs each, each started afresh
        bool fired;
    };
    const Case cases[] = {
        {"an endless run is stopped", 100, 1, -1, true},
        {"runs under the limit that add up past it", 300, 4, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJSEngine engine;
        Watchdog watch(engine, c.limitMs);
        bool fired = false;
        for (int i = 0; i < c.runs; ++i) {
            watch.start();
            const QJSValue r = engine.evaluate(c.runMs < 0 ? QStringLiteral("for (;;) {}") : busy(c.runMs));
            watch.stop();
            fired = fired || watch.fired();
            if (!watch.fired()) {
                EXPECT_EQ(r.toInt(), 1);
            }
            engine.setInterrupted(false);
        }
        EXPECT_EQ(fired, c.fired);
    }
}

TEST(ScriptWatchdog, HostCallsAreNotScriptTime) {
    ScriptHost host(Services{});
    host.setTimeLimit(150);
    host.addFunction("hold", [](Scope&, const QVariantList&) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 200) {
        }
        return QVariant(true);
    });
    const Outcome held = host.run("hold(); hold();");
    EXPECT_TRUE(held.ok) << held.message.toStdString();
    const Outcome spun = host.run("hold(); for (;;) {}");
    EXPECT_FALSE(spun.ok);
    EXPECT_EQ(spun.message, "the script ran longer than 150 ms and was stopped");
}

}  // namespace
