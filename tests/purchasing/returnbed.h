#pragma once
// The fixture of the purchase return window: on the purchase engine set-up,
// a supplier, two goods stocked in warehouse W1, a receipt of that
// supplier, and the stored figures a case compares.
#include "purchasing/inpback.h"
#include "purchbed.h"

namespace zq::test {

// A line as typed: its number, goods and quantity (and price).
struct TypedLine {
    int no;
    const char* goods;
    const char* qty;
    const char* price = "10";
};

class ReturnBed : public PurchBed {
public:
    void SetUp() override {
        PurchBed::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        for (auto [pos, v] : {std::pair{112, "1"}, {104, "9"}, {105, "0"}}) setSetting(u'5', pos, QString::fromLatin1(v));
        setSetting(u'5', 143, "   ");  // the local currency: NTD
        exec("INSERT INTO st.sup (supno, supname, addresss, debtday) VALUES ('S1', '甲供應', '台北市', 25), "
             "('S2', '乙供應', '', 0)");
        exec("INSERT INTO st.goods (goodno, goodname, quantity, cost, lastin, gbarcode, unit) VALUES "
             "('G1', '螺絲', 10, 120, '2024-01-01', '4711', 'PCS'), ('G2', '螺帽', 5, 3, '2024-01-01', '', '')");
        exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G1', 10), ('W1', 'G2', 5)");
        exec("INSERT INTO st.stock (stno, stname) VALUES ('W1', '總倉'), ('W2', '分倉')");
        exec("INSERT INTO st.inp (tradeno, tradedate, supno, addresss, curtype, exrate, taxrate, tamount) VALUES "
             "('I1', '2024-02-01', 'S1', '新竹市', 'USD', 30, 8, 90)");
        exec("INSERT INTO st.ipitem (tradeno, line_no, tradedate, supno, goodno, tradeqty, saleprice, rem) VALUES "
             "('I1', 1, '2024-02-01', 'S1', 'G1', 2, 0, 'r1'), ('I1', 2, '2024-02-01', 'S1', 'G2', 3, 7, '')");
    }
    QStringList rows(const QString& sql) {
        QStringList out;
        for (const QVariantList& r : rt::database().rows(sql)) {
            QStringList f;
            for (const QVariant& v : r) {
                // Numbers as the shortest text of their value, whichever engine typed them.
                bool number = false;
                const double d = v.toString().toDouble(&number);
                f << (number ? QString::number(d) : v.toString().trimmed());
            }
            out << f.join(u'|');
        }
        return out;
    }

    purchasing::InpbackWindow* openReturn() {
        QWidget* opened = rt::openWindow("inpback", 7, 18);
        auto* w = qobject_cast<purchasing::InpbackWindow*>(opened);
        if (!w && opened) w = opened->findChild<purchasing::InpbackWindow*>();
        EXPECT_TRUE(w);
        // Opened from the menu, it is the active window.
        if (w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
        }
        return w;
    }
    void closeReturn(purchasing::InpbackWindow* w) {
        if (fw::inputMode(w->pcondflag())) w->cmd()->doUndo();
        w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // New (or, with `edit`, the shown one edited), typed as a user types it:
    // S1 on 2024-03-01 from `stno`, the lines typed over by `lines` (blank
    // goods: that cell left alone).
    void typeReturn(purchasing::InpbackWindow* w, const char* no, const char* stno, const QVector<TypedLine>& lines,
                    bool edit = false) {
        click(w, edit ? "editbtn" : "newbtn");
        if (edit)
            typeHeader(w, nullptr, nullptr, stno, false);
        else
            typeHeader(w, no, "S1", stno);
        QList<TypedCells> typed;
        for (const TypedLine& t : lines)
            typed << TypedCells{{QStringLiteral("line_no"), QString::number(t.no)},
                                {QStringLiteral("goodno"), QString::fromLatin1(t.goods)},
                                {QStringLiteral("tradeqty"), QString::fromLatin1(t.qty)},
                                {QStringLiteral("saleprice"), QString::fromLatin1(t.price)}};
        typeLines(w->itemGrid(), typed);
    }
    // goods: code, quantity, cost, lastin.
    QStringList goods() {
        return rows("SELECT goodno, quantity, cost, lastin FROM st.goods ORDER BY goodno");
    }
    QStringList dgoods() { return rows("SELECT stno, goodno, quantity FROM st.dgoods ORDER BY stno, goodno"); }
    // stored lines: number, line number, goods, quantity.
    QStringList storedLines() {
        return rows("SELECT tradeno, line_no, goodno, tradeqty FROM st.ibitem ORDER BY tradeno, line_no");
    }
};

}  // namespace zq::test
