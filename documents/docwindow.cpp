/*
 * Runs a stock document window from New to posting, including the edits of its header and its line
 * grid. A save goes from save() to the derived window's prepareSave(), which returns the stock
 * side to post, and on to writeRecord(), whose callback posts it; a delete reaches the same post()
 * through the tool bar's ptxwrite, without a stock side. The handlers share the header and line
 * cursors of the session, and those that change the document ask editing() first. beginDocument()
 * comes before focusAfterNew(), which judges by the key field's enabled state that it set.
 */
#include "documents/docwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "runtime/changelog.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "documents/document.h"
#include "documents/packs.h"
#include "documents/slipdoc.h"

namespace zq::shipments {

namespace {

// The leave rules of the fields the four documents share: the typed tax
// makes the total again, the currency fills a rate of 0.
fw::RecordDesc sharedRules(fw::RecordDesc d, StockDocWindow* w) {
    // The window is still under construction when these rules are made, so `w` is only captured
    // here and first used when a field is left. An amount of 1000 with a typed tax of 50 gives a
    // tamount of 1050.
    d.field(u"tax").left = [w] {
        w->header().setValue(s("tamount"),
                             QVariant::fromValue(w->header().number(s("amount")) + w->header().number(s("tax"))));
        w->refresh();
    };
    // A search by column, so a description without a currency field passes through unchanged.
    for (fw::FieldDesc& f : d.fields)
        if (f.column == u"curtype") f.left = [w] { w->currencyLeft(); };
    return d;
}

}  // namespace

// `stock` is kept by reference and must outlive the window. The header view's name is read from
// description() because `desc` has been moved into the base by then.
StockDocWindow::StockDocWindow(fw::RecordDesc desc, const StockKind& stock, QString linesView)
    : RecordWindow(sharedRules(std::move(desc), this)), m_stock(stock), m_header(description().view),
      m_lines(std::move(linesView)) {
    sales::todayOnEntry(*this, s("tradedate"), true);
    // activated fires on the user's own choice and not when code sets the box, so loading a
    // document does not start the rate lookup here.
    if (auto* box = control<fw::Combo>(s("curtype"))) connect(box, &QComboBox::activated, this, &StockDocWindow::currencyLeft);
    if (auto* kind = control<fw::Opkey>(s("taxmark")))
        connect(kind, &fw::Opkey::valueChanged, this, &StockDocWindow::taxKindLeft);
    connect(button(s("calebtn")), &QPushButton::clicked, this, [this] {
        if (editing()) calendarFor(s("tradedate"));
    });

    // Query and browse answer a number; none leaves the document shown.
    cmd()->seekprg = [this] { queryDocument(*this, description().queryWindow); };
    nav()->browseAction = [this] {
        // Every stored document with its representative's and its party's names.
        QVector<db::FieldDef> fields;
        // browseSql fills `fields` along with the statement; browseStored needs both from the same
        // call.
        const QString sql = browseSql(database(), m_stock.header, fields);
        const QString picked = browseStored(description().browseWindow, sql, fields);
        if (!picked.trimmed().isEmpty()) seekOrTop(picked);
        refresh();
    };

    cmd()->pdelask = false;
    cmd()->pfailmsg = QStringLiteral("S存檔不成功,請重存!");
    cmd()->pcontinue = QStringLiteral("Y存檔完成,是否繼續");
    // A delete's writes; a save brings its own.
    cmd()->ptxwrite = [this](bool, QStringList& refusal) {
        // The window's own delete writes come before the stock posting. The null stock side tells
        // post() that nothing is to replace what was posted, and the stock check is off for a
        // delete.
        deleteFirst();
        const Posting p = post(database(), m_stock, number(), nullptr, false);
        refusal = p.shortages;
        return p.ok;
    };
}

std::optional<fw::SaveOutcome> StockDocWindow::save() {
    // A missing note switches off both log entries, while an empty text still logs. It is asked
    // once, so both entries carry the same note.
    const std::optional<QString> note = saveLogNote();
    if (note) log(s("savebtn"), s("START"), *note);
    if (!keyReady()) return std::nullopt;
    const std::optional<DocumentSave> ready = prepareSave();
    if (!ready) return std::nullopt;
    // Read only after prepareSave(), where a new document takes its number. The copy lets the
    // posting and the closing log entry name the same document, whatever the header shows
    // afterwards.
    const QString no = number();
    const fw::SaveOutcome done = writeRecord({.write = [&](QString&, QStringList& refusal) {
        // `first` may be unset, and calling an empty std::function throws.
        if (ready->first) ready->first();
        const Posting p = post(database(), m_stock, no, &ready->now, stockChecked());
        refusal = p.shortages;
        return p.ok;
    }});
    if (note) log(s("savebtn"), done.ok ? s("COMMIT") : s("REVERT"), *note, no);
    return done;
}

void StockDocWindow::saved(bool) { backToHeader(true); }

db::Cursor& StockDocWindow::lines() { return session().at(m_lines); }

// The cursors are asked for by pointer, so a window whose views are not open answers false. True
// does not promise a current line: with an empty line view the caller still has to check
// lines().hasRow().
bool StockDocWindow::editing() {
    const db::Cursor* h = session().cursor(m_header);
    return fw::inputMode(pcondflag()) && h && h->hasRow() && session().cursor(m_lines);
}

// Without a header row the answer is a null string, which log() takes as a request to use the
// number shown in the key field.
QString StockDocWindow::number() const {
    const db::Cursor* h = const_cast<StockDocWindow*>(this)->session().cursor(m_header);
    return h && h->hasRow() ? codeOf(*h, s("tradeno"), 10) : QString();
}

void StockDocWindow::currencyLeft() {
    if (!editing()) return;
    currencyRate(header(), session().at(s("currency")));
    refresh();
}

bool StockDocWindow::beginDocument() {
    const QString mode = rt::docmode(m_stock.doc);
    // The number is typed only in mode "1". Closed before New puts the focus
    // on it, also for a New right after a save, which changes no mode.
    key()->setEnabled(mode == u"1");
    cmd()->doNew();
    // New can end without a new document, so mode and row are checked before anything is written
    // into the header.
    if (pcondflag() != fw::ModeNew || !header().hasRow()) return false;
    db::Cursor& h = header();
    if (mode == u"0") {
        const rt::Answer<QString> n = documentNumber(database(), m_stock.doc, s("0"), {});
        if (n) h.setValue(s("tradeno"), n.value);
    }
    if (sales::datedNumber(m_stock.doc)) h.setValue(s("tradedate"), rt::state()._xtoday);
    // The defaults come last, on a header that already has its previewed number or its date.
    newDocumentDefaults(h);
    return true;
}

void StockDocWindow::focusAfterNew() {
    if (key()->isEnabled()) return;
    // Entered now, also while the window waits to be active again after the
    // continue question, when its focus comes back without a reason of entry.
    if (!header().value(s("tradedate")).toDate().isValid()) {
        header().setValue(s("tradedate"), rt::state()._xtoday);
        edit(s("tradedate"))->refresh();
    }
    // The Tab reason makes this count as an entry by the user, which the date rule set in the
    // constructor requires.
    edit(s("tradedate"))->setFocus(Qt::TabFocusReason);
}

bool StockDocWindow::dateMissing(const QString& warning) {
    return sales::dateMissing(*this, m_stock.doc, warning, s("tradedate"));
}

bool StockDocWindow::takeNumber(const StockSide& now) {
    if (pcondflag() == fw::ModeNew && sales::drawnNumber(m_stock.doc)) {
        // What can refuse the save goes first: a refused save spends no number.
        if (stockChecked()) {
            // The new document has no number of its own yet, so the check gets an empty one. Every
            // shortage is shown before the save is refused.
            const QStringList shortages = stockShortages(database(), m_stock, QString(), now);
            for (const QString& m : shortages) msgbox(m);
            if (!shortages.isEmpty()) return false;
        }
        return sales::takeNumber(*this, m_stock.doc, s("tradedate"));
    }
    // Edits and typed numbers draw nothing and skip the early check; for them the posting inside
    // save() does the checking.
    return true;
}

void StockDocWindow::log(const QString& button, const QString& mark, const QString& note, const QString& number) {
    rt::insertlog(windowTitle(), number.isNull() ? key()->text1()->text() : number, button, mark, note);
}

void StockDocWindow::deleteLogged(const std::function<bool()>& settled, const QString& refusal, bool refreshKept) {
    if (!header().hasRow()) {
        msgbox(QStringLiteral("S檔內無任何資料"));
        return;
    }
    // Kept before the delete, because afterwards the key field may no longer show the deleted
    // document, which the closing entry has to name.
    const QString shown = key()->text1()->text();
    log(s("delbtn"), s("START"));
    if (settled()) {
        msgbox(refusal);
        log(s("delbtn"), s("ABORT"));
        return;
    }
    if (msgbox(QStringLiteral("Y確定刪除本筆資料")) != IdYes) {
        log(s("delbtn"), s("ABORT"));
        if (refreshKept) refresh();
        return;
    }
    const bool ok = cmd()->doDelete();
    log(s("delbtn"), ok ? s("COMMIT") : s("REVERT"), QString(), shown);
    backToHeader();
}

// With `shown` false the window is always refreshed; with `shown` true only if the lines had to
// move. After a save on the third line it goes to the first and refreshes; already on the first,
// it does nothing more.
void StockDocWindow::backToHeader(bool shown) {
    const bool moved = lines().rowsInOrder() > 0 && lines().currentIndex() != 0;
    if (moved) lines().top();
    if (!shown || moved) refresh();
}

void StockDocWindow::lineDialogsDone(int at) {
    // A position that no longer exists, or -1 for none, leaves the current line as it is.
    if (at >= 0 && at < lines().rowsInOrder()) lines().gotoRow(at);
    itemGrid()->refresh();
}

void StockDocWindow::addAddress() {
    if (!editing()) return;
    const fw::WindowAnswer a = fw::callWindow(QStringLiteral("getaddr"), {}, this);
    // The old address loses its outer blanks and the picked text follows directly, with no
    // separator added.
    if (!a.value.isEmpty()) header().setValue(s("addresss"), header().text(s("addresss")).trimmed() + a.value);
    refresh();
    edit(s("addresss"))->setFocus(Qt::OtherFocusReason);
    edit(s("addresss"))->end(false);
}

bool StockDocWindow::pickGoods() {
    if (!editing() || !lines().hasRow()) return false;
    const int at = lines().currentIndex();
    // The sales documents hand the finder their customer, the purchase ones their supplier.
    const bool purchase = m_stock.party == u"supno";
    const QString goodno = fw::callWindow(purchase ? QStringLiteral("getgoods1") : QStringLiteral("getgoods"),
                                          rt::OpenAt{codepage::big5Pad(header().text(m_stock.party), 10)}, this)
                               .as<QString>()
                               .value_or(QString())
                               .trimmed();
    // The finder may have moved the line cursor, so the line is restored before the goods code is
    // written; otherwise the code could land on another line.
    lineDialogsDone(at);
    if (goodno.isEmpty()) return false;
    lines().setValue(s("goodno"), goodno);
    return true;
}

void StockDocWindow::lineRemark(const QString& dialog) {
    if (!lines().hasRow()) return;
    const int at = lines().currentIndex();
    fw::callWindow(dialog, fw::DialogRequest{pcondflag(), this}, this);
    lineDialogsDone(at);
}

bool StockDocWindow::lineQuantity(const QString& dialog) {
    if (!lines().hasRow()) return false;
    db::Cursor& l = lines();
    const int at = l.currentIndex();
    const fw::WindowAnswer a =
        fw::callWindow(dialog, QuantityRequest{quantityRequest(l, pcondflag(), rt::state().cQtydec)}, this);
    lineDialogsDone(at);
    // The calculator opens in every mode, but outside an input mode its answer is dropped before
    // it touches the line.
    return editing() && applyQuantityAnswer(l, a.value);
}

std::optional<QString> StockDocWindow::checkGoodsCode(const QString& typed, bool quickAdd) {
    const QString code = codepage::rtrim(typed).trimmed();
    if (code.isEmpty()) return typed;
    db::Cursor& g = session().at(s("goods"));
    // A bar code names its goods.
    const QString named = goodsByBarcode(database(), codepage::big5Left(code, 25));
    // A differing answer is the goods behind a bar code and is taken without a further lookup. The
    // same text back means it is to be treated as a goods code.
    if (named != code) return named;
    const QString goodno = codepage::rtrim(codepage::big5Left(code, 20));
    if (g.seekValues({goodno})) return goodno;
    if (!quickAdd) {
        msgbox(setting::sales::goodsByBarcode() != u"0" ? QStringLiteral("S 資料不存,在請重新輸入")
                                                          : QStringLiteral("S 資料不存在,請重新輸入"));
        return std::nullopt;
    }
    db::Cursor& l = lines();
    // The line is remembered over the quick add and restored even when nothing was added; -1
    // stands for no current line.
    const int row = l.hasRow() ? l.currentIndex() : -1;
    const QString added = shipments::quickAdd(*this, goodno, false);
    if (row >= 0) l.gotoRow(row);
    // The second seek confirms that the added goods are on file and leaves the goods cursor on
    // them, as the direct hit above does.
    if (added.isEmpty() || !g.seekValues({added})) return std::nullopt;
    return added;
}

void StockDocWindow::lineNumberEntered() {
    db::Cursor& l = lines();
    if (!l.number(s("line_no")).isZero()) return;
    // Rows count from 0, so an unnumbered line at index 2 becomes number 3. A number already there
    // is kept, even if another line has the same.
    l.setValue(s("line_no"), QVariant::fromValue(Decimal(l.currentIndex() + 1)));
    itemGrid()->refresh();
}

QString StockDocWindow::currentField() const {
    const fw::Xbrowse* x = itemGrid();
    const QModelIndex at = x->grid1()->currentIndex();
    // Grid columns count from 1 and are matched through modelColumn(), since their place in the
    // grid need not be their place in the model.
    for (int n = 1; at.isValid() && n <= x->columnCount(); ++n)
        if (x->modelColumn(n) == at.column()) return x->column(n) ? x->column(n)->field : QString();
    return {};
}

void StockDocWindow::dropEmptyLines() {
    sales::dropLines(lines(), [](const db::Cursor& l) {
        // Either lack is enough to drop a line; a negative quantity is not zero and stays.
        // Dropping has to come before numberLines(), or the numbers would have gaps.
        return codeOf(l, s("goodno"), 20).isEmpty() || l.number(s("tradeqty")).isZero();
    });
}

QVector<int> StockDocWindow::numberLines() {
    db::Cursor& l = lines();
    struct Line {
        Decimal no;
        int row;
    };
    // All numbers are collected before any is rewritten, so the sort compares only the old ones.
    // Lines numbered 5, 0, 5, 2 give the rows 1, 3, 0, 2, which receive 1, 2, 3, 4; the stable
    // sort keeps the two fives in their order. The cursor ends on the last line numbered.
    QVector<Line> order;
    for (int i = 0; i < l.rowsInOrder(); ++i)
        order << Line{l.rowInOrder(i).values.value(l.columnOf(s("line_no"))).value<Decimal>(), i};
    std::stable_sort(order.begin(), order.end(), [](const Line& a, const Line& b) { return a.no < b.no; });
    QVector<int> rows;
    for (int k = 0; k < order.size(); ++k) {
        l.gotoRow(order[k].row);
        l.setValue(s("line_no"), QVariant::fromValue(Decimal(k + 1)));
        rows << order[k].row;
    }
    return rows;
}

}  // namespace zq::shipments
