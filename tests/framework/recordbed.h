#pragma once
// The test bed of the record windows: a program folder with the ST
// database built by the real builder, a second workstation's connection,
// and two windows driven as a user drives them — the payment window over
// the header view cashout_v with its line view cashotra_v, and a window
// over the plain table cashout.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "pgserver.h"
#include "framework/cmdmenu.h"
#include "framework/fpointer.h"
#include "framework/stdforms.h"
#include "platform/db/cursor.h"
#include "runtime/changelog.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/windows.h"
#include "schema/builders.h"
#include "dbtest.h"
#include "schema/schema.h"
#include "widgettest.h"
#include "gridtyping.h"

namespace zq::test {

// A text box that shows one column of a cursor of its window and writes the
// user's typing back, taking input in modes 1 and 3 only.
class BoundEdit : public QLineEdit {
public:
    BoundEdit(fw::StdForms* w, QWidget* parent, const QString& name, const QString& alias, const QString& column)
        : QLineEdit(parent), m_window(w), m_alias(alias), m_column(column) {
        setObjectName(name);
        fw::installFunctionKeys(this);
        connect(w, &fw::StdForms::refreshed, this, [this] { display(); });
        connect(w, &fw::StdForms::modeChanged, this, [this](int m) { setReadOnly(m != 1 && m != 3); });
        connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
            if (db::Cursor* c = m_window->session().cursor(m_alias); c && c->hasRow()) c->setValue(m_column, t);
        });
        setReadOnly(true);
    }
    void display() {
        db::Cursor* c = m_window->session().cursor(m_alias);
        setText(c && c->hasRow() ? c->text(m_column) : QString());
    }

private:
    fw::StdForms* m_window;
    QString m_alias, m_column;
};

// The payment window: key field fgetkey1.text1 (cashino), supplier and
// bank fields, the tool bar, the navigator; lines in cashotra_v. Its Save
// gives every line the header's number before the tool bar's Save runs.
class PaymentWindow : public fw::StdForms {
public:
    explicit PaymentWindow(const rt::WindowArgs& args = {}, const QString& name = QStringLiteral("cashout"))
        : StdForms(name) {
        setWindowTitle(QStringLiteral("付款單維護"));
        auto* layout = new QVBoxLayout(form());
        cmd = new fw::CmdMenu(form());
        nav = new fw::FPointer(form());
        auto* key = new QWidget(form());
        key->setObjectName(QStringLiteral("fgetkey1"));
        auto* keyLayout = new QVBoxLayout(key);
        session().openView(QStringLiteral("cashout_v"));
        session().openView(QStringLiteral("cashotra_v"));
        text1 = new BoundEdit(this, key, QStringLiteral("text1"), QStringLiteral("cashout_v"), QStringLiteral("cashino"));
        keyLayout->addWidget(text1);
        supno = new BoundEdit(this, form(), QStringLiteral("supno"), QStringLiteral("cashout_v"), QStringLiteral("supno"));
        paybank =
            new BoundEdit(this, form(), QStringLiteral("paybank"), QStringLiteral("cashout_v"), QStringLiteral("paybank"));
        for (QWidget* wd : {static_cast<QWidget*>(cmd), static_cast<QWidget*>(nav), key, static_cast<QWidget*>(supno),
                            static_cast<QWidget*>(paybank)})
            layout->addWidget(wd);
        cmd->ptablename = QStringLiteral("cashout_v");
        cmd->pitemtable[0] = QStringLiteral("cashotra_v");
        cmd->pmainfield = QStringLiteral("cashino");
        cmd->potom = cmd->pviewdbf = true;
        nav->ptablename = QStringLiteral("cashout_v");
        nav->pitemtable[0] = QStringLiteral("cashotra_v");
        nav->pmainkey = QStringLiteral("cashino");
        nav->potom = nav->pviewdbf = true;
        cmd->setClick(QStringLiteral("savebtn"), [this] {
            db::Cursor& h = header();
            db::Cursor& l = lines();
            for (int i = 0; i < l.rowsInOrder(); ++i) {
                l.gotoRow(i);
                l.setValue(QStringLiteral("cashino"), h.text(QStringLiteral("cashino")));
            }
            cmd->baseClick(QStringLiteral("savebtn"));
        });
        initialize(args);
    }
    db::Cursor& header() { return session().at(QStringLiteral("cashout_v")); }
    db::Cursor& lines() { return session().at(QStringLiteral("cashotra_v")); }
    // A line the user adds in the line grid.
    void addLine(const QString& tradeno, const QString& tpay) {
        lines().append();
        lines().setValue(QStringLiteral("tradeno"), tradeno);
        lines().setValue(QStringLiteral("tpay"), tpay);
    }
    QAbstractButton* btn(const char* name) const {
        QAbstractButton* b = cmd->button(QString::fromLatin1(name));
        return b ? b : nav->button(QString::fromLatin1(name));
    }
    void press(const char* name) {
        QAbstractButton* b = btn(name);
        ASSERT_TRUE(b) << name;
        ASSERT_TRUE(b->isEnabled()) << name << " is disabled";
        test::clickButton(b);
    }
    void type(QLineEdit* e, const QString& text) {
        e->selectAll();
        e->del();
        e->insert(text);  // as typed: textEdited follows
        emit e->textEdited(e->text());
    }
    // "browse", "editing" or "busy" from the enabled buttons.
    QString buttons() const {
        const bool n = cmd->button("newbtn")->isEnabled(), s = cmd->button("savebtn")->isEnabled();
        if (n && !s) return QStringLiteral("browse");
        if (!n && s) return QStringLiteral("editing");
        if (!n && !s) return QStringLiteral("busy");
        return QStringLiteral("mixed");
    }
    // Enabled move buttons as four flags: first, previous, next, last.
    QString moves() const {
        QString f;
        for (const char* n : {"topbtn", "backbtn", "nextbtn", "endbtn"}) f += nav->button(n)->isEnabled() ? u'1' : u'0';
        return f;
    }
    QString position() {
        return header().hasRow() ? header().text(QStringLiteral("cashino")) : QStringLiteral("<none>");
    }

    fw::CmdMenu* cmd;
    fw::FPointer* nav;
    BoundEdit *text1, *supno, *paybank;
};

// A window over the plain table cashout in key order: no line views.
class PlainWindow : public fw::StdForms {
public:
    PlainWindow() : StdForms(QStringLiteral("cashplain")) {
        setWindowTitle(QStringLiteral("付款資料"));
        auto* layout = new QVBoxLayout(form());
        cmd = new fw::CmdMenu(form());
        nav = new fw::FPointer(form());
        db::Cursor& t = session().openTable(QStringLiteral("st"), QStringLiteral("cashout"));
        t.setOrderTag(QStringLiteral("cashoutn"));
        t.top();
        supno = new BoundEdit(this, form(), QStringLiteral("supno"), QStringLiteral("cashout"), QStringLiteral("supno"));
        layout->addWidget(cmd);
        layout->addWidget(nav);
        layout->addWidget(supno);
        cmd->ptablename = nav->ptablename = QStringLiteral("cashout");
        cmd->pmainfield = nav->pmainkey = QStringLiteral("cashino");
        initialize();
    }
    db::Cursor& header() { return session().at(QStringLiteral("cashout")); }
    QString position() {
        return header().hasRow() ? header().text(QStringLiteral("cashino")) : QStringLiteral("<none>");
    }
    fw::CmdMenu* cmd;
    fw::FPointer* nav;
    BoundEdit* supno;
};

// Settings and rights reset, `folder` (with tmp and prg) the program folder
// and its database (as its database.conf says) the program's; with `build`
// ST is built there. The reason when that failed, else empty.
inline QString openProgram(const QString& folder, bool build) {
    rt::settings().clear();
    rt::settings().normalize();
    rt::state()._xur.fill(QString());
    rt::state()._xurt = QVector<QString>(1);
    rt::setProgramFolder(folder);
    const QDir dir(folder);
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    QDir().mkpath(dir.filePath(QStringLiteral("prg")));
    rt::state()._xtemppath = dir.filePath(QStringLiteral("tmp")) + u'/';
    QString error;
    if (!rt::openDatabase(folder, &error)) return error.isEmpty() ? QStringLiteral("not opened") : error;
    if (build && !schema::buildDatabase(rt::database(), schema::registry(), QStringLiteral("st"), {}, &error))
        return error.isEmpty() ? QStringLiteral("not built") : error;
    return {};
}

// The rows of the change log that `sql` selects, their three columns joined
// by "|". `required`: the log and its table must be there.
inline QStringList changeLogRows(const char* sql, bool required = true) {
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test_log_reader"));
        db.setDatabaseName(rt::changeLogPath());
        const bool opened = db.open();
        if (required) {
            EXPECT_TRUE(opened);
        }
        if (opened) {
            QSqlQuery q(db);
            const bool ran = q.exec(QString::fromLatin1(sql));
            if (required) {
                EXPECT_TRUE(ran) << sql;
            }
            while (q.next()) out << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test_log_reader"));
    return out;
}

// The change-log entries that carry a mark: number, button and mark.
inline QStringList changeLogMarks() {
    return changeLogRows("SELECT tradeno, cmdname, okmark FROM syszqlog WHERE okmark <> '' ORDER BY rowid");
}

// A fresh program folder with ST built, opened as the program's database.
class RecordBed : public ::testing::Test {
public:
    void SetUp() override {
        if (!server.isEmpty()) {
            QFile conf(dir.filePath(QStringLiteral("database.conf")));
            ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
            conf.write("engine=postgresql\n" + server.split(u';').join(u'\n').toUtf8() + '\n');
        }
        const QString error = openProgram(dir.path(), true);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        rt::database().exec(server.isEmpty() ? QStringLiteral("PRAGMA busy_timeout = 300")
                                             : QStringLiteral("SET lock_timeout = 300"));
    }
    void TearDown() override {
        closeWindows();
        for (auto& w : windows) delete w.data();
        windows.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        peerDb.reset();
        rt::closeDatabase();
        rt::settings().clear();
        rt::state()._xur.fill(QString());
    }
    // Windows go before the database their cursors read; one left with a
    // record open refuses to close and is deleted.
    static void closeWindows() {
        const QList<QWidget*> open = rt::openWindows();
        for (QPointer<QWidget> w : QList<QPointer<QWidget>>(open.begin(), open.end()))
            if (w && !w->close()) delete w.data();
    }

    // Another workstation on the same data folder.
    db::Database& peer() {
        if (!peerDb) {
            db::OpenOptions o = rt::connectionOptions(dir.path());
            o.busyTimeoutMs = 300;
            peerDb = db::Database::open(o);
            peerDb->setRegistry(&schema::registry());
        }
        return *peerDb;
    }
    void addHeader(const QString& cashino, const QString& supno) {
        rt::database().exec(QStringLiteral("INSERT INTO st.cashout (cashino, supno) VALUES (?, ?)"), {cashino, supno});
    }
    void addLine(const QString& cashino, const QString& tradeno) {
        rt::database().exec(QStringLiteral("INSERT INTO st.cashotra (cashino, tradeno) VALUES (?, ?)"), {cashino, tradeno});
    }
    // P001 with lines T1 and T2, P002 with T3, P003 without lines.
    void seed() {
        addHeader(QStringLiteral("P001"), QStringLiteral("S1"));
        addHeader(QStringLiteral("P002"), QStringLiteral("S2"));
        addHeader(QStringLiteral("P003"), QStringLiteral("S3"));
        addLine(QStringLiteral("P001"), QStringLiteral("T1"));
        addLine(QStringLiteral("P001"), QStringLiteral("T2"));
        addLine(QStringLiteral("P002"), QStringLiteral("T3"));
    }
    QStringList column(const QString& sql) {
        QStringList out;
        for (const auto& r : rt::database().rows(sql)) out << r.value(0).toString();
        return out;
    }
    // "cashino:supno" of every stored header, in key order.
    QStringList headers() {
        return column(QStringLiteral("SELECT cashino || ':' || supno FROM st.cashout ORDER BY cashino"));
    }
    // "cashino/tradeno" of every stored line, in key order.
    QStringList storedLines() {
        return column(QStringLiteral("SELECT cashino || '/' || tradeno FROM st.cashotra ORDER BY cashino, tradeno"));
    }
    // Opens `name` with its menu pair as the menu does; the window itself
    // (the frame of a modal one is passed over).
    template <class W>
    static W* openMenuWindow(const char* name, int column, int row) {
        QWidget* top = rt::openWindow(QString::fromLatin1(name), column, row);
        W* w = qobject_cast<W*>(top);
        if (!w && top) w = top->findChild<W*>();
        EXPECT_TRUE(w) << name;
        return w;
    }
    // The same, and the window made active.
    template <class W>
    static W* openMenu(const char* name, int column, int row) {
        W* w = openMenuWindow<W>(name, column, row);
        if (!w) return nullptr;
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
        return w;
    }
    template <class W, class... A>
    W* open(A&&... args) {
        auto* w = new W(std::forward<A>(args)...);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        windows.push_back(w);
        return w;
    }

    QTemporaryDir dir;
    // The PostgreSQL server ("host=…;user=…;dbname=…") the program folder's
    // database.conf names; empty: the SQLite files of the folder.
    QString server;
    std::unique_ptr<db::Database> peerDb;
    std::vector<QPointer<QWidget>> windows;
};

// A bed on a PostgreSQL server of the test's own, which the test may stop
// and start (skipped where this machine has no server binaries).
template <class Bed = RecordBed>
class OnOwnServer : public Bed {
public:
    void SetUp() override {
        if (!pg.available()) GTEST_SKIP() << "no PostgreSQL server binaries";
        QString why;
        ASSERT_TRUE(pg.start(&why)) << why.toStdString();
        this->server = pg.connection();
        Bed::SetUp();
    }
    PgServer pg;
};

// A bed run on both engines (ZQ_ENGINES(Suite) after the suite's tests): on
// PostgreSQL, skipped unless ZQ_TEST_PG names a server, the program folder's
// data is a database of its own. A bed that goes on after Bed::SetUp checks
// IsSkipped() first.
template <class Bed = RecordBed>
class OnEngines : public Bed, public ::testing::WithParamInterface<db::Engine> {
public:
    void SetUp() override {
        if (isPg()) {
            if (pgConnection().isEmpty()) GTEST_SKIP() << "no PostgreSQL server (ZQ_TEST_PG)";
            m_pgNames << createPgDatabase();
            this->server = pgConnectionTo(m_pgNames.back());
        }
        Bed::SetUp();
    }
    void TearDown() override {
        Bed::TearDown();
        dropPgDatabases(m_pgNames);
    }
    bool isPg() const { return this->GetParam() == db::Engine::PostgreSQL; }

private:
    QStringList m_pgNames;
};

// The record bed of a timing figure: on a new database of the server
// ZQ_TEST_PG names, when it names one; on SQLite otherwise.
class TimingBed : public RecordBed {
public:
    void SetUp() override {
        if (!pgConnection().isEmpty()) {
            m_pgNames << createPgDatabase();
            server = pgConnectionTo(m_pgNames.back());
        }
        RecordBed::SetUp();
    }
    void TearDown() override {
        RecordBed::TearDown();
        dropPgDatabases(m_pgNames);
    }

private:
    QStringList m_pgNames;
};

}  // namespace zq::test
