// Mail, fax, the server list and the services beside the desktop, as the
// procedure library offers them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

#include "app.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/services/fax.h"
#include "platform/services/keyboard.h"
#include "platform/services/osinfo.h"
#include "platform/services/secrets.h"
#include "runtime/mail.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "schema/schema.h"
#include "scopedenv.h"

namespace zq::test {
namespace {

using namespace zq::rt;

// A script that writes each argument it gets, one per NUL, to `out`, then
// runs `extra`.
QString script(const QTemporaryDir& dir, const QString& name, const QString& out, const QString& extra = {}) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // Each argument ends in a NUL, so line feeds and blanks inside one survive. The `>` truncates
    // `out` on each run, so it holds the arguments of the last run only. `extra` comes after the
    // redirected loop, and its output goes to the script's own stdout or stderr.
    f.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + out + "'\n" + extra).toUtf8());
    // Closed before anyone runs it: the text must be flushed, and Linux refuses to execute a file
    // still open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Reads back what script() wrote. A file that isn't there gives "<not run>", which a run without
// arguments can't be mistaken for: that leaves an empty file and returns an empty list.
QStringList recorded(const QString& out) {
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<not run>")};
    QStringList args;
    for (const QByteArray& a : f.readAll().split('\0')) args << QString::fromUtf8(a);
    // The NUL after the last argument leaves an empty tail: "a\0b\0" splits into "a", "b" and "".
    // An empty file splits into one empty part, which goes the same way.
    args.removeLast();
    return args;
}

// Settings and public variables a test changes, restored afterwards.
class Restore {
public:
    // Takes its copy when the fixture is constructed, which is before SetUp() runs, so the
    // fixtures below can change the language and the state freely in SetUp().
    Restore() : set0_(settings().text(u'0')), state_(state()) {}
    ~Restore() {
        settings().setText(u'0', set0_);
        state() = state_;
    }
    static void english(bool on) {
        // The language is the character at index 96 of setting '0', after 96 filler characters:
        // '!' is English, '0' here is Chinese. The rest of the setting is overwritten too, so it
        // needs the copy in `set0_`.
        settings().setText(u'0', QString(96, u'0') + (on ? u'!' : u'0'));
        settings().normalize();
    }

private:
    QString set0_;
    State state_;
};

// ---- mail client ----

class Zqmail : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        Restore::english(false);
        state()._xmailclient = script(dir, "mailer", out);
    }
    Restore restore;
    QTemporaryDir dir;
    // Initialised from `dir`, so it has to stay declared after it.
    QString out = dir.filePath("args");
};

TEST_F(Zqmail, FillsTheNewMessage) {
    // Opening for writing creates the empty file, and the temporary closes it at once. The
    // attachment has to exist, since zqmail() raises on one that is missing.
    QFile(dir.filePath("報價.pdf")).open(QIODevice::WriteOnly);
    // Quotes, a semicolon and two command substitutions in one subject. If a shell ever read the
    // line, `touch` would leave the file "pwned" in the test folder, which the last check looks
    // for.
    const QString subject = QStringLiteral("it's \"Q-1\"; $(touch %1/pwned) `id`").arg(dir.path());
    // Recipients are split at both ";" and ",", trimmed, and the empty part after the last comma
    // dropped, so two "--to" pairs come out. The attachment loses its trailing blanks.
    zqmail(" a@x.tw; b@y.tw ,", subject, QStringLiteral("第一行\n第二行"), dir.filePath("報價.pdf") + "  ");
    EXPECT_EQ(recorded(out), QStringList({"--utf8", "--to", "a@x.tw", "--to", "b@y.tw", "--subject", subject, "--body",
                                          QStringLiteral("第一行\n第二行"), "--attach", dir.filePath("報價.pdf")}));
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
}

TEST_F(Zqmail, BlankPartsAreLeftOut) {
    // The mail client must be started without moving this process to another folder, since
    // relative paths elsewhere depend on it.
    const QString before = QDir::currentPath();
    zqmail("", "", "", "");
    EXPECT_EQ(recorded(out), QStringList({"--utf8"}));  // an empty new message
    zqmail("   ", "  ", " ", "   ");
    EXPECT_EQ(recorded(out), QStringList({"--utf8"}));
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(Zqmail, FailuresReachTheCaller) {
    // The script's stderr has to end up in the exception's message, so the user sees the mail
    // client's own reason and not just an exit status.
    state()._xmailclient = script(dir, "failing", out, "echo 'no mail client' >&2\nexit 3\n");
    try {
        zqmail("a@x.tw", "", "", "");
        ADD_FAILURE() << "no failure raised";
    } catch (const MailClientError& e) {
        EXPECT_TRUE(e.message().contains("no mail client")) << e.message().toStdString();
    }
    state()._xmailclient = dir.filePath("no-such-mailer");
    EXPECT_THROW(zqmail("a@x.tw", "", "", ""), MailClientError);

    // A missing attachment: raised before the mail client is started.
    state()._xmailclient = script(dir, "mailer", out);
    // The failing script above already wrote this file; left in place it would look as if the
    // mailer had been started.
    QFile::remove(out);
    EXPECT_THROW(zqmail("a@x.tw", "", "", dir.filePath("none.pdf")), MailClientError);
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(Zqmail, CallersWarnOnFailure) {
    MsgboxAnswerer answers;
    EXPECT_TRUE(zqmailOrWarn("sales@zq.tw", "", "", ""));
    EXPECT_EQ(answers.count(), 0);

    state()._xmailclient = script(dir, "failing", out, "exit 1\n");
    EXPECT_FALSE(zqmailOrWarn("sales@zq.tw", "", "", ""));
    // The same failure a second time in the other language, so messages()[0] is the Chinese text
    // and messages()[1] the English one. The recipient plays no part, as the script fails whatever
    // it is given.
    Restore::english(true);
    EXPECT_FALSE(zqmailOrWarn("", "", "", ""));
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.messages()[0].kind, QChar(u'W'));
    EXPECT_EQ(answers.messages()[0].text, QStringLiteral("電子郵件服務程式未安裝完整,請洽硬體資訊人員"));
    EXPECT_EQ(answers.messages()[1].text,
              QStringLiteral("The e-mail service is not install the full Please contact hardware information staff"));
}

// ---- SMTP ----

class SendMail : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        Restore::english(false);
        // Real, empty files, since an attachment that names no file is skipped. "none.doc" is
        // deliberately not among them.
        for (const char* name : {"a.pdf", "b.txt"}) QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    }
    QString path(const char* name) const { return dir.filePath(name); }

    // Sends through a recorder that answers `result`.
    bool send(const QString& body, const QString& attachments, mail::SmtpResult result = {true, 0, {}}) {
        // Stands in for the SMTP transport while this call lasts and copies what it is handed into
        // the fixture, where the test reads it after send() has returned. `sends` adds up over all
        // calls in one test.
        SmtpSendOverride recorder([&](const mail::SmtpServer& s, const mail::SmtpLogin& l, const mail::SmtpMessage& m) {
            ++sends;
            server = s;
            login = l;
            message = m;
            return result;
        });
        // The password holds a separator and both kinds of quote, to show that it reaches the
        // login unchanged.
        return SendMailByGmail("sales@zq.tw", "buyer@client.com; ops@client.com", "報價", body, attachments,
                               "sales@zq.tw", "pw;'\"");
    }

    Restore restore;
    QTemporaryDir dir;
    MsgboxAnswerer answers;
    int sends = 0;
    mail::SmtpServer server;
    mail::SmtpLogin login;
    mail::SmtpMessage message;
};

TEST_F(SendMail, SendsAndSaysSo) {
    state()._xsmtphost = "smtp.zq.tw";
    // Must succeed before the rest makes sense: the fields checked below are filled only when the
    // recorder is called.
    ASSERT_TRUE(send("您好", ""));
    EXPECT_EQ(server.host, QString("smtp.zq.tw"));
    EXPECT_EQ(server.port, 465);
    EXPECT_EQ(server.transport, mail::Transport::ImplicitTls);
    EXPECT_EQ(login.user, QString("sales@zq.tw"));
    EXPECT_EQ(login.password, QString("pw;'\""));
    EXPECT_EQ(message.from, QString("sales@zq.tw"));
    EXPECT_EQ(message.to, QString("buyer@client.com; ops@client.com"));
    EXPECT_EQ(message.bcc, QStringList({"sales@zq.tw"}));  // the sender's blind copy
    EXPECT_EQ(message.subject, QStringLiteral("報價"));
    EXPECT_EQ(message.body, QStringLiteral("您好"));
    EXPECT_FALSE(message.html);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, QChar(u'S'));
    EXPECT_EQ(answers.last().text, QStringLiteral("郵件已傳送成功至\nbuyer@client.com; ops@client.com"));
}

// The tag counts only at the very start and in full, in any letter case. One leading blank is
// enough to make the message plain text.
TEST_F(SendMail, HtmlWhenTheBodyStartsWithTheTag) {
    struct Case {
        const char* body;
        bool html;
    } cases[] = {{"<HTML><b>x</b></HTML>", true}, {"<html>x", true}, {"<HtMl>", true},
                 {" <html>x", false}, {"<htm>", false}, {"<head>", false}, {"", false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(send(c.body, ""));
        EXPECT_EQ(message.html, c.html) << c.body;
    }
}

TEST_F(SendMail, Attachments) {
    const QString a = path("a.pdf"), b = path("b.txt"), none = path("none.doc");
    // One part more than the list takes: of 100 parts, indexes 0 to 98 are kept and the last one
    // is dropped without a failure.
    QStringList hundred;
    for (int i = 0; i < 100; ++i) hundred << (i % 2 ? b : a);
    struct Case {
        QString text;
        QStringList files;
    } cases[] = {
        {"", {}},
        {a, {a}},
        {none, {}},
        {a + ";" + b + ";", {a, b}},          // a trailing ";" ends the list
        {a + ";;" + b, {a}},                  // an empty part ends the list
        {a + ";" + none + ";" + b, {a, b}},   // a part naming no file is skipped
        {";" + a, {}},
        {a + "; " + b, {a}},                  // parts are taken as written
        {hundred.join(u';'), hundred.mid(0, 99)},
    };
    for (const Case& c : cases) {
        // Each of these sends succeeds: a part that is missing, empty or beyond the limit shortens
        // the list but doesn't stop the mail.
        ASSERT_TRUE(send("x", c.text));
        EXPECT_EQ(message.attachments, c.files) << c.text.toStdString();
    }
}

TEST_F(SendMail, FailureIsReportedAndReturned) {
    // The recorder's result becomes the box: its code, a step number and its text. The numbers are
    // right-aligned, so 535 has eight blanks before it and a single digit has ten.
    EXPECT_FALSE(send("x", "", {false, 535, "Login denied"}));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, QChar(u'W'));
    EXPECT_EQ(answers.last().text, QStringLiteral("錯誤代號:        535\n錯誤行號:          5\n錯誤訊息: Login denied"));

    answers.clear();
    // Without a server code the box shows step 3 instead of 5, which tells a message refused
    // before the server answered from one the server rejected.
    EXPECT_FALSE(send("x", "", {false, 0, "not an address: buyer"}));
    EXPECT_EQ(answers.last().text,
              QStringLiteral("錯誤代號:          0\n錯誤行號:          3\n錯誤訊息: not an address: buyer"));

    // Cleared so that last() can only be a box from the next call.
    answers.clear();
    state()._xsmtphost = "  ";
    EXPECT_FALSE(send("x", ""));
    // The two failed sends above reached the recorder; the one with the blank host did not, and
    // its box shows step 2.
    EXPECT_EQ(sends, 2);  // nothing sent without a server
    EXPECT_TRUE(answers.last().text.startsWith(QStringLiteral("錯誤代號:          0\n錯誤行號:          2")));
}

TEST_F(SendMail, AccountFromTheKeyring) {
    // Declared before `scope`, so the store outlives the scope that makes it current.
    services::MemorySecretStore keyring;
    services::SecretStoreScope scope(keyring);
    // send() isn't used here because it passes a user and password each time, which would bypass
    // the keyring.
    SmtpSendOverride recorder([&](const mail::SmtpServer&, const mail::SmtpLogin& l, const mail::SmtpMessage&) {
        ++sends;
        login = l;
        return mail::SmtpResult{true, 0, {}};
    });

    // No account stored: a failure, nothing sent.
    EXPECT_FALSE(SendMailByGmail("sales@zq.tw", "buyer@client.com", "s", "b", ""));
    EXPECT_EQ(sends, 0);
    EXPECT_EQ(answers.last().kind, QChar(u'W'));

    ASSERT_TRUE(setSmtpLogin("sales@zq.tw", "s3cret;pw"));
    // One login takes two entries in the store.
    EXPECT_EQ(keyring.size(), 2);
    EXPECT_TRUE(SendMailByGmail("sales@zq.tw", "buyer@client.com", "s", "b", ""));
    EXPECT_EQ(login.user, QString("sales@zq.tw"));
    EXPECT_EQ(login.password, QString("s3cret;pw"));

    // Explicit arguments win over the keyring.
    EXPECT_TRUE(SendMailByGmail("sales@zq.tw", "buyer@client.com", "s", "b", "", "other@zq.tw", "pw2"));
    EXPECT_EQ(login.user, QString("other@zq.tw"));

    // A keyring that fails is named in the box; the password never is.
    keyring.setFailure("keyring locked");
    answers.clear();
    EXPECT_FALSE(SendMailByGmail("sales@zq.tw", "buyer@client.com", "s", "b", ""));
    // Still two: the send with the stored login and the one with explicit arguments. The locked
    // keyring stops the third before the recorder is called.
    EXPECT_EQ(sends, 2);
    EXPECT_TRUE(answers.last().text.contains("keyring locked"));
    QString error;
    EXPECT_FALSE(setSmtpLogin("sales@zq.tw", "x", &error));
    EXPECT_EQ(error, QString("keyring locked"));
    for (const MsgboxRecord& r : answers.messages()) EXPECT_FALSE(r.text.contains("s3cret"));
}

// ---- fax ----

class Fax : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        // The document must exist, as MSFaxSetdoc() refuses a path that names no file.
        QFile d(doc);
        d.open(QIODevice::WriteOnly);
        d.write("fax page");
        // A command template whose placeholders are filled in at sending. The quoted parts each
        // stay one argument, even when a name contains blanks. The echoed line imitates the reply
        // of a fax program, from which the job number 7 is read.
        state()._xfaxcmd = script(dir, "sendfax", out, "echo 'request id is 7 (group id 7)'\n") +
                           " -h {server} -d \"{name}@{number}\" -f \"{sender}/{senderfax}\" {file}";
    }
    Restore restore;
    QTemporaryDir dir;
    QString out = dir.filePath("args");
    QString doc = dir.filePath("doc.tif");
    MsgboxAnswerer answers;
    FaxSession fax;
};

// `npassokmark` follows the session: 1 connected, 2 document set, 3 sent. A step that fails leaves
// its own number negated, so -2 means the document and -3 the sending.
TEST_F(Fax, ConnectSetAndSend) {
    // Only the first word is the server: leading blanks are skipped and what follows the next
    // blank is dropped.
    MSFaxon(fax, "  faxhost second-word");
    EXPECT_EQ(fax.npassokmark, 1);
    EXPECT_EQ(fax.ofaxserver, QString("faxhost"));
    MSFaxSetdoc(fax, doc);
    EXPECT_EQ(fax.npassokmark, 2);
    EXPECT_EQ(fax.ofaxdoc, doc);
    // The `$(id)` must arrive as plain text inside the single "-d" argument, next to the number.
    MSFaxsend(fax, QStringLiteral("王先生; $(id)"), "02-2345-6789");
    EXPECT_EQ(fax.npassokmark, 3);
    EXPECT_EQ(fax.njobno, 7);
    // Sender name and fax left out count as empty.
    EXPECT_EQ(recorded(out), QStringList({"-h", "faxhost", "-d", QStringLiteral("王先生; $(id)@02-2345-6789"), "-f",
                                          "/", doc}));
    EXPECT_EQ(answers.count(), 0);
    MSFaxoff(fax);
    EXPECT_TRUE(fax.ofaxserver.isEmpty());
    EXPECT_TRUE(fax.ofaxdoc.isEmpty());
    // MSFaxoff() emptied server and document, so a further send is refused, though the same
    // session had just sent one.
    MSFaxsend(fax, "x", "123");
    EXPECT_EQ(fax.npassokmark, -3);
}

TEST_F(Fax, WithoutAServerNameTheMachine) {
    MSFaxon(fax);
    EXPECT_EQ(fax.npassokmark, 1);
    // The machine's name goes through the same first-word rule as a name passed in.
    EXPECT_EQ(fax.ofaxserver, QSysInfo::machineHostName().trimmed().section(u' ', 0, 0));
}

TEST_F(Fax, NoFaxCommandRefusesToConnect) {
    // No command, a blank one, and one whose program doesn't exist: connecting already finds out,
    // before any document is chosen.
    for (const QString& cmd : {QString(), QStringLiteral("   "), dir.filePath("no-such-fax") + " {file}"}) {
        state()._xfaxcmd = cmd;
        // A fresh session for each command, so a mark left from the round before can't satisfy the
        // checks.
        fax = {};
        MSFaxon(fax, "faxhost");
        EXPECT_EQ(fax.npassokmark, -1) << cmd.toStdString();
        EXPECT_TRUE(fax.ofaxserver.isEmpty());
        MSFaxSetdoc(fax, doc);
        EXPECT_EQ(fax.npassokmark, -2);
        MSFaxsend(fax, "x", "123");
        EXPECT_EQ(fax.npassokmark, -3);
    }
    EXPECT_EQ(answers.count(), 0);  // the caller decides what to show
}

TEST_F(Fax, WarningsAndFailures) {
    MSFaxon(fax, "faxhost");
    MSFaxSetdoc(fax, doc);
    // A blank document warns and keeps the one set before, whereas a path to a missing file,
    // further down, gives the same -2 without a box.
    MSFaxSetdoc(fax, "  ");
    EXPECT_EQ(fax.npassokmark, -2);
    EXPECT_EQ(fax.ofaxdoc, doc);  // untouched
    EXPECT_EQ(answers.last().text, QStringLiteral("未設定傳真文件檔!"));
    EXPECT_EQ(answers.last().kind, QChar(u'W'));

    answers.clear();
    MSFaxSetdoc(fax, dir.filePath("missing.tif"));
    EXPECT_EQ(fax.npassokmark, -2);
    EXPECT_EQ(answers.count(), 0);

    // The number is left out, which is the user's omission and so gets a warning.
    MSFaxsend(fax, QStringLiteral("王先生"));
    EXPECT_EQ(fax.npassokmark, -3);
    EXPECT_EQ(answers.last().text, QStringLiteral("未設定傳真號碼!"));

    // A command that runs and exits with an error gives -3 but no box; showing something is left
    // to the caller.
    state()._xfaxcmd = script(dir, "busy", out, "exit 4\n") + " {file}";
    answers.clear();
    MSFaxsend(fax, "x", "123");
    EXPECT_EQ(fax.npassokmark, -3);
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(Fax, ANumberThatCannotBeDialledRunsNoCommand) {
    struct Case {
        const char* what;
        QString number, message;  // empty message: sent
    } cases[] = {
        {"an option and a command", "-oX; `id`", "傳真號碼不可以「-」開頭"},
        {"a leading dash after blanks", "  -123", "傳真號碼不可以「-」開頭"},
        {"a shell command", "02$(id)", "傳真號碼不可含有「$」,只能有數字、空白及 + - ( ) , # *"},
        {"a letter", "0912a34", "傳真號碼不可含有「a」,只能有數字、空白及 + - ( ) , # *"},
        {"a line feed", "02\n1234", "傳真號碼不可含有「\n」,只能有數字、空白及 + - ( ) , # *"},
        {"full-width digits", "０２", "傳真號碼不可含有「０」,只能有數字、空白及 + - ( ) , # *"},
        {"every dial sign", " +886 (2) 2345-6789,#*1 ", ""},
    };
    // Connected once for all cases: a refused number leaves server and document in place, so the
    // last case can still be sent.
    MSFaxon(fax, "faxhost");
    MSFaxSetdoc(fax, doc);
    for (const Case& c : cases) {
        // Both are reset for each case, otherwise the file or a box from an earlier one would be
        // taken for this one's.
        QFile::remove(out);
        answers.clear();
        MSFaxsend(fax, "x", c.number);
        if (c.message.isEmpty()) {
            EXPECT_EQ(fax.npassokmark, 3) << c.what;
            // Index 3 is the value after "-h", "faxhost" and "-d". The blanks around the number
            // are gone, those inside it stay.
            EXPECT_EQ(recorded(out).value(3), "x@+886 (2) 2345-6789,#*1") << c.what;
            EXPECT_EQ(answers.count(), 0) << c.what;
        } else {
            EXPECT_EQ(fax.npassokmark, -3) << c.what;
            EXPECT_FALSE(QFile::exists(out)) << c.what;  // the command never ran
            EXPECT_EQ(answers.texts(), QStringList{c.message}) << c.what;
            EXPECT_EQ(answers.last().kind, QChar(u'W')) << c.what;
        }
    }
    // The fax layer refuses such a number on its own too.
    QFile::remove(out);
    // Calls the command directly, past the check in MSFaxsend(), so a caller that skips the
    // procedures still can't pass an option in place of a number.
    const services::FaxResult r = services::FaxCommand(state()._xfaxcmd).send({"faxhost", doc, "-oX", "x", {}, {}});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(QFile::exists(out));
}

// ---- database servers ----

class Servers : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        // GetSQLServersList() gets no path, so the test's database.conf has to lie in the current
        // folder. The name set for this computer keeps the expected lists the same on every
        // machine.
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        computer.emplace("COMPUTERNAME", "ZQ-PC");
    }
    void TearDown() override {
        // Left before `dir` is destroyed with the fixture; otherwise later tests would run in a
        // folder that has been deleted.
        QDir::setCurrent(before);
        computer.reset();
    }
    void conf(const QByteArray& text) {
        QFile f(dir.filePath("database.conf"));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    // Read at construction, before SetUp() changes the folder.
    QString before = QDir::currentPath();
    std::optional<test::ScopedEnv> computer;
    QTemporaryDir dir;
    MsgboxAnswerer answers;
};

TEST_F(Servers, TheConfiguredServers) {
    // In the last case six hosts become three names: the socket folder, "localhost" and "zq-pc"
    // all mean this machine and give one "ZQ-PC", and "DB2.zq.tw" repeats "db2.zq.tw" in other
    // letter case.
    struct Case {
        const char* conf;
        QStringList servers;
    } cases[] = {
        {"", {""}},                                           // the embedded engine has no server
        {"engine=sqlite\nhost=db.zq.tw\n", {""}},
        {"engine=postgresql\nhost=/var/run/postgresql\ndbname=zq\n", {"ZQ-PC"}},  // a socket folder: this machine
        {"engine=postgresql\nhost=db2.zq.tw,/tmp/devpg,DB2.zq.tw,localhost,alpha,zq-pc\ndbname=zq\n",
         {"ZQ-PC", "alpha", "db2.zq.tw"}},
    };
    for (const Case& c : cases) {
        conf(c.conf);
        // Names already in the list must be replaced, not added to.
        QStringList servers{"stale", "names"};
        EXPECT_TRUE(GetSQLServersList(servers));
        EXPECT_EQ(servers, c.servers) << c.conf;
    }
    ASSERT_GE(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, QChar(u'C'));
    EXPECT_EQ(answers.last().text, QStringLiteral("尋找可用的 SQL 伺服器 ... 請稍待"));
    EXPECT_EQ(waitWindow(), nullptr);  // cleared again

    // Without the variable the system's own host name stands for this machine.
    qunsetenv("COMPUTERNAME");
    conf("engine=postgresql\nhost=/tmp/devpg\ndbname=zq\n");
    QStringList servers;
    GetSQLServersList(servers);
    EXPECT_EQ(servers, QStringList({QSysInfo::machineHostName()}));
}

// ---- services ----

TEST(Services, M_Carray) {
    // The array's size is fixed by the caller: surplus parts are dropped and elements without a
    // part become empty. The separator is trimmed first, so " -- " splits at "--", and one that is
    // blank or empty means a single space. The parts themselves keep their blanks.
    struct Case {
        const char* text;
        const char* separator;
        int elements;
        QStringList parts;
    } cases[] = {
        {"a;b;c", ";", 3, {"a", "b", "c"}},
        {"a;b;c", ";", 5, {"a", "b", "c", "", ""}},
        {"a;b;c", ";", 2, {"a", "b"}},
        {"a;;b", ";", 3, {"a", "", "b"}},
        {"a b  c", " ", 4, {"a", "b", "", "c"}},
        {"a b", "", 2, {"a", "b"}},
        {"a b", "   ", 2, {"a", "b"}},
        {" a ; b ", ";", 2, {" a ", " b "}},
        {"a;", ";", 3, {"a", "", ""}},
        {"", ";", 2, {"", ""}},
        {"k1--k2--", " -- ", 3, {"k1", "k2", ""}},
    };
    for (const Case& c : cases) {
        // Filled with "old" to show that elements beyond the last part are cleared too.
        QStringList array(c.elements, QStringLiteral("old"));
        M_Carray(c.text, c.separator, array);
        EXPECT_EQ(array, c.parts) << c.text << " / " << c.separator;
    }
}

TEST(Services, Big5AndGbk) {
    const QString traditional = QStringLiteral("資料庫管理系統 ABC-123");
    const QByteArray big5 = codepage::toBig5(traditional);
    // Traditional characters in GBK, and back.
    const QByteArray gbkTraditional = big2gb(big5, false);
    EXPECT_EQ(codepage::fromGbk(gbkTraditional), traditional);
    EXPECT_EQ(gb2big(gbkTraditional), big5);
    // Simplified.
    EXPECT_EQ(big2gb(big5, true), codepage::toGbk(QStringLiteral("资料库管理系统 ABC-123")));
    EXPECT_EQ(gb2big(codepage::toGbk(QStringLiteral("资料库管理系统 ABC-123"))), big5);
    EXPECT_EQ(big2gb({}, true), QByteArray());
}

TEST(Services, DeclActivekbLoadsEnglishThenChinese) {
    services::RecordingKeyboardLayouts layouts;
    services::KeyboardLayoutsScope scope(layouts);
    decl_winapi();
    decl_activekb();
    EXPECT_EQ(layouts.calls, QStringList({"load 00000409 activate", "load 00000404 activate"}));
}

TEST(Services, GetOS) { EXPECT_EQ(getOS(), services::osName(services::currentOs())); }

TEST(Services, EditShortcutMenu) {
    app();
    Restore restore;
    // Takes over the menu and deletes it, so the texts are collected first.
    auto captions = [](QMenu* m) {
        QStringList t;
        for (QAction* a : m->actions()) t << a->text();
        delete m;
        return t;
    };
    Restore::english(false);
    EXPECT_EQ(captions(editShortcutMenu(nullptr)),
              QStringList({QStringLiteral("剪  下"), QStringLiteral("複  製"), QStringLiteral("貼 上"),
                           QStringLiteral("全 選")}));
    Restore::english(true);
    EXPECT_EQ(captions(editShortcutMenu(nullptr)), QStringList({"Cut", "Copy", "Paste", "Select all"}));
    // The library procedure writes its own captions.
    EXPECT_EQ(captions(editShortcutMenu(nullptr, nullptr, EditMenuCaptions::Library)),
              QStringList({"Cut", "Copy", "Paste", "Select All"}));
    Restore::english(false);
    EXPECT_EQ(captions(editShortcutMenu(nullptr, nullptr, EditMenuCaptions::Library)),
              QStringList({QStringLiteral("剪  下"), QStringLiteral("覆  製"), QStringLiteral("貼 上"),
                           QStringLiteral("全 選")}));

    QLineEdit line("報價單");
    // Declared after `line`, so the menu goes before the control its actions work on.
    std::unique_ptr<QMenu> menu(editShortcutMenu(&line));
    // Looked up by object name, which stays the same while the captions change with the language.
    auto run = [&](const char* name) { menu->findChild<QAction*>(name)->trigger(); };
    run("selectAll");
    EXPECT_EQ(line.selectedText(), QStringLiteral("報價單"));
    run("cut");
    EXPECT_EQ(line.text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("報價單"));
    // Twice, as cutting emptied the field: the second paste must add at the cursor and not replace
    // the first.
    run("paste");
    run("paste");
    EXPECT_EQ(line.text(), QStringLiteral("報價單報價單"));
}

TEST(Services, ToolMenuModelWorksOnTheFocusedControl) {
    app();
    QWidget window;
    auto* line = new QLineEdit("abc", &window);
    window.show();
    QApplication::setActiveWindow(&window);
    line->setFocus();
    QApplication::processEvents();
    // tool_menu_model() is given no control and works on the one with the focus, so without real
    // focus the rest would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), line);
    bool shown = false;
    QStringList seen;
    // Queued beforehand because tool_menu_model() doesn't return while its menu is up. The timer
    // fires in the menu's event loop, uses the menu and closes it, which lets the call below
    // return.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        shown = true;
        for (QAction* a : menu->actions()) seen << a->text();
        menu->findChild<QAction*>("selectAll")->trigger();
        menu->close();
    });
    tool_menu_model();
    EXPECT_TRUE(shown);
    // The library's spelling of the copy entry, "覆", where the plain edit menu has "複".
    EXPECT_EQ(seen.value(1), QStringLiteral("覆  製"));
    EXPECT_EQ(line->selectedText(), QString("abc"));
}

// ---- data: table conversion and the pick window's start ----

class DataServices : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        opts.dataFolder = dir.filePath("data");
        opts.tempFolder = dir.path();
        opts.busyTimeoutMs = 100;
        db = db::Database::open(opts);
        db->setRegistry(&schema::registry());
        db->createTable(schema::registry().tableDef("st", "ctm"));
        db->createTable(schema::registry().tableDef("st", "seqno"));
        session = std::make_unique<db::DataSession>(*db, schema::registry());
        // C003 is already in simplified characters, so it shows what a conversion does to text
        // that is in the target form. The number and the date given to each row must come through
        // every conversion unchanged.
        const char* rows[][4] = {
            {"C001", "資料庫公司", "電話,傳真,", "裝船"},
            {"C002", "ABC Trading", "", "abc"},
            {"C003", "后面发现", "头发,", "干部"},
        };
        for (auto& r : rows)
            db->exec("INSERT INTO st.ctm (ctmno, ctmname, tellist, shortname, debtday, datadate) VALUES (?,?,?,?,?,?)",
                     {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                      QString::fromUtf8(r[3]), 25, QDate(2024, 3, 5)});
    }
    QStringList column(const char* field) {
        QStringList out;
        // The field name is pasted into the SQL, so pass only column names written in the tests.
        // The fixed order makes the first entry C001.
        for (const QVariantList& r : db->rows(QStringLiteral("SELECT %1 FROM st.ctm ORDER BY ctmno").arg(field)))
            out << r.first().toString();
        return out;
    }

    // First of the members, so it is destroyed last, after the session and the database using its
    // files. `session` refers to `*db` and must likewise stay below it.
    QTemporaryDir dir;
    db::OpenOptions opts;
    std::unique_ptr<db::Database> db;
    std::unique_ptr<db::DataSession> session;
    MsgboxAnswerer answers;
};

TEST_F(DataServices, SetdbCodeConvertsTextAndMemoFields) {
    // Another table is open in the session; that must not hinder the conversion, which asks only
    // about the table it converts.
    session->openTable("st", "seqno");

    setdb_code(*session, "ctm", "gb");  // the kind in any case
    EXPECT_EQ(column("ctmname"), QStringList({"资料库公司", "ABC Trading", "后面发现"}));
    EXPECT_EQ(column("tellist"), QStringList({"电话,传真,", "", "头发,"}));
    EXPECT_EQ(column("shortname"), QStringList({"装船", "abc", "干部"}));
    EXPECT_EQ(column("debtday"), QStringList({"25", "25", "25"}));
    EXPECT_EQ(column("datadate"), QStringList({"2024-03-05", "2024-03-05", "2024-03-05"}));
    EXPECT_FALSE(session->isOpen("ctm"));

    setdb_code(*session, "ctm", "BIG");
    // Converts by word, not by character: the same "发" becomes "發" in "發現" and "髮" in "頭髮". It
    // isn't an undo either, as C003 started out simplified and ends up traditional.
    EXPECT_EQ(column("ctmname"), QStringList({"資料庫公司", "ABC Trading", "後面發現"}));
    EXPECT_EQ(column("tellist"), QStringList({"電話,傳真,", "", "頭髮,"}));
    EXPECT_EQ(column("shortname"), QStringList({"裝船", "abc", "幹部"}));

    // Only a whole "GB" or "BIG" counts. "GB2" begins like one but, as any other kind here,
    // changes nothing and shows no box.
    for (const char* kind : {"GB2", "utf8", ""}) {
        setdb_code(*session, "ctm", kind);
        EXPECT_EQ(column("ctmname"), QStringList({"資料庫公司", "ABC Trading", "後面發現"})) << kind;
        EXPECT_FALSE(session->isOpen("ctm"));
    }
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(DataServices, SetdbCodeWaitsWhileTheTableIsOpen) {
    session->openTable("st", "ctm");
    // Queued in advance, because the box comes up in the middle of setdb_code(). Cancelling gives
    // up the conversion and leaves the user's table open.
    answers.queue(IdCancel);
    setdb_code(*session, "ctm", "GB");
    EXPECT_EQ(answers.last().kind, QChar(u'R'));
    EXPECT_EQ(column("ctmname").first(), QStringLiteral("資料庫公司"));  // nothing changed
    EXPECT_TRUE(session->isOpen("ctm"));
}

TEST_F(DataServices, ShowinitStartsThePickWindow) {
    QWidget form;
    // The last two arguments are top and left, so 40, 120 puts the form at x 120, y 40.
    Showinit(&form, *session, "C002", 40, 120);
    EXPECT_EQ(session->pkeyvalue(), QString("C002"));
    EXPECT_EQ(form.pos(), QPoint(120, 40));
    db::Cursor& list = session->at("ctm_sv");
    // The list starts at the key and runs to the end: C002 and C003 here, and only C003 after the
    // second call.
    EXPECT_EQ(list.rowCount(), 2);
    list.top();
    EXPECT_EQ(list.text("ctmno"), QString("C002"));

    // `list` is kept from the first call, so starting again must refill that same cursor and not
    // replace it.
    Showinit(&form, *session, "C003", 0, 0);
    EXPECT_EQ(list.rowCount(), 1);
    list.top();
    EXPECT_EQ(list.text("ctmno"), QString("C003"));
}

}  // namespace
}  // namespace zq::test
