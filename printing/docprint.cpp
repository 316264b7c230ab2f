/*
 * Prints a document, a header record with its lines, by turning the open cursors of the document
 * window into a temporary table that a layout is run over. The constructor joins that window's
 * session, and options are added as rows of controls above the choice of a layout file. A run
 * settles the layout, readies the lookup tables and the current customer, lets build make the rows
 * and values, fills the table and prints it. The lookup helpers rely on the order tags and
 * customer state that run sets, so they belong inside build. The name lists that inputs passes on
 * must match the keys the value helpers fill.
 */
#include "printing/docprint.h"

#include <QHBoxLayout>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "printing/printentry.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"

namespace zq::printing {

namespace {

const QString kCustomers = QStringLiteral("ctm");
const QString kGoods = QStringLiteral("goods");
const QString kCustomerGoods = QStringLiteral("cgitem");

// The code tag of each table a run looks codes up in.
QString codeTag(const QString& table) {
    // A table that is not listed yields an empty tag, so a lookup table added to a print's
    // description needs its entry here for record to seek it by code.
    static const QMap<QString, QString> tags{{kCustomers, QStringLiteral("ctmn")},
                                             {kGoods, QStringLiteral("goodn")},
                                             {kCustomerGoods, QStringLiteral("cgitemgc")},
                                             {QStringLiteral("sales"), QStringLiteral("salesn")},
                                             {QStringLiteral("sig"), QStringLiteral("sign")},
                                             {QStringLiteral("sup"), QStringLiteral("supn")}};
    return tags.value(table);
}

// The document window: the one the print was called from, else the open
// window of that name.
fw::StdForms* documentWindow(const QString& name) {
    // The calling window wins over the name. An open window that is not a StdForms itself is
    // searched for one among its children; null means none was found.
    if (fw::StdForms* w = fw::callerWindow()) return w;
    QWidget* open = rt::openedWindow(name);
    if (auto* w = qobject_cast<fw::StdForms*>(open)) return w;
    return open ? open->findChild<fw::StdForms*>() : nullptr;
}

QString trimmed(const db::Cursor& c, const QString& field) { return c.text(field).trimmed(); }

}  // namespace

DocPrint::DocPrint(const DocPrintDesc& desc)
    : PrintWindow(desc.name, desc.caption),
      pudfrpt(desc.udf),
      m_header(desc.header),
      m_lines(desc.lines),
      m_tables(desc.tables) {
    pxytype = 5;
    // Sharing the session is what lets run find the header and lines cursors by alias, at the rows
    // the document window stands on.
    shareSession(documentWindow(desc.document));
    m_body = new QVBoxLayout(form());
    // Without a file name the check box and the name box are not made, which is why addRow and run
    // test m_own first.
    if (pudfrpt.isEmpty()) return;

    auto* row = new QHBoxLayout;
    m_own = new fw::Chkbox(form());
    m_own->setObjectName(QStringLiteral("chkudf"));
    m_own->setText(desc.udfCaption);
    row->addWidget(m_own);
    m_file = new fw::Getkey(form());
    m_file->setObjectName(QStringLiteral("getudf"));
    m_file->setCaption(QStringLiteral("檔名"));
    m_file->text1()->setText(pudfrpt);
    // Its room kept while hidden: the row does not squeeze it when it shows.
    QSizePolicy keep = m_file->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_file->setSizePolicy(keep);
    m_file->hide();
    row->addWidget(m_file);
    row->addStretch();
    m_body->addLayout(row);
    connect(m_own, &QCheckBox::toggled, m_file, &QWidget::setVisible);
}

// The options are set before the value, and the group starts at 1. The values count from 1, as the
// kinds of secondNumber do.
fw::Opkey* DocPrint::addOptions(const QString& name, const QString& caption, const QStringList& options) {
    auto* row = new QHBoxLayout;
    row->addWidget(new fw::Slabel(caption, form()));
    auto* group = new fw::Opkey(form());
    group->setObjectName(name);
    group->setOptions(options);
    group->setValue(1);
    row->addWidget(group);
    row->addStretch();
    addRow(row);
    return group;
}

// The row with the layout file choice stays last: with only that row present the count is 1 and a
// new row goes in at 0, the next at 1, so rows keep the order of the calls. The count - 1 holds
// only while nothing is put below that row.
void DocPrint::addRow(QLayout* row) { m_body->insertLayout(m_own ? m_body->count() - 1 : m_body->count(), row); }

void DocPrint::finish(const rt::WindowArgs& args) { PrintWindow::finish(m_body, args); }

QVector<db::FieldDef> DocPrint::fields(std::initializer_list<const char*> clauses) {
    QVector<db::FieldDef> f;
    for (const char* clause : clauses) f << db::FieldDef::parse(QString::fromUtf8(clause));
    return f;
}

// Gives 17 fields: ctmdesc1 to ctmdesc15, the number colors and ctmdesc1A.
QVector<db::FieldDef> DocPrint::colourFields() {
    QVector<db::FieldDef> f;
    for (int n = 1; n <= 15; ++n) f << db::FieldDef::parse(QStringLiteral("ctmdesc%1 C(250)").arg(n));
    f << db::FieldDef::parse(QStringLiteral("colors N(1,0)")) << db::FieldDef::parse(QStringLiteral("ctmdesc1A C(250)"));
    return f;
}

// The order is that of the settings in decimalValues, which pairs the two by position. A count of
// 2 gives cQtydec and cPridec; a count above 4 gives the four names.
QStringList DocPrint::decimalNames(int count) {
    return QStringList{QStringLiteral("cQtydec"), QStringLiteral("cPridec"), QStringLiteral("cOtotdec"),
                       QStringLiteral("cItotdec")}
        .mid(0, count);
}

void DocPrint::decimalValues(QVariantMap& values, int count) {
    namespace d = setting::decimals;
    static const setting::Setting places[] = {d::quantity, d::price, d::foreignTotal, d::homeTotal};
    const QStringList names = decimalNames(count);
    // Bounded by the names and not by count, so a count above 4 does not read past places. The
    // settings are read at each call, so a changed setting shows in the next run.
    for (int i = 0; i < names.size(); ++i) values[names[i]] = places[i]();
}

// Takes the same table of pairs as headerValues, so the names announced and the values filled
// cannot drift apart.
QStringList DocPrint::headerNames(HeaderValues names) {
    QStringList out;
    for (const auto& [name, field] : names) out << QString::fromLatin1(name);
    return out;
}

// The twelve names chargeValues fills, from lcAitem1 to lPamt3; a change to one needs the same
// change in the other.
QStringList DocPrint::chargeNames() {
    QStringList out;
    for (const char* name : {"lcAitem%1", "lcPitem%1", "lAmt%1", "lPamt%1"})
        for (int n = 1; n <= 3; ++n) out << QString::fromLatin1(name).arg(n);
    return out;
}

// Puts c before the field and raises its first letter: ectmname becomes cEctmname. customerValues
// stores under these names, by position.
QStringList DocPrint::customerNames(const QStringList& fields) {
    QStringList out;
    for (const QString& f : fields) out << u'c' + f.left(1).toUpper() + f.mid(1);
    return out;
}

// Describes what a layout of this print can read. The five variables named here are those run sets
// itself; what build adds to the values has to come in through variables.
PrintInputs DocPrint::inputs(const QString& print, const QStringList& layouts, const QVector<db::FieldDef>& rows,
                             const QStringList& variables, const QStringList& tables) {
    return {.print = print,
            .layouts = layouts,
            .rows = {},
            .fields = fieldNames(rows),
            .variables = QStringList{QStringLiteral("lcEtitle"), QStringLiteral("lcEaddress1"),
                                     QStringLiteral("lcEaddress2"), QStringLiteral("lcEaddress3"),
                                     QStringLiteral("lcPtype")} +
                         variables,
            .sources = tables};
}

// Collects the aitem charges 1 to 3, then the pitem ones. A charge counts by its text: with a
// blank text it is left out, whatever its amount.
QVector<DocPrint::Charge> DocPrint::charges(const db::Cursor& header) {
    QVector<Charge> out;
    for (const auto& [item, amount] : {std::pair{"aitem", "amt"}, {"pitem", "pamt"}})
        for (int n = 1; n <= 3; ++n) {
            const QString text = trimmed(header, QLatin1String(item) + QString::number(n));
            if (!text.isEmpty()) out << Charge{text, header.value(QLatin1String(amount) + QString::number(n))};
        }
    return out;
}

// The position, counted from 1, is the kind secondNumber takes: 2 reads the goods record, 3 the
// customer's own number for the goods.
QStringList DocPrint::numberKinds() {
    return {QStringLiteral("公司貨號"), QStringLiteral("原廠貨號"), QStringLiteral("客戶貨號")};
}

void DocPrint::headerValues(const db::Cursor& header, QVariantMap& values, HeaderValues names) {
    for (const auto& [name, field] : names) values[QString::fromLatin1(name)] = header.value(QString::fromLatin1(field));
}

// The amount is worked out here from quantity and price and rounded to 4 places: 3 at 1.23456 is
// 3.70368 and becomes 3.7037. The field no is 1 for a goods line and 2 for a charge, which tells
// the two apart in one table.
PrintRow DocPrint::lineRow(const db::Cursor& l) {
    const Decimal qty = l.number(QStringLiteral("tradeqty")), price = l.number(QStringLiteral("saleprice"));
    return {{QStringLiteral("goodno"), l.value(QStringLiteral("goodno"))},
            {QStringLiteral("desc2"), l.value(QStringLiteral("desc2"))},
            {QStringLiteral("packing"), l.value(QStringLiteral("packing"))},
            {QStringLiteral("tradeqty"), QVariant::fromValue(qty)},
            {QStringLiteral("saleprice"), QVariant::fromValue(price)},
            {QStringLiteral("no"), 1},
            {QStringLiteral("amount"), QVariant::fromValue((qty * price).rounded(4))},
            {QStringLiteral("colors"), 1}};
}

// The text goes into both number fields and the description, so a layout shows it whichever of
// them it prints. Quantity and price are left out, and run then does not set those fields.
PrintRow DocPrint::chargeRow(const Charge& c) {
    return {{QStringLiteral("goodno"), c.text}, {QStringLiteral("goodno2"), c.text},
            {QStringLiteral("desc2"), c.text},  {QStringLiteral("no"), 2},
            {QStringLiteral("amount"), c.amount}, {QStringLiteral("colors"), 1}};
}

// A quantity of zero or less gives an empty text without the unit, so its cell stays blank.
QString DocPrint::colourQuantity(const Decimal& qty, int decimals, const QString& unit) {
    return qty > Decimal(0) ? qty.toString(decimals).trimmed() + unit : QString();
}

// Adds up the quantities by unit and joins the totals into one text. With no decimals, PCS 10, SET
// 2 and PCS 5 give 15 and 2, each right-aligned in 14 places and followed by its unit padded to 4
// and a slash. The last total has its slash too, and an empty list gives an empty text.
QString DocPrint::unitTotals(const QVector<std::pair<QString, Decimal>>& quantities, int decimals) {
    // Keyed by the units in Big5 order.
    QMap<QByteArray, std::pair<QString, Decimal>> groups;
    for (const auto& [unit, qty] : quantities) {
        const QString padded = codepage::big5Pad(unit, 4);
        auto& g = groups[codepage::big5SortKey(padded)];
        g.first = padded;
        g.second += qty;
    }
    QString out;
    for (const auto& [unit, total] : groups)
        out += numberText(QVariant::fromValue(total), 14, decimals) + unit + QStringLiteral("/ ");
    return out;
}

// Unlike charges, this sets all twelve variables, blank ones included, so a layout that names one
// finds it in every run.
void DocPrint::chargeValues(const db::Cursor& header, QVariantMap& values) {
    for (int n = 1; n <= 3; ++n) {
        values[QStringLiteral("lcAitem%1").arg(n)] = trimmed(header, QStringLiteral("aitem%1").arg(n));
        values[QStringLiteral("lcPitem%1").arg(n)] = trimmed(header, QStringLiteral("pitem%1").arg(n));
        values[QStringLiteral("lAmt%1").arg(n)] = header.value(QStringLiteral("amt%1").arg(n));
        values[QStringLiteral("lPamt%1").arg(n)] = header.value(QStringLiteral("pamt%1").arg(n));
    }
}

// Reads the customer record run has made current, so build must not move that cursor to another
// customer first. When none was found the fields are empty texts, except ectmname, which is a
// single blank.
void DocPrint::customerValues(QVariantMap& values, const QStringList& fields) {
    const db::Cursor& c = session().at(kCustomers);
    const QStringList names = customerNames(fields);
    for (int i = 0; i < fields.size(); ++i) {
        const QString& f = fields[i];
        QVariant v = m_customer ? c.value(f) : QVariant(QString());
        if (f == QLatin1String("ectmname") && !m_customer) v = QStringLiteral(" ");
        values[names[i]] = v;
    }
}

// Seeks the code in the order run has set for the table. A blank code is not sought and gives
// null, as does a code not found. The result is the table's one shared cursor: the next call for
// the same table moves it, so read the fields before calling again.
const db::Cursor* DocPrint::record(const QString& table, const QString& code) {
    db::Cursor& c = session().at(table);
    const QString key = codepage::rtrim(code);
    return !key.isEmpty() && c.seekValues({key}) ? &c : nullptr;
}

const db::Cursor* DocPrint::goods(const QString& code) { return record(kGoods, code); }

// Kind 1, the company's own number, gives an empty text, since a row already carries that in
// goodno; so does a failed lookup.
QString DocPrint::secondNumber(int kind, const QString& code) {
    if (kind == 2) {
        const db::Cursor* g = goods(code);
        return g ? g->text(QStringLiteral("sgoodno")) : QString();
    }
    if (kind == 3) {
        db::Cursor& cg = session().at(kCustomerGoods);
        const QString key = codepage::rtrim(code);
        // The key is the goods code followed by the customer code that run took from the header.
        return !key.isEmpty() && cg.seekValues({key, m_ctmno}) ? cg.text(QStringLiteral("ctmgno")) : QString();
    }
    return {};
}

// A blank item number drops the rest as well, so the result is either the whole text or nothing.
QString DocPrint::colourText(const QString& itemNo, int width, const QString& rest) {
    const QString no = itemNo.trimmed();
    if (no.isEmpty()) return {};
    return codepage::big5Pad(no, width) + QStringLiteral("  ") + rest;
}

// Reads a count from the two characters after a leading #: "#12" and "#123" give 12, "# 5" gives
// 5, "#x5" gives 0. The result thus stays within 0 to 99.
int DocPrint::blankRows(const QString& installer) {
    if (!installer.startsWith(u'#')) return 0;
    // The number the two characters begin with, blanks before it skipped.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = number.match(installer.mid(1, 2));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Rounds, then pads on the left: 1234.5 at width 10 with 2 decimals is 1234.50 after three blanks.
// The width is a minimum; a longer number is not cut and pushes what follows to the right.
QString DocPrint::numberText(const QVariant& number, int width, int decimals) {
    return number.value<Decimal>().rounded(decimals).toString(decimals).rightJustified(width);
}

// The checks come first, so a refused run has opened no table and made no temporary one. The
// guards undo the rest on every way out, in reverse order: the temporary table goes before the
// lookup tables opened here are closed.
void DocPrint::run(int kind, int first, int last, const QString& exportScript) {
    QString layout = standardLayout();
    if (m_own && m_own->isChecked()) {
        const QString name = m_file->text1()->text().trimmed();
        if (name.isEmpty()) {
            msgbox(QStringLiteral("W請輸入自訂報表格式檔名"));
            return;
        }
        QString error;
        if (layoutPath(name, &error).isEmpty()) {
            // A bare name that does not resolve is reported as a missing file; for other names the
            // reason layoutPath gives is shown.
            msgbox(bareLayoutName(name) ? QStringLiteral("W自訂報表格式檔不存在") : QStringLiteral("W") + error);
            return;
        }
        layout = name;
    }
    db::DataSession& s = session();
    db::Cursor* header = s.cursor(m_header);
    db::Cursor* lines = s.cursor(m_lines);
    // Only a missing header record or a missing lines cursor stops the run; a document without
    // lines goes on to build.
    if (!header || !header->hasRow() || !lines) {
        msgbox(QStringLiteral("W無此資料"));
        return;
    }

    // The lookup tables in the orders of their codes; a table the document
    // window lacks is open for the run only.
    QStringList opened;
    // Set up before the loop and bound to the list by reference, so it closes whatever was opened
    // up to the point of leaving. Tables the document window already had open are not in the list
    // and stay open.
    const auto closeOpened = qScopeGuard([&s, &opened] {
        for (const QString& alias : opened) s.close(alias);
    });
    for (const QString& table : m_tables) {
        db::Cursor* c = s.cursor(table);
        if (!c) {
            c = &s.openTable(QStringLiteral("st"), table);
            opened << table;
        }
        c->setOrderTag(codeTag(table));
    }
    // The customer record stays current while the layout runs (a purchase document has none).
    const QString ctmno = QStringLiteral("ctmno");
    m_ctmno = header->has(ctmno) ? codepage::rtrim(header->text(ctmno)) : QString();
    // Must follow the loop, as the seek needs the order tag. The test of m_tables comes first so
    // that a print without the customer table does not ask the session for it.
    m_customer = m_tables.contains(kCustomers) && record(kCustomers, m_ctmno);

    const rt::State& st = rt::state();
    QVariantMap values;
    values[QStringLiteral("lcEtitle")] = st._xetitle;
    values[QStringLiteral("lcEaddress1")] = st._xeaddress1;
    values[QStringLiteral("lcEaddress2")] = st._xeaddress2;
    values[QStringLiteral("lcEaddress3")] = QStringLiteral("TEL:") + st._xtel + QStringLiteral("  FAX:") + st._xfax;
    values[QStringLiteral("lcPtype")] = layout;

    QVector<PrintRow> rows;
    {
        // build walks the lines cursor the document window also uses, so its row is put back as
        // soon as this block ends, before printing starts. If there was no row, or it cannot be
        // reached again, the cursor goes to the top.
        const int at = lines->position();
        const auto back = qScopeGuard([lines, at] {
            if (at < 0 || !lines->gotoRow(at)) lines->top();
        });
        lines->top();
        rows = build(*header, *lines, values);
    }

    const QVector<db::FieldDef> fields = rowFields();
    db::Cursor& table = newTable(fields);
    // The alias is copied so that the guard names the table without using the cursor reference.
    const QString alias = table.alias();
    const auto erase = qScopeGuard([&s, alias] { rt::erasetemp(s, alias); });
    // The fields decide what is stored: a value in a row without a field of that name is ignored,
    // and a field the row lacks keeps what append gave it. Text is cut by its Big5 width and not
    // by characters, since a Chinese character takes two bytes there.
    for (const PrintRow& r : rows) {
        table.append();
        for (const db::FieldDef& f : fields) {
            const QVariant v = r.value(f.name);
            if (!v.isValid()) continue;
            // A text longer than its field keeps what fits.
            table.setValue(f.name, f.type == db::FieldType::C ? QVariant(codepage::big5Left(v.toString(), f.width)) : v);
        }
    }
    printTable(table, kind, layout, first, last, exportScript, values);
}

}  // namespace zq::printing
