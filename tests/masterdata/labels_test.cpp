// The label machinery (copies, sheets) and the two label windows with their
// copies lists, driven as a user drives them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>

#include "framework/controls.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "gridtyping.h"
#include "masterdata/labels.h"
#include "mdbed.h"
#include "pdftext.h"
#include "widgettest.h"
#include "platform/report/renderer.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/printcapture.h"
#include "printing/printentry.h"
#include "runtime/tables.h"

namespace zq {
namespace {

using test::choose;

// One print run as the capture hook saw it. The tests see `kind` 1 after the print button and 2
// after the preview button; `rows` flattens the printed records to text, so a whole run compares
// as one list.
struct Printed {
    int kind = 0;
    report::Document doc;
    QStringList rows;  // the label rows: code and count, or a sheet's codes
};

// Distinct left edges and tops (rounded to 0.1 mm) of the page's texts that `match` accepts.
QPair<int, int> grid(const report::Page& page, const std::function<bool(const QString&)>& match) {
    // Sets count distinct positions, so ten texts in one column add one left edge. Scaling by 10
    // before rounding lets 12.01 and 12.04 count as the same edge, 120. The pair tells how many
    // columns and rows are in use, not that each crossing holds a label.
    QSet<int> xs, ys;
    for (const report::DrawOp& op : page.ops) {
        if (op.kind != report::DrawOp::Text || !match(op.text)) continue;
        xs.insert(qRound(op.rect.left() * 10));
        ys.insert(qRound(op.rect.top() * 10));
    }
    return {int(xs.size()), int(ys.size())};
}

// Fixture for both label windows. Prints land in `printed`, and a test scripts the copies list
// beforehand with onCopies, since the list runs inside the button press. Once press returns, the
// outcome is in `printed`, `listsOpened` and `workAlias`.
class LabelBed : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        ASSERT_GT(test::copyShippedLayouts(dir.filePath("rpt")), 0);
        // The hook holds `this`, so it may not outlive the fixture. The outputs it replaces are
        // kept for TearDown to put back.
        saved = test::catchPrints([this](int kind, const printing::ReportJob& job, const report::Document& d,
                                         QWidget*) { capture(kind, job, d); });
        rt::registerWindow("plabelc", [](const rt::WindowArgs& a) -> QWidget* { return new md::Plabelc(a); });
        rt::registerWindow("plabelg", [](const rt::WindowArgs& a) -> QWidget* { return new md::Plabelg(a); });
        rt::State& s = rt::state();
        s._xetitle = QStringLiteral("DATONG INTERNATIONAL TRADING CO., LTD.");
        s._xeaddress1 = QStringLiteral("5F, NO. 88, SEC. 2, NANJING E. RD.");
        s._xeaddress2 = QStringLiteral("TAIPEI 104, TAIWAN");
        s._xtel = QStringLiteral("886-2-2581-8888");
        s._xfax = QStringLiteral("886-2-2581-9999");
        s._xmail = QStringLiteral("export@datong.com.tw");
    }
    void TearDown() override {
        printing::outputs() = saved;
        for (const char* n : {"plabelc", "plabelg", "plabbroc", "plabbrog"}) rt::unregisterWindow(n);
        RecordBed::TearDown();
    }
    void capture(int kind, const printing::ReportJob& job, const report::Document& d) {
        Printed p;
        p.kind = kind;
        p.doc = d;
        for (const QVariantMap& r : test::printedRows(job)) {
            // A sheet record carries numbered fields, goodno1 to goodno24, for a whole sheet; a
            // plain label record has one code field. The presence of goodno1 tells them apart.
            // Blank positions are kept, so a sheet gives 24 entries however few are filled.
            if (r.contains("goodno1")) {
                QStringList codes;
                for (int k = 1; k <= md::kLabelsPerSheet; ++k)
                    codes << r.value(QStringLiteral("goodno%1").arg(k)).toString();
                p.rows << codes.join(',');
            } else {
                // Customer labels are keyed by ctmno, goods labels by goodno. A record of K002
                // with a count of 0 becomes "K002:0".
                const QString key = r.contains("ctmno") ? "ctmno" : "goodno";
                p.rows << r.value(key).toString() + ":" + r.value("credit").value<Decimal>().toString(0);
            }
        }
        printed.push_back(p);
    }
    // The copies list `name` as the program makes it; `act` is what the
    // user does in it once it shows. The work table's alias is kept.
    void onCopies(const char* name, std::function<void(md::LabelCopies*)> act) {
        // An owned copy of the name, because the lambda below runs after this call, when the label
        // window opens its list. `act` is copied too, but whatever it captures by reference must
        // live until the last press that opens the list.
        const QString n = QString::fromLatin1(name);
        // Calling onCopies again for the same name puts the new script in force; the cancel test
        // quits, escapes and confirms in turn this way.
        rt::registerWindow(n, [this, n, act](const rt::WindowArgs& a) -> QWidget* {
            QWidget* top = n == "plabbroc" ? md::makePlabbroc(a) : md::makePlabbrog(a);
            auto* w = top->findChild<md::LabelCopies*>();
            ++listsOpened;
            // Only the alias is kept, not the cursor: the table is expected to be gone when
            // workTableGone asks for it by name.
            workAlias = w->work() ? w->work()->alias() : QString();
            // The list is not shown yet while this creator runs. A zero timer puts `act` off until
            // the event loop turns, when the window is up; with `w` as its context, the call is
            // dropped if the list dies first.
            QTimer::singleShot(0, w, [w, act] { act(w); });
            return top;
        });
    }
    // The copies list as the user finds it: its window active, the focus in it.
    static void activate(md::LabelCopies* list) { ASSERT_TRUE(test::activateWindowOf(list)); }
    // Types `text` into the cell of `field` on line `row` of the list and
    // leaves it with Tab; no text: the cell emptied.
    static void typeCell(md::LabelCopies* w, int row, const char* field, const QString& text) {
        activate(w);
        // Rows count from 0 in the order shown. A failed ASSERT leaves only this helper; the
        // calling script goes on.
        ASSERT_LT(row, w->grid()->model()->rowCount()) << field;
        if (text.isEmpty()) test::clearCell(w->grid(), row, field);
        else test::typeIntoCell(w->grid(), row, field, text);
    }
    // Clicks a shown, enabled button as the user does.
    static void clickButton(QAbstractButton* b) {
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << (b ? b->objectName().toStdString() : "none");
        QTest::mouseClick(b, Qt::LeftButton);
    }
    template <class W>
    W* openLabels(const char* name, int column, int row) {
        // The cast yields null when the window is not a W. ASSERT needs a void function, so this
        // one only records the failure, and callers check the pointer themselves with ASSERT_TRUE.
        auto* w = qobject_cast<W*>(rt::openWindow(name, column, row));
        EXPECT_TRUE(w);
        if (w) {
            EXPECT_TRUE(test::activateWindowOf(w));
        }
        return w;
    }
    // The click does not come back until the scripted list has closed and the print, if one
    // follows, is captured; tests check the results right after it.
    static void press(md::LabelPrint* w, const char* button) {
        clickButton(w->panel()->button(QString::fromLatin1(button)));
    }
    void expectPdf(const Printed& p, const QString& name) {
        const QString pdf = dir.filePath(name + ".pdf");
        report::writePdf(p.doc, pdf);
        test::expectGolden(test::testDirOf(__FILE__) + "/expected", name, test::pdfText(pdf));
    }
    // The alias test guards against a hollow pass: had no list opened, the alias would be blank
    // and no such table would be found either.
    bool workTableGone() const { return !workAlias.isEmpty() && !rt::database().findTable("temp", workAlias); }

    // Stored in the order K002, K001, K003.
    void seedCustomers() {
        auto add = [](const char* no, const QString& ename, const char* a1, const char* a2, const char* att,
                      const char* country) {
            rt::database().exec(
                "INSERT INTO st.ctm (ctmno, ctmname, ectmname, addr1, addr2, addr3, addr4, attention, countryno) "
                "VALUES (?, ?, ?, ?, ?, '', '', ?, ?)",
                {no, QStringLiteral("客戶") + no, ename, a1, a2, att, country});
        };
        // K002 goes in first so that stored order and code order differ: the copies list is
        // expected to start with K002, not K001.
        add("K002", "PACIFIC RIM IMPORTS INC.", "1200 HARBOR BLVD.", "LONG BEACH, CA 90802", "MR. JOHN SMITH", "USA");
        // 50 positions, the whole of what the record holds: the labels show them all.
        add("K001", "NORDIC HOUSEWARES DISTRIBUTION AB - GOTHENBURG 01", "KUNGSGATAN 12", "411 19 GOTEBORG",
            "MS. ANNA LARSSON", "SWEDEN");
        add("K003", "OSAKA GENERAL MERCHANDISE CO., LTD.", "2-3-4 UMEDA, KITA-KU", "OSAKA 530-0001", "", "JAPAN");
    }
    // Stored in the order G002, G001, G003.
    void seedGoods() {
        auto add = [](const char* no, const char* name, const char* pquan, const char* unitf, const char* desc1) {
            rt::database().exec("INSERT INTO st.goods (goodno, goodname, pquan, unitf, desc1) VALUES (?, ?, ?, ?, ?)",
                                {no, name, QString::fromLatin1(pquan).toDouble(), unitf, desc1});
        };
        // The copies list shows 24.6 as 25, and of this description just the first 40 characters,
        // up to "BRUSHE". G003's 6.4 shows as 6.
        add("G002", "不鏽鋼保溫杯 500ML", "24.6", "PCS", "STAINLESS STEEL VACUUM MUG 500ML, BRUSHED FINISH WITH LID");
        add("G001", "陶瓷馬克杯", "12", "PCS", "CERAMIC MUG 350ML");
        add("G003", "玻璃密封罐", "6.4", "SET", "GLASS STORAGE JAR");
    }

    printing::Outputs saved;
    std::vector<Printed> printed;
    QString workAlias;
    int listsOpened = 0;
};

// ---- The machinery ----

TEST_F(LabelBed, CopiesAndSheets) {
    db::DataSession s(rt::database(), schema::registry());
    db::Cursor& work = rt::createdbf(s, rt::tempfile("F"), md::goodsLabelFields());
    // Counts of 3, 1 and 26 make 30 labels. B and C stand for counts below 1, and the row without
    // a code must go although it asks for 2 copies.
    const struct {
        const char* code;
        int copies;
    } rows[] = {{"A", 3}, {"B", 0}, {"", 2}, {"C", -1}, {"D", 1}, {"E", 26}};
    for (const auto& r : rows) {
        work.append();
        work.setValue("goodno", r.code);
        work.setValue("goodname", QStringLiteral("品名") + r.code);
        work.setValue("credit", r.copies);
    }
    // Only the row without a code leaves, 6 rows to 5. B and C stay in the table; expandCopies is
    // what passes over them.
    md::dropBlankCodes(work, "goodno");
    EXPECT_EQ(work.rowCount(), 5);

    db::Cursor& labels = rt::createdbf(s, rt::tempfile("F"), md::goodsLabelFields());
    EXPECT_EQ(md::expandCopies(work, labels), 30);
    QStringList got;
    // Records a code only when it differs from the last one recorded, so 30 rows shrink to three
    // entries. Copies that were not consecutive would show a code twice.
    for (labels.top(); labels.hasRow(); labels.skip())
        if (got.isEmpty() || !got.last().startsWith(labels.text("goodno")))
            got << labels.text("goodno") + ":" + labels.text("goodname") + ":" + labels.number("credit").toString(0);
    // Consecutive identical labels with a count of 0; no label for a count below 1.
    EXPECT_EQ(got, (QStringList{"A:品名A:0", "D:品名D:0", "E:品名E:0"}));
    labels.top();
    EXPECT_EQ(labels.text("goodno"), "A");
    labels.skip(2);
    EXPECT_EQ(labels.text("goodno"), "A");
    labels.skip();
    EXPECT_EQ(labels.text("goodno"), "D");

    db::Cursor& sheets = rt::createdbf(s, rt::tempfile("F"), md::sheetFields());
    // Three fields, goodno, goodname and credit, for 24 positions make 72.
    EXPECT_EQ(sheets.columns().size(), 72);
    // The sheets are built from `work` with its counts, not from the expanded `labels`. 30 labels
    // fill one sheet of 24 and put 6 on a second.
    EXPECT_EQ(md::buildSheets(work, sheets), 30);
    ASSERT_EQ(sheets.rowCount(), 2);
    sheets.top();
    // A, A, A, D, then E carries on the same sheet.
    EXPECT_EQ(sheets.text("goodno1"), "A");
    EXPECT_EQ(sheets.text("goodno3"), "A");
    EXPECT_EQ(sheets.text("goodno4"), "D");
    EXPECT_EQ(sheets.text("goodno5"), "E");
    EXPECT_EQ(sheets.text("goodno24"), "E");
    // The work row had a name, yet goodname1 is blank and credit1 is 0: the sheet takes over the
    // codes alone.
    EXPECT_EQ(sheets.text("goodname1"), "");
    EXPECT_EQ(sheets.number("credit1").toLongLong(), 0);
    sheets.skip();
    EXPECT_EQ(sheets.text("goodno6"), "E");
    EXPECT_EQ(sheets.text("goodno7"), "");
    EXPECT_EQ(sheets.text("goodno24"), "");
}

// ---- plabelc ----

TEST_F(LabelBed, CustomerLabelsFollowTheCopiesList) {
    seedCustomers();
    auto* w = openLabels<md::Plabelc>("plabelc", 5, 7);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "客戶郵寄標籤列印");
    EXPECT_TRUE(w->panel()->button("trsbtn")->isHidden());
    EXPECT_TRUE(w->panel()->button("exportbtn")->isHidden());
    // The range offered runs from the lowest to the highest code, although K002 was stored first.
    EXPECT_EQ(w->range()->xbeginno()->text(), "K001");
    EXPECT_EQ(w->range()->xendno()->text(), "K003");

    QStringList listed;
    onCopies("plabbroc", [&](md::LabelCopies* list) {
        EXPECT_EQ(list->windowTitle(), "客戶標籤列印");
        db::Cursor* c = list->work();
        ASSERT_TRUE(c);
        for (c->top(); c->hasRow(); c->skip())
            listed << c->text("ctmno") + ":" + c->number("credit").toString(0) + ":" + c->text("ectmname");
        typeCell(list, 0, "credit", "3");  // K002 three times
        typeCell(list, 1, "credit", "0");  // K001 none
        typeCell(list, 2, "ctmno", "");    // K003 cleared
        // A copy of the cleared row by the copy button, typed over.
        test::clickCell(list->grid(), 2, "ectmname");
        // The copy of row 2 lands behind the last row, at index 3, where the next lines type a
        // code, a name and a count.
        clickButton(list->grid()->scmdbtn3());
        typeCell(list, 3, "ctmno", "x009");
        typeCell(list, 3, "ectmname", "HAND TYPED LTD.");
        typeCell(list, 3, "credit", "1");
        clickButton(list->okButton());
    });
    press(w, "prtbtn");
    EXPECT_EQ(listed, (QStringList{"K002:1:PACIFIC RIM IMPORTS INC.", "K001:1:NORDIC HOUSEWARES DISTRIBUTION AB - GOTHENBURG 01",
                                   "K003:1:OSAKA GENERAL MERCHANDISE CO., LTD."}));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].kind, 1);
    EXPECT_EQ(printed[0].doc.layoutName, "lplabelt");
    // Traced row by row: K002 with 3 copies gives three labels, K001 with 0 gives none, K003
    // without a code is dropped, and the hand-typed X009, which is not in st.ctm, prints once, its
    // code in capitals. The count on a label is 0.
    EXPECT_EQ(printed[0].rows, (QStringList{"K002:0", "K002:0", "K002:0", "X009:0"}));
    EXPECT_TRUE(workTableGone());
}

TEST_F(LabelBed, CustomerLabelPapers) {
    seedCustomers();
    auto* w = openLabels<md::Plabelc>("plabelc", 5, 7);
    ASSERT_TRUE(w);
    // The script captures nothing and stays registered, so it confirms the untouched list for all
    // three papers.
    onCopies("plabbroc", [](md::LabelCopies* list) { clickButton(list->okButton()); });
    const struct {
        int paper;
        const char* layout;
        int across, down;  // label positions on the first page
    } cases[] = {{1, "lplabelt", 1, 1}, {2, "lplabelc", 1, 1}, {3, "lplabelm", 2, 1}};
    for (const auto& c : cases) {
        printed.clear();
        choose(w->paper(), c.paper);
        press(w, "prvbtn");
        ASSERT_EQ(printed.size(), 1u) << c.layout;
        const Printed& p = printed[0];
        EXPECT_EQ(p.kind, 2);
        EXPECT_EQ(p.doc.layoutName, c.layout);
        // The customer name serves as the marker of a label, matched by its first word. Two names
        // side by side on the first page of lplabelm give (2, 1).
        const auto names = grid(p.doc.pages[0], [](const QString& t) {
            return t.startsWith("PACIFIC") || t.startsWith("NORDIC") || t.startsWith("OSAKA");
        });
        EXPECT_EQ(names, qMakePair(c.across, c.down)) << c.layout;
        // Rounds up: three labels at one position a page need 3 pages; at two positions, 3 / 2 = 1
        // plus 1 for the rest makes 2.
        EXPECT_EQ(p.doc.pageCount(), 3 / (c.across * c.down) + (3 % (c.across * c.down) ? 1 : 0)) << c.layout;
        expectPdf(p, c.layout);
    }
}

// A name of 45 capitals and an address line of 53, longer than a label
// line holds at its size: each printed whole, in a smaller size, inside its
// box of the label, as the PDF places its words.
TEST_F(LabelBed, LongNamesAndAddressesStayWholeInsideTheirBox) {
    seedCustomers();
    const QString name = QStringLiteral("GREENFIELD HOUSEWARE IMPORTERS & DISTRIBUTORS");
    const QString street = QStringLiteral("SUITE 1450, 2200 NORTH CENTRAL EXPRESSWAY, RICHARDSON");
    ASSERT_EQ(name.size(), 45);
    rt::database().exec("INSERT INTO st.ctm (ctmno, ctmname, ectmname, addr1) VALUES ('K004', '寬名客戶', ?, ?)",
                        {name, street});
    auto* w = openLabels<md::Plabelc>("plabelc", 5, 7);
    ASSERT_TRUE(w);
    onCopies("plabbroc", [](md::LabelCopies* list) { clickButton(list->okButton()); });
    for (const auto& [paper, layout] : {std::pair{1, "lplabelt"}, {2, "lplabelc"}, {3, "lplabelm"}}) {
        SCOPED_TRACE(layout);
        printed.clear();
        choose(w->paper(), paper);
        press(w, "prvbtn");
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_TRUE(printed[0].doc.clipped.isEmpty()) << printed[0].doc.clipped.value(0).shown.toStdString();
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(layout));
        report::writePdf(printed[0].doc, pdf);
        // Box positions come from the layout that was printed, not from numbers in the test, so
        // moving a box does not break the check.
        const report::Layout l = report::Layout::load(dir.filePath(QStringLiteral("rpt/%1.json").arg(layout)));
        const QVector<test::PdfWord> words = test::pdfWords(pdf);
        for (const auto& [field, text] : {std::pair{"ectmname", name}, {"addr1", street}}) {
            SCOPED_TRACE(field);
            const report::Item* item = nullptr;
            for (const report::Item& it : l.detail.items)
                if (it.name == QLatin1String(field)) item = &it;
            ASSERT_TRUE(item);
            // "GREENFIELD" and "SUITE" occur in no other seeded customer, so the first hit in the
            // PDF belongs to K004.
            const QString firstWord = text.section(u' ', 0, 0);
            const auto first = std::find_if(words.begin(), words.end(),
                                            [&](const test::PdfWord& wd) { return wd.text == firstWord; });
            ASSERT_NE(first, words.end());
            // The label the text is on, and the text's box in it.
            const double pitch = l.labels.width + l.labels.hgap;
            // Truncation gives the label's column, from 0. A word that starts 1.2 pitches right of
            // the page's left margin lies in column 1, and its box begins at the margin plus one
            // pitch plus the item's own x.
            const int column = int((first->box.left() - l.page.left) / pitch);
            const double left = l.page.left + column * pitch + item->x, right = left + item->width;
            QStringList line;
            for (const test::PdfWord& wd : words) {
                // Keeps the words on the same page and line, with tops within 0.5, that begin
                // inside the box. A label beside this one can have texts at the same height, which
                // the left-edge test leaves out.
                if (wd.page != first->page || qAbs(wd.box.top() - first->box.top()) > 0.5 ||
                    wd.box.left() < left - 0.5 || wd.box.left() > right)
                    continue;
                line << wd.text;
                // A word that begins in the box but runs past its right side is still collected,
                // and fails here.
                EXPECT_LE(wd.box.right(), right + 0.1) << wd.text.toStdString();
            }
            EXPECT_EQ(line.join(u' ').toStdString(), text.toStdString());
        }
    }
}

TEST_F(LabelBed, CancelledCustomerListPrintsNothing) {
    seedCustomers();
    auto* w = openLabels<md::Plabelc>("plabelc", 5, 7);
    ASSERT_TRUE(w);
    onCopies("plabbroc", [](md::LabelCopies* list) {
        typeCell(list, 0, "credit", "5");
        clickButton(list->quitButton());
    });
    // Taken before the press, to show afterwards that the window's session holds the same cursors
    // as before.
    const QStringList before = w->session().aliases();
    press(w, "prtbtn");
    EXPECT_EQ(listsOpened, 1);
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(workTableGone());
    EXPECT_EQ(w->session().aliases(), before);

    // Escape closes the list as quit does.
    onCopies("plabbroc", [](md::LabelCopies* list) {
        activate(list);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    press(w, "prvbtn");
    // Proof that the second list did open: without it, an empty `printed` would prove nothing.
    EXPECT_EQ(listsOpened, 2);
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(workTableGone());

    // A blank end code opens the list empty; a page range still prints all labels.
    printed.clear();
    ASSERT_TRUE(test::activateWindowOf(w));
    test::typeIntoField(w->range()->xendno(), "");
    ASSERT_EQ(w->range()->xendno()->text(), "");
    QStringList listed;
    onCopies("plabbroc", [&](md::LabelCopies* list) {
        listed << QString::number(list->work()->rowCount());
        clickButton(list->okButton());
    });
    // A right-click on the print button asks the pages: 2 to 3 typed over the range offered.
    bool asked = false;
    // Set up before the right-click, as the page dialog is modal and the click does not return
    // while it is open. `asked` stays false if no such window comes.
    test::onModal([&](QWidget* m) {
        asked = m->objectName() == "getppage";
        ASSERT_TRUE(test::activateWindowOf(m));
        auto* pages = m->findChild<QRadioButton*>("option2");
        ASSERT_TRUE(pages);
        QTest::mouseClick(pages, Qt::LeftButton, {}, QPoint(8, pages->height() / 2));  // on its circle
        QWidget* box = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(box)) << (box ? box->objectName().toStdString() : "none");
        // The box opens with a range in it. Home with deletes clears the first number, End with
        // backspaces the last; the hyphen between them is left standing, so the two digits typed
        // make "2-3".
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < 5; ++i) QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, "2");
        QTest::keyClick(box, Qt::Key_End);
        for (int i = 0; i < 3; ++i) QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, "3");
        EXPECT_EQ(qobject_cast<QLineEdit*>(box)->text(), "2-3");
        QTest::keyClick(box, Qt::Key_Return);
    });
    QAbstractButton* print = w->panel()->button("prtbtn");
    ASSERT_TRUE(print->isVisible() && print->isEnabled());
    // Sent to the native window and not to the widget, so Qt itself finds the button under the
    // pointer; hence the button's centre is mapped to window coordinates.
    QTest::mouseClick(print->window()->windowHandle(), Qt::RightButton, {},
                      print->mapTo(print->window(), print->rect().center()));
    EXPECT_TRUE(asked);
    EXPECT_EQ(listed, QStringList{"0"});
    ASSERT_EQ(printed.size(), 1u);
    // An empty list still prints one document, without label rows.
    EXPECT_TRUE(printed[0].rows.isEmpty());
}

// ---- plabelg ----

TEST_F(LabelBed, GoodsLabelsInStoredOrderOnEveryPaper) {
    seedGoods();
    auto* w = openLabels<md::Plabelg>("plabelg", 6, 9);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "貨品標籤標籤列印");
    QWidget* content = w->findChild<QWidget*>("contentbox");
    ASSERT_TRUE(content);
    EXPECT_FALSE(content->isVisible());
    QString listedOrder;
    onCopies("plabbrog", [&](md::LabelCopies* list) {
        EXPECT_EQ(list->objectName(), "stdforms");
        db::Cursor* c = list->work();
        ASSERT_TRUE(c);
        // The script runs again for each preview; without clearing, the text would pile up.
        listedOrder.clear();
        for (c->top(); c->hasRow(); c->skip())
            listedOrder += c->text("goodno") + ":" + c->number("pquan").toString(0) + ":" + c->text("desc1") + "|";
        typeCell(list, 0, "seqno", "A-01");
        typeCell(list, 1, "credit", "2");
        clickButton(list->okButton());
    });
    // Paper 4 comes twice, once for each content; layoutOf takes just the paper, so the golden
    // text is what tells the two apart.
    const struct {
        int paper;
        int content;
        const char* golden;
    } cases[] = {{1, 1, "lplabelg1"}, {2, 1, "lplabelg2"}, {4, 1, "lplabelg4"}, {4, 2, "lplabelg4_desc"}};
    for (const auto& c : cases) {
        printed.clear();
        choose(w->paper(), c.paper);
        EXPECT_EQ(content->isVisible(), c.paper == 4) << c.golden;
        if (c.paper == 4) choose(w->content(), c.content);
        press(w, "prvbtn");
        ASSERT_EQ(printed.size(), 1u) << c.golden;
        EXPECT_EQ(printed[0].doc.layoutName, md::Plabelg::layoutOf(c.paper));
        EXPECT_EQ(printed[0].rows, (QStringList{"G002:0", "G001:0", "G001:0", "G003:0"})) << c.golden;
        expectPdf(printed[0], c.golden);
    }
    EXPECT_EQ(listedOrder, "G002:25:STAINLESS STEEL VACUUM MUG 500ML, BRUSHE|G001:12:CERAMIC MUG 350ML|"
                           "G003:6:GLASS STORAGE JAR|");
    // Label positions: 2 across on A4, 1 across and 2 down on the continuous sheet.
    choose(w->paper(), 2);
    printed.clear();
    press(w, "prvbtn");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(grid(printed[0].doc.pages[0], [](const QString& t) { return t.startsWith("G00"); }), qMakePair(2, 2));
    choose(w->paper(), 4);
    printed.clear();
    press(w, "prvbtn");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].doc.pageCount(), 2);
    EXPECT_EQ(grid(printed[0].doc.pages[0], [](const QString& t) { return t.startsWith("G00"); }), qMakePair(1, 2));
}

TEST_F(LabelBed, SmallGoodsLabelsFillSheetsOf24) {
    seedGoods();
    auto* w = openLabels<md::Plabelg>("plabelg", 6, 9);
    ASSERT_TRUE(w);
    onCopies("plabbrog", [](md::LabelCopies* list) {
        // 20 + 0 + 10 makes 30 labels: G003 takes positions 21 to 24 of the first sheet and 1 to 6
        // of the second.
        typeCell(list, 0, "credit", "20");  // G002
        typeCell(list, 1, "credit", "0");   // G001
        typeCell(list, 2, "credit", "10");  // G003 carries on the first sheet
        clickButton(list->okButton());
    });
    choose(w->paper(), 3);
    press(w, "prvbtn");
    ASSERT_EQ(printed.size(), 1u);
    const Printed& p = printed[0];
    EXPECT_EQ(p.doc.layoutName, "lplabelg3");
    QStringList first, second;
    for (int k = 1; k <= 24; ++k) first << (k <= 20 ? "G002" : "G003");
    // Unused positions are blank texts, so the joined row keeps its commas and its 24 entries.
    for (int k = 1; k <= 24; ++k) second << (k <= 6 ? "G003" : "");
    EXPECT_EQ(p.rows, (QStringList{first.join(','), second.join(',')}));
    ASSERT_EQ(p.doc.pageCount(), 2);
    // Three across and eight down on a full sheet; six on the second.
    auto code = [](const QString& t) { return t.startsWith("G00"); };
    EXPECT_EQ(grid(p.doc.pages[0], code), qMakePair(3, 8));
    int onSecond = 0;
    for (const report::DrawOp& op : p.doc.pages[1].ops) onSecond += op.kind == report::DrawOp::Text && code(op.text);
    EXPECT_EQ(onSecond, 6);
    expectPdf(p, "lplabelg3");
}

// The goods list is held to the same rules as the customer list: quitting prints nothing, drops
// the work table and leaves the window's session as it was.
TEST_F(LabelBed, QuittingTheGoodsCopiesListLeavesNothing) {
    seedGoods();
    auto* w = openLabels<md::Plabelg>("plabelg", 6, 9);
    ASSERT_TRUE(w);
    onCopies("plabbrog", [](md::LabelCopies* list) { clickButton(list->quitButton()); });
    const QStringList before = w->session().aliases();
    press(w, "prtbtn");
    EXPECT_EQ(listsOpened, 1);
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(workTableGone());
    EXPECT_EQ(w->session().aliases(), before);
}

}  // namespace
}  // namespace zq
