// Every window the program names is a window it registers at start, or one
// that a part of the system still to come brings (listed below).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "pdftext.h"
#include "runtime/menu.h"
#include "runtime/windows.h"
#include "app/windowset.h"

namespace zq::test {
namespace {

// The windows of the subsystems still to come, by subsystem, and the two
// that the lending tile opens, which no part of this system provides.
const QSet<QString>& laterWindows() {
    static const QSet<QString> names{
        // not of this system: the lending and return windows of the lending tile
        "borrowadd", "retboradd",
    };
    return names;
}

// The literal window names in the sources of the program's folders under
// `root` (those with a CMakeLists.txt, but the tests and benchmarks): the
// names passed to callWindow, pick and openWindow and given to the window-name
// properties of fields and record windows, each with the file that first
// names it.
QMap<QString, QString> namedInSources(const QString& root) {
    static const QRegularExpression named(
        R"re((?:\b(?:callWindow|pick\s*<[^>]*>|openWindow)\s*\(|\b(?:pshowform|plookform|pcalenform|pphotoform|keyPick|queryWindow|)re"
        R"re(browseWindow|printWindow)\s*=)\s*(?:QStringLiteral\s*\(\s*)?"([^"]+)")re");
    QMap<QString, QString> out;
    const QDir dir(root);
    for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder == u"tests" || folder == u"bench" || !dir.exists(folder + "/CMakeLists.txt")) continue;
        QDirIterator files(dir.filePath(folder), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile f(files.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (const QRegularExpressionMatch& m : named.globalMatch(text))
                if (!out.contains(m.captured(1).toLower())) out.insert(m.captured(1).toLower(), dir.relativeFilePath(f.fileName()));
        }
    }
    return out;
}

// The same for the bars of the main menu.
QMap<QString, QString> namedInMenu() {
    QMap<QString, QString> out;
    for (const rt::MenuItem& m : rt::menuItems())
        for (const char* w : {m.window, m.windowEnglish})
            if (w) out.insert(QString::fromLatin1(w).toLower(), "the menu bar " + QString::fromUtf16(m.caption));
    return out;
}

TEST(WindowNames, TheSourcesAreReadForEveryWayOfNamingAWindow) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto write = [&](const QString& file, const QByteArray& text) {
        QDir(root.path()).mkpath(QFileInfo(root.filePath(file)).path());
        QFile f(root.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("sales/CMakeLists.txt", "");
    write("sales/quot.cpp",
          "fw::callWindow(QStringLiteral(\"Seekquot\"), {}, this);\n"
          "const auto a = fw::callWindow(\n        QStringLiteral(\"quotdesc\"),\n        {pcondflag()}, this);\n"
          "callWindow(\"quotsfmt\", {}, this);\n"
          "rt::openWindow(QStringLiteral(\"pquot\"), 0, 0, rt::OpenAt{code});\n"
          "const auto p = fw::pick<Decimal>(QStringLiteral(\"lookqprice\"), {}, this);\n"
          "m_key->pshowform = QStringLiteral(\"seeksalc\");\n"
          "const auto b = callWindow(form, {}, this);\n");
    write("sales/quot.h", "    RecordDesc d{.queryWindow = QStringLiteral(\"quotsfmt2\"), .printWindow = QStringLiteral(\"pquot2\")};\n");
    write("tests/sales/quot_test.cpp", "fw::callWindow(\"fake\", {});\n");  // tests name fakes
    write("notes/x.cpp", "fw::callWindow(\"unbuilt\", {});\n");             // not a folder of the program
    EXPECT_EQ(namedInSources(root.path()).keys(),
              (QStringList{"lookqprice", "pquot", "pquot2", "quotdesc", "quotsfmt", "quotsfmt2", "seekquot", "seeksalc"}));
    EXPECT_EQ(namedInSources(root.path()).value("seekquot"), "sales/quot.cpp");
}

TEST(WindowNames, EveryNamedWindowIsRegisteredOrComesLater) {
    const QStringList before = rt::registeredWindows();
    registerProgramWindows();
    QMap<QString, QString> named = namedInSources(testDirOf(__FILE__) + "/../..");
    const QMap<QString, QString> menu = namedInMenu();
    for (auto it = menu.cbegin(); it != menu.cend(); ++it)
        if (!named.contains(it.key())) named.insert(it.key(), it.value());

    QStringList unknown, stale;
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        const bool registered = rt::isWindowRegistered(it.key()), later = laterWindows().contains(it.key());
        if (!registered && !later) unknown << it.key() + " (" + it.value() + ")";
        if (registered && later) stale << it.key() + " (registered)";
    }
    for (const QString& n : laterWindows())
        if (!named.contains(n)) stale << n + " (named nowhere)";
    for (const QString& n : rt::registeredWindows())
        if (!before.contains(n)) rt::unregisterWindow(n);

    EXPECT_TRUE(named.contains("zqcalendar") && named.contains("ctm")) << "the sources or the menu were not read";
    EXPECT_TRUE(unknown.isEmpty()) << "named, but neither registered nor listed as later: "
                                   << unknown.join(", ").toStdString();
    EXPECT_TRUE(stale.isEmpty()) << "listed as later: " << stale.join(", ").toStdString();
}

}  // namespace
}  // namespace zq::test
