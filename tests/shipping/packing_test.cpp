// The packing list window over built ST and TR databases: the Invoice List,
// the carton numbering, the bring-in of invoice lines, save, edit and delete
// with the invoices' packed marks, and a second workstation meanwhile.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTest>

#include <stdexcept>

#include "dbtest.h"
#include "framework/gendbc.h"
#include "gridtyping.h"
#include "platform/db/cursor.h"
#include "platform/db/decimal.h"
#include "sales/docbed.h"
#include "shipbed.h"
#include "shipping/packing.h"

namespace zq {
namespace {

using shipping::PackingWindow;
using test::leave;
using test::line;
using test::press;

// ---- The Invoice List ----

TEST(InvoiceList, PiecesUpToEachCommaPaddedToTen) {
    const QString fifty = "I000000001,I000000002,I000000003,I000000004,I00005";
    ASSERT_EQ(fifty.size(), 50);
    const struct {
        const char* list;
        QStringList numbers;
    } cases[] = {
        {"I1,I2", {"I1", "I2"}},
        {"I1,I2,", {"I1", "I2"}},
        {"  I1,I2  ", {"I1", "I2"}},
        {"I1, I2", {"I1", " I2"}},   // a blank after a comma begins the next number
        {",I1", {"", "I1"}},         // an empty first piece
        {"I1,,I2", {"I1", "", "I2"}},
        {"ABCDEFGHIJKL", {"ABCDEFGHIJ"}},  // cut to ten
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        QStringList want;
        for (const QString& n : c.numbers) want << n.leftJustified(10, u' ');
        EXPECT_EQ(shipping::invoiceList(QString::fromLatin1(c.list)), want) << c.list;
    }
    // A list that fills the field without a final comma keeps its last number.
    const QStringList all = shipping::invoiceList(fifty);
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all.last(), "I00005    ");
}

// ---- Cartons ----

// A line "goods qty" with its other fields.
sales::LineValues cartonLine(const char* goods, const char* qty) {
    return {{"goodno", goods},
            {"tradeqty", QVariant::fromValue(Decimal::fromString(QString::fromLatin1(qty)))},
            {"nw", QVariant::fromValue(Decimal(2))},
            {"invono2", "I1"},
            {"packing", "CTN"},
            {"desc2", QStringLiteral("SPEC ") + goods},
            {"saleprice", QVariant::fromValue(Decimal::fromString(u"1.5"))},
            {"salcno", "S1"},
            {"shipdate", QDate(2024, 5, 1)},
            {"pquan", QVariant::fromValue(Decimal(10))},
            {"cost", QVariant::fromValue(Decimal(9))}};
}

// "goods/carton text/cartons/quantity" of each line.
QStringList cartonsOf(const QVector<sales::LineValues>& lines) {
    QStringList out;
    for (const auto& l : lines)
        out << l.value("goodno").toString() + u'/' + l.value("ctnno").toString() + u'/' +
                   l.value("pkgs").value<Decimal>().toString() + u'/' + l.value("tradeqty").value<Decimal>().toString();
    return out;
}

Decimal packSize(const QString& goods) {
    if (goods == "A" || goods == "B") return Decimal(10);
    if (goods == "C") return Decimal(12);
    return Decimal();  // not on file
}

TEST(Cartons, FullCartonsNumberedFirstThenTheRemainders) {
    const struct {
        std::vector<std::pair<const char*, const char*>> lines;
        QStringList want;
    } cases[] = {
        // The worked example: B fills no carton.
        {{{"A", "25"}, {"B", "5"}, {"C", "36"}}, {"A/0001-0002/2/20", "C/0003-0005/3/36", "A//0/5", "B//0/5"}},
        {{{"A", "30"}}, {"A/0001-0003/3/30"}},
        {{{"A", "7"}}, {"A//0/7"}},
        {{{"A", "0"}}, {}},
        {{{"A", "10"}, {"", "5"}, {"B", "12"}}, {"A/0001/1/10", "B/0002/1/10", "B//0/2"}},  // one carton alone
        {{{"X", "3.5"}}, {"X/0001-0003/3/3", "X//0/0.5"}},  // not on file: pack size 1
        {{{"A", "99990"}}, {"A/0001-9999/9999/99990"}},  // the last carton number there is
    };
    for (const auto& c : cases) {
        QVector<sales::LineValues> lines;
        for (const auto& [goods, qty] : c.lines) lines << cartonLine(goods, qty);
        const auto got = shipping::numberCartons(lines, packSize);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(cartonsOf(*got), c.want) << c.want.join(" ").toStdString();
    }
    // Past 9999 nothing is numbered.
    EXPECT_FALSE(shipping::numberCartons({cartonLine("A", "99990"), cartonLine("B", "10")}, packSize).has_value());
}

TEST(Cartons, BothRebuiltLinesCarryTheLinesFields) {
    const auto got = shipping::numberCartons({cartonLine("A", "25")}, packSize);
    ASSERT_TRUE(got && got->size() == 2);
    for (const auto& l : *got) {
        EXPECT_EQ(l.value("desc2").toString(), "SPEC A");
        EXPECT_EQ(l.value("saleprice").value<Decimal>(), Decimal::fromString(u"1.5"));
        EXPECT_EQ(l.value("salcno").toString(), "S1");
        EXPECT_EQ(l.value("shipdate").toDate(), QDate(2024, 5, 1));
        EXPECT_EQ(l.value("pquan").value<Decimal>(), Decimal(10));
        EXPECT_EQ(l.value("nw").value<Decimal>(), Decimal(2));  // as it stands, not divided
        EXPECT_EQ(l.value("invono2").toString(), "I1");
        EXPECT_EQ(l.value("packing").toString(), "CTN");
        EXPECT_FALSE(l.contains("cost"));
    }
}

// ---- The window ----

class PackingTest : public test::ShipBed {
public:
    void SetUp() override {
        ShipBed::SetUp();
        if (HasFatalFailure()) return;
        test::setSetting(u'1', 308, "0");
        test::setSetting(u'3', 35, "02");
        auto& db = rt::database();
        db.exec("INSERT INTO st.ctm (ctmno, ectmname) VALUES ('C1', 'ALPHA CO.'), ('C2', 'BETA LTD.')");
        db.exec("INSERT INTO st.goods (goodno, pquan, nw, gw, meas, packing, desc1, unit) VALUES "
                "('A', 10, 1.5, 2, 0.1, 'CTN', 'APPLE', 'PC'), ('B', 10, 1, 1.2, 0.2, 'BOX', 'BEAN', 'PC'), "
                "('C', 12, 3, 4, 0.3, 'BAG', 'CORN', 'KG')");
        db.exec("INSERT INTO tr.invoice (invono, ctmno, mdesc, priterm, payment, shipper, shipfrom, shipto, sailno, "
                "installer, indate) VALUES ('I1', 'C1', 'TOYS', 'FOB', 'T/T', 'EVER SHINE', 'KEELUNG', 'LA', 'JUNE 1', "
                "'ANN', '2024-06-01'), ('I2', 'C2', 'NUTS', 'CIF', 'L/C', '', '', '', '', '', '')");
        // I1: A 25, a text line, B 5; I2: C 36.
        invoiceLine("I1", 1, "A", "25");
        invoiceLine("I1", 2, "|THANK YOU", "0");
        invoiceLine("I1", 3, "B", "5");
        invoiceLine("I2", 1, "C", "36");
    }
    void TearDown() override {
        ShipBed::TearDown();
        fakes.clear();
    }
    void invoiceLine(const char* invoice, int no, const char* goods, const char* qty, db::Database* db = nullptr) {
        (db ? *db : rt::database())
            .exec("INSERT INTO tr.iitem (invono, line_no, goodno, tradeqty, desc2, saleprice, salcno, shipdate, pquan, "
                  "nw) VALUES (?, ?, ?, ?, 'SPEC', 2.5, 'S1', '2024-05-01', 10, 99)",
                  {invoice, no, goods, QString::fromLatin1(qty).toDouble()});
    }
    PackingWindow* openWindow() { return openMenu<PackingWindow>("packing", 2, 2); }
    // A new packing list `no` with the lines of `list` brought in.
    PackingWindow* newList(const QString& no, const QString& list) {
        auto* w = openWindow();
        if (!w) return nullptr;
        press(w, "newbtn");
        test::typeAndLeave(w->key()->text1(), no);
        leave(w->edit("invono2"), list);
        press(w, "bringbtn");
        return w;
    }
    // Clicks a cell of the ITEM grid's line from invoice `invoice` and the row button 刪除一行.
    static void deleteLineOf(PackingWindow* w, const char* invoice) {
        fw::Xbrowse* x = w->itemGrid();
        if (w->pageFrame()->currentWidget() != x->parentWidget()) test::clickPage(w, x);
        const int row = int(test::cells(x, x->shownColumnOf("invono2")).indexOf(QString::fromLatin1(invoice)));
        ASSERT_GE(row, 0) << invoice;
        test::clickCell(x, row, x->shownColumnOf("goodno"));
        ASSERT_TRUE(x->scmdbtn2()->isVisible() && x->scmdbtn2()->isEnabled());
        QTest::mouseClick(x->scmdbtn2(), Qt::LeftButton);
    }
    // "goods/ctn/pkgs/qty/invoice" of the buffered lines.
    static QStringList shown(PackingWindow* w) {
        QStringList out;
        db::Cursor& l = w->lines();
        for (int i = 0; i < l.rowsInOrder(); ++i)
            out << line(l, i, "goodno") + u'/' + line(l, i, "ctnno") + u'/' + line(l, i, "pkgs") + u'/' +
                       line(l, i, "tradeqty") + u'/' + line(l, i, "invono2");
        return out;
    }
    QStringList stored(const QString& no) {
        return column(QStringLiteral("SELECT CAST(CAST(line_no AS INTEGER) AS TEXT) || '/' || goodno || '/' || ctnno "
                                     "|| '/' || invono2 || '/' || ctmno FROM tr.paitem WHERE invono = '%1' ORDER BY line_no")
                          .arg(no));
    }
    // The marks of an invoice's lines in line order ("-" for blank).
    QString marks(const QString& invoice) {
        QString out;
        for (const QString& m : column(QStringLiteral("SELECT pmark FROM tr.iitem WHERE invono = '%1' ORDER BY line_no")
                                           .arg(invoice)))
            out += m.trimmed().isEmpty() ? QStringLiteral("-") : m.trimmed();
        return out;
    }

    test::FakeWindows fakes;
};

// The same bed on each engine: the marks' statements and what two workstations do to one packing list.
class PackingPeerTest : public test::OnEngines<PackingTest> {};

TEST_F(PackingTest, BringInTakesTheUnpackedLinesAndTheFirstInvoicesHeader) {
    MsgboxAnswerer answers{IdNo, IdYes};
    // The number of an invoice is a good packing number.
    auto* w = newList("I1", "i1,i2");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "裝船包裝系統(PACKING)");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    db::Cursor& h = w->header();
    EXPECT_EQ(h.text("invono2"), "I1,I2");
    for (auto [field, value] : {std::pair{"ctmno", "C1"}, {"mdesc", "TOYS"}, {"priterm", "FOB"}, {"payment", "T/T"},
                                {"shipper", "EVER SHINE"}, {"shipfrom", "KEELUNG"}, {"shipto", "LA"},
                                {"sailno", "JUNE 1"}, {"installer", "ANN"}, {"ectmname", "ALPHA CO."}})
        EXPECT_EQ(h.text(field).trimmed(), value) << field;
    EXPECT_EQ(h.value("indate").toDate(), QDate(2024, 6, 1));
    // The text line stays out; two blank lines of 3/35 follow.
    EXPECT_EQ(shown(w), QStringList({"A//0/25/I1", "B//0/5/I1", "C//0/36/I2", "//0/0/", "//0/0/"}));
    db::Cursor& l = w->lines();
    EXPECT_EQ(line(l, 0, "nw"), "1.5");  // the goods' weight, not the invoice line's
    EXPECT_EQ(line(l, 2, "gw"), "4");
    EXPECT_EQ(line(l, 0, "desc2"), "SPEC");
    EXPECT_EQ(line(l, 4, "line_no"), "5");
    EXPECT_EQ(line(l, 0, "invono"), "");

    // Again over lines with goods: asked; No brings nothing.
    press(w, "bringbtn");
    EXPECT_EQ(answers.texts(), QStringList{"此PACKING已有資料,是否抓入新資料"});
    EXPECT_EQ(l.rowsInOrder(), 5);
    // A list beginning with a comma blanks the header and still brings the rest in, after the lines there are.
    leave(w->edit("invono2"), ",I2");
    press(w, "bringbtn");
    EXPECT_TRUE(h.text("ctmno").trimmed().isEmpty());
    EXPECT_TRUE(h.text("ectmname").trimmed().isEmpty());
    EXPECT_EQ(l.rowsInOrder(), 8);
    EXPECT_EQ(line(l, 5, "goodno"), "C");
}

TEST_P(PackingPeerTest, CartonsNumberedSavedAndEveryLineOfTheInvoicesMarked) {
    MsgboxAnswerer answers{IdNo};
    auto* w = newList("P1", "I1,I2");
    ASSERT_TRUE(w);
    press(w, "ctnsbtn");
    EXPECT_EQ(shown(w), QStringList({"A/0001-0002/2/20/I1", "C/0003-0005/3/36/I2", "A//0/5/I1", "B//0/5/I1"}));
    EXPECT_EQ(line(w->lines(), 2, "desc2"), "SPEC");
    EXPECT_EQ(line(w->lines(), 3, "line_no"), "4");
    // Numbered again: asked first, No leaves the lines.
    answers.queue(IdNo);
    press(w, "ctnsbtn");
    EXPECT_EQ(answers.texts(), QStringList{"此PACKING之CTN NO.已有資料,是否刪除重新編號"});
    answers.clear();

    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    EXPECT_EQ(stored("P1"), QStringList({"1/A/0001-0002/I1/C1", "2/C/0003-0005/I2/C1", "3/A//I1/C1", "4/B//I1/C1"}));
    EXPECT_EQ(marks("I1"), "YYY");  // the text line too
    EXPECT_EQ(marks("I2"), "Y");
    // A later bring-in of a marked invoice brings nothing.
    press(w, "editbtn");
    answers.clear();
    answers.queue(IdYes);
    leave(w->edit("invono2"), "I1");
    press(w, "bringbtn");
    EXPECT_EQ(w->lines().rowsInOrder(), 6);  // the four lines and two blank ones

    // Edited without the lines of I2, I2 is no longer packed.
    deleteLineOf(w, "I2");
    answers.clear();
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    EXPECT_EQ(stored("P1"), QStringList({"1/A/0001-0002/I1/C1", "3/A//I1/C1", "4/B//I1/C1"}));
    EXPECT_EQ(marks("I1"), "YYY");
    EXPECT_EQ(marks("I2"), "-");
}

TEST_P(PackingPeerTest, TwoListsOfOneInvoiceKeepItMarkedUntilBothAreDeleted) {
    MsgboxAnswerer answers{IdNo};
    auto* w = newList("P1", "I1");
    ASSERT_TRUE(w);
    press(w, "savebtn");
    EXPECT_EQ(marks("I1"), "YYY");
    // A line added to the invoice since comes into a second list, alone.
    invoiceLine("I1", 4, "C", "12");
    EXPECT_EQ(marks("I1"), "YYY-");
    answers.queue(IdNo);
    press(w, "newbtn");
    leave(w->key()->text1(), "P2");
    leave(w->edit("invono2"), "I1");
    press(w, "bringbtn");
    EXPECT_EQ(shown(w), QStringList({"C//0/12/I1", "//0/0/", "//0/0/"}));
    press(w, "savebtn");
    EXPECT_EQ(marks("I1"), "YYYY");

    // Deleting one list leaves the invoice marked while the other names it.
    answers.clear();
    answers.queue(IdYes);
    ASSERT_EQ(w->key()->text1()->text().trimmed(), "P2");
    press(w, "delbtn");
    EXPECT_EQ(answers.texts(), QStringList{"確定刪除本筆資料"});
    EXPECT_TRUE(stored("P2").isEmpty());
    EXPECT_EQ(marks("I1"), "YYYY");
    // The last list in number order deleted: the one before shows.
    EXPECT_EQ(w->key()->text1()->text().trimmed(), "P1");
    answers.queue(IdYes);
    press(w, "delbtn");
    EXPECT_EQ(marks("I1"), "----");
    EXPECT_TRUE(column("SELECT invono FROM tr.packing").isEmpty());
}

TEST_F(PackingTest, SavingLinesAnotherListPackedMeanwhileWarns) {
    MsgboxAnswerer answers{IdOk, IdNo};
    auto* w = newList("P2", "I2");
    ASSERT_TRUE(w);
    // Another workstation packs I2 first.
    peer().exec("INSERT INTO tr.packing (invono) VALUES ('P1')");
    peer().exec("INSERT INTO tr.paitem (invono, line_no, goodno, invono2) VALUES ('P1', 1, 'C', 'I2')");
    peer().exec("UPDATE tr.iitem SET pmark = 'Y' WHERE invono = 'I2'");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList({"下列INVOICE已由其他PACKING抓入:I2", "存檔完畢!是否繼續"}));
    EXPECT_EQ(stored("P2"), QStringList{"1/C//I2/C2"});
    // Saved again, the list's own lines warn no more.
    answers.clear();
    answers.queue(IdNo);
    press(w, "editbtn");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
}

TEST_F(PackingTest, FieldsGridsAndTheListWindows) {
    auto& db = rt::database();
    db.exec("INSERT INTO tr.packing (invono, ctmno, shipmark) VALUES ('P1', 'C1', 'MARK'), ('P2', 'C9', '')");
    db.exec("INSERT INTO tr.paitem (invono, line_no, goodno, tradeqty, nw) VALUES ('P1', 1, 'A', 5, 7)");
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->key()->text1()->text().trimmed(), "P1");
    EXPECT_EQ(w->edit("ectmname")->text().trimmed(), "ALPHA CO.");
    QStringList pages;
    for (int i = 0; i < w->pageFrame()->count(); ++i) pages << w->pageFrame()->tabText(i);
    EXPECT_EQ(pages, QStringList({"TERM", "ITEM", "DESCRIPTION", "PACKING", "SHIPMARK", "REMARK"}));
    fw::Xbrowse* x = w->itemGrid();
    EXPECT_EQ(test::cell(x, 0, 6), "PC");  // the goods' unit
    EXPECT_EQ(test::cell(w->descGrid(), 0, 4), "APPLE");

    // Query, browse and print open their windows; an answer positions the window.
    fakes.add("packsfmt", "P2");
    press(w, "seabtn");
    EXPECT_EQ(w->key()->text1()->text().trimmed(), "P2");
    int listed = -1;
    QString name;
    fakes.add("lookpackbrs", "P1", [&] {
        db::Cursor& c = w->session().at(fakes.request<fw::BrowseRequest>("lookpackbrs").alias);
        listed = c.rowCount();
        name = c.text("ectmname");
    });
    press(w, "browbtn");
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(name.trimmed(), "ALPHA CO.");
    EXPECT_EQ(w->key()->text1()->text().trimmed(), "P1");
    fakes.add("ppack");
    press(w, "prnbtn");
    EXPECT_TRUE(fakes.args.contains("ppack"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();

    // Only Unit is read-only while editing.
    press(w, "editbtn");
    QStringList editable;
    for (int n = 1; n <= x->columnCount(); ++n) editable << (x->columnEditable(n) ? "1" : "0");
    EXPECT_EQ(editable.join(""), "1111101111");
    // Goods left: zero weights and a blank packing take the goods'; a weight already there stays.
    test::typeCell(w, x, 0, 4, "B");
    test::goTo(w, x, 0, 5);
    db::Cursor& l = w->lines();
    EXPECT_EQ(l.number("nw"), Decimal(7));
    EXPECT_EQ(l.number("gw"), Decimal::fromString(u"1.2"));
    EXPECT_EQ(l.text("packing"), "BOX");
    press(w, "abortbtn");

    // A new number that a packing list has is refused; a customer left shows the name.
    press(w, "newbtn");
    test::typeAndLeave(w->key()->text1(), "P2");
    EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});
    test::typeAndLeave(w->key()->text1(), "I9");
    leave(w->edit("ctmno"), "C2");
    EXPECT_EQ(w->header().text("ectmname").trimmed(), "BETA LTD.");
}

// Typing into every column of the first line of each grid of a new packing
// list: a column takes it where its table says editable. The goods code is
// one on file, so it passes its check.
TEST_F(PackingTest, EveryGridTakesTypingInItsEditableColumns) {
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    test::newAtItems(w, "P1");
    // No., CTN No., CTNS, Item no, Quantity, Unit, N.W(kgs), G.W(kgs), Meas., Ref.Invo.No.
    EXPECT_EQ(test::typeIntoEveryColumn(w->itemGrid(), {{"goodno", "A"}}), "1111101111");
    // No., CTN No., Item No, Description, Quantity, Unit, Edit Desc (a button): read-only.
    test::clickPage(w, w->descGrid());
    EXPECT_EQ(test::typeIntoEveryColumn(w->descGrid()), "0000000");
    // No., CTN No., Item No, Description, Quantity, Unit, Packing.
    test::clickPage(w, w->packingGrid());
    EXPECT_EQ(test::typeIntoEveryColumn(w->packingGrid()), "0000001");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
}

TEST_F(PackingTest, AFailedSaveStoresNeitherTheListNorTheMarks) {
    MsgboxAnswerer answers;
    auto* w = newList("P1", "I1");
    ASSERT_TRUE(w);
    w->cmd()->inSaveHook = [] { throw std::runtime_error("write refused"); };
    press(w, "savebtn");
    w->cmd()->inSaveHook = nullptr;
    ASSERT_EQ(answers.texts().size(), 1);
    // Header, lines and marks: the refusal came after all three were written.
    EXPECT_EQ(answers.texts().first(), "存檔不成功!請重存!(111)");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->lines().rowsInOrder(), 2);
    EXPECT_TRUE(column("SELECT invono FROM tr.packing").isEmpty());
    EXPECT_EQ(marks("I1"), "---");
    // Saved again, it is stored.
    answers.clear();
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(marks("I1"), "YYY");
}

TEST_F(PackingTest, PictureMarksShowThePictureField) {
    test::setSetting(u'1', 308, "1");
    auto* w = openWindow();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->button("smcopybtn"));
    EXPECT_FALSE(w->control("shipmark"));
    EXPECT_TRUE(w->form()->findChild<fw::Getimage*>());
    EXPECT_TRUE(w->button("remcopybtn"));
}

TEST_P(PackingPeerTest, TheSecondOfTwoEditsOfOneListIsRefusedWithItsEntriesKept) {
    MsgboxAnswerer answers{IdNo};
    auto* w = newList("P1", "I1,I2");
    ASSERT_TRUE(w);
    press(w, "savebtn");
    ASSERT_EQ(stored("P1").size(), 3);
    press(w, "editbtn");
    fw::Xbrowse* x = w->itemGrid();
    test::clickPage(w, x);
    test::typeOver(x, 0, x->shownColumnOf("ctnno"), "0001");
    deleteLineOf(w, "I2");
    db::Cursor& l = w->lines();
    // Another workstation saved the same list first.
    peer().exec("UPDATE tr.paitem SET ctnno = '0009' WHERE invono = 'P1' AND line_no = 1");
    answers.clear();
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"資料已被其他使用者修改或刪除,存檔不成功!請按還原後重新輸入!"});
    EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
    l.top();
    EXPECT_EQ(l.text("ctnno"), "0001");
    EXPECT_EQ(l.rowsInOrder(), 2);
    // Nothing of the attempt is stored: the other's line, and I2 still packed.
    EXPECT_EQ(stored("P1"), QStringList({"1/A/0009/I1/C1", "2/B//I1/C1", "3/C//I2/C1"}));
    EXPECT_EQ(marks("I2"), "Y");
}

INSTANTIATE_TEST_SUITE_P(Engines, PackingPeerTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         test::engineName);

}  // namespace
}  // namespace zq
