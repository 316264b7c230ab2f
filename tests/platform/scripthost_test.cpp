// The script host's file calls, with links made here: what a path reaches
// once every link on it is resolved; and the way out of a script that keeps
// showing message boxes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <deque>
#include <utility>
#include <vector>

#include "platform/script/scripthost.h"

using namespace zq::script;
using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as "(none)", so a missing file differs from an empty one and
// shows up plainly in a failed comparison.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// ASSERT_TRUE returns from the function it stands in, which must return void. A failure here ends
// this helper and marks the test failed, but the caller runs on.
void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// A program folder with prg/, rpt/ and the settings file, a temporary folder
// and a folder outside with a file in it, under one temporary folder.
struct Folders {
    // The order of the members matters: they are initialised as declared, so `dir` must exist
    // before `root` reads its path, and `root` before the three paths built from it. The
    // destructor of `dir` removes the whole tree, links included.
    QTemporaryDir dir;
    QString root = dir.path(), prog = root + "/prog", temp = root + "/tmp", outside = root + "/outside";

    Folders() {
        // mkpath makes missing parents too, so prog comes into being with prog/prg. The folders
        // must stand before the writes below, since opening a file does not create its folder.
        for (const QString& f : {prog + "/prg", prog + "/rpt", temp, outside}) QDir().mkpath(f);
        writeAll(prog + "/sysinit.ovl", "settings");
        writeAll(prog + "/rpt/real.txt", "real");
        writeAll(outside + "/secret.txt", "secret");
    }
    // A symbolic link, in the program folder unless `name` is absolute, its target exactly as given.
    void link(const QString& name, const QString& target) const {
        // A name starting with a slash is used as it is, which lets a case put a link into the
        // outside folder, as "%o/b" does.
        const QString at = name.startsWith(u'/') ? name : prog + "/" + name;
        // symlink() stores the target text without checking it, so it may dangle, loop or name a
        // link made later. A relative target counts from the folder of the link: "../rpt/c" in prg
        // leads to prog/rpt/c.
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0)
            << name.toStdString();
    }
    // The program folder is the base but is not itself allowed; only prg, rpt and temp are. So
    // sysinit.ovl, directly in the base folder, must stay out of reach.
    Services services() const {
        Services s;
        s.allowedFolders = {prog + "/prg", prog + "/rpt", temp};
        s.baseFolder = prog;
        return s;
    }
};

TEST(ScriptPaths, EveryLinkIsResolvedAndNeverLeadsOut) {
    // The process id keeps test runs going on at the same time from seeing each other's probe
    // file.
    const QString probe = QDir::tempPath() + u"/zq-script-probe-%1.txt"_s.arg(::getpid());
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links;  // name, target (%o the outside folder)
        const char* script;
        const char* error;  // part of the error, or null when the script runs through
    } cases[] = {
        {"a dangling link out of prg is not written", {{"prg/dangle", "%o/new.txt"}},
         "writetext('prg/dangle', 'x');", "outside the allowed folders"},
        {"nor read, nor found", {{"prg/dangle", "%o/new.txt"}},
         "if (fileexists('prg/dangle')) throw 1; readtext('prg/dangle');", "outside the allowed folders"},
        {"a link to a folder outside: no reading", {{"prg/out", "%o"}}, "readtext('prg/out/secret.txt');",
         "outside the allowed folders"},
        {"a link to a folder outside: no new file", {{"prg/out", "%o"}}, "writetext('prg/out/new.txt', 'x');",
         "outside the allowed folders"},
        {"a chain of links out", {{"prg/a", "b"}, {"prg/b", "../rpt/c"}, {"rpt/c", "%o/new.txt"}},
         "writetext('prg/a', 'x');", "outside the allowed folders"},
        {"a chain of links out and back in", {{"prg/a", "%o/b"}, {"%o/b", "../prog/rpt/real.txt"}},
         "readtext('prg/a');", "outside the allowed folders"},
        {"a chain of links inside is read", {{"prg/in1", "../rpt/in2"}, {"rpt/in2", "real.txt"}},
         "if (readtext('prg/in1') !== 'real' || !fileexists('prg/in1')) throw 1;", nullptr},
        {"but never written through", {{"prg/in1", "../rpt/in2"}, {"rpt/in2", "real.txt"}},
         "writetext('prg/in1', 'x');", "a link is never written through"},
        {"nor a dangling link inside", {{"prg/later", "../rpt/later.txt"}}, "writetext('prg/later', 'x');",
         "a link is never written through"},
        {"a link to a folder inside is a folder", {{"prg/sub", "../rpt"}},
         "writetext('prg/sub/new.txt', 'n'); if (readtext('rpt/new.txt') !== 'n') throw 1;", nullptr},
        {"a link that loops", {{"prg/loop", "loop"}}, "readtext('prg/loop');", "outside the allowed folders"},
        {"climbing out with ..", {}, "writetext('prg/../sysinit.ovl', 'x');", "outside the allowed folders"},
        {".. that stays inside", {},
         "writetext('prg/x/../../rpt/y.txt', 'y'); if (readtext('rpt/y.txt') !== 'y') throw 1;", nullptr},
        {"a link climbing out with ..", {{"prg/up", "../sysinit.ovl"}}, "readtext('prg/up');",
         "outside the allowed folders"},
        {".. after a missing folder in a link", {{"prg/evil", "%o"}, {"prg/trick", "nosuch/../evil/secret.txt"}},
         "readtext('prg/trick');", "outside the allowed folders"},
        {"the system's temporary folder", {}, "writetext(probe, 'x');", "outside the allowed folders"},
        {"files inside prg, rpt and temp", {},
         "writetext('prg/a.txt', '甲'); writetext(temp + '/b.txt', readtext('prg/a.txt'));"
         "if (!fileexists(temp + '/b.txt') || readtext(temp + '/b.txt') !== '甲') throw 1;",
         nullptr},
    };
    // Each case gets new folders and a new host, so a link or file left by one case cannot change
    // the result of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Folders f;
        // Names and targets both pass through here, so "%o" works on either side of a link:
        // {"%o/b", "../prog/rpt/real.txt"} places a link outside that leads back in.
        auto placed = [&](const char* t) { return QString::fromUtf8(t).replace("%o", f.outside); };
        for (const auto& [name, target] : c.links) f.link(placed(name), placed(target));
        ScriptHost host(f.services());
        // The absolute paths differ from run to run, so the scripts get them as globals instead of
        // having them in their text.
        host.setGlobal("probe", probe);
        host.setGlobal("temp", f.temp);
        const Outcome out = host.run(QString::fromUtf8(c.script), "t.js");
        // A `throw 1` in a script is its own check. Where no error is expected, it makes `ok`
        // false; where one is expected, the message would lack the expected text and the check
        // below fails.
        EXPECT_EQ(out.ok, c.error == nullptr) << out.message.toStdString();
        if (c.error) {
            EXPECT_TRUE(out.message.contains(QString::fromUtf8(c.error))) << out.message.toStdString();
        }
        // These four hold after every case, also the ones meant to succeed. A refusal that came
        // after the write would still be noticed here: the dangling link, for one, points at
        // outside/new.txt.
        EXPECT_FALSE(QFileInfo::exists(f.outside + "/new.txt"));
        EXPECT_EQ(readAll(f.prog + "/sysinit.ovl"), "settings");
        EXPECT_EQ(readAll(f.prog + "/rpt/real.txt"), "real");
        EXPECT_FALSE(QFileInfo::exists(probe));
    }
}

// A program folder under the system's temporary folder, with that folder
// (or the root) among the allowed ones: they give nothing.
TEST(ScriptPaths, TheSystemTemporaryFolderIsNeverAllowed) {
    const Folders f;
    // The test means something only if its folders lie below the system's temporary folder.
    // Otherwise the wide entry would not cover them, and the refusals would prove nothing about
    // it.
    ASSERT_TRUE(f.root.startsWith(QDir::tempPath() + u'/'));
    for (const QString& wide : {QDir::tempPath(), u"/"_s}) {
        SCOPED_TRACE(wide.toStdString());
        // A new copy for each pass, so the wide folder is added to the three usual ones and the
        // two wide entries are never tried together.
        Services s = f.services();
        s.allowedFolders << wide;
        ScriptHost host(s);
        host.setGlobal("prog", f.prog);
        host.setGlobal("outside", f.outside);
        // The last path folds to new.txt directly under `root`, which is why its absence is
        // checked there at the end.
        for (const char* script : {"writetext(prog + '/sysinit.ovl', 'x');", "readtext(outside + '/secret.txt');",
                                   "writetext(outside + '/../new.txt', 'x');"}) {
            const Outcome out = host.run(QString::fromLatin1(script), "t.js");
            EXPECT_FALSE(out.ok) << script;
            EXPECT_TRUE(out.message.contains("outside the allowed folders")) << out.message.toStdString();
        }
        // The wide entry gives nothing, but it must not take the narrower ones down with it: prg
        // stays writable although it lies below the temporary folder itself.
        EXPECT_TRUE(host.run("writetext('prg/ok.txt', 'ok');", "t.js").ok);
        EXPECT_FALSE(host.allowedPath(f.prog + "/sysinit.ovl"));
    }
    EXPECT_EQ(readAll(f.prog + "/sysinit.ovl"), "settings");
    EXPECT_FALSE(QFileInfo::exists(f.root + "/new.txt"));
}

TEST(ScriptBoxes, AScriptThatKeepsShowingBoxesCanBeStopped) {
    const struct {
        const char* what;
        const char* script;
        // One answer is used up per question, from the front. With {7, 6} the run goes: five
        // boxes, question, 7, five more boxes, question, 6. That makes 10 boxes and 2 questions.
        std::deque<int> answers;  // to the host's questions: 6 stop, 7 go on
        bool english;
        bool ok;
        // The question comes with the call for a sixth box, not after the fifth: a loop of 5 ends
        // with no question, while a loop of 6 asks once and, after a 7, shows its last box.
        int boxes;      // the script's own boxes shown
        int questions;  // the host's questions
        const char* question;  // part of the first question
    } cases[] = {
        {"stopped at the first offer", "for (;;) msgbox('S again');", {6}, false, false, 5, 1,
         "程式 t.js 已顯示 5 個訊息,是否停止執行?"},
        {"let go on once, stopped at the next", "for (;;) msgbox('S again');", {7, 6}, false, false, 10, 2,
         "已顯示 5 個訊息"},
        {"a script cannot catch the stop", "for (;;) { try { msgbox('S again'); } catch (e) {} }", {6}, false, false, 5,
         1, "已顯示 5 個訊息"},
        {"in English", "for (;;) msgbox('S again');", {6}, true, false, 5, 1, "The script t.js has shown 5 messages"},
        {"a few boxes are never questioned", "for (var i = 0; i < 5; ++i) msgbox('S ' + i);", {}, false, true, 5, 0,
         nullptr},
        {"one more box and the user lets it finish", "for (var i = 0; i < 6; ++i) msgbox('S ' + i);", {7}, false, true,
         6, 1, "已顯示 5 個訊息"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because the table is const and the answers are popped as they are used.
        std::deque<int> answers = c.answers;
        QStringList boxes, questions;
        Services s;
        s.english = c.english;
        // Both the script's boxes and the host's questions arrive here. The first letter tells
        // them apart: the scripts above begin their texts with S, a question begins with Y. The
        // lambda holds references to the locals above, which outlive the host because they are
        // declared before it.
        s.msgbox = [&](const QString& text) {
            if (!text.startsWith(u'Y')) {
                boxes << text;
                return 1;
            }
            // Noted before an answer is looked for, so a question too many still counts and fails
            // the comparison of sizes below.
            questions << text;
            if (answers.empty()) return 6;  // never loop for ever
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        ScriptHost host(s);
        // The script is run as prg/t.js, yet the expected question names it t.js: the folder is
        // not part of the text.
        const Outcome out = host.run(QString::fromUtf8(c.script), "prg/t.js");
        EXPECT_EQ(out.ok, c.ok) << out.message.toStdString();
        if (!c.ok) {
            EXPECT_TRUE(out.message.contains("stopped by the user")) << out.message.toStdString();
        }
        EXPECT_EQ(boxes.size(), c.boxes);
        EXPECT_EQ(questions.size(), c.questions);
        if (c.question) {
            // Must be fatal, since the next line reads the first element.
            ASSERT_FALSE(questions.isEmpty());
            EXPECT_TRUE(questions[0].contains(QString::fromUtf8(c.question))) << questions[0].toStdString();
        }
    }
}

}  // namespace
