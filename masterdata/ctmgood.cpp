/*
 * Edits one list of goods per customer, as a header row with a grid of lines, and prints the list
 * shown. The constructor opens the goods and customer tables in the order their lookups need, then
 * describes the grid and hooks up the key, the grid and the tool bar. While a list is entered,
 * small helpers fill in values: the customer's name from its code, the creation date from today,
 * and a line's validity date from the line above. Before a save the lines are cleaned up and given
 * the header's code. The print window takes its data from the header and line cursors of its
 * session, looked up by the same names.
 */
#include "masterdata/ctmgood.h"

#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "masterdata/lookctm.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/state.h"

namespace zq::md {

namespace {

// These names serve both as the views in the description and as the keys for finding the cursors
// in the session, in the edit window and in the print window alike.
const QString kHeader = QStringLiteral("ctmgood_v");
const QString kLines = QStringLiteral("cgitem_v");
const QString kGoods = QStringLiteral("goods");
const QString kCtm = QStringLiteral("ctm");



// A table of ST in the session under its own name, in the order of `tag`.
void openOrdered(db::DataSession& s, const QString& table, const QString& tag) {
    // A cursor that is already open is reused, but its order and position are changed all the
    // same, so code holding it must not count on its old row.
    db::Cursor* c = s.cursor(table);
    if (!c) c = &s.openTable(QStringLiteral("st"), table);
    c->setOrderTag(tag);
    c->top();
}

}  // namespace

// ---- ctmgood ----

namespace {

// The creation date control is named getkey1 although its column is indate. The calendar button's
// placement and the indate() accessor use the control name, while reads and writes of the row use
// the column name.
fw::RecordDesc ctmgoodDesc() {
    return {.name = QStringLiteral("ctmgood"),
            .title = QStringLiteral("客戶貨品管理系統"),
            .view = kHeader,
            .key = QStringLiteral("ctmno"),
            .keyCaption = QStringLiteral("客戶代號"),
            // A customer that already has a list is refused; any other code is taken.
            .keyPick = QStringLiteral("seekctm"),
            .keyPickTable = QStringLiteral("ctmgood"),
            .keyPickTag = QStringLiteral("ctmgoodn"),
            .helpBar = true,  // no help topic
            .fields = {{.column = QStringLiteral("ectmname"),
                        .caption = QStringLiteral("客戶名稱"),
                        .beside = true,
                        .locked = true},
                       {.column = QStringLiteral("indate"), .caption = QStringLiteral("建檔日期"), .name = QStringLiteral("getkey1")},
                       {.column = QStringLiteral("rem"),
                        .caption = QStringLiteral("備    註"),
                        .control = fw::Control::Memo,
                        .phrase = true}},
            .buttons = {{.name = QStringLiteral("calebtn"),
                         .tip = QStringLiteral("萬年曆"),
                         .picture = QStringLiteral("zqcala.bmp"),
                         .beside = QStringLiteral("getkey1")}},
            .lines = {{.view = kLines}}};
}

}  // namespace

CtmgoodWindow::CtmgoodWindow(const rt::WindowArgs& args) : RecordWindow(ctmgoodDesc(), false) {
    setWindowModality(Qt::ApplicationModal);
    rt::fillNumberPictures();
    db::DataSession& s = session();
    // Both tables are opened before the grid and the key handler need them: the goods lookup names
    // the tag goodn, and keyLeft seeks a customer code in the ctmn order set here.
    openOrdered(s, kGoods, QStringLiteral("goodn"));
    openOrdered(s, kCtm, QStringLiteral("ctmn"));

    // Watching the inner edit lets eventFilter see the moment the date field gets the focus.
    indate()->text1()->installEventFilter(this);
    connect(calendarButton(), &QPushButton::clicked, this, &CtmgoodWindow::calendar);
    // Keeps the remarks to about four lines of text, leaving the height to the grid.
    remarks()->setMaximumHeight(remarks()->fontMetrics().height() * 4);

    fw::Xbrowse* grid = lineGrid(0);
    fw::GridColumn code{QStringLiteral("goodno"), QStringLiteral("貨 品 代 號")};
    code.lookup = fw::GridColumn::Lookup{QStringLiteral("seekgood"), kGoods, QStringLiteral("goodn"),
                                         QStringLiteral("goodno")};
    const QString goods = QStringLiteral("st.goods"), goodno = QStringLiteral("goodno");
    fw::GridColumn name{QStringLiteral("goodtext"), QStringLiteral("貨品名稱 / 英文描述"), 40};
    // The name is not a column of the line; it is composed from the goods row found by goodno. The
    // description is cut by big5Left at 100 before trimming. value() on a list that is too short
    // gives an empty variant, so a missing part adds nothing.
    name.named = fw::GridColumn::Named{
        goods, goodno, {QStringLiteral("goodname"), QStringLiteral("desc1")},
        [](const db::Cursor&, const QVector<QVariant>&, const QVariantList& g) {
            return g.value(0).toString().trimmed() + codepage::big5Left(g.value(1).toString(), 100).trimmed();
        }};
    fw::GridColumn unit{QStringLiteral("goodunit"), QStringLiteral("單位"), 4};
    unit.named = fw::GridColumn::Named{goods, goodno, {QStringLiteral("unit")},
                                       [](const db::Cursor&, const QVector<QVariant>&, const QVariantList& g) {
                                           return g.value(0).toString();
                                       }};
    fw::GridColumn price{QStringLiteral("saleprice"), QStringLiteral("單          價")};
    // The price format comes from the shared state and is read once, while the window is being
    // built.
    price.picture = rt::state().cPripic;
    grid->setColumns({code,
                        name,
                        {QStringLiteral("ctmgno"), QStringLiteral("客  戶   貨    號")},
                        {QStringLiteral("edate"), QStringLiteral("有效日期")},
                        unit,
                        {QStringLiteral("curtype"), QStringLiteral("幣別")},
                        price,
                        {QStringLiteral("remark"), QStringLiteral("說                     明"), 14}});
    // Entering a cell is what triggers the copying of the validity date, so lines that are not
    // visited there keep a blank date.
    connect(grid, &fw::Xbrowse::activeCellMoved, this, &CtmgoodWindow::cellEntered);

    // A typed code arrives through this signal and a picked one through keyPicked; both end in
    // keyLeft, so the name is filled either way.
    connect(key()->text1(), &QLineEdit::editingFinished, this, &CtmgoodWindow::keyLeft);

    // The tool bar's search and print are replaced by this window's own before finish runs.
    cmd()->seekprg = [this] { query(); };
    cmd()->printprg = [this] { print(); };
    fw::hideByRights(nav()->button(QStringLiteral("browbtn")));

    resize(1320, 560);
    finish(args);
}

db::Cursor& CtmgoodWindow::header() { return table(); }
// Unlike the cursor() lookups elsewhere, this gives a reference, so callers don't test for a
// missing line cursor.
db::Cursor& CtmgoodWindow::lines() { return session().at(kLines); }
fw::Getkey* CtmgoodWindow::ename() const { return field(QStringLiteral("ectmname")); }
fw::Getkey* CtmgoodWindow::indate() const { return field(QStringLiteral("getkey1")); }
fw::Textget* CtmgoodWindow::remarks() const { return control<fw::Textget>(QStringLiteral("rem")); }
fw::Xbrowse* CtmgoodWindow::grid() const { return lineGrid(0); }
QPushButton* CtmgoodWindow::calendarButton() const { return button(QStringLiteral("calebtn")); }

// Copies the customer's English name into a new list. In other modes the name already in the row
// is left alone.
void CtmgoodWindow::keyLeft() {
    if (pcondflag() != fw::ModeNew || !header().hasRow()) return;
    const QString code = header().text(QStringLiteral("ctmno")).trimmed();
    db::Cursor* c = session().cursor(kCtm);
    if (code.isEmpty() || !c) return;
    // The seek alone is not enough: the row it stops on must carry exactly the typed code, so a
    // partial match never brings in another customer's name.
    if (c->seek(code) && codepage::rtrim(c->text(QStringLiteral("ctmno"))) == code) {
        header().setValue(QStringLiteral("ectmname"), c->text(QStringLiteral("ectmname")));
        ename()->text1()->refresh();
    }
}

void CtmgoodWindow::cellEntered() {
    // The validity date of a blank line comes from the line above as the cell is entered.
    if (!fw::inputMode(pcondflag())) return;
    fw::Xbrowse* g = grid();
    // The grid's shown columns are mapped to model columns, so the test still finds the date
    // column if the two numberings differ.
    const int n = g->shownColumnOf(QStringLiteral("edate"));
    const QModelIndex at = g->grid1()->currentIndex();
    if (n <= 0 || !at.isValid() || at.column() != g->modelColumn(n)) return;
    db::Cursor& l = lines();
    // The first line has nothing above it, and a date that is already there is not replaced.
    if (!l.hasRow() || l.position() <= 0 || l.value(QStringLiteral("edate")).toDate().isValid()) return;
    // Positions count in the current order, so the line at position 2 takes its date from position
    // 1. rowInOrder reads that row without moving the cursor off the line being edited.
    const db::Cursor::Row& above = l.rowInOrder(l.position() - 1);
    const QDate date = above.values.value(l.columnOf(QStringLiteral("edate"))).toDate();
    if (!date.isValid()) return;
    l.setValue(QStringLiteral("edate"), date);
    g->refresh();
}

bool CtmgoodWindow::eventFilter(QObject* watched, QEvent* e) {
    // Only an empty date is filled, and only in an input mode with a header row, so passing
    // through the field never changes a date already given. The event then goes on to the base
    // class.
    if (watched == indate()->text1() && e->type() == QEvent::FocusIn && fw::inputMode(pcondflag()) &&
        header().hasRow() && !header().value(QStringLiteral("indate")).toDate().isValid()) {
        header().setValue(QStringLiteral("indate"), rt::state()._xtoday);
        indate()->text1()->refresh();
    }
    return StdForms::eventFilter(watched, e);
}

bool CtmgoodWindow::saving() {
    const QString code = header().text(QStringLiteral("ctmno"));
    db::Cursor& l = lines();
    for (int i = l.rowsInOrder() - 1; i >= 0; --i) {
        l.gotoRow(i);
        if (l.text(QStringLiteral("goodno")).trimmed().isEmpty()) l.remove();
    }
    // rowsInOrder is read anew after the removals. Lines entered in the grid get their link to the
    // customer here, so this has to happen before the rows are stored.
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        l.setValue(QStringLiteral("ctmno"), code);
    }
    return true;
}

// The loops in saving leave the line cursor on the last row visited, so it goes back to the first.
// This happens whatever the outcome of the save.
void CtmgoodWindow::saved(bool) {
    if (lines().rowsInOrder() > 0) lines().top();
    refresh();
}

void CtmgoodWindow::query() {
    // A cancelled search leaves the header and lines as they are and only refreshes. Otherwise the
    // header is read again, and an empty or unknown code falls back to its first row.
    const fw::WindowAnswer answer = fw::callWindow(QStringLiteral("ctmsfmt"), {}, this);
    if (!answer.cancelled()) {
        db::Cursor& h = header();
        h.requery();
        const QString code = answer.picked() ? codepage::rtrim(answer.value).trimmed() : QString();
        if (code.isEmpty() || !h.seekValues({code})) h.top();
        // Comes after the header row is settled, so the lines are read for the list now shown.
        session().requeryItems(kHeader);
    }
    refresh();
}

void CtmgoodWindow::print() {
    // Without a header row the print window is opened with an empty customer code.
    fw::callWindow(QStringLiteral("pctmgood"),
                   rt::OpenAt{header().hasRow() ? header().text(QStringLiteral("ctmno")) : QString()}, this);
}

void CtmgoodWindow::calendar() {
    if (!fw::inputMode(pcondflag()) || !header().hasRow()) return;
    const QDate picked = fw::calendarPick(header().value(QStringLiteral("indate")), this);
    // A calendar closed without a valid date keeps the existing one.
    if (picked.isValid()) header().setValue(QStringLiteral("indate"), picked);
    refresh();
}

// ---- pctmgood ----

PctmgoodWindow::PctmgoodWindow(const rt::WindowArgs& args)
    : PrintWindow(QStringLiteral("pctmgood"), QStringLiteral("客戶貨號明細列印"), false) {
    pxytype = 5;
    auto* l = new QVBoxLayout(form());
    m_key = new fw::Fgetkey(form());
    m_key->setObjectName(QStringLiteral("fgetkey1"));
    m_key->setCaption(QStringLiteral("客戶代號"));
    md::pickCustomer(*m_key);
    // The field takes its definition from the customer table's own ctmno column, so it follows
    // that column if the table changes.
    m_key->text1()->setFieldDef(*database().findTable(QStringLiteral("st"), kCtm)->field(QStringLiteral("ctmno")));
    const QString code = args.as<rt::OpenAt>().key;
    m_key->setValue(code);
    // The field only shows which customer is printed; run reads the code from the header cursor,
    // not from here.
    m_key->setEnabled(false);
    l->addWidget(m_key);
    declare(inputs());
    finish(l, args);
}

// The variable names declared here must be the keys that run fills, and the row source and layout
// must be those it passes to printRows.
printing::PrintInputs PctmgoodWindow::inputs() {
    return {.print = QStringLiteral("pctmgood"),
            .layouts = {QStringLiteral("rpctmg")},
            .rows = {kLines},
            .fields = {},
            .variables = {QStringLiteral("cCtmno"), QStringLiteral("dIndate"), QStringLiteral("cEctmname"),
                          QStringLiteral("cRem")},
            .sources = {kGoods}};
}

void PctmgoodWindow::run(int kind, int first, int last, const QString& exportScript) {
    db::DataSession& s = session();
    db::Cursor* h = s.cursor(kHeader);
    db::Cursor* l = s.cursor(kLines);
    if (!h || !l) {
        msgbox(QStringLiteral("W報表資料未開啟"));
        return;
    }
    // Without a header row the variables are still set, to empty strings and a null date, so the
    // layout finds each of its names.
    const bool row = h->hasRow();
    QVariantMap vars;
    vars[QStringLiteral("cCtmno")] = row ? h->text(QStringLiteral("ctmno")) : QString();
    vars[QStringLiteral("dIndate")] = row ? h->value(QStringLiteral("indate")) : QVariant(QDate());
    vars[QStringLiteral("cEctmname")] = row ? h->text(QStringLiteral("ectmname")) : QString();
    vars[QStringLiteral("cRem")] = row ? h->text(QStringLiteral("rem")) : QString();
    // The lines print with their goods through the layout's relation to goods.
    printRows(*l, kind, QStringLiteral("rpctmg"), first, last, exportScript, vars);
}

}  // namespace zq::md
