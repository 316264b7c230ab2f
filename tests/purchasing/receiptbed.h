#pragma once
// The fixture of the purchase receipt window: on the purchase engine set-up,
// one supplier, two goods with stock and cost in warehouse W1, and the
// receipt window typed into as a user types.
#include "purchasing/input.h"
#include "purchbed.h"

namespace zq::test {

class ReceiptBed : public PurchBed {
public:
    void SetUp() override {
        PurchBed::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        rt::state()._xaddress = QStringLiteral("台北市公司路1號");
        for (auto [pos, v] : {std::pair{110, "1"}, {109, "1"}, {103, "9"}}) setSetting(u'5', pos, QString::fromLatin1(v));
        exec("INSERT INTO st.sup (supno, supname, tel1, paytype, payday, debtday) VALUES ('S1', '甲廠商', '02-1111', 2, 30, 25)");
        exec("INSERT INTO st.stock (stno, stname) VALUES ('W1', '總倉'), ('W2', '分倉')");
        exec("INSERT INTO st.goods (goodno, goodname, quantity, cost, lastin, unit) VALUES "
             "('G1', '螺絲', 10, 9, '2024-01-01', 'PCS'), ('G2', '螺帽', 0, 3, '', 'PCS')");
        exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G1', 10)");
    }

    purchasing::InputWindow* openInput() {
        QWidget* opened = rt::openWindow("input", 7, 17);
        auto* w = qobject_cast<purchasing::InputWindow*>(opened);
        if (!w && opened) w = opened->findChild<purchasing::InputWindow*>();
        EXPECT_TRUE(w);
        // Opened from the menu, it is the active window.
        if (w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
        }
        return w;
    }
    // A new receipt from S1 into `stno` on 2024-03-01 typed as a user types
    // it, its lines (goods, quantity, price) typed into the grid; the number
    // typed where the numbering lets the user type it.
    struct Line {
        const char* goodno;
        const char* qty;
        const char* price;
    };
    static void typeReceipt(purchasing::InputWindow* w, const char* tradeno, const char* stno,
                            std::initializer_list<Line> lines) {
        click(w, "newbtn");
        typeHeader(w, tradeno, "S1", stno);
        typeLines(w, lines);
    }
    // Types `lines` over the receipt's lines (see typeLines).
    static void typeLines(purchasing::InputWindow* w, std::initializer_list<Line> lines) {
        QList<TypedCells> typed;
        for (const Line& x : lines)
            typed << TypedCells{{QStringLiteral("goodno"), QString::fromLatin1(x.goodno)},
                                {QStringLiteral("tradeqty"), QString::fromLatin1(x.qty)},
                                {QStringLiteral("saleprice"), QString::fromLatin1(x.price)}};
        test::typeLines(w->itemGrid(), typed);
    }
    // A stored number as text, the same on both engines ("10.5", "20").
    static QString n(const QVariant& v) { return Decimal::fromString(v.toString()).toString(); }
    // "goods quantity/cost/lastin" of G1 and G2, then "stno:goods:quantity" of every warehouse row.
    static QStringList stock() {
        QStringList out;
        for (const auto& r : rt::database().rows("SELECT goodno, quantity, cost, lastin FROM st.goods ORDER BY goodno"))
            out << r[0].toString() + ' ' + n(r[1]) + '/' + n(r[2]) + '/' + r[3].toString();
        for (const auto& r : rt::database().rows("SELECT stno, goodno, quantity FROM st.dgoods ORDER BY stno, goodno"))
            out << r[0].toString() + ':' + r[1].toString() + ':' + n(r[2]);
        return out;
    }
};

}  // namespace zq::test
