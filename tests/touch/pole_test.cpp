// The pole display: numbers in fixed width, the lines of each layout type and
// width as Big5 bytes, the bytes a serial port receives (a pseudo-terminal
// standing in for it), and the goods touch that sends them.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include "orderbed.h"
#include "platform/codepage/codepage.h"

namespace zq::test {
namespace {

using namespace zq::touch;

Decimal dec(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

TEST(PoleNumbers, FixedWidthDropsDecimalsThenShowsAsterisks) {
    struct Case {
        const char* value;
        int width, decimals;
        const char* text;
    };
    const Case cases[] = {
        {"120", 7, 0, "    120"},     {"12.5", 7, 2, "  12.50"},   {"37037.01", 7, 2, "37037.0"},
        {"1234567.5", 7, 2, "1234568"}, {"12345678", 7, 2, "*******"}, {"-3.25", 5, 1, " -3.3"},
        {"1", 5, 0, "    1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(fixedNumber(dec(c.value), c.width, c.decimals), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(fullWidth(u"Tea 2.5"), QString::fromUtf16(u"Ｔｅａ　２．５"));
}

// Blanks and ideographic blanks, for readable expectations.
QString sp(int n) { return QString(n, u' '); }
QString isp(int n) { return QString(n, QChar(0x3000)); }

TEST(PoleLines, EachLayoutTypeAndWidth) {
    const PoleFigures f{QStringLiteral("牛肉麵"), 1, 120, 126, 0, 0};
    struct Case {
        const char* what;
        PoleLayout layout;
        QStringList lines;
    };
    const Case cases[] = {
        {"Chinese 0, 30",
         {true, 0, 30},
         {"牛肉麵" + sp(10) + "X    1     120", "小計:" + sp(22) + "126"}},
        {"Chinese 0, 40: a longer name part",
         {true, 0, 40},
         {"牛肉麵" + sp(20) + "X    1     120", "小計:" + sp(32) + "126"}},
        {"Chinese 1, 30: full width",
         {true, 1, 30},
         {"牛肉麵" + sp(24), "Ｘ" + isp(4) + "１" + isp(6) + "１２０", "小計：" + isp(9) + "１２６"}},
        {"Chinese 2, 30: line 0 twice as wide",
         {true, 2, 30},
         {"牛肉麵" + sp(54), "Ｘ" + isp(4) + "１" + isp(6) + "１２０", "小計：" + isp(9) + "１２６"}},
        {"Chinese, unknown type", {true, 5, 30}, {}},
        {"English 0, 20", {false, 0, 20}, {"PRICE:" + sp(11) + "120", "TOTAL:" + sp(11) + "126"}},
        {"English 1, 20: half-width total", {false, 1, 20}, {"PRICE:" + sp(11) + "120", "TOTAL:" + sp(1) + "126"}},
        {"English 2, 20: blanks after the total",
         {false, 2, 20},
         {"PRICE:" + sp(11) + "120", "TOTAL:" + sp(11) + "126" + sp(40)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines = poleLines(c.layout, f);
        EXPECT_EQ(lines, c.lines);
        if (c.layout.chinese) {
            for (int i = 0; i < lines.size(); ++i)
                EXPECT_EQ(codepage::toBig5(lines[i]).size(), (c.layout.type == 2 && i == 0 ? 2 : 1) * c.layout.width);
        }
    }
    // A long name is cut at the byte count, never inside a character.
    const PoleFigures longName{QStringLiteral("特製招牌紅燒牛肉麵加蛋"), 3, dec("12345.67"), dec("37037.01"), 0, 2};
    EXPECT_EQ(poleLines({true, 0, 30}, longName),
              (QStringList{"特製招牌紅燒牛肉X    3 37037.0", "小計:" + sp(17) + "37037.01"}));
    // A total wider than its room: the goods button sends it as built, the
    // touch item buttons cut it to the row's width.
    const PoleFigures wide{QStringLiteral("Tea"), 1, dec("12345.67"), dec("12345.67"), 0, 2};
    EXPECT_EQ(poleLines({false, 1, 20}, wide), (QStringList{"PRICE:" + sp(7) + "12345.7", "TOTAL:12345.67"}));
    EXPECT_EQ(poleLines({false, 1, 20, true}, wide), (QStringList{"PRICE:" + sp(7) + "12345.7", "TOTAL:1234"}));
}

TEST(PoleLines, LayoutsFromTheSettings) {
    resetSettings();
    struct Case {
        const char* chinese;  // 8/396
        const char* width;    // 8/397-398
        const char* type;     // 7/367
        bool isChinese;
        int n, t;
    };
    const Case cases[] = {{"0", "00", "1", true, 30, 1}, {"0", "40", "2", true, 40, 2}, {"1", "20", "0", false, 20, 0},
                          {"0", "26", "x", true, 26, -1}};
    for (const Case& c : cases) {
        setMark(u'8', 396, c.chinese);
        setMark(u'8', 397, c.width);
        setMark(u'7', 367, c.type);
        const PoleLayout l = PoleLayout::goods();
        EXPECT_EQ(l.chinese, c.isChinese) << c.width;
        EXPECT_EQ(l.width, c.n) << c.width;
        EXPECT_EQ(l.type, c.t) << c.width;
    }
    for (const auto& [setting, chinese, type, width] :
         {std::tuple{"0", true, 1, 30}, std::tuple{"1", false, 0, 20}}) {
        setMark(u'1', 387, setting);
        const PoleLayout l = PoleLayout::menuItem();
        EXPECT_EQ(std::tuple(l.chinese, l.type, l.width), std::tuple(chinese, type, width)) << setting;
    }
    resetSettings();
}

// A pseudo-terminal: the port writes into its slave end, the test reads the
// master end.
class Pty {
public:
    Pty() {
        char name[128] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0) path = QString::fromLatin1(name);
    }
    ~Pty() {
        if (m_master >= 0) ::close(m_master);
        if (m_slave >= 0) ::close(m_slave);
    }
    // Reads until `bytes` came or nothing more comes within a second.
    QByteArray read(int bytes) {
        QByteArray out;
        while (out.size() < bytes) {
            pollfd p{m_master, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0) break;
            char buf[512];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, int(n));
        }
        return out;
    }
    QString path;

private:
    int m_master = -1, m_slave = -1;
};

TEST(PolePort, SerialPortSendsFormFeedAndLines) {
    Pty pty;
    ASSERT_FALSE(pty.path.isEmpty());
    // /dev/pts/N is port N + 1 of the family /dev/pts/%1.
    SerialPolePort exact(pty.path.left(pty.path.lastIndexOf(u'/') + 1) + "%1");
    const int portNo = pty.path.mid(pty.path.lastIndexOf(u'/') + 1).toInt() + 1;
    const PoleFigures f{QStringLiteral("紅茶 L"), 2, 35, 70, 0, 0};
    const PoleLayout layout{true, 0, 30};
    ASSERT_EQ(showOnPole(&exact, portNo, layout, f), PoleResult::Sent);
    QByteArray expected("\x0c");
    for (const QString& line : poleLines(layout, f)) expected += codepage::toBig5(line);
    ASSERT_EQ(expected.size(), 61);
    EXPECT_EQ(pty.read(int(expected.size())), expected);
    // The handshaking is back as it was.
    EXPECT_EQ(exact.handshaking(), 0);
    exact.setHandshaking(1);
    ASSERT_EQ(showOnPole(&exact, portNo, layout, f), PoleResult::Sent);
    EXPECT_EQ(exact.handshaking(), 1);
    EXPECT_EQ(pty.read(int(expected.size())), expected);
    // No such device: the port test fails and nothing is sent.
    SerialPolePort missing(QStringLiteral("/nonexistent/tty%1"));
    EXPECT_EQ(showOnPole(&missing, 1, layout, f), PoleResult::PortFailed);
    EXPECT_EQ(showOnPole(nullptr, 1, layout, f), PoleResult::PortFailed);
}

TEST(PolePort, TextBig5CannotHoldIsRefused) {
    FakePort port;
    const PoleFigures f{QStringLiteral("咖啡☕"), 1, 60, 60, 0, 0};
    EXPECT_EQ(showOnPole(&port, 1, {true, 0, 30}, f), PoleResult::NotInCodePage);
    ASSERT_EQ(port.sessions.size(), 1u);  // the port test only
    EXPECT_TRUE(port.sessions[0].isEmpty());
}

}  // namespace
}  // namespace zq::test
