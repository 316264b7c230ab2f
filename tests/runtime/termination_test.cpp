// SIGTERM ends the program cleanly whatever runs: the program (start-up,
// main loop, shut-down) in a child process, killed with SIGTERM while a
// message, a nested event loop, a window of its own or nothing at all is up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include "app.h"
#include "childprocess.h"
#include "platform/ovl/ovl.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/startup.h"
#include "runtime/windows.h"

namespace zq::test {
namespace {

using namespace zq::rt;

void say(const QString& line) {
    std::fputs(qUtf8Printable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// Args: program folder, what is up when the child says "ready".
const bool sigtermChild = registerChild("sigterm", [](const QStringList& a) {
    app();
    const QString folder = a[0], mode = a[1];
    if (mode != QLatin1String("startup")) {  // without a settings file start-up shows a message
        ovl::VariableSet v;
        v.set("_xsysmark", ovl::Value(QString(500, u' ')));
        v.set("_xtitle", ovl::Value(QStringLiteral("公司")));
        v.set("_xtemppath", ovl::Value(QDir(folder).filePath(QStringLiteral("tmp"))));
        if (!v.save(QDir(folder).filePath(QStringLiteral("sysinit.ovl"))).ok) return 3;
    }
    // A window of its own over the main window that uses the databases as it goes.
    registerWindow(QStringLiteral("dbwindow"), [](const WindowArgs&) -> QWidget* {
        struct Window : QDialog {
            ~Window() override {
                say(databaseOpen() ? QStringLiteral("window gone first") : QStringLiteral("window gone late"));
            }
        };
        return new Window;
    });
    if (mode == QLatin1String("window")) QTimer::singleShot(0, [] { openWindow(QStringLiteral("dbwindow")); });
    static bool inLoop = false;
    if (mode == QLatin1String("message"))
        QTimer::singleShot(0, [] { say(QStringLiteral("answer %1").arg(msgbox(QStringLiteral("Y是否刪除此筆資料?")))); });
    if (mode == QLatin1String("loop"))
        QTimer::singleShot(0, [] {
            QEventLoop loop;
            inLoop = true;
            loop.exec();
            say(QStringLiteral("loop left"));
        });
    if (mode == QLatin1String("wait"))
        QTimer::singleShot(0, [] { msgbox(QStringLiteral("D請按任一鍵繼續")); });
    // "ready" once what the case wants is up (a modal message: its loop runs).
    auto* ready = new QTimer;
    QObject::connect(ready, &QTimer::timeout, ready, [ready, mode] {
        const bool up = mode == QLatin1String("loop")      ? inLoop
                        : mode == QLatin1String("wait")    ? waitWindow() != nullptr
                        : mode == QLatin1String("main")    ? mainWindow() != nullptr
                        : mode == QLatin1String("window")  ? openedWindow(QStringLiteral("dbwindow")) != nullptr
                                                           : QApplication::activeModalWidget() != nullptr;
        if (!up) return;
        ready->stop();
        say(QStringLiteral("ready"));
    });
    ready->start(20);
    const int rc = run(folder);
    delete ready;
    say(QStringLiteral("ended databases %1 window %2")
            .arg(databaseOpen() ? "open" : "closed", mainWindow() ? "open" : "closed"));
    return rc;
});

struct SigtermCase {
    const char* mode;
    const char* said;  // a line the child says on its way out, besides "ended …"
};

class Sigterm : public ::testing::TestWithParam<SigtermCase> {};

TEST_P(Sigterm, EndsCleanlyWithinSeconds) {
    app();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess child;
    startChild(child, "sigterm", {dir.path(), QString::fromLatin1(GetParam().mode)});
    QByteArray out;
    QElapsedTimer waited;
    waited.start();
    while (!out.contains("ready\n") && waited.elapsed() < 60000 && child.state() == QProcess::Running)
        if (child.waitForReadyRead(1000)) out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("ready\n")) << out.constData() << child.readAllStandardError().constData();
    const QDir sessions(dir.filePath(QStringLiteral("data/session")));
    if (GetParam().mode != std::string("startup")) {  // the databases open after the start-up message
        EXPECT_FALSE(sessions.entryList(QDir::Files).isEmpty()) << "the running program holds a session";
    }

    ::kill(pid_t(child.processId()), SIGTERM);
    QElapsedTimer ending;
    ending.start();
    ASSERT_TRUE(child.waitForFinished(5000)) << "still running 5 s after SIGTERM";
    EXPECT_LT(ending.elapsed(), 3000);
    out += child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().constData();
    EXPECT_TRUE(out.contains("ended databases closed window closed\n")) << out.constData();
    if (*GetParam().said) {
        EXPECT_TRUE(out.contains(GetParam().said)) << out.constData();
    }
    EXPECT_EQ(sessions.entryList(QDir::Files), QStringList()) << "session files left behind";
}

// The question answers No: the harmless choice, never what it asks to do.
INSTANTIATE_TEST_SUITE_P(Termination, Sigterm,
                         ::testing::Values(SigtermCase{"main", ""}, SigtermCase{"message", "answer 7\n"},
                                           SigtermCase{"loop", "loop left\n"}, SigtermCase{"wait", ""},
                                           SigtermCase{"window", "window gone first\n"},
                                           SigtermCase{"startup", ""}),
                         [](const auto& info) { return std::string(info.param.mode); });

}  // namespace
}  // namespace zq::test
