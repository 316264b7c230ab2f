/*
 * Edits one user header in usermark_v together with that user's rights rows in useritem_v, both
 * reached as cursors of the window's session. New and Edit both go through fillFromList(), which
 * deletes the rows and writes them again from functionList(); Edit does so only when
 * rowsMatchList() finds a difference. A tick in the grid arrives as the model's dataChanged
 * signal, which watchFlags() compares with the flags kept in m_usable before it calls
 * flagChanged(). m_applying is raised while code writes the rows, so those writes are not taken
 * for ticks. saving() prepares rows and header before the store, and saved() resets the window
 * after it.
 */
#include "admin/usermark.h"

#include <QAbstractItemModel>

#include "platform/db/cursormodel.h"

#include "framework/controls.h"
#include "framework/launcher.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "runtime/menu.h"
#include "runtime/msgbox.h"
#include "runtime/passwords.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"

namespace zq::admin {

namespace {

const QString kUsers = QStringLiteral("usermark_v");
const QString kRights = QStringLiteral("useritem_v");
constexpr int kFlags = 10;

QString flagColumn(int n) { return QStringLiteral("ok%1").arg(n); }

// The password box names the column logid but is unbound: what is typed there gets into the header
// only through saving(), which hashes it first.
fw::RecordDesc usermarkDesc() {
    using fw::Control;
    QList<fw::GridColumn> columns{
        {.field = QStringLiteral("funno"), .caption = QStringLiteral("代 號"), .chars = 6, .readOnly = true},
        {.field = QStringLiteral("funname"), .caption = QStringLiteral("功 能 名 稱"), .chars = 20, .readOnly = true}};
    const char16_t* captions[kFlags] = {u"可用", u"新增", u"查詢", u"修改", u"刪除",
                                        u"列印", u"成本", u"預1",  u"預2",  u"預3"};
    // The position of a caption decides its column: 可用 is ok0, 新增 is ok1 and 預3 is ok9. Reordering
    // the captions would change the meaning of flags already stored.
    for (int n = 0; n < kFlags; ++n) {
        fw::GridColumn c{flagColumn(n), QString::fromUtf16(captions[n]), 4};
        c.check = true;
        columns << c;
    }
    columns << fw::GridColumn{.field = QStringLiteral("rem"), .caption = QStringLiteral("特  別  說  明"), .chars = 20,
                              .readOnly = true};
    return {.name = QStringLiteral("usermark"),
            .title = QStringLiteral("系統權限設定"),
            .db = QStringLiteral("tr"),
            .view = kUsers,
            .key = QStringLiteral("logno"),
            .keyCaption = QStringLiteral("使用識別碼"),
            .keyPick = QStringLiteral("seekuser"),
            .keyPickTable = QStringLiteral("usermark"),
            .printWindow = QStringLiteral("pusermark"),
            .helpBar = true,
            .fields = {{.column = QStringLiteral("logname"), .caption = QStringLiteral("名    稱")},
                       {.column = QStringLiteral("logid"), .caption = QStringLiteral("使用者密碼"),
                        .name = QStringLiteral("password"), .unbound = true},
                       {.column = QStringLiteral("deptno"), .caption = QStringLiteral("部    門")},
                       {.column = QStringLiteral("logname2"), .caption = QStringLiteral("一級主管")},
                       {.column = QStringLiteral("logname3"), .caption = QStringLiteral("二級主管")},
                       {.column = QStringLiteral("logname4"), .caption = QStringLiteral("三級主管")},
                       {.column = QStringLiteral("logname5"), .caption = QStringLiteral("四級主管")},
                       {.column = QStringLiteral("address"), .caption = QStringLiteral("地      址")},
                       {.column = QStringLiteral("tel"), .caption = QStringLiteral("連絡電話")},
                       {.column = QStringLiteral("telidno"), .caption = QStringLiteral("分機號碼")},
                       {.column = QStringLiteral("rem"), .caption = QStringLiteral("備    註"),
                        .control = Control::Memo, .phrase = true}},
            .lines = {{.view = kRights, .columns = columns}}};
}

}  // namespace

// A function keeps 主畫面 as its pad when no menu item stands at its column and row, or when the
// item's popup is not among menuPopups().
QVector<FunctionRow> menuitem() {
    QVector<FunctionRow> out;
    for (const rt::MenuFunction& f : fw::rightsFunctions()) {
        QString pad = QStringLiteral("主畫面");
        if (const rt::MenuItem* m = rt::findMenuItem(f.column, f.row))
            for (const rt::MenuPopup& p : rt::menuPopups())
                if (p.id == m->popup) pad = QString::fromUtf16(p.caption);
        out.push_back({rt::funno(f.column, f.row), f.name, pad, f.column, f.row});
    }
    return out;
}

// Returns a reference to the one shared list function, so assigning to it replaces the list for
// every later call. Callers write functionList()(): the first pair of brackets gets the function,
// the second runs it.
std::function<QVector<FunctionRow>()>& functionList() {
    static std::function<QVector<FunctionRow>()> list = menuitem;
    return list;
}

// The text has kFlags characters whatever the size of the input; flags beyond its end count as not
// set. For example {true, false, true} gives "1010000000".
QString rightsText(const QVector<bool>& flags) {
    QString t;
    for (int n = 0; n < kFlags; ++n) t += n < flags.size() && flags[n] ? u'1' : u'0';
    return t;
}

UsermarkWindow::UsermarkWindow(const rt::WindowArgs& args) : RecordWindow(usermarkDesc()) {
    fw::FieldEdit* password = passwordBox();
    password->setFieldDef(db::FieldDef::parse(QStringLiteral("password C(%1)").arg(rt::kPasswordWidth)));
    rt::maskPassword(password);
    password->setMaxLength(rt::kPasswordWidth);
    key()->text1()->setMaxLength(rt::kUserIdWidth);
    if (fw::Xbrowse* g = lineGrid()) {
        g->scmdbtn1()->hide();
        g->scmdbtn2()->hide();
        g->scmdbtn3()->hide();
        g->addsRows = false;  // one row per function of the list, no other
    }
    for (const char* b : {"seabtn", "showbtn"})
        if (QAbstractButton* btn = cmd()->button(QString::fromLatin1(b))) fw::hideByRights(btn);
    if (QWidget* browse = nav()->findChild<QWidget*>(QStringLiteral("browbtn"))) fw::hideByRights(browse);
    cmd()->setClick(QStringLiteral("newbtn"), [this] { newUser(); });
    cmd()->setClick(QStringLiteral("editbtn"), [this] { editUser(); });
    // Each refresh takes the 可用 flags as the new base for comparison, and hooks up the grid's
    // model if it has not been watched yet. The direct call after finish() does the same for the
    // window as first opened.
    connect(this, &fw::StdForms::refreshed, this, &UsermarkWindow::watchFlags);
    resize(760, 680);
    finish(args);
    watchFlags();
}

db::Cursor& UsermarkWindow::header() { return session().at(kUsers); }
db::Cursor& UsermarkWindow::lines() { return session().at(kRights); }
fw::FieldEdit* UsermarkWindow::passwordBox() const { return edit(QStringLiteral("password")); }

// Replaces all rights rows of the cursor with one row per function of the list, asking flagsOf for
// the flags of each. The old rows are gone before flagsOf is first called, so it must not look for
// flags in lines().
void UsermarkWindow::fillFromList(const std::function<QVector<bool>(const FunctionRow&)>& flagsOf) {
    db::Cursor& l = lines();
    m_applying = true;
    // Going back to the top after each removal deletes the first remaining row until none is left.
    for (l.top(); l.hasRow(); l.top()) l.remove();
    for (const FunctionRow& f : functionList()()) {
        const QVector<bool> flags = flagsOf(f);
        l.append();
        l.setValue(QStringLiteral("funno"), f.funno);
        l.setValue(QStringLiteral("funname"), f.funname);
        l.setValue(QStringLiteral("rem"), f.rem);
        l.setValue(QStringLiteral("menucol"), f.menucol);
        l.setValue(QStringLiteral("menurow"), f.menurow);
        // A flag that flagsOf did not supply counts as set.
        for (int n = 0; n < kFlags; ++n) l.setValue(flagColumn(n), QVariant(flags.value(n, true)));
    }
    m_applying = false;
    l.top();
    // The rows are new, so the remembered flags must be read again; otherwise the next tick would
    // be compared with those of the old rows.
    noteUsable();
}

void UsermarkWindow::newUser() {
    newRecord();
    // The record may not have entered New mode; without this test the rows of the user still shown
    // would be replaced.
    if (pcondflag() != fw::ModeNew) return;
    passwordBox()->clear();
    msgbox(QStringLiteral("C功能表整理中,請稍待!"));
    fillFromList([](const FunctionRow&) { return QVector<bool>(kFlags, true); });
    refresh();
}

// True when every function of the list has a row with its number and the first such row bears the
// same name, trailing blanks aside. A function that is new, renumbered or renamed makes it false.
// The search moves the cursor, so the caller has to place it again.
bool UsermarkWindow::rowsMatchList() {
    db::Cursor& l = lines();
    for (const FunctionRow& f : functionList()()) {
        bool found = false, same = false;
        for (int i = 0; i < l.rowsInOrder() && !found; ++i) {
            l.gotoRow(i);
            if (codepage::rtrim(l.text(QStringLiteral("funno"))) != codepage::rtrim(f.funno)) continue;
            found = true;
            same = codepage::rtrim(l.text(QStringLiteral("funname"))) == codepage::rtrim(f.funname);
        }
        if (!found || !same) return false;
    }
    return true;
}

void UsermarkWindow::editUser() {
    cmd()->doEdit();
    if (pcondflag() != fw::ModeEdit) return;
    passwordBox()->clear();
    msgbox(QStringLiteral("C項目檢核中,請稍待!"));
    if (rowsMatchList()) {
        msgbox(QStringLiteral("C檢核項目完成"));
    } else {
        // The user's saved rows, in table order: the first of a name gives its flags.
        const QString logno = codepage::rtrim(header().text(QStringLiteral("logno")));
        QVector<QPair<QString, QVector<bool>>> saved;
        QStringList columns{QStringLiteral("funname")};
        for (int n = 0; n < kFlags; ++n) columns << flagColumn(n);
        db::Database& d = database();
        // The flags are read from the table itself, because fillFromList() empties the cursor
        // before it asks for them.
        const auto rows = d.rows(QStringLiteral("SELECT %1 FROM %2 WHERE logno = ? ORDER BY %3")
                                     .arg(columns.join(QStringLiteral(", ")),
                                          d.dialect().qualified(QStringLiteral("tr"), QStringLiteral("useritem")),
                                          db::Dialect::quote(db::rowidName())),
                                 {logno});
        for (const auto& r : rows) {
            QVector<bool> flags;
            // Value 0 of the result is funname, so value n holds flag n - 1: value 1 is ok0 and
            // value 10 is ok9.
            for (int n = 1; n <= kFlags; ++n) flags << (r.value(n).toInt() != 0);
            saved.push_back({codepage::rtrim(r.value(0).toString()), flags});
        }
        // Matching by name lets a function keep its flags when its number changes, say from 01-02
        // to 03-01. A name with no saved row gets every flag set.
        fillFromList([&saved](const FunctionRow& f) {
            for (const auto& [name, flags] : saved)
                if (name == codepage::rtrim(f.funname)) return flags;
            return QVector<bool>(kFlags, true);
        });
        msgbox(QStringLiteral("S檢核項目有更新,請再定義權限"));
    }
    lines().top();
    refresh();
}

// Clearing ok0 clears ok1 to ok9. Setting it sets all nine only if none of them is set, so a row
// with just ok2 ticked stays as it is. Changes to other columns do nothing here.
void UsermarkWindow::flagChanged(const QString& column) {
    db::Cursor& l = lines();
    if (m_applying || !l.hasRow() || column != flagColumn(0)) return;
    m_applying = true;
    if (!l.value(flagColumn(0)).toBool()) {
        for (int n = 1; n < kFlags; ++n) l.setValue(flagColumn(n), QVariant(false));
    } else {
        bool any = false;
        for (int n = 1; n < kFlags; ++n) any = any || l.value(flagColumn(n)).toBool();
        if (!any)
            for (int n = 1; n < kFlags; ++n) l.setValue(flagColumn(n), QVariant(true));
    }
    if (fw::Xbrowse* g = lineGrid()) g->refresh();
    m_applying = false;
}

// Reads ok0 of every row into m_usable, by row position, and then returns the cursor to the row it
// stood on.
void UsermarkWindow::noteUsable() {
    db::Cursor& l = lines();
    m_usable.clear();
    const int at = l.hasRow() ? l.currentIndex() : -1;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        m_usable << l.value(flagColumn(0)).toBool();
    }
    if (at >= 0) l.gotoRow(at);
}

void UsermarkWindow::watchFlags() {
    noteUsable();
    fw::Xbrowse* g = lineGrid();
    db::CursorModel* model = g ? g->model() : nullptr;
    // The property on the model keeps repeated refreshes from connecting it twice, which would run
    // the handler twice per change; a different model would be connected afresh.
    if (!model || model->property("zqWatched").toBool()) return;
    model->setProperty("zqWatched", true);
    // A row's cells changed: its 可用 flag, when that is what changed.
    connect(model, &QAbstractItemModel::dataChanged, this, [this, model](const QModelIndex& from, const QModelIndex& to) {
        const int col = model->columnOf(flagColumn(0));
        // Only a change within a single row whose column range includes ok0 can be a tick of 可用.
        if (m_applying || from.row() != to.row() || col < from.column() || col > to.column()) return;
        const int row = from.row();
        const bool usable = model->index(row, col).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // The signal may cover ok0 although another cell changed; an unchanged flag ends here, so
        // the rule does not overwrite the other ticks.
        if (row < m_usable.size() && m_usable[row] == usable) return;
        // flagChanged() works on the current row, which need not be the one that changed.
        model->setCurrentRow(row);
        flagChanged(flagColumn(0));
        noteUsable();
    });
}

// Returning false refuses the save. The normalized user id goes into the header and every rights
// row, so that the two keep the same key.
bool UsermarkWindow::saving() {
    db::Cursor& h = header();
    const QString logno = rt::normalizeUserId(h.text(QStringLiteral("logno")));
    if (logno.isEmpty()) {
        msgbox(QStringLiteral("S 使用識別碼無法為空白,故不可存檔"));
        return false;
    }
    h.setValue(QStringLiteral("logno"), logno);
    const QString typed = rt::normalizePassword(passwordBox()->text());
    if (typed.isEmpty() && pcondflag() == fw::ModeNew && setting::system::logins.flag() &&
        msgbox(QStringLiteral("Y此使用者沒有密碼,登入時密碼空白即可進入,是否確定存檔?")) != IdYes) {
        passwordBox()->setFocus();
        return false;
    }
    msgbox(QStringLiteral("C密碼設定檢核中,請稍待!"));
    db::Cursor& l = lines();
    m_applying = true;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        QVector<bool> flags;
        for (int n = 0; n < kFlags; ++n) flags << l.value(flagColumn(n)).toBool();
        // usright repeats the ten flags as text, and is built anew here from the ticks as they now
        // stand.
        l.setValue(QStringLiteral("usright"), rightsText(flags));
        l.setValue(QStringLiteral("logno"), logno);
        l.setValue(QStringLiteral("logid"), QString());
    }
    m_applying = false;
    // On Edit an empty box means the password is unchanged, since editUser() cleared it, and logid
    // is left alone. A new user gets a hash even for an empty password.
    if (!typed.isEmpty() || pcondflag() == fw::ModeNew) {
        const QString hash = rt::hashPassword(typed);
        // An empty result means that hashing failed, so nothing is written to logid.
        if (hash.isEmpty()) {
            msgbox(QStringLiteral("W密碼無法加密,未存檔"));
            return false;
        }
        h.setValue(QStringLiteral("logid"), hash);
    }
    msgbox(QStringLiteral("C檢核完成,存檔中!"));
    return true;
}

// After a failed save the typed password stays in the box for another try. saving() left the
// cursor on the last row, hence the move to the top.
void UsermarkWindow::saved(bool ok) {
    if (ok) passwordBox()->clear();
    lines().top();
    refresh();
}

}  // namespace zq::admin
