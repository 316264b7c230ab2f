// The customer displays of the touch item buttons: the pole display's bytes
// for each member, layout type and width, a display switched off or a port
// that fails, and the second screen's rows as stored.
#include <gtest/gtest.h>

#include "itembed.h"
#include "platform/codepage/codepage.h"

namespace zq::test {
namespace {

using touch::ItemMember;

using Settings = std::vector<std::tuple<char, int, const char*>>;

// One blank takes one byte in Big5, while the ideographic blank of isp takes two. A row of 30
// bytes therefore holds 15 full-width characters, which is how the padding in the expected rows is
// counted.
QString sp(int n) { return QString(n, u' '); }
QString isp(int n) { return QString(n, QChar(0x3000)); }

// Fixture for the pole display and the second screen. G1 can be touched by its code or its
// barcode, while G2 has no barcode. The readers below turn the stored screen rows into short texts
// that a test compares whole, so a surplus or missing row shows up too.
class ItemDisplayTest : public ItemBed {
public:
    void SetUp() override {
        ItemBed::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        const QString cols = "goodno, goodname, listprice, gbarcode";
        both("goods", cols, {"G1", "牛肉麵", 120, "4710001"});
        both("goods", cols, {"G2", "紅茶", 30, ""});
        // List prices, no accumulation, no editor, displays off.
        apply({{'3', 133, "0"}, {'4', 79, "0"}, {'6', 32, "0"}, {'6', 352, "0"}, {'3', 91, "0"}, {'4', 80, "0"},
               {'1', 300, "0"}, {'6', 64, "0"}, {'6', 208, "0"}, {'6', 308, "0"}, {'9', 393, "0"}});
        // The port number that the pole tests expect to see opened.
        host->props.pdispport = 4;
    }
    void apply(const Settings& settings) {
        for (const auto& [set, pos, value] : settings) setSetting(QChar::fromLatin1(set), pos, QString::fromUtf8(value));
    }
    // Passes the value through Decimal, so that a stored number reads the same whatever form the
    // database returns it in.
    static QString number(const QVariant& v) { return Decimal::fromString(v.toString()).toString(); }
    // Removes the lines only and leaves the header's imaxno alone; the tests of this fixture do
    // not compare line numbers.
    void clearLines() {
        db::Cursor& l = slip->lines();
        while (l.rowsInOrder() > 0) {
            l.gotoRow(0);
            l.remove();
        }
    }
    // The detail rows of the second screen as "name qty price kind key".
    QStringList screenLines() {
        QStringList out;
        // The sort by key and then quantity makes the order certain: rows written for a raised
        // quantity share the key of their line and differ in tradeqty. An empty okind leaves two
        // blanks in the text, as in "牛肉麵 1 120  1".
        for (const auto& r : rt::database().rows(
                 "SELECT goodname2, tradeqty, saleprice, okind, pkno FROM st.scr2_datai ORDER BY pkno, tradeqty"))
            out << QStringList{r[0].toString().trimmed(), number(r[1]), number(r[2]), r[3].toString().trimmed(),
                               number(r[4])}
                       .join(u' ');
        return out;
    }
    // The summary row as "line1|line2|line3|count|total|cash|change".
    QString screenSummary() {
        const auto rows = rt::database().rows(
            "SELECT scr_line1, scr_line2, scr_line3, itemcount, tamount, cashpay, retcash FROM st.scr2_data");
        // Returns the row count as text when there is not exactly one summary row. The comparison
        // then fails with a readable message, and rows[0] is not read from an empty result.
        if (rows.size() != 1) return QString::number(rows.size()) + " rows";
        const QVariantList& r = rows[0];
        return QStringList{r[0].toString().trimmed(), r[1].toString().trimmed(), r[2].toString().trimmed(),
                           number(r[3]), number(r[4]), number(r[5]), number(r[6])}
            .join(u'|');
    }
};

TEST_P(ItemDisplayTest, PoleBytesByMemberLayoutAndWidth) {
    // G1 once: quantity 1.000 (3 decimals), amount and total 120 (none).
    const QString r1type0 = "牛肉麵" + sp(10) + "X1.000     120";
    // Five bytes of label, 22 blanks and 3 digits fill the 30 bytes. The row above splits as 16
    // for the name and 14 for quantity and amount; at width 40 only the name part grows, to 26.
    const QString r2type0 = "小計:" + sp(22) + "120";
    // The name keeps the blanks of its 40-byte field, in full width.
    const QString name30 = "牛肉麵" + isp(12);
    // Six full-width characters, six blanks and three digits make 15 characters, thus 30 bytes;
    // the name and total rows come to the same length.
    const QString qtyAmount = "Ｘ１．０００" + isp(6) + "１２０";
    const QString total30 = "小計：" + isp(9) + "１２０";
    const QString price20 = "PRICE:" + sp(11) + "120", totalLine20 = "TOTAL:" + sp(11) + "120";
    struct Case {
        const char* what;
        ItemMember member;
        Settings settings;
        QStringList rows;  // empty: the port is not touched
    };
    // The switch, language, type and width come from different settings per member: 3/91, 6/381,
    // 6/380 and 6/382 for thobj, 4/80, 6/377, 6/376 and 6/378 for thobjs. Thobjp and thobjpr have
    // a switch and a language only, so their type and width follow from the language. Chinese type
    // 2 pads the name to 30 characters, which are 60 bytes or two rows of 30.
    const Case cases[] = {
        {"thobj Chinese 0, width 00 is 30",
         ItemMember::Thobj,
         {{'3', 91, "1"}, {'6', 381, "0"}, {'6', 380, "0"}, {'6', 382, "00"}},
         {r1type0, r2type0}},
        {"thobj Chinese 0, width 40: a name part of 26",
         ItemMember::Thobj,
         {{'3', 91, "1"}, {'6', 381, "0"}, {'6', 380, "0"}, {'6', 382, "40"}},
         {"牛肉麵" + sp(20) + "X1.000     120", "小計:" + sp(32) + "120"}},
        {"thobj switched on by a later character, Chinese 2",
         ItemMember::Thobj,
         {{'3', 91, "2"}, {'6', 381, "0"}, {'6', 380, "2"}, {'6', 382, "30"}},
         {"牛肉麵" + isp(27), qtyAmount, total30}},
        {"thobj English 1: the total in half the width",
         ItemMember::Thobj,
         {{'3', 91, "1"}, {'6', 381, "1"}, {'6', 380, "1"}, {'6', 382, "20"}},
         {price20, "TOTAL:" + sp(1) + "120"}},
        {"thobj off", ItemMember::Thobj, {{'3', 91, "0"}, {'6', 380, "0"}}, {}},
        {"thobjs Chinese 1, 30",
         ItemMember::Thobjs,
         {{'4', 80, "1"}, {'6', 377, "0"}, {'6', 376, "1"}, {'6', 378, "30"}},
         {name30, qtyAmount, total30}},
        {"thobjs English 0, 20",
         ItemMember::Thobjs,
         {{'4', 80, "1"}, {'6', 377, "1"}, {'6', 376, "0"}, {'6', 378, "20"}},
         {price20, totalLine20}},
        {"thobjs English 2, 20: name row, blank row, total",
         ItemMember::Thobjs,
         {{'4', 80, "1"}, {'6', 377, "1"}, {'6', 376, "2"}, {'6', 378, "20"}},
         {price20 + sp(20), sp(20), totalLine20}},
        {"thobjs off", ItemMember::Thobjs, {{'4', 80, "0"}}, {}},
        {"thobjp Chinese: type 1 of 30", ItemMember::Thobjp, {{'1', 300, "1"}, {'1', 387, "0"}},
         {name30, qtyAmount, total30}},
        {"thobjp English: type 0 of 20", ItemMember::Thobjp, {{'1', 300, "1"}, {'1', 387, "1"}},
         {price20, totalLine20}},
        {"thobjp off", ItemMember::Thobjp, {{'1', 300, "0"}}, {}},
        {"thobjpr Chinese: type 1 of 30", ItemMember::Thobjpr, {{'6', 64, "1"}, {'6', 67, "0"}},
         {name30, qtyAmount, total30}},
        {"thobjpr English: type 0 of 20", ItemMember::Thobjpr, {{'6', 64, "1"}, {'6', 67, "1"}},
         {price20, totalLine20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        apply(c.settings);
        clearLines();
        // A fresh port per case, so that openings and bytes of an earlier case are not counted
        // again.
        host->port = FakePort();
        touch(c.member, "G1");
        ASSERT_EQ(lines(), QStringList{"G1 1 120"});
        if (c.rows.isEmpty()) {
            EXPECT_TRUE(host->port.opened.empty());
        } else {
            // One 0x0C byte comes first, and the rows follow without separators. Only their
            // padding puts text on the right display row, so a length that is off by one shifts
            // whatever comes after it.
            QByteArray expected("\x0c");
            for (const QString& row : c.rows) expected += codepage::toBig5(row);
            EXPECT_EQ(host->port.sent(), expected);
            EXPECT_EQ(host->port.opened, (std::vector<int>{4, 4}));  // the port test, then the sending
            EXPECT_EQ(host->port.handshaking(), 2);
        }
        // Turns the four switches off again. The cases set just their own member's settings, so a
        // switch left on would carry over.
        apply({{'3', 91, "0"}, {'4', 80, "0"}, {'1', 300, "0"}, {'6', 64, "0"}});
    }
}

// The display is a side matter: when its port fails, the line, the total and the editor must still
// come, and without a message.
TEST_P(ItemDisplayTest, PortThatFailsLetsTheTouchGoOn) {
    apply({{'3', 91, "1"}, {'6', 381, "0"}, {'6', 380, "0"}, {'7', 255, "1"}});
    host->port.fails = true;
    MsgboxAnswerer answers;
    touch(ItemMember::Thobj, "G1");
    EXPECT_EQ(lines(), QStringList{"G1 1 120"});
    EXPECT_EQ(box("stextbox3"), "120");
    EXPECT_EQ(host->editorAt, QStringList{"1"});
    // One opening only: the port test fails, and the second opening for sending is not attempted.
    EXPECT_EQ(host->port.opened, std::vector<int>{4});
    EXPECT_TRUE(host->port.sessions.empty());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(" | ").toStdString();
}

TEST_P(ItemDisplayTest, SecondScreenRows) {
    // Provides the single summary row that the cases reset and read; its old text and count 9 make
    // an untouched row recognizable.
    exec("INSERT INTO st.scr2_data (scr_line1, itemcount) VALUES ('舊', 9)");
    struct Step {
        const char* code;
        QStringList detail;  // all detail rows after the touch
        const char* summary;
    };
    struct Case {
        const char* what;
        Settings settings;
        std::vector<Step> steps;
    };
    // A raised quantity adds a detail row and keeps the earlier one, both with key 1. The totals
    // follow the slip: 2 x 120 = 240, with G2 270, and with the third G1 390. The unknown X9
    // leaves count and total as they were. With 6/208 off nothing is written, even though 6/308 is
    // on.
    const Case cases[] = {
        {"summary and a line row per touch, a raised quantity too",
         {{'6', 208, "1"}, {'6', 308, "1"}, {'9', 393, "1"}},
         {{"G1", {"牛肉麵 1 120  1"}, "牛肉麵|1.000 X 120.00=120||1|120|0|0"},
          {"G1", {"牛肉麵 1 120  1", "牛肉麵 2 120  1"}, "牛肉麵|2.000 X 120.00=240||1|240|0|0"},
          {"G2", {"牛肉麵 1 120  1", "牛肉麵 2 120  1", "紅茶 1 30  2"}, "紅茶|1.000 X 30.00=30||2|270|0|0"},
          // Found by barcode: the touched code names no goods.
          {"4710001",
           {"牛肉麵 1 120  1", "牛肉麵 2 120  1", " 3 120  1", "紅茶 1 30  2"},
           "|3.000 X 120.00=360||2|390|0|0"},
          // No such goods: no line row, the summary from the current line.
          {"X9",
           {"牛肉麵 1 120  1", "牛肉麵 2 120  1", " 3 120  1", "紅茶 1 30  2"},
           "|1.000 X 30.00=30||2|390|0|0"}}},
        {"summary only",
         {{'6', 208, "1"}, {'6', 308, "0"}, {'9', 393, "0"}},
         {{"G2", {}, "紅茶|1.000 X 30.00=30||1|30|0|0"}}},
        {"second screen off", {{'6', 208, "0"}, {'6', 308, "1"}}, {{"G1", {}, "舊|||9|0|0|0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        apply(c.settings);
        clearLines();
        exec("DELETE FROM st.scr2_datai");
        // Puts the old values back, which the last case relies on: with the second screen off it
        // must read them unchanged.
        exec("UPDATE st.scr2_data SET scr_line1 = '舊', scr_line2 = '', itemcount = 9, tamount = 0");
        // Catches message boxes during the steps; their texts are not compared here.
        MsgboxAnswerer answers;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.code);
            // The steps of a case build on one another, since neither the slip nor the detail rows
            // are cleared between them.
            touch(ItemMember::Thobj, s.code);
            EXPECT_EQ(screenLines(), s.detail);
            EXPECT_EQ(screenSummary(), QString::fromUtf8(s.summary));
        }
    }
}

// Tests written with TEST_P do not run until their fixture is instantiated, so a new fixture needs
// such a line too.
ZQ_ENGINES(ItemDisplayTest);

}  // namespace
}  // namespace zq::test
