// What the record windows share: the query and browse windows position the
// record on their answer, a blank code is refused at save, and a new code is
// checked again inside the save's transaction, so a code that another workstation stored
// after it was typed here is refused, and of two workstations saving the
// same new customer at once only one stores it (two real processes, on
// SQLite and PostgreSQL).
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>

#include <cstdio>

#include "childprocess.h"
#include "dbtest.h"
#include "framework/browsewindow.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "masterdata/ctm.h"
#include "masterdata/ctmgood.h"
#include "masterdata/goods.h"
#include "masterdata/sup.h"
#include "mdbed.h"
#include "gridtyping.h"

namespace zq {
namespace {

using md::CtmWindow;
using test::press;
using test::type;

// The window an opened window is or holds (the customer window opens in a dialog).
fw::StdForms* recordWindow(QWidget* opened) {
    if (auto* w = qobject_cast<fw::StdForms*>(opened)) return w;
    return opened ? opened->findChild<fw::StdForms*>() : nullptr;
}

void closeWindows() {
    for (QWidget* w : rt::openWindows()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CtmWindow* openCustomers() { return qobject_cast<CtmWindow*>(recordWindow(rt::openWindow("ctm", 0, 0))); }

// ---- A code stored meanwhile, in every record window ----

struct Window {
    const char* name;
    rt::WindowCreator make;
    const char* table;
    const char* key;
    const char* other;  // a field typed as well; none when empty
};

const Window kWindows[] = {
    {"ctm", md::makeCtm, "ctm", "ctmno", "ctmname"},
    {"sup", [](const rt::WindowArgs& a) -> QWidget* { return new md::SupWindow(a); }, "sup", "supno", "supname"},
    {"goods", [](const rt::WindowArgs& a) -> QWidget* { return new md::GoodsWindow(a); }, "goods", "goodno",
     "goodname"},
    {"ctmgood", [](const rt::WindowArgs& a) -> QWidget* { return new md::CtmgoodWindow(a); }, "ctmgood", "ctmno", ""},
};

class RecordKeyTest : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        for (const Window& w : kWindows) rt::registerWindow(w.name, w.make);
    }
    void TearDown() override {
        RecordBed::TearDown();
        for (const Window& w : kWindows) rt::unregisterWindow(w.name);
    }
    // "key:other" of the stored rows holding `code`.
    QStringList stored(const Window& w, const QString& code) {
        const QString other = *w.other ? QString::fromLatin1(w.other) : QStringLiteral("''");
        return column(QStringLiteral("SELECT %1 || ':' || %2 FROM st.%3 WHERE %1 = '%4'")
                          .arg(QString::fromLatin1(w.key), other, QString::fromLatin1(w.table), code));
    }
};

TEST_F(RecordKeyTest, ACodeStoredMeanwhileIsRefusedAtSaveWithTheEntriesKept) {
    for (const Window& c : kWindows) {
        SCOPED_TRACE(c.name);
        fw::StdForms* w = recordWindow(rt::openWindow(c.name, 0, 0));
        ASSERT_TRUE(w);
        auto* cmd = w->findChild<fw::CmdMenu*>();
        auto* key = w->findChild<fw::Fgetkey*>(QStringLiteral("fgetkey1"));
        ASSERT_TRUE(cmd && key);
        QLineEdit* other = *c.other ? w->findChild<fw::Getkey*>(QString::fromLatin1(c.other))->text1() : nullptr;
        MsgboxAnswerer answers;
        test::clickButton(cmd->button("newbtn"));
        type(key->text1(), "K100");
        ASSERT_TRUE(key->text1()->valid());
        if (other) type(other, "本機");
        // Another workstation stores the code after it was checked here.
        peer().exec(QStringLiteral("INSERT INTO st.%1 (%2) VALUES ('K100')")
                        .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.key)));

        test::clickButton(cmd->button("savebtn"));
        EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});
        EXPECT_EQ(stored(c, "K100"), QStringList{"K100:"});
        EXPECT_EQ(w->pcondflag(), fw::ModeNew);
        EXPECT_EQ(key->text1()->text(), "K100");
        if (other) {
            EXPECT_EQ(other->text(), "本機");
        }

        // Another code saves what was entered.
        answers.clear();
        answers.queue(IdNo);
        type(key->text1(), "K101");
        test::clickButton(cmd->button("savebtn"));
        EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
        EXPECT_EQ(stored(c, "K101"), QStringList{QStringLiteral("K101:") + (other ? "本機" : "")});
        EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
        closeWindows();
    }
}

TEST_F(RecordKeyTest, AnEditSavedOverAnotherWorkstationsStockPostingShowsTheGoodsAsStored) {
    rt::database().exec("INSERT INTO st.goods (goodno, goodname, quantity) VALUES ('G1', 'OLD', 10)");
    fw::StdForms* w = recordWindow(rt::openWindow("goods", 0, 0));
    ASSERT_TRUE(w);
    auto* cmd = w->findChild<fw::CmdMenu*>();
    QLineEdit* name = w->findChild<fw::Getkey*>(QStringLiteral("goodname"))->text1();
    QLineEdit* quantity = w->findChild<fw::Getkey*>(QStringLiteral("quantity"))->text1();
    EXPECT_EQ(quantity->text().trimmed(), "10");
    MsgboxAnswerer answers{IdNo};
    test::clickButton(cmd->button("editbtn"));
    type(name, "NEW");
    // A slip saved on the other workstation meanwhile takes 5 out: the stock the save does not write.
    peer().exec("UPDATE st.goods SET quantity = quantity - 5 WHERE goodno = 'G1'");
    test::clickButton(cmd->button("savebtn"));
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    EXPECT_EQ(column("SELECT goodname || '|' || CAST(quantity AS INTEGER) FROM st.goods"), QStringList{"NEW|5"});
    EXPECT_EQ(quantity->text().trimmed(), "5");
    EXPECT_EQ(name->text(), "NEW");
}

// ---- Query, browse and the blank code, in each master-data window ----

struct Answered {
    const char* answer;    // what the query or browse window answers
    const char* position;  // the code the window then shows
};

struct Lookups {
    const char* name;  // the window's factory name
    rt::WindowCreator make;
    const char* query;   // the query window
    const char* browse;  // the browse window
    const char* table;
    const char* key;
    const char* seed;    // three rows, not in code order
    const char* listed;  // the browse cursor's column listed beside the code
    QStringList list;    // "code:listed" of the browse cursor
    const char* column;  // a further column the browse cursor has; none when empty
    const char* unsaved;  // a code typed in another window of its kind and not saved (not listed); none when empty
    bool fromLast;        // each query and browse starts at the last record
    std::vector<Answered> queries, browses;
    const char* nameField;  // typed with the blank code
    const char* blank;      // the refusal of a blank code
    int telstatus;          // the phone status while the refused record stays new
};

const Lookups kLookups[] = {
    {"ctm", md::makeCtm, "ctmsfmt", "lookctmbrs", "ctm", "ctmno",
     "INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C002', '乙商行'), ('C001', '甲貿易'), ('C003', '丙企業')", "ctmname",
     {"C001:甲貿易", "C002:乙商行", "C003:丙企業"}, "", "", true,
     {{"C002      ", "C002"}, {"NOSHOW", "C001"}, {"C003", "C003"}, {"          ", "C001"}, {"C009", "C001"}},
     {{"C002      ", "C002"}, {"NOSHOW", "C001"}, {"C003", "C003"}, {"          ", "C001"}, {"C009", "C001"}},
     "ctmname", "客戶代號無法為空白,故不可存檔", 1},
    {"sup", [](const rt::WindowArgs& a) -> QWidget* { return new md::SupWindow(a); }, "supssfmt", "looksupbrs", "sup", "supno",
     "INSERT INTO st.sup (supno, supname, shortname) VALUES ('S002', '乙公司', '乙'), ('S001', '甲公司', '甲'), "
     "('S003', '丙公司', '丙')",
     "supname", {"S001:甲公司", "S002:乙公司", "S003:丙公司"}, "", "S005", false,
     {{"S002      ", "S002"}, {"NOSHOW", "S001"}, {"S003", "S003"}, {"          ", "S001"}},
     {{"S003      ", "S003"}, {"          ", "S001"}, {"S002", "S002"}, {"S009      ", "S001"}}, "supname",
     "廠商代號無法為空白,故不可存檔", 1},
    {"goods", [](const rt::WindowArgs& a) -> QWidget* { return new md::GoodsWindow(a); }, "goodsfmt", "lookgoodbrs", "goods", "goodno",
     "INSERT INTO st.goods (goodno, goodname, supno) VALUES ('G002', '乙貨品', 'S1'), ('G001', '甲貨品', ''), "
     "('G003', '丙貨品', 'S9'); INSERT INTO st.sup (supno, supname) VALUES ('S1', '甲廠商')",
     // The browse list works on the stored rows with each main supplier's name.
     "supname", {"G001:", "G002:甲廠商", "G003:"}, "pdcost1", "", false,
     {{"G003                ", "G003"},
      {"NONE", "G001"},
      {"G002", "G002"},
      {"                    ", "G001"},
      {"G003", "G003"},
      {"          ", "G001"}},
     // A blank answer keeps the record shown.
     {{"G003                ", "G003"}, {"                    ", "G003"}, {"G002", "G002"}, {"NONE", "G001"}},
     "goodname", "貨品代號無法為空白,故不可存檔", 0},
};

class QueryBrowseTest : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        for (const Lookups& w : kLookups) rt::registerWindow(w.name, w.make);
    }
    void TearDown() override {
        closeWindows();
        RecordBed::TearDown();
        for (const Lookups& w : kLookups)
            for (const char* n : {w.name, w.query, w.browse}) rt::unregisterWindow(n);
    }
    // Opens window `w`, over its seeded rows the first time.
    fw::RecordWindow* open(const Lookups& w) {
        if (codes(w).isEmpty())
            for (const QString& statement : QString::fromUtf8(w.seed).split(u';'))
                rt::database().exec(statement.trimmed());
        return qobject_cast<fw::RecordWindow*>(recordWindow(rt::openWindow(w.name, 5, 1)));
    }
    QStringList codes(const Lookups& w) {
        return column(QStringLiteral("SELECT %1 FROM st.%2 ORDER BY %1").arg(w.key, w.table));
    }
};

TEST_F(QueryBrowseTest, QueryPositionsOnItsAnswer) {
    for (const Lookups& c : kLookups) {
        SCOPED_TRACE(c.name);
        QString answer;
        rt::registerWindow(c.query, [&](const rt::WindowArgs&) -> QWidget* {
            return fw::asModal(new test::FakeWindow(QString::fromLatin1(c.query), answer));
        });
        fw::RecordWindow* w = open(c);
        ASSERT_TRUE(w);
        for (const Answered& q : c.queries) {
            SCOPED_TRACE(q.answer);
            answer = q.answer;
            if (c.fromLast) w->nav()->end();
            press(w, "seabtn");
            EXPECT_EQ(w->key()->text1()->text(), q.position);
            EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
        }
        closeWindows();
    }
}

TEST_F(QueryBrowseTest, BrowseListsTheStoredRowsAndPositionsOnItsAnswer) {
    for (const Lookups& c : kLookups) {
        SCOPED_TRACE(c.name);
        QStringList listed;
        QString alias, answer, first;
        bool named = false, column = false;
        rt::registerWindow(c.browse, [&](const rt::WindowArgs& a) -> QWidget* {
            alias = a.as<fw::BrowseRequest>().alias;
            db::DataSession* s = fw::callerSession();
            EXPECT_TRUE(s);
            if (!s) return nullptr;
            named = !alias.isEmpty() && s->isOpen(alias);  // the rows the caller hands
            db::Cursor& cursor = s->at(alias);
            first = cursor.text(c.key);  // at its first row
            column = !*c.column || cursor.columnIndex(c.column) >= 0;
            listed.clear();
            for (cursor.top(); cursor.hasRow(); cursor.skip())
                listed << cursor.text(c.key) + ":" + cursor.text(c.listed);
            return fw::asModal(new test::FakeWindow(QString::fromLatin1(c.browse), answer));
        });
        fw::RecordWindow* other = *c.unsaved ? open(c) : nullptr;
        fw::RecordWindow* w = open(c);
        ASSERT_TRUE(w);
        if (other) {
            // Typed in another window and not saved: not listed.
            press(other, "newbtn");
            type(other->key()->text1(), c.unsaved);
        }
        for (const Answered& b : c.browses) {
            SCOPED_TRACE(b.answer);
            answer = b.answer;
            if (c.fromLast) w->nav()->end();
            press(w, "browbtn");
            EXPECT_TRUE(named);
            EXPECT_EQ(first, c.list.first().section(u':', 0, 0));
            EXPECT_TRUE(column) << c.column;
            EXPECT_EQ(listed, c.list);
            EXPECT_EQ(w->key()->text1()->text(), b.position);
            EXPECT_FALSE(w->session().cursor(alias)) << "the browse cursor is closed";
        }
        closeWindows();
    }
}

TEST_F(QueryBrowseTest, BlankCodeIsNotSaved) {
    for (const Lookups& c : kLookups) {
        SCOPED_TRACE(c.name);
        fw::RecordWindow* w = open(c);
        ASSERT_TRUE(w);
        const QStringList seeded = codes(c);
        for (const char* code : {"", "   "}) {
            SCOPED_TRACE(std::string("code '") + code + "'");
            MsgboxAnswerer answers;
            press(w, "newbtn");
            type(w->key()->text1(), code);
            type(w->edit(c.nameField), "無代號");
            press(w, "savebtn");
            EXPECT_EQ(answers.texts(), QStringList{c.blank});
            EXPECT_EQ(w->pcondflag(), fw::ModeNew);
            EXPECT_EQ(w->edit(c.nameField)->text(), "無代號");
            EXPECT_EQ(codes(c), seeded);
            EXPECT_EQ(rt::state()._xtelstatus, c.telstatus);
            press(w, "abortbtn");
        }
        closeWindows();
    }
}

// ---- Two workstations saving the same new customer ----

// The other workstation: customer `code` named `name` entered in its own
// window and saved, the save held inside its transaction (its row written,
// its code found free) from printing "inside" until a line comes in; then
// it prints the messages the save showed.
const bool otherWorkstation = test::registerChild("savectm", [](const QStringList& a) {
    const QString error = test::openProgram(a.value(0), false);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "savectm: %s\n", qUtf8Printable(error));
        return 2;
    }
    rt::registerWindow("ctm", md::makeCtm);
    int rc = 3;
    {
        MsgboxAnswerer answers{IdNo};
        CtmWindow* w = openCustomers();
        if (w) {
            test::clickButton(w->cmd()->button("newbtn"));
            type(w->key()->text1(), a.value(1));
            if (w->key()->text1()->valid()) {
                type(w->edit("ctmname"), a.value(2));
                w->cmd()->inSaveHook = [] {
                    std::fputs("inside\n", stdout);
                    std::fflush(stdout);
                    char line[16];
                    if (!std::fgets(line, sizeof line, stdin)) std::fputs("savectm: no line\n", stderr);
                };
                test::clickButton(w->cmd()->button("savebtn"));
                std::fputs(qUtf8Printable(answers.texts().join(u'|') + u'\n'), stdout);
                std::fflush(stdout);
                rc = 0;
            }
        }
    }
    closeWindows();
    rt::closeDatabase();
    return rc;
});

// The next line the child prints, waited for.
QString lineOf(QProcess& p) {
    while (!p.canReadLine())
        if (!p.waitForReadyRead(60000)) return QStringLiteral("<nothing>");
    return QString::fromUtf8(p.readLine()).trimmed();
}

class TwoWorkstations : public test::DbTest {
protected:
    const db::Registry& registry() const override { return schema::registry(); }
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        m_db.reset();  // the program's connection and the child's are the two workstations
        if (isPg()) test::writePgConf(m_dir.path(), m_place);
        const QString error = test::openProgram(m_dir.path(), true);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        rt::registerWindow("ctm", md::makeCtm);
    }
    void TearDown() override {
        closeWindows();
        rt::closeDatabase();
        rt::settings().clear();
        rt::unregisterWindow("ctm");
        DbTest::TearDown();
    }
    QStringList customers() {
        QStringList out;
        for (const auto& r : rt::database().rows("SELECT ctmno || ':' || ctmname FROM st.ctm ORDER BY ctmno"))
            out << r.value(0).toString();
        return out;
    }
};

TEST_P(TwoWorkstations, SavingOneNewCustomerAtOnceStoresItOnce) {
    MsgboxAnswerer answers;
    CtmWindow* w = openCustomers();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    type(w->key()->text1(), "C100");
    ASSERT_TRUE(w->key()->text1()->valid());  // neither workstation has stored it yet
    type(w->edit("ctmname"), "本機客戶");

    QProcess other;
    test::startChild(other, "savectm", {m_dir.path(), "C100", "他機客戶"});
    ASSERT_EQ(lineOf(other), "inside");
    // The other's save is held inside its transaction: this one starts, then
    // the other goes on; this save's transaction waits until the other's ends.
    other.write("go\n");
    ASSERT_TRUE(other.waitForBytesWritten(60000));
    press(w, "savebtn");
    EXPECT_EQ(lineOf(other), "存檔完畢!是否繼續");
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.exitCode(), 0);

    EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});
    EXPECT_EQ(customers(), QStringList{"C100:他機客戶"});
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->key()->text1()->text(), "C100");
    EXPECT_EQ(w->edit("ctmname")->text(), "本機客戶");

    // Another code saves the entries kept.
    answers.clear();
    answers.queue(IdNo);
    type(w->key()->text1(), "C101");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    EXPECT_EQ(customers(), (QStringList{"C100:他機客戶", "C101:本機客戶"}));
}

ZQ_ENGINES(TwoWorkstations);

}  // namespace
}  // namespace zq
