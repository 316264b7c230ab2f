// Message records and to-do items: numbering in every mode, the record
// windows driven as a user does, the urgency boards with their filters,
// colours and edit dialogs, the quick message and the rights under login.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTableView>
#include <QTest>

#include "framework/recordbed.h"
#include "framework/querywindow.h"
#include "masterdata/mdbed.h"
#include "platform/db/cursor.h"
#include "masterdata/partners.h"
#include "relations/addmsg.h"
#include "relations/register.h"
#include "relations/registry.h"
#include "relations/svevent.h"
#include "runtime/docno.h"
#include "runtime/init.h"
#include "gridtyping.h"
#include "widgettest.h"

namespace zq {
namespace {

using test::press;

class RelationsBed : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        if (HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), "cr", {}, &error))
            << error.toStdString();
        relations::registerWindows();
        // Numbers, default dates and the age filter are worked out from this date, so it is fixed
        // to keep the expected values constant.
        rt::state()._xtoday = QDate(2024, 3, 15);
        test::setSetting(u'1', 31, "1");
        test::setSetting(u'1', 113, "1");  // no question after a save
        auto& db = rt::database();
        db.exec("INSERT INTO st.sales (salesno, salesname) VALUES ('S1', '王小明'), ('S2', '李大華')");
        db.exec("INSERT INTO st.ctm (ctmno, ctmname, addressc, tel1, fax1, attention, email) VALUES "
                "('C1', '甲盛貿易', '台北市仁愛路1號', '02-1111', '02-2222', '陳小姐', 'a@b.tw')");
    }
    // The prefix setting sits right behind the mode: messages use 49 and 50 of group 5, to-do
    // items 54 and 55.
    static void numbering(char set, int modePos, const char* mode, const char* prefix) {
        test::setSetting(QChar(set), modePos, mode);
        test::setSetting(QChar(set), modePos + 1, prefix);
    }
    template <class W>
    W* open(const char* name, const std::any& request = {}) {
        QWidget* top = rt::openWindow(name, 7, 4, request);
        // The window can come back bare or inside a frame, so the frame's children are searched as
        // well. Callers must assert on the result, as it may be null.
        W* w = top ? (qobject_cast<W*>(top) ? qobject_cast<W*>(top) : top->findChild<W*>()) : nullptr;
        EXPECT_TRUE(w) << name;
        rt::state()._xtoday = QDate(2024, 3, 15);  // a record window takes the computer's date
        return w;
    }
    // Clicks a field, types `text` over what it holds and leaves it with Tab.
    static void leave(QLineEdit* e, const QString& text) {
        // Typed keys need an active window, but activating is skipped when the field's window
        // already is.
        if (QApplication::activeWindow() != e->window()) {
            ASSERT_TRUE(test::activateWindowOf(e));
        }
        // A field on a tab page that is not showing cannot be clicked, so its page is brought
        // forward first.
        test::showPageOf(e);
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        test::type(e, text);
        // Tab goes to the widget that has the focus now, which need not be the one clicked. The
        // field itself is used when nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : e, Qt::Key_Tab);
        // Delivers what leaving the field has posted, so the next check sees the finished state.
        QCoreApplication::sendPostedEvents();
    }
    // Clicks a memo box and types `text` over what it holds.
    static void typeMemo(fw::Textget* memo, const QString& text) {
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Delete);
        test::typeText(memo, text);
    }
    // Reads from the database and not from the window, so a value that is merely shown does not
    // count as saved.
    static QString stored(const QString& sql) { return rt::database().scalar(sql).toString(); }
    // The last message as the system writes it: its kind letter, then its text.
    static QString last(const MsgboxAnswerer& a) {
        // An empty string means no message was shown. The text is trimmed because some messages
        // carry a leading blank.
        return a.count() ? QString(a.last().kind) + a.last().text.trimmed() : QString();
    }
    static QString said(const char* text) {
        // Normalises expected text the way last() does: the kind letter stays and blanks behind it
        // go, so "S 處理完成" and "S處理完成" compare equal. A full-width blank counts as one too.
        const QString t = QString::fromUtf8(text);
        return t.left(1) + t.mid(1).trimmed();
    }
};

class RelationsEngines : public test::OnEngines<RelationsBed> {};
ZQ_ENGINES(RelationsEngines);

// ---- Numbering ----

TEST_P(RelationsEngines, NumbersOfMessagesAndToDosInEveryMode) {
    struct Case {
        rt::DocKind kind;
        const char* mode;
        const char* roc;  // setting 1/31
        const char* first;
        const char* second;
    };
    // Mode 2 writes the date and a two-digit serial, mode 3 the prefix, two-digit year, month and
    // four digits, mode 0 the prefix and five digits. With setting 1/31 at "0" the year is 2024 -
    // 1911 = 113, which gives 0113 in mode 2 and 13 in mode 3.
    const Case cases[] = {
        {rt::DocKind::Message, "2", "1", "2024031501", "2024031502"},
        {rt::DocKind::Message, "2", "0", "0113031501", "0113031502"},
        {rt::DocKind::Message, "3", "1", "S24030001", "S24030002"},
        {rt::DocKind::Message, "3", "0", "S13030001", "S13030002"},
        {rt::DocKind::Message, "7", "1", "S24030001", "S24030002"},  // above 3 numbers as 3
        {rt::DocKind::Message, "0", "1", "S00001", "S00002"},
        {rt::DocKind::Todo, "2", "1", "2024031501", "2024031502"},
        {rt::DocKind::Todo, "2", "0", "0113031501", "0113031502"},
        {rt::DocKind::Todo, "3", "1", "W24030001", "W24030002"},
        {rt::DocKind::Todo, "3", "0", "W13030001", "W13030002"},
        {rt::DocKind::Todo, "0", "1", "W00001", "W00002"},
    };
    for (const Case& c : cases) {
        const bool message = c.kind == rt::DocKind::Message;
        SCOPED_TRACE(std::string(message ? "message " : "to-do ") + c.mode + " roc " + c.roc);
        auto& db = rt::database();
        // Counters and stored documents are both emptied, so each case begins at serial 1 whatever
        // the case before it drew.
        for (const char* t : {"cr.crseqno", "cr.sveseqno", "cr.crwkseqno", "cr.svevent", "cr.wkmsg"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(t));
        numbering('5', message ? 49 : 54, c.mode, message ? "S" : "W");
        test::setSetting(u'1', 31, c.roc);
        const QString table = message ? "svevent" : "wkmsg";
        const QDate date(2024, 3, 15);
        // "0" only previews and "1" takes the number. The preview and the first draw therefore
        // agree, and the preview after them has moved on by one.
        EXPECT_EQ(relations::drawNumber(db, c.kind, "0", date, table), c.first);
        EXPECT_EQ(relations::drawNumber(db, c.kind, "1", date, table), c.first);
        EXPECT_EQ(relations::drawNumber(db, c.kind, "0", date, table), c.second);
        // A number typed earlier and stored already is passed over.
        db.exec(QStringLiteral("INSERT INTO cr.%1 (tradeno) VALUES (?)").arg(table), {QString(c.second)});
        // Both numbers have the same length, so comparing them as text also compares the serials.
        const QString third = relations::drawNumber(db, c.kind, "1", date, table);
        EXPECT_NE(third, c.second);
        EXPECT_EQ(third.size(), QString(c.second).size());
        EXPECT_GT(third, QString(c.second));
    }
    // The first number of another day starts its serial again.
    numbering('5', 49, "2", "S");
    // The year has four digits because the last case left setting 1/31 at "1". The serial is 01
    // again although the other day has used several.
    EXPECT_EQ(relations::drawNumber(rt::database(), rt::DocKind::Message, "1", QDate(2024, 3, 16), "svevent"),
              "2024031601");
    // Typed numbers draw nothing.
    numbering('5', 54, "1", "W");
    // Mode 1 means typed numbers, so even a request to take one returns an empty string.
    EXPECT_TRUE(relations::drawNumber(rt::database(), rt::DocKind::Todo, "1", QDate(2024, 3, 16), "wkmsg").isEmpty());
}

// ---- Record windows ----

TEST_F(RelationsBed, MessageWindowNumbersAtSaveFillsTheContactAndDeletes) {
    // The mode must be set before the new item is started, since it decides whether the key field
    // is open for typing.
    numbering('5', 49, "2", "S");
    MsgboxAnswerer answers;
    auto* w = open<relations::SveventWindow>("svevent");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "留言記錄管理系統");
    press(w, "newbtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    // The system gives the number in this mode, so the key cannot be typed into.
    EXPECT_FALSE(w->key()->isEnabled());
    EXPECT_EQ(w->table().value("tradedate").toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(w->table().text("tradetime").size(), 8);
    leave(w->edit("tradedate"), rt::formatDate(QDate(2024, 3, 15)));  // confirmed as shown
    EXPECT_EQ(w->key()->text1()->text().trimmed(), "2024031501") << answers.texts().join('|').toStdString() << " date " << w->table().text("tradedate").toStdString() << " pc " << w->pcondflag() << " mode " << rt::docmode(rt::DocKind::Message).toStdString();  // the preview
    // Leaving the code copies name, address, telephone and email from the customer row seeded in
    // SetUp.
    leave(w->edit("ctmno"), "C1");
    EXPECT_EQ(w->table().text("ctmname"), "甲盛貿易");
    EXPECT_EQ(w->table().text("address"), "台北市仁愛路1號");
    EXPECT_EQ(w->table().text("tel"), "02-1111");
    EXPECT_EQ(w->table().text("email"), "a@b.tw");
    leave(w->edit("salesno"), "S2");
    EXPECT_EQ(w->field("salesname")->text1()->text(), "李大華");
    // Another workstation takes the previewed number first.
    relations::drawNumber(peer(), rt::DocKind::Message, "1", QDate(2024, 3, 15), "svevent");
    press(w, "savebtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse) << answers.texts().join('|').toStdString();
    // No condition is needed: the table was empty, so the one row is the message just saved.
    EXPECT_EQ(stored("SELECT tradeno FROM cr.svevent"), "2024031502");
    EXPECT_EQ(stored("SELECT salesno FROM cr.svevent"), "S2");

    // Ticking the close box fills both dates; a second tick leaves them.
    press(w, "editbtn");
    test::clickButton(w->findChild<fw::Chkbox*>("clsmark"));
    // The dates come from the runtime's today, which open() set back to 15 March after the window
    // was created.
    EXPECT_EQ(w->table().value("clsdate").toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(w->table().value("svokdate").toDate(), QDate(2024, 3, 15));
    press(w, "savebtn");
    EXPECT_EQ(stored("SELECT clsmark FROM cr.svevent"), "1");

    // Print hands the number on.
    QString printed;
    rt::registerWindow("psvevent", [&](const rt::WindowArgs& a) -> QWidget* {
        printed = a.as<rt::OpenAt>().key;
        return nullptr;
    });
    press(w, "prnbtn");
    EXPECT_EQ(printed, "2024031502");

    // The delete asks first and the question comes up during the press, so the answer is queued
    // before it.
    answers.queue(IdYes);
    press(w, "delbtn");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM cr.svevent"), "0");
}

TEST_F(RelationsBed, ToDoWindowOpenedToAddStartsANewItem) {
    // Mode 0 has no date in the number, which is why a preview can show without a date being
    // confirmed.
    numbering('5', 54, "0", "W");
    // The key "ADD" stands for no number: it opens the window in a modal frame and starts a new
    // item straight away.
    QWidget* top = rt::openWindow("wkmsg", 7, 11, rt::OpenAt{"ADD"});
    auto* w = top ? top->findChild<relations::WkmsgWindow*>() : nullptr;
    ASSERT_TRUE(w);
    EXPECT_TRUE(qobject_cast<QDialog*>(top));  // in its modal frame
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->key()->text1()->text().trimmed(), "W00001");  // the preview
}

TEST_F(RelationsBed, ToDoWindowAsksForTheDateAndKeepsTypedNumbersUnique) {
    MsgboxAnswerer answers;
    // Mode 3 puts year and month into the number, so none can be shown until the date is known.
    numbering('5', 54, "3", "W");
    auto* w = open<relations::WkmsgWindow>("wkmsg");
    ASSERT_TRUE(w);
    press(w, "newbtn");
    EXPECT_TRUE(w->key()->text1()->text().trimmed().isEmpty());  // until the date is confirmed
    // An empty date asks; OK keeps the cursor there and the save refuses.
    answers.queue(IdOk);
    leave(w->edit("tradedate"), QString());
    EXPECT_EQ(last(answers), said("X　建檔日期未輸入"));
    // The date is still empty, so nothing may reach the table; the count below proves it.
    press(w, "savebtn");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM cr.wkmsg"), "0");
    leave(w->edit("tradedate"), rt::formatDate(QDate(2024, 3, 15)));
    EXPECT_EQ(w->key()->text1()->text().trimmed(), "W24030001");
    leave(w->edit("wksub"), "報價追蹤");
    press(w, "savebtn");
    EXPECT_EQ(stored("SELECT tradeno FROM cr.wkmsg"), "W24030001");

    // A calendar button fills an empty date first, then takes the date picked.
    QDate shown;
    rt::registerWindow("zqcalendar", [&](const rt::WindowArgs& a) -> QWidget* {
        shown = a.as<fw::CalendarRequest>().date;
        return nullptr;
    });
    press(w, "editbtn");
    press(w, "pshipdatebtn");
    EXPECT_EQ(shown, QDate(2024, 3, 15));
    EXPECT_EQ(w->table().value("pshipdate").toDate(), QDate(2024, 3, 15));
    leave(w->edit("salesno"), "S1");
    EXPECT_EQ(w->field("salesname")->text1()->text(), "王小明");
    press(w, "savebtn");
    EXPECT_EQ(stored("SELECT pshipdate FROM cr.wkmsg"), "2024-03-15");

    // Typed numbers: one already on file is refused.
    numbering('5', 54, "1", "W");
    // In mode 1 the key opens for typing. W24030001 is the number saved above, so the save is
    // refused, the table keeps its one row and the window stays in new mode.
    press(w, "newbtn");
    EXPECT_TRUE(w->key()->isEnabled());
    leave(w->key()->text1(), "W24030001");
    press(w, "savebtn");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM cr.wkmsg"), "1");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    press(w, "abortbtn");
}

// ---- Boards ----

TEST_F(RelationsBed, UrgencyColours) {
    // With the default colours, marks 4 to 9 have a colour of their own, and the other marks
    // tried, among them 10 and -1, are white.
    const QStringList prgb = relations::defaultUrgencyColours();
    const struct {
        int impmark;
        QColor colour;
    } cases[] = {{0, Qt::white},          {1, Qt::white},           {3, Qt::white},
                 {4, QColor(255, 148, 40)}, {5, QColor(255, 184, 113)}, {6, QColor(104, 255, 180)},
                 {7, QColor(255, 255, 151)}, {8, QColor(255, 155, 205)}, {9, QColor(255, 0, 0)},
                 {10, Qt::white},         {-1, Qt::white}};
    for (const auto& c : cases) EXPECT_EQ(relations::urgencyColour(c.impmark, prgb), c.colour) << c.impmark;
    QStringList changed = prgb;
    changed[0] = "1,2,3";
    // A mark outside the table takes entry 0. Changing that entry therefore changes the colour for
    // 12, where the default would be white.
    EXPECT_EQ(relations::urgencyColour(12, changed), QColor(1, 2, 3));
}

class BoardTest : public RelationsBed {
public:
    void SetUp() override {
        RelationsBed::SetUp();
        if (HasFatalFailure()) return;
        // M4 is closed and must stay off the board. M1 and M3 share a date, so the time puts M3 at
        // 08:00 ahead of M1 at 09:00.
        rt::database().exec(
            "INSERT INTO cr.svevent (tradeno, tradedate, tradetime, ctmname, tel, salesno, psalesno, impmark, clsmark) "
            "VALUES ('M1', '2024-03-14', '09:00', '甲盛貿易', '02-1111', 'S1', '', 9, 0),"
            "('M2', '2024-03-12', '10:00', '乙興公司', '03-2222', 'S2', 'S2', 4, 0),"
            "('M3', '2024-03-14', '08:00', '甲盛 Trading', '02-3333', 'S2', '', 0, 0),"
            "('M4', '2024-03-14', '08:00', '已結客戶', '02-1111', 'S1', '', 9, 1)");
        // W3 is done already, so the to-do board starts with W2 and W1, the older one first.
        rt::database().exec(
            "INSERT INTO cr.wkmsg (tradeno, tradedate, tradetime, wksub, kindno, salesno, impmark, okmark) VALUES "
            "('W1', '2024-03-14', '09:00', '報價追蹤', '業務', 'S1', 5, 0),"
            "('W2', '2024-03-12', '09:00', '樣品寄送', '業務', 'S2', 8, 0),"
            "('W3', '2024-03-14', '07:00', '報價', '倉儲', 'S2', 0, 1)");
    }
    relations::UrgencyBoard* board(const char* name) { return open<relations::UrgencyBoard>(name); }
    // Clicks the number of the board's row `no` (the first row when none), which opens its dialog.
    static void clickNumber(relations::UrgencyBoard* b, const QString& no = {}) {
        auto* g = b->findChild<fw::AnswerGrid*>("grid1");
        ASSERT_TRUE(g);
        // An unknown number gives -1, which the assertion below reports. With no number given, row
        // 0 is taken without looking, so the board must not be empty.
        const int row = no.isEmpty() ? 0 : int(numbers(b).indexOf(no));
        ASSERT_GE(row, 0) << no.toStdString();
        if (QApplication::activeWindow() != b->window()) {
            ASSERT_TRUE(test::activateWindowOf(b));
        }
        const QModelIndex cell = g->grid1()->model()->index(row, g->modelColumn(1));
        // visualRect gives a place inside the viewport only for a cell that is scrolled into view,
        // so this comes before the click.
        g->grid1()->scrollTo(cell);
        QTest::mouseClick(g->grid1()->viewport(), Qt::LeftButton, {}, g->grid1()->visualRect(cell).center());
    }
    // Runs `act` on the edit dialog `name` once it shows.
    static void onDialog(const QString& name, std::function<void(relations::EditDialog*)> act) {
        // Call this before the click that opens the dialog. The action is copied into the handler
        // because that runs after this helper has returned.
        test::whenVisible(name, [act](QWidget* w) {
            auto* d = qobject_cast<relations::EditDialog*>(w);
            if (!d) d = w->findChild<relations::EditDialog*>();
            ASSERT_TRUE(d);
            act(d);
        });
    }
    static QStringList numbers(relations::UrgencyBoard* b) {
        QStringList n;
        db::Cursor& c = b->rows();
        // Moves the board's own cursor through its rows and puts it back on the first, so a
        // position held before the call is lost.
        for (c.top(); c.hasRow(); c.skip()) n << c.text("tradeno");
        c.top();
        return n;
    }
    static void setFilters(relations::UrgencyBoard* b, const QString& staff, const QString& text1,
                           const QString& text2, const QString& days) {
        test::fillField(b->findChild<fw::Combo*>("staff")->lineEdit(), staff);
        // The two boards name their text filters differently, so the names come from the board's
        // description, which must list exactly two.
        const QStringList names = b->description().texts.size() == 2
                                      ? QStringList{b->description().texts[0].second, b->description().texts[1].second}
                                      : QStringList{};
        test::fillField(b->findChild<fw::Getkey*>(names[0])->text1(), text1);
        test::fillField(b->findChild<fw::Getkey*>(names[1])->text1(), text2);
        test::fillField(b->findChild<fw::Getkey*>("days")->text1(), days);
        // The filters take effect with this click; filling the fields is not enough for the
        // expected rows.
        test::clickButton(b->findChild<QPushButton*>("querybtn"));
    }
};

class BoardEngines : public test::OnEngines<BoardTest> {};
ZQ_ENGINES(BoardEngines);

TEST_P(BoardEngines, FilterCombinationsOfBothBoards) {
    struct Case {
        const char* board;
        const char* staff;
        const char* text1;
        const char* text2;
        const char* days;
        QStringList kept;
    };
    // Ages count from 15 March: 1 day keeps the rows of the 14th, 2 days finds none, 3 days finds
    // W2 of the 12th, and 0 does not limit. Filters are combined, so S2 together with 甲盛 leaves M3
    // alone.
    const Case cases[] = {
        {"registry", "", "", "", "0", {"M2", "M3", "M1"}},  // open ones, by date and time
        {"registry", "S2", "", "", "0", {"M2", "M3"}},
        {"registry", "S2 李大華", "", "", "0", {"M2", "M3"}},  // chosen from the list
        {"registry", "", "02-", "", "0", {"M3", "M1"}},
        {"registry", "", "", "甲盛", "0", {"M3", "M1"}},
        {"registry", "", "", "trading", "0", {}},  // case counts
        {"registry", "S2", "", "甲盛", "0", {"M3"}},
        {"registry", "", "", "", "1", {"M3", "M1"}},  // exactly one day old
        {"registry", "", "", "", "2", {}},
        {"registry", "S9", "", "", "0", {}},
        {"wkregistry", "", "", "", "0", {"W2", "W1"}},
        {"wkregistry", "S1", "", "", "0", {"W1"}},
        {"wkregistry", "", "報價", "", "0", {"W1"}},
        {"wkregistry", "", "", "業務", "3", {"W2"}},
        {"wkregistry", "", "%", "", "0", {}},  // typed characters are literal
        {"wkregistry", "S2", "報價", "", "0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " [" + c.staff + "|" + c.text1 + "|" + c.text2 + "|" + c.days + "]");
        auto* b = board(c.board);
        ASSERT_TRUE(b);
        // Runs after board() has put today back to 15 March, which the day counts in the table
        // rely on.
        setFilters(b, QString::fromUtf8(c.staff), QString::fromUtf8(c.text1), QString::fromUtf8(c.text2), c.days);
        EXPECT_EQ(numbers(b), c.kept);
        b->release();
        // Sends the pending deletes at once, so the next case does not find the previous board
        // still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(BoardTest, RowsTakeTheirUrgencyColourAcrossTheRow) {
    auto* b = board("registry");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->windowTitle(), "電話留言查詢系統");
    EXPECT_EQ(numbers(b), QStringList({"M2", "M3", "M1"}));
    // Rows stand as M2, M3, M1 with marks 4, 0 and 9, which gives orange, white and red.
    EXPECT_EQ(b->rowColour(0), QColor(255, 148, 40));
    EXPECT_EQ(b->rowColour(1), QColor(Qt::white));
    EXPECT_EQ(b->rowColour(2), QColor(255, 0, 0));
    // A screen script may change the colours.
    b->setProperty("prgb9", "0,0,255");
    // The property is read when the colour is asked for, so the change shows on the open board
    // without a new query.
    EXPECT_EQ(b->rowColour(2), QColor(0, 0, 255));
    EXPECT_EQ(b->grid()->model()->index(0, b->grid()->modelColumn(5)).data().toString(), "M2");
    // The name is looked up through the salesno of M2, which is S2.
    EXPECT_EQ(b->grid()->model()->index(0, b->grid()->modelColumn(7)).data().toString(), "李大華");
}

// The close mark shows as an empty check box on every open row, not as its number.
TEST_F(BoardTest, CloseMarkShowsAsACheckBox) {
    for (const char* name : {"registry", "wkregistry"}) {
        SCOPED_TRACE(name);
        auto* b = board(name);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->grid()->model()->headerData(b->grid()->modelColumn(1), Qt::Horizontal).toString(), "結案");
        // Two rows can be read on both boards: the message board has three open rows and the to-do
        // board two.
        for (int row = 0; row < 2; ++row) {
            const QModelIndex cell = b->grid()->model()->index(row, b->grid()->modelColumn(1));
            EXPECT_EQ(cell.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
            // The display text must be empty, or the stored 0 would stand beside the check box.
            EXPECT_EQ(cell.data().toString(), "");
        }
        b->close();
    }
}

TEST_P(BoardEngines, DialogSavesByNumberAndFailsWhenTheItemWentMeanwhile) {
    MsgboxAnswerer answers;
    auto* b = board("wkregistry");
    ASSERT_TRUE(b);
    int dialogs = 0;
    // Wraps onDialog to count how often a dialog really came up. The counter is taken by reference
    // and the action by copy, because the handler runs later.
    auto edit = [&](const std::function<void(relations::EditDialog*)>& act) {
        onDialog("newwkmsg", [&dialogs, act](relations::EditDialog* d) {
            ++dialogs;
            act(d);
        });
    };
    // Close W2 (the first row): it leaves the board.
    edit([&](relations::EditDialog* d) {
        EXPECT_EQ(d->windowTitle(), "待辦事項建立系統");
        EXPECT_FALSE(d->findChild<fw::Getkey*>("tradeno")->isEnabled());
        test::clickButton(d->findChild<fw::Chkbox*>("okmark"));
        leave(d->findChild<fw::Getkey*>("wksub")->text1(), "樣品已寄");
        test::clickButton(d->saveButton());
    });
    // Returns once the dialog has closed, so the checks below see the saved row and the refreshed
    // board.
    clickNumber(b);
    EXPECT_EQ(dialogs, 1);
    // W2 was the first row because it is the older one. Marked as done, it drops out and W1
    // remains.
    EXPECT_EQ(last(answers), said("S 處理完成"));
    EXPECT_EQ(stored("SELECT okmark FROM cr.wkmsg WHERE tradeno = 'W2'"), "1");
    EXPECT_EQ(stored("SELECT wksub FROM cr.wkmsg WHERE tradeno = 'W2'"), "樣品已寄");
    EXPECT_EQ(numbers(b), QStringList({"W1"}));

    // Deleted by another workstation while the dialog is open: the failure
    // is shown and the dialog stays open until cancelled.
    bool stayed = false;
    edit([&](relations::EditDialog* d) {
        // Removed through the second connection while the dialog still shows W1, so the save finds
        // no row of that number to change.
        peer().exec("DELETE FROM cr.wkmsg WHERE tradeno = 'W1'");
        leave(d->findChild<fw::Getkey*>("wksub")->text1(), "改");
        test::clickButton(d->saveButton());
        // Noted inside the handler, while the dialog is open; after the click has returned it
        // could no longer be seen.
        stayed = d->isVisible();  // not saved
        // The dialog stays open after a failed save, so it has to be cancelled for the click on
        // the board to return.
        test::clickButton(d->cancelButton());
    });
    clickNumber(b);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(last(answers), said("S存檔不成功,請重存!"));
    // The board reads its rows again even though the dialog was cancelled, so the deleted item is
    // gone from it.
    EXPECT_TRUE(numbers(b).isEmpty());
}

TEST_F(BoardTest, DialogHistoryListsTheMessagesOfTheCustomerName) {
    MsgboxAnswerer answers;
    QList<QStringList> listed;
    rt::registerWindow("looksvev1", [&](const rt::WindowArgs&) -> QWidget* {
        // The rows belong to the caller, so their numbers are copied out while the call is
        // running.
        db::Cursor& c = *fw::callerRows();  // the rows the caller hands
        QStringList n;
        for (c.top(); c.hasRow(); c.skip()) n << c.text("tradeno");
        listed << n;
        return nullptr;
    });
    auto* b = board("registry");
    ASSERT_TRUE(b);
    onDialog("newsvevent", [](relations::EditDialog* d) {
        QPushButton* history = d->findChild<QPushButton*>("historybtn");
        // The trailing blank does not count. Both 甲盛 names match, and M3 comes first because the
        // blank in its name sorts before 貿.
        leave(d->findChild<fw::Getkey*>("ctmname")->text1(), "甲盛 ");
        test::clickButton(history);  // names beginning with 甲盛, closed ones too, by name
        leave(d->findChild<fw::Getkey*>("ctmname")->text1(), "");
        test::clickButton(history);  // no name: every message
        // No name begins with 丁, so a message appears and the list window is not called; that is
        // why two lists are expected from three clicks.
        leave(d->findChild<fw::Getkey*>("ctmname")->text1(), "丁");
        test::clickButton(history);
        test::clickButton(d->cancelButton());
    });
    clickNumber(b, "M3");
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0], QStringList({"M3", "M1"}));
    // Four rows include the closed M4, which the board itself leaves out.
    EXPECT_EQ(listed[1].size(), 4);
    EXPECT_EQ(last(answers), said("S 無此留言記錄"));
}

TEST_F(BoardTest, CancelKeepsTheStoredItemAndTheFilters) {
    auto* b = board("registry");
    ASSERT_TRUE(b);
    // The filter leaves M2 and M3, and the same two rows after the dialog show that cancelling did
    // not reset it.
    setFilters(b, "S2", "", "", "0");
    onDialog("newsvevent", [](relations::EditDialog* d) {
        leave(d->findChild<fw::Getkey*>("ctmname")->text1(), "改過");
        test::clickButton(d->cancelButton());
    });
    clickNumber(b);
    EXPECT_EQ(numbers(b), QStringList({"M2", "M3"}));
    // numbers() has just put the cursor on the first row, so this reads M2. The next line checks
    // the stored row as well.
    EXPECT_EQ(b->rows().text("ctmname"), "乙興公司");
    EXPECT_EQ(stored("SELECT ctmname FROM cr.svevent WHERE tradeno = 'M2'"), "乙興公司");
}

// ---- Rights under login ----

TEST_F(BoardTest, RightsRefusedUnderLogin) {
    MsgboxAnswerer answers;
    // Rights are looked at only under login, so this setting comes before the restricted flags.
    test::setSetting(u'1', 40, "1");
    rt::state().ur(7, 4) = "1110110";  // no edit, no adjust
    // The to-do window gets full rights, so a refusal here can come only from the flags of 7/4.
    rt::state().ur(7, 11) = "1111111";
    int dialogs = 0;
    // Stands in for the edit dialog and counts calls; a count of 0 shows the refusal came before
    // the dialog was opened.
    rt::registerWindow("newsvevent", [&](const rt::WindowArgs&) -> QWidget* { ++dialogs; return nullptr; });
    auto* b = board("registry");
    ASSERT_TRUE(b);
    clickNumber(b);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(last(answers), said("W使用權限不足,不可使用此功能"));
    test::clickButton(b->findChild<QPushButton*>("adjbtn"));
    // One refusal for the click on the number and one for the adjust button.
    EXPECT_EQ(answers.count(), 2);

    // The quick message needs the new flag of the message window.
    rt::state().ur(7, 4) = "1011111";
    auto* m = open<relations::AddMsg>("addmsg", md::PartyRequest{.no = "C1"});
    ASSERT_TRUE(m);
    // Text and staff are both filled in, so that nothing but the missing right can stop the save.
    typeMemo(m->findChild<fw::Textget*>("askmemo"), "請回電");
    leave(m->findChild<fw::Fgetkey*>("salesno")->text1(), "S1");
    test::clickButton(m->saveButton());
    EXPECT_EQ(last(answers), said("W使用權限不足,不可使用此功能"));
    // The seeded numbers start with M, so the pattern leaves them out of the count.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM cr.svevent WHERE tradeno LIKE '2%'"), "0");
}

// ---- Quick message ----

TEST_P(RelationsEngines, QuickMessageRefusesSavesAndKeepsTheCode) {
    MsgboxAnswerer answers;
    // The save checks numbering first, then the text, then the staff code. The test puts them
    // right one by one, so each message appears in turn while the table stays empty.
    numbering('5', 49, "1", "S");
    auto* m = open<relations::AddMsg>("addmsg", md::PartyRequest{"客戶", "C1", "甲盛貿易"});
    ASSERT_TRUE(m);
    auto* memo = m->findChild<fw::Textget*>("askmemo");
    auto* sales = m->findChild<fw::Fgetkey*>("salesno")->text1();
    // Gives the number of stored messages as text; after the successful save the same call is
    // expected to return "1".
    const auto none = [] { return stored("SELECT COUNT(*) FROM cr.svevent"); };
    typeMemo(memo, "請回電");
    test::clickButton(m->saveButton());
    EXPECT_EQ(last(answers), said("S留言單號要設定為流水號"));
    EXPECT_EQ(none(), "0");
    numbering('5', 49, "2", "S");
    typeMemo(memo, "");
    test::clickButton(m->saveButton());
    EXPECT_EQ(last(answers), said("S未輸入留言內容"));
    EXPECT_EQ(none(), "0");
    typeMemo(memo, "請回電");
    test::clickButton(m->saveButton());
    EXPECT_EQ(last(answers), said("S未輸入轉交業務"));
    EXPECT_EQ(none(), "0");
    leave(sales, "S1");
    test::clickButton(m->saveButton());
    EXPECT_EQ(last(answers), said("S 留言完成!"));
    EXPECT_EQ(none(), "1");
    // This window numbers by the computer's date and not by the date fixed in the bed, so the
    // expected number is built from the current day.
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    EXPECT_EQ(stored("SELECT tradeno FROM cr.svevent"), today + "01");
    // The address was not part of the request, so it must have been looked up under C1.
    EXPECT_EQ(stored("SELECT address FROM cr.svevent"), "台北市仁愛路1號");
    EXPECT_EQ(stored("SELECT ctmname FROM cr.svevent"), "甲盛貿易");
    // Five characters, hours and minutes; the record window fills in eight.
    EXPECT_EQ(stored("SELECT tradetime FROM cr.svevent").size(), 5);
    EXPECT_EQ(stored("SELECT clsmark FROM cr.svevent"), "0");
    EXPECT_TRUE(memo->value().isEmpty());
    EXPECT_TRUE(m->findChild<fw::Getkey*>("ctmname")->value().toString().isEmpty());
    // Text and name are cleared after a save, but the code stays, ready for another message to the
    // same customer.
    EXPECT_EQ(m->findChild<fw::Getkey*>("ctmno")->value().toString(), "C1");

    // A failed insert keeps what was typed.
    if (!server.isEmpty()) return;
    typeMemo(memo, "第二則");
    leave(sales, "S2");
    // Makes the insert itself fail after the window's checks have passed, which no typed input
    // could bring about.
    rt::database().exec("CREATE TRIGGER cr.refused BEFORE INSERT ON svevent BEGIN SELECT RAISE(ABORT, 'refused'); END");
    test::clickButton(m->saveButton());
    EXPECT_EQ(none(), "1");
    EXPECT_EQ(last(answers), said("S存檔不成功,請重存!"));
    EXPECT_EQ(memo->value(), "第二則");
}

TEST_F(RelationsBed, HistoryNewestFirstOrSaysThereIsNone) {
    MsgboxAnswerer answers;
    QStringList listed;
    // Stands in for the list window. It is not reached while there are no messages, so what it
    // collects comes from the second click.
    rt::registerWindow("looksvev1", [&](const rt::WindowArgs&) -> QWidget* {
        db::Cursor& c = *fw::callerRows();  // the rows the caller hands
        for (c.top(); c.hasRow(); c.skip()) listed << c.text("tradeno");
        return nullptr;
    });
    auto* m = open<relations::AddMsg>("addmsg", md::PartyRequest{.no = "C1"});
    ASSERT_TRUE(m);
    test::clickButton(m->findChild<QPushButton*>("histbtn"));
    EXPECT_EQ(last(answers), said("S 無此客戶留言記錄"));
    // C belongs to another customer and must not appear although it is the newest. B of March then
    // comes before A of January.
    rt::database().exec("INSERT INTO cr.svevent (tradeno, ctmno, tradedate) VALUES "
                        "('A', 'C1', '2024-01-02'), ('B', 'C1', '2024-03-01'), ('C', 'C2', '2024-05-01')");
    test::clickButton(m->findChild<QPushButton*>("histbtn"));
    EXPECT_EQ(listed, QStringList({"B", "A"}));
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(RelationsBed, QuickMessageMailFollowsTheMailSwitch) {
    MsgboxAnswerer answers;
    int mails = 0;
    md::PartyRequest party;
    rt::registerWindow("addmail", [&](const rt::WindowArgs& a) -> QWidget* {
        ++mails;
        party = a.as<md::PartyRequest>();
        return nullptr;
    });
    // The request carries no email. The address found further down must therefore come from the
    // stored customer.
    auto* m = open<relations::AddMsg>("addmsg", md::PartyRequest{"客戶", "C1", "甲盛貿易"});
    ASSERT_TRUE(m);
    // The switch is changed while the window is open, so the button has to read it at the click.
    // With "0" a message appears and no mail window is called.
    test::setSetting(u'5', 51, "0");
    test::clickButton(m->findChild<QPushButton*>("mailbtn"));
    EXPECT_EQ(mails, 0);
    EXPECT_EQ(answers.count(), 1);
    test::setSetting(u'5', 51, "1");
    test::clickButton(m->findChild<QPushButton*>("mailbtn"));
    // The count was 0 after the first click, so this one call belongs to the second, and party
    // holds what it handed over.
    EXPECT_EQ(mails, 1);
    EXPECT_EQ(party.email, "a@b.tw");
    EXPECT_EQ(party.no, "C1");
    EXPECT_EQ(party.name, "甲盛貿易");
}

}  // namespace
}  // namespace zq
