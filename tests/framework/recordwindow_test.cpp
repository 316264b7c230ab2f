// A window built from its description: over the header view cashout_v with
// its lines, and over the plain table cashout. The fields are bound to their
// columns with the columns' widths, Save refuses a blank key and writes the
// header with its lines, Query and Browse position on the answered code.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/recordwindow.h"
#include "framework/xbrowse.h"
#include "recordbed.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

using fw::Control;


fw::RecordDesc paymentDesc() {
    return {.name = QStringLiteral("cashdesc"),
            .title = QStringLiteral("付款單維護"),
            .view = QStringLiteral("cashout_v"),
            .key = QStringLiteral("cashino"),
            .keyCaption = QStringLiteral("付款單號"),
            .keyPickTable = QStringLiteral("cashout"),
            .keyPickTag = QStringLiteral("cashoutn"),
            .queryWindow = QStringLiteral("cashsfmt"),
            .fields = {{.column = QStringLiteral("supno"), .caption = QStringLiteral("廠商代號")},
                       {.column = QStringLiteral("paybank"), .caption = QStringLiteral("付款銀行"), .phrase = true},
                       {.column = QStringLiteral("cashday"), .caption = QStringLiteral("天"), .beside = true},
                       {.column = QStringLiteral("remark"), .caption = QStringLiteral("備註"), .control = Control::Memo,
                        .col = 1},
                       {.column = QStringLiteral("outplace"), .caption = QStringLiteral("地點"),
                        .control = Control::Options, .col = 1, .options = {QStringLiteral("國內"), QStringLiteral("國外")}},
                       {.column = QStringLiteral("getkeyc1"), .caption = QStringLiteral("自定(C1)"), .unbound = true,
                        .hidden = true}},
            .buttons = {{.name = QStringLiteral("copybtn"), .caption = QStringLiteral("複製"), .accessKey = u'Q'}},
            .lines = {{.view = QStringLiteral("cashotra_v"),
                       .columns = {{QStringLiteral("tradeno"), QStringLiteral("單號")},
                                   {QStringLiteral("tpay"), QStringLiteral("付款金額")}}}}};
}

class PaymentDesc : public fw::RecordWindow {
public:
    explicit PaymentDesc(const rt::WindowArgs& args = {}) : RecordWindow(paymentDesc()) {
        // The window's own rule: every line takes the header's number.
        finish(args);
    }
    bool saving() override {
        db::Cursor& l = session().at(QStringLiteral("cashotra_v"));
        for (int i = 0; i < l.rowsInOrder(); ++i) {
            l.gotoRow(i);
            l.setValue(QStringLiteral("cashino"), table().text(QStringLiteral("cashino")));
        }
        return true;
    }
    void press(const char* name) {
        QAbstractButton* b = cmd()->button(QString::fromLatin1(name));
        if (!b) b = nav()->button(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        test::clickButton(b);
    }
};

// The same window as a document: the header above pages, the fields on the
// first page, the line view on two pages with other columns.
class PagedPayment : public fw::RecordWindow {
public:
    PagedPayment() : RecordWindow(pagedDesc()) { finish({}); }
    static fw::RecordDesc pagedDesc() {
        fw::RecordDesc d = paymentDesc();
        d.name = QStringLiteral("cashpaged");
        d.pages = {QStringLiteral("TERM"), QStringLiteral("ITEM"), QStringLiteral("AMOUNT")};
        for (fw::FieldDesc& f : d.fields) f.page = 1;
        d.fields.front().page = 0;  // supno stays in the header
        d.buttons << fw::ButtonDesc{.name = QStringLiteral("pickbtn"), .caption = QStringLiteral("..."),
                                    .beside = QStringLiteral("supno")};
        d.lines.front().page = 2;
        d.lines << fw::LinesDesc{.view = QStringLiteral("cashotra_v"),
                                 .page = 3,
                                 .columns = {{QStringLiteral("tpay"), QStringLiteral("付款金額")},
                                             {QStringLiteral("tdis"), QStringLiteral("折讓")}}};
        d.buttons.front().page = 2;
        return d;
    }
};

// The payment window with leave rules on two fields, each noting the
// value of its column as the rule found it.
class LeavingPayment : public fw::RecordWindow {
public:
    LeavingPayment() : RecordWindow(leavingDesc(this)) { finish({}); }
    static fw::RecordDesc leavingDesc(LeavingPayment* w) {
        fw::RecordDesc d = paymentDesc();
        d.name = QStringLiteral("cashleave");
        d.field(u"supno").left = [w] { w->ran << QStringLiteral("supno ") + w->table().text(QStringLiteral("supno")); };
        d.fields.insert(1, fw::FieldDesc{.column = QStringLiteral("paydate"), .caption = QStringLiteral("付款日期")});
        d.field(u"paydate").left = [w] {
            w->ran << QStringLiteral("paydate ") + w->table().value(QStringLiteral("paydate")).toDate().toString(Qt::ISODate);
        };
        return d;
    }
    QStringList ran;
};

// The field's whole text selected by the keys, so that typing replaces it.
void selectText(QWidget* field) {
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
}

class RecordWindowTest : public RecordBed {
protected:
    void TearDown() override {
        rt::unregisterWindow(QStringLiteral("cashsfmt"));
        RecordBed::TearDown();
    }
};

TEST_F(RecordWindowTest, BuildsItsControlsBoundWithTheColumnsWidths) {
    seed();
    auto* w = open<PaymentDesc>();
    ASSERT_TRUE(w->key());
    EXPECT_EQ(w->key()->objectName(), QStringLiteral("fgetkey1"));
    EXPECT_EQ(w->keyWidth(), 10);  // cashino C(10), from the table's definition
    EXPECT_EQ(w->key()->text1()->text(), QStringLiteral("P001"));

    const struct {
        const char* name;
        const char* className;
        bool visible;
    } cases[] = {{"supno", "zq::fw::Getkey", true},   {"paybank", "zq::fw::Getkey", true},
                 {"cashday", "zq::fw::Getkey", true}, {"remark", "zq::fw::Textget", true},
                 {"outplace", "zq::fw::Opkey", true}, {"getkeyc1", "zq::fw::Getkey", false},
                 {"copybtn", "zq::fw::Scmdbtn", true}, {"xbrowse1", "zq::fw::Xbrowse", true}};
    for (const auto& c : cases) {
        QWidget* found = w->form()->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_TRUE(found) << c.name;
        EXPECT_STREQ(found->metaObject()->className(), c.className) << c.name;
        EXPECT_EQ(found->isVisibleTo(w), c.visible) << c.name;
    }
    EXPECT_EQ(w->edit(QStringLiteral("supno"))->text(), QStringLiteral("S1"));
    auto* width = dynamic_cast<const fw::Big5WidthValidator*>(w->edit(QStringLiteral("supno"))->validator());
    ASSERT_TRUE(width);
    EXPECT_EQ(width->bytes(), 10);
    EXPECT_TRUE(w->field(QStringLiteral("paybank"))->penablephrase);
    EXPECT_EQ(w->edit(QStringLiteral("getkeyc1"))->boundColumn(), QString());
    // The tool bar works on the header view and its line view.
    EXPECT_EQ(w->cmd()->ptablename, QStringLiteral("cashout_v"));
    EXPECT_EQ(w->cmd()->pitemtable[0], QStringLiteral("cashotra_v"));
    EXPECT_TRUE(w->cmd()->potom && w->cmd()->pviewdbf);
    EXPECT_EQ(w->lineGrid()->pbrowselect, QStringLiteral("cashotra_v"));
    EXPECT_EQ(w->lineGrid()->columnCount(), 2);
}

TEST_F(RecordWindowTest, PagesHoldTheirFieldsGridsAndButtons) {
    seed();
    auto* w = open<PagedPayment>();
    QTabWidget* pages = w->pageFrame();
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(1), QStringLiteral("ITEM"));
    const struct {
        const char* name;
        int page;  // -1: the header
    } cases[] = {{"supno", -1}, {"paybank", 0}, {"remark", 0}, {"xbrowse1", 1}, {"copybtn", 1}, {"xbrowse2", 2}};
    for (const auto& c : cases) {
        QWidget* found = w->form()->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_TRUE(found) << c.name;
        int on = -1;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(found)) on = i;
        EXPECT_EQ(on, c.page) << c.name;
    }
    // One line view under two grids: the tool bar writes it once.
    EXPECT_EQ(w->cmd()->pitemtable[0], QStringLiteral("cashotra_v"));
    EXPECT_EQ(w->cmd()->pitemtable[1], QString());
    pages->setCurrentIndex(2);
    EXPECT_EQ(w->lineGrid(1)->columnCount(), 2);
    EXPECT_EQ(w->lineGrid(1)->pbrowselect, QStringLiteral("cashotra_v"));
}

TEST_F(RecordWindowTest, TabGoesThroughTheHeaderBeforeThePages) {
    // The pages are made before the header's later fields; Tab still runs
    // number, header fields, then the pages, passing over a button beside a field.
    seed();
    auto* w = open<PagedPayment>();
    ASSERT_TRUE(activateWindowOf(w));
    QTest::mouseClick(w->cmd()->button(QStringLiteral("newbtn")), Qt::LeftButton);
    QWidget* number = w->key()->text1();
    ASSERT_TRUE(number->isEnabled());
    QTest::mouseClick(number, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), number);
    QTest::keyClick(number, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->edit(QStringLiteral("supno")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(w->pageFrame()->isAncestorOf(QApplication::focusWidget()));
    QTest::mouseClick(w->cmd()->button(QStringLiteral("abortbtn")), Qt::LeftButton);
}

TEST_F(RecordWindowTest, SaveRefusesABlankKeyThenWritesTheHeaderWithItsLines) {
    seed();
    MsgboxAnswerer answers;
    auto* w = open<PaymentDesc>();
    w->press("newbtn");
    ASSERT_EQ(w->pcondflag(), fw::ModeNew);
    w->press("savebtn");
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("付款單號無法為空白,故不可存檔")});  // from the key's caption
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);  // entries kept

    QTest::keyClicks(w->key()->text1(), "P009");
    QTest::keyClicks(w->edit(QStringLiteral("supno")), "S9");
    db::Cursor& l = w->session().at(QStringLiteral("cashotra_v"));
    l.append();
    l.setValue(QStringLiteral("tradeno"), QStringLiteral("T9"));
    answers.queue(IdNo);  // no other one after it
    w->press("savebtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse) << answers.texts().join(u'|').toStdString();
    EXPECT_TRUE(headers().contains(QStringLiteral("P009:S9")));
    EXPECT_TRUE(storedLines().contains(QStringLiteral("P009/T9")));
}

TEST_F(RecordWindowTest, QueryPositionsOnTheAnsweredCode) {
    seed();
    rt::registerWindow(QStringLiteral("cashsfmt"), [](const rt::WindowArgs&) -> QWidget* {
        auto* query = new fw::StdForms(QStringLiteral("cashsfmt"), false);
        query->initialize();
        query->answerPicked(QStringLiteral("P002"));
        QTimer::singleShot(0, query, [query] { query->release(); });
        return fw::asModal(query);
    });
    auto* w = open<PaymentDesc>();
    w->press("seabtn");
    EXPECT_EQ(w->key()->text1()->text(), QStringLiteral("P002"));
    EXPECT_EQ(w->edit(QStringLiteral("supno"))->text(), QStringLiteral("S2"));
}

TEST_F(RecordWindowTest, OpenedWithACodeStandsOnIt) {
    seed();
    auto* w = open<PaymentDesc>(rt::WindowArgs{.request = rt::OpenAt{QStringLiteral("P003")}});
    EXPECT_EQ(w->key()->text1()->text(), QStringLiteral("P003"));
    auto* other = open<PaymentDesc>(rt::WindowArgs{.request = rt::OpenAt{QStringLiteral("P404")}});
    EXPECT_EQ(other->key()->text1()->text(), QStringLiteral("P001"));  // not on file: the first
}

// A field's leave rule runs each time the user leaves it by Tab or by a
// click, after its check, with the value the check let through; never after
// the check refused, nor as the window moves the focus itself.
TEST_F(RecordWindowTest, AFieldsLeaveRuleRunsAtEachLeaveByTheUserAfterItsCheck) {
    seed();
    auto* w = open<LeavingPayment>();
    ASSERT_TRUE(activateWindowOf(w));
    fw::FieldEdit* supno = w->edit(QStringLiteral("supno"));
    fw::FieldEdit* date = w->edit(QStringLiteral("paydate"));
    fw::FieldEdit* bank = w->edit(QStringLiteral("paybank"));
    QTest::mouseClick(w->cmd()->button(QStringLiteral("editbtn")), Qt::LeftButton);
    ASSERT_EQ(w->pcondflag(), fw::ModeEdit);

    QTest::mouseClick(supno, Qt::LeftButton);
    selectText(supno);
    QTest::keyClicks(supno, "S7");
    QTest::keyClick(supno, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), date);
    EXPECT_EQ(w->ran, QStringList{"supno S7"});
    {
        // A month 13 is refused by Tab and by a click: the focus stays, no rule runs.
        MsgboxAnswerer answers;
        QTest::keyClicks(date, "20241301");
        QTest::keyClick(date, Qt::Key_Tab);
        QTest::mouseClick(bank, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(answers.texts(), (QStringList{"日期不正確,請重新輸入", "日期不正確,請重新輸入"}));
        EXPECT_EQ(QApplication::focusWidget(), date);
        EXPECT_EQ(w->ran, QStringList{"supno S7"});
    }
    QTest::keyClicks(QApplication::focusWidget(), "20240306");
    QTest::mouseClick(bank, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), bank);
    EXPECT_EQ(w->ran, (QStringList{"supno S7", "paydate 2024-03-06"}));

    // Left again as it is: the rule runs at every leave.
    QTest::mouseClick(supno, Qt::LeftButton);
    QTest::keyClick(supno, Qt::Key_Tab);
    EXPECT_EQ(w->ran, (QStringList{"supno S7", "paydate 2024-03-06", "supno S7"}));

    // Typed, then undone by F4: the window goes back to browse and moves the
    // focus itself, which runs no rule.
    QTest::mouseClick(supno, Qt::LeftButton);  // the date left by a click
    EXPECT_EQ(w->ran, (QStringList{"supno S7", "paydate 2024-03-06", "supno S7", "paydate 2024-03-06"}));
    selectText(supno);
    QTest::keyClicks(supno, "S8");
    QTest::keyClick(supno, Qt::Key_F4);
    ASSERT_EQ(w->pcondflag(), fw::ModeBrowse);
    ASSERT_NE(QApplication::focusWidget(), supno);
    QTest::mouseClick(w->lineGrid()->grid1()->viewport(), Qt::LeftButton);
    EXPECT_EQ(w->ran, (QStringList{"supno S7", "paydate 2024-03-06", "supno S7", "paydate 2024-03-06"}));
    EXPECT_EQ(headers().first(), QStringLiteral("P001:S1"));
}

}  // namespace
}  // namespace zq::test
