/*
 * Finds a customer or a goods item by one of several criteria and answers its code, padded with
 * blanks to a fixed width: 10 characters for a customer, 20 for goods. Tax id, maker code and
 * barcode go through firstInTableOrder, which answers one row at once; telephone, name, address
 * and kind go through rowsOf, whose cursor can be handed to a pick list. In both windows the first
 * filled criterion decides and the rest are not looked at. A search that finds nothing, or a list
 * closed without a pick, answers blanks of the same width.
 */
#include "shipments/custfind.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/text/literal.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"
#include "shipments/dialogparts.h"

namespace zq::shipments {

namespace {

constexpr int kCtmWidth = 10;
constexpr int kGoodsWidth = 20;

// The first code of `table` in table order whose `field` equals `value` (stored without trailing blanks).
QString firstInTableOrder(db::Database& db, const QString& table, const QString& code, const QString& field,
                          const QString& value) {
    // Table and field names are resolved in the schema and quoted; the value is bound. Rows come
    // in row id order and LIMIT 1 takes the lowest, so of two rows with the same value the earlier
    // one wins. Callers take an empty string as no match.
    const db::TableDef& def = schema::registry().tableDef(s("st"), table);
    const QVariant v = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 LIMIT 1")
                                     .arg(db::Dialect::quote(def.field(code)->name), fw::sqlTableName(db, def),
                                          db::Dialect::quote(def.field(field)->name), db::Dialect::quote(db::rowidName())),
                                 {codepage::rtrim(value)});
    return v.toString();
}

// Every field of `table`'s rows meeting `where`, in the order of `order` (texts by Big5).
std::unique_ptr<db::Cursor> rowsOf(db::Database& db, const QString& table, const fw::Condition& where,
                                   const QStringList& order, const QString& alias) {
    const db::TableDef& def = schema::registry().tableDef(s("st"), table);
    QVector<db::QueryColumn> columns;
    for (const db::FieldDef& f : def.fields) columns << db::QueryColumn::of(def, s("t"), f.name);
    QStringList by;
    for (const QString& o : order) by << db.dialect().textOrder(db::Dialect::quote(def.field(o)->name));
    const QString sql = QStringLiteral("SELECT %1 FROM %2 t WHERE %3 ORDER BY %4")
                            .arg(db::selectList(columns), fw::sqlTableName(db, def), where.sql, by.join(s(", ")));
    return db::Cursor::fromQuery(db, sql, where.values, alias, db::columnTypes(columns));
}

}  // namespace

// ---- Customer searches ----

QString customerOfTaxId(db::Database& db, const QString& idno) {
    // The text is cut to 8, the width of the tax id field in the query window, before the exact
    // match.
    return firstInTableOrder(db, s("ctm"), s("ctmno"), s("idno"), codepage::big5Left(idno, 8));
}

// One WHERE joins the fields with OR, so a customer that matches in two fields still comes once.
// For telephones "02" becomes "02%" and must start the number; for names and addresses "abc"
// becomes "%abc%" and may stand anywhere. The same field list gives the sort order.
std::unique_ptr<db::Cursor> findCustomers(db::Database& db, CustomerSearch by, const QString& pattern,
                                          const QString& alias) {
    QStringList fields;
    switch (by) {
    case CustomerSearch::Telephone: fields = {s("tel1"), s("tel2"), s("fax1"), s("fax2"), s("mobtel")}; break;
    case CustomerSearch::Name: fields = {s("ctmname")}; break;
    case CustomerSearch::Address:
        fields = {s("addressc"), s("addressr"), s("addresss"), s("addresss2"), s("addresss3")};
        break;
    }
    // The user's "%" and "_" keep their meaning.
    const QString like = by == CustomerSearch::Telephone ? pattern + u'%' : u'%' + pattern + u'%';
    fw::Condition where;
    for (const QString& f : fields) where = where.sql.isEmpty() ? fw::likeText(f, like) : fw::either(where, fw::likeText(f, like));
    return rowsOf(db, s("ctm"), where, fields, alias);
}

Outpcsfmt::Outpcsfmt(const rt::WindowArgs& args)
    : fw::QueryWindow(s("outpcsfmt"), QStringLiteral("客戶資料查詢視窗"),
                      {{s("ctmno"), QStringLiteral("客戶代號"), kCtmWidth}, s("seekctm"), s("ctm"), s("ctmn"), s("ctmno")},
                      {{s("idno"), QStringLiteral("統一編號"), 8},
                       {s("tel"), QStringLiteral("電        話"), 20},
                       {s("ctmname"), QStringLiteral("客戶名稱"), 50},
                       {s("address"), QStringLiteral("公司地址"), 60}},
                      true, args) {
    // Cancel answers ten blanks, as wide as a real code, the same as a search without a match.
    setCancelText(QString(kCtmWidth, u' '));
}

void Outpcsfmt::search() {
    const QString unchanged(kCtmWidth, u' ');
    if (!code().trimmed().isEmpty()) {
        // A typed code is answered without a look into the table: "A001" comes back with six
        // blanks behind it, a longer text is cut to 10.
        answerPicked(codepage::big5Pad(codepage::big5Left(code(), kCtmWidth), kCtmWidth));
        return;
    }
    if (const QString idno = text(s("idno")); !idno.trimmed().isEmpty()) {
        const QString found = customerOfTaxId(database(), idno);
        answerPicked(found.isEmpty() ? unchanged : fw::paddedKey(found, kCtmWidth));
        return;
    }
    // The order of this table is the precedence: a telephone typed together with a name searches
    // by telephone only.
    const struct {
        const char* field;
        CustomerSearch by;
    } searches[] = {{"tel", CustomerSearch::Telephone}, {"ctmname", CustomerSearch::Name}, {"address", CustomerSearch::Address}};
    for (const auto& c : searches) {
        // Trimmed because blanks at the end would become part of the pattern, and "02 %" would
        // miss "0212".
        const QString typed = text(s(c.field)).trimmed();
        if (typed.isEmpty()) continue;
        // The list opens whatever the number found.
        const fw::WindowAnswer chosen =
            pickFrom(s("lookctm"), findCustomers(database(), c.by, typed, rt::tempfile(s("C")).toLower()));
        answerPicked(chosen.picked() ? chosen.value : QString(kCtmWidth, u' '));
        return;
    }
    answerPicked(unchanged);
}

// ---- getgoods ----

GetGoods::GetGoods(const rt::WindowArgs& args, const QString& name) : StdForms(name, false) {
    setWindowTitle(QStringLiteral("貨品資料查詢選擇"));
    pxytype = 5;
    joinCaller(this);
    auto* l = new QVBoxLayout(form());
    const auto text = [&](const char* name, const QString& caption, int width) {
        auto* f = new fw::Getkey(form());
        f->setObjectName(s(name));
        f->setCaption(caption);
        db::FieldDef d;
        d.name = s(name);
        d.width = width;
        f->text1()->setFieldDef(d);
        l->addWidget(f);
        // Text made of blanks only counts as empty, so it does not lock the other fields.
        connect(f->text1(), &QLineEdit::textChanged, this,
                [this, f](const QString& t) { typed(f, !t.trimmed().isEmpty()); });
        return f;
    };
    m_maker = text("sgoodno", QStringLiteral("原廠代號"), 30);
    m_barcode = text("gbarcode", QStringLiteral("條碼編號"), 25);
    m_name = text("goodname", QStringLiteral("貨品名稱"), 50);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("貨品類別"), form()));
    m_kind = new fw::Combo(form());
    m_kind->setObjectName(s("kindno"));
    // The empty first item lets the user take a chosen kind back, which enables the text fields
    // again.
    m_kind->addItem(QString(), QString());
    for (const QVariantList& r : database().rows(
             QStringLiteral("SELECT kindno FROM st.kind ORDER BY %1").arg(database().dialect().textOrder(s("kindno")))))
        m_kind->addItem(r.value(0).toString(), r.value(0).toString());
    kindRow->addWidget(m_kind, 1);
    l->addLayout(kindRow);
    // Connected after the items are in, so filling the list does not run typed().
    connect(m_kind, &QComboBox::currentIndexChanged, this,
            [this] { typed(m_kind, !m_kind->currentText().trimmed().isEmpty()); });

    auto* buttons = new QHBoxLayout;
    addOkQuit(form(), buttons, m_ok, m_quit);
    l->addLayout(buttons);

    // search() leaves the answer untouched when nothing matches, so these 20 blanks are what the
    // opener then gets.
    answerCancelled(QString(kGoodsWidth, u' '));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        search();
        release();
    });
    connect(m_quit, &QPushButton::clicked, this, [this] {
        answerCancelled(QString(kGoodsWidth, u' '));
        release();
    });
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

// Keeps to one criterion: text in the barcode disables the maker, name and kind fields, and
// clearing it enables them again. The field being typed in is itself left alone.
void GetGoods::typed(QWidget* field, bool filled) {
    for (QWidget* w : QList<QWidget*>{m_maker, m_barcode, m_name, m_kind})
        if (w != field) w->setEnabled(!filled);
}

// A maker code or barcode is matched exactly and answers the first goods row that has it, without
// a list. A kind or a part of the name can match many rows, and these go to the pick list.
void GetGoods::search() {
    db::Database& db = database();
    const auto found = [this](const QString& code) {
        if (!code.isEmpty()) answerPicked(fw::paddedKey(code, kGoodsWidth));
    };
    if (const QString maker = m_maker->text1()->text(); !maker.trimmed().isEmpty())
        return found(firstInTableOrder(db, s("goods"), s("goodno"), s("sgoodno"), maker));
    if (const QString code = m_barcode->text1()->text(); !code.trimmed().isEmpty())
        return found(firstInTableOrder(db, s("goods"), s("goodno"), s("gbarcode"), code));
    // Stays null when no criterion is filled, which the test below treats like an empty result.
    std::unique_ptr<db::Cursor> hits;
    const QString alias = rt::tempfile(s("C")).toLower();
    if (const QString kind = m_kind->currentText(); !kind.trimmed().isEmpty())
        hits = rowsOf(db, s("goods"), {s("kindno = ?"), {codepage::rtrim(kind)}}, {s("goodno")}, alias);
    else if (const QString name = m_name->text1()->text().trimmed(); !name.isEmpty())
        hits = rowsOf(db, s("goods"), fw::containsText(s("goodname"), name), {s("goodname")}, alias);
    if (!hits || hits->rowCount() == 0) return;
    if (hits->rowCount() == 1) {
        hits->top();
        return found(hits->text(s("goodno")));
    }
    // The list takes over the cursor here; hits is empty afterwards and must not be used again.
    const fw::WindowAnswer chosen = fw::pickFrom(this, s("lookgetg"), std::move(hits));
    answerPicked(chosen.picked() ? chosen.value : QString(kGoodsWidth, u' '));
}

void registerFinders() {
    rt::registerWindow(s("outpcsfmt"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new Outpcsfmt(a)); });
    rt::registerWindow(s("getgoods"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new GetGoods(a)); });
    rt::registerWindow(s("getgoods1"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new GetGoods(a, s("getgoods1"))); });
}

}  // namespace zq::shipments
