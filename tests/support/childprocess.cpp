#include "childprocess.h"

#include <QCoreApplication>

#include <map>

namespace zq::test {

namespace {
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

}  // namespace zq::test
