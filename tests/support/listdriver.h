#pragma once
// Driving the list windows (pick, select, query, browse) as a user does:
// acting on each window as it shows inside the modal wait that opened it,
// typing, and reading what a result grid lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

#include "framework/browsewindow.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "gridtyping.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/querywindow.h"
#include "framework/stdforms.h"
#include "platform/db/cursor.h"
#include "platform/db/decimal.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/state.h"
#include "schema/schema.h"

namespace zq::test {

// The window whose open tables the lists work among.
class Caller : public fw::StdForms {
public:
    Caller() : StdForms(QStringLiteral("caller")) { initialize(); }
};

// A document number's empty answer.
inline QString blanks() { return QString(10, u' '); }

// The answer of window `name` called by `from`: its text, or "<none>" when it did not open.
inline QString callFrom(fw::StdForms* from, const QString& name, const std::any& request = {}) {
    const fw::WindowAnswer answer = fw::callWindow(name, request, from);
    return answer.opened() ? answer.value : QStringLiteral("<none>");
}

// A result set in the session of `w` under `alias`, at its first row and
// named in cTfile, as a caller hands its rows to the list it calls.
inline void resultSet(fw::StdForms* w, const QString& alias, const QString& sql, const QStringList& types) {
    QList<db::FieldDef> defs;
    for (const QString& t : types) defs << db::FieldDef::parse(t);
    w->session().add(db::Cursor::fromQuery(rt::database(), sql, {}, alias, defs));
    w->session().at(alias).top();
    rt::state().cTfile = alias;
}

// A bed whose tests call the list windows from a caller window, opened
// once the bed is set up; the answers the lists leave are cleared after.
template <class Bed>
class CallerBed : public Bed {
public:
    void SetUp() override {
        Bed::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped()) return;
        caller = this->template open<Caller>();
    }
    void TearDown() override {
        Bed::TearDown();
        rt::state().cTfile.clear();
        rt::state().cPripic.clear();
    }
    void exec(const QString& sql, const QVariantList& values = {}) { rt::database().exec(sql, values); }
    QString call(const QString& name, const std::any& request = {}) { return callFrom(caller, name, request); }
    void resultSet(const QString& alias, const QString& sql, const QStringList& types) {
        test::resultSet(caller, alias, sql, types);
    }

    Caller* caller = nullptr;
};

// The owner's browse cursor "brs": every document of `table` in database
// `dbname` ⟕ ctm; the request that hands it to a browse window.
inline fw::BrowseRequest browseCursor(fw::StdForms* owner, const QString& dbname, const QString& table) {
    const db::TableDef& def = schema::registry().tableDef(dbname, table);
    QStringList cols;
    QList<db::FieldDef> types(def.fields.begin(), def.fields.end());
    for (const db::FieldDef& f : def.fields) cols << "t." + f.name;
    cols << QStringLiteral("c.ectmname");
    types << db::FieldDef::parse(QStringLiteral("ectmname C(50)"));
    owner->session().add(db::Cursor::fromQuery(rt::database(),
                                               "SELECT " + cols.join(QStringLiteral(", ")) + " FROM " + dbname + "." +
                                                   table + " t LEFT JOIN st.ctm c ON c.ctmno = t.ctmno",
                                               {}, QStringLiteral("brs"), types));
    owner->session().at(QStringLiteral("brs")).top();
    return {QStringLiteral("brs")};
}

// What window `name` called by `from` picked; `none` when nothing was.
inline QString pickedFrom(fw::StdForms* from, const QString& name, const std::any& request = {},
                          const QString& none = blanks()) {
    return fw::callWindow(name, request, from).as<QString>().value_or(none);
}

// Acts on windows as they show inside the modal waits that open them: each
// step runs once, on the first visible top-level window of its caption that
// no step has acted on yet; the window is closed afterwards if it is still
// open. Each step polls with a timer of its own, since a timer does not fire
// again while its own step runs a modal wait.
class Driver {
public:
    ~Driver() { qDeleteAll(m_timers); }
    void on(const QString& caption, std::function<void(QWidget*)> act) {
        auto* t = new QTimer;
        m_timers << t;
        QObject::connect(t, &QTimer::timeout, [this, t, caption, act] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || w->windowTitle() != caption || m_done.contains(w)) continue;
                t->stop();
                m_done << w;
                m_ran << caption;
                QPointer<QWidget> alive(w);
                (void)activateWindowOf(w);
                if (!alive) return;
                act(w);
                if (alive && alive->isVisible()) alive->close();
                return;
            }
        });
        t->start(5);
    }
    const QStringList& ran() const { return m_ran; }

private:
    QList<QTimer*> m_timers;
    QList<QPointer<QWidget>> m_done;
    QStringList m_ran;
};

template <class T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

// Clicks a field and replaces its text by `text`, typed key by key; the
// field keeps the focus.
inline void typeInto(QLineEdit* e, const QString& text) {
    QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Types `text` into a field (see typeInto) and leaves it with Tab.
inline void typeAndLeave(QLineEdit* e, const QString& text) {
    typeInto(e, text);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : e, Qt::Key_Tab);
    QCoreApplication::sendPostedEvents();
}

// Chooses the sort entry `entry` of a browse-all window as the user does:
// its name typed into the sort list, then Return.
inline void chooseSort(fw::BrowseWindow* b, const QString& entry) {
    QLineEdit* e = b->sortList()->lineEdit();
    typeInto(e, entry);
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
}

// Clicks row `row` (0-based) of a list's grid, in its first shown column.
inline void clickRow(fw::Showgrid* s, int row) {
    clickCell(s->grid1(), s->grid1()->model()->index(row, s->modelColumn(1)));
}

// Column `n` (1-based as shown) of every row of a result grid.
inline QStringList shownColumn(fw::Showgrid* s, int n) {
    QStringList out;
    QAbstractItemModel* m = s->grid1()->model();
    if (!m) return out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->data(m->index(r, s->modelColumn(n)), Qt::DisplayRole).toString().trimmed();
    return out;
}

inline QStringList captions(fw::Showgrid* s) {
    QStringList out;
    for (int n = 1; s->modelColumn(n) >= 0; ++n)
        out << s->grid1()->model()->headerData(s->modelColumn(n), Qt::Horizontal).toString();
    return out;
}

// What a test does in a list: choose row `row` (0-based) with OK, or quit (-1).
struct ListAct {
    int row = 0;
};

inline void actOnList(QWidget* top, const ListAct& act, QStringList* listed) {
    auto* s = top->findChild<fw::Showgrid*>();
    ASSERT_TRUE(s);
    if (listed) *listed = shownColumn(s, 1);
    if (act.row < 0) {
        QTest::mouseClick(s->command2(), Qt::LeftButton);
        return;
    }
    if (act.row > 0) clickRow(s, act.row);
    QTest::mouseClick(s->command1(), Qt::LeftButton);
}

// What a test does in a browse-all window: a sort entry to choose ("" keeps
// the first), the quick-seek text (null: none), then OK or quit.
struct BrowseAct {
    QString sort;
    QString seek;
    bool quit = false;
};

// Chooses the sort entry, runs `sorted` (which reads the window in that
// order), types the seek text and leaves it, then presses OK or quit.
inline void actOnBrowse(fw::BrowseWindow* b, const BrowseAct& act, const std::function<void()>& sorted) {
    if (!act.sort.isEmpty()) chooseSort(b, act.sort);
    sorted();
    if (!act.seek.isNull()) typeAndLeave(b->quickSeekField(), act.seek);
    QTest::mouseClick(act.quit ? b->showgrid1()->command2() : b->showgrid1()->command1(), Qt::LeftButton);
}

// What a test does in a document query window: the number and the partner
// it types (a null text: none) and the dates it gives, where the field takes
// input; quit or OK; the text criteria it types first, in order (stextbox3,
// stextbox4, …; an empty one is skipped).
struct QueryAct {
    QString number = {}, partner = {};
    QDate from = {}, to = {};
    bool quit = false;
    QStringList texts = {};
};

// Fills the query window as a user does, leaving each field, then OK or
// quit; `shownName` takes the name box as OK or quit is pressed.
inline void fillQuery(QWidget* w, const QueryAct& a, QString* shownName = nullptr) {
    auto* q = w->findChild<fw::DocQueryWindow*>();
    ASSERT_TRUE(q);
    if (!a.number.isNull()) typeAndLeave(q->codeField()->text1(), a.number);
    if (!a.partner.isNull() && q->customerField()->isEnabled()) typeAndLeave(q->customerField()->text1(), a.partner);
    if (a.from.isValid() && q->fromField()->isEnabled()) typeAndLeave(q->fromField(), rt::formatDate(a.from));
    if (a.to.isValid() && q->toField()->isEnabled()) typeAndLeave(q->toField(), rt::formatDate(a.to));
    for (int i = 0; i < a.texts.size(); ++i)
        if (!a.texts[i].isEmpty()) {
            fw::Stextbox* box = q->filterField(QStringLiteral("stextbox%1").arg(i + 3));
            ASSERT_TRUE(box) << i;
            typeAndLeave(box, a.texts[i]);
        }
    if (shownName) *shownName = q->nameBox()->text();
    QTest::mouseClick(a.quit ? q->quitButton() : q->okButton(), Qt::LeftButton);
}

// What a document query window shows once a number is typed and left: the
// partner's code and name, the from-date, and whether the partner and both
// dates were locked.
struct NumberLeft {
    QString partner, name;
    QDate date;
    bool locked = false;
};

inline NumberLeft leaveNumber(fw::DocQueryWindow* q, const QString& number) {
    typeAndLeave(q->codeField()->text1(), number);
    return {q->customerField()->text1()->text().trimmed(), q->nameBox()->text(), q->fromField()->value().toDate(),
            !q->customerField()->isEnabled() && !q->fromField()->isEnabled() && !q->toField()->isEnabled()};
}

// What a query window and its result list did: whether the list opened and
// column 1 of the rows it listed.
struct QueryRun {
    bool listOpened = false;
    QStringList listed;
};

// Runs `open`, which opens the query window captioned `caption`: `act` is
// typed into it, and row `pick` of its result list `list` is taken (-1
// quits the list).
inline QueryRun runQuery(const std::function<void()>& open, const QString& caption, const QString& list,
                         const QueryAct& act, int pick = 0, QString* shownName = nullptr) {
    QueryRun run;
    Driver d;
    d.on(caption, [&](QWidget* w) { fillQuery(w, act, shownName); });
    d.on(list, [&](QWidget* w) {
        run.listOpened = true;
        actOnList(w, {pick}, &run.listed);
    });
    open();
    return run;
}

}  // namespace zq::test
