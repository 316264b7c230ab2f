// Mail through the mail client's command and over SMTP. The SMTP tests talk
// to a responder of their own on 127.0.0.1; nothing leaves this machine.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/mail/mailclient.h"
#include "platform/mail/smtp.h"

namespace zq::test {
namespace {

using namespace zq::mail;

// ---- mail client command ----

// A script that writes each argument it gets, NUL-terminated, to `out`.
QString recordingScript(const QTemporaryDir& dir, const QString& name, const QString& out,
                        const QString& extra = {}) {
    // "$@" in quotes hands on each argument whole, with its blanks and line breaks, and NUL can
    // separate them because no argument can contain one. The text in `extra` runs before the
    // recording, so an "exit" there means that no record is written.
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // Written beside and renamed, so the record is whole once it exists.
    f.write(("#!/bin/sh\n" + extra + "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + out + ".part' && mv '" +
             out + ".part' '" + out + "'\n")
                .toUtf8());
    // Closing flushes the script and must come before it is run: Linux refuses to execute a file
    // that is still open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Reads back what recordingScript() wrote: "a\0b\0" splits into "a", "b" and an empty tail, which
// is dropped. A missing record gives a marker that matches no expected list, so the comparison
// fails with a readable message.
QStringList recorded(const QString& out) {
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<not run>")};
    QStringList args;
    for (const QByteArray& a : f.readAll().split('\0')) args << QString::fromUtf8(a);
    args.removeLast();  // after the last NUL
    return args;
}

TEST(MailClient, ComposeArguments) {
    struct Case {
        const char* what;
        Draft draft;
        QStringList expected;
    } cases[] = {
        {"all blank", {}, {"--utf8"}},
        {"everything",
         {{"a@x.tw", "b@y.tw"}, "報價", "內容", {"/tmp/q.pdf"}},
         {"--utf8", "--to", "a@x.tw", "--to", "b@y.tw", "--subject", "報價", "--body", "內容", "--attach",
          "/tmp/q.pdf"}},
        {"blank recipients left out", {{" ", "c@z.tw "}, {}, {}, {}}, {"--utf8", "--to", "c@z.tw"}},
        {"a value that looks like an option stays a value",
         {{"--help"}, "--body", {}, {}},
         {"--utf8", "--to", "--help", "--subject", "--body"}},
    };
    for (const Case& c : cases) EXPECT_EQ(composeArguments(c.draft), c.expected) << c.what;
}

TEST(MailClient, ArgumentsReachTheProgramLiterally) {
    QTemporaryDir dir;
    const QString out = dir.filePath("args");
    const QString script = recordingScript(dir, "mailer", out);
    // Text a shell would act on: if any step passed the command through one, the substitutions
    // would create the pwned files looked for at the end.
    const QString nasty = QStringLiteral("it's \"quoted\"; rm -rf x; $(touch %1/pwned) `touch %1/pwned2` | & >")
                              .arg(dir.path());
    Draft d{{"a@x.tw"}, nasty, QStringLiteral("第一行\n第二行 $HOME *"), {}};
    const LaunchResult r = openCompose(script, d);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Read without waiting, so the test counts on openCompose() returning only after a quick
    // script has ended.
    EXPECT_EQ(recorded(out), QStringList({"--utf8", "--to", "a@x.tw", "--subject", nasty, "--body",
                                          QStringLiteral("第一行\n第二行 $HOME *")}));
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned2")));
}

TEST(MailClient, FailuresAreReported) {
    QTemporaryDir dir;
    // The extra lines end the script with status 3 before it records anything. The error has to
    // carry both that status and what the script wrote to stderr.
    const QString failing = recordingScript(dir, "failing", dir.filePath("args"),
                                            "echo 'no method available for opening mailto' >&2\nexit 3\n");
    LaunchResult r = openCompose(failing, {});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("exit 3")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("no method available")) << r.error.toStdString();

    r = openCompose(dir.filePath("no-such-program"), {});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());

    // A command of blanks only is a failure too, not a program name to try.
    r = openCompose("  ", {});
    EXPECT_FALSE(r.ok);
}

TEST(MailClient, AClientThatStaysOpenIsSuccess) {
    QTemporaryDir dir;
    const QString out = dir.filePath("args");
    const QString slow = recordingScript(dir, "slow", out, "sleep 1\n");
    QElapsedTimer t;
    t.start();
    // The limit of 100 ms is far shorter than the script's one-second sleep. Returning in under
    // 900 ms shows that the call did not wait for the script to end.
    const LaunchResult r = openCompose(slow, {{"a@x.tw"}, {}, {}, {}}, 100);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_LT(t.elapsed(), 900);
    // The client goes on after the call and is not killed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 10000));
    EXPECT_EQ(recorded(out), QStringList({"--utf8", "--to", "a@x.tw"}));
}

// ---- SMTP helpers ----

TEST(Smtp, ParseAddresses) {
    struct Case {
        const char* list;
        bool ok;
        QStringList addresses;
    } cases[] = {
        {"a@x.tw", true, {"a@x.tw"}},
        {" A Lin <a@x.tw>; b@y.tw ,", true, {"a@x.tw", "b@y.tw"}},
        {"\"Wang, Xiao\" <w@x.tw>, c@y.tw", true, {"w@x.tw", "c@y.tw"}},
        {"王小明 <wang@x.com.tw>", true, {"wang@x.com.tw"}},
        {"", true, {}},
        {";;", true, {}},
        {"no-at-sign", false, {}},
        {"a@x.tw b@y.tw", false, {}},
        {"<a@x.tw", false, {}},
        {"a@x.tw> tail", false, {}},
        {"@x.tw", false, {}},
    };
    for (const Case& c : cases) {
        QStringList got;
        EXPECT_EQ(parseAddresses(QString::fromUtf8(c.list), &got), c.ok) << c.list;
        // What the list holds after a failure is left open.
        if (c.ok) {
            EXPECT_EQ(got, c.addresses) << c.list;
        }
    }
}

TEST(Smtp, LoopbackHosts) {
    for (const char* h : {"127.0.0.1", "localhost", "LocalHost", "::1", "[::1]"}) EXPECT_TRUE(isLoopbackHost(h)) << h;
    // "127.0.0.1.example.com" and "localhost.localdomain" begin like loopback names, so a
    // comparison by prefix would fail here.
    for (const char* h : {"", "127.0.0.1.example.com", "10.0.0.1", "smtp.gmail.com", "localhost.localdomain"})
        EXPECT_FALSE(isLoopbackHost(h)) << h;
}

// Decodes a header's MIME encoded words.
QString decodeWords(const QByteArray& header) {
    // Each word is decoded by itself, so a character split between two words would come out
    // damaged and show up in the comparison. Blanks around words are dropped, including the one
    // between an encoded name and the address after it, so "name <a@x>" reads back as "name<a@x>".
    QString out;
    QByteArray rest = header.trimmed();
    while (!rest.isEmpty()) {
        const qsizetype start = rest.indexOf("=?UTF-8?B?");
        if (start < 0) {
            out += QString::fromUtf8(rest);
            break;
        }
        out += QString::fromUtf8(rest.left(start)).trimmed();
        // The prefix "=?UTF-8?B?" is 10 bytes long. The search for the closing "?=" starts after
        // it, and base64 has no "?" that could end it early.
        const qsizetype end = rest.indexOf("?=", start + 10);
        out += QString::fromUtf8(QByteArray::fromBase64(rest.mid(start + 10, end - start - 10)));
        rest = rest.mid(end + 2).trimmed();
    }
    return out;
}

TEST(Smtp, EncodeHeaderText) {
    EXPECT_EQ(encodeHeaderText("Quotation 12"), QByteArray("Quotation 12"));
    // Long enough to need several encoded words. The emoji takes two QChars and four UTF-8 bytes,
    // which catches an encoder that cuts between them.
    const QString chinese = QString(40, QChar(u'報')) + QStringLiteral("價單 😀 end");
    const QByteArray encoded = encodeHeaderText(chinese);
    EXPECT_TRUE(encoded.startsWith("=?UTF-8?B?"));
    // Splitting at "\n" leaves the "\r" on the line, so it counts towards the 78.
    for (const QByteArray& line : encoded.split('\n')) EXPECT_LE(line.size(), 78) << line.constData();
    EXPECT_EQ(decodeWords(QByteArray(encoded).replace("\r\n", "")), chinese);
}

// ---- SMTP responder ----

// Speaks enough SMTP on 127.0.0.1 for one client at a time and records what
// it was told. Accepts AUTH PLAIN for one account.
class Responder {
public:
    // The default account equals the login of the SmtpSend fixture; changing one alone makes the
    // deliveries fail with 535. The password holds a blank, quotes and "$", so a quoting slip on
    // the way shows up as a refused login.
    struct Options {
        QByteArray user = "sales@zq.tw";
        QByteArray password = "pa$$ w0rd;'\"";
        QList<QByteArray> refusedRecipients;
        bool closeAfterGreeting = false;
    };

    Responder() : Responder(Options()) {}
    explicit Responder(Options options) : options_(std::move(options)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The zeroed address leaves the port at 0, so the system picks a free one and tests can
        // run side by side. getsockname() below reads back which one it was.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 4);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, because serve() uses fd_. The socket already listens by then, so a client
        // may connect as soon as the constructor returns.
        thread_ = std::thread([this] { serve(); });
    }
    ~Responder() {
        // The order matters: the flag ends serve(), the join waits for it, and only then is the
        // socket closed, so the thread never polls a closed descriptor. An idle thread sees the
        // flag within about 50 ms; one waiting for a client's line may take up to 5 seconds.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    int port() const { return port_; }
    // Plain SMTP, which sendSmtp() accepts only because the host is the loopback address.
    SmtpServer server() const { return {"127.0.0.1", port_, Transport::PlainLoopback, 5, 5}; }

    struct Session {
        QByteArray authUser, authPassword;
        bool authenticated = false;
        QByteArray mailFrom;
        QList<QByteArray> recipients;
        QByteArray data;
    };
    int connections() const { return connections_; }
    // Returns a copy made under the lock, as the responder's thread may be writing the session at
    // the same time.
    Session last() {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The short timeout brings the loop back to stop_; a bare accept() would block, and
            // the destructor's join with it.
            if (::poll(&p, 1, 50) <= 0) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            ++connections_;
            talk(client);
            ::close(client);
        }
    }

    // Hands out one line without its CRLF. A single recv() may bring half a line or several, so
    // whatever follows the line stays in buffer_ for the next call. Returns false when the client
    // closes, on an error, or after 5 seconds without data.
    bool readLine(int fd, QByteArray* line) {
        for (;;) {
            const qsizetype nl = buffer_.indexOf("\r\n");
            if (nl >= 0) {
                *line = buffer_.left(nl);
                buffer_.remove(0, nl + 2);
                return true;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer_.append(chunk, n);
        }
    }

    // Without MSG_NOSIGNAL, writing to a client that has already gone would raise SIGPIPE and end
    // the whole test program.
    static void say(int fd, const QByteArray& text) { ::send(fd, text.constData(), text.size(), MSG_NOSIGNAL); }

    void talk(int fd) {
        // Drops bytes an earlier client sent but the responder never read, which would otherwise
        // be taken for this client's commands.
        buffer_.clear();
        Session s;
        say(fd, "220 responder ESMTP\r\n");
        // Leaves before the session is stored, so last() does not show such a connection;
        // connections() does count it.
        if (options_.closeAfterGreeting) return;
        QByteArray line;
        while (readLine(fd, &line)) {
            const QByteArray verb = line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' ')).toUpper();
            if (verb == "EHLO" || verb == "HELO") {
                say(fd, "250-responder\r\n250-AUTH PLAIN\r\n250 8BITMIME\r\n");
            } else if (verb == "AUTH") {
                // The credentials may follow on the same line, "AUTH PLAIN <base64>", where they
                // are the third word. If they are absent, an empty 334 challenge asks for them and
                // the next line is the payload.
                QByteArray payload = line.split(' ').value(2);
                if (payload.isEmpty()) {
                    say(fd, "334 \r\n");
                    if (!readLine(fd, &payload)) break;
                }
                // Decoded, the payload is an authorization identity, the user and the password
                // with NULs between them, so "\0u\0p" gives "u" at 1 and "p" at 2. value() returns
                // empty for a missing piece, so malformed credentials are simply rejected.
                const QList<QByteArray> parts = QByteArray::fromBase64(payload).split('\0');
                s.authUser = parts.value(1);
                s.authPassword = parts.value(2);
                s.authenticated = s.authUser == options_.user && s.authPassword == options_.password;
                say(fd, s.authenticated ? "235 2.7.0 accepted\r\n" : "535 5.7.8 credentials rejected\r\n");
            } else if (verb == "MAIL") {
                // Only a session that has logged in gets any further with a message, so a recorded
                // mailFrom also proves the login. The connection stays open for the client's next
                // command.
                if (!s.authenticated) {
                    say(fd, "530 5.7.0 authentication required\r\n");
                    continue;
                }
                s.mailFrom = line.mid(line.indexOf('<') + 1, line.indexOf('>') - line.indexOf('<') - 1);
                say(fd, "250 ok\r\n");
            } else if (verb == "RCPT") {
                const QByteArray to = line.mid(line.indexOf('<') + 1, line.indexOf('>') - line.indexOf('<') - 1);
                // A refused address is not recorded, and the session goes on. Whether to give up
                // the whole message is the client's decision.
                if (options_.refusedRecipients.contains(to)) {
                    say(fd, "550 5.1.1 no such user\r\n");
                } else {
                    s.recipients << to;
                    say(fd, "250 ok\r\n");
                }
            } else if (verb == "DATA") {
                say(fd, "354 go ahead\r\n");
                // A line with a single dot ends the message. SMTP clients double a dot that starts
                // a line, so "..x" is stored as ".x" again. The CRLF that readLine() removed is
                // put back.
                QByteArray data;
                while (readLine(fd, &line) && line != ".") data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
                s.data = data;
                {
                    // Stored before the reply: once the client has read "250 queued", a test may
                    // call last() at once, without waiting for QUIT. The inner block releases the
                    // lock before sending.
                    std::lock_guard<std::mutex> lock(mutex_);
                    last_ = s;
                }
                say(fd, "250 queued\r\n");
            } else if (verb == "QUIT") {
                say(fd, "221 bye\r\n");
                break;
            } else if (verb == "RSET" || verb == "NOOP") {
                say(fd, "250 ok\r\n");
            } else {
                say(fd, "502 not here\r\n");
            }
        }
        // Keeps a session that ended without a message, such as a refused login, but does not let
        // it replace one that delivered. It is stored only when the conversation ends, which can
        // be after the client's call has returned.
        std::lock_guard<std::mutex> lock(mutex_);
        if (last_.data.isEmpty()) last_ = s;
    }

    Options options_;
    int fd_ = -1;
    int port_ = 0;
    // Declared before members the thread uses, which works because it is started in the
    // constructor's body, when all of them are initialised.
    std::thread thread_;
    std::atomic_bool stop_{false};
    std::atomic_int connections_{0};
    // Used by the responder's thread alone, so it needs no lock; last_ is shared with the test and
    // is guarded by mutex_.
    QByteArray buffer_;
    std::mutex mutex_;
    Session last_;
};

// A message as received: its headers and its MIME parts, decoded.
struct Received {
    struct Part {
        QMap<QByteArray, QByteArray> headers;  // lower-case names
        QByteArray body;
    };
    QMap<QByteArray, QByteArray> headers;
    // Names in order of arrival, repeats included. The map keeps only the last value of a name, so
    // a doubled header can be seen only here.
    QList<QByteArray> headerNames;
    QList<Part> parts;

    // Undoes header folding: a line that starts with a blank or tab continues the value before it,
    // joined by one blank. Lines without a name before the colon are skipped.
    static QMap<QByteArray, QByteArray> readHeaders(const QByteArray& block, QList<QByteArray>* names = nullptr) {
        QMap<QByteArray, QByteArray> h;
        QByteArray name;
        for (const QByteArray& line : block.split('\n')) {
            const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
            if ((l.startsWith(' ') || l.startsWith('\t')) && !name.isEmpty()) {
                h[name] += ' ' + l.trimmed();
                continue;
            }
            const qsizetype colon = l.indexOf(':');
            if (colon <= 0) continue;
            name = l.left(colon).trimmed().toLower();
            h[name] = l.mid(colon + 1).trimmed();
            if (names) names->append(name);
        }
        return h;
    }

    // Expects a multipart message. An unquoted boundary is read to the end of the header value, so
    // it has to be the last parameter there.
    explicit Received(const QByteArray& data) {
        const qsizetype end = data.indexOf("\r\n\r\n");
        headers = readHeaders(data.left(end), &headerNames);
        const QByteArray type = headers.value("content-type");
        const qsizetype b = type.indexOf("boundary=");
        QByteArray boundary = type.mid(b + 9);
        if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
        QList<QByteArray> chunks;
        const QByteArray rest = data.mid(end + 4), mark = "--" + boundary;
        // Cuts the body at each boundary mark. With boundary b, "--b\r\nP\r\n--b--\r\n" gives "",
        // "\r\nP\r\n" and "--\r\n".
        for (qsizetype from = 0;;) {
            const qsizetype at = rest.indexOf(mark, from);
            chunks << rest.mid(from, at < 0 ? -1 : at - from);
            if (at < 0) break;
            from = at + mark.size();
        }
        // Skips the first chunk, the text before any part, and the last, the tail of the closing
        // mark.
        for (qsizetype i = 1; i + 1 < chunks.size(); ++i) {
            const QByteArray chunk = chunks[i].mid(2);  // after the boundary's line end
            const qsizetype he = chunk.indexOf("\r\n\r\n");
            Part p;
            p.headers = readHeaders(chunk.left(he));
            QByteArray body = chunk.mid(he + 4);
            // Base64 is decoded after its line breaks are removed. A part in another encoding is
            // kept as sent, including the line end before the next boundary.
            if (p.headers.value("content-transfer-encoding").toLower() == "base64")
                body = QByteArray::fromBase64(body.replace("\r\n", ""));
            p.body = body;
            parts << p;
        }
    }
};

class SmtpSend : public ::testing::Test {
protected:
    SmtpLogin login{"sales@zq.tw", "pa$$ w0rd;'\""};
    QTemporaryDir dir;

    QString file(const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        // The file is flushed and closed as f goes out of scope, so the content is complete when
        // the caller gets the path.
        return f.fileName();
    }
};

TEST_F(SmtpSend, DeliversTheMessage) {
    Responder responder;
    SmtpMessage m;
    m.from = QStringLiteral("業務部 <sales@zq.tw>");
    // Mixes a display name, a bare address and a semicolon. The header must keep this text, while
    // the envelope gets only the addresses.
    m.to = QStringLiteral("Buyer <buyer@client.com>; ops@client.com");
    m.bcc << "sales@zq.tw" << "audit@zq.tw";
    m.subject = QStringLiteral("報價單 Q-001");
    // Mixes both kinds of line end and starts a line with a dot, the character SMTP treats
    // specially; the received body must equal it exactly.
    m.body = QStringLiteral("您好:\n.附件為報價單\r\n");
    m.attachments << file("quote.pdf", QByteArray("%PDF-1.4\n\0\xff binary", 20))
                  << file(QStringLiteral("報價.txt"), "line\n");
    const SmtpResult r = sendSmtp(responder.server(), login, m);
    ASSERT_TRUE(r.ok) << r.code << " " << r.message.toStdString();

    const Responder::Session s = responder.last();
    EXPECT_EQ(s.authUser, QByteArray("sales@zq.tw"));
    EXPECT_EQ(s.mailFrom, QByteArray("sales@zq.tw"));
    // Every recipient once; the blind copies only in the envelope.
    EXPECT_EQ(s.recipients, QList<QByteArray>({"buyer@client.com", "ops@client.com", "sales@zq.tw", "audit@zq.tw"}));
    const Received msg(s.data);
    EXPECT_FALSE(msg.headers.contains("bcc"));
    // Counted in the name list, because the map would hide a second To header.
    EXPECT_EQ(msg.headerNames.count(QByteArray("to")), 1);
    EXPECT_EQ(msg.headers.value("to"), QByteArray("Buyer <buyer@client.com>; ops@client.com"));
    // No blank before "<" because decodeWords() drops it, not because the header lacks one.
    EXPECT_EQ(decodeWords(msg.headers.value("from")), QStringLiteral("業務部<sales@zq.tw>"));
    EXPECT_EQ(decodeWords(msg.headers.value("subject")), m.subject);
    EXPECT_TRUE(msg.headers.contains("date"));
    EXPECT_TRUE(msg.headers.value("message-id").endsWith("@zq.tw>"));

    // An ASSERT, since the indexing below would run past a shorter list.
    ASSERT_EQ(msg.parts.size(), 3);
    EXPECT_EQ(msg.parts[0].headers.value("content-type"), QByteArray("text/plain; charset=utf-8"));
    EXPECT_EQ(QString::fromUtf8(msg.parts[0].body), m.body);
    EXPECT_EQ(msg.parts[1].headers.value("content-type"), QByteArray("application/pdf"));
    EXPECT_TRUE(msg.parts[1].headers.value("content-disposition").contains("filename=\"quote.pdf\""));
    EXPECT_EQ(msg.parts[1].body, QByteArray("%PDF-1.4\n\0\xff binary", 20));
    const QByteArray disposition = msg.parts[2].headers.value("content-disposition");
    EXPECT_TRUE(disposition.startsWith("attachment;")) << disposition.constData();
    // A name outside ASCII travels percent-encoded as UTF-8: 報 is E5 A0 B1 and 價 is E5 83 B9.
    EXPECT_TRUE(disposition.contains("filename*=UTF-8''%E5%A0%B1%E5%83%B9.txt")) << disposition.constData();
    EXPECT_EQ(msg.parts[2].body, QByteArray("line\n"));
}

TEST_F(SmtpSend, HtmlBody) {
    Responder responder;
    SmtpMessage m{"sales@zq.tw", "buyer@client.com", {}, "Hi", "<html><b>報價</b></html>", true, {}};
    ASSERT_TRUE(sendSmtp(responder.server(), login, m).ok);
    const Received msg(responder.last().data);
    // Even a message without attachments arrives as multipart, here with the body as its single
    // part.
    ASSERT_EQ(msg.parts.size(), 1);
    EXPECT_EQ(msg.parts[0].headers.value("content-type"), QByteArray("text/html; charset=utf-8"));
    EXPECT_EQ(QString::fromUtf8(msg.parts[0].body), m.body);
}

TEST_F(SmtpSend, RefusalsAreFailuresWithoutThePassword) {
    SmtpMessage m{"sales@zq.tw", "buyer@client.com, nobody@client.com", {}, "Hi", "text", false, {}};
    {
        Responder responder;
        // Contains the right password, so this also shows that the responder compares the whole of
        // it.
        SmtpLogin wrong{login.user, "wrong-" + login.password};
        const SmtpResult r = sendSmtp(responder.server(), wrong, m);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.code, 535);
        EXPECT_FALSE(r.message.isEmpty());
        // The message may end up on screen or in a log, so it must not repeat the password.
        EXPECT_FALSE(r.message.contains(wrong.password));
        EXPECT_TRUE(responder.last().data.isEmpty());
    }
    {
        Responder::Options o;
        o.refusedRecipients << "nobody@client.com";
        Responder responder(o);
        const SmtpResult r = sendSmtp(responder.server(), login, m);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.code, 550);
        // One refused recipient stops the whole message: the buyer was accepted, yet DATA was
        // never completed.
        EXPECT_TRUE(responder.last().data.isEmpty());
    }
    {
        Responder::Options o;
        o.closeAfterGreeting = true;
        Responder responder(o);
        const SmtpResult r = sendSmtp(responder.server(), login, m);
        EXPECT_FALSE(r.ok);
        // The connection was made and then lost, so the code must differ from the 0 that stands
        // for input refused beforehand. Which code it is stays open.
        EXPECT_NE(r.code, 0);
    }
}

TEST_F(SmtpSend, NothingListening) {
    // Borrows a port from a responder that is gone by the end of the block, so the connection
    // should be turned down at once.
    int port;
    {
        Responder gone;
        port = gone.port();
    }
    const SmtpResult r = sendSmtp({"127.0.0.1", port, Transport::PlainLoopback, 5, 5}, login,
                                  {"sales@zq.tw", "buyer@client.com", {}, "Hi", "x", false, {}});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.code, 0);
    EXPECT_FALSE(r.message.isEmpty());
}

TEST_F(SmtpSend, BadInputIsRefusedBeforeConnecting) {
    Responder responder;
    const SmtpMessage good{"sales@zq.tw", "buyer@client.com", {}, "Hi", "x", false, {}};
    // Each case spoils one thing in otherwise valid input, so a refusal can be traced to it. The
    // recipient " ; " deserves notice: parseAddresses() accepts a list of separators as empty, so
    // sendSmtp() has to check for an empty list itself.
    struct Case {
        const char* what;
        SmtpServer server;
        SmtpLogin login;
        SmtpMessage message;
    } cases[] = {
        {"line break in To", responder.server(), login,
         {"sales@zq.tw", "buyer@client.com\r\nBcc: all@client.com", {}, "Hi", "x", false, {}}},
        {"line break in From", responder.server(), login,
         {"sales@zq.tw\nX-Evil: 1", "buyer@client.com", {}, "Hi", "x", false, {}}},
        {"two senders", responder.server(), login, {"a@zq.tw, b@zq.tw", "buyer@client.com", {}, "Hi", "x", false, {}}},
        {"no recipient", responder.server(), login, {"sales@zq.tw", " ; ", {}, "Hi", "x", false, {}}},
        {"bad recipient", responder.server(), login, {"sales@zq.tw", "buyer", {}, "Hi", "x", false, {}}},
        {"missing attachment", responder.server(), login,
         {"sales@zq.tw", "buyer@client.com", {}, "Hi", "x", false, {dir.filePath("none.pdf")}}},
        {"no password", responder.server(), {login.user, ""}, good},
        {"no host", {"", responder.port(), Transport::PlainLoopback, 5, 5}, login, good},
        {"host with a path", {"127.0.0.1/x", responder.port(), Transport::PlainLoopback, 5, 5}, login, good},
    };
    for (const Case& c : cases) {
        const SmtpResult r = sendSmtp(c.server, c.login, c.message);
        EXPECT_FALSE(r.ok) << c.what;
        // Code 0 marks a refusal made before any network traffic; the connection count after the
        // loop checks the same from the server's side.
        EXPECT_EQ(r.code, 0) << c.what;
        EXPECT_FALSE(r.message.isEmpty()) << c.what;
    }
    EXPECT_EQ(responder.connections(), 0);
}

TEST_F(SmtpSend, SubjectLineBreaksCannotAddHeaders) {
    Responder responder;
    // Unlike a line break in To or From, one in the subject does not stop the message. It is sent,
    // but the text after the break must become neither a header nor a recipient.
    SmtpMessage m{"sales@zq.tw", "buyer@client.com", {}, "Hi\r\nBcc: all@client.com", "x", false, {}};
    ASSERT_TRUE(sendSmtp(responder.server(), login, m).ok);
    const Received msg(responder.last().data);
    EXPECT_FALSE(msg.headers.contains("bcc"));
    EXPECT_EQ(responder.last().recipients, QList<QByteArray>({"buyer@client.com"}));
}

// TLS from the first byte, with the certificate checked: a server whose
// certificate no trusted authority signed is refused.
TEST_F(SmtpSend, UntrustedCertificateIsRefused) {
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (openssl.isEmpty()) GTEST_SKIP() << "no openssl to run a TLS server";
    const QString key = dir.filePath("key.pem"), cert = dir.filePath("cert.pem");
    ASSERT_EQ(QProcess::execute(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                          "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj",
                                          "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}),
              0);
    int port;
    {
        // Destroyed at the end of the block, which frees the port before the TLS server binds it.
        Responder probe;  // a free port on the loopback
        port = probe.port();
    }
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(openssl, {"s_server", "-accept", QStringLiteral("127.0.0.1:%1").arg(port), "-cert", cert, "-key", key});
    ASSERT_TRUE(server.waitForStarted());
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // Waits until the server reports that it accepts connections; connecting sooner would fail as
    // a refused connection, not as a certificate error. The loop also ends after 10 seconds or
    // when the server exits, and the ASSERT below then shows its output.
    while (!out.contains("ACCEPT") && t.elapsed() < 10000 && server.state() == QProcess::Running) {
        server.waitForReadyRead(200);
        out += server.readAll();
    }
    ASSERT_TRUE(out.contains("ACCEPT")) << out.constData();

    const SmtpResult r = sendSmtp({"127.0.0.1", port, Transport::ImplicitTls, 5, 5}, login,
                                  {"sales@zq.tw", "buyer@client.com", {}, "Hi", "x", false, {}});
    // Stopped before the checks, so the server is gone whatever their outcome.
    server.kill();
    server.waitForFinished();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.code, 60) << r.message.toStdString();  // the peer's certificate failed verification
}

TEST_F(SmtpSend, PlainSmtpOnlyToTheLoopback) {
    // Refused before any connection: the host is not this machine.
    const SmtpResult r = sendSmtp({"smtp.example.invalid", 25, Transport::PlainLoopback, 1, 1}, login,
                                  {"sales@zq.tw", "buyer@client.com", {}, "Hi", "x", false, {}});
    EXPECT_FALSE(r.ok);
    // Names under ".invalid" never resolve, so an attempted connection would fail as well. Code 0
    // and the mention of TLS tell the refusal by rule from a failed lookup.
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.message.contains("TLS")) << r.message.toStdString();
}

}  // namespace
}  // namespace zq::test
