// The phrase book and its pick list, driven as a user drives them: phrases
// added, numbered, changed and deleted in the grid, saved over another
// workstation's changes, and picked into the fields of another window.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>

#include "framework/fields.h"
#include "framework/gridbar.h"
#include "masterdata/sup.h"
#include "platform/db/cursor.h"
#include "shipbed.h"
#include "shipping/phrase.h"
#include "gridtyping.h"

namespace zq {
namespace {

using shipping::PhraseWindow;

class PhraseTest : public test::ShipBed {
public:
    void addPhrase(const QString& no, const QString& text) {
        rt::database().exec("INSERT INTO tr.phrase (phraseno, phrasename) VALUES (?, ?)", {no, text});
    }
    // "phraseno:phrasename" of every stored phrase, in text and entry order.
    QStringList stored() {
        return column("SELECT phraseno || ':' || phrasename FROM tr.phrase ORDER BY phrasename, _rowid");
    }
    PhraseWindow* openBook() { return openMenu<PhraseWindow>("phrase", 8, 6); }
    static void press(PhraseWindow* w, const char* button) {
        QAbstractButton* b = w->bar()->button(QString::fromLatin1(button));
        ASSERT_TRUE(b && b->isEnabled()) << button;
        test::clickButton(b);
    }
};

TEST_F(PhraseTest, PhrasesAreAddedNumberedChangedAndDeletedInOneSave) {
    for (int i = 1; i <= 12; ++i) addPhrase(i == 3 ? "" : QStringLiteral("%1").arg(i, 5, 10, QChar('0')),
                                            QStringLiteral("PHRASE %1").arg(i, 2, 10, QChar('0')));
    auto* w = openBook();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "片語資料建立");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    for (const char* hidden : {"seabtn", "prnbtn", "showbtn"}) EXPECT_FALSE(w->bar()->button(hidden)->isVisible()) << hidden;
    fw::Xbrowse* x = w->grid();
    EXPECT_EQ(test::cells(x, 2).size(), 12);
    // The text column fills the grid to its right edge.
    const int text = x->modelColumn(2);
    EXPECT_EQ(x->grid1()->columnViewportPosition(text) + x->grid1()->columnWidth(text), x->grid1()->viewport()->width());

    press(w, "editbtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
    // Down from the last row adds a blank one; entering its item number numbers it by its place.
    test::goToCell(x, 11, 2);
    QTest::keyClick(x->grid1(), Qt::Key_Down);
    ASSERT_EQ(x->model()->rowCount(), 13);
    test::goToCell(x, 12, 1);
    EXPECT_EQ(x->lineCursor()->text("phraseno"), "00013");
    test::typeCell(x, 12, 2, "A NEW ONE");
    // A row without a number gets its place too; one with a number keeps it.
    test::goToCell(x, 2, 1);
    test::goToCell(x, 1, 1);
    test::typeCell(x, 0, 2, "ZZ CHANGED");  // was PHRASE 01
    test::typeCell(x, 4, 2, "");            // PHRASE 05 loses its text: deleted at save
    MsgboxAnswerer answers;
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!"});
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    const QStringList expected{"00013:A NEW ONE",  "00002:PHRASE 02", "00003:PHRASE 03", "00004:PHRASE 04",
                               "00006:PHRASE 06",  "00007:PHRASE 07", "00008:PHRASE 08", "00009:PHRASE 09",
                               "00010:PHRASE 10",  "00011:PHRASE 11", "00012:PHRASE 12", "00001:ZZ CHANGED"};
    EXPECT_EQ(stored(), expected);
    // The grid shows the book again in text order.
    EXPECT_EQ(test::cells(x, 2).first(), "A NEW ONE");
    EXPECT_EQ(test::cells(x, 2).last(), "ZZ CHANGED");
}

TEST_F(PhraseTest, UndoDropsEveryChange) {
    addPhrase("00001", "付款方式 T/T");
    addPhrase("00002", "交貨期限");
    auto* w = openBook();
    ASSERT_TRUE(w);
    press(w, "editbtn");
    test::typeCell(w->grid(), 0, 2, "CHANGED");
    test::typeCell(w->grid(), 1, 1, "99999");
    press(w, "abortbtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    EXPECT_EQ(stored(), (QStringList{"00002:交貨期限", "00001:付款方式 T/T"}));
    // In Big5 order.
    EXPECT_EQ(test::cells(w->grid(), 2), (QStringList{"付款方式 T/T", "交貨期限"}));
    EXPECT_EQ(test::cells(w->grid(), 1), (QStringList{"00001", "00002"}));
}

TEST_F(PhraseTest, TheLastSaveWinsAndTwinTextsAreWrittenRowByRow) {
    addPhrase("00001", "SAME");
    addPhrase("00002", "SAME");
    addPhrase("00003", "OTHER");
    auto* w = openBook();
    ASSERT_TRUE(w);
    press(w, "editbtn");
    EXPECT_EQ(test::cells(w->grid(), 1), (QStringList{"00003", "00001", "00002"}));
    test::typeCell(w->grid(), 1, 1, "00007");
    test::typeCell(w->grid(), 1, 2, "CHANGED");
    // Another workstation renumbers that phrase meanwhile.
    peer().exec("UPDATE tr.phrase SET phraseno = '99999' WHERE phraseno = '00001'");
    MsgboxAnswerer answers;
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!"});
    // Only the row changed here is written, over the other workstation's number.
    EXPECT_EQ(stored(), (QStringList{"00007:CHANGED", "00003:OTHER", "00002:SAME"}));
}

// ---- seekphra in the fields of another window ----

class PhrasePickTest : public PhraseTest {
public:
    void SetUp() override {
        PhraseTest::SetUp();
        if (HasFatalFailure()) return;
        rt::registerWindow("sup", [](const rt::WindowArgs& a) -> QWidget* { return new md::SupWindow(a); });
        addPhrase("00002", "乙方負擔運費");
        addPhrase("00001", "ATTN: MR. LEE");
        rt::database().exec("INSERT INTO st.sup (supno, supname, addressc, rem) VALUES ('S1', 'ACME', '台北市 ', 'NOTE')");
    }
    void TearDown() override {
        rt::unregisterWindow("sup");
        PhraseTest::TearDown();
    }
    // Double-clicks `target` and acts on the pick list: the row to choose (-1 quits).
    QStringList pick(QWidget* target, int row) {
        QStringList listed;
        test::Driver d;
        d.on("片語選擇視窗", [&](QWidget* top) { test::actOnList(top, {row}, &listed); });
        QTest::mouseDClick(target, Qt::LeftButton);
        EXPECT_EQ(d.ran(), QStringList{"片語選擇視窗"});
        return listed;
    }
};

TEST_F(PhrasePickTest, FieldsAppendThePickedPhraseToTheirTrimmedText) {
    auto* w = openMenu<md::SupWindow>("sup", 0, 0);
    ASSERT_TRUE(w);
    test::press(w, "editbtn");
    QLineEdit* address = w->field("addressc")->text1();
    // Every phrase is listed in text order, whatever the field holds.
    EXPECT_EQ(pick(address, 1), (QStringList{"ATTN: MR. LEE", "乙方負擔運費"}));
    EXPECT_EQ(address->text(), "台北市乙方負擔運費");
    pick(address, -1);
    EXPECT_EQ(address->text(), "台北市乙方負擔運費");

    // The edit box appends the phrase as the list answers it; its column
    // keeps no trailing blanks.
    QWidget* memo = w->remarks()->viewport();
    pick(memo, 0);
    EXPECT_EQ(w->remarks()->toPlainText(), "NOTEATTN: MR. LEE");
    pick(memo, 0);
    EXPECT_EQ(w->remarks()->toPlainText(), "NOTEATTN: MR. LEEATTN: MR. LEE");
    pick(memo, -1);
    EXPECT_EQ(w->table().text("rem"), "NOTEATTN: MR. LEEATTN: MR. LEE");

    // The list answers the phrase as stored in its 40 characters.
    test::Driver d;
    d.on("片語選擇視窗", [&](QWidget* top) { test::actOnList(top, {1}, nullptr); });
    const fw::WindowAnswer a = fw::callWindow("seekphra", fw::PickRequest{QStringLiteral("ANY"), 5, 20}, w);
    EXPECT_TRUE(a.picked());
    EXPECT_EQ(a.value, QStringLiteral("乙方負擔運費").leftJustified(34, u' '));  // six characters of two bytes
}


TEST_F(PhrasePickTest, APhraseOfFortyCharactersShowsWholeInTheList) {
    const QString longest = QStringLiteral("FORTY CHARACTERS OF PHRASE TEXT, IN ALL.");
    ASSERT_EQ(longest.size(), 40);
    addPhrase("00003", longest);
    auto* w = openMenu<md::SupWindow>("sup", 0, 0);
    ASSERT_TRUE(w);
    test::press(w, "editbtn");
    // 1/106: "0" the phrase book's pick list, "1" the list of the phrases on this workstation's data.
    for (const char* list : {"0", "1"}) {
        SCOPED_TRACE(list);
        test::setSetting(u'1', 106, QString::fromLatin1(list));
        bool seen = false;
        test::Driver d;
        d.on("片語選擇視窗", [&](QWidget* top) {
            auto* s = top->findChild<fw::Showgrid*>();
            ASSERT_TRUE(s);
            QTableView* g = s->grid1();
            for (int r = 0; r < g->model()->rowCount(); ++r) {
                const QModelIndex i = g->model()->index(r, g->horizontalHeader()->logicalIndex(0));
                if (i.data().toString() != longest) continue;
                seen = true;
                EXPECT_GE(g->columnWidth(i.column()), g->fontMetrics().horizontalAdvance(longest));
                // Both columns in sight, the list not to be scrolled for them.
                const int last = g->horizontalHeader()->logicalIndex(1);
                EXPECT_LE(g->columnViewportPosition(last) + g->columnWidth(last), g->viewport()->width());
            }
            test::actOnList(top, {-1}, nullptr);
        });
        QTest::mouseDClick(w->field("addressc")->text1(), Qt::LeftButton);
        EXPECT_EQ(d.ran(), QStringList{"片語選擇視窗"});
        EXPECT_TRUE(seen);
    }
}

}  // namespace
}  // namespace zq
