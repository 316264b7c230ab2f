// The customer window with its details and contacts windows, driven as a
// user drives them, over a built ST database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "masterdata/ctm.h"
#include "masterdata/ctmm.h"
#include "masterdata/getaddr.h"
#include "mdbed.h"
#include "platform/db/cursor.h"
#include "runtime/init.h"
#include "gridtyping.h"

namespace zq {
namespace {

using test::FakeWindow;
using test::press;
using test::type;
using test::fillField;

using md::AttentionWindow;
using md::CtmmWindow;
using md::CtmWindow;

// Clicks a radio button on its indicator, as the user does.
void clickOption(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

class CtmTest : public test::RecordBed {
public:
    // The base set-up goes first. The three real windows are then registered by name, which
    // openCtm() and the windows' own buttons depend on.
    void SetUp() override {
        RecordBed::SetUp();
        // A fixed program date, so that the date given to a new customer can be compared exactly
        // and differs from dates typed in the tests.
        rt::state()._xtoday = QDate(2026, 12, 27);
        rt::registerWindow("ctm", md::makeCtm);
        rt::registerWindow("ctmm", md::makeCtmm);
        rt::registerWindow("attention", md::makeAttention);
    }
    // Takes back the registrations made by the test, so a later test does not find a fake under a
    // real window's name. A name may be unregistered twice here, as when a test has already
    // removed its own fake.
    void TearDown() override {
        RecordBed::TearDown();
        for (const QString& n : fakes) rt::unregisterWindow(n);
        for (const char* n : {"ctm", "ctmm", "attention"}) rt::unregisterWindow(n);
    }

    // Registers a window `name` that runs `act` with its arguments and answers `answer`.
    void fake(const QString& name, std::function<void(const rt::WindowArgs&)> act = {}, QString answer = {}) {
        fakes << name;
        // The factory runs later, when something opens the window, so it holds its own copies of
        // the name, action and answer. Whatever the action captures by reference must still be
        // alive at that time.
        rt::registerWindow(name, [name, act, answer](const rt::WindowArgs& a) -> QWidget* {
            // The action runs before the fake window is built, so it sees the caller's state
            // exactly as it stands at the moment of opening.
            if (act) act(a);
            return fw::asModal(new FakeWindow(name, answer));
        });
    }
    // Inserts a customer directly, past the window and its checks. `more` is a comma-separated
    // column list and `values` must hold one value per column in it; with an empty `more` the
    // values are ignored.
    void addCustomer(const QString& no, const QString& name, const QString& more = {}, const QVariantList& values = {}) {
        QString columns = "ctmno, ctmname", marks = "?, ?";
        QVariantList all{no, name};
        if (!more.isEmpty()) {
            columns += ", " + more;
            // One mark per extra value: "dts, placeno" with two values gives four columns and "?,
            // ?, ?, ?".
            for (int i = 0; i < values.size(); ++i) marks += ", ?";
            all += values;
        }
        rt::database().exec(QStringLiteral("INSERT INTO st.ctm (%1) VALUES (%2)").arg(columns, marks), all);
    }
    // C002 goes in before C001 on purpose: a window that opened on the first row inserted, not the
    // lowest code, would fail the tests.
    void seedCustomers() {
        addCustomer("C002", "乙商行");
        addCustomer("C001", "甲貿易");
        addCustomer("C003", "丙企業");
    }
    // Opens the window through the registry with a menu pair and an optional request. The
    // CtmWindow is looked up inside the widget that comes back. Failures here are not fatal and
    // may return null, so a caller that wants to stop must assert on the result.
    CtmWindow* openCtm(int col = 5, int row = 1, const std::any& request = {}) {
        QWidget* w = rt::openWindow("ctm", col, row, request);
        EXPECT_TRUE(w);
        if (!w) return nullptr;
        auto* c = w->findChild<CtmWindow*>();
        EXPECT_TRUE(c);
        return c;
    }
    // Reads the database, not the window, so it proves what was really written. The column text is
    // put into the SQL as it is, so an expression works too; storedRow() relies on that.
    std::string stored(const QString& no, const QString& column) {
        return rt::database()
            .scalar(QStringLiteral("SELECT %1 FROM st.ctm WHERE ctmno = ?").arg(column), {no})
            .toString()
            .toStdString();
    }
    QStringList codes() { return column("SELECT ctmno FROM st.ctm ORDER BY ctmno"); }
    // Finds the details or contacts window inside the widget that openDetails() or openContacts()
    // returned. Null in gives a recorded failure and null out, so callers assert on the result.
    template <class S>
    S* satellite(QWidget* opened) {
        EXPECT_TRUE(opened);
        return opened ? opened->findChild<S*>() : nullptr;
    }
    // The click goes to the viewport, which is the part of a QPlainTextEdit that takes the mouse.
    // Characters are sent as key events carrying their text, because Chinese characters have no Qt
    // key code of their own.
    static void typeMemo(QPlainTextEdit* e, const QString& text) {
        test::showPageOf(e);
        QTest::mouseClick(e->viewport(), Qt::LeftButton);
        for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Gives null when the column's control is not a line edit. Columns such as paytype and payday
    // have other controls and are cast separately in the tests.
    static QLineEdit* input(md::CtmSatellite* s, const QString& column) {
        return qobject_cast<QLineEdit*>(s->control(column));
    }

    // Names to unregister in TearDown(). A test that registers a window without fake() must add
    // the name itself; duplicates occur when one name is faked repeatedly.
    QStringList fakes;
};

// An empty key, a blank one and the unknown C009 all fall back to the lowest code, C001. A key
// padded with trailing blanks still finds C002.
TEST_F(CtmTest, OpeningShowsThePassedCustomerOrTheFirst) {
    seedCustomers();
    struct Case {
        QString key;
        const char* code;
    } cases[] = {{{}, "C001"}, {"C003", "C003"}, {"C009", "C001"}, {"   ", "C001"}, {"C002      ", "C002"}};
    for (const Case& c : cases) {
        const std::string name = c.key.toStdString();
        CtmWindow* w = openCtm(5, 1, rt::OpenAt{c.key});
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), "客戶基本資料管理系統");
        EXPECT_EQ(w->key()->text1()->text(), c.code) << name;
        EXPECT_EQ(w->edit("ctmname")->text().toStdString(), stored(c.code, "ctmname")) << name;
        EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
        EXPECT_TRUE(w->window()->isModal());
        EXPECT_TRUE(w->window()->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(rt::state()._xtelstatus, 1) << name;
        // QPointer turns null when the widget is deleted, which is how the check below tells a
        // destroyed window from a merely hidden one.
        QPointer<QWidget> dialog = w->window();
        press(w, "closebtn");
        QCoreApplication::processEvents();
        // Deferred deletes are sent explicitly, since processEvents() alone does not guarantee
        // that they are carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(rt::state()._xtelstatus, 0) << name;
        EXPECT_FALSE(dialog) << name;
    }
}

// The rights string is stored for the pair 5, 1. Opened with that pair the window hides New and
// disables Delete; opened with 0, 0 it shows and enables all five buttons, although the string is
// still in place.
TEST_F(CtmTest, RightsFollowTheMenuPairOnlyWhenGiven) {
    seedCustomers();
    test::setSetting(u'1', 40, "1");
    // Set before the window opens, so that the rights are there whenever the window reads them.
    rt::state().ur(5, 1) = "1000000000";
    CtmWindow* limited = openCtm(5, 1);
    EXPECT_FALSE(limited->cmd()->button("newbtn")->isVisible());
    EXPECT_FALSE(limited->cmd()->button("delbtn")->isEnabled());
    press(limited, "closebtn");
    CtmWindow* full = openCtm(0, 0);
    for (const char* b : {"newbtn", "seabtn", "editbtn", "delbtn", "prnbtn"}) {
        EXPECT_TRUE(full->cmd()->button(b)->isVisible()) << b;
        EXPECT_TRUE(full->cmd()->button(b)->isEnabled()) << b;
    }
}

TEST_F(CtmTest, NewCustomerIsDatedAndMarkedAndAnEditKeepsItsSource) {
    // Source and place are stored as empty strings, so the edit at the end can show that saving an
    // old customer does not fill in the source.
    addCustomer("C001", "甲貿易", "dts, placeno", {"", ""});
    CtmWindow* w = openCtm();
    MsgboxAnswerer answers;
    // A blank place shows no option chosen.
    for (QRadioButton* b : w->place()->buttons()) EXPECT_FALSE(b->isChecked());

    press(w, "newbtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->edit("datadate")->value().toDate(), rt::state()._xtoday);
    // F7 moves to the English name, F5 back to the customer code.
    w->window()->activateWindow();
    // A widget reports focus only while its window is active, so without this wait the focus
    // checks after F7 and F5 would depend on timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    QTest::mouseClick(w->edit("tel1"), Qt::LeftButton);
    QTest::keyClick(w->edit("tel1"), Qt::Key_F7);
    EXPECT_TRUE(w->edit("ectmname")->hasFocus());
    QTest::keyClick(w->edit("ectmname"), Qt::Key_F5);
    EXPECT_TRUE(w->key()->text1()->hasFocus());
    type(w->key()->text1(), "C010");
    type(w->edit("ctmname"), "台灣進出口有限公司");
    type(w->edit("tel1"), "02-2345");
    type(w->edit("salesno"), "S01");
    type(w->edit("credit"), "50000");
    clickOption(w->place()->buttons()[1]);
    // The answer has to be queued before the press: the save puts up its question while the click
    // is still being handled. No ends the entry and returns to browse.
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    EXPECT_EQ(codes(), (QStringList{"C001", "C010"}));
    EXPECT_EQ(stored("C010", "ctmname"), "台灣進出口有限公司");
    EXPECT_EQ(stored("C010", "datadate"), rt::state()._xtoday.toString(Qt::ISODate).toStdString());  // the program date the window set
    // The source was never typed; the window supplied it for the new row.
    EXPECT_EQ(stored("C010", "dts"), "TR-出口貿易");
    EXPECT_EQ(stored("C010", "placeno"), "國外");
    EXPECT_EQ(stored("C010", "salesno"), "S01");
    EXPECT_EQ(stored("C010", "credit"), "50000");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);

    // Yes after a new customer starts another, dated again.
    press(w, "newbtn");
    type(w->key()->text1(), "C011");
    // A date typed over the preset one must survive the save. C011 is stored with 2025-01-02,
    // while the next new row starts again from the program date.
    type(w->edit("datadate"), rt::formatDate(QDate(2025, 1, 2)));
    answers.queue(IdYes);
    press(w, "savebtn");
    EXPECT_EQ(stored("C011", "datadate"), "2025-01-02");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->edit("datadate")->value().toDate(), rt::state()._xtoday);
    // Drops the second new row that Yes started, so the window can move to an existing customer.
    press(w, "abortbtn");

    // An old customer edited keeps its source.
    press(w, "topbtn");
    press(w, "editbtn");
    type(w->edit("tel2"), "03-111");
    clickOption(w->place()->buttons()[0]);
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(stored("C001", "tel2"), "03-111");
    // The place changed from blank to a chosen option in the same save, yet the empty source
    // stayed empty.
    EXPECT_EQ(stored("C001", "dts"), "");
    EXPECT_EQ(stored("C001", "placeno"), "國內");
}

// The duplicate check must cover both ways a code can enter the field, typing and the F2 picker,
// and must let a free code through from the picker without a message.
TEST_F(CtmTest, CodeOnFileIsRefusedTypedOrPicked) {
    seedCustomers();
    CtmWindow* w = openCtm();
    MsgboxAnswerer answers;
    press(w, "newbtn");
    type(w->key()->text1(), "C002");
    EXPECT_FALSE(w->key()->text1()->valid());
    EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});

    // Captured by reference below, so the test can read the request after each F2 and change the
    // picked code between two presses. fake() would not do, since it copies its answer once.
    fw::PickRequest pickArgs;
    QString pick = "C003";
    fakes << "seekctm";
    rt::registerWindow("seekctm", [&](const rt::WindowArgs& a) -> QWidget* {
        pickArgs = a.as<fw::PickRequest>();
        return fw::asModal(new FakeWindow("seekctm", pick));
    });
    answers.clear();
    // A partial code is left in the field so that the picker's request can be checked: it must
    // arrive as the start value, along with position 5, 20.
    type(w->key()->text1(), "C00");
    QTest::mouseClick(w->key()->text1(), Qt::LeftButton);
    QTest::keyClick(w->key()->text1(), Qt::Key_F2);
    EXPECT_EQ(QString("%1/%2/%3").arg(pickArgs.start).arg(pickArgs.top).arg(pickArgs.left), "C00/5/20");
    EXPECT_EQ(w->key()->text1()->text(), "C003");
    EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});
    // The refusal shows the message but does not end the new entry; the user can still pick
    // another code.
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);

    answers.clear();
    // C100 is not on file, so the same route now gives no message and the customer can be saved.
    pick = "C100";
    QTest::mouseClick(w->key()->text1(), Qt::LeftButton);
    QTest::keyClick(w->key()->text1(), Qt::Key_F2);
    EXPECT_EQ(w->key()->text1()->text(), "C100");
    EXPECT_EQ(answers.count(), 0);
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(codes(), (QStringList{"C001", "C002", "C003", "C100"}));
}

TEST_F(CtmTest, EditUndoDeleteAndNavigator) {
    seedCustomers();
    CtmWindow* w = openCtm();
    MsgboxAnswerer answers;
    // Each step starts where the one before ended: C001, next to C002, end to C003, back to C002,
    // top to C001. The order of the pairs therefore matters.
    for (auto [button, code] : {std::pair{"nextbtn", "C002"}, {"endbtn", "C003"}, {"backbtn", "C002"}, {"topbtn", "C001"}}) {
        press(w, button);
        EXPECT_EQ(w->key()->text1()->text(), code) << button;
    }
    press(w, "editbtn");
    // The code is the row's key and is locked during an edit; other fields stay open.
    EXPECT_FALSE(w->key()->text1()->canEnter());
    type(w->edit("email"), "a@b.tw");
    typeMemo(w->remarks(), "老客戶");
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(stored("C001", "email"), "a@b.tw");
    EXPECT_EQ(stored("C001", "rem"), "老客戶");

    press(w, "editbtn");
    type(w->edit("email"), "x@y");
    press(w, "abortbtn");
    // Undo must bring back the last saved address, not the empty one the customer started with.
    EXPECT_EQ(w->edit("email")->text(), "a@b.tw");
    EXPECT_EQ(stored("C001", "email"), "a@b.tw");

    // No keeps all three customers. Yes then removes C001, and the window moves on to the row that
    // followed it, C002.
    answers.queue(IdNo);
    press(w, "delbtn");
    EXPECT_EQ(codes().size(), 3);
    answers.queue(IdYes);
    press(w, "delbtn");
    EXPECT_EQ(codes(), (QStringList{"C002", "C003"}));
    EXPECT_EQ(w->key()->text1()->text(), "C002");
}

// The numbers are offered in the order telephone 1, telephone 2, mobile, then group list, with
// blanks trimmed and empty fields left out. A group number counts when a comma ends it:
// "03-1,04-2" offers 03-1 alone, while "03-1,04-2," offers both.
TEST_F(CtmTest, DialListsTheNumbersAndTheGroup) {
    struct Case {
        const char* name;
        const char* tel1;
        const char* tel2;
        const char* mobtel;
        const char* tellist;
        QStringList offered;  // empty: nothing is dialled
    } cases[] = {
        {"all kinds", " 02-1111 ", "", "0912-000", "03-1,04-2,", {"02-1111", "0912-000", "03-1", "04-2"}},
        {"last group number without comma", "02-1111", "", "", "03-1,04-2", {"02-1111", "03-1"}},
        {"group only", "", "", "", " 05-3, ", {"05-3"}},
        {"both telephones", "02-1", "02-2", "", "", {"02-1", "02-2"}},
    };
    // Codes run C001 to C004 in the order of the cases, so one press of Next after each case
    // brings up the customer for the following one.
    int n = 0;
    for (const Case& c : cases)
        addCustomer(QStringLiteral("C%1").arg(++n, 3, 10, QChar(u'0')), c.name, "tel1, tel2, mobtel, tellist",
                    {c.tel1, c.tel2, c.mobtel, c.tellist});
    // Sorts after the numbered customers, so the last Next of the loop lands on the one without
    // any telephone.
    addCustomer("C999", "無電話");
    QStringList offered;
    QStringList fields;
    QString alias;
    // The dial table has to be read from inside the fake, while the window is being opened; by the
    // time the press returns it has been erased.
    fake("callout", [&](const rt::WindowArgs&) {
        db::DataSession* s = fw::callerSession();
        // Inside a lambda a failed ASSERT leaves the lambda alone; the test itself goes on to its
        // own checks.
        ASSERT_TRUE(s);
        // The table's alias is taken from the shared state and kept, so the test can later ask the
        // customer window's session whether the cursor is gone.
        alias = rt::state().cTfile;
        db::Cursor& t = s->at(alias);
        fields.clear();
        for (const db::CursorColumn& col : t.columns()) fields << col.def.name + " " + col.def.typeText();
        for (t.top(); t.hasRow(); t.skip()) offered << t.text("tel");
    });
    test::setSetting(u'5', 1, "1");
    CtmWindow* w = openCtm();
    MsgboxAnswerer answers;
    for (const Case& c : cases) {
        offered.clear();
        press(w, "dialbtn");
        EXPECT_EQ(offered, c.offered) << c.name;
        EXPECT_EQ(fields, (QStringList{"tel C(30)", "rem C(30)"}));
        EXPECT_FALSE(w->session().cursor(alias)) << "the dial table is erased";
        press(w, "nextbtn");
    }
    EXPECT_EQ(answers.count(), 0);
    offered.clear();
    // Now on C999: the message appears and the dialler is not opened, so the list cleared just
    // before stays empty.
    press(w, "dialbtn");
    EXPECT_EQ(answers.texts(), QStringList{"未輸入任何電話可以撥號"});
    EXPECT_TRUE(offered.isEmpty());
}

TEST_F(CtmTest, MailMessageAndDialFollowTheirSettingsAndMode) {
    addCustomer("C001", "甲貿易", "email, tel1", {"a@b.tw", "02-1"});
    int mails = 0, messages = 0, dials = 0;
    md::PartyRequest party;
    // The mail and message fakes write the same `party`, so it has to be cleared between the two
    // presses to tell whose data it holds.
    fake("addmail", [&](const rt::WindowArgs& a) {
        ++mails;
        party = a.as<md::PartyRequest>();
    });
    fake("addmsg", [&](const rt::WindowArgs& a) {
        ++messages;
        party = a.as<md::PartyRequest>();
    });
    fake("callout", [&](const rt::WindowArgs&) { ++dials; });
    // The window is opened once, before the settings are changed, so the tests below also show
    // that it follows a setting changed while it is open.
    CtmWindow* w = openCtm();
    MsgboxAnswerer answers;

    // During New or Edit nothing happens, whatever the settings say.
    for (const char* setting : {"0", "1"}) {
        test::setSetting(u'5', 51, setting);
        test::setSetting(u'5', 1, setting);
        press(w, "editbtn");
        for (const char* b : {"mailbtn", "msgbtn", "dialbtn"}) press(w, b);
        press(w, "abortbtn");
        press(w, "newbtn");
        for (const char* b : {"mailbtn", "msgbtn", "dialbtn"}) press(w, b);
        press(w, "abortbtn");
    }
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(mails + messages + dials, 0);

    // Switched off: only the information message.
    test::setSetting(u'5', 51, "0");
    test::setSetting(u'5', 1, "0");
    for (const char* b : {"mailbtn", "msgbtn", "dialbtn"}) press(w, b);
    // One message per button, and none of the three windows opened.
    EXPECT_EQ(answers.count(), 3);
    EXPECT_EQ(mails + messages + dials, 0);

    test::setSetting(u'5', 51, "1");
    test::setSetting(u'5', 1, "1");
    press(w, "mailbtn");
    EXPECT_EQ(mails, 1);
    EXPECT_EQ(party.type, "客戶");
    EXPECT_EQ(party.no.trimmed(), "C001");
    EXPECT_EQ(party.name.trimmed(), "甲貿易");
    EXPECT_EQ(party.email.trimmed(), "a@b.tw");
    // Without this the next check could pass on the data left by the mail button.
    party = {};
    press(w, "msgbtn");
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(party.no.trimmed(), "C001");
    press(w, "dialbtn");
    EXPECT_EQ(dials, 1);

    // Without their windows the buttons say so.
    for (const char* n : {"addmail", "addmsg", "callout"}) rt::unregisterWindow(n);
    answers.clear();
    for (const char* b : {"mailbtn", "msgbtn", "dialbtn"}) press(w, b);
    EXPECT_EQ(answers.texts(),
              (QStringList{"此功能尚未提供 (addmail)", "此功能尚未提供 (addmsg)", "此功能尚未提供 (callout)"}));
}

TEST_F(CtmTest, CalendarAndPrint) {
    seedCustomers();
    // Optional, so that "never opened" can be told apart from a request with default contents.
    std::optional<fw::CalendarRequest> calendarArgs;
    // The fake answers with a leap day as text, which must reach the date field as the date
    // 2024-02-29.
    fake("zqcalendar", [&](const rt::WindowArgs& a) { calendarArgs = a.as<fw::CalendarRequest>(); }, "2024-02-29");
    int prints = 0;
    fake("pctmcart", [&](const rt::WindowArgs& a) {
        ++prints;
        // The print window is opened without a request object, so it gets no customer from its
        // arguments.
        EXPECT_FALSE(a.request.has_value());
    });
    CtmWindow* w = openCtm();
    press(w, "calebtn");
    EXPECT_FALSE(calendarArgs) << "browse: the calendar does nothing";
    press(w, "editbtn");
    press(w, "calebtn");
    ASSERT_TRUE(calendarArgs);
    EXPECT_EQ(w->edit("datadate")->value().toDate(), QDate(2024, 2, 29));
    MsgboxAnswerer answers{IdNo};
    press(w, "savebtn");
    EXPECT_EQ(stored("C001", "datadate"), "2024-02-29");
    press(w, "prnbtn");
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
}

// The three windows work on one row in memory. What is typed in the details or contacts window
// appears at once in the customer window, goes to the database with its save, and is reverted by
// its undo.
TEST_F(CtmTest, DetailsAndContactsEditTheRowThatTheWindowSaves) {
    addCustomer("C001", "甲貿易", "addressr, usecredit, salesno", {"台北市", 1200, "S1"});
    addCustomer("C002", "乙商行");
    CtmWindow* w = openCtm();
    MsgboxAnswerer answers;
    // Edit comes before the satellites are opened, because they take their mode when they open.
    press(w, "editbtn");
    auto* d = satellite<CtmmWindow>(w->openDetails());
    auto* a = satellite<AttentionWindow>(w->openContacts());
    ASSERT_TRUE(d && a);
    EXPECT_EQ(d->windowTitle(), "客戶基本資料");
    EXPECT_EQ(a->windowTitle(), "聯絡人資料");
    EXPECT_EQ(a->objectName(), "stdforms");
    EXPECT_EQ(d->pcondflag(), fw::ModeEdit);
    // Not modal, so the user can work in the customer window while the satellites stay open.
    EXPECT_FALSE(d->window()->isModal());
    EXPECT_EQ(input(d, "addressr")->text(), "台北市");
    EXPECT_EQ(input(d, "usecredit")->text(), "1200");
    // The used credit is shown but takes no input, even in edit mode.
    EXPECT_FALSE(input(d, "usecredit")->isEnabled());

    type(input(d, "idno"), "12345678");
    type(input(d, "salesno"), "S9");
    EXPECT_EQ(w->edit("salesno")->text(), "S9") << "the same field on the customer window";
    clickOption(qobject_cast<fw::Opkey*>(d->control("paytype"))->buttons()[1]);
    auto* payday = qobject_cast<fw::Spin*>(d->control("payday"));
    auto* debtday = qobject_cast<fw::Spin*>(d->control("debtday"));
    EXPECT_EQ(payday->maximum(), 999);
    EXPECT_EQ(debtday->maximum(), 31);
    EXPECT_EQ(debtday->minimum(), 0);
    QTest::mouseClick(payday, Qt::LeftButton);
    // Selecting the whole text makes the typed digits replace the old value; otherwise they would
    // be added to it.
    payday->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(payday, "60");
    debtday->findChild<QLineEdit*>()->selectAll();
    // The 4 is accepted, but the 5 would make 45 and is dropped, which leaves 4 as the value that
    // is later saved.
    QTest::keyClicks(debtday, "45");  // refused: above 31
    EXPECT_EQ(debtday->value(), 4);
    type(input(a, "attention3"), "王小明");
    type(input(a, "atel3"), "02-333");
    type(input(a, "aemail10"), "wang@c.tw");
    EXPECT_EQ(stored("C001", "idno"), "") << "nothing is written before the save";

    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(stored("C001", "idno"), "12345678");
    EXPECT_EQ(stored("C001", "salesno"), "S9");
    EXPECT_EQ(stored("C001", "paytype"), "2");
    EXPECT_EQ(stored("C001", "payday"), "60");
    EXPECT_EQ(stored("C001", "debtday"), "4");
    EXPECT_EQ(stored("C001", "attention3"), "王小明");
    EXPECT_EQ(stored("C001", "atel3"), "02-333");
    EXPECT_EQ(stored("C001", "aemail10"), "wang@c.tw");
    // The window left edit mode: the satellites only show now.
    EXPECT_EQ(d->pcondflag(), fw::ModeBrowse);
    EXPECT_EQ(a->pcondflag(), fw::ModeBrowse);
    // Typing into a satellite that has gone back to browse leaves the field as it was.
    type(input(d, "idno"), "99");
    EXPECT_EQ(input(d, "idno")->text(), "12345678");

    // Undo in the customer window reverts the details' edits too.
    press(w, "editbtn");
    // Closed and opened again because a satellite that has fallen back to browse does not join a
    // later edit. The new one opens while the window is in edit mode and so takes input.
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    d = satellite<CtmmWindow>(w->openDetails());
    ASSERT_TRUE(d);
    type(input(d, "idno"), "87654321");
    // The keystrokes are already in the customer window's row, before any save.
    EXPECT_EQ(w->table().text("idno"), "87654321");
    press(w, "abortbtn");
    EXPECT_EQ(input(d, "idno")->text(), "12345678");
    EXPECT_EQ(stored("C001", "idno"), "12345678");
}

// A satellite may write only while the edit it was opened in lasts. Once that ends it still
// follows the window from row to row, but just as a display.
TEST_F(CtmTest, SatellitesNeverEditAnotherRow) {
    addCustomer("C001", "甲貿易", "idno", {"11111111"});
    addCustomer("C002", "乙商行", "idno", {"22222222"});
    CtmWindow* w = openCtm();
    MsgboxAnswerer answers;
    int picks = 0;
    fake("getaddr", [&](const rt::WindowArgs&) { ++picks; }, "100台北市");

    // Opened in browse: nothing takes input, and the window's later edit does not change that.
    auto* d = satellite<CtmmWindow>(w->openDetails());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->pcondflag(), fw::ModeBrowse);
    press(w, "editbtn");
    type(input(d, "idno"), "99");
    clickOption(qobject_cast<fw::Opkey*>(d->control("paytype"))->buttons()[1]);
    // The address pickers are a second way into the row, so they must be dead too; the counter
    // shows that the picker window was not even opened.
    for (QPushButton* b : d->pickers()) test::clickButton(b);
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(w->table().text("idno"), "11111111");
    EXPECT_EQ(w->table().number("paytype").toString(), "0");
    press(w, "abortbtn");
    d->close();

    // Opened in edit: the window moving to another row ends the editing here.
    press(w, "editbtn");
    d = satellite<CtmmWindow>(w->openDetails());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->pcondflag(), fw::ModeEdit);
    press(w, "abortbtn");
    EXPECT_EQ(d->pcondflag(), fw::ModeBrowse);
    press(w, "nextbtn");
    // The satellite has moved with the window to C002, and the typing that follows must not reach
    // that customer.
    EXPECT_EQ(input(d, "idno")->text(), "22222222");
    type(input(d, "idno"), "33");
    EXPECT_EQ(w->table().text("idno"), "22222222");

    // A New in the window shows the blank row here, still only showing.
    press(w, "newbtn");
    EXPECT_EQ(input(d, "idno")->text(), "");
    EXPECT_EQ(d->pcondflag(), fw::ModeBrowse);
    press(w, "abortbtn");
    EXPECT_EQ(answers.count(), 0);
}

// The picked text is added to the trimmed field. The cases share one edit and build on each other:
// the empty answer trims the address to 台北市, and the next one extends it to 台北市大安區. A blank at the
// start of the answer itself is kept.
TEST_F(CtmTest, AddressPickerAppendsToTheTrimmedField) {
    addCustomer("C001", "甲貿易", "addressr, addresss3", {"  台北市  ", "高雄"});
    QString answer;
    fake("getaddr", {}, "");
    CtmWindow* w = openCtm();
    press(w, "editbtn");
    auto* d = satellite<CtmmWindow>(w->openDetails());
    ASSERT_TRUE(d);
    struct Case {
        int picker;
        const char* column;
        const char* answer;
        const char* expected;
    } cases[] = {
        {0, "addressr", "", "台北市"},
        {0, "addressr", "大安區", "台北市大安區"},
        {1, "addresss", "100台北市", "100台北市"},
        {3, "addresss3", " 前鎮區", "高雄 前鎮區"},
    };
    for (const Case& c : cases) {
        // Registers the name again, so that the next press gets this case's answer.
        fake("getaddr", {}, c.answer);
        test::clickButton(d->pickers()[c.picker]);
        EXPECT_EQ(w->table().text(c.column), c.expected) << c.answer;
        EXPECT_EQ(input(d, c.column)->text(), c.expected) << c.answer;
        // The cursor must stand at the end, so that the user can go on typing the rest of the
        // address.
        EXPECT_EQ(input(d, c.column)->cursorPosition(), input(d, c.column)->text().size());
    }
}

// The real picker: after its OK the keys go on at the end of the address.
TEST_F(CtmTest, KeysAfterTheAddressPickerFollowItsAnswer) {
    addCustomer("C001", "甲貿易", "addressr", {"台北市"});
    // Registered by hand, since this test wants the real picker; the list entry makes TearDown()
    // remove it.
    fakes << "getaddr";
    rt::registerWindow("getaddr", md::makeGetaddr);
    CtmWindow* w = openCtm();
    press(w, "editbtn");
    auto* d = satellite<CtmmWindow>(w->openDetails());
    ASSERT_TRUE(d);
    test::clickAt(input(d, "addressr"), input(d, "addressr")->rect().center(), "addressr");
    test::onModal([&](QWidget* m) {
        ASSERT_TRUE(m->findChild<md::GetAddr*>());
        test::clickButton(m->findChild<QPushButton*>("char31"));
        test::clickButton(m->findChild<QPushButton*>("okbtn"));
    });
    test::clickButton(d->pickers()[0]);
    // Keys typed before the details window is active again could go elsewhere, so the test waits
    // up to two seconds for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == d->window(); }, 2000));
    QTest::qWait(50);
    test::typeKeys("9");
    // The 3 comes from the picker and the 9 from the keyboard. Had the field been selected or the
    // cursor moved, the 9 would have replaced text or landed elsewhere.
    EXPECT_EQ(w->table().text("addressr"), "台北市39");
}

// With setting 1 a grade of 5 is accepted and 7 refused; with 0 nothing but 0 is accepted; with 2
// even 8 passes. A refusal puts the grade to 0 and does not restore the former value: after 5 was
// kept, the refused 3 leaves 0.
TEST_F(CtmTest, DealerGradeFollowsTheDealerPriceSetting) {
    addCustomer("C001", "甲貿易");
    struct Case {
        const char* setting;
        const char* typed;
        const char* kept;
        const char* message;
    } cases[] = {
        {"1", "7", "0", "輸入錯誤請重新輸入"},
        {"1", "5", "5", nullptr},
        {"0", "3", "0", "系統參數設定無盤商價,盤商等級應屬0"},
        {"0", "0", "0", nullptr},
        {"2", "8", "8", nullptr},
    };
    CtmWindow* w = openCtm();
    press(w, "editbtn");
    auto* d = satellite<CtmmWindow>(w->openDetails());
    ASSERT_TRUE(d);
    for (const Case& c : cases) {
        // A fresh answerer for each case, so its texts hold the messages of this entry alone.
        MsgboxAnswerer answers;
        test::setSetting(u'1', 274, c.setting);
        QLineEdit* grade = input(d, "outside");
        fillField(grade, QString::fromLatin1(c.typed));
        EXPECT_EQ(w->table().number("outside").toString(), c.kept) << c.setting << "/" << c.typed;
        EXPECT_EQ(grade->text().trimmed(), c.kept);
        EXPECT_EQ(answers.texts(), c.message ? QStringList{c.message} : QStringList{}) << c.setting << "/" << c.typed;
    }
}

// ---- Two workstations on one customer, on both engines ----

class CtmWorkstations : public test::OnEngines<CtmTest> {
public:
    void SetUp() override {
        OnEngines::SetUp();
        // The base may skip or fail for an engine, and neither leaves this method by itself.
        // Without the return the inserts would run with no usable database.
        if (HasFatalFailure() || IsSkipped()) return;
        addCustomer("C001", "甲貿易", "email, tel1, usecredit", {"a@b.tw", "02-1111", 7844});
        addCustomer("C002", "乙商行");
    }
    // The details window the MORE button opened.
    static CtmmWindow* details(CtmWindow* w) {
        press(w, "morebtn");
        // The details window is opened by a button and not returned, so it is searched for among
        // the top-level widgets, either as one itself or inside one.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CtmmWindow*>(top) ? qobject_cast<CtmmWindow*>(top) : top->findChild<CtmmWindow*>())
                return d;
        ADD_FAILURE() << "no details window";
        return nullptr;
    }
    // The customer's stored "email|tel1|usecredit".
    std::string storedRow() { return stored("C001", "email || '|' || tel1 || '|' || CAST(usecredit AS INTEGER)"); }
};

// The save is refused when the other side changed any field this window writes, even one not
// touched here: a new tel1 there means the email typed here is lost. A change to usecredit does
// not count, so 7844 + 788 = 8632 and the new email are both kept.
TEST_P(CtmWorkstations, ASaveOverAnotherWorkstationsEditFailsAndShowsTheStoredCustomer) {
    const QString failed = "存檔不成功!請檢查及重新輸入!(01111111111)", saved = "存檔完畢!是否繼續";
    const struct {
        const char* what;
        const char* other;  // the other workstation's write, before this one saves
        QString message;
        const char* row;    // stored afterwards, and what the window shows: email|tel1|usecredit
    } cases[] = {
        {"nothing else", "", saved, "mine@b.tw|02-1111|7844"},
        {"the same field", "UPDATE st.ctm SET email = 'theirs@b.tw' WHERE ctmno = 'C001'", failed,
         "theirs@b.tw|02-1111|7844"},
        {"another field", "UPDATE st.ctm SET tel1 = '02-9999' WHERE ctmno = 'C001'", failed, "a@b.tw|02-9999|7844"},
        // A slip saved there moves the used credit, which this window does not write.
        {"a slip's credit", "UPDATE st.ctm SET usecredit = usecredit + 788 WHERE ctmno = 'C001'", saved,
         "mine@b.tw|02-1111|8632"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the row back to the same start before the window reads it, because the case before
        // may have changed it.
        rt::database().exec("UPDATE st.ctm SET email = 'a@b.tw', tel1 = '02-1111', usecredit = 7844 WHERE ctmno = 'C001'");
        CtmWindow* w = openCtm();
        ASSERT_TRUE(w);
        MsgboxAnswerer answers{IdNo};
        press(w, "editbtn");
        fillField(w->edit("email"), "mine@b.tw");
        // The other write is finished after the edit began and before the save, so the save meets
        // changed data, not a lock.
        if (*c.other) peer().exec(QString::fromLatin1(c.other));
        press(w, "savebtn");
        EXPECT_EQ(answers.texts(), QStringList{c.message});
        EXPECT_EQ(storedRow(), c.row);
        // Saved or not, the window is back in browse mode on the customer as stored.
        EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
        EXPECT_TRUE(w->cmd()->button("editbtn")->isEnabled());
        EXPECT_FALSE(w->cmd()->button("savebtn")->isEnabled());
        EXPECT_EQ(w->key()->text1()->text(), "C001");
        // Opened after the save, so the credit it shows must come from the row as read again: 8632
        // in the last case, not the 7844 read at opening.
        CtmmWindow* d = details(w);
        ASSERT_TRUE(d);
        const QStringList row = QString::fromLatin1(c.row).split(u'|');
        EXPECT_EQ(w->edit("email")->text(), row[0]);
        EXPECT_EQ(w->edit("tel1")->text(), row[1]);
        EXPECT_EQ(input(d, "usecredit")->text(), row[2]);
        closeWindows();
    }
}

// Here the other side holds a lock and has changed nothing. Retry after it lets go saves normally.
// Cancel reports a failed save but stays in edit mode with the typed email, unlike a save refused
// over changed data, which returns to browse.
TEST_P(CtmWorkstations, ASaveWaitingOnAnotherWorkstationShowsItIsBusyAndAsksAfterTheLockTimeout) {
    const QString locked = "目前檔案被鎖定,請重試";
    const struct {
        const char* what;
        int answer;  // to the busy question, once the other lets go
        QStringList messages;
        const char* row;  // stored afterwards
        int mode;
    } cases[] = {
        {"retry", IdRetry, {locked, "存檔完畢!是否繼續"}, "mine@b.tw|02-1111|7844", fw::ModeBrowse},
        {"cancel", IdCancel, {locked, "存檔不成功!請檢查及重新輸入!(01111111111)"}, "a@b.tw|02-1111|7844", fw::ModeEdit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CtmWindow* w = openCtm();
        ASSERT_TRUE(w);
        press(w, "editbtn");
        fillField(w->edit("email"), "mine@b.tw");
        // The other workstation holds the customer's row (on SQLite its database) in a write of its own.
        db::Database& other = peer();
        other.begin();
        // Takes the lock with the dialect's own clause and a write that sets tel1 to itself. The
        // row is held but its contents stay the same, so the save can succeed once the lock is
        // gone.
        other.rows("SELECT ctmno FROM st.ctm WHERE ctmno = 'C001'" + other.dialect().lockRows());
        other.exec("UPDATE st.ctm SET tel1 = tel1 WHERE ctmno = 'C001'");
        MsgboxAnswerer answers;
        // The first answer is for the busy question, the second for the message that follows it.
        answers.queue({c.answer, IdNo});
        QElapsedTimer clock;
        // Stays at -1 if the question never comes, which then fails the 300 millisecond check. The
        // cursor shapes start at -1 for the same reason.
        qint64 askedAfter = -1;
        bool busyWhenAsked = false;
        int cursorWhenAsked = -1, cursorInSave = -1;
        answers.onAnswer = [&](const MsgboxRecord& r) {
            // The hook also runs for the closing message, which must not overwrite what was
            // recorded at the busy question.
            if (r.kind != u'R') return;
            askedAfter = clock.elapsed();
            busyWhenAsked = !w->cmd()->button("savebtn")->isEnabled() && !w->cmd()->button("abortbtn")->isEnabled();
            if (const QCursor* k = QApplication::overrideCursor()) cursorWhenAsked = k->shape();
            other.rollback();  // let go while the question is up
        };
        w->cmd()->inSaveHook = [&] {
            if (const QCursor* k = QApplication::overrideCursor()) cursorInSave = k->shape();
        };
        clock.start();
        press(w, "savebtn");
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_GE(askedAfter, 300) << "asked before the lock timeout of the bed";
        EXPECT_TRUE(busyWhenAsked) << "the tool bar was not in its busy state while the save waited";
        EXPECT_EQ(cursorWhenAsked, Qt::ArrowCursor);
        // With Cancel the save does not go through, so the cursor seen by the hook is checked for
        // Retry alone.
        if (c.answer == IdRetry) {
            EXPECT_EQ(cursorInSave, Qt::WaitCursor);
        }
        // Every override cursor set during the save must be taken off again, or the application
        // would keep showing it.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(storedRow(), c.row);
        EXPECT_EQ(w->pcondflag(), c.mode);
        EXPECT_EQ(w->cmd()->button("savebtn")->isEnabled(), c.mode == fw::ModeEdit);
        EXPECT_EQ(w->edit("email")->text(), "mine@b.tw");
        // If the question never came, the other transaction is still open and would block the
        // reset below and the next case.
        if (other.inTransaction()) other.rollback();
        closeWindows();
        // The retry case stored the new email; the cancel case expects to find the old one
        // untouched.
        rt::database().exec("UPDATE st.ctm SET email = 'a@b.tw' WHERE ctmno = 'C001'");
    }
}

// Tests written with TEST_P run only once their suite is instantiated, so the two workstation
// tests depend on this line.
ZQ_ENGINES(CtmWorkstations);

}  // namespace
}  // namespace zq
