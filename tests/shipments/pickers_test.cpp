// The batch goods pickers and the batch fill: the work table filled from
// the goods master or the customer's sales lines, the ticked rows appended
// to the opener's lines with their default prices and costs.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/xbrowse.h"
#include "gridtyping.h"
#include "shipments/pickers.h"
#include "slipbed.h"

namespace zq::test {
namespace {

class PickersTest : public SlipBed {};

struct Tick {
    int row;
    int qty;
};

TEST_P(PickersTest, TickedRowsBecomeLinesWithDefaultPrices) {
    const struct {
        const char* what;
        int source;          // 1 goods master, 2 sales lines
        const char* from;
        const char* to;
        int fills;           // presses of "資料代入"
        QList<Tick> ticks;
        bool cancel;
        const char* priceRule;  // 5/117
        QStringList listed;
        QStringList lines;   // "line_no goodno qty price cost" after the fill
        QString amount;
        QStringList messages;
    } cases[] = {
        {"master", 1, "G100", "G200", 1, {{1, 3}}, false, "0", {"G100", "G200"},
         {"1 G100 2 0 0", "2 G200 3 2 1.5"}, "6", {}},
        // Twice filled lists twice; both copies ticked give two lines.
        {"twice", 1, "G200", "G200", 2, {{0, 1}, {1, 2}}, false, "0", {"G200", "G200"},
         {"1 G100 2 0 0", "2 G200 1 2 1.5", "3 G200 2 2 1.5"}, "6", {}},
        // The customer's sales lines; its latest price is 0, so the list price.
        {"sales", 2, "G100", "G300", 1, {{0, 1}}, false, "1", {"G100"}, {"1 G100 2 0 0", "2 G100 1 6 3"}, "6", {}},
        // Rows but none ticked: no message, nothing added.
        {"none ticked", 1, "G100", "G300", 1, {}, false, "0", {"G100", "G200", "G300"}, {"1 G100 2 0 0"}, "0", {}},
        {"cancel", 1, "G100", "G300", 1, {{0, 1}}, true, "0", {"G100", "G200", "G300"}, {"1 G100 2 0 0"}, "", {"無資料代入"}},
    };
    for (const auto& c : cases) {
        MsgboxAnswerer answers;
        setMark(u'5', 117, QString::fromLatin1(c.priceRule));
        setMark(u'5', 121, "0");
        setMark(u'1', 242, "2");  // prices and costs to two decimals
        for (const char* v : {"outp_v", "opitem_v"}) opener->view(v).tablerevert(true, true);
        opener->view("outp_v").locate("tradeno", "O001");
        opener->session().requeryItems("outp_v");
        opener->setPcondflag(fw::ModeEdit);
        Driver d;
        QStringList listed;
        d.on("貨品基本檔整批代入", [&](QWidget* w) {
            auto* p = w->findChild<shipments::GoodsPicker*>();
            if (p->sourceField()) {
                // A click on the option's round mark.
                QRadioButton* option = p->sourceField()->buttons().at(c.source - 1);
                QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
            }
            typeIntoField(p->fromCode()->text1(), QString::fromLatin1(c.from));
            typeIntoField(p->toCode()->text1(), QString::fromLatin1(c.to));
            for (int i = 0; i < c.fills; ++i) QTest::mouseClick(p->fillButton(), Qt::LeftButton);
            db::Cursor* work = p->grid()->lineCursor();
            for (work->top(); work->hasRow(); work->skip()) listed << work->text("goodno");
            for (const Tick& t : c.ticks) {
                clickCell(p->grid(), t.row, "chktype");  // its tick turns
                typeIntoCell(p->grid(), t.row, "tradeqty", QString::number(t.qty));
            }
            QTest::mouseClick(c.cancel ? p->cancelButton() : p->okButton(), Qt::LeftButton);
        });
        shipments::batchFill(opener, "opgoodadd");
        QStringList lines;
        db::Cursor& l = opener->view("opitem_v");
        for (l.top(); l.hasRow(); l.skip())
            lines << QStringList{l.number("line_no").toString(), l.text("goodno"), l.number("tradeqty").toString(),
                                 l.number("saleprice").toString(), l.number("cost").toString()}
                         .join(' ');
        EXPECT_EQ(listed, c.listed) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
        if (!c.amount.isEmpty()) {
            EXPECT_EQ(opener->view("outp_v").number("amount").toString(), c.amount) << c.what;
        }
        EXPECT_EQ(answers.texts(), c.messages) << c.what;
    }
}

// Outside modes 1 and 3 the button does nothing.
TEST_P(PickersTest, BrowseModeOpensNoPicker) {
    Driver d;
    bool opened = false;
    d.on("貨品基本檔整批代入", [&](QWidget*) { opened = true; });
    shipments::batchFill(opener, "opgoodadd");
    EXPECT_FALSE(opened);
}

ZQ_ENGINES(PickersTest);

}  // namespace
}  // namespace zq::test
