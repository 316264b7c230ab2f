// The text-message window against a small web server of the test's own:
// the request as the gateway takes it, URL-encoded, and its reply.
#include <gtest/gtest.h>

#include <QPointer>

#include <atomic>
#include <mutex>

#include "callbed.h"
#include "framework/fields.h"
#include "platform/services/secrets.h"
#include "relations/sms.h"
#include "stubserver.h"

namespace zq::test {
namespace {

// Answers every GET with `status` and keeps the request lines.
class Gateway {
public:
    explicit Gateway(int status = 200)
        : m_status(status), m_server([this](QTcpSocket& s) {
              QByteArray line;
              if (!StubServer::readLine(s, &line)) return;
              {
                  std::lock_guard<std::mutex> lock(m_mutex);
                  m_requests << line;
              }
              QByteArray header;
              while (StubServer::readLine(s, &header) && !header.isEmpty()) {
              }
              StubServer::say(s, "HTTP/1.1 " + QByteArray::number(m_status.load()) +
                                     " X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK");
          }) {}
    int port() const { return m_server.port(); }
    QList<QByteArray> requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    std::atomic<int> m_status;
    std::mutex m_mutex;
    QList<QByteArray> m_requests;
    StubServer m_server;
};

class SmsTest : public CallBed {
protected:
    void SetUp() override {
        CallBed::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setSetting(u'5', 52, "0");
        rt::state()._xsmshost = "127.0.0.1";
        keyring.write("sms/account", "zq&co");
        keyring.write("sms/password", " p=ss+1 ");
    }
    void TearDown() override {
        rt::state()._xsmshost.clear();
        rt::state()._xsmsport = 9600;
        rt::state()._xsmsscheme = "http";
        CallBed::TearDown();
    }
    relations::Sms* open(const QString& mobile = "0912-345678") {
        w = opened<relations::Sms>("sms", {mobile});
        return w;
    }
    services::MemorySecretStore keyring;
    services::SecretStoreScope scope{keyring};
    QPointer<relations::Sms> w;
};

TEST_P(SmsTest, TheRequestAsTheGatewayTakesIt) {
    // Defaults: plain HTTP on port 9600; the scheme may be https.
    EXPECT_EQ(relations::smsRequest("a", "b", "1", "x").toString(),
              "http://127.0.0.1:9600/SmSendGet.asp?username=a&password=b&dstaddr=1&DestName=&dlvtime=&vldtime=&smbody=x"
              "&response=");
    rt::state()._xsmsscheme = "https";
    EXPECT_TRUE(relations::smsRequest("a", "b", "1", "x").toString().startsWith("https://127.0.0.1:9600/"));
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
    w->textBox()->setValue(" 貨已出 A&B=C 100% + 1 ");
    click(w, "sendbtn");
    settle();
    ASSERT_EQ(gateway.requests().size(), 1);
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
    w->textBox()->setValue("hello");
    click(w, "sendbtn");
    EXPECT_EQ(answers.texts(), QStringList{"傳送有誤,請檢查"});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->textBox()->value(), "hello");

    // No account in the keyring: the same, and nothing goes out.
    keyring.remove("sms/password");
    answers.clear();
    click(w, "sendbtn");
    EXPECT_EQ(answers.texts(), QStringList{"傳送有誤,請檢查"});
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
        setSetting(u'5', 52, c.switchOn);
        w->mobileField()->text1()->setValue(c.mobile);
        w->textBox()->setValue(c.text);
        answers.clear();
        click(w, "sendbtn");
        EXPECT_EQ(answers.texts(), QStringList{c.message}) << c.what;
        ASSERT_TRUE(w) << c.what;
    }
    EXPECT_TRUE(gateway.requests().isEmpty());
    struct Fit {
        QString text;
        bool fits;
    } fits[] = {{QString(160, u'a'), true}, {QString(70, u'中'), true}, {QString(69, u'a') + u'中', true},
                {QString(161, u'1'), false}};
    for (const Fit& f : fits) EXPECT_EQ(relations::smsFits(f.text), f.fits) << f.text.size();
}

ZQ_ENGINES(SmsTest);

}  // namespace
}  // namespace zq::test
