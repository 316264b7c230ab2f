// The document register, its query window, lists and print, driven as a
// user drives them; the topic search also on both engines.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDialog>
#include <QPlainTextEdit>
#include <QSet>

#include "dbtest.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/querywindow.h"
#include "masterdata/lookgood.h"
#include "pdftext.h"
#include "platform/report/renderer.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/printcapture.h"
#include "printing/printentry.h"
#include "shipbed.h"
#include "shipping/docnote.h"
#include "gridtyping.h"

namespace zq {
namespace {

using shipping::DocnotePrint;
using shipping::DocnoteWindow;

// Cases put documents into st.docnote with plain SQL, drive the register window, and read the
// table back with plain SQL, so a save is checked in the database and not just on the screen.
class DocnoteTest : public test::ShipBed {
public:
    // Each document gets the same datadate, 2024-05-02, and chkdate, 2024-05-03. The calendar case
    // expects to start from the first of these, so changing it here breaks that case.
    void addDocument(const QString& no, const QString& topic, const QString& details = {}) {
        rt::database().exec("INSERT INTO st.docnote (helpno, datadate, topic, details, installer, checker, chkdate) "
                            "VALUES (?, '2024-05-02', ?, ?, '王經辦', '李核對', '2024-05-03')",
                            {no, topic, details});
    }
    // "helpno:topic" of every stored document, in entry order.
    QStringList stored() { return column("SELECT helpno || ':' || topic FROM st.docnote ORDER BY _rowid"); }
    DocnoteWindow* openRegister() { return openMenu<DocnoteWindow>("docnote", 3, 2); }
    // The number is trimmed, so cases compare it without any padding the key field may carry.
    static QString shown(DocnoteWindow* w) { return w->key()->text1()->text().trimmed(); }
};

// One document is followed through its whole life: refused twice, saved, edited and deleted. D100
// is on file beforehand, both to provoke the duplicate refusal and to show at the end that the
// delete took only D200.
TEST_F(DocnoteTest, DocumentsAreSavedEditedAndDeleted) {
    addDocument("D100", "舊文件");
    auto* w = openRegister();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "文件資料管理系統");
    EXPECT_TRUE(qobject_cast<QDialog*>(w->window()));
    rt::state()._xtoday = QDate(2024, 6, 15);  // the window's own start took the clock's
    test::press(w, "newbtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_TRUE(w->key()->text1()->hasFocus());
    MsgboxAnswerer answers;
    // A blank number is refused at save.
    test::press(w, "savebtn");
    // This has to be an ASSERT: the next line takes the first text, and an empty list has none.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.texts().first().contains("文件編號無法為空白")) << answers.texts().first().toStdString();
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    answers.clear();
    test::typeAndLeave(w->key()->text1(), "D100");  // on file
    EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});
    test::typeAndLeave(w->key()->text1(), "D200");
    // The dates take today's date when they are entered empty.
    QTest::mouseClick(w->edit("datadate"), Qt::LeftButton);
    // Nothing is saved yet. The value comes from the window's own table, which shows that entering
    // the field by mouse was enough to fill in the date.
    EXPECT_EQ(w->table().value("datadate").toDate(), QDate(2024, 6, 15));
    test::typeAndLeave(w->edit("topic"), "報價條件說明");
    test::typeAndLeave(w->edit("installer"), "張三");
    test::typeAndLeave(w->edit("checker"), "李四");
    QTest::mouseClick(w->edit("chkdate"), Qt::LeftButton);
    auto* details = w->findChild<QPlainTextEdit*>("details");
    ASSERT_TRUE(details);
    // The page holding the memo has to be in front before it can be clicked. The click goes to the
    // viewport because that is the child widget of a QPlainTextEdit that takes the mouse.
    test::showPageOf(details);
    QTest::mouseClick(details->viewport(), Qt::LeftButton);
    QTest::keyClicks(details, "FOB KEELUNG");
    answers.clear();
    // The answer is queued before the press because the question comes up while the save is still
    // running. No ends the entry instead of continuing with another document.
    answers.queue(IdNo);
    test::press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    // The columns are joined with ||, which gives NULL as soon as one part is NULL, so a single
    // column left unset fails the whole comparison.
    EXPECT_EQ(column("SELECT helpno || '|' || datadate || '|' || topic || '|' || installer || '|' || checker || '|' || "
                     "chkdate || '|' || details FROM st.docnote WHERE helpno = 'D200'"),
              QStringList{"D200|2024-06-15|報價條件說明|張三|李四|2024-06-15|FOB KEELUNG"});

    // A date already given stays when it is entered again.
    test::press(w, "editbtn");
    // The date is typed in the form rt::formatDate gives, so the case does not depend on how dates
    // are set to be written.
    test::typeAndLeave(w->edit("datadate"), rt::formatDate(QDate(2024, 1, 2)));
    // The program date is still 2024-06-15, so a default applied a second time would show up here
    // as that date in place of 2024-01-02.
    QTest::mouseClick(w->edit("datadate"), Qt::LeftButton);
    EXPECT_EQ(w->table().value("datadate").toDate(), QDate(2024, 1, 2));
    test::typeAndLeave(w->edit("topic"), "報價條件");
    answers.queue(IdNo);
    test::press(w, "savebtn");
    EXPECT_EQ(stored(), (QStringList{"D100:舊文件", "D200:報價條件"}));
    EXPECT_EQ(column("SELECT datadate FROM st.docnote WHERE helpno = 'D200'"), QStringList{"2024-01-02"});

    // Yes confirms the delete. D200 is still the current document after the edit, so it is the one
    // that goes.
    answers.queue(IdYes);
    test::press(w, "delbtn");
    EXPECT_EQ(stored(), QStringList{"D100:舊文件"});
}

TEST_F(DocnoteTest, TheCalendarSetsTheDateOnlyWhileEditing) {
    addDocument("D1", "一");
    auto* w = openRegister();
    ASSERT_TRUE(w);
    QAbstractButton* calendar = w->button("calebtn");
    ASSERT_TRUE(calendar);
    test::Driver d;
    // Counts how often the calendar came up. The handler is registered before the first click, so
    // a calendar opened while browsing would be counted too.
    int shown = 0;
    d.on("萬年曆", [&](QWidget* top) {
        ++shown;
        auto* c = top->findChild<fw::Zqcalendar*>();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->dateedit()->date(), QDate(2024, 5, 2));
        c->dateedit()->setDate(QDate(2024, 7, 1));
        QTest::mouseClick(c->findChild<QPushButton*>("okbtn"), Qt::LeftButton);
    });
    test::clickButton(calendar);  // browsing: nothing opens
    EXPECT_EQ(shown, 0);
    test::press(w, "editbtn");
    test::clickButton(calendar);
    EXPECT_EQ(shown, 1);
    // The chosen day is in the field before any save; the query at the end then shows that the
    // save carried it to the table.
    EXPECT_EQ(w->edit("datadate")->value().toDate(), QDate(2024, 7, 1));
    MsgboxAnswerer answers{IdNo};
    test::press(w, "savebtn");
    EXPECT_EQ(column("SELECT datadate FROM st.docnote"), QStringList{"2024-07-01"});
}

// The numbers are entered as D3, D1, D2, so entry order and number order differ. Starting on D3,
// next gives D1, next D2, back D1, top D3 and end D2; sorted by number, top would give D1 instead.
TEST_F(DocnoteTest, TheNavigatorFollowsTheOrderOfEntry) {
    addDocument("D3", "三");
    addDocument("D1", "一");
    addDocument("D2", "二");
    auto* w = openRegister();
    ASSERT_TRUE(w);
    EXPECT_EQ(shown(w), "D3");
    const struct {
        const char* button;
        const char* number;
    } moves[] = {{"nextbtn", "D1"}, {"nextbtn", "D2"}, {"backbtn", "D1"}, {"topbtn", "D3"}, {"endbtn", "D2"}};
    for (const auto& m : moves) {
        test::press(w, m.button);
        EXPECT_EQ(shown(w), m.number) << m.button;
    }
    EXPECT_FALSE(w->nav()->button("browbtn")->isVisible());
}

// Each topic tells the patterns apart. "100%付" needs 付 somewhere after 100, so it finds D1 (100%
// 現金付款) and not D4 (發票 100 份). In "O_B" the underscore stands for the quote of O'Brien.
TEST_F(DocnoteTest, TheQueryFindsANumberOrATopicPattern) {
    addDocument("D3", "報價單格式");
    addDocument("D1", "100% 現金付款");
    addDocument("D2", "O'Brien 報價說明");
    addDocument("D4", "發票 100 份");
    auto* w = openRegister();
    ASSERT_TRUE(w);
    test::press(w, "nextbtn");
    // A blank number or topic means that field is left untouched. The quit flag acts after the
    // typing, so the cancelled case does enter D2 and then drops it.
    const struct Case {
        const char* what;
        const char* number;
        const char* topic;
        bool quit;
        bool opens;          // the select list opens
        int row;             // chosen in it; -1 quits it
        QStringList listed;
        const char* at;      // the document shown after
    } cases[] = {
        {"a number", "D2", "", false, false, 0, {}, "D2"},
        {"a topic, listed in topic order", "", "報價", false, true, 1, {"D2", "D3"}, "D3"},
        {"% is any run", "", "100%付", false, true, 0, {"D1"}, "D1"},
        {"_ is any one character", "", "O_B", false, true, 0, {"D2"}, "D2"},
        {"a quote is a plain character", "", "'", false, true, 0, {"D2"}, "D2"},
        {"nothing found: OK answers blanks", "", "無此主題", false, true, 0, {}, "D3"},
        {"the list quit", "", "報價", false, true, -1, {"D2", "D3"}, "D3"},
        {"both blank", "", "", false, false, 0, {}, "D3"},
        {"cancelled", "D2", "", true, false, 0, {}, "D3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->nav()->end();
        // The list and the flag are fresh for each case, so a list window that never opens leaves
        // them empty and false.
        QStringList listed;
        bool opened = false;
        test::Driver d;
        d.on("文件資料查詢視窗", [&](QWidget* top) {
            auto* q = top->findChild<fw::QueryWindow*>();
            ASSERT_TRUE(q);
            // The query window is in edit mode from the start, while the register that called it
            // is expected to be back in browse mode once the query ends.
            EXPECT_EQ(q->pcondflag(), fw::ModeEdit);
            // Number and topic exclude each other: leaving one of them filled disables the other.
            if (*c.number) {
                test::typeAndLeave(q->codeField()->text1(), c.number);
                EXPECT_FALSE(q->criterion("topic")->isEnabled());
            }
            if (*c.topic) {
                test::typeAndLeave(q->criterion("topic")->text1(), QString::fromUtf8(c.topic));
                EXPECT_FALSE(q->codeField()->isEnabled());
            }
            QTest::mouseClick(c.quit ? q->quitButton() : q->okButton(), Qt::LeftButton);
        });
        d.on("文件資料瀏覽視窗", [&](QWidget* top) {
            opened = true;
            test::actOnList(top, {c.row}, &listed);
        });
        test::press(w, "seabtn");
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(shown(w), c.at);
        EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    }
}

TEST_F(DocnoteTest, ANumberNotOnFileIsRefusedInTheQuery) {
    addDocument("D1", "一");
    auto* w = openRegister();
    ASSERT_TRUE(w);
    MsgboxAnswerer answers;
    test::Driver d;
    d.on("文件資料查詢視窗", [&](QWidget* top) {
        auto* q = top->findChild<fw::QueryWindow*>();
        ASSERT_TRUE(q);
        test::typeAndLeave(q->codeField()->text1(), "D9");
        EXPECT_TRUE(q->codeField()->text1()->hasFocus());
        QTest::mouseClick(q->quitButton(), Qt::LeftButton);
    });
    test::press(w, "seabtn");
    const QStringList texts = answers.texts();
    ASSERT_FALSE(texts.isEmpty());
    // Compared as a set because the check may run more than once, for instance when the quit
    // button takes the focus. What counts is that no other message appears.
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()), QSet<QString>{"此資料不在檔內"});
}

// ---- pdocnote ----

class DocnotePrintTest : public DocnoteTest {
public:
    // One call of a print output: kind 1 came from the printer, kind 2 from the preview.
    struct Printed {
        int kind = 0;
        report::Document doc;
        QStringList numbers;  // the report rows' numbers
    };
    // The outputs are saved after printing::install(), so what is put back later is the installed
    // pair. The replacements capture this fixture and must not outlive it, which is why TearDown
    // restores the saved ones.
    void SetUp() override {
        DocnoteTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_GT(printing::copyMissingLayouts(test::testDirOf(__FILE__) + "/../../resources/rpt", dir.filePath("rpt")), 0);
        printing::install();
        saved = printing::outputs();
        printing::outputs().printer = [this](const printing::ReportJob& job, const report::Document& d,
                                             report::PageRange, QWidget*) { capture(1, job, d); };
        printing::outputs().preview = [this](const printing::ReportJob& job, const report::Document& d, QWidget*) {
            capture(2, job, d);
        };
        rt::state()._xtitle = QStringLiteral("大同國際貿易股份有限公司");
    }
    void TearDown() override {
        printing::outputs() = saved;
        DocnoteTest::TearDown();
    }
    // The rows' numbers are read out during the call, since the job is only lent by reference; the
    // document is kept as a copy for the PDF made later.
    void capture(int kind, const printing::ReportJob& job, const report::Document& d) {
        Printed p{kind, d, {}};
        for (const QVariantMap& r : test::printedRows(job)) p.numbers << r.value("helpno").toString();
        printed.push_back(p);
    }
    // Presses a button on the print window's panel. Inside this fixture the name hides
    // test::press, so the register's own buttons need the qualified call. A failed ASSERT leaves
    // only this function, not the case.
    static void press(DocnotePrint* w, const char* button) {
        QAbstractButton* b = w->panel()->button(QString::fromLatin1(button));
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << button;
        test::clickButton(b);
    }

    printing::Outputs saved;
    std::vector<Printed> printed;
};

// The documents are entered as D2, D1, D3, yet the range opens as D1 to D3, by number. Cut to
// D1–D2, the preview is called twice with one document each.
TEST_F(DocnotePrintTest, EachDocumentOfTheRangeIsPrintedAlone) {
    addDocument("D2", "報價條件說明", "1. 價格條件: FOB KEELUNG\n2. 付款方式: T/T 30% 訂金, 70% 出貨前付清\n3. 交期: 收到訂金後 45 天");
    addDocument("D1", "包裝說明", "每箱 24 PCS");
    addDocument("D3", "嘜頭說明", "");
    auto* w = openMenu<DocnoteWindow>("docnote", 3, 2);
    ASSERT_TRUE(w);
    test::Driver d;
    DocnotePrint* p = nullptr;
    d.on("文件資料列印", [&](QWidget* top) {
        p = top->findChild<DocnotePrint*>();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->pcondflag(), fw::ModeEdit);
        // The range starts at the first and the last number.
        EXPECT_EQ(p->range()->xbeginno()->text(), "D1");
        EXPECT_EQ(p->range()->xendno()->text(), "D3");
        test::typeAndLeave(p->range()->xendno(), "D2");
        rt::state()._xtoday = QDate(2024, 6, 15);  // the window's own start took the clock's
        press(p, "prvbtn");
        MsgboxAnswerer answers;
        // Its fields take numbers on file only: a range that holds none runs from the last to the first.
        test::typeAndLeave(p->range()->xbeginno(), "D3");
        test::typeAndLeave(p->range()->xendno(), "D1");
        press(p, "prtbtn");
        EXPECT_EQ(answers.texts(), QStringList{"無此資料"});
        p->release();
    });
    test::press(w, "prnbtn");
    // Both entries come from the preview. The print over D3 to D1 only gave its message; had it
    // reached the printer, there would be more than two.
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].kind, 2);
    EXPECT_EQ(printed[0].doc.layoutName, "rpdocnote");
    EXPECT_EQ(printed[0].numbers, QStringList{"D1"});
    EXPECT_EQ(printed[1].numbers, QStringList{"D2"});
    const QString pdf = dir.filePath("rpdocnote.pdf");
    // D2 is the one compared with the stored text because its details run over three lines and
    // contain percent signs and slashes.
    report::writePdf(printed[1].doc, pdf);
    test::expectGolden(test::testDirOf(__FILE__) + "/expected", "rpdocnote", test::pdfText(pdf));
}

// ---- The topic search on both engines ----

class TopicSearch : public test::DbTest {
protected:
    const db::Registry& registry() const override { return schema::registry(); }
    // The base opens the engine's database first. When it skips or fails there is nothing to
    // create the table in, so the set-up stops.
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_db->createTable(schema::registry().tableDef("st", "docnote"));
        // Numbers follow the position, so the first topic is D1 and the last D7. Neighbours differ
        // only in case, or only by a real underscore.
        const QStringList topics{"Price List", "price list", "100% 現金", "O'Brien", "報價_說明", "報價說明", "C:\\docs\\a"};
        for (int i = 0; i < topics.size(); ++i)
            insert("st.docnote", {"helpno", "topic"}, {QStringLiteral("D%1").arg(i + 1), topics[i]});
    }
};

TEST_P(TopicSearch, TheTypedPatternIsBoundWithItsWildcardsAndCaseCounts) {
    // "報價_說" needs exactly one character between 價 and 說, which D5 (報價_說明) has and D6 (報價說明) has
    // not; "報價_明" fits D6 and not D5, where two characters stand between. By default PostgreSQL
    // takes a backslash in LIKE as an escape and SQLite does not, so "\\d" holds both engines to
    // one answer.
    const struct {
        const char* typed;
        QStringList numbers;  // in topic order
    } cases[] = {
        {"Price", {"D1"}},
        {"ice l", {"D2"}},
        {"%現", {"D3"}},
        {"O_B", {"D4"}},
        {"'", {"D4"}},
        {"報價_說", {"D5"}},
        {"報價_明", {"D6"}},
        {"\\d", {"D7"}},  // a backslash escapes nothing
        {"'; DELETE FROM docnote; --", {}},
    };
    for (const auto& c : cases) {
        // The percent signs on both sides let the typed text match anywhere in the topic.
        std::unique_ptr<db::Cursor> hits =
            md::likeRows(*m_db, "docnote", "topic", u'%' + QString::fromUtf8(c.typed) + u'%', "hits");
        QStringList numbers;
        for (hits->top(); hits->hasRow(); hits->skip()) numbers << hits->text("helpno");
        EXPECT_EQ(numbers, c.numbers) << c.typed;
    }
    // The typed DELETE was searched for as text: all seven rows are still there.
    EXPECT_EQ(count("st.docnote"), 7);
}

// TEST_P cases run only once the suite is instantiated with its engines, which happens here.
ZQ_ENGINES(TopicSearch);

}  // namespace
}  // namespace zq
