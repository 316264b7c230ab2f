/*
 * Edits the address rows that share one parent and writes the ticked ones back to the addr table.
 * Picking a county or district sets a key, load copies the rows under that key into a temporary
 * work table, the grid edits that table, and save passes its rows to saveAddrRows. There tranmk
 * decides whether a row is written at all, and serno whether it is updated or inserted. The save
 * button stays disabled until a load has run. New serials are drawn inside the save's transaction,
 * from a number range set by the depth in the tree.
 */
#include "masterdata/addredit.h"

#include <algorithm>
#include <utility>

#include "framework/querywindow.h"
#include "platform/db/database.h"

namespace zq::md {

namespace {
QString addrTable(db::Database& db) { return db.dialect().qualified("st", "addr"); }
}

// The deepest key given wins: with county 100001 and district 200005 the parent is 200005, with
// the county alone it is 100001.
QString addrParentKey(const QString& countyKey, const QString& districtKey) {
    if (!districtKey.trimmed().isEmpty()) return districtKey.trimmed();
    if (!countyKey.trimmed().isEmpty()) return countyKey.trimmed();
    return QString();
}

// Direct children of the parent only, not their descendants. The fields are read by position, so
// the SELECT list and the initializer must keep the same order; the closing false is tranmk, so a
// freshly read row counts as unchanged.
QVector<AddrEditRow> loadAddrRows(db::Database& db, const QString& parent) {
    QVector<AddrEditRow> out;
    const auto rows = db.rows(QStringLiteral("SELECT serno, fatherno, name, areano FROM %1 "
                                             "WHERE fatherno = ? ORDER BY serno")
                                  .arg(addrTable(db)),
                              {parent});
    for (const QVariantList& r : rows)
        out.push_back({r[0].toString().trimmed(), r[1].toString().trimmed(), r[2].toString().trimmed(),
                       r[3].toString().trimmed(), false});
    return out;
}

// The level is that of the children of `parent`, not of the parent itself: a blank parent gives 1,
// a parent whose own fatherno is blank gives 2, one step further down gives 3.
int addrLevel(db::Database& db, const QString& parent) {
    // Counted up the parents; a parent that is not stored counts as the top.
    int level = 1;
    QString key = parent.trimmed();
    // The cap at 9 keeps the level to one digit, the first digit of the serials, and also ends the
    // walk when stored parents form a loop.
    while (!key.isEmpty() && level < 9) {
        ++level;
        const auto up = db.rows(QStringLiteral("SELECT fatherno FROM %1 WHERE serno = ?").arg(addrTable(db)), {key});
        if (up.isEmpty()) break;
        key = up.first()[0].toString().trimmed();
    }
    return level;
}

// Level 2 covers 200000 to 299999: with 200017 as the largest stored, a count of 2 draws 200018
// and 200019, and with nothing stored the first is 200001. Gaps below the largest are not reused.
QStringList drawAddrSerials(db::Database& db, int level, int count) {
    // Serial numbers are compared by value within the level's range; a
    // stored text that is not a six-digit number takes no part.
    const qint64 first = qint64(level) * 100000, last = first + 99999;
    qint64 largest = first;
    const fw::Condition ofLevel = fw::likeText(QStringLiteral("serno"), QString::number(level) + u'%');
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT serno FROM %1 WHERE %2").arg(addrTable(db), ofLevel.sql), ofLevel.values)) {
        const QString t = r[0].toString().trimmed();
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok && t.size() == 6 && n > largest && n <= last) largest = n;
    }
    QStringList out;
    // All or nothing: with 299998 taken, one more serial fits but two give an empty list, which
    // the caller takes as exhaustion.
    if (level < 1 || level > 9 || largest + count > last) return out;
    for (int i = 1; i <= count; ++i) out << QString::number(largest + i);
    return out;
}

bool saveAddrRows(db::Database& db, const QString& parent, const QVector<AddrEditRow>& rows, QString* error) {
    const QString table = addrTable(db);
    try {
        // From its start again when the server gives it up.
        db.transact([&] {
            // New rows take over the type of the sibling with the highest serno; under a parent
            // without children it stays empty.
            QString type;
            const auto top = db.rows(
                QStringLiteral("SELECT type FROM %1 WHERE fatherno = ? ORDER BY serno DESC").arg(table), {parent});
            if (!top.isEmpty()) type = top.first()[0].toString().trimmed();

            QVector<const AddrEditRow*> updates, appends;
            for (const AddrEditRow& row : rows) {
                if (!row.tranmk) continue;
                // Having a serno is not enough: a row whose serno is no longer in the table goes
                // to the appends and gets a new serial.
                const bool stored = !row.serno.trimmed().isEmpty() &&
                                    db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE serno = ?").arg(table),
                                              {row.serno.trimmed()})
                                            .toLongLong() > 0;
                (stored ? updates : appends).push_back(&row);
            }
            // Only name and areano are written; parent, type and scoop of a stored row stay as
            // they are.
            for (const AddrEditRow* row : updates)
                db.exec(QStringLiteral("UPDATE %1 SET name = ?, areano = ? WHERE serno = ?").arg(table),
                        {row->name, row->areano, row->serno.trimmed()});
            if (!appends.isEmpty()) {
                const int level = addrLevel(db, parent);
                // One save at a time draws a level's serials after its largest.
                db.lockKeys(table, {QStringLiteral("level %1").arg(level)});
                const QStringList serials = drawAddrSerials(db, level, appends.size());
                // Throwing leaves the transaction body, so the updates made above are not reported
                // as saved; the handler below turns the error into a false result.
                if (serials.isEmpty()) throw db::DbError(db::DbError::Constraint, "serial numbers exhausted");
                for (int i = 0; i < appends.size(); ++i)
                    db.exec(QStringLiteral("INSERT INTO %1 (serno, fatherno, name, areano, type, scoop) "
                                           "VALUES (?, ?, ?, ?, ?, ?)")
                                .arg(table),
                            {serials[i], parent, appends[i]->name, appends[i]->areano, type, QString()});
            }
            return true;
        });
    } catch (const db::DbError& e) {
        if (error) *error = e.message();
        return false;
    }
    return true;
}

}  // namespace zq::md

// ---- the window ----

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "masterdata/getaddr.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "runtime/tables.h"

namespace zq::md {

// Builds the work table first, since the grid is bound to it by alias, then the widgets, and sets
// the window's mode at the end.
AddrEdit::AddrEdit(const rt::WindowArgs& args, QWidget* parent) : fw::StdForms("addredit", true, parent) {
    setWindowTitle(QStringLiteral("全省地址維護處理"));
    session().openTable("st", "addr");
    session().openView("addr_sv", false);
    m_workPath = rt::tempfile("F");
    m_workAlias = rt::state()._xalias;
    // The work table has the addr fields the window handles plus tranmk, the mark that exists only
    // here and selects the rows to save.
    rt::createdbf(session(), m_workPath,
                  {"serno C(6)", "fatherno C(6)", "name C(16)", "areano C(5)", "type C(4)", "scoop C(100)",
                   "tranmk N(1,0)"});
    pfuture1 = m_workAlias;
    pfuture2 = m_workPath;

    auto* layout = new QVBoxLayout(form());
    auto* keys = new QGridLayout;
    m_county = new QLineEdit(form());
    m_county->setObjectName("text1");
    m_district = new QLineEdit(form());
    m_district->setObjectName("text2");
    for (QLineEdit* e : {m_county, m_district}) {
        e->setToolTip(QStringLiteral("按滑鼠二下可瀏覽資料"));
        // Double-clicks on the two fields arrive in eventFilter, which opens the pick window.
        e->installEventFilter(this);
    }
    keys->addWidget(new QLabel(QStringLiteral("縣  市"), form()), 0, 0);
    keys->addWidget(m_county, 0, 1);
    keys->addWidget(new QLabel(QStringLiteral("鄉鎮市區"), form()), 1, 0);
    keys->addWidget(m_district, 1, 1);
    layout->addLayout(keys);
    for (const char* line : {"代入資料說明：1.當[縣市][鄉鎮市區]空白,則代入[縣市]。",
                             "2.當[縣市]有輸入,而[鄉鎮市區]空白,則代入此[縣市]項下的[鄉鎮市區]。",
                             "3.當[縣市]及[鄉鎮市區]皆有輸入,則代入此[縣市]及[鄉鎮市區]項下的[路村街]。"})
        layout->addWidget(new QLabel(QString::fromUtf8(line), form()));

    m_grid = new fw::Xbrowse(form());
    m_grid->pbrowselect = m_workAlias;
    QList<fw::GridColumn> columns;
    for (const auto& [field, caption] : {std::pair{"serno", "序號"}, {"fatherno", "上層代號"}, {"name", "名稱"},
                                         {"areano", "區域號碼"}, {"tranmk", "更新"}}) {
        fw::GridColumn c;
        c.field = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.check = c.field == QLatin1String("tranmk");
        // The serial is drawn at save time and the parent comes from the picked keys, so neither
        // is typed in.
        c.readOnly = c.field == QLatin1String("serno") || c.field == QLatin1String("fatherno");
        columns << c;
    }
    m_grid->setColumns(columns);
    // Rows are added by moving below the last one only.
    for (fw::Scmdbtn* b : {m_grid->scmdbtn1(), m_grid->scmdbtn2(), m_grid->scmdbtn3()}) b->hide();
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), form());
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    QPushButton* loadButton = button("command1", "代入資料");
    m_save = button("command2", "存檔");
    QPushButton* exitButton = button("command3", "離開");
    QPushButton* importButton = button("command4", "匯入地址");
    QPushButton* convertButton = button("command5", "地址轉檔");
    m_save->setEnabled(false);
    layout->addLayout(buttons);
    connect(loadButton, &QPushButton::clicked, this, &AddrEdit::load);
    connect(m_save, &QPushButton::clicked, this, &AddrEdit::save);
    connect(exitButton, &QPushButton::clicked, this, &AddrEdit::release);
    connect(importButton, &QPushButton::clicked, this, &AddrEdit::runImport);
    connect(convertButton, &QPushButton::clicked, this, [this] { fw::callWindow("addrtran2", {}, this); });

    initialize(args);
    // The grid asks the window's mode whether it may take input.
    setPcondflag(fw::ModeEdit);
}

AddrEdit::~AddrEdit() = default;

db::Cursor& AddrEdit::work() { return session().at(m_workAlias); }

// Removes the rows one by one from the top; the count is taken beforehand, and the loop has no
// skip of its own, so it relies on remove moving on to a remaining row.
void AddrEdit::emptyWork() {
    db::Cursor& c = work();
    const int n = c.rowsInOrder();
    if (n == 0) return;
    c.top();
    for (int i = 0; i < n; ++i) c.remove();
    c.tableupdate();
}

bool AddrEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_county) pick(1);
        else if (watched == m_district) pick(2);
    }
    // The event still goes to the base class after a pick, so the field's normal handling is kept.
    return fw::StdForms::eventFilter(watched, event);
}

void AddrEdit::pick(int level) {
    // A county is chosen from the rows without a parent, a district from those under the county
    // key held at that moment.
    fillAddrScratch(session(), level == 1 ? QString() : m_countyKey);
    if (const fw::WindowAnswer answer = fw::callWindow(QStringLiteral("seekcity1"), {}, this); answer.picked())
        takePick(level, answer.value);
    // Focus goes to the district field whether or not something was picked, with the cursor at the
    // end and nothing selected.
    m_district->setFocus();
    m_district->end(false);
}

// The field shows the name while the serial is kept apart as the key; load and save work from the
// key. An answer that cannot be parsed changes neither.
void AddrEdit::takePick(int level, const QString& answer) {
    const std::optional<AddrPick> p = parseAddrPick(answer);
    if (!p) return;
    (level == 1 ? m_county : m_district)->setText(p->name);
    (level == 1 ? m_countyKey : m_districtKey) = trimBlanks(p->serno);
}

void AddrEdit::load() {
    // Read before the work table is emptied, so a query that throws leaves the rows on screen in
    // place.
    const QVector<AddrEditRow> rows = loadAddrRows(database(), addrParentKey(m_countyKey, m_districtKey));
    emptyWork();
    db::Cursor& c = work();
    for (const AddrEditRow& r : rows) {
        c.append();
        c.setValue("serno", r.serno);
        c.setValue("fatherno", r.fatherno);
        c.setValue("name", r.name);
        c.setValue("areano", r.areano);
        // Unticked at the start, so a row is written back only once its mark is set.
        c.setValue("tranmk", 0);
    }
    if (rows.isEmpty()) msgbox(QStringLiteral("W無此期間資料"));
    else c.top();
    // Enabled for an empty result too, which allows the first rows under a parent to be entered.
    m_save->setEnabled(true);
    m_grid->refresh();
}

void AddrEdit::save() {
    const QString parent = addrParentKey(m_countyKey, m_districtKey);
    db::Cursor& c = work();
    QVector<AddrEditRow> rows;
    const int n = c.rowsInOrder();
    c.top();
    // Rows are read in cursor order, and new ones get their serials in that same order.
    for (int i = 0; i < n && c.hasRow(); ++i, c.skip()) {
        rows.push_back({c.text("serno").trimmed(), c.text("fatherno").trimmed(), c.text("name").trimmed(),
                        c.text("areano").trimmed(), !c.number("tranmk").isZero()});
    }
    if (std::any_of(rows.begin(), rows.end(), [](const AddrEditRow& r) { return r.tranmk; }))
        msgbox(QStringLiteral("C存檔中,請稍候!!!!"));
    QString error;
    const bool saved = saveAddrRows(database(), parent, rows, &error);
    // Runs on success and failure alike, before the next message is shown.
    clearWaitWindow();
    m_save->setEnabled(false);
    if (!saved) {
        msgbox(QStringLiteral("S存檔不成功,請重存!"));
        c.top();
        m_grid->refresh();
        return;
    }
    if (msgbox(QStringLiteral("Y存檔完成,是否繼續")) == IdYes) {
        // Carrying on starts from an empty grid; the picked keys are kept, so load can fetch the
        // same parent again.
        emptyWork();
        m_grid->refresh();
        refresh();
    } else {
        release();
    }
}

// After a completed import the work table is erased before the window closes, and edits not yet
// saved go with it; a cancelled import changes nothing here.
void AddrEdit::runImport() {
    if (fw::callWindow("addrtran", {}, this).picked()) {
        rt::erasetemp(session(), m_workPath);
        release();
    }
}

}  // namespace zq::md
