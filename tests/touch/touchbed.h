#pragma once
// A table screen of our own for the touch tests: form1 with tablectn, the
// refresh timer, the layout fields and stextbox1; the host windows answer
// from hooks. TouchBed opens the touch tables on both engines.
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "dbtest.h"
#include "gridtyping.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "schema/schema.h"
#include "schema/touch.h"
#include "touch/tablebtn.h"
#include "touch/tablescreen.h"

namespace zq::test {

class TestScreen : public touch::TableScreen {
public:
    explicit TestScreen(db::Database* db = nullptr) : m_db(db) {
        m_form.setObjectName("form1");
        m_ctn = new QWidget(&m_form);
        m_ctn->setObjectName("tablectn");
        m_ctn->setGeometry(0, 30, 1000, 640);
        for (int i = 2; i <= 11; ++i) {
            auto* f = new QLineEdit(&m_form);
            f->setObjectName(QString("getkey%1").arg(i));
            f->setGeometry((i - 2) * 100, 0, 100, 30);
            m_fields << f;
        }
        m_timer.setInterval(60000);
        _xUseColor = 255;            // red
        _xEmptyColor = 16777215;     // white
        _xPayColor = 65280;          // green
        _xSavecolor = 16711680;      // blue
        _xSysrunid = "RUN1";
        _xNowuser = "ADMIN";
        clock = QDateTime(QDate(2026, 3, 5), QTime(12, 0));
        m_form.resize(1000, 670);
        m_form.show();  // on the screen, where the user taps the tables
    }

    db::Database& database() override { return *m_db; }
    QWidget* form() override { return &m_form; }
    QWidget* tablectn() override { return m_ctn; }
    QTimer* timer1() override { return &m_timer; }
    QLineEdit* layoutField(int n) override { return n >= 2 && n <= 11 ? m_fields[n - 2] : nullptr; }
    QString lockRequest() const override { return m_lock; }
    void setLockRequest(const QString& t) override { m_lock = t; }
    QDateTime now() const override { return clock; }
    QString machineName() const override { return machine; }

    void orderWindow(const touch::OrderCall& call) override {
        orders.push_back(call);
        if (onOrder) onOrder(call);
    }
    touch::StaffAnswer staffCheck(int window) override {
        staffWindows.push_back(window);
        return staff;
    }
    bool splitWindow(const touch::SplitCall& call, QVector<touch::SplitRow>& rows) override {
        splits.push_back(call);
        rows = splitRows;
        return splitConfirmed;
    }

    // A button of key `pkno` for table `tableno`, showing `state`, in a
    // place of its own: ten a row by key.
    touch::TableBtn* add(int pkno, const QString& tableno, const QString& state = {}, int bind = 0) {
        auto* b = new touch::TableBtn(*this, m_ctn);
        b->setObjectName(QString("Tablebtn%1").arg(pkno));
        b->ppkno = pkno;
        b->pnowtableno = tableno;
        b->pnowcond = state;
        b->ptablebind = bind;
        b->tbnowcond()->setText(state);
        const int at = (pkno - 1) % 80;
        b->setGeometry(at % 10 * 100, at / 10 * 80, 100, 80);
        b->show();
        return b;
    }

    QDateTime clock;
    QString machine = "POS1";
    std::vector<touch::OrderCall> orders;
    std::function<void(const touch::OrderCall&)> onOrder;
    std::vector<int> staffWindows;
    touch::StaffAnswer staff;
    std::vector<touch::SplitCall> splits;
    QVector<touch::SplitRow> splitRows;
    bool splitConfirmed = true;

private:
    db::Database* m_db;
    QWidget m_form;
    QWidget* m_ctn;
    QTimer m_timer;
    QList<QLineEdit*> m_fields;
    QString m_lock;
};

// Lays `form` out as a designed screen is, so that the user reaches each
// part: its children one below the other, and in each plain container its
// buttons and pager side by side, from the left in the order made.
inline void layOut(QWidget* form) {
    int y = 0, width = 0;
    for (QWidget* c : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->metaObject() == &QWidget::staticMetaObject) {
            int x = 0, height = 0;
            for (QWidget* w : c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (w->layout()) w->resize(w->sizeHint());
                w->move(x, 0);
                x += w->width();
                height = std::max(height, w->height());
            }
            c->setGeometry(0, y, x, height);
        } else {
            c->move(0, y);
        }
        y += c->height();
        width = std::max(width, c->width());
    }
    form->resize(width, y);
}

// Writes `value` into settings set `set` from position `pos`.
inline void setMark(QChar set, int pos, const QString& value) {
    QString s = rt::settings().text(set).leftJustified(rt::Settings::kWidth, u' ');
    s.replace(pos - 1, value.size(), value);
    rt::settings().setText(set, s);
}

inline void resetSettings() {
    rt::settings().clear();
    rt::settings().normalize();
    setMark(u'8', 369, "1");  // staff number of the logged-in user
}

class TouchBed : public DbTest {
protected:
    const db::Registry& registry() const override { return schema::touchRegistry(); }
    void SetUp() override {
        resetSettings();
        DbTest::SetUp();
        if (!m_db) return;
        schema::createTouchTables(*m_db);
        // The ST tables the touches read on the local side.
        for (const char* st : {"goods", "ctm"}) m_db->createTable(schema::registry().tableDef("st", st));
        screen = std::make_unique<TestScreen>(m_db.get());
        screen->pnowareano = "A";
        staffRow("ADMIN", "S01");
    }
    void TearDown() override {
        screen.reset();
        resetSettings();
        DbTest::TearDown();
    }
    QString t(const QString& local) const { return m_db->dialect().qualified("st", local); }
    void staffRow(const QString& logno, const QString& salesno) {
        m_db->exec("INSERT INTO " + t("psusermark") + " (logno, salesno) VALUES (?, ?)", {logno, salesno});
        m_db->exec("INSERT INTO " + t("ts_usermark") + " (logno, salesno) VALUES (?, ?)", {logno, salesno});
    }
    // A table record of area A (local table, or `table`).
    void table(int pkno, const QString& tableno, const QString& state = {}, const QString& intime = {},
               const QString& tableName = "tstable") {
        m_db->exec("INSERT INTO " + t(tableName) +
                       " (areano, pkno, line_no, tableno, nowcond, intime, inpeople, tamount, usetime, tbwidth, tbheight)"
                       " VALUES ('A', ?, ?, ?, ?, ?, 2, 100, 90, 100, 80)",
                   {pkno, pkno, tableno, state, intime});
    }
    QString field(const QString& col, const QString& tableno, const QString& tableName = "tstable") {
        return m_db->scalar("SELECT " + col + " FROM " + t(tableName) + " WHERE tableno = ?", {tableno}).toString();
    }

    std::unique_ptr<TestScreen> screen;
};

}  // namespace zq::test
