#include "framework/cmdmenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QRegion>
#include <QStyle>
#include <QToolButton>

#include <optional>

#include "framework/fields.h"
#include "framework/stdforms.h"
#include "framework/toolbuttons.h"
#include "platform/db/cursor.h"
#include "platform/text/text.h"
#include "runtime/changelog.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/windows.h"

namespace zq::fw {

namespace {

const std::initializer_list<ButtonDef> kButtons = {
    {"newbtn", u"新增", 'A', "zqadd.bmp", u"新增"},
    {"seabtn", u"查詢", 'R', "zqlocate.bmp", u"查詢"},
    {"editbtn", u"修改", 'E', "zqedit.bmp", u"修改"},
    {"delbtn", u"刪除", 'D', "zqdelete.bmp", u"刪除"},
    {"closebtn", u"離開", 'C', "zqclose.bmp", u"離開"},
    {"savebtn", u"存檔", 'S', "zqsave.bmp", u"存檔"},
    {"abortbtn", u"還原", 'U', "zqundo.bmp", u"放棄"},
    {"prnbtn", u"列印", 'P', "zqprint.bmp", u"列印"},
    {"showbtn", u"調整", 'O', "zqsource.bmp", u"劃面及報表調整功能"},
};

QString keyFieldText(const StdForms* w) {
    QObject* o = w->resolveObject(QStringLiteral("form1.fgetkey1.text1"));
    return o ? o->property("text").toString() : QString();
}

// While a save or delete runs, which may wait on a record another
// workstation holds, the window shows it is busy: the tool bar's busy state
// and the wait cursor. The buttons are then as they were.
class BusyWait {
public:
    explicit BusyWait(CmdMenu& bar) : m_bar(bar) {
        for (QAbstractButton* b : bar.findChildren<QAbstractButton*>()) m_was.push_back({b, b->isEnabled()});
        bar.busyState();
        // Painted before the wait, which keeps the window from painting: the
        // buttons the busy state turned off.
        QRegion changed;
        for (const auto& [b, enabled] : m_was)
            if (b->isEnabled() != enabled && b->isVisible()) changed += QRect(b->mapTo(&bar, QPoint()), b->size());
        if (!changed.isEmpty()) bar.repaint(changed);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyWait() {
        QApplication::restoreOverrideCursor();
        for (const auto& [b, enabled] : m_was) setButtonEnabled(b, enabled);
    }
    BusyWait(const BusyWait&) = delete;
    BusyWait& operator=(const BusyWait&) = delete;

private:
    CmdMenu& m_bar;
    std::vector<std::pair<QAbstractButton*, bool>> m_was;
};

std::vector<db::Cursor*> cursorsOf(const std::vector<std::pair<int, db::Cursor*>>& lines) {
    std::vector<db::Cursor*> out;
    for (const auto& [slot, line] : lines) out.push_back(line);
    return out;
}

// Every buffered line carries its line set's key exactly as the header holds it.
void stampLineSet(db::DataSession& s, db::Cursor& line) {
    const QVariant key = lineSetKey(s, line);
    const db::ViewDef* v = line.view();
    if (!key.isValid() || !v) return;
    int col = -1;
    for (const db::ViewColumn& c : v->columns)
        if (c.field == v->filterField && c.table == v->table) col = line.columnIndex(c.name);
    if (col < 0) return;
    const db::FieldDef& f = line.columns()[col].def;
    // A stamped row may move in the view's order, the others keeping theirs:
    // the rows before it stay stamped, so the look goes on from its place.
    for (int i = 0; i < line.rowsInOrder(); ++i)
        if (f.normalize(line.rowInOrder(i).values.value(col)) != key) {
            line.gotoRow(i);
            line.setValue(col, key);
            if (f.normalize(line.value(col)) == key) --i;
        }
}

// Writes a line view by replacing its stored line set.
bool replaceLines(db::Database& db, db::DataSession& s, db::Cursor& line) {
    const QVariant key = lineSetKey(s, line);
    if (!key.isValid() || line.mode() != db::FetchMode::Full) return writeRows(line, BarWrite::Lines);
    // The buffered lines as new rows, in their order: the stored line set is
    // then replaced as a whole (rows removed by the user stay removed).
    line.renew();
    if (!deleteLineSet(db, line, key)) return false;
    return writeRows(line, BarWrite::Lines);
}

}  // namespace

QVariant lineSetKey(db::DataSession& session, const db::Cursor& line) {
    const db::ViewDef* v = line.view();
    const db::TableDef* t = line.updateTable();
    if (!v || !t || v->filterField.isEmpty() || v->filterOp != QLatin1String("=")) return {};
    const QString header = v->parameter.section(u'.', 0, 0), column = v->parameter.section(u'.', 1);
    const db::Cursor* h = session.cursor(header);
    const db::FieldDef* f = t->field(v->filterField);
    if (!h || !f || !h->has(column)) return {};
    QVariant key = f->normalize(h->value(column));
    if (f->type == db::FieldType::C && key.toString().isNull()) key = QStringLiteral("");
    return key;
}

namespace {

// "FROM table WHERE …" of the stored line set the line view selects for
// `key`, with its values in `binds`; empty when the view has no such filter.
// A text key is matched so that the table's index serves it.
QString lineSetFrom(db::Database& db, const db::Cursor& line, const QVariant& key, QVariantList& binds) {
    const db::ViewDef* v = line.view();
    const db::TableDef* t = line.updateTable();
    if (!v || !t) return {};
    const db::FieldDef* f = t->field(v->filterField);
    if (!f) return {};
    const QString column = db::Dialect::quote(f->name);
    const bool text = f->type == db::FieldType::C || f->type == db::FieldType::M;
    binds = text ? QVariantList{key, key} : QVariantList{key};
    QString where = f->type == db::FieldType::N ? db.dialect().numberEquals(column, f->decimals)
                    : text                      ? db.dialect().textEquals(column)
                                                : column + QStringLiteral(" = ?");
    if (!v->extraWhere.isEmpty()) where += QStringLiteral(" AND (") + v->extraWhere + u')';
    const QString target =
        t->db == QLatin1String("temp") ? db.tempQualified(t->name) : db.dialect().qualified(t->db, t->name);
    return QStringLiteral("FROM %1 WHERE %2").arg(target, where);
}

}  // namespace

bool deleteLineSet(db::Database& db, const db::Cursor& line, const QVariant& key) {
    QVariantList binds;
    const QString from = lineSetFrom(db, line, key, binds);
    if (from.isEmpty()) return false;
    try {
        db.exec(QStringLiteral("DELETE ") + from, binds);
    } catch (const db::DbError&) {
        return false;
    }
    return true;
}

bool overtaken(db::Database& db, db::DataSession& session, db::Cursor& header, const std::vector<db::Cursor*>& lines) {
    if (!header.hasRow() || header.state() == db::RowState::New) return false;
    if (!header.storedAsRead(false)) return true;
    for (db::Cursor* line : lines) {
        if (!line->storedAsRead(true)) return true;
        // Lines another workstation added to the set.
        const QVariant key = lineSetKey(session, *line);
        QVariantList binds;
        const QString from = lineSetFrom(db, *line, key, binds);
        if (!key.isValid() || from.isEmpty() || line->mode() != db::FetchMode::Full) continue;
        if (db.scalar(QStringLiteral("SELECT COUNT(*) ") + from, binds).toInt() != line->rowsRead()) return true;
    }
    return false;
}

CmdMenu::CmdMenu(QWidget* parent, const QString& name) : ButtonBar(parent, name, kButtons) {
    if (setting::system::hideAdjust.flag()) hideByRights(button(QStringLiteral("showbtn")));
    browseState();
}

db::Cursor* CmdMenu::header() const {
    StdForms* w = window();
    return w ? w->session().cursor(ptablename) : nullptr;
}

std::vector<std::pair<int, db::Cursor*>> CmdMenu::lineViews() const {
    std::vector<std::pair<int, db::Cursor*>> out;
    StdForms* w = window();
    if (!w) return out;
    for (int i = 0; i < int(pitemtable.size()); ++i) {
        if (pitemtable[i].trimmed().isEmpty()) continue;
        if (db::Cursor* c = w->session().cursor(pitemtable[i].trimmed())) out.emplace_back(i, c);
    }
    return out;
}

void CmdMenu::requeryLines() {
    for (auto& [slot, line] : lineViews()) line->requery();
}

void CmdMenu::onoffcmd(const QStringList& in) {
    QStringList codes = in;
    if (!codes.isEmpty() && codes.first().trimmed().compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0)
        codes = {"N1", "S1", "E1", "D1", "C1", "I0", "A0", "P1"};
    for (const QString& code : codes) {
        if (code.isEmpty()) continue;
        const bool on = code.size() < 2 || code.at(1) != u'0';
        QStringList names;
        switch (code.at(0).toUpper().unicode()) {
        case 'N':
        case '1': names << "newbtn"; break;
        case 'S':
        case '2': names << "seabtn"; break;
        case 'E':
        case '3': names << "editbtn"; break;
        case 'D':
        case '4': names << "delbtn"; break;
        case 'I':
        case '5': names << "savebtn"; break;
        case 'A':
        case '6': names << "abortbtn"; break;
        case 'P':
        case '7': names << "prnbtn" << "showbtn"; break;
        case 'C':
        case '8': names << "closebtn"; break;
        default: break;
        }
        for (const QString& n : names) setButtonEnabled(button(n), on);
    }
}

void CmdMenu::onoffpor(const QStringList& in) {
    StdForms* w = window();
    QWidget* nav = w ? w->resolve(w->ppointer) : nullptr;
    if (!nav) return;
    QStringList codes = in;
    if (!codes.isEmpty() && codes.first().trimmed().compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0)
        codes = {"T1", "B1", "N1", "E1"};
    for (const QString& code : codes) {
        if (code.isEmpty()) continue;
        const bool on = code.size() < 2 || code.at(1) != u'0';
        QString name;
        switch (code.at(0).toUpper().unicode()) {
        case 'T':
        case '1': name = "topbtn"; break;
        case 'B':
        case '2': name = "backbtn"; break;
        case 'N':
        case '3': name = "nextbtn"; break;
        case 'E':
        case '4': name = "endbtn"; break;
        default: continue;
        }
        setButtonEnabled(nav->findChild<QWidget*>(name), on);
        if (on) setButtonEnabled(nav->findChild<QWidget*>(QStringLiteral("browbtn")), true);
    }
}

void CmdMenu::browseState() { onoffcmd({"ALL"}); }

void CmdMenu::editingState() { onoffcmd({"N0", "S0", "E0", "D0", "C0", "I1", "A1", "P0"}); }

void CmdMenu::busyState() { onoffcmd({"N0", "S0", "E0", "D0", "C0", "I0", "A0", "P0"}); }

void CmdMenu::setNavigator(bool enabled) {
    StdForms* w = window();
    QWidget* nav = w ? w->resolve(w->ppointer) : nullptr;
    if (!nav) return;
    for (const char* n : {"topbtn", "backbtn", "nextbtn", "endbtn", "browbtn"})
        setButtonEnabled(nav->findChild<QWidget*>(QLatin1String(n)), enabled);
}

void CmdMenu::focusKey() {
    StdForms* w = window();
    if (QWidget* k = w ? w->resolve(w->pgetkey) : nullptr) k->setFocus(Qt::OtherFocusReason);
}

void CmdMenu::baseClick(const QString& n) {
    if (n == u"newbtn") doNew();
    else if (n == u"seabtn") doQuery();
    else if (n == u"editbtn") doEdit();
    else if (n == u"delbtn") doDelete();
    else if (n == u"closebtn") doClose();
    else if (n == u"savebtn") {
        if (doSave().ok) afterSave();
    }
    else if (n == u"abortbtn") doUndo();
    else if (n == u"prnbtn") doPrint();
    else if (n == u"showbtn") doAdjust();
}

void CmdMenu::setMode(int mode) {
    StdForms* w = window();
    db::Cursor* h = header();
    w->pnowpos = h ? int(h->rowid()) : 0;
    w->setToolBarMode(mode);
}

void CmdMenu::doNew() {
    StdForms* w = window();
    if (!w) return;
    w->refreshAfter([&] {
        setMode(ModeNew);
        if (db::Cursor* h = header()) {
            h->tablerevert(true);  // nothing of an attempt never stored goes with the new record
            h->append();
        }
        if (potom && pviewdbf) {
            // Keyed on the blank key the line views come back empty, also over
            // what was left changed in them after the last record.
            for (auto& [slot, line] : lineViews()) line->tablerevert(true);
            requeryLines();
        }
    });
    editingState();
    setNavigator(false);
    focusKey();
}

void CmdMenu::doQuery() {
    if (!window()) return;
    setMode(ModeBrowse);
    busyState();
    if (seekprg) seekprg();
    browseState();
}

void CmdMenu::doEdit() {
    StdForms* w = window();
    if (!w) return;
    // The edit starts from the record as stored now.
    if (db::Cursor* h = header(); h && h->hasRow() && !h->hasChanges()) {
        h->reread();
        if (potom && pviewdbf) {
            for (const auto& [slot, line] : lineViews()) line->tablerevert(true);
            requeryLines();
        }
    }
    w->refreshAfter([&] { setMode(ModeEdit); });
    editingState();
    setNavigator(false);
    focusKey();
}

void CmdMenu::doPrint() {
    if (!window()) return;
    setMode(ModeBrowse);
    busyState();
    if (printprg) printprg();
    browseState();
}

void CmdMenu::doClose() {
    StdForms* w = window();
    if (!w) return;
    if (rt::changeLogExists())
        rt::insertlog(w->windowTitle(), keyFieldText(w), QStringLiteral("closebtn"), QString(), QString(), QString(),
                      QStringLiteral("DBF"));
    w->release();
}

bool CmdMenu::keyEntered() {
    if (pkey.blank.isEmpty()) return true;
    db::Cursor* head = header();
    bool blank = !head || !head->hasRow();
    if (!blank)
        for (const QVariant& key : newKeys(*head)) blank = blank || key.toString().trimmed().isEmpty();
    if (blank) msgbox(pkey.blank);
    return !blank;
}

SaveOutcome CmdMenu::doSave(const OwnWrites& own) {
    StdForms* w = window();
    if (!w || !keyEntered()) return {};
    db::DataSession& s = w->session();
    db::Database& db = w->database();
    db::Cursor* head = header();
    const auto lines = potom ? lineViews() : std::vector<std::pair<int, db::Cursor*>>{};

    // A value the window could not hold fails the save before anything is written.
    QString refused = head ? head->refusedValue() : QString();
    for (const auto& [slot, line] : lines)
        if (refused.isEmpty()) refused = line->refusedValue();
    if (!refused.isEmpty()) {
        msgbox(txt(u"S存檔不成功!%1").arg(refused));
        w->refresh();
        return {};
    }

    // R1 the header, R2 … R11 the line views; the first failure ends the writing.
    QString flags(11, u'1'), ownFlags = own.flags;
    bool ok = head != nullptr;
    if (!ok) flags[0] = u'0';
    QVariantList keys;
    std::optional<QString> taken;
    QStringList refusal;
    bool conflict = false, unsure = false;
    if (ok) {
        bool begun = false;
        BusyWait busy(*this);
        try {
            // From the start again when the server gave the save up.
            ok = db.transact([&] {
                begun = true;
                flags = QString(11, u'1');
                ownFlags = own.flags;
                taken.reset();
                refusal.clear();
                conflict = false;
                bool good = true;
                try {
                    keys = newKeys(*head);
                    holdNewKeys(db, *head, keys);
                    // A document is written whole over what this window read, or not at all.
                    if (potom && overtaken(db, s, *head, cursorsOf(lines))) conflict = true, good = false;
                    if (good) good = own.write ? own.write(ownFlags, refusal) : !ptxwrite || ptxwrite(false, refusal);
                    if (good) {  // the document's own writes may form its key
                        const QVariantList formed = newKeys(*head);
                        if (formed != keys) holdNewKeys(db, *head, keys = formed);
                    }
                    // Every buffered row of the header: a keyset header holds only the
                    // record on screen, a table-buffered one all its rows.
                    if (good && !writeRows(*head, potom && !pinplace ? BarWrite::RecordWithLines : BarWrite::Record)) {
                        good = false;
                        conflict = head->conflicted();
                        flags[0] = u'0';
                    }
                    for (const auto& [slot, line] : lines) {
                        if (!good) break;
                        stampLineSet(s, *line);
                        if (!(pinplace ? writeRows(*line, BarWrite::LinesInPlace) : replaceLines(db, s, *line))) {
                            good = false;
                            conflict = line->conflicted();
                            flags[1 + slot] = u'0';
                        }
                    }
                    if (good) {
                        taken = takenKey(db, *head, keys);
                        good = !taken;
                    }
                    if (good && inSaveHook) inSaveHook();
                } catch (const db::DbError&) {
                    good = false;
                }
                return good;  // a commit that fails has rolled back: a failed save
            });
        } catch (const db::DbError& e) {
            ok = false;
            unsure = e.kind() == db::DbError::Unsure;
            if (!begun) flags[0] = u'0';
        } catch (const std::exception& e) {
            // A fault of the program's own, rolled back on its way out of the
            // transaction: logged, and shown as a failed save.
            qWarning("save failed: %s", e.what());
            ok = conflict = false;
            refusal.clear();
        }
    }
    if (unsure) ok = savedAfterAll(db, *head, keys);
    if (taken) {
        // Another row holds the key (another workstation may have stored it
        // first): nothing was written, the entries and the edit mode stay.
        if (pkey.taken) pkey.taken(*taken);
        w->refresh();
        return {.ok = false, .taken = true};
    }
    if (!ok) {
        // Nothing was written; the entries and the edit mode stay for another try or an undo.
        if (!refusal.isEmpty())
            for (const QString& m : refusal) msgbox(m);
        else if (conflict && potom)
            msgbox(txt(u"S資料已被其他使用者修改或刪除,存檔不成功!請按還原後重新輸入!"));
        else if (db.connectionLost() || unsure)
            rt::warnLostConnection();
        else if (pfailflags)
            msgbox(pfailflags(flags, ownFlags));
        else if (!pfailmsg.isEmpty())
            msgbox(pfailmsg);
        else
            msgbox(txt(u"S存檔不成功!請檢查及重新輸入!(") +
                   flags + u')');
        if (conflict && !potom && refusal.isEmpty()) {
            // A record another workstation changed meanwhile: its edits here
            // are reverted and it shows as stored (one removed there goes).
            const bool hadRow = head->hasRow();
            head->tablerevert(true, true);
            if (hadRow && !head->hasRow()) head->bottom();
            w->setPcondflag(ModeBrowse);
            browseState();
            onoffpor({"ALL"});
        }
        w->refresh();
        return {};
    }
    // The lines stand as stored: written whole or in place by this save over
    // what it found still stored as read. They are put in the view's order;
    // a view that joins reads them again.
    if (pviewdbf && potom)
        for (const auto& [slot, line] : lines)
            if (!line->settle()) line->requery();
    // The record as stored: what another workstation posted into it meanwhile shows too.
    if (head->hasRow()) head->reread();
    return {.ok = true};
}

void CmdMenu::afterSave() {
    StdForms* w = window();
    if (!w) return;
    QString question;
    if (!pcontinue.isEmpty()) {
        if (w->pcondflag() == ModeNew || pcontinueEdit) question = pcontinue;
    } else if (!setting::system::noSaveQuestion.flag()) {
        question = txt(u"Y存檔完畢!是否繼續");
    }
    const bool wasNew = w->pcondflag() == ModeNew;
    // The record as saved, shown once (a number drawn at the save, its
    // totals); the question is asked over it.
    w->refreshAfter([&] {
        w->setPcondflag(ModeBrowse);
        browseState();
        onoffpor({"ALL"});
    });
    if (!question.isEmpty() && msgbox(question) == IdYes)
        runClick(wasNew ? QStringLiteral("newbtn") : QStringLiteral("editbtn"));
}

bool CmdMenu::doDelete() {
    StdForms* w = window();
    if (!w) return false;
    db::DataSession& s = w->session();
    db::Database& db = w->database();
    setMode(ModeDelete);
    busyState();
    db::Cursor* head = header();
    const bool yes = !pdelask || askDelete(txt(u"Y是否確定刪除?")) == IdYes;
    bool deleted = false;
    if (yes && head && head->hasRow()) {
        const bool withLines = potom && pviewdbf;
        const auto lines = withLines ? lineViews() : std::vector<std::pair<int, db::Cursor*>>{};
        std::vector<QVariant> keys;
        for (const auto& [slot, line] : lines) keys.push_back(lineSetKey(s, *line));
        // The row that follows, found without moving: the record goes as it
        // was read, so a record changed elsewhere meanwhile is not removed
        // (one removed elsewhere counts as deleted).
        const QVariant nextKey = head->nextValue(pmainfield);
        const bool hasNext = nextKey.isValid();

        bool ok = true, conflict = false, unsure = false;
        QStringList refusal;
        const qint64 record = head->rowid();
        bool rerun = false;
        std::optional<BusyWait> busy(std::in_place, *this);
        try {
            // From the record as read again when the server gave the delete up.
            ok = db.transact([&] {
                if (rerun) {
                    head->tablerevert(true);
                    for (const auto& [slot, line] : lines) line->tablerevert(true);
                    if (!head->gotoRowid(record)) return false;
                }
                rerun = true;
                conflict = false;
                refusal.clear();
                // A record changed elsewhere since it was read is not removed; one
                // removed elsewhere counts as deleted, its lines with it.
                if (!head->storedAsRead(false) && head->isStored()) {
                    conflict = true;
                    return false;
                }
                if (ptxwrite && !ptxwrite(true, refusal)) return false;
                head->remove();
                if (!writeRows(*head, BarWrite::RecordDelete)) return false;
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    db::Cursor& line = *lines[i].second;
                    if (keys[i].isValid()) {
                        if (!deleteLineSet(db, line, keys[i])) return false;
                    } else {
                        line.top();
                        while (line.hasRow()) line.remove();
                        if (!writeRows(line, BarWrite::Lines)) return false;
                    }
                }
                return true;
            });
        } catch (const db::DbError& e) {
            ok = false;
            unsure = e.kind() == db::DbError::Unsure;
        }
        busy.reset();
        if (!ok) {
            head->tablerevert(true);
            for (const auto& [slot, line] : lines) line->tablerevert(true);
        }
        if (unsure) {
            // The commit's answer was lost: the record as stored tells whether it went.
            try {
                ok = head->gotoRowid(record) && !head->isStored();
                if (ok && !withLines) head->requery();
            } catch (const db::DbError&) {
            }
        }
        if (!ok) {
            if (conflict)
                msgbox(txt(u"S資料已被其他使用者修改或刪除,刪除不成功!"));
            else if (db.connectionLost())
                rt::warnLostConnection();
            else
                msgbox(!refusal.isEmpty() ? refusal.join(u'\n') : !pfailmsg.isEmpty() ? pfailmsg : txt(u"S存檔不成功!請重存!"));
            try {
                head->bottom();
                if (withLines) requeryLines();
            } catch (const db::DbError&) {
                for (const auto& [slot, line] : lines) line->clear();
            }
        } else {
            deleted = true;
            if (withLines) head->requery();
            if (hasNext && head->locate(pmainfield, nextKey)) {
                onoffpor({"T1", "B1", "N1", "E1"});
            } else {
                head->bottom();
                onoffpor({"T1", "B1", "N0", "E0"});
            }
            if (withLines) requeryLines();
        }
    }
    w->refresh();
    browseState();
    return deleted;
}

bool CmdMenu::savedAfterAll(db::Database& db, db::Cursor& head, const QVariantList& keys) {
    try {
        // A new key is on file; an edited record, or its lines, are no longer
        // as read, or the record holds what was to be written and its lines
        // nothing more.
        const bool isNew = head.state() == db::RowState::New;
        bool stored = !keys.isEmpty() && keysStored(db, head, keys);
        if (keys.isEmpty() && !isNew && head.isStored()) {
            const auto lines = potom ? lineViews() : std::vector<std::pair<int, db::Cursor*>>{};
            bool linesKept = true, linesWritten = false;
            for (const auto& [slot, line] : lines) {
                linesKept = linesKept && !line->hasChanges();
                linesWritten = linesWritten || !line->storedAsRead(true);
            }
            stored = !head.storedAsRead(false) || linesWritten || (linesKept && head.storedAsShown());
        }
        if (!stored) return false;
        const QVariant key = head.value(pmainfield);
        head.tablerevert(true, true);
        if (!head.hasRow() && !pmainfield.isEmpty()) head.locate(pmainfield, key);
        if (potom && pviewdbf) {
            for (const auto& [slot, line] : lineViews()) line->tablerevert(true);
            requeryLines();
        }
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void CmdMenu::showStored() {
    StdForms* w = window();
    db::Cursor* head = header();
    const auto lines = lineViews();
    if (head) head->tablerevert(true);
    for (const auto& [slot, line] : lines) line->tablerevert(true);
    w->setPcondflag(w->pcondflag() == ModeDelete ? ModeDelete : ModeBrowse);
    browseState();
    setNavigator(true);
    try {
        if (head && (!head->hasRow() || !head->reread())) head->bottom();
        if (potom && pviewdbf) requeryLines();
    } catch (const db::DbError&) {
        for (const auto& [slot, line] : lines) line->clear();
    }
    try {
        w->refresh();
    } catch (const db::DbError&) {
    }
}

void CmdMenu::recover(const QString& button) {
    StdForms* w = window();
    if (!w) return;
    // Entries a cut save did not store stay for another try; once stored
    // (the cut came after the commit) the window shows them as stored.
    bool unsaved = false;
    if (db::Cursor* head = header(); head && head->hasChanges()) unsaved = true;
    for (const auto& [slot, line] : lineViews()) unsaved = unsaved || line->hasChanges();
    if (button == u"savebtn" && inputMode(w->pcondflag()) && unsaved) {
        editingState();
        setNavigator(false);
        return;
    }
    showStored();
}

void CmdMenu::doUndo() {
    StdForms* w = window();
    if (!w) return;
    // Undo shows the stored record again: while the server is out of reach
    // the entries stay, to be saved once it is back.
    if (!rt::guardData([w] { w->database().scalar(QStringLiteral("SELECT 1")); })) return;
    const bool withLines = potom && pviewdbf;
    db::Cursor* head = header();
    const bool hadRow = head && head->hasRow();
    if (head) {
        // As stored now: a save refused over another workstation's change
        // can be made again on it; a record removed meanwhile goes.
        head->tablerevert(true, true);
        head->reread();
    }
    if (withLines)
        for (const auto& [slot, line] : lineViews()) line->tablerevert(true);
    const bool wasNew = w->pnewflag();
    w->setPcondflag(ModeAbort);
    if (head && (wasNew || (hadRow && !head->hasRow()))) head->bottom();
    if (withLines) requeryLines();
    w->setPcondflag(ModeBrowse);
    rt::insertlog(w->windowTitle(), keyFieldText(w), QStringLiteral("abortbtn"), QString(), QString(), QString(),
                  QStringLiteral("DBF"));
    w->refresh();
    browseState();
    setNavigator(true);
    focusKey();
}

}  // namespace zq::fw
