// The dial windows: the dial group the customer window opens over its
// numbers, and the keypad with its search, its own list and the flag reset.
#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>

#include "callbed.h"
#include "framework/fields.h"
#include "framework/xbrowse.h"
#include "masterdata/ctm.h"
#include "masterdata/mdbed.h"
#include "relations/dial.h"
#include "widgettest.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

// Drives the two dial windows and judges them by the numbers that arrive in the host's fstatus
// table. Callout is reached through the customer window's dial button, Phonecall is opened
// directly. Both show their numbers in a list with a dial button per row, counted from 0. The
// numbers keep their dashes on screen and lose them when dialled.
class DialTest : public CallBed {
protected:
    QStringList dialled() {
        QStringList out;
        // Takes the part before the first | and skips the seven characters of callid=, so
        // callid=042|telidno=101 gives 042.
        for (const QString& r : host->rows("fstatus")) out << r.section('|', 0, 0).mid(7);
        return out;
    }
};

TEST_P(DialTest, TheCustomerWindowsDialButtonListsItsNumbersAndEachRowDials) {
    // The list text ends in a comma, which must not produce an empty fifth row: the numbers
    // expected are tel1, mobtel and the two group entries.
    addCustomer("C001", "大同公司", {"tel1", "mobtel", "tellist"}, {"02-1111", "0912-000", "03-1,04-2,"});
    QWidget* frame = rt::openWindow("ctm", 5, 1, rt::OpenAt{"C001"});
    ASSERT_TRUE(frame);
    auto* ctm = frame->findChild<md::CtmWindow*>();
    QStringList listed;
    bool shown = false;
    // Set up before the press, because the dialog appears and is dealt with while the press is
    // still running. The results go into outer variables, as a failed ASSERT in here leaves just
    // the lambda; shown proves that it ran at all.
    whenShown("callout", [&](QWidget* dialog) {
        shown = true;
        auto* w = dialog->findChild<relations::Callout*>();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), "電話撥號群組視窗");
        listed = w->list()->numbers();
        EXPECT_FALSE(w->list()->grid()->columnEditable(1));
        ASSERT_TRUE(w->list()->dialButton(1));
        test::clickButton(w->list()->dialButton(1));
        // Rows 1 and 3 are 0912-000 and 04-2, so the table should hold 0912000 and 042 in the
        // order clicked.
        test::clickButton(w->list()->dialButton(3));
        click(w, "exitbtn");
    });
    press(ctm, "dialbtn");
    EXPECT_TRUE(shown);
    EXPECT_EQ(listed, (QStringList{"02-1111", "0912-000", "03-1", "04-2"}));
    EXPECT_EQ(dialled(), (QStringList{"0912000", "042"}));
    click(ctm, "closebtn");
    settle();
    EXPECT_EQ(rt::state()._xtelstatus, 0);
}

TEST_P(DialTest, Keypad) {
    MsgboxAnswerer answers;
    auto* w = opened<relations::Phonecall>("phonecall");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
    // The blanks around 02 must be gone once keys are added: 02 followed by 1, 2, *, 0 and # reads
    // 0212*0#.
    fillField(w->numberField()->text1(), " 02 ");
    for (const char* k : {"key1", "key2", "keystar", "key0", "keyhash"}) click(w, k);
    EXPECT_EQ(w->numberField()->text1()->text(), "0212*0#");
    click(w, "dialbtn");
    EXPECT_EQ(dialled(), QStringList{"0212*0#"});

    // An empty field dials nothing and says nothing, even without tables.
    setSetting(u'5', 2, QString("nowhere").leftJustified(40));
    fillField(w->numberField()->text1(), "  ");
    click(w, "dialbtn");
    EXPECT_EQ(answers.count(), 0);
    // A blank row of the list still says that the tables are missing.
    w->list()->setNumbers({""});
    test::clickButton(w->list()->dialButton(0));
    EXPECT_EQ(answers.texts(), QStringList{"撥號主機設定錯誤,請檢查"});
    // The host still reads the folder it was made with, so the one row is the number dialled at
    // the start.
    EXPECT_EQ(dialled().size(), 1);
}

TEST_P(DialTest, KeypadSearchFillsTheListAndTheNumber) {
    addCustomer("C001", "大同公司", {"tel1", "mobtel", "tellist", "addressc"},
                {"02-1111", "0912-000", "03-1,04-2,", "台北市"});
    addCustomer("C002", "大同電子", {"tel2"}, {"05-999"});
    addCustomer("C003", "無電話行", {}, {});
    addCustomer("C004", "ABC Co", {"tel1"}, {"07-1"});
    MsgboxAnswerer answers;
    auto* w = opened<relations::Phonecall>("phonecall");
    ASSERT_TRUE(w);
    // The customer list answers the one chosen: here the first of the hits.
    QStringList hits;
    // Takes the place of the real customer list and records which rows it was handed. The lambda
    // keeps a reference to hits, so hits must live as long as the window can be opened. The answer
    // is the first code padded to ten characters.
    rt::registerWindow("lookctm", [&](const rt::WindowArgs&) -> QWidget* {
        db::Cursor& c = *fw::callerRows();  // the rows the caller hands
        hits.clear();
        for (c.top(); c.hasRow(); c.skip()) hits << c.text("ctmno");
        return fw::asModal(new FakeWindow("lookctm", hits.value(0).leftJustified(10)));
    });
    // The conditions are joined by and: 電子 alone fits C002 and 04-2 alone fits C001, so together
    // they find nobody. C00 finds nothing because a code must match whole, while name, phone and
    // address match on a part. A search with all fields empty counts as no hit.
    struct Case {
        const char* what;
        QString code, name, tel, address;
        QStringList hits;
    } cases[] = {
        {"nothing typed", "", "", "", "", {}},
        {"a number of the phone group", "", "", "04-2", "", {"C001"}},
        {"every filled condition must hold", "", "電子", "04-2", "", {}},
        {"a part of the name", "", "大同", "", "", {"C001", "C002"}},
        {"letter case counts", "", "abc", "", "", {}},
        {"the code is exact", "C00", "", "", "", {}},
        {"the address is contained", "", "", "", "北", {"C001"}},
    };
    relations::CallerFields& f = w->caller();
    for (const Case& c : cases) {
        // Cleared here as well as in the fake window, since a search without hits may not open it
        // and would leave the previous case's codes behind.
        hits.clear();
        answers.clear();
        fillField(f.code->text1(), c.code);
        fillField(f.name->text1(), c.name);
        fillField(f.tel->text1(), c.tel);
        fillField(f.address->text1(), c.address);
        click(w, "searchbtn");
        EXPECT_EQ(hits, c.hits) << c.what;
        EXPECT_EQ(answers.texts(), c.hits.isEmpty() ? QStringList{"查無資料"} : QStringList()) << c.what;
        EXPECT_EQ(f.tel->text1()->text(), c.tel) << "the search fields keep what was typed";
    }
    // The last pick: C001's numbers in the order tel1, mobtel, group; the first in the number field.
    EXPECT_EQ(w->list()->numbers(), (QStringList{"02-1111", "0912-000", "03-1", "04-2"}));
    EXPECT_EQ(w->numberField()->text1()->text(), "02-1111");
    test::clickButton(w->list()->dialButton(2));
    // Row 2 is 03-1. It is the first number dialled in this test, as searching and picking a
    // customer fill the fields without dialling.
    EXPECT_EQ(dialled(), QStringList{"031"});

    // A customer without numbers leaves the list as it was.
    for (fw::Getkey* k : {f.code, f.tel, f.address}) fillField(k->text1(), "");
    fillField(f.name->text1(), "無電話");
    click(w, "searchbtn");
    EXPECT_EQ(w->list()->numbers().size(), 4);

    click(w, "clearbtn");
    EXPECT_TRUE(w->list()->numbers().isEmpty());
    EXPECT_TRUE(w->numberField()->text1()->text().isEmpty());
    EXPECT_TRUE(f.name->text1()->text().isEmpty());

    // 離開: the flag is 0.
    rt::state()._xtelstatus = 1;
    // Taken before the click, because w may be destroyed together with its frame and must not be
    // used afterwards.
    QPointer<QWidget> frame = w->window();
    click(w, "exitbtn");
    settle();
    EXPECT_FALSE(frame);
    EXPECT_EQ(rt::state()._xtelstatus, 0);
}

ZQ_ENGINES(DialTest);

}  // namespace
}  // namespace zq::test
