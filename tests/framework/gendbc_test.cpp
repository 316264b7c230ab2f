// The structure-maintenance panel over a real ST database: packing and
// reindexing, "ZAP" with its question and the administrator it needs, typed
// commands, the refusals while the data is in use here or on another
// workstation, progress, and the data update from a copy; the help bar and
// the picture field.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "framework/controls.h"
#include "framework/fields.h"
#include "dbtest.h"
#include "framework/gendbc.h"
#include "recordbed.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

using fw::Gendbc;

// The maintenance window: the panel over st.kind and st.sales, in mode 3.
class MaintWindow : public fw::StdForms {
public:
    // The table list, mode and caption are set before initialize(), so the panel is complete when
    // the window comes up. The window is built in edit mode because the tests press the panel's
    // buttons straight after opening it.
    MaintWindow() : StdForms(QStringLiteral("autondx")) {
        setWindowTitle(QStringLiteral("系統資料索引"));
        auto* layout = new QVBoxLayout(form());
        panel = new Gendbc(form());
        panel->ptablecount = 2;
        // The callback hands the panel its database and tables. st.stock is left out on purpose:
        // its one row is the control that shows whether maintenance kept to the listed tables,
        // which is why the last figure of rows() stays 1 even after "ZAP".
        panel->ptablelist = [](Gendbc& g) {
            g.cDbcname = QStringLiteral("st");
            g.cTables = QStringList{QStringLiteral("kind"), QStringLiteral("sales")};
        };
        layout->addWidget(panel);
        setPcondflag(fw::ModeEdit);
        initialize();
    }
    // Sets the whole text at once instead of typing keys. The same field takes a folder such as
    // "BAK\" and commands such as "ZAP" or "@QUIT".
    void type(const QString& text) { panel->getkey1()->setValue(text); }
    Gendbc* panel;
};

// Fixture with two kinds, one salesman and one warehouse, so each test starts from rows() ==
// "2/1/1" and can read every effect as a change in those three figures.
class GendbcTest : public RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        // A fatal assertion in the base SetUp leaves only that function. Without this check the
        // inserts would go on against a bed that was not set up.
        if (HasFatalFailure()) return;
        rt::database().exec("INSERT INTO st.kind (kindno, line_no) VALUES ('K1', '01'), ('K2', '02')");
        rt::database().exec("INSERT INTO st.sales (salesno, salesname) VALUES ('S1', '王')");
        rt::database().exec("INSERT INTO st.stock (stno, stname) VALUES ('W1', '總倉')");
    }
    int count(const char* table) {
        return rt::database().scalar(QStringLiteral("SELECT count(*) FROM st.%1").arg(table)).toInt();
    }
    // Rows of kind, sales and stock.
    QString rows() {
        // The listed tables come first and the unlisted one last: "0/0/1" means kind and sales
        // were emptied and stock was left alone.
        return QStringLiteral("%1/%2/%3").arg(count("kind")).arg(count("sales")).arg(count("stock"));
    }
    // Runs Maintain with `text` typed; true when the window was released.
    bool maintain(const QString& text) {
        auto* w = open<MaintWindow>();
        w->type(text);
        // The guarded pointer turns null when the window is destroyed, so it can be asked after
        // the click, when w itself may already dangle.
        QPointer<QWidget> alive(w);
        test::clickButton(w->panel->scmdbtn1());
        // A deferred deletion is only a posted event. Delivering it here lets the pointer tell a
        // released window from one that stayed open after a refusal.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !alive;
    }
};

// ---- Maintain ----

TEST_F(GendbcTest, MaintainReindexesAndKeepsTheRows) {
    MsgboxAnswerer answers;
    // "BAK\" is the text a fresh panel shows, so this is the plain run with no command typed: no
    // question, one closing message and a released window.
    EXPECT_TRUE(maintain("BAK\\"));
    EXPECT_EQ(answers.texts(), QStringList({"資料索引完成"}));
    EXPECT_EQ(rows(), "2/1/1");
    // The indexes still answer.
    EXPECT_EQ(rt::database().scalar("SELECT salesname FROM st.sales WHERE salesno = 'S1'").toString(), "王");
}

// Crosses the login setting, the rights row and the answer. With login "0" the rights are not
// consulted; with "1" the first digit decides, and an empty row refuses just as a leading 0 does.
TEST_F(GendbcTest, ZapAsksAndNeedsAnAdministrator) {
    struct Case {
        const char* name;
        const char* text;
        const char* login;   // setting 1/40
        const char* rights;  // _xur at (8, 3)
        int answer;
        QStringList messages;
        const char* rows;
        bool released;
    };
    // The messages in order for a "ZAP" that goes through. A "No" ends after the first one, and a
    // refusal for lack of rights comes before the question, so neither is expected there.
    const QStringList asked{"是否確定清除所有資料表的資料?", "資料索引完成"};
    // The command is case-sensitive: "zap" counts as ordinary text, so it reindexes without a
    // question or a rights check and the rows stay 2/1/1.
    const Case cases[] = {
        {"without login, yes", "ZAP", "0", "", IdYes, asked, "0/0/1", true},
        {"without login, no", "ZAP", "0", "", IdNo, {"是否確定清除所有資料表的資料?"}, "2/1/1", false},
        {"an administrator", "ZAP", "1", "1111111111", IdYes, asked, "0/0/1", true},
        {"no right on the settings", "ZAP", "1", "0111111111", IdYes, {"使用權限不足,不可使用此功能"}, "2/1/1", false},
        {"no rights row", "ZAP", "1", "", IdYes, {"使用權限不足,不可使用此功能"}, "2/1/1", false},
        {"lower case only reindexes", "zap", "1", "", IdYes, {"資料索引完成"}, "2/1/1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSetting(u'1', 40, c.login);
        // Empties the whole rights table, so that entry (8, 3), filled next, is the only one that
        // can influence the case.
        rt::state()._xur.fill(QString());
        rt::state().ur(8, 3) = QString::fromLatin1(c.rights);
        MsgboxAnswerer answers{c.answer};
        EXPECT_EQ(maintain(QString::fromLatin1(c.text)), c.released);
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_EQ(rows(), c.rows);
        // Cases that end in "No" or a refusal leave their window open. These are closed before the
        // next case; windows already released are null here and skipped.
        for (QWidget* w : windows)
            if (w) w->close();
        // Some cases empty the tables and others keep the rows, so both are cleared and refilled
        // to bring the count back to 2/1 whatever happened. Stock needs no reset because no case
        // changes it.
        rt::database().exec("DELETE FROM st.kind");
        rt::database().exec("DELETE FROM st.sales");
        rt::database().exec("INSERT INTO st.kind (kindno, line_no) VALUES ('K1', '01'), ('K2', '02')");
        rt::database().exec("INSERT INTO st.sales (salesno, salesname) VALUES ('S1', '王')");
    }
}

TEST_F(GendbcTest, RefusedWhileAnotherWorkstationOrThisOneUsesTheData) {
    // Two answers, because two boxes come up in the first part: the question about clearing and
    // then the notice that the data is in use.
    MsgboxAnswerer answers{IdYes, IdYes};
    peer();  // another workstation has the data open
    EXPECT_FALSE(maintain("ZAP"));
    // With a foreign user the question is still asked, and the refusal follows only after "Yes".
    EXPECT_EQ(answers.texts(), QStringList({"是否確定清除所有資料表的資料?", "本系統目前有使用使用中,請使用者離線後,再執行"}));
    EXPECT_EQ(rows(), "2/1/1");
    // A refused attempt must not keep the database to itself, or the other workstation and later
    // runs would be shut out.
    EXPECT_FALSE(rt::database().holdsExclusive("st"));
    // Ends the other workstation's connection, so the next refusal can only be due to the window
    // opened below.
    peerDb.reset();

    // A window of this workstation has the kinds open.
    answers.clear();
    rt::registerWindow("kindlist", [](const rt::WindowArgs&) {
        auto* w = new fw::StdForms(QStringLiteral("kindlist"));
        w->session().openView("kind_v");
        return w;
    });
    // Opening the window also opens kind_v in its session, and that is what counts as use by this
    // workstation.
    QWidget* other = rt::openWindow("kindlist");
    ASSERT_TRUE(other);
    EXPECT_FALSE(maintain("ZAP"));
    // Here the question is missing: use by a window of the same workstation is found before "ZAP"
    // asks anything, unlike use by another workstation above.
    EXPECT_EQ(answers.texts(), QStringList({"本系統目前有使用使用中,請使用者離線後,再執行"}));
    EXPECT_EQ(rows(), "2/1/1");
    other->close();
    // Delivers the posted deletion, so the window and its session are gone before the next
    // attempt.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rt::unregisterWindow("kindlist");

    answers.clear();
    answers.queue(IdYes);
    // The same command now empties both listed tables, which shows that the two refusals came from
    // the users of the data and from nothing else.
    EXPECT_TRUE(maintain("ZAP"));
    EXPECT_EQ(rows(), "0/0/1");
}

// Covers the two prefixes. "@" runs a command and leaves the window open; "#SALES@" runs the
// command and then reindexes, which releases the window.
TEST_F(GendbcTest, TypedCommands) {
    struct Case {
        const char* text;
        const char* rights;  // _xur at (8, 3), login on
        QStringList messages;
        bool released;
    };
    // "@QUIT" works in either case and without rights, while the other commands need the first
    // digit to be 1. In msgbox('Sx') the leading S is not part of the shown text, so the recorded
    // message is just "x".
    const Case cases[] = {
        {"@QUIT", "", {"結束資料維護"}, false},
        {"@quit", "", {"結束資料維護"}, false},
        {"@msgbox('Sx')", "1111111111", {"x", "完成msgbox('Sx')指令,請繼續<@QUIT結束>"}, false},
        {"@msgbox('Sx')", "0111111111", {"使用權限不足,不可使用此功能"}, false},
        {"@nosuch(", "1111111111", {}, false},  // the error alone: nothing reported as done
        {"#SALES@msgbox('Sy')", "1111111111", {"y", "資料索引完成"}, true},
        {"#SALES@msgbox('Sy')", "", {"使用權限不足,不可使用此功能"}, false},
    };
    // The login must be on for the empty rights rows below to refuse; with it off, rights would
    // not be looked at.
    setSetting(u'1', 40, "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rt::state().ur(8, 3) = QString::fromLatin1(c.rights);
        MsgboxAnswerer answers;
        EXPECT_EQ(maintain(QString::fromUtf8(c.text)), c.released);
        // The failing command is checked by the start of its message only, since the rest is the
        // detail of the error. Its list in the table is empty and is not compared.
        if (QString::fromUtf8(c.text) == "@nosuch(") {
            // A count of exactly one proves that no "done" message followed the error, and it
            // guards the call of last() below.
            ASSERT_EQ(answers.count(), 1);
            EXPECT_TRUE(answers.last().text.startsWith("指令執行有誤:")) << answers.last().text.toStdString();
        } else {
            EXPECT_EQ(answers.texts(), c.messages);
        }
        // Holds for every case, including the one that reindexes: none of these commands may
        // change a row.
        EXPECT_EQ(rows(), "2/1/1");
    }
}

TEST_F(GendbcTest, Progress) {
    struct Case {
        int n, count;
        bool wholeAtEnd;
        const char* text;
        int numerator, denominator;  // of the whole width
    };
    // The percentage is cut, not rounded, and padded to four places before the sign: 2 of 3 gives
    // 66.67 and shows as "  66%", while 4 of 4 gives " 100%".
    const Case cases[] = {
        {1, 4, true, "  25%", 1, 4},
        {4, 4, true, " 100%", 1, 1},
        {2, 3, false, "  66%", 2, 3},
        {1, 3, true, "  33%", 1, 3},
    };
    // How far the greys of `area` lie from its commonest grey: the figures
    // against their background, on the bar or beside it.
    auto contrast = [](const QImage& image, const QRect& area) {
        // Counts how often each grey from 0 to 255 occurs in the area. The map is sorted by grey,
        // which settles ties in the search below.
        QMap<int, int> seen;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) ++seen[qGray(image.pixel(x, y))];
        // Finds the commonest grey. The comparison is strict, so of two equally common greys the
        // darker one, met first, is kept.
        int background = 0;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            if (it.value() > seen.value(background)) background = it.key();
        // The largest distance from the background grey is the result: black figures on white give
        // 255, and an area where nothing was drawn gives 0.
        int far = 0;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) far = std::max(far, std::abs(it.key() - background));
        return far;
    };
    auto* w = open<MaintWindow>();
    fw::Stextbox* box = w->panel->stextbox1();
    // The width is fixed so the layout cannot change it, and 301 does not divide evenly, which
    // exposes the integer division: 301 / 4 is 75, 301 / 3 is 100 and 301 * 2 / 3 is 200.
    box->setFixedWidth(301);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w->panel->showProgress(c.n, c.count, c.wholeAtEnd);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(w->panel->shape2()->width(), 301 * c.numerator / c.denominator);
        // The figures stand at the right: under the bar once it is whole.
        const QImage image = box->grab().toImage();
        const int bar = w->panel->shape2()->width();
        // Three pixels are cut off on each side so that the frame of the box cannot pass for
        // figures.
        const QRect inside = QRect(QPoint(0, 0), box->size()).adjusted(3, 3, -3, -3);
        // While the bar is partial, only the part to its right is measured, otherwise the bar's
        // own colour would count as contrast. For a bar of 75 the left edge moves from 3 to 3 +
        // (75 + 1 - 3) = 76. A whole bar leaves no room beside it, so the full inside is taken.
        const QRect figures = bar >= box->width() ? inside : inside.adjusted(bar + 1 - inside.left(), 0, 0, 0);
        // Half the grey range is the least that passes, so figures painted in nearly the colour of
        // the bar or the box fail.
        EXPECT_GE(contrast(image, figures), 128);
    }
}

TEST_F(GendbcTest, PanelTextsInBothLanguages) {
    for (const auto& [english, texts] :
         {std::pair{false, QStringList({"注   意", "暫存目錄", "執行維護", "結構更新", "離     開"})},
          std::pair{true, QStringList({"NOTE", "Temp path", "Maintain", "Data update", "Quit"})}}) {
        // The setting is written before the panel is constructed, and each language gets a fresh
        // panel, so the captions are those chosen at construction.
        setSetting(u'0', 97, english ? "!" : "0");
        Gendbc g;
        EXPECT_EQ(QStringList({g.findChild<QLabel*>("label1")->text(), g.getkey1()->caption(),
                               g.scmdbtn1()->text(), g.scmdbtn3()->text(), g.scmdbtn4()->text()}),
                  texts);
        // The default folder is the same in both languages and comes padded with 60 blanks, 64
        // characters in all, so code reading the field has to reckon with trailing blanks.
        EXPECT_EQ(g.getkey1()->text1()->text(), "BAK\\" + QString(60, u' '));
    }
}

// ---- Data update ----

class DataUpdateTest : public GendbcTest {
public:
    // Replaces st.kind by an older layout without line_no, holding K7.
    void oldKindLayout() {
        // The table is dropped and built again without line_no, so a later query that names
        // line_no can succeed only if the update recreated the table from the current definition.
        rt::database().exec("DROP TABLE st.kind");
        rt::database().exec("CREATE TABLE st.kind (_rowid INTEGER PRIMARY KEY, kindno TEXT NOT NULL DEFAULT '')");
        rt::database().exec("INSERT INTO st.kind (kindno) VALUES ('K7')");
    }
    // Joining with NULL gives NULL in SQL, so a result such as "K7/" also proves that line_no is
    // an empty string and not NULL.
    QStringList kinds() { return column("SELECT kindno || '/' || line_no FROM st.kind ORDER BY kindno"); }
    // The counterpart of maintain() for the data update button, with the same meaning: true when
    // the window was released.
    bool update(const QString& text) {
        auto* w = open<MaintWindow>();
        w->type(text);
        QPointer<QWidget> alive(w);
        test::clickButton(w->panel->scmdbtn3());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !alive;
    }
    // A copy folder holding st.db with the given kinds (and sales only when asked).
    QString copyFolder(const QStringList& kindnos, bool withSales) {
        const QString folder = dir.filePath("copy");
        db::OpenOptions o;
        o.dataFolder = folder;
        o.tempFolder = dir.filePath("tmp");
        auto d = db::Database::open(o);
        d->setRegistry(&schema::registry());
        d->createTable(schema::registry().tableDef("st", "kind"));
        if (withSales) d->createTable(schema::registry().tableDef("st", "sales"));
        // The order '09' marks rows that came from the copy; the seeded kinds have '01' and '02'.
        for (const QString& k : kindnos) d->exec("INSERT INTO st.kind (kindno, line_no) VALUES (?, '09')", {k});
        // The path ends in a separator, as the default "BAK\" does. The connection to the copy is
        // local to this function, so the test goes on with the path alone.
        return folder + u'/';
    }
};

// With the default folder the update makes its own source: the data is first copied to bak and the
// listed tables are then rebuilt and refilled from there.
TEST_F(DataUpdateTest, FromBakTheRowsComeBackInTheNewLayout) {
    oldKindLayout();
    MsgboxAnswerer answers;
    EXPECT_TRUE(update("BAK\\"));
    EXPECT_EQ(answers.texts(), QStringList({"資料整理中,請稍後!", "資料回覆中請稍後!", "資料結構更新完成"}));
    EXPECT_EQ(kinds(), QStringList({"K7/"}));  // line_no now exists
    EXPECT_EQ(rows(), "1/1/1");                // stock, not listed, untouched
    // bak holds a copy of the data as it stood.
    db::OpenOptions o;
    o.dataFolder = dir.filePath("bak");
    o.tempFolder = dir.filePath("tmp");
    // The check must not create what it looks for: if the update made no copy, opening has to fail
    // instead of yielding a new, empty database.
    o.createMissing = false;
    auto bak = db::Database::open(o);
    // Stock is not on the panel's list and still has its row in bak, so the copy covers the whole
    // database and not just the tables being rebuilt.
    EXPECT_EQ(bak->scalar("SELECT count(*) FROM st.stock").toInt(), 1);
    EXPECT_EQ(bak->scalar("SELECT kindno FROM st.kind").toString(), "K7");
}

TEST_F(DataUpdateTest, FromAnotherFolder) {
    const QString folder = copyFolder({"N1", "N2"}, true);
    MsgboxAnswerer answers;
    EXPECT_TRUE(update(folder));
    EXPECT_EQ(answers.last().text, "資料結構更新完成");
    EXPECT_EQ(kinds(), QStringList({"N1/09", "N2/09"}));
    // Sales drops to 0 because it is a listed table and the copy's sales is empty: rows are
    // replaced, not merged. Stock is not listed and keeps its row.
    EXPECT_EQ(rows(), "2/0/1");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("bak/st.db")));  // bak was refilled first
}

TEST_F(DataUpdateTest, ACopyLackingATableChangesNothing) {
    MsgboxAnswerer answers;
    // The copy has kind but no sales. Its kind is not loaded either: the update is all or nothing,
    // so K1 and K2 must still be there.
    EXPECT_FALSE(update(copyFolder({"N1"}, false)));
    EXPECT_EQ(answers.last().text, "複製來源缺少資料表,未作任何更新:SALES");
    EXPECT_EQ(kinds(), QStringList({"K1/01", "K2/02"}));
    EXPECT_EQ(rows(), "2/1/1");
    answers.clear();
    // A folder that does not exist is treated like a copy lacking every listed table; the message
    // names them in capitals, separated by commas.
    EXPECT_FALSE(update(dir.filePath("nowhere") + u'/'));
    EXPECT_EQ(answers.last().text, "複製來源缺少資料表,未作任何更新:KIND, SALES");
    EXPECT_EQ(rows(), "2/1/1");
}

TEST_F(DataUpdateTest, RefusedWhileAnotherWorkstationHasTheDataOpen) {
    peer();
    MsgboxAnswerer answers;
    EXPECT_FALSE(update("BAK\\"));
    EXPECT_EQ(answers.texts(), QStringList({"本系統目前有使用使用中,請使用者離線後,再執行"}));
    // The refusal comes before the backup step, so a refused update leaves no file in bak.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("bak/st.db")));
}

// ---- The data work on both engines ----

class MaintenanceDataTest : public DbTest {
protected:
    const db::Registry& registry() const override { return schema::registry(); }
    void SetUp() override {
        DbTest::SetUp();
        // Both a skip and a fatal failure in the base SetUp return only from that function, so
        // they are checked here before m_db is used.
        if (IsSkipped() || HasFatalFailure()) return;
        m_db->createTable(schema::registry().tableDef("st", "kind"));
        m_db->createTable(schema::registry().tableDef("st", "sales"));
        insert("st.kind", {"kindno", "line_no"}, {"K1", "01"});
        insert("st.kind", {"kindno", "line_no"}, {"K2", "02"});
        insert("st.sales", {"salesno", "salesname"}, {"S1", "王"});
    }
    QString rows() { return QStringLiteral("%1/%2").arg(count("st.kind")).arg(count("st.sales")); }
    QString folder(const char* name) { return m_dir.filePath(QString::fromLatin1(name)); }
};

TEST_P(MaintenanceDataTest, ReindexKeepsTheRowsAndZapEmptiesThem) {
    QList<int> seen;
    // The callback gets a running number that starts at 1, one call per table, which is the first
    // argument showProgress expects.
    ASSERT_TRUE(fw::maintainTables(*m_db, "st", {"kind", "sales"}, false, [&](int n) { seen << n; }));
    EXPECT_EQ(seen, QList<int>({1, 2}));
    EXPECT_EQ(rows(), "2/1");
    EXPECT_EQ(query("SELECT salesname FROM " + qualified("st.sales") + " WHERE salesno = 'S1'"), QStringList({"王"}));
    // Emptying one table leaves the other alone, and the call works without a progress callback.
    ASSERT_TRUE(fw::maintainTables(*m_db, "st", {"kind"}, true));
    EXPECT_EQ(rows(), "0/1");
    EXPECT_FALSE(m_db->holdsExclusive("st"));
}

TEST_P(MaintenanceDataTest, RefusedWhileAnotherConnectionIsOpen) {
    auto other = openSecond();
    // These functions report use by others through their return value and show no box; the
    // messages belong to the panel.
    EXPECT_FALSE(fw::maintainTables(*m_db, "st", {"kind", "sales"}, true));
    EXPECT_FALSE(fw::reloadTables(*m_db, "st", {"kind"}, folder("none/st.db"), m_dir.path()));
    // Still the seeded figures, so neither refused call had emptied a table before giving up.
    EXPECT_EQ(rows(), "2/1");
    other.reset();
    EXPECT_TRUE(fw::maintainTables(*m_db, "st", {"kind", "sales"}, true));
    EXPECT_EQ(rows(), "0/0");
}

TEST_P(MaintenanceDataTest, CopyThenReloadIntoTheNewLayout) {
    // kind in an older layout without line_no.
    db::TableDef old;
    old.db = "st";
    old.name = "kind";
    old.fields = {db::FieldDef::parse("kindno C(10)")};
    // Creating the old layout replaces the kind table made in SetUp together with K1 and K2: K7 is
    // the only row that comes back below.
    m_db->createTable(old);
    insert("st.kind", {"kindno"}, {"K7"});

    fw::copyDatabases(*m_db, folder("bak"), m_dir.path());
    const QString file = folder("bak/st.db");
    EXPECT_EQ(fw::missingTables(file, "st", {"kind", "sales"}, m_dir.path()), QStringList());
    // Names are returned as they were asked for. A source file that does not exist is no error but
    // yields every name asked for, as the next check shows.
    EXPECT_EQ(fw::missingTables(file, "st", {"kind", "nosuch"}, m_dir.path()), QStringList({"nosuch"}));
    EXPECT_EQ(fw::missingTables(folder("none/st.db"), "st", {"kind"}, m_dir.path()), QStringList({"kind"}));

    // Sales is emptied in the live data after the copy was made, so S1 can only reappear if the
    // reload really reads the copy.
    m_db->exec("DELETE FROM " + qualified("st.sales"));
    ASSERT_TRUE(fw::reloadTables(*m_db, "st", {"kind", "sales"}, file, m_dir.path()));
    // The query joins columns with "|", so "K7|" is the old key with a blank line_no, the column
    // the copy did not have.
    EXPECT_EQ(query("SELECT kindno, line_no FROM " + qualified("st.kind")), QStringList({"K7|"}));
    EXPECT_EQ(query("SELECT salesno, salesname FROM " + qualified("st.sales")), QStringList({"S1|王"}));
    // The copy itself was only read.
    db::OpenOptions o;
    o.dataFolder = folder("bak");
    o.tempFolder = m_dir.path();
    EXPECT_EQ(db::Database::open(o)->scalar("SELECT count(*) FROM st.kind").toInt(), 1);
}

// A TEST_P body runs only for the parameters its suite is instantiated with; without this the
// three tests above would not run.
ZQ_ENGINES(MaintenanceDataTest);

// ---- The help bar ----

TEST_F(GendbcTest, HelpBarCalculatorAndHelp) {
    auto* w = open<fw::StdForms>(QStringLiteral("quot"));
    auto* bar = new fw::Fhelp(w->form());
    MsgboxAnswerer answers;
    // The setting is a command line, not just a program name. The program "true" ends at once, so
    // the start succeeds and leaves no window behind.
    rt::state()._xcalculator = "true --ignored";
    EXPECT_TRUE(bar->calculator());
    // Nothing exists at this path in the test folder, so the start fails; the message must name
    // the path that was tried.
    rt::state()._xcalculator = dir.filePath("nocalc");
    EXPECT_FALSE(bar->calculator());
    EXPECT_EQ(answers.texts(), QStringList({"計算機無法啟動:" + dir.filePath("nocalc")}));
    rt::state()._xcalculator = "gnome-calculator";

    QString opened;
    // Stands in for the help window and notes the key it is opened with. The lambda refers to a
    // local variable, so it has to be unregistered before the test ends.
    rt::registerWindow("helpzq", [&](const rt::WindowArgs& a) {
        opened = a.as<rt::OpenAt>().key;
        return new QWidget;
    });
    bar->ptopic = "   ";
    EXPECT_FALSE(bar->help());
    EXPECT_TRUE(opened.isEmpty());
    // The topic is trimmed before use: " CH13 " arrives as "CH13", and the blank topic above opens
    // nothing at all.
    bar->ptopic = " CH13 ";
    EXPECT_TRUE(bar->help());
    EXPECT_EQ(opened, "CH13");
    rt::unregisterWindow("helpzq");
}

TEST_F(GendbcTest, HelpBarCalendar) {
    auto* w = open<fw::StdForms>(QStringLiteral("quot"));
    auto* bar = new fw::Fhelp(w->form());
    bar->show();  // on the form, added after it was shown
    w->resize(600, 400);  // the empty form had no size: the window was not on the screen
    QSignalSpy refreshed(w, &fw::StdForms::refreshed);
    QString seen;
    // Must be set up before the click, because the click does not return until the modal dialog
    // has closed.
    test::onModal([&](QWidget* modal) {  // once the calendar is up
        auto* dlg = qobject_cast<QDialog*>(modal);
        if (!dlg) return;
        auto* cal = dlg->findChild<QCalendarWidget*>();
        seen = QStringLiteral("%1 %2x%3 %4").arg(dlg->windowTitle()).arg(dlg->width()).arg(dlg->height())
                   .arg(cal && cal->selectedDate() == QDate::currentDate() ? "today" : "other");
        // Ends the dialog's event loop; without it the click below would not return.
        dlg->reject();
    });
    test::clickButton(bar->findChild<QPushButton*>("cale"));
    EXPECT_EQ(seen, "萬年曆 300x192 today");
    // The window is refreshed once after the calendar closes, even though the dialog was rejected.
    EXPECT_EQ(refreshed.count(), 1);
}

// ---- The picture field ----

TEST_F(GendbcTest, PictureField) {
    // The short template keeps the path within the field's 30 characters: "/tmp/zqXXXXXX/p.jpg"
    // has 19, the long name gives 44. The two size assertions below check this before anything
    // relies on it.
    QTemporaryDir pics(QStringLiteral("/tmp/zqXXXXXX"));
    ASSERT_TRUE(pics.isValid());
    const QString shortPath = pics.filePath("p.jpg");
    const QString longPath = pics.filePath("a-picture-with-a-long-name.jpg");
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(shortPath, "JPG"));
    // The file with the long path exists too, so its refusal later can only be due to the length.
    ASSERT_TRUE(img.save(longPath, "JPG"));
    ASSERT_LE(shortPath.size(), 30);
    ASSERT_GT(longPath.size(), 30);

    rt::database().exec("INSERT INTO st.goods (goodno, photopath) VALUES ('G1', '')");
    auto* w = open<fw::StdForms>(QStringLiteral("goods"));
    db::Cursor& goods = w->session().openTable("st", "goods");
    goods.top();
    auto* field = new fw::Getimage(w->form());
    field->getkey1()->bind("goods", "photopath");
    field->show();
    w->resize(600, 400);  // the empty form had no size: the window was not on the screen
    w->refresh();
    EXPECT_FALSE(field->hasPicture());  // a blank path: no picture

    // Browse: the picker cannot be pressed.
    MsgboxAnswerer answers;
    QTest::mouseClick(field->scmdbtn1(), Qt::LeftButton);
    EXPECT_EQ(field->scmdbtn1()->focusPolicy(), Qt::NoFocus);
    // Calling the picker directly must do nothing either while the window is not in edit mode, so
    // the protection does not rest on the button alone.
    field->pick();
    EXPECT_EQ(goods.text("photopath"), "");

    w->setPcondflag(fw::ModeEdit);
    test::onModal([&](QWidget* modal) {  // once the file dialog is up
        if (auto* dlg = qobject_cast<QFileDialog*>(modal)) {
            test::acceptFile(dlg, shortPath);
        }
    });
    test::clickButton(field->scmdbtn1());
    EXPECT_EQ(goods.text("photopath"), shortPath);
    EXPECT_TRUE(field->hasPicture());
    EXPECT_FALSE(field->image1()->pixmap().isNull());

    // A path that does not fit is refused whole, not cut to 30 characters, and the field keeps the
    // path it had.
    EXPECT_FALSE(field->takePath(longPath));
    EXPECT_EQ(answers.texts(), QStringList({"圖形檔路徑超過欄位長度 30,無法存入,請將圖檔移至較短的路徑"}));
    EXPECT_EQ(goods.text("photopath"), shortPath);

    // The picture follows the field when the window shows another row.
    goods.setValue("photopath", "");
    w->refresh();
    EXPECT_FALSE(field->hasPicture());
}

TEST_F(GendbcTest, PictureFolderKeepsPathsRelativeAndNeverCuts) {
    QTemporaryDir folder(QStringLiteral("/tmp/zqXXXXXX"));
    ASSERT_TRUE(folder.isValid());
    // Even relative to the picture folder, "jpg/a-long-folder-name-here/cup.jpg" has 35
    // characters, so making a path relative is not enough for it to fit in 30.
    QDir(folder.path()).mkpath("jpg/a-long-folder-name-here");
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString inside = folder.filePath("jpg/cup.jpg");
    const QString deepInside = folder.filePath("jpg/a-long-folder-name-here/cup.jpg");
    ASSERT_TRUE(img.save(inside, "JPG"));
    ASSERT_TRUE(img.save(deepInside, "JPG"));

    rt::database().exec("INSERT INTO st.goods (goodno, photopath) VALUES ('G1', '')");
    auto* w = open<fw::StdForms>(QStringLiteral("goods"));
    db::Cursor& goods = w->session().openTable("st", "goods");
    goods.top();
    auto* field = new fw::Getimage(w->form());
    field->getkey1()->bind("goods", "photopath");
    field->setPictureFolder(folder.path());
    field->show();
    w->resize(600, 400);  // the empty form had no size: the window was not on the screen
    w->setPcondflag(fw::ModeEdit);
    w->refresh();

    MsgboxAnswerer answers;
    // The cases run in order on one field. A refused path leaves the stored one, so both refusals
    // expect the "/p/x.jpg" of the case before them. That path is taken although no such file
    // exists: only the length decides, and the picture just stays empty.
    struct Case {
        const char* name;
        QString chosen;
        bool taken;
        QString stored;  // photopath after
        bool pictured;
    } cases[] = {
        {"under the folder: relative", inside, true, "jpg/cup.jpg", true},
        {"outside: as chosen", "/p/x.jpg", true, "/p/x.jpg", false},
        {"under the folder, still too long", deepInside + "-and-more", false, "/p/x.jpg", false},
        {"outside and too long", "/media/pictures/catalogue/2026/cup.jpg", false, "/p/x.jpg", false},
        {"the folder's own path, relative and short", folder.filePath("./jpg/../jpg/cup.jpg"), true, "jpg/cup.jpg",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        EXPECT_EQ(field->takePath(c.chosen), c.taken);
        EXPECT_EQ(goods.text("photopath"), c.stored);
        EXPECT_EQ(field->hasPicture(), c.pictured);
        EXPECT_EQ(answers.texts(), c.taken ? QStringList()
                                           : QStringList({"圖形檔路徑超過欄位長度 30,無法存入,請將圖檔移至較短的路徑"}));
    }
    // A stored relative path is read from the folder, not the working folder.
    EXPECT_EQ(field->picturePath(), inside);
    // A relative path to a missing file shows no picture, and going back to the good path shows it
    // again, so the picture is looked up at each refresh and not kept from before.
    goods.setValue("photopath", "jpg/none.jpg");
    w->refresh();
    EXPECT_FALSE(field->hasPicture());
    goods.setValue("photopath", "jpg/cup.jpg");
    w->refresh();
    EXPECT_TRUE(field->hasPicture());

    // The picker opens in the folder and stores the pick relative to it.
    goods.setValue("photopath", "");
    QString opened;
    test::onModal([&](QWidget* modal) {  // once the file dialog is up
        if (auto* dlg = qobject_cast<QFileDialog*>(modal)) {
            // The folder is read while the dialog is still open, before the file is accepted and
            // the dialog closes.
            opened = QDir(dlg->directory()).absolutePath();
            test::acceptFile(dlg, inside);
        }
    });
    test::clickButton(field->scmdbtn1());
    EXPECT_EQ(opened, QDir(folder.path()).absolutePath());
    EXPECT_EQ(goods.text("photopath"), "jpg/cup.jpg");
}

}  // namespace
}  // namespace zq::test
