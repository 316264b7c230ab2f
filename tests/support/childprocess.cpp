/*
 * Lets a test binary act as its own helper process, for tests that need several processes working
 * at once. Static initializers fill a table of named entry points; a parent starts the same
 * executable with a marker and a name, and runChildIfAsked in the new process looks the name up
 * and runs it. The entry point's return value is meant to become the exit code, which both run
 * functions expect to be 0. One of them lets children start work as they come up, the other holds
 * them at a ready/go exchange over their pipes.
 */
#include "childprocess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <map>
#include <memory>
#include <vector>

namespace zq::test {

namespace {
// A function-local static is built on first use, so registrations from static initializers in
// other source files work whatever order they run in.
std::map<QString, ChildMain>& children() {
    static std::map<QString, ChildMain> m;
    return m;
}
}  // namespace

bool registerChild(const QString& name, ChildMain main) {
    children()[name] = std::move(main);
    return true;
}

int runChildIfAsked(int argc, char** argv) {
    if (argc < 3 || QString::fromLocal8Bit(argv[1]) != QLatin1String("--zq-child")) return -1;
    auto it = children().find(QString::fromLocal8Bit(argv[2]));
    // 99 reports a name nobody registered; it is neither a success nor the -1 that means no child
    // was asked for.
    if (it == children().end()) return 99;
    QStringList args;
    for (int i = 3; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return it->second(args);
}

void startChild(QProcess& p, const QString& name, const QStringList& args) {
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--zq-child"), name} + args);
    p.waitForStarted();
}

void runChildren(const QString& name, const QStringList& args, int children, int each) {
    std::vector<std::unique_ptr<QProcess>> ps;
    for (int c = 0; c < children; ++c) {
        ps.push_back(std::make_unique<QProcess>());
        // The slices do not overlap: with each = 25, child 2 gets 50 and 25 as its last two
        // arguments.
        startChild(*ps.back(), name, QStringList(args) << QString::number(c * each) << QString::number(each));
    }
    for (auto& p : ps) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
}

void runChildrenAtOnce(const QString& name, const std::vector<QStringList>& args) {
    std::vector<std::unique_ptr<QProcess>> kids;
    for (const QStringList& a : args) {
        kids.push_back(std::make_unique<QProcess>());
        startChild(*kids.back(), name, a);
    }
    for (auto& kid : kids) {  // all set up, then all go at once
        // The line may already be buffered, and waitForReadyRead waits for new data only, so
        // canReadLine is asked first.
        ASSERT_TRUE(kid->canReadLine() || kid->waitForReadyRead(30000));
        ASSERT_EQ(kid->readLine().trimmed(), "ready");
    }
    for (auto& kid : kids) kid->write("go\n");
    // No event loop runs here, so the write is pushed out for every child before the first wait
    // for an exit; otherwise later children could sit idle until their turn.
    for (auto& kid : kids) kid->waitForBytesWritten(5000);
    for (auto& kid : kids) {
        ASSERT_TRUE(kid->waitForFinished(120000));
        EXPECT_EQ(kid->exitCode(), 0);
    }
}

}  // namespace zq::test
