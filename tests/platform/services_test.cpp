// Services beside the desktop: secrets, keyboard layouts, character
// mapping, the system's name, the fax command and the desktop shell.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/codepage/codepage.h"
#include "platform/services/chinese.h"
#include "platform/services/fax.h"
#include "scopedenv.h"
#include "platform/services/keyboard.h"
#include "platform/services/osinfo.h"
#include "platform/services/secrets.h"
#include "platform/shell/shell.h"
#include "desktop.h"

namespace zq::test {
namespace {

using namespace zq::services;

// ---- secrets ----

TEST(Secrets, ScopeInstallsAStoreAndNests) {
    // Stores are compared by address, as what counts is which object is in force. The two memory
    // stores are declared outside the blocks, so they outlive the scopes that install them.
    SecretStore* keyring = &secretStore();
    MemorySecretStore outer, inner;
    {
        SecretStoreScope a(outer);
        EXPECT_EQ(&secretStore(), &outer);
        {
            SecretStoreScope b(inner);
            EXPECT_EQ(&secretStore(), &inner);
        }
        // Leaving a scope brings back the store that was in force when it began, not the default
        // one: `outer` after the inner block, the keyring only after the outer one.
        EXPECT_EQ(&secretStore(), &outer);
    }
    EXPECT_EQ(&secretStore(), keyring);
    EXPECT_NE(dynamic_cast<KeychainSecretStore*>(keyring), nullptr);
}

TEST(Secrets, MemoryStore) {
    MemorySecretStore s;
    // Filled beforehand to show that read() clears it. No value with an empty error means there is
    // no such entry; no value with a text means the store failed.
    QString error = "stale";
    EXPECT_FALSE(s.read("smtp/password", &error).has_value());
    EXPECT_TRUE(error.isEmpty());  // simply absent
    ASSERT_TRUE(s.write("smtp/password", "p;w'd"));
    EXPECT_EQ(s.read("smtp/password").value_or(""), QString("p;w'd"));
    EXPECT_TRUE(s.remove("smtp/password"));
    // Removing an entry that is already gone counts as success, so a caller need not look first.
    EXPECT_TRUE(s.remove("smtp/password"));
    EXPECT_FALSE(s.read("smtp/password").has_value());

    // From here on the store refuses both write and read and gives this text as the reason.
    s.setFailure("locked");
    EXPECT_FALSE(s.write("k", "v", &error));
    EXPECT_EQ(error, QString("locked"));
    EXPECT_FALSE(s.read("k", &error).has_value());
    EXPECT_EQ(error, QString("locked"));
}

// With no keyring to reach, the keyring store fails with a reason at once
// and keeps nothing anywhere else.
TEST(Secrets, KeyringUnreachable) {
    // The variables are set before the store is made and used, so its calls meet a session bus
    // address with no socket behind it.
    const test::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zq-test-bus");
    QTemporaryDir home;
    // Configuration goes to an empty folder of the test's own, so a secret written there in place
    // of the keyring would be found by the walk below.
    const test::ScopedEnv config("XDG_CONFIG_HOME", home.path().toUtf8());
    KeychainSecretStore store(QStringLiteral("zq-test"), 20000);
    QString error;
    EXPECT_FALSE(store.write("smtp/password", "top-secret", &error));
    EXPECT_FALSE(error.isEmpty());
    // The reason for a failed write must not carry the value that was to be written.
    EXPECT_FALSE(error.contains("top-secret"));
    EXPECT_FALSE(store.read("smtp/password", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    for (QDirIterator it(home.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        EXPECT_FALSE(f.readAll().contains("top-secret")) << f.fileName().toStdString();
    }
}

// ---- keyboard layouts ----

TEST(KeyboardLayouts, DesktopSwitchesNothing) {
    DesktopKeyboardLayouts desktop;
    EXPECT_FALSE(desktop.load(kChineseLayoutId, true));
    EXPECT_FALSE(desktop.activate(kChineseLayout));
    // With no scope installed, the desktop implementation is the one in force, so callers get
    // false from load and activate and must be able to go on without a switch.
    EXPECT_NE(dynamic_cast<DesktopKeyboardLayouts*>(&keyboardLayouts()), nullptr);
}

// The double notes each call as text, in order. The flag of load() shows as a trailing "activate":
// true gives "load 00000409 activate", false gives "load 00000404".
TEST(KeyboardLayouts, RecordingDouble) {
    RecordingKeyboardLayouts rec;
    {
        KeyboardLayoutsScope scope(rec);
        keyboardLayouts().load(kEnglishLayoutId, true);
        keyboardLayouts().load(kChineseLayoutId, false);
        keyboardLayouts().activate(kChineseLayout);
        keyboardLayouts().activate(kEnglishLayout);
    }
    EXPECT_EQ(rec.calls, QStringList({"load 00000409 activate", "load 00000404", "activate 04040404",
                                      "activate 04090409"}));
    // The scope has ended, so the double must no longer be the one in force.
    EXPECT_EQ(dynamic_cast<RecordingKeyboardLayouts*>(&keyboardLayouts()), nullptr);
}

// ---- traditional and simplified ----

TEST(Chinese, Mapping) {
    // Fatal, because without the mapping the comparisons below would say nothing about single
    // texts.
    ASSERT_TRUE(chineseMappingAvailable());
    struct Case {
        const char* traditional;
        const char* simplified;
    } cases[] = {
        {"資料庫管理", "资料库管理"},
        {"頭髮", "头发"},
        {"為了後面", "为了后面"},  // Taiwan forms on the traditional side
        {"裝船發票 INVOICE-001", "装船发票 INVOICE-001"},
        {"", ""},
        {"ABC 123", "ABC 123"},
    };
    // Each pair is checked both ways, so a new pair must be reversible. The way back depends on
    // neighbouring characters: 发 becomes 髮 in 头发 but 發 in 发票.
    for (const Case& c : cases) {
        const QString t = QString::fromUtf8(c.traditional), s = QString::fromUtf8(c.simplified);
        EXPECT_EQ(toSimplified(t), s) << c.traditional;
        EXPECT_EQ(toTraditional(s), t) << c.simplified;
    }
}

TEST(Chinese, LengthAndWidthAreKept) {
    // The texts mix both scripts, so each direction also meets characters already in its target
    // form. The last one holds 😀 and 𠀋, which take two UTF-16 units each; size() counts units, so
    // a split or lost pair would show.
    const QString texts[] = {
        QStringLiteral("乾隆年間的幹部吃麵條,著作等身"),
        QStringLiteral("后天在里面发现了一只钟表,干杯"),
        QStringLiteral("混合 text 與 simplified 的汉字 😀 𠀋"),
    };
    for (const QString& t : texts) {
        for (const QString& out : {toSimplified(t), toTraditional(t)}) {
            EXPECT_EQ(out.size(), t.size()) << t.toStdString();
            EXPECT_EQ(codepage::big5Width(out), codepage::big5Width(t)) << t.toStdString();
        }
    }
}

// ---- the system's name ----

TEST(OsInfo, Names) {
    // The version alone does not decide: 6.1 gives WIN7 or WIN2008R2 depending on the product
    // name. "(Unknown)" replaces the whole result, with no bit suffix, and also comes up when the
    // processor is not recognised or the name is empty.
    struct Case {
        OsFacts facts;
        const char* name;
    } cases[] = {
        {{"winnt", "6.2.9200", "Windows 8", "x86_64"}, "WIN8 (64-bit)"},
        {{"winnt", "6.1.7601", "Windows 7 SP 1 (6.1)", "i386"}, "WIN7 (32-bit)"},
        {{"winnt", "6.1.7601", "Windows Server 2008 R2", "x86_64"}, "WIN2008R2 (64-bit)"},
        {{"winnt", "6.2.9200", "Windows Server 2012", "x86_64"}, "(Unknown)"},
        {{"winnt", "6.0.6002", "Windows Vista", "x86_64"}, "VISTA (64-bit)"},
        {{"winnt", "6.0.6002", "Windows Server 2008", "x86_64"}, "WIN2008 (64-bit)"},
        {{"winnt", "5.2.3790", "Windows Server 2003", "i386"}, "WIN2003 (32-bit)"},
        {{"winnt", "5.1.2600", "Windows XP", "i386"}, "WINXP (32-bit)"},
        {{"winnt", "5.0.2195", "Windows 2000", "i386"}, "WIN2000 (32-bit)"},
        {{"winnt", "10.0.19045", "Windows 10", "x86_64"}, "(Unknown)"},
        {{"winnt", "4.0.1381", "Windows NT 4.0", "i386"}, "WINNT (32-bit)"},
        {{"winnt", "3.51.1057", "Windows NT 3.51", "i386"}, "WINNT (32-bit)"},
        {{"win", "4.0.950", "Windows 95", "i386"}, "WIN95 (32-bit)"},
        {{"win", "3.95.0", "Windows 95", "i386"}, "WIN95 (32-bit)"},
        {{"win", "4.10.2222", "Windows 98", "i386"}, "WIN98 (32-bit)"},
        {{"win", "4.90.3000", "Windows Me", "i386"}, "WINME (32-bit)"},
        {{"win", "3.10.0", "Windows 3.1", "i386"}, "WIN31 (32-bit)"},
        {{"linux", "6.1.0-18-amd64", "Debian GNU/Linux 12 (bookworm)", "x86_64"},
         "Debian GNU/Linux 12 (bookworm) (64-bit)"},
        {{"linux", "6.1.0", "Debian GNU/Linux 12 (bookworm)", "arm"}, "Debian GNU/Linux 12 (bookworm) (32-bit)"},
        {{"linux", "6.1.0", "Debian GNU/Linux 12 (bookworm)", "unknown"}, "(Unknown)"},
        {{"linux", "6.1.0", "", "x86_64"}, "(Unknown)"},
    };
    for (const Case& c : cases) EXPECT_EQ(osName(c.facts), QString(c.name)) << c.facts.prettyName.toStdString();
    // The real system differs from machine to machine, so only the form of the result is checked.
    const QString here = osName(currentOs());
    EXPECT_TRUE(here == "(Unknown)" || here.endsWith("-bit)")) << here.toStdString();
}

// ---- fax command ----

TEST(FaxCommand, ValuesStayInsideTheirArgument) {
    // The template is split into arguments before the values go in. A value with blanks, quotes or
    // a semicolon therefore stays within its one argument, and quotes in the template only group.
    const FaxCommand cmd(R"(sendfax -n -h {server} -d "{name}@{number}" -f "{sender} <{senderfax}>" {file} {unknown})");
    const FaxJob job{"faxhost", "/tmp/a b.pdf", "02-2345 6789", "王先生; rm -rf /", "{number}", "$(id)"};
    // Values are filled in once: the sender "{number}" is not replaced again by the fax number,
    // and "$(id)" stays plain text. A placeholder that is not known, such as {unknown}, stays as
    // written.
    EXPECT_EQ(cmd.commandFor(job),
              QStringList({"sendfax", "-n", "-h", "faxhost", "-d", "王先生; rm -rf /@02-2345 6789", "-f",
                           "{number} <$(id)>", "/tmp/a b.pdf", "{unknown}"}));
}

TEST(FaxCommand, Availability) {
    QString why;
    EXPECT_FALSE(FaxCommand("").isSet());
    // Blanks alone name no program, so this fails with a reason just as a missing program does.
    EXPECT_FALSE(FaxCommand("  ").available(&why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(FaxCommand("/nonexistent/sendfax {file}").available(&why));
    EXPECT_TRUE(why.contains("/nonexistent/sendfax"));
    // A name without a folder is looked up on the search path, where `sh` below is found. The
    // reason is optional and may be left out.
    EXPECT_FALSE(FaxCommand("zq-no-such-fax-program {file}").available());
    EXPECT_TRUE(FaxCommand("sh -c true").available());
}

TEST(FaxCommand, SendRunsTheProgramAndReadsTheJobNumber) {
    QTemporaryDir dir;
    const QString out = dir.filePath("args");
    const QString script = dir.filePath("fax");
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    f.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out +
             "'\necho 'request id is 42 (group id 42) for host faxhost (1 file)'\n")
                .toUtf8());
    // Closing writes out the buffered text, and Linux refuses to run a file that is still open for
    // writing. The execute permission set next is needed to start it by its path.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const FaxResult r = FaxCommand(script + " -d {number} {file}").send({"faxhost", "/tmp/doc.pdf", "123", "", "", ""});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.jobNumber, 42);
    QFile args(out);
    args.open(QIODevice::ReadOnly);
    EXPECT_EQ(args.readAll(), QByteArray("-d\n123\n/tmp/doc.pdf\n"));

    // The quoted part reaches sh as a single argument. A failed run reports both what the program
    // wrote to its error output and its exit code.
    const FaxResult failed = FaxCommand(R"(sh -c "echo modem busy >&2; exit 2")").send({});
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains("modem busy")) << failed.error.toStdString();
    EXPECT_TRUE(failed.error.contains("exit 2")) << failed.error.toStdString();

    // Success goes by the exit code alone: a program that prints no request id is still ok, with
    // job number 0.
    const FaxResult quiet = FaxCommand("sh -c true").send({});
    EXPECT_TRUE(quiet.ok);
    EXPECT_EQ(quiet.jobNumber, 0);

    // The second argument is the time limit in milliseconds: 200 runs out long before the 5
    // seconds of sleep, and that counts as a failure with a reason.
    const FaxResult slow = FaxCommand("sleep 5").send({}, 200);
    EXPECT_FALSE(slow.ok);
    EXPECT_FALSE(slow.error.isEmpty());
}

// ---- desktop shell ----

class Opened : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Has to be a slot of a Q_OBJECT class, because QDesktopServices calls its handler by name
    // through the meta-object system. That is also why the .moc file is included at the end.
    void open(const QUrl& url) { urls << url; }
};

TEST(Shell, OpensOnlyWhatIsAllowed) {
    Opened opened;
    // With a handler for each of these schemes, an accepted URL ends up in `opened` and no real
    // program starts.
    for (const char* scheme : {"file", "http", "https", "mailto"})
        QDesktopServices::setUrlHandler(scheme, &opened, "open");
    QTemporaryDir dir;
    QFile(dir.filePath("list.XLSX")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("run.sh")).open(QIODevice::WriteOnly);

    QString why;
    // The suffix is compared without regard to case: list.XLSX passes for "xlsx".
    EXPECT_TRUE(shell::openFile(dir.filePath("list.XLSX"), {"xls", "xlsx", "csv"}, &why)) << why.toStdString();
    EXPECT_FALSE(shell::openFile(dir.filePath("run.sh"), {"xls", "xlsx", "csv"}, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(shell::openFile(dir.filePath("none.xlsx"), {"xlsx"}));
    // An empty list lifts the limit on suffixes, but a folder or an empty path is still refused.
    EXPECT_FALSE(shell::openFile(dir.path(), {}));
    EXPECT_FALSE(shell::openFile("", {}));
    // The same file was refused above; without a list any suffix will do.
    EXPECT_TRUE(shell::openFile(dir.filePath("run.sh")));

    EXPECT_TRUE(shell::openLink("www.zq.com.tw"));
    EXPECT_TRUE(shell::openLink("https://www.zq.com.tw/a?b=1"));
    EXPECT_TRUE(shell::openLink("mailto:sales@zq.com.tw"));
    // Links may be web or mail addresses only. A file URL is refused here even though a handler
    // for it is set, since files have to go through openFile with its list of suffixes.
    EXPECT_FALSE(shell::openLink("file:///etc/passwd"));
    EXPECT_FALSE(shell::openLink("/etc/passwd"));
    EXPECT_FALSE(shell::openLink("javascript:alert(1)"));
    EXPECT_FALSE(shell::openLink(""));

    // Taken back before the ASSERT below, which may leave the test early; a handler still set
    // would then point at the destroyed `opened`.
    for (const char* scheme : {"file", "http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
    // Two files and three links were accepted, in the order of the calls: 0 list.XLSX, 1 run.sh, 2
    // the address without a scheme, which was given http, 3 https, 4 mailto.
    ASSERT_EQ(opened.urls.size(), 5);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(dir.filePath("list.XLSX")));
    EXPECT_EQ(opened.urls[2], QUrl("http://www.zq.com.tw"));
    EXPECT_EQ(opened.urls[4].scheme(), QString("mailto"));
}

TEST(Shell, TellsWhetherTheDesktopHasAProgramForAFile) {
    OwnDesktop desktop;
    // Only text/csv gets a program, so the .odt file below is the case of a known type with
    // nothing to open it.
    desktop.registerProgram(QStringLiteral("sheet.desktop"), QStringLiteral("text/csv"));
    QTemporaryDir dir;
    struct Case {
        const char* file;
        const char* type;
        const char* program;
    } cases[] = {{"list.csv", "text/csv", "sheet.desktop"}, {"page.odt", "application/vnd.oasis.opendocument.text", ""}};
    for (const Case& c : cases) {
        QString type;
        // Neither file exists in `dir`, so the type has to be found without their content.
        const std::optional<QString> program = shell::programFor(dir.filePath(QString::fromLatin1(c.file)), &type);
        // An empty string and no value differ: the first means the desktop was asked and has no
        // program, the second that there was no answer. Fatal, as the value is read next.
        ASSERT_TRUE(program) << c.file;  // xdg-mime answers
        EXPECT_EQ(program->toStdString(), c.program) << c.file;
        // The type is reported even when no program is registered for it.
        EXPECT_EQ(type.toStdString(), c.type) << c.file;
    }
}

}  // namespace
}  // namespace zq::test

#include "services_test.moc"
