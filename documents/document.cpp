/*
 * Shared steps for windows that enter a document made of a header row and a set of buffered lines.
 * Numbering works from the document kind's mode: a number can be previewed in a new header, taken,
 * or drawn inside the save by saveDrawn, which tries again when the outcome says the number is
 * taken. Line helpers copy cursor rows into name-to-value maps, and replaceLines writes such maps
 * back while reusing existing rows. The picking helpers register a temporary cursor in the
 * window's session, publish its alias in the runtime state, open a list window and close the
 * cursor afterwards. Most of the field helpers write to a header or line field just when it is
 * still blank, so what the user typed stays.
 */
#include "documents/document.h"

#include <QFocusEvent>

#include "documents/stockdoc.h"
#include "documents/tax.h"
#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/querywindow.h"
#include "framework/xbrowse.h"
#include "masterdata/editdesc.h"
#include "framework/recordwindow.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "platform/text/text.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::sales {

namespace {

const QString kLineNo = QStringLiteral("line_no");
const QString kGoods = QStringLiteral("goods");

// The header's customer code: its first 10 characters, trimmed.
QString customerOf(fw::RecordWindow& w) { return codepage::big5Left(w.table().text(s("ctmno")), 10).trimmed(); }

// Two values of a line column are the same value of its type.
bool sameValue(const QVariant& a, const QVariant& b, const db::FieldDef& f) {
    switch (f.type) {
    case db::FieldType::N:
        return a.value<Decimal>() == b.value<Decimal>();
    case db::FieldType::D:
        return a.toDate() == b.toDate();
    default:
        // Trailing blanks are ignored, so a padded code matches the same code without padding;
        // leading blanks still count.
        return codepage::rtrim(a.toString()) == codepage::rtrim(b.toString());
    }
}

}  // namespace

// The description must name at least one line view, since first() needs a non-empty list.
db::Cursor& DocumentWindow::lines() { return session().at(description().lines.first().view); }

fw::Combo* DocumentWindow::currencyBox() const { return control<fw::Combo>(s("curtype")); }

// The refresh is queued, so it runs from the event loop after the current handler has returned.
// The loop takes line grids from index 0 and stops at the first index that has none. With the
// window as context object, a queued call is dropped if the window is destroyed first.
void DocumentWindow::refreshGrids() {
    QMetaObject::invokeMethod(
        this, [this] {
            for (int i = 0; fw::Xbrowse* grid = lineGrid(i); ++i) grid->refresh();
        },
        Qt::QueuedConnection);
}

void DocumentWindow::datesFromToday(std::initializer_list<const char*> columns) {
    for (const char* f : columns) todayOnEntry(*this, s(f));
}

void DocumentWindow::saved(bool ok) {
    db::Cursor& l = lines();
    // A stored document was shown by the save, its lines read back from the first.
    if (ok && l.currentIndex() <= 0) return;
    // Reached after a failed save, or after a good one that left the lines beyond the first row.
    // The row count is tested because an empty cursor has no first row to go to.
    if (l.rowsInOrder() > 0) l.top();
    refresh();
}

// Mode "0" and the dated modes get their number from the program. Mode "1" fails both tests, so
// previewNumber is not reached through numberNew and saveDrawn leaves the key as it stands.
bool drawnNumber(rt::DocKind kind) { return rt::docmode(kind) == QLatin1String("0") || datedNumber(kind); }

// This compares text, not numbers: "2" and "3" pass, while "1" and an empty mode do not.
bool datedNumber(rt::DocKind kind) { return rt::docmode(kind) >= QLatin1String("2"); }

// Asks with "0" where takeNumber asks with "1". A warning can come together with a number, so it
// is shown on its own test; without a number the key keeps its value.
void previewNumber(fw::RecordWindow& w, rt::DocKind kind, const QString& dateColumn) {
    db::Cursor& h = w.table();
    const rt::Answer<QString> number =
        shipments::documentNumber(w.database(), kind, QStringLiteral("0"), h.value(dateColumn).toDate());
    if (!number.warning.isEmpty()) msgbox(number.warning);
    if (number) h.setValue(w.description().key, number.value);
    w.refresh();
}

void numberNew(fw::RecordWindow& w, rt::DocKind kind) {
    if (w.pcondflag() != fw::ModeNew || !drawnNumber(kind) || !w.table().hasRow()) return;
    w.key()->setEnabled(false);
    // The date has to be in the header before the preview, which reads it from there to ask for
    // the number.
    if (datedNumber(kind)) w.table().setValue(QStringLiteral("datadate"), rt::state()._xtoday);
    previewNumber(w, kind);
    if (datedNumber(kind)) w.edit(QStringLiteral("datadate"))->setFocus(Qt::OtherFocusReason);
}

// Does nothing unless a new document's number depends on its date. With no valid date the key is
// left alone, and the focus returns to the date once the warning is answered with OK. With a date,
// the key is locked and the number previewed again for that date.
void dateLeft(fw::RecordWindow& w, rt::DocKind kind, const QString& warning, const QString& dateColumn) {
    if (w.pcondflag() != fw::ModeNew || !datedNumber(kind) || !w.table().hasRow()) return;
    if (!w.table().value(dateColumn).toDate().isValid()) {
        if (msgbox(warning) == IdOk) w.edit(dateColumn)->setFocus(Qt::OtherFocusReason);
        return;
    }
    w.key()->setEnabled(false);
    previewNumber(w, kind, dateColumn);
}

// True means that the caller must stop, and the user has then already been told. Existing
// documents and kinds without dated numbers pass, whatever the date holds.
bool dateMissing(fw::RecordWindow& w, rt::DocKind kind, const QString& warning, const QString& dateColumn) {
    if (w.pcondflag() != fw::ModeNew || !datedNumber(kind) || w.table().value(dateColumn).toDate().isValid())
        return false;
    msgbox(warning);
    return true;
}

// Neither the mode nor drawnNumber is tested here beyond the date check, so the caller decides
// whether a number is due. On false the header key is unchanged.
bool takeNumber(fw::RecordWindow& w, rt::DocKind kind, const QString& dateColumn) {
    db::Cursor& h = w.table();
    if (dateMissing(w, kind, txt(u"W日期未輸入"), dateColumn)) return false;
    const rt::Answer<QString> number =
        shipments::documentNumber(w.database(), kind, QStringLiteral("1"), h.value(dateColumn).toDate());
    if (!number.warning.isEmpty()) msgbox(number.warning);
    if (!number) return false;
    h.setValue(w.description().key, number.value);
    return true;
}

std::optional<fw::SaveOutcome> saveDrawn(fw::RecordWindow& w, rt::DocKind kind,
                                         const std::function<std::optional<fw::SaveOutcome>(const DrawNumber&)>& write,
                                         const std::function<bool()>& ready) {
    // Fixed once for all tries, so a change of window mode during a write does not alter what a
    // later try does.
    const bool drawing = w.pcondflag() == fw::ModeNew && drawnNumber(kind);
    const QString dateColumn = QStringLiteral("datadate");
    bool drew = false;
    // Handed to write, which calls it when it needs the number. For a document that draws none it
    // succeeds without touching the key. On failure the reason goes into refusal rather than a
    // message box, leaving its display to the caller. The flag drew is cleared first, so it
    // reflects the latest call if write calls more than once.
    const DrawNumber draw = [&](QStringList& refusal) {
        drew = false;
        if (!drawing) return true;
        const rt::Answer<QString> number =
            rt::docnoInTransaction(w.database(), kind, w.table().value(dateColumn).toDate());
        if (!number) {
            if (!number.warning.isEmpty()) refusal << number.warning;
            return false;
        }
        w.table().setValue(w.description().key, number.value);
        return drew = true;
    };
    const auto once = [&]() -> std::optional<fw::SaveOutcome> {
        if (drawing && dateMissing(w, kind, txt(u"W日期未輸入"), dateColumn)) return std::nullopt;
        drew = false;
        const std::optional<fw::SaveOutcome> done = write(draw);
        // When a write fails after drawing, the number is asked for again outside the write. The
        // answer is dropped, and the caller still gets the outcome of the write itself.
        if (done && !done->ok && drew)
            rt::docno(w.database(), kind, QStringLiteral("1"), w.table().value(dateColumn).toDate());
        return done;
    };
    std::optional<fw::SaveOutcome> done = once();
    if (!done) return std::nullopt;
    // With the number taken, up to 100 further tries follow, each asking ready() first. A try that
    // ready() turns down, or that ends without an outcome, keeps the previous outcome, so the
    // caller gets the last real one. For documents that draw no number a taken outcome is returned
    // at once.
    if (done->taken && drawing)
        for (int tries = 0; tries < 100 && done->taken; ++tries)
            if (const std::optional<fw::SaveOutcome> again = ready() ? once() : std::nullopt) done = again;
    return done;
}

int reservedLines() {
    const int n = setting::trade::reservedLines().trimmed().toInt();
    // toInt gives 0 for empty or non-numeric text, so "", "abc" and "-3" all lead to 20, while
    // "35" gives 35.
    return n > 0 ? n : 20;
}

// Reads rows by position in the cursor's order without moving its current row. Value c of a row
// belongs to column c, which is how the names are attached.
QVector<LineValues> bufferedLines(const db::Cursor& l) {
    QVector<LineValues> rows;
    const int n = l.rowsInOrder();
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        const auto& v = l.rowInOrder(i).values;
        LineValues r;
        for (int c = 0; c < l.columns().size(); ++c) r[l.columns()[c].def.name] = v[c];
        rows << r;
    }
    return rows;
}

QVector<LineValues> storedLines(fw::RecordWindow& w, const QString& table, const QString& column,
                                const QString& value, const QString& order, const QString& dbName) {
    // The column name becomes part of the SQL text and is therefore quoted; the value travels as a
    // bound parameter.
    const fw::Condition where{db::Dialect::quote(column) + QStringLiteral(" = ?"), {value}};
    const std::unique_ptr<db::Cursor> c =
        fw::selectRows(w.database(), table, where, order, rt::tempfile(QStringLiteral("C")).toLower(), dbName);
    // The rows are copied out because the cursor is destroyed on return.
    return bufferedLines(*c);
}

// Works on the current row. A column that values lacks is set to its type's empty value, so a
// reused row keeps nothing of its former content except in the skipped columns.
void setLine(db::Cursor& l, const LineValues& values, const QStringList& skip) {
    for (const db::CursorColumn& c : l.columns()) {
        const QString& name = c.def.name;
        if (skip.contains(name)) continue;
        l.setValue(name, values.contains(name) ? values.value(name) : c.def.emptyValue());
    }
}

// Makes the buffer hold exactly rows followed by blanks. Example with lines A, B, C, identity on
// the goods code, rows C, A and one blank: the targets are 2, 0 and a new row 3, the order becomes
// 2, 0, 3, 1, and B, now last, is removed.
void replaceLines(db::Cursor& l, const QVector<LineValues>& rows, int blanks, const LineReuse& reuse) {
    QVector<LineValues> all = rows;
    for (int k = 0; k < blanks; ++k) all << LineValues();
    // Taken before anything is written, so matching compares against the original lines and had
    // stays the index of the first appended row.
    const QVector<LineValues> lines = bufferedLines(l);
    const int had = int(lines.size());
    auto same = [&](const LineValues& line, const LineValues& row) {
        for (const QString& c : reuse.identity) {
            const int i = l.columnOf(c);
            // A row that lacks an identity column counts as having the empty value, which is also
            // what setLine would write for it.
            const QVariant want = row.contains(c) ? row.value(c) : l.columns()[i].def.emptyValue();
            if (!sameValue(line.value(c), want, l.columns()[i].def)) return false;
        }
        return true;
    };
    // The line each row goes to: a buffered one, or -1 for a new line.
    std::vector<bool> used(had, false);
    std::vector<int> target(all.size(), -1);
    for (int r = 0; r < all.size(); ++r) {
        // Without identity columns rows match by position, and blanks may take over old lines too.
        // With them, a row takes the first unused line that agrees in all of them, and blanks are
        // left at -1, so they become new lines.
        if (reuse.identity.isEmpty()) {
            if (r < had) target[r] = r;
        } else if (r < rows.size()) {
            for (int i = 0; i < had; ++i)
                if (!used[i] && same(lines[i], all[r])) {
                    target[r] = i;
                    break;
                }
        }
        // Marks the line as taken, so two rows with the same identity go to two different lines.
        if (target[r] >= 0) used[target[r]] = true;
    }
    std::vector<int> order;
    int appended = had;
    for (int r = 0; r < all.size(); ++r) {
        const bool reused = target[r] >= 0;
        if (reused) {
            // Targets are positions in the order that held at the start. That is why the rows are
            // rearranged only after the last one is written.
            l.gotoRow(target[r]);
        } else {
            l.append();
            target[r] = appended++;
        }
        // The kept columns survive only on a reused line; a new one has nothing to keep and gets
        // every value from the row.
        QStringList skip = reused ? reuse.kept : QStringList();
        if (reuse.number) skip << kLineNo;
        setLine(l, all[r], skip);
        // Numbers run from 1 in the order of the new rows, whichever buffered line each one took.
        if (reuse.number) l.setValue(kLineNo, r + 1);
        order.push_back(target[r]);
    }
    for (int i = 0; i < had; ++i)
        if (!used[i]) order.push_back(i);
    l.arrange(order);
    // The lines no row took stand last.
    while (l.rowsInOrder() > all.size()) {
        l.gotoRow(l.rowsInOrder() - 1);
        l.remove();
    }
    l.top();
}

void dropLines(db::Cursor& l, const std::function<bool(const db::Cursor&)>& drop) {
    // Goes from the last row to the first, so a removal does not shift the rows still to be
    // tested. The predicate gets the cursor standing on the row in question and must not move it,
    // as remove() acts on the current row.
    for (int i = l.rowsInOrder() - 1; i >= 0; --i) {
        l.gotoRow(i);
        if (drop(l)) l.remove();
    }
}

Decimal lineAmount(const Decimal& qty, const Decimal& price) {
    // Uses the same digits setting as stampLines, so one line's amount agrees with its share of
    // the total.
    return shipments::lineAmount(qty, price, setting::decimals::foreignTotal.digit());
}

// Writes the same stamp values into each line and returns the sum of the line amounts. The digits
// apply to each amount before adding, not to the sum. The cursor is left on the last line.
Decimal stampLines(db::Cursor& l, const QVariantMap& stamp) {
    if (l.rowsInOrder() == 0) return {};
    const int qty = l.columnOf(QStringLiteral("tradeqty")), price = l.columnOf(QStringLiteral("saleprice"));
    std::vector<std::pair<int, QVariant>> values;
    for (auto it = stamp.begin(); it != stamp.end(); ++it) values.emplace_back(l.columnOf(it.key()), it.value());
    const int digits = setting::decimals::foreignTotal.digit();
    Decimal total;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        const QVector<QVariant>& v = l.rowInOrder(i).values;
        // The amount is added before the stamp is written, so a stamp that itself sets quantity or
        // price does not change the total.
        total += shipments::lineAmount(v[qty].value<Decimal>(), v[price].value<Decimal>(), digits);
        l.gotoRow(i);
        for (const auto& [c, value] : values) l.setValue(c, value);
    }
    return total;
}

// Returns the trimmed choice, or an empty string when nothing was picked. With no customer in the
// header, the documents of all customers are listed.
QString pickEarlier(fw::RecordWindow& w, const QString& table, const QStringList& columns, const QString& list) {
    db::Database& db = w.database();
    const db::Registry& reg = schema::registry();
    const db::TableDef& doc = reg.tableDef(QStringLiteral("st"), table);
    const db::TableDef& ctm = reg.tableDef(QStringLiteral("st"), QStringLiteral("ctm"));
    QVector<db::QueryColumn> shown;
    for (const QString& c : columns) {
        // The name ectmname comes from the customer table, the other columns from the document
        // table, so each is bound to the matching alias in the join.
        const bool named = c == QLatin1String("ectmname");
        shown << db::QueryColumn::of(named ? ctm : doc, named ? QStringLiteral("c") : QStringLiteral("t"), c);
    }
    const QString customer = w.table().text(QStringLiteral("ctmno")).trimmed();
    const fw::Condition where = customer.isEmpty() ? fw::Condition{} : fw::containsText(QStringLiteral("ctmno"), customer);
    // The filter sits inside the subquery, where ctmno can mean just the document's column; after
    // the join both tables have one. The left join keeps documents whose customer has no row in
    // ctm.
    const QString sql =
        QStringLiteral("SELECT %1 FROM (SELECT * FROM %2%3) t LEFT JOIN %4 c ON c.ctmno = t.ctmno "
                       "ORDER BY t.datadate DESC")
            .arg(db::selectList(shown), db.dialect().qualified(QStringLiteral("st"), doc.name),
                 where.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql,
                 db.dialect().qualified(QStringLiteral("st"), ctm.name));
    const QString alias = rt::tempfile(QStringLiteral("C")).toLower();
    db::DataSession& s = w.session();
    s.add(db::Cursor::fromQuery(db, sql, where.values, alias, db::columnTypes(shown)));
    // The alias must be published before the list window opens, and the cursor must stay in the
    // session until that window has returned.
    rt::state().cTfile = alias;
    s.at(alias).top();
    const QString picked = fw::callWindow(list, {}, &w).as<QString>().value_or(QString());
    s.close(alias);
    return picked.trimmed();
}

// ---- The window's fields and lines ----

fw::GridColumn goodsColumn(const QString& name, const QString& caption, const QString& goodsField, int chars) {
    fw::GridColumn c{name, caption, chars};
    c.named = fw::GridColumn::Named{
        s("st.goods"), s("goodno"), {goodsField},
        [goodsField](const db::Cursor&, const QVector<QVariant>&, const QVariantList& goods) -> QString {
            // value(0) gives an invalid variant for an empty list, which turns into empty text.
            // The field name is captured by value because the column outlives this call.
            const QString text = goods.value(0).toString();
            return goodsField == QLatin1String("desc1") ? codepage::big5Left(text, 100) : text;
        }};
    return c;
}

fw::GridColumn pictured(const QString& field, const QString& caption, const QString& picture) {
    fw::GridColumn c{field, caption};
    c.picture = picture;
    return c;
}

// Expects the line to be filled to be current in l, and moves the goods cursor by seeking. Returns
// whether the code was found; the text defaults are written even if it was not, as empty text.
bool fillGoodsDefaults(fw::RecordWindow& w, db::Cursor& l) {
    const QString code = codepage::rtrim(l.text(s("goodno")));
    db::Cursor& g = w.session().at(kGoods);
    const bool found = !code.isEmpty() && g.seekValues({code});
    auto text = [&](const char* f) { return found ? g.text(s(f)) : QString(); };
    if (l.text(s("packing")).trimmed().isEmpty()) l.setValue(s("packing"), text("packing"));
    const QString desc2 = l.text(s("desc2"));
    if (desc2.trimmed().isEmpty() || desc2 == QLatin1String("\r")) {
        const QString mark = setting::trade::descriptionFill();
        // For desc1 "BOLT" and desc11 "M8", setting "1" gives "M8", "0" gives nothing, and other
        // values give "BOLT", a carriage return and "M8". For unknown goods that last form is a
        // lone carriage return, which the test above treats as blank, so a later valid code can
        // still fill it.
        l.setValue(s("desc2"), mark == QLatin1String("0")   ? QString()
                               : mark == QLatin1String("1") ? text("desc11")
                                                            : text("desc1") + u'\r' + text("desc11"));
    }
    // Zero counts as not yet entered, so a figure the user typed is kept even when the goods code
    // changes.
    for (const char* f : {"pquan", "nw", "gw", "meas"})
        if (found && l.number(s(f)).isZero()) l.setValue(s(f), g.value(s(f)));
    return found;
}

void fillRate(fw::RecordWindow& w, fw::Combo* box) {
    db::Cursor& h = w.table();
    if (!fw::inputMode(w.pcondflag()) || !h.hasRow()) return;
    // The code is the first three characters of the entry shown in the box.
    const QString code = box->currentText().left(3).trimmed();
    db::Cursor* c = w.session().cursor(s("currency"));
    // A rate already in the header is kept; only a zero one is replaced, and only if the currency
    // is found.
    if (code.isEmpty() || !c || !c->seekValues({code}) || !h.number(s("exrate")).isZero()) return;
    h.setValue(s("exrate"), c->value(s("exrate")));
    w.refresh();
}

void showNames(fw::RecordWindow& w) {
    db::Cursor& h = w.table();
    auto name = [&](const char* table, const char* column, const char* shown, const char* field) {
        db::Cursor* c = w.session().cursor(s(table));
        const QString code = h.hasRow() ? h.text(s(column)).trimmed() : QString();
        // A missing lookup cursor, a blank code and an unknown code all clear the shown name, so
        // no name of an earlier record stays behind. Windows without the field are passed over.
        const bool found = c && !code.isEmpty() && c->seekValues({code});
        if (auto* f = w.field(s(field))) f->setValue(found ? c->text(s(shown)) : QString());
    };
    name("ctm", "ctmno", "ectmname", "ctmname");
    name("sales", "agentno", "salesname", "salesname");
}

namespace {

// Event filter that puts today's date into an empty date column when its edit gets the focus
// during input. The window is its parent and deletes it, which also keeps the reference to the
// window valid.
class TodayOnEntry : public QObject {
public:
    TodayOnEntry(fw::RecordWindow& w, QString column, bool byUser)
        : QObject(&w), m_w(w), m_column(std::move(column)), m_byUser(byUser) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The type test comes first because the cast to QFocusEvent holds just for focus events.
        if (e->type() == QEvent::FocusIn && (!m_byUser || byUser(static_cast<QFocusEvent*>(e)->reason())) &&
            fw::inputMode(m_w.pcondflag()) && m_w.table().hasRow() && !m_w.table().value(m_column).toDate().isValid()) {
            m_w.table().setValue(m_column, rt::state()._xtoday);
            m_w.edit(m_column)->refresh();
        }
        // The event goes on to the edit as usual; the date is filled in before the edit handles
        // its focus.
        return QObject::eventFilter(watched, e);
    }

private:
    // Focus set by code, such as the OtherFocusReason used in numberNew and dateLeft, does not
    // count as the user's. With m_byUser set, those calls leave an empty date empty.
    static bool byUser(Qt::FocusReason r) {
        return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
               r == Qt::ShortcutFocusReason;
    }
    fw::RecordWindow& m_w;
    QString m_column;
    bool m_byUser;
};

}  // namespace

void todayOnEntry(fw::RecordWindow& w, const QString& column, bool byUser) {
    w.edit(column)->installEventFilter(new TodayOnEntry(w, column, byUser));
}

void copyText(fw::RecordWindow& w, const QString& column) {
    db::Cursor& h = w.table();
    if (!fw::inputMode(w.pcondflag()) || !h.hasRow()) return;
    const QString ctm = codepage::big5Pad(h.text(s("ctmno")).trimmed(), 10);
    const fw::WindowAnswer a = fw::callWindow(QStringLiteral("getsmark"), rt::OpenAt{ctm}, &w);
    // An answer that starts with NOSHOW is a signal, not text, and must not end up in the column.
    if (!a.picked() || a.value.startsWith(QLatin1String("NOSHOW"))) return;
    // Asked just when there is text to lose; any answer but Yes leaves it untouched.
    if (!h.text(column).trimmed().isEmpty() && msgbox(txt(u"Y已有資料,是否刪除重新抓入")) != IdYes) return;
    h.setValue(column, a.value);
    w.refresh();
}

// Opens in every mode, with the mode passed along, but the text is written back only during input.
void editSpec(fw::RecordWindow& w, db::Cursor& l) {
    if (!l.hasRow()) return;
    const int at = l.currentIndex();
    const fw::WindowAnswer a = fw::callWindow(
        QStringLiteral("editdesc"), md::EditDescRequest{w.pcondflag(), l.text(s("desc2")), l.text(s("goodno"))}, &w);
    // Back to the line the text came from before writing, so the result cannot land on another
    // line if the cursor moved while the window was open.
    l.gotoRow(at);
    if (fw::inputMode(w.pcondflag()) && a.opened() && !a.value.startsWith(QLatin1String("NOSHOW")))
        l.setValue(s("desc2"), a.value);
    w.refresh();
}

// Lists the lines for this customer and goods code, latest date first, and returns the chosen
// price. The field named by number must exist in the line table and also links each line to its
// head, which supplies the currency.
std::optional<Decimal> pickRecentPrice(fw::RecordWindow& w, db::Cursor& l, const QString& lineTable,
                                       const QString& headTable, const QString& number, const QString& list,
                                       const QString& base) {
    rt::State& st = rt::state();
    db::Database& db = w.database();
    const db::Registry& reg = schema::registry();
    const db::TableDef& line = reg.tableDef(base, lineTable);
    const db::TableDef& head = reg.tableDef(base, headTable);
    const db::TableDef& ctm = reg.tableDef(s("st"), s("ctm"));
    const db::FieldDef* key = line.field(number);
    // Stops before any SQL is built, since the name is used in the join condition.
    if (!key) throw db::SchemaError(("no field " + number + " in " + base + "." + lineTable).toStdString());
    const QString k = db::Dialect::quote(key->name);
    const QVector<db::QueryColumn> columns{
        db::QueryColumn::of(line, s("q"), key->name),       db::QueryColumn::of(line, s("q"), s("datadate")),
        db::QueryColumn::of(line, s("q"), s("ctmno")),      db::QueryColumn::of(ctm, s("c"), s("ctmname")),
        db::QueryColumn::of(line, s("q"), s("saleprice")), db::QueryColumn::of(head, s("h"), s("curtype"))};
    const QString sql =
        QStringLiteral("SELECT %5 FROM %2 q "
                       "LEFT JOIN %3 c ON c.ctmno = q.ctmno LEFT JOIN %4 h ON h.%1 = q.%1 "
                       "WHERE q.ctmno = ? AND q.goodno = ? ORDER BY q.datadate DESC")
            .arg(k, db.dialect().qualified(base, line.name), db.dialect().qualified(s("st"), ctm.name),
                 db.dialect().qualified(base, head.name), db::selectList(columns));
    const QVector<db::FieldDef> fields = db::columnTypes(columns);
    const int at = l.currentIndex();
    const QString alias = rt::tempfile(s("C")).toLower();
    w.session().add(db::Cursor::fromQuery(db, sql, {customerOf(w), codepage::rtrim(l.text(s("goodno")))}, alias, fields));
    w.session().at(alias).top();
    st.cTfile = alias;
    const std::optional<Decimal> price = fw::pick<Decimal>(list, {}, &w);
    w.session().close(alias);
    // Restores the line that was current at the start, so the caller can write the price to it.
    l.gotoRow(at);
    return price;
}

}  // namespace zq::sales
