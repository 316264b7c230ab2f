// The text-message window against a small web server of the test's own:
// the request as the gateway takes it, URL-encoded, and its reply.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <mutex>

#include "callbed.h"
#include "framework/fields.h"
#include "platform/services/httpget.h"
#include "platform/services/secrets.h"
#include "relations/sms.h"
#include "stubserver.h"

namespace zq::test {
namespace {

// Keeps the request lines of every GET and answers it as told: with
// `status`, never (it waits until the client hangs up), or with a body
// that does not end.
class Gateway {
public:
    enum Reply { Answers, Silent, Endless };
    explicit Gateway(int status = 200, Reply reply = Answers)
        : m_status(status), m_reply(reply), m_server([this](QTcpSocket& s) {
              QByteArray line;
              // A connection that closes before sending a line is dropped here and not counted as
              // a request.
              if (!StubServer::readLine(s, &line)) return;
              {
                  // The lock covers only the append. Held through the reply, it would block
                  // requests() for as long as a silent or endless answer lasts.
                  std::lock_guard<std::mutex> lock(m_mutex);
                  m_requests << line;
              }
              QByteArray header;
              // Reads the headers up to the blank line that ends them, so the whole GET is taken
              // in before any reply is chosen.
              while (StubServer::readLine(s, &header) && !header.isEmpty()) {
              }
              // Waits in slices of 50 ms, so that a hang-up by the client or the quit flag is
              // noticed soon.
              if (m_reply == Silent) {
                  while (s.state() == QAbstractSocket::ConnectedState && !m_quit) s.waitForReadyRead(50);
                  return;
              }
              if (m_reply == Endless) {
                  StubServer::say(s, "HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n");
                  const QByteArray chunk(16 * 1024, 'x');
                  // The announced length of 1000000000 bytes is never reached, so the client
                  // cannot see a complete body. The limit of 200 MiB ends the loop even if the
                  // client reads on and on.
                  while (s.state() == QAbstractSocket::ConnectedState && !m_quit && m_sent < 200 * 1024 * 1024) {
                      s.write(chunk);
                      s.waitForBytesWritten(100);
                      m_sent += chunk.size();
                  }
                  return;
              }
              // Content-Length 2 matches the body "OK", so the client knows the reply is complete;
              // only the status tells success from failure.
              StubServer::say(s, "HTTP/1.1 " + QByteArray::number(m_status.load()) +
                                     " X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK");
          }) {}
    // The destructor body runs before any member is destroyed, so a handler still in its loop sees
    // the flag while the socket server exists.
    ~Gateway() { m_quit = true; }
    int port() const { return m_server.port(); }
    QList<QByteArray> requests() {
        // Returns a copy made under the lock, so the caller can look through it while the handler
        // goes on appending.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    qint64 sent() const { return m_sent; }  // bytes of the endless body written

private:
    std::atomic<int> m_status;
    Reply m_reply;
    std::atomic<bool> m_quit{false};
    std::atomic<qint64> m_sent{0};
    std::mutex m_mutex;
    QList<QByteArray> m_requests;
    // Declared last on purpose: it starts after the mutex, list and flags its handler uses, and is
    // destroyed before them.
    StubServer m_server;
};

// Fixture that points the gateway settings at this machine and puts a keyring in memory in place
// of the user's own. Tests start a Gateway, set its port, open the window and press send, then
// judge by the message boxes, the recorded requests and whether the window still exists.
class SmsTest : public CallBed {
protected:
    void SetUp() override {
        CallBed::SetUp();
        // A skip or fatal failure in the base SetUp returns only from there, so both are checked
        // before settings are written.
        if (IsSkipped() || HasFatalFailure()) return;
        setSetting(u'5', 52, "0");
        rt::state()._xsmshost = "127.0.0.1";
        // Account and password hold characters with a meaning in a query string, and the password
        // has blanks at both ends, so the request shows both the encoding and the trimming.
        keyring.write("sms/account", "zq&co");
        keyring.write("sms/password", " p=ss+1 ");
    }
    void TearDown() override {
        // These settings are global to the process. They go back to the defaults so that the next
        // test does not inherit a port or time-out; the first test below relies on port 9600.
        rt::state()._xsmshost.clear();
        rt::state()._xsmsport = 9600;
        rt::state()._xsmsscheme = "http";
        rt::state()._xsmstimeout = 30;
        CallBed::TearDown();
    }
    relations::Sms* open(const QString& mobile = "0912-345678") {
        w = opened<relations::Sms>("sms", rt::OpenAt{mobile});
        return w;
    }
    // The user's part: a message typed into the text box, then a click on "傳送".
    void typeAndSend(const QString& text) {
        w->window()->show();
        // Keys go to whichever widget has the focus, so the window must really be on screen and
        // the text box focused before typing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w->window()));
        QTest::mouseClick(w->textBox()->viewport(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w->textBox());
        QTest::keyClicks(QApplication::focusWidget(), text);
        QAbstractButton* send = button(w, "sendbtn");
        QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    }
    // The user presses "取消" on the busy box as soon as it shows.
    void cancelWhenBusy() {
        // Must be called before the click on send, which returns only when the sending is over.
        // The timer fires from the event loop that runs meanwhile.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QProgressDialog*>(top);
                if (!box || !box->isVisible()) continue;
                for (auto* b : box->findChildren<QPushButton*>())
                    if (b->isVisible() && b->text() == "取消") {
                        // The timer is deleted later and not at once, because this lambda runs
                        // from the timer's own signal.
                        poll->deleteLater();
                        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                        return;
                    }
            }
        });
        poll->start(20);
    }
    // Declared before the scope that refers to it, so it is built first and destroyed last.
    services::MemorySecretStore keyring;
    services::SecretStoreScope scope{keyring};
    // Turns null by itself when the window is destroyed, which lets a test tell a closed window
    // from one that stayed.
    QPointer<relations::Sms> w;
};

TEST_P(SmsTest, TheRequestAsTheGatewayTakesIt) {
    // Defaults: plain HTTP on port 9600; the scheme may be https.
    EXPECT_EQ(relations::smsRequest("a", "b", "1", "x").toString(),
              "http://127.0.0.1:9600/SmSendGet.asp?username=a&password=b&dstaddr=1&DestName=&dlvtime=&vldtime=&smbody=x"
              "&response=");
    rt::state()._xsmsscheme = "https";
    EXPECT_TRUE(relations::smsRequest("a", "b", "1", "x").toString().startsWith("https://127.0.0.1:9600/"));
    // Without a host there is no valid URL, rather than one with an empty host part.
    rt::state()._xsmshost.clear();
    EXPECT_FALSE(relations::smsRequest("a", "b", "1", "x").isValid());
}

TEST_P(SmsTest, SendsOneGetAndClosesOnSuccess) {
    Gateway gateway;
    rt::state()._xsmsport = gateway.port();
    MsgboxAnswerer answers;
    open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "發送簡訊視窗");
    EXPECT_EQ(w->mobileField()->text1()->text(), "0912-345678");
    // Blanks at both ends and the signs &, =, % and + test the encoding: a bare & would start a
    // new parameter, and a bare + can be read as a blank.
    fillMemo(w->textBox(), " 貨已出 A&B=C 100% + 1 ");
    click(w, "sendbtn");
    settle();
    ASSERT_EQ(gateway.requests().size(), 1);
    // The password " p=ss+1 " arrives as p%3Dss%2B1 and the text without its outer blanks, while
    // inner blanks become %20.
    EXPECT_EQ(gateway.requests().first(),
              "GET /SmSendGet.asp?username=zq%26co&password=p%3Dss%2B1&dstaddr=0912-345678&DestName=&dlvtime=&vldtime="
              "&smbody=%E8%B2%A8%E5%B7%B2%E5%87%BA%20A%26B%3DC%20100%25%20%2B%201&response= HTTP/1.1");
    EXPECT_EQ(answers.texts(), QStringList{"已成功傳送"});
    EXPECT_FALSE(w);
}

TEST_P(SmsTest, AFailedReplyKeepsTheWindow) {
    Gateway gateway(500);
    rt::state()._xsmsport = gateway.port();
    MsgboxAnswerer answers;
    open();
    fillMemo(w->textBox(), "hello");
    click(w, "sendbtn");
    EXPECT_EQ(answers.texts(), QStringList{"傳送有誤,請檢查"});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->textBox()->value(), "hello");

    // No account in the keyring: the same, and nothing goes out.
    keyring.remove("sms/password");
    answers.clear();
    click(w, "sendbtn");
    EXPECT_EQ(answers.texts(), QStringList{"傳送有誤,請檢查"});
    // Still the one request of the first press: with only the password missing and the account
    // still there, no connection is made.
    EXPECT_EQ(gateway.requests().size(), 1);
}

TEST_P(SmsTest, RefusalsBeforeAnythingIsSent) {
    Gateway gateway;
    rt::state()._xsmsport = gateway.port();
    MsgboxAnswerer answers;
    const QString tooLong = "簡訊長度不可超過70個中文字或160個英數字";
    struct Case {
        const char* what;
        QString mobile, text, switchOn, message;
    } cases[] = {
        {"no number", "  ", "x", "0", "手機號碼或是簡訊內容未輸入"},
        {"blanks only", "0912", "   ", "0", "手機號碼或是簡訊內容未輸入"},
        {"161 letters", "0912", QString(161, u'a'), "0", tooLong},
        {"71 Chinese characters", "0912", QString(71, u'中'), "0", tooLong},
        {"one Chinese character among 70", "0912", QString(70, u'a') + u'中', "0", tooLong},
        {"sending switched off", "0912", "x", "1", "簡訊發送功能未開啟,未傳送"},
    };
    open();
    for (const Case& c : cases) {
        // The setting is written while the window is open and has to count at the next press, as
        // the last case shows.
        setSetting(u'5', 52, c.switchOn);
        fillField(w->mobileField()->text1(), c.mobile);
        fillMemo(w->textBox(), c.text);
        answers.clear();
        click(w, "sendbtn");
        EXPECT_EQ(answers.texts(), QStringList{c.message}) << c.what;
        ASSERT_TRUE(w) << c.what;
    }
    EXPECT_TRUE(gateway.requests().isEmpty());
    // One Chinese character brings the limit for the whole text down from 160 to 70: 69 letters
    // and one such character make 70 and fit, 70 letters and one make 71 and do not.
    struct Fit {
        QString text;
        bool fits;
    } fits[] = {{QString(160, u'a'), true}, {QString(70, u'中'), true}, {QString(69, u'a') + u'中', true},
                {QString(161, u'1'), false}};
    for (const Fit& f : fits) EXPECT_EQ(relations::smsFits(f.text), f.fits) << f.text.size();
}

TEST_P(SmsTest, APortOutsideItsRangeSendsNothing) {
    MsgboxAnswerer answers;
    open();
    // 65536 and 0 lie just outside the range. 80.5 lies inside it but is no whole number, and must
    // be refused rather than cut to 80.
    struct Case {
        double port;
        QString shown;
    } cases[] = {{70000, "70000"}, {65536, "65536"}, {0, "0"}, {-1, "-1"}, {80.5, "80.5"}};
    for (const Case& c : cases) {
        rt::state()._xsmsport = c.port;
        EXPECT_FALSE(relations::smsRequest("a", "b", "1", "x").isValid()) << c.port;
        fillMemo(w->textBox(), "hello");
        answers.clear();
        click(w, "sendbtn");
        // The message names the setting and its value as entered, so a wrong port is not mistaken
        // for a failed sending.
        EXPECT_EQ(answers.texts(),
                  QStringList{"簡訊閘道連接埠(_xsmsport)設定為 " + c.shown + ",須為 1 到 65535 的整數,未傳送"})
            << c.port;
        ASSERT_TRUE(w);
    }
    // Both ends of the range are themselves allowed.
    for (double port : {1.0, 65535.0}) {
        rt::state()._xsmsport = port;
        EXPECT_EQ(relations::smsRequest("a", "b", "1", "x").port(), int(port));
    }
}

TEST_P(SmsTest, AGatewayThatNeverAnswersLeavesTheProgramLive) {
    Gateway gateway(200, Gateway::Silent);
    rt::state()._xsmsport = gateway.port();
    MsgboxAnswerer answers;
    int ticks = 0;
    QTimer timer;
    // Counts how often the event loop comes round. If sending blocked the thread, the count would
    // stand still.
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);
    open();

    // The time-out of the setting ends the request.
    rt::state()._xsmstimeout = 1;
    QElapsedTimer clock;
    clock.start();
    typeAndSend("hello");
    // The click returns only after the time-out of 1 second; 900 ms allows for timer inaccuracy.
    // In that time a 50 ms timer can fire about 20 times, so asking for 10 leaves room for a slow
    // machine.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_GE(ticks, 10);  // the event loop ran all the while
    EXPECT_EQ(answers.texts(), QStringList{"傳送有誤,請檢查"});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->textBox()->value(), "hello");
    EXPECT_EQ(gateway.requests().size(), 1);

    // Cancelled long before the time-out: the window stays, with its text.
    rt::state()._xsmstimeout = 30;
    answers.clear();
    ticks = 0;
    clock.restart();
    cancelWhenBusy();
    QTest::mouseClick(button(w, "sendbtn"), Qt::LeftButton);
    // Far below the 30 seconds now set, so it was the cancel and not the time-out that ended the
    // wait.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_GE(ticks, 1);
    // Not the plain failure text: the gateway may already have the request, and the count of 2
    // below shows that here it did. Sending again unchecked could deliver the message twice.
    EXPECT_EQ(answers.texts(), QStringList{"已取消傳送,簡訊閘道可能已收到此簡訊,請查明後再傳送"});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->textBox()->value(), "hello");
    EXPECT_EQ(gateway.requests().size(), 2);  // one request for each press, none again on its own
}

TEST_P(SmsTest, AnEndlessReplyIsReadOnlyTo64KB) {
    Gateway gateway(200, Gateway::Endless);
    rt::state()._xsmsport = gateway.port();
    MsgboxAnswerer answers;
    open();
    QElapsedTimer clock;
    clock.start();
    typeAndSend("hello");
    // The body never completes, so a quick return means that reading stopped at the cap and did
    // not run on to the time-out.
    EXPECT_LT(clock.elapsed(), 5000);
    // The request was handed over: what the gateway says after it is not read.
    EXPECT_EQ(answers.texts(), QStringList{"已成功傳送"});
    settle();
    EXPECT_FALSE(w);
    EXPECT_EQ(gateway.requests().size(), 1);

    // The same reply fetched without the window, to see the result itself. The stub ignores the
    // path, so /x will do.
    const services::HttpReply r =
        services::httpGet(QUrl(QString("http://127.0.0.1:%1/x").arg(gateway.port())), {5, 64 * 1024, nullptr});
    EXPECT_TRUE(r.ok);
    // A capped reply still counts as ok; this flag alone tells that the body was cut. The size
    // must be exactly 65536 bytes, four of the stub's 16 KiB chunks, with nothing beyond the cap
    // kept.
    EXPECT_TRUE(r.capped);
    EXPECT_EQ(r.body.size(), 64 * 1024);
    EXPECT_EQ(r.body, QByteArray(64 * 1024, 'x'));
}

ZQ_ENGINES(SmsTest);

}  // namespace
}  // namespace zq::test
