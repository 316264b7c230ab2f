/*
 * Runs the packing list window, whose lines can be copied from stored invoices and split into
 * numbered cartons. The copying and the numbering change only the buffered record; the database
 * changes when it is saved or deleted. Both then bring pmark on the invoice lines up to date in
 * the same transaction as the record, so that a later copy passes over what is already packed.
 * m_brought remembers which invoice lines this window copied: a save uses it to warn of lines that
 * another packing list took meanwhile, and a successful save or an abort empties it.
 */
#include "shipping/packing.h"

#include <utility>

#include <QTabWidget>

#include "framework/controls.h"
#include "framework/fieldadder.h"
#include "framework/lookups.h"
#include "framework/querywindow.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/text/literal.h"
#include "platform/text/text.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"
#include "shipping/invoice.h"

namespace zq::shipping {

using sales::LineValues;

namespace {

const QString kHeader = QStringLiteral("packing_v");
const QString kLines = QStringLiteral("paitem_v");
// Carton numbers are written with four digits, so this is the last one that fits; numberCartons
// gives up rather than pass it.
const int kLastCarton = 9999;

// Pages of the frame, counted from 1.
enum Page { Term = 1, Item, Description, Packing, Shipmark, Remark };

QString goodsOf(const db::Cursor& l) { return codepage::rtrim(l.text(s("goodno"))); }

// The first line's `column` holds something.
bool firstLineHolds(const db::Cursor& l, const char* column) {
    // The row count is tested first, since an empty buffer has no row 0. Later lines are not
    // looked at.
    return l.rowsInOrder() > 0 &&
           !codepage::rtrim(l.rowInOrder(0).values.value(l.columnOf(s(column))).toString()).trimmed().isEmpty();
}

// The invoices the lines name, as stored (without trailing blanks).
QSet<QString> namedInvoices(const QVector<LineValues>& lines) {
    // A set, so an invoice named by several lines counts once; blank references are left out.
    QSet<QString> out;
    for (const LineValues& l : lines) {
        const QString n = codepage::rtrim(l.value(s("invono2")).toString());
        if (!n.trimmed().isEmpty()) out << n;
    }
    return out;
}

// Runs while the base class is still being constructed, as its argument. `w` may therefore only be
// captured for the handlers here, not called or read.
fw::RecordDesc packingDesc(PackingWindow* w) {
    rt::fillNumberPictures();
    // The flag decides between a picture and a text as the ship mark. The text alone gets a copy
    // button, so the constructor has to allow for smcopybtn being absent.
    const bool picture = setting::trade::shipmarkPicture.flag();
    fw::RecordDesc d{.name = QStringLiteral("packing"),
                     .title = QStringLiteral("裝船包裝系統(PACKING)"),
                     .db = s("tr"),
                     .view = kHeader,
                     .key = s("invono"),
                     .keyCaption = s("Invoice No"),
                     .keyPick = QStringLiteral("seekinvo"),
                     .keyPickTable = s("packing"),
                     .keyPickTag = s("packingn"),
                     .keyPickRow = 5,
                     .keyPickCol = 10,
                     .queryWindow = QStringLiteral("packsfmt"),
                     .browseWindow = QStringLiteral("lookpackbrs"),
                     .browseCustomerName = true,
                     .printWindow = QStringLiteral("ppack"),
                     .linesInPlace = true,
                     .helpBar = true,
                     .pages = {s("TERM"), s("ITEM"), s("DESCRIPTION"), s("PACKING"), s("SHIPMARK"), s("REMARK")}};
    fw::FieldAdder head{d}, term{d, Term}, shipmark{d, Shipmark}, remark{d, Remark};
    head.input("datadate", "Datadate");
    head.lookup("ctmno", "Customer No", "seekctm", "ctm", "ctmn", "ctmno").left = [w] { w->customerLeft(); };
    head.input("ectmname", "Cust. Name ").locked = true;
    fw::FieldDesc& invoices = head.input("invono2", "Invoice List");
    invoices.tip = QStringLiteral("合併INVOICE NO,以\",\"分格如 I1,I2,I3,");
    invoices.left = [w] { w->invoiceListLeft(); };
    term.input("mdesc", "Invoice of", 0, true);
    term.input("priterm", "Price term", 0, true);
    term.input("payment", "Payment", 0, true);
    term.input("shipper", "Shipped Per", 0, true);
    term.input("shipfrom", "Shipment From", 0, true);
    term.input("shipto", "To", 0, true);
    term.input("sailno", "Sailling On/About", 0, true);
    term.input("installer", "Install user", 0, true);
    term.input("indate", "Install Date");
    if (picture)
        shipmark.image("photopath");
    else
        shipmark.memo("shipmark");
    remark.memo("remark");

    const QString markTip = QStringLiteral("按右鍵由嘜頭資料抓取");
    d.buttons = {{.name = s("calebtn"), .tip = QStringLiteral("萬年曆"), .picture = s("zqcala.bmp"),
                  .beside = s("datadate")},
                 {.name = s("bringbtn"), .tip = QStringLiteral("帶入Invoice 資料"), .picture = s("zqcopy.bmp"),
                  .beside = s("invono2")},
                 {.name = s("ctnsbtn"), .caption = s("Ctns"), .tip = QStringLiteral("按左鍵自動編箱號"), .page = Item},
                 {.name = s("remcopybtn"), .caption = s("Copy"), .tip = markTip, .page = Remark}};
    if (!picture) d.buttons << fw::ButtonDesc{.name = s("smcopybtn"), .caption = s("Copy"), .tip = markTip, .page = Shipmark};
    // The three grids show one and the same line view, so a line changed on the item page is the
    // line the other pages show.
    d.lines = {{.view = kLines, .page = Item}, {.view = kLines, .page = Description}, {.view = kLines, .page = Packing}};
    return d;
}

}  // namespace

// ---- Invoice List and cartons ----

QStringList invoiceList(const QString& list) {
    QString text = list.trimmed();
    if (text.isEmpty()) return {};
    // A list that fills the field without a final comma keeps its last number.
    if (!text.endsWith(u',')) text += u',';
    // "I1,I2" has become "I1,I2," and splits into I1, I2 and an empty piece, which is dropped. An
    // empty piece between two commas stays in the list, and bringIn skips it.
    QStringList pieces = text.split(u',');
    pieces.removeLast();  // after the final comma
    // Each number is padded to the width of 10, so callers strip the blanks before they compare or
    // look up.
    for (QString& p : pieces) p = codepage::big5Pad(p, 10);
    return pieces;
}

// Splits each line into whole cartons and a remainder. 30 pieces at 12 a carton give a line of 24
// pieces with pkgs 2 and ctnno "0001-0002", and a line of 6 pieces with pkgs 0 and no carton
// number; a following line of 12 pieces gets "0003". The result is empty when the numbers run out.
std::optional<QVector<LineValues>> numberCartons(const QVector<LineValues>& lines,
                                                 const std::function<Decimal(const QString&)>& packSize) {
    // Fields not listed here, such as line_no, do not pass to the rebuilt lines. A new line field
    // that must survive the numbering has to be added.
    static const QStringList carried = {s("goodno"), s("nw"),    s("gw"),        s("meas"),   s("invono2"), s("packing"),
                                        s("desc2"),  s("saleprice"), s("salcno"), s("shipdate"), s("pquan")};
    auto rebuilt = [](const LineValues& from, const Decimal& cartons, const Decimal& qty, const QString& ctn) {
        LineValues r;
        for (const QString& c : carried)
            if (from.contains(c)) r[c] = from.value(c);
        r[s("pkgs")] = QVariant::fromValue(cartons);
        r[s("tradeqty")] = QVariant::fromValue(qty);
        r[s("ctnno")] = ctn;
        return r;
    };
    auto four = [](long long n) { return QString::number(n).rightJustified(4, u'0'); };
    QVector<LineValues> full, rest;
    long long last = 0;  // the last carton given
    for (const LineValues& l : lines) {
        const QString code = codepage::rtrim(l.value(s("goodno")).toString());
        if (code.trimmed().isEmpty()) continue;
        Decimal pack = packSize(code);
        // A pack size of zero or less, which is also what an unknown code yields, counts as 1.
        // This keeps the division below valid and gives each whole piece its own carton.
        if (!(Decimal() < pack)) pack = Decimal(1);
        // A quantity of zero yields neither cartons nor a remainder, so such a line is not in the
        // result.
        const Decimal qty = l.value(s("tradeqty")).value<Decimal>();
        const Decimal cartons = (qty / pack).truncated(0);
        const Decimal remainder = qty - cartons * pack;
        const long long c = cartons.toString(0).toLongLong();
        if (c >= 1) {
            // The room left is compared before anything is added: after carton 9990, 9 more fit
            // and 10 are refused. One refusal gives up the whole numbering, so no half-numbered
            // list comes back.
            if (c > kLastCarton - last) return std::nullopt;
            const long long b = last + 1, e = last + c;
            full << rebuilt(l, cartons, cartons * pack, c > 1 ? four(b) + u'-' + four(e) : four(e));
            last = e;
        }
        if (!remainder.isZero()) rest << rebuilt(l, Decimal(), remainder, QString());
    }
    // Full cartons come first in their line order and the remainders after them, so the two parts
    // of a split line need not stay neighbours.
    return full + rest;
}

// Covers the invoices the packing list names now and those its stored lines named before. It must
// run before the stored lines are rewritten or deleted, otherwise an invoice taken off the list
// would not be found and would keep its mark. An empty `named` handles every stored invoice as
// taken off, which is what a delete needs.
void markInvoices(db::Database& db, const QString& packing, const QSet<QString>& named) {
    const QString number = codepage::rtrim(packing);
    const fw::Condition own{QStringLiteral("invono = ?"), {number}};
    QSet<QString> invoices =
        namedInvoices(sales::bufferedLines(*fw::selectRows(db, s("paitem"), own, s("line_no"),
                                                           rt::tempfile(s("C")).toLower(), s("tr"))));
    invoices |= named;
    const QString iitem = db.dialect().qualified(s("tr"), s("iitem"));
    const QString packed = QStringLiteral("UPDATE %1 SET pmark = 'Y' WHERE invono = ?").arg(iitem);
    // An invoice no longer named stays marked only if another packing list refers to it. This
    // list's own lines are still stored at this point, hence `invono <> ?`. If P1 held I1 and I2
    // and now names only I2, I2 gets 'Y' and I1 is cleared unless, say, P2 names it.
    const QString elsewhere =
        QStringLiteral("UPDATE %1 SET pmark = CASE WHEN EXISTS (SELECT 1 FROM %2 WHERE invono2 = ? AND invono <> ?) "
                       "THEN 'Y' ELSE '' END WHERE invono = ?")
            .arg(iitem, db.dialect().qualified(s("tr"), s("paitem")));
    for (const QString& invoice : invoices) {
        if (named.contains(invoice)) db.exec(packed, {invoice});
        else db.exec(elsewhere, {invoice, number, invoice});
    }
}

// ---- The window ----

PackingWindow::PackingWindow(const rt::WindowArgs& args) : DocumentWindow(packingDesc(this)) {
    setWindowModality(Qt::ApplicationModal);
    // packingDesc has already filled the number pictures by the time the columns below read
    // cQtypic.
    rt::State& st = rt::state();
    // The handlers below reach goods and ctm through the session, so both must be opened here
    // before the first field is left or button pressed.
    openTables({{"goods", "goodn"}, {"ctm", "ctmn"}, {"cgitem", "cgitemgc"}, {"docnote", "docnoten"}, {"smark", "smarkn", "tr"}, {"invoice", "invoicen", "tr"}, {"iitem", "iitemn", "tr"}});

    const fw::GridColumn unit = sales::goodsColumn(s("unit"), s("Unit"), s("unit"), 4);
    const fw::GridColumn desc = sales::goodsColumn(s("desc"), s("Description"), s("desc1"), 40);
    const fw::GridColumn no{s("line_no"), s("No.")}, ctn{s("ctnno"), s("CTN No.")};
    const fw::GridColumn qty = sales::pictured(s("tradeqty"), s("Quantity"), st.cQtypic);
    fw::GridColumn code{s("goodno"), s("Item no")};
    code.lookup = fw::GridColumn::Lookup{s("seekgood"), s("goods"), s("goodn"), s("goodno")};
    code.left = [this] { goodsLeft(); };
    itemGrid()->setColumns({no, ctn, sales::pictured(s("pkgs"), s("CTNS"), s("9999")), code, qty, unit,
                            {s("nw"), s("N.W(kgs)")}, {s("gw"), s("G.W(kgs)")}, {s("meas"), s("Meas.")},
                            {s("invono2"), s("Ref.Invo.No")}});
    fw::GridColumn spec{s("desc2"), s("Edit Desc"), 10};
    spec.compute = [](const db::Cursor&, const QVector<QVariant>&) { return s("Edit Spec"); };
    spec.doubleClick = [this] { sales::editSpec(*this, lines()); };
    // The other pages show the lines; only the packing takes input.
    using fw::readOnlyColumn;
    const QList<fw::GridColumn> shown{readOnlyColumn(no), readOnlyColumn(ctn),
                                      {.field = s("goodno"), .caption = s("Item No"), .readOnly = true}, desc,
                                      readOnlyColumn(qty), unit};
    descGrid()->setColumns(shown + QList<fw::GridColumn>{spec});
    packingGrid()->setColumns(shown + QList<fw::GridColumn>{{s("packing"), s("Packing"), 30}});
    for (fw::Xbrowse* g : {descGrid(), packingGrid()})
        for (auto* b : {g->scmdbtn1(), g->scmdbtn2(), g->scmdbtn3()}) b->hide();

    connect(itemGrid(), &fw::Xbrowse::activeCellMoved, this, [this] {
        // Entering the quantity cell fills the goods values, and entering an empty number cell
        // numbers the line from its position, so position 0 gets No. 1. A number already there is
        // kept. Outside input mode, or without a line, moving the cursor must change nothing.
        if (!fw::inputMode(pcondflag()) || !lines().hasRow()) return;
        const int at = itemGrid()->grid1()->currentIndex().column();
        if (at == itemGrid()->modelColumn(itemGrid()->shownColumnOf(s("tradeqty")))) {
            goodsLeft();
        } else if (at == itemGrid()->modelColumn(itemGrid()->shownColumnOf(s("line_no"))) &&
                   lines().number(s("line_no")).isZero()) {
            lines().setValue(s("line_no"), lines().position() + 1);
            refreshGrids();
        }
    });

    datesFromToday({"datadate"});
    connect(button(s("calebtn")), &QPushButton::clicked, this, [this] { calendarFor(s("datadate")); });
    connect(button(s("bringbtn")), &QPushButton::clicked, this, &PackingWindow::bringIn);
    connect(button(s("ctnsbtn")), &QPushButton::clicked, this, &PackingWindow::numberLines);
    connect(button(s("remcopybtn")), &QPushButton::clicked, this, [this] { sales::copyText(*this, s("remark")); });
    if (QPushButton* b = button(s("smcopybtn")))
        connect(b, &QPushButton::clicked, this, [this] { sales::copyText(*this, s("shipmark")); });
    cmd()->setClick(s("abortbtn"), [this] {
        // The copied lines are given up with the record, so their keys must not count in a later
        // save.
        m_brought.clear();
        cmd()->doUndo();
    });
    // The marks go first in the delete's transaction, which names nothing; a
    // save brings its own. A failed save names its three writes: the header,
    // the lines, the marks.
    cmd()->ptxwrite = [this](bool, QStringList&) { return mark({}); };
    cmd()->pfailflags = failedWrites;
    // Delete asks its own question; the continue question comes after every save.
    cmd()->pdelask = false;
    cmd()->setClick(s("delbtn"), [this] {
        if (msgbox(txt(u"Y確定刪除本筆資料")) != IdYes) return;
        cmd()->pfailmsg = txt(u"S存檔不成功,請重存!");
        cmd()->doDelete();
    });
    cmd()->pcontinue = txt(u"Y存檔完畢!是否繼續");
    cmd()->pcontinueEdit = true;

    resize(1320, 640);
    finish(args);
}

// A blank or unknown code leaves the name as it stands. The seek places the ctm cursor on the
// customer, and the name is read from that row.
void PackingWindow::customerLeft() {
    if (!header().hasRow()) return;
    const QString code = codepage::big5Left(header().text(s("ctmno")), 10).trimmed();
    db::Cursor* c = session().cursor(s("ctm"));
    if (code.isEmpty() || !c || !c->seekValues({code})) return;
    header().setValue(s("ectmname"), c->text(s("ectmname")));
    refresh();
}

void PackingWindow::invoiceListLeft() {
    if (!header().hasRow()) return;
    const QString list = header().text(s("invono2"));
    // Writes only when something changes, so leaving a list already in upper case does not touch
    // the header.
    if (list != list.toUpper()) {
        header().setValue(s("invono2"), list.toUpper());
        edit(s("invono2"))->refresh();
    }
}

// Fills only what is still zero or blank, so typed values win. With nw 0 and gw 5.2 on the line,
// and 4.8 and 5.5 on the goods, the line ends with 4.8 and 5.2.
void PackingWindow::goodsLeft() {
    db::Cursor& l = lines();
    db::Cursor& g = session().at(s("goods"));
    const QString code = goodsOf(l);
    if (code.isEmpty() || !g.seekValues({code})) return;
    for (const char* f : {"nw", "gw", "meas"})
        if (l.number(s(f)).isZero()) l.setValue(s(f), g.value(s(f)));
    if (l.text(s("packing")).trimmed().isEmpty()) l.setValue(s("packing"), g.text(s("packing")));
    refreshGrids();
}

// ---- Bring-in and cartons ----

void PackingWindow::bringIn() {
    if (!fw::inputMode(pcondflag()) || !header().hasRow()) return;
    // Taken in upper case here too, so the result does not depend on invoiceListLeft having run.
    const QStringList numbers = invoiceList(header().text(s("invono2")).toUpper());
    if (numbers.isEmpty()) return;
    db::Cursor& l = lines();
    if (firstLineHolds(l, "goodno") && msgbox(txt(u"Y此PACKING已有資料,是否抓入新資料")) != IdYes) return;

    // The header from the first listed invoice, blank when there is none.
    const QVector<LineValues> head =
        sales::storedLines(*this, s("invoice"), s("invono"), codepage::rtrim(numbers.first()), s("invono"), s("tr"));
    // These fields are overwritten even when the invoice is not stored. Each then takes its own
    // column's empty value, so that a date such as indate does not receive a text.
    for (const char* f : {"ctmno", "mdesc", "priterm", "payment", "shipper", "shipfrom", "shipto", "sailno",
                          "installer", "indate"})
        header().setValue(s(f), head.isEmpty() ? header().columns()[header().columnOf(s(f))].def.emptyValue()
                                               : head.first().value(s(f)));
    db::Cursor& ctm = session().at(s("ctm"));
    const QString customer = header().text(s("ctmno")).trimmed();
    // The name is looked up in ctm and not taken from the invoice; without a known customer it is
    // cleared, so no earlier name remains beside a new code.
    header().setValue(s("ectmname"), !customer.isEmpty() && ctm.seekValues({customer}) ? ctm.text(s("ectmname")) : QString());

    // The lines not yet packed of every listed invoice, after the lines there are.
    db::Cursor& g = session().at(s("goods"));
    QVector<LineValues> rows = sales::bufferedLines(l);
    for (const QString& piece : numbers) {
        const QString number = codepage::rtrim(piece);
        if (number.trimmed().isEmpty()) continue;
        for (LineValues r : sales::storedLines(*this, s("iitem"), s("invono"), number, s("line_no"), s("tr"))) {
            const QString code = codepage::rtrim(r.value(s("goodno")).toString());
            // Lines whose code starts with '|' are passed over, as are those already marked as
            // packed.
            if (code.startsWith(u'|') || r.value(s("pmark")).toString().trimmed() == QLatin1String("Y")) continue;
            const bool found = !code.isEmpty() && g.seekValues({code});
            // Weights and measure come from the goods as they are now. An unknown or blank code
            // gets zeros.
            for (const char* f : {"nw", "gw", "meas"})
                r[s(f)] = found ? g.value(s(f)) : QVariant::fromValue(Decimal());
            // The key is the invoice number, '|' and the line number, for example "I1|3".
            // prepareSave builds the same text to find the line again, so both places must change
            // together.
            m_brought << number + u'|' + r.value(s("line_no")).value<Decimal>().toString();
            // In an invoice line invono is the invoice; in a packing line it is the packing list.
            // The number therefore moves to invono2, where namedInvoices looks for it, and invono
            // is cleared.
            r[s("invono2")] = number;
            r[s("invono")] = QString();
            rows << r;
        }
    }
    sales::replaceLines(l, rows, sales::reservedLines());
    refresh();
    edit(s("ctmno"))->setFocus(Qt::OtherFocusReason);
}

void PackingWindow::numberLines() {
    // Numbering can be repeated: lines of 24 and 6 pieces at 12 a carton split into the same two
    // lines again.
    if (!fw::inputMode(pcondflag())) return;
    db::Cursor& l = lines();
    if (firstLineHolds(l, "ctnno") && msgbox(txt(u"Y此PACKING之CTN NO.已有資料,是否刪除重新編號")) != IdYes) return;
    db::Cursor& g = session().at(s("goods"));
    // Zero for an unknown code makes numberCartons count single pieces.
    const auto numbered = numberCartons(sales::bufferedLines(l), [&g](const QString& code) {
        return g.seekValues({code}) ? g.number(s("pquan")) : Decimal();
    });
    // Nothing has been replaced yet, so the lines stay as they were.
    if (!numbered) {
        msgbox(txt(u"W箱號超過9999,無法編號"));
        return;
    }
    sales::replaceLines(l, *numbered, 0);
    refresh();
    fw::Xbrowse* x = itemGrid();
    pageFrame()->setCurrentWidget(x->parentWidget());
    x->grid1()->setFocus(Qt::OtherFocusReason);
    x->grid1()->setCurrentIndex(x->model()->index(0, x->modelColumn(x->shownColumnOf(s("ctnno")))));
}

// ---- Save and delete ----

QSet<QString> PackingWindow::storedInvoices() {
    // Uses the number as fetched, not the one now in the field, because the lines are stored under
    // it. A blank number has no stored lines and is not looked up.
    const QString number = codepage::rtrim(header().fetchedValue(s("invono")).toString());
    if (number.trimmed().isEmpty()) return {};
    return namedInvoices(sales::storedLines(*this, s("paitem"), s("invono"), number, s("line_no"), s("tr")));
}

// prepareSave comes before the write, since it settles which lines are written and which invoices
// get marked. With the key not ready nothing is changed.
std::optional<fw::SaveOutcome> PackingWindow::save() {
    if (!keyReady()) return std::nullopt;
    const QSet<QString> named = prepareSave();
    // The write holds `named` by reference, so it must run before save() returns. A "0" flag with
    // false reports that the marks failed.
    return writeRecord({.write = [this, &named](QString& flags, QStringList&) {
                            flags = mark(named) ? s("1") : s("0");
                            return flags == u"1";
                        },
                        .flags = s("1")});
}

bool PackingWindow::mark(const QSet<QString>& named) {
    // A database error becomes false here, so that the save and the delete can report it as a
    // failed write.
    try {
        markInvoices(database(), codepage::big5Left(header().text(s("invono")), 10), named);
    } catch (const db::DbError&) {
        return false;
    }
    return true;
}

QSet<QString> PackingWindow::prepareSave() {
    db::Cursor& h = header();
    db::Cursor& l = lines();
    // Lines without a goods code go first, so that the stamps and the set of named invoices cover
    // only the lines that will be written.
    sales::dropLines(l, [](const db::Cursor& c) { return goodsOf(c).isEmpty(); });
    sales::stampLines(l, {{s("datadate"), h.value(s("datadate"))},
                          {s("ctmno"), codepage::big5Left(h.text(s("ctmno")), 10).trimmed()}});
    // A new record has no stored lines of its own, so every invoice it names is checked below.
    const QSet<QString> before = pcondflag() == fw::ModeNew ? QSet<QString>() : storedInvoices();
    const QSet<QString> after = namedInvoices(sales::bufferedLines(l));
    // Lines brought in that another packing list has packed since.
    QStringList packed;
    for (const QString& number : after) {
        if (before.contains(number)) continue;
        for (const LineValues& r : sales::storedLines(*this, s("iitem"), s("invono"), number, s("line_no"), s("tr")))
            if (r.value(s("pmark")).toString().trimmed() == QLatin1String("Y") &&
                m_brought.contains(number + u'|' + r.value(s("line_no")).value<Decimal>().toString())) {
                packed << number.trimmed();
                // One such line is enough, so each invoice appears once in the message.
                break;
            }
    }
    if (!packed.isEmpty()) {
        // The set has no fixed order; sorting keeps the message the same from one save to the
        // next.
        packed.sort();
        msgbox(txt(u"W下列INVOICE已由其他PACKING抓入:") + packed.join(u','));
    }
    return after;
}

void PackingWindow::saved(bool ok) {
    // After a failed save the keys are kept, so that the next attempt can still warn.
    if (ok) m_brought.clear();
    DocumentWindow::saved(ok);
}

}  // namespace zq::shipping
