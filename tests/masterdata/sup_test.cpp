// The supplier window driven as a user drives it, over a built ST database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/recordbed.h"
#include "masterdata/seeksup.h"
#include "masterdata/sup.h"
#include "mdbed.h"
#include "platform/db/cursor.h"
#include "widgettest.h"
#include "gridtyping.h"

namespace zq {
namespace {

using test::press;
using test::type;
using test::text;

using md::SupWindow;
using test::whenShown;

// Fixture for the supplier window. It registers the window, its pick list and its copy dialog by
// name, and its helpers write and read st.sup by plain SQL. A test can so compare what the window
// shows with what reached the table. Dialogs block the call that opens them, so a test queues its
// answer or its dialog action before the press that needs it.
class SupTest : public test::RecordBed {
public:
    // The row goes in past the window's own checks and defaults. Columns not named here get
    // whatever the table gives them.
    void addSupplier(const QString& no, const QString& name, const QString& shortname = {}) {
        rt::database().exec(QStringLiteral("INSERT INTO st.sup (supno, supname, shortname) VALUES (?, ?, ?)"),
                            {no, name, shortname});
    }
    // The rows go in out of code order on purpose: a test that then finds S001 first shows that
    // the window orders by code, not by insertion.
    void seedSuppliers() {
        addSupplier("S002", "乙公司", "乙");
        addSupplier("S001", "甲公司", "甲");
        addSupplier("S003", "丙公司", "丙");
    }
    // The request travels as a std::any to the window's constructor. The cast is unchecked and
    // relies on SetUp having registered a SupWindow under "sup". A null window only records a
    // failure here, so a caller that must stop on it needs its own ASSERT.
    SupWindow* openSup(const std::any& request = {}) {
        auto* w = static_cast<SupWindow*>(rt::openWindow("sup", 7, 16, request));
        EXPECT_TRUE(w);
        return w;
    }
    // The base goes first, then the names that openWindow looks up. SupCopy is wrapped by asModal,
    // which is why the tests look for it with findChild inside the widget they are handed.
    void SetUp() override {
        RecordBed::SetUp();
        rt::registerWindow("sup", [](const rt::WindowArgs& a) -> QWidget* { return new SupWindow(a); });
        rt::registerWindow("seeksup", md::makeSeeksup);
        rt::registerWindow("supcopy", [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new md::SupCopy(a)); });
    }
    void TearDown() override {
        RecordBed::TearDown();
        rt::unregisterWindow("sup");
        rt::unregisterWindow("seeksup");
        rt::unregisterWindow("supcopy");
    }
    // The column name is put into the text with arg because a placeholder can stand only for a
    // value; the code itself is bound. Everything comes back as a string, so a stored number zero
    // compares as "0".
    QString stored(const QString& no, const QString& column) {
        return rt::database()
            .scalar(QStringLiteral("SELECT %1 FROM st.sup WHERE supno = ?").arg(column), {no})
            .toString();
    }
    QStringList codes() { return column("SELECT supno FROM st.sup ORDER BY supno"); }
};

TEST_F(SupTest, NewSupplierIsSavedWithTodayAndShortName) {
    auto* w = openSup();
    EXPECT_EQ(w->windowTitle(), "廠商基本資料管理系統");
    EXPECT_EQ(rt::state()._xtelstatus, 1);
    MsgboxAnswerer answers;
    press(w, "newbtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    for (QPushButton* b : w->pickers()) EXPECT_TRUE(b->isEnabled());
    type(w->key()->text1(), "S010");
    // The ten-character name yields the four-character short name 台灣電子 although the test never
    // touches that field.
    test::typeIntoField(text(w, "supname"), "台灣電子股份有限公司");
    EXPECT_EQ(text(w, "shortname")->text(), "台灣電子");
    // The answer must be waiting before the press, as the message box opens and is answered inside
    // the click.
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    EXPECT_EQ(codes(), QStringList{"S010"});
    EXPECT_EQ(stored("S010", "supname"), "台灣電子股份有限公司");
    EXPECT_EQ(stored("S010", "shortname"), "台灣電子");
    // Neither the date nor the payment type and credit below were typed: the new record brings
    // today's date from the program state and zeros for the other two.
    EXPECT_EQ(w->table().value("datadate").toDate(), rt::state()._xtoday);
    EXPECT_EQ(stored("S010", "paytype"), "0");
    EXPECT_EQ(stored("S010", "credit"), "0");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    EXPECT_EQ(rt::state()._xtelstatus, 0);
    for (QPushButton* b : w->pickers()) EXPECT_FALSE(b->isEnabled());

    // Yes to go on opens the next new supplier, pickers enabled again.
    press(w, "newbtn");
    type(w->key()->text1(), "S011");
    answers.queue(IdYes);
    press(w, "savebtn");
    EXPECT_EQ(codes(), (QStringList{"S010", "S011"}));
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    // The record opened by answering Yes gets its default date again, just like one opened by the
    // button.
    EXPECT_EQ(w->table().value("datadate").toDate(), rt::state()._xtoday);
    for (QPushButton* b : w->pickers()) EXPECT_TRUE(b->isEnabled());
}

TEST_F(SupTest, CodeOnFileIsRefusedWhenNew) {
    seedSuppliers();
    auto* w = openSup();
    MsgboxAnswerer answers;
    press(w, "newbtn");
    type(w->key()->text1(), "S002");
    // The refusal comes while the code is typed, long before a save, and leaves the field marked
    // as not valid.
    EXPECT_FALSE(w->key()->text1()->valid());
    // An ASSERT, because last() below needs at least one message.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().text, "此編號已存在檔內");
    // A refused field is not stuck: a free code typed over the bad one makes it valid again.
    type(w->key()->text1(), "S004");
    EXPECT_TRUE(w->key()->text1()->valid());
}

// Arms an action for the next pick list and must be called before the key that opens it. The
// action is captured by value, so it outlives this call, but whatever it refers to in the test
// must live until the dialog has closed.
void whenPickShown(std::function<void(fw::Showgrid*)> act) {
    whenShown("seeksup", [act](QWidget* w) { act(w->findChild<fw::Showgrid*>()); });
}

TEST_F(SupTest, PickListListsFromTheTypedCodeAndItsPickIsChecked) {
    seedSuppliers();
    auto* w = openSup();
    MsgboxAnswerer answers;
    press(w, "newbtn");
    type(w->key()->text1(), "S002");
    QStringList listed, captions;
    whenPickShown([&](fw::Showgrid* s) {
        QTableView* g = s->grid1();
        // modelColumn turns the grid's column number, counted from 1, into the model's column. The
        // text is trimmed so that padding in the stored code does not matter.
        for (int r = 0; r < g->model()->rowCount(); ++r)
            listed << g->model()->data(g->model()->index(r, s->modelColumn(1)), Qt::EditRole).toString().trimmed();
        for (int n = 1; n <= 2; ++n) captions << g->model()->headerData(s->modelColumn(n), Qt::Horizontal).toString();
        // command1 accepts the current row, here the first one, S002; command2, used further down,
        // cancels.
        QTest::mouseClick(s->command1(), Qt::LeftButton);
    });
    w->activateWindow();
    // The click and the key need a window that really has the focus, so the test waits for
    // activation before it sends them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::mouseClick(w->key()->text1(), Qt::LeftButton);
    QTest::keyClick(w->key()->text1(), Qt::Key_F2);
    // S001 is missing because the list starts at the typed S002 and runs to the end of the file.
    EXPECT_EQ(listed, (QStringList{"S002", "S003"}));
    EXPECT_EQ(captions, (QStringList{"廠商代號", "廠  商  名  稱"}));
    // A code on file taken from the list is refused like a typed one.
    EXPECT_EQ(w->key()->text1()->text(), "S002");
    // The messages have been collected since before the code was typed, so this single text covers
    // the typing and the pick together.
    EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);

    // Past the last code the list is empty; its cancel changes nothing.
    answers.clear();
    // S9 sorts after S003 because codes compare as text, character by character, and 9 is above 0.
    type(w->key()->text1(), "S9");
    listed.clear();
    whenPickShown([&](fw::Showgrid* s) {
        // The count is noted as text in the list, so a dialog that never opened would leave the
        // list empty and fail the check for "0" below.
        listed << QString::number(s->grid1()->model()->rowCount());
        QTest::mouseClick(s->command2(), Qt::LeftButton);
    });
    QTest::mouseClick(w->key()->text1(), Qt::LeftButton);
    QTest::keyClick(w->key()->text1(), Qt::Key_F2);
    EXPECT_EQ(listed, QStringList{"0"});
    EXPECT_EQ(w->key()->text1()->text(), "S9");
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(SupTest, CopyTakesTheStoredValuesOfAnotherSupplier) {
    // The source has nearly every column filled but a blank fax1. The target S002 has a fax
    // number, a postal code and a date of its own, so the checks can tell a copied value from a
    // kept one, even when the copied one is blank.
    rt::database().exec("INSERT INTO st.sup (supno, supname, shortname, tel1, fax1, idno, paytype, payday, credit, "
                        "areano, datadate, rem) VALUES ('S001', '甲公司', '甲', '02-1', '', '12345678', 2, 30, 5000, "
                        "'300', '2020-01-02', '備註甲')");
    rt::database().exec("INSERT INTO st.sup (supno, supname, fax1, areano, datadate) "
                        "VALUES ('S002', '乙公司', '02-9', '100', '2021-03-04')");
    auto* w = openSup();
    MsgboxAnswerer answers;
    // Outside new and edit the button does nothing.
    w->copy();
    EXPECT_EQ(answers.count(), 0);

    // Moves from S001, where the window opens, to S002, the record that will receive the copy.
    press(w, "nextbtn");
    press(w, "editbtn");
    // Noted before any copy, to show at the end that the creation date stays the target's own.
    const QDate date = w->table().value("datadate").toDate();
    // Cancel in the dialog: nothing changes.
    whenShown("supcopy", [](QWidget* d) { test::clickButton(d->findChild<md::SupCopy*>()->cancelButton()); });
    w->copy();
    EXPECT_EQ(w->table().text("supname"), "乙公司");
    // The dialog refuses a code not on file.
    bool refused = false;
    whenShown("supcopy", [&](QWidget* d) {
        auto* c = d->findChild<md::SupCopy*>();
        type(c->key()->text1(), "S999");
        // Leaving the field by Tab sets off the check of the code against the file.
        QTest::keyClick(c->key()->text1(), Qt::Key_Tab);  // refused: the focus stays in the field
        // The focus comes back to the field once the message is answered.
        refused = QTest::qWaitFor([&] { return QApplication::focusWidget() == c->key()->text1(); }, 2000);
        test::clickButton(c->cancelButton());
    });
    w->copy();
    // Checked out here, after the dialog has closed, so that a dialog that never opened also
    // fails: the flag would still be false.
    EXPECT_TRUE(refused);
    EXPECT_EQ(answers.texts(), QStringList{"此資料不在檔內"});
    EXPECT_EQ(w->table().text("supname"), "乙公司");

    whenShown("supcopy", [](QWidget* d) {
        auto* c = d->findChild<md::SupCopy*>();
        EXPECT_EQ(c->windowTitle(), "廠商資料拷貝視窗");
        type(c->key()->text1(), "S001");
        test::clickButton(c->okButton());
    });
    w->copy();
    EXPECT_EQ(w->table().text("supname"), "甲公司");
    EXPECT_EQ(text(w, "tel1")->text(), "02-1");
    EXPECT_EQ(w->table().text("fax1"), "");  // a blank source value is copied too
    EXPECT_EQ(w->table().number("payday").toString(), "30");
    EXPECT_EQ(w->table().number("credit").toString(), "5000");
    EXPECT_EQ(w->remarks()->value(), "備註甲");
    // The code, the postal code and the creation date belong to the target and are left out of the
    // copy: S002 keeps 100 although S001 has 300.
    EXPECT_EQ(w->table().text("supno"), "S002");
    EXPECT_EQ(w->table().text("areano"), "100");
    EXPECT_EQ(w->table().value("datadate").toDate(), date);
    // A code no longer on file copies nothing.
    EXPECT_FALSE(w->copyFrom("S999"));
    EXPECT_EQ(w->table().text("supname"), "甲公司");
    answers.queue(IdNo);
    press(w, "savebtn");
    // The copy changed only the record being edited; the save is what brings the values to the
    // table.
    EXPECT_EQ(stored("S002", "idno"), "12345678");
    EXPECT_EQ(stored("S002", "areano"), "100");

    // A blank code stops the copy before the dialog.
    press(w, "newbtn");
    // Drops the messages of the refused code and of the save, so that the next check sees only the
    // new one.
    answers.clear();
    w->copy();
    EXPECT_EQ(answers.texts(), QStringList{"廠商代號無法為空白"});
}

TEST_F(SupTest, EditKeepsShortNameAndDeleteAndUndo) {
    seedSuppliers();
    auto* w = openSup();
    MsgboxAnswerer answers;
    EXPECT_EQ(w->key()->text1()->text(), "S001");
    press(w, "editbtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
    // With S001 in edit mode and 甲 already filled in, a new name leaves the short name alone,
    // where a new record would have derived it.
    test::typeIntoField(text(w, "supname"), "甲公司新名稱很長很長");
    type(text(w, "tel1"), "02-1234");
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(stored("S001", "supname"), "甲公司新名稱很長很長");
    EXPECT_EQ(stored("S001", "shortname"), "甲");
    EXPECT_EQ(stored("S001", "tel1"), "02-1234");

    // Undo throws the typing away.
    press(w, "editbtn");
    type(text(w, "tel1"), "09");
    press(w, "abortbtn");
    // Undo is checked on both sides: the table never got "09", and the field shows the stored
    // number again.
    EXPECT_EQ(stored("S001", "tel1"), "02-1234");
    EXPECT_EQ(text(w, "tel1")->text(), "02-1234");
    for (QPushButton* b : w->pickers()) EXPECT_FALSE(b->isEnabled());

    // Delete asks first.
    answers.queue(IdYes);
    press(w, "delbtn");
    EXPECT_EQ(codes(), (QStringList{"S002", "S003"}));
}

TEST_F(SupTest, CalendarButtonPicksTheCreationDateInNewOrEdit) {
    seedSuppliers();
    test::FakeWindows fakes;
    // The fake answers with this date in place of a real calendar and records the arguments it was
    // opened with. The 29th of February exists only in leap years, so the date also has to pass as
    // a real one.
    fakes.add("zqcalendar", "2024-02-29");
    auto* w = openSup();
    MsgboxAnswerer answers;
    QPushButton* calendar = w->button("calebtn");
    ASSERT_TRUE(calendar && calendar->isVisible());
    // The button has no caption, so the tooltip is the only text that says what it does.
    EXPECT_TRUE(calendar->text().isEmpty());
    EXPECT_EQ(calendar->toolTip(), "萬年曆");
    press(w, "calebtn");
    EXPECT_FALSE(fakes.args.contains("zqcalendar")) << "browse: the calendar does nothing";
    press(w, "editbtn");
    press(w, "calebtn");
    ASSERT_TRUE(fakes.args.contains("zqcalendar"));
    // One date in two forms: the field shows it with dots, the table keeps it with dashes.
    EXPECT_EQ(text(w, "datadate")->text(), "2024.02.29");
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(stored("S001", "datadate"), "2024-02-29");
    fakes.clear();
}

TEST_F(SupTest, NavigatorMovesInCodeOrder) {
    seedSuppliers();
    auto* w = openSup();
    // The moves form a chain, each starting where the one before ended: from S001 next gives S002,
    // end S003, back S002 and top S001. Changing the order of the rows changes the expected codes.
    struct Move {
        const char* button;
        const char* code;
    } moves[] = {{"nextbtn", "S002"}, {"endbtn", "S003"}, {"backbtn", "S002"}, {"topbtn", "S001"}};
    for (const Move& m : moves) {
        press(w, m.button);
        EXPECT_EQ(w->key()->text1()->text(), m.code) << m.button;
        // The field must follow the record at each move, not only the code.
        EXPECT_EQ(text(w, "supname")->text(), w->table().text("supname")) << m.button;
    }
}

TEST_F(SupTest, AddressKeys) {
    // The three addresses are listed in the order invoice, company, factory, before and after the
    // key. In the first case F4 is pressed in the invoice field: the blank company address becomes
    // 台北市, while the factory address 新竹 is kept.
    struct Case {
        const char* name;
        int field;  // 0 invoice, 1 company, 2 factory
        Qt::Key key;
        QStringList before, after;
    } cases[] = {
        {"F4 fills only the blank ones", 0, Qt::Key_F4, {"台北市", "", "新竹"}, {"台北市", "台北市", "新竹"}},
        {"F4 in a blank field does nothing", 1, Qt::Key_F4, {"台北市", "", ""}, {"台北市", "", ""}},
        {"F5 takes the invoice address", 2, Qt::Key_F5, {"台北市", "高雄", "新竹"}, {"台北市", "高雄", "台北市"}},
        {"F6 takes the company address", 0, Qt::Key_F6, {"台北市", "高雄", "新竹"}, {"高雄", "高雄", "新竹"}},
        {"F7 takes the factory address", 1, Qt::Key_F7, {"台北市", "高雄", "新竹"}, {"台北市", "新竹", "新竹"}},
    };
    // The order must match the numbers in Case::field, which index this array.
    const char* columns[] = {"addressr", "addressc", "addresss"};
    auto* w = openSup();
    MsgboxAnswerer answers;
    press(w, "newbtn");
    type(w->key()->text1(), "S100");
    for (const Case& c : cases) {
        // All three fields are set again for each case, so no case depends on what the one before
        // left behind.
        for (int i = 0; i < 3; ++i) type(text(w, columns[i]), c.before[i]);
        QTest::keyClick(text(w, columns[c.field]), c.key);
        QStringList now;
        // Read from the record and not from the fields, to show that the key's change got that
        // far.
        for (int i = 0; i < 3; ++i) now << w->table().text(columns[i]).trimmed();
        EXPECT_EQ(now, c.after) << c.name;
    }
    // F3 does not save from an address field.
    QTest::keyClick(text(w, "addressr"), Qt::Key_F3);
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_TRUE(codes().isEmpty());
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(SupTest, CompanyAddressPickerFillsBlankPostalCode) {
    // The leading three digits of the answer become the postal code, but only when it is blank:
    // 106台北市大安區 gives 106, while an existing 300 stays. Text without leading digits gives nothing,
    // and neither does 000.
    struct Case {
        const char* areano;
        const char* answer;
        const char* expected;
    } cases[] = {
        {"", "106台北市大安區", "106"},
        {"", "Taipei", ""},
        {"", "台北市", ""},
        {"", "000台北", ""},
        {"300", "106台北市", "300"},
    };
    auto* w = openSup();
    press(w, "newbtn");
    for (const Case& c : cases) {
        type(text(w, "areano"), c.areano);
        // The address is emptied first so that the check below can expect the answer alone.
        type(text(w, "addressc"), "");
        w->takeAddress(1, c.answer);
        EXPECT_EQ(w->table().text("areano").trimmed(), c.expected) << c.answer;
        EXPECT_EQ(w->table().text("addressc").trimmed(), c.answer);
    }
    // Other pickers append and leave the postal code alone.
    type(text(w, "areano"), "");
    type(text(w, "addressr"), "台北市 ");
    w->takeAddress(0, "106號");
    // The blank typed after 台北市 does not show up between the old text and the appended 106號.
    EXPECT_EQ(w->table().text("addressr").trimmed(), "台北市106號");
    EXPECT_EQ(w->table().text("areano").trimmed(), "");
}

TEST_F(SupTest, MailButtonFollowsSettingAndMode) {
    seedSuppliers();
    rt::database().exec("UPDATE st.sup SET email = 'a@b.tw' WHERE supno = 'S001'");
    auto* w = openSup();
    MsgboxAnswerer answers;
    int opened = 0;
    md::PartyRequest party;
    // Stands in for the mail window: it counts the openings, keeps the request and returns no
    // widget. It refers to locals of this test, so it is unregistered before they go out of scope.
    rt::registerWindow("addmail", [&](const rt::WindowArgs& a) -> QWidget* {
        ++opened;
        party = a.as<md::PartyRequest>();
        return nullptr;
    });
    // With this setting at "0" the button answers with a message and opens nothing; at "1" it
    // opens the window, though not during an edit.
    test::setSetting(u'5', 51, "0");
    w->mail();
    EXPECT_EQ(answers.count(), 1);
    EXPECT_EQ(opened, 0);

    test::setSetting(u'5', 51, "1");
    press(w, "editbtn");
    w->mail();
    EXPECT_EQ(opened, 0);
    press(w, "abortbtn");
    w->mail();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(party.type, "廠商");
    EXPECT_EQ(party.no.trimmed(), "S001");
    EXPECT_EQ(party.name.trimmed(), "甲公司");
    EXPECT_EQ(party.email.trimmed(), "a@b.tw");
    rt::unregisterWindow("addmail");
    // Not registered: the message says so.
    w->mail();
    // The first message came from the setting and the second from the missing name. The attempt
    // during the edit and the opening that worked added none.
    EXPECT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.last().text, "此功能尚未提供 (addmail)");
}

TEST_F(SupTest, ThirdArgumentPositionsTheWindow) {
    seedSuppliers();
    // A code on file positions the window there, and S009, which is not on file, leaves it on the
    // first record. The second text decides on modality: "x" makes the window non-modal, while a
    // missing or blank one keeps it modal.
    struct Case {
        md::SupRequest request;
        const char* code;
        bool modal;
    } cases[] = {
        {{"S002"}, "S002", true},
        {{"S009"}, "S001", true},
        {{"S003", "x"}, "S003", false},
        {{"S003", " "}, "S003", true},
    };
    for (const Case& c : cases) {
        auto* w = openSup(c.request);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->key()->text1()->text(), c.code) << c.request.code.toStdString();
        EXPECT_EQ(w->isModal(), c.modal) << c.request.code.toStdString();
        w->close();
        // Runs the deletions still waiting in the event queue, as no event loop runs between the
        // cases, so the next one starts without the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(rt::state()._xtelstatus, 0);
    }
}

}  // namespace
}  // namespace zq
