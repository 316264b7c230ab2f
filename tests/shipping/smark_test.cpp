// The shipping-mark master and the text picker, driven as a user drives
// them: marks saved as texts or pictures, and texts fetched by a caller
// through getsmark from each of its sources.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QRadioButton>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/gendbc.h"
#include "framework/lookupfields.h"
#include "shipbed.h"
#include "shipping/getsmark.h"
#include "shipping/smark.h"
#include "gridtyping.h"

namespace zq {
namespace {

using shipping::GetSmark;
using shipping::SmarkWindow;

// A document window that calls the picker as the document windows do.
class Caller : public fw::StdForms {
public:
    // initialize() is called here so that every Caller is set up by the time open() hands it over.
    // Deriving from StdForms gives the picker a real form as its calling window.
    Caller() : StdForms(QStringLiteral("caller")) { initialize(); }
};

// Adds to the shipping bed what these tests share: marks written straight to the table, the master
// opened from its menu, and a whole round through the picker.
class SmarkTest : public test::ShipBed {
public:
    // Inserts the mark by SQL, not through the master, so the text reaches the table exactly as
    // given, trailing blanks included.
    void addMark(const QString& code, const QString& text) {
        rt::database().exec("INSERT INTO tr.smark (smarkno, context) VALUES (?, ?)", {code, text});
    }
    SmarkWindow* openMaster() { return openMenu<SmarkWindow>("smark", 5, 6); }
    // Calls getsmark with `customer` and runs `act` on it as it shows.
    fw::WindowAnswer callPicker(const std::any& args, std::function<void(GetSmark*)> act) {
        // Each call opens a Caller of its own, so a test can call the picker more than once
        // without one round resting on another.
        Caller* caller = open<Caller>();
        test::Driver d;
        // The handler has to be registered before callWindow, which returns only with the answer:
        // act must click OK or cancel inside the handler. Capturing act by reference is sound
        // because the call ends before this method returns.
        d.on("嘜頭/備註查詢視窗", [&](QWidget* top) {
            auto* g = top->findChild<GetSmark*>();
            // A failed ASSERT leaves only this lambda, not the test; act is then skipped and never
            // sees a null picker.
            ASSERT_TRUE(g);
            act(g);
        });
        const fw::WindowAnswer a = fw::callWindow(QStringLiteral("getsmark"), args, caller);
        // Shows that the handler ran exactly once; without this check a picker that never appeared
        // could pass for one that was cancelled.
        EXPECT_EQ(d.ran(), QStringList{"嘜頭/備註查詢視窗"});
        return a;
    }
};

TEST_F(SmarkTest, AMarkSavedInTheMasterIsAnsweredByThePickerExactly) {
    auto* w = openMaster();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "嘜頭資料管理系統");
    EXPECT_FALSE(w->isModal());
    EXPECT_FALSE(w->window()->isModal());
    for (const char* hidden : {"seabtn", "prnbtn"}) EXPECT_FALSE(w->cmd()->button(hidden)->isVisible()) << hidden;
    EXPECT_TRUE(w->markText()->isVisibleTo(w));
    EXPECT_FALSE(w->picture()->isVisibleTo(w));
    test::press(w, "newbtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    test::typeAndLeave(w->key()->text1(), "M1");
    QPlainTextEdit* text = w->markText();
    QTest::mouseClick(text->viewport(), Qt::LeftButton);
    QTest::keyClicks(text, "  ACME CO.");
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "C/NO. 1-UP  ");
    MsgboxAnswerer answers{IdNo};
    test::press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    // The text is read back from the table so that the picker's answer is later compared with what
    // was really stored, not with what was typed.
    const QString stored = rt::database().scalar("SELECT context FROM tr.smark WHERE smarkno = 'M1'").toString();
    EXPECT_TRUE(stored.startsWith("  ACME CO.")) << stored.toStdString();

    // A new mark under a code on file is refused when the code is left.
    test::press(w, "newbtn");
    // Drops the message of the save above, so the next check sees only what leaving the code field
    // brings up.
    answers.clear();
    test::typeAndLeave(w->key()->text1(), "M1");
    EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});
    answers.queue(IdYes);
    test::press(w, "abortbtn");

    // The customer code is handed over padded to ten characters: C1 and eight blanks.
    const fw::WindowAnswer a = callPicker(rt::OpenAt{QStringLiteral("C1        ")}, [](GetSmark* g) {
        test::typeAndLeave(g->markField()->text1(), "M1");
        QTest::mouseClick(g->okButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(a.picked());
    // Leading blanks and the line break stay; only the trailing blanks go.
    QString expected = stored;
    while (expected.endsWith(u' ')) expected.chop(1);
    EXPECT_EQ(a.value, expected);
    // Pins the ending to a literal as well, since the expected text above is itself derived from
    // the stored one.
    EXPECT_TRUE(a.value.endsWith("C/NO. 1-UP"));
}

TEST_F(SmarkTest, PictureMarksShowThePictureFieldAndRefuseAPathLongerThanItsField) {
    // Setting 308 at 1 makes the master show the picture field instead of the text; the first test
    // leaves it alone and sees the reverse. It is set before the window opens because the fields
    // are checked right after.
    test::setSetting(u'1', 308, "1");
    auto* w = openMaster();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->markText()->isVisibleTo(w));
    ASSERT_TRUE(w->picture()->isVisibleTo(w));
    test::press(w, "newbtn");
    test::typeAndLeave(w->key()->text1(), "P1");
    MsgboxAnswerer answers;
    // This path has 41 characters, and the refusal must mention 30; the path accepted further down
    // has 17.
    const QString tooLong = QStringLiteral("/srv/marks/customers/a-very-long-name.jpg");
    EXPECT_FALSE(w->picture()->takePath(tooLong));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.texts().first().contains("30")) << answers.texts().first().toStdString();
    // A refused path must not be left in the field, not even cut to fit.
    EXPECT_EQ(w->picture()->getkey1()->text1()->text().trimmed(), "");
    EXPECT_TRUE(w->picture()->takePath("/srv/marks/p1.jpg"));
    answers.queue(IdNo);
    test::press(w, "savebtn");
    // The three columns are joined with colons, so the closing colon with nothing after it shows
    // that a picture mark is saved with an empty text.
    EXPECT_EQ(column("SELECT smarkno || ':' || photopath || ':' || context FROM tr.smark"),
              QStringList{"P1:/srv/marks/p1.jpg:"});
    // The picker still answers the mark's text, here empty.
    const fw::WindowAnswer a = callPicker({}, [](GetSmark* g) {
        test::typeAndLeave(g->markField()->text1(), "P1");
        QTest::mouseClick(g->okButton(), Qt::LeftButton);
    });
    // An empty answer alone would not tell success from failure, so the kind is checked too.
    EXPECT_TRUE(a.picked());
    EXPECT_EQ(a.value, "");
}

TEST_F(SmarkTest, ThePickerAnswersTheTextOfEachSourceOrNoshow) {
    // The three trailing blanks are there to be dropped: the first case expects MARK ONE without
    // them.
    addMark("M1", "MARK ONE   ");
    addMark("M2", "");
    auto& db = rt::database();
    // C1 has both texts, with two trailing blanks after the bank's; C2 is on file with both empty.
    // C9 is left out on purpose, so that an empty text and a customer not on file can be told
    // apart.
    db.exec("INSERT INTO st.ctm (ctmno, rem, tbkname) VALUES ('C1', 'PAY BY L/C\nAT SIGHT', 'BANK OF TAIWAN  '), "
            "('C2', '', '')");
    // The leading blank and the closing line break must both come back, as trimming takes trailing
    // blanks only.
    db.exec("INSERT INTO st.docnote (helpno, topic, details) VALUES ('D1', 'T', ' DOC TEXT\n')");
    const struct Case {
        const char* what;
        const char* customer;  // null: opened without one
        // 1 takes the mark, 2 the customer's remark, 3 the customer's bank information, 4 the
        // document.
        int choice;
        const char* code;      // typed into the field of the choice
        bool quit;
        fw::WindowAnswer::Kind kind;
        const char* value;
    } cases[] = {
        {"a mark", "C1", 1, "M1", false, fw::WindowAnswer::Picked, "MARK ONE"},
        {"an empty mark", "C1", 1, "M2", false, fw::WindowAnswer::Picked, ""},
        {"no mark typed", "C1", 1, "", false, fw::WindowAnswer::Cancelled, "NOSHOW"},
        {"the customer's remark", "C1", 2, nullptr, false, fw::WindowAnswer::Picked, "PAY BY L/C\nAT SIGHT"},
        {"an empty remark", "C2", 2, nullptr, false, fw::WindowAnswer::Picked, ""},
        {"the bank information", "C1", 3, nullptr, false, fw::WindowAnswer::Picked, "BANK OF TAIWAN"},
        {"a customer not on file", "C9", 3, nullptr, false, fw::WindowAnswer::Cancelled, "NOSHOW"},
        {"no customer given", nullptr, 2, nullptr, false, fw::WindowAnswer::Cancelled, "NOSHOW"},
        {"a document", "C1", 4, "D1", false, fw::WindowAnswer::Picked, " DOC TEXT\n"},
        {"cancelled", "C1", 1, "M1", true, fw::WindowAnswer::Cancelled, "NOSHOW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::any args;
        // Without a customer args stays an empty std::any, which is how the picker is opened with
        // none.
        if (c.customer) args = rt::OpenAt{QString::fromLatin1(c.customer).leftJustified(10, u' ')};
        const fw::WindowAnswer a = callPicker(args, [&c](GetSmark* g) {
            EXPECT_EQ(g->windowTitle(), "嘜頭/備註查詢視窗");
            EXPECT_EQ(g->pcondflag(), fw::ModeEdit);
            EXPECT_EQ(g->choices()->value(), 1);
            // The choice is made before the typing because the document field is hidden until 4 is
            // chosen.
            test::choose(g->choices(), c.choice);
            if (c.code) test::typeAndLeave((c.choice == 4 ? g->documentField() : g->markField())->text1(), c.code);
            QTest::mouseClick(c.quit ? g->cancelButton() : g->okButton(), Qt::LeftButton);
        });
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.value, QString::fromLatin1(c.value));
    }
}

TEST_F(SmarkTest, ChoicesShowTheirFieldAndKeepWhatWasTyped) {
    addMark("M1", "FIRST");
    // Fifty characters, longer than the 40 the pick list shows, so a cut text can be told from the
    // whole one.
    addMark("M2", QString(50, u'X'));
    rt::database().exec("INSERT INTO st.docnote (helpno, details) VALUES ('D1', 'DOC')");
    MsgboxAnswerer answers;
    QStringList listed;
    const fw::WindowAnswer a = callPicker(rt::OpenAt{QStringLiteral("C1        ")}, [&](GetSmark* g) {
        EXPECT_TRUE(g->markField()->isVisible());
        EXPECT_FALSE(g->documentField()->isVisible());
        EXPECT_TRUE(g->markField()->text1()->hasFocus());
        // A code not on file is refused and keeps the focus.
        test::typeAndLeave(g->markField()->text1(), "M9");
        EXPECT_EQ(answers.texts(), QStringList{"此資料不在檔內"});
        EXPECT_TRUE(g->markField()->text1()->hasFocus());
        test::choose(g->choices(), 4);
        EXPECT_FALSE(g->markField()->isVisible());
        EXPECT_TRUE(g->documentField()->isVisible() && g->documentField()->isEnabled());
        test::typeInto(g->documentField()->text1(), "D1");
        test::choose(g->choices(), 2);
        EXPECT_FALSE(g->markField()->isVisible());
        EXPECT_FALSE(g->documentField()->isVisible());
        test::choose(g->choices(), 1);
        // D1 was typed under choice 4 and has since been hidden by choices 2 and 1; hiding a field
        // must not clear it.
        EXPECT_EQ(g->documentField()->text1()->text(), "D1");
        // The mark's pick list fills the field; OK answers that mark.
        test::Driver d;
        d.on("嘜頭選擇視窗", [&](QWidget* top) {
            auto* s = top->findChild<fw::Showgrid*>();
            ASSERT_TRUE(s);
            // Copied out of the handler because the list is gone by the time the texts are
            // compared.
            listed = test::shownColumn(s, 2);
            // Lines count from 0, so 1 is the second line, M2.
            test::actOnList(top, {1}, nullptr);
        });
        // Clears the refused M9 first, so that the list starts from the empty code and shows both
        // marks.
        test::typeInto(g->markField()->text1(), "");
        QTest::keyClick(g->markField()->text1(), Qt::Key_F2);
        EXPECT_EQ(g->markField()->text1()->text().trimmed(), "M2");
        QTest::mouseClick(g->okButton(), Qt::LeftButton);
    });
    // Every mark from the empty code on, its text cut to 40 characters.
    EXPECT_EQ(listed, (QStringList{"FIRST", QString(40, u'X')}));
    EXPECT_TRUE(a.picked());
    // All 50 characters come back although the list showed 40: the answer is the stored text, not
    // the list's line.
    EXPECT_EQ(a.value, QString(50, u'X'));
}

TEST_F(SmarkTest, ASaveOverAMarkChangedByAnotherWorkstationFailsAndShowsTheStoredMark) {
    addMark("M1", "OLD");
    auto* w = openMaster();
    ASSERT_TRUE(w);
    test::press(w, "editbtn");
    QPlainTextEdit* text = w->markText();
    QTest::mouseClick(text->viewport(), Qt::LeftButton);
    // Selects the old text so that the typing replaces OLD instead of adding to it.
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, "MINE");
    // The other change must fall between the start of the edit and the save. Made earlier, the
    // window would already have read THEIRS and there would be no conflict.
    peer().exec("UPDATE tr.smark SET context = 'THEIRS' WHERE smarkno = 'M1'");
    MsgboxAnswerer answers;
    test::press(w, "savebtn");
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.texts().first(), "存檔不成功!請檢查及重新輸入!(01111111111)");
    // The failed save also ends the edit: the window is back in browse mode, and MINE is gone from
    // both the field and the table.
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    EXPECT_EQ(text->toPlainText(), "THEIRS");
    EXPECT_EQ(column("SELECT context FROM tr.smark"), QStringList{"THEIRS"});
}

TEST_F(SmarkTest, AMarkDeletedByAnotherWorkstationIsNotFound) {
    addMark("M1", "GONE");
    // The mark is gone before the picker opens, so the code typed there has no row behind it and
    // OK must end as cancelled, not as an empty text picked.
    peer().exec("DELETE FROM tr.smark WHERE smarkno = 'M1'");
    const fw::WindowAnswer a = callPicker({}, [](GetSmark* g) {
        test::typeInto(g->markField()->text1(), "M1");
        test::clickButton(g->okButton());
    });
    EXPECT_TRUE(a.cancelled());
}

}  // namespace
}  // namespace zq
