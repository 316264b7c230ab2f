#pragma once
// Test binaries re-run themselves as child processes: "--zq-child NAME ARGS…".
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zq::test {

using ChildMain = std::function<int(const QStringList& args)>;

// Registers a child entry point (call from a static initializer).
bool registerChild(const QString& name, ChildMain main);
// Runs the child entry point when argv asks for one; -1 otherwise.
int runChildIfAsked(int argc, char** argv);
// Starts this binary as the child NAME with ARGS (stdout/stdin piped).
void startChild(QProcess& p, const QString& name, const QStringList& args);
// Runs `children` children NAME at once, child c with ARGS followed by its
// share of the work (from c * each, each), and waits for them all: each must
// end with 0.
void runChildren(const QString& name, const QStringList& args, int children, int each);
// Starts one child NAME per entry of `args`, waits until each has written
// "ready", then sends every one "go" so they work at once, and waits for
// them all: each must end with 0.
void runChildrenAtOnce(const QString& name, const std::vector<QStringList>& args);

}  // namespace zq::test
