/*
 * Turns an order line into one fixed-width text and supplies the dialogs that answer with such a
 * text or with a rate. In getgoodno the typed goods code becomes a query for lines whose balance
 * is not zero, its cursor is handed to lookgdno, and the text picked there goes on as getgoodno's
 * own answer. scchoose and lookgdno share the column list and the text builder, so both depend on
 * the column name shipqty, which holds the shipped quantity in one and the balance in the other.
 * The windows are found by name, so registerOrderPicks has to run before one is opened.
 */
#include "shipping/orderpicks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/querywindow.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "runtime/pictures.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "sales/dialogparts.h"

namespace zq::shipping {

namespace {

// A column that does not come as a Decimal is read through its text, so an integer 12 and a
// Decimal 12 give the same number.
Decimal numberOf(const db::Cursor& c, const char* column) {
    const QVariant v = c.value(s(column));
    return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>() : Decimal::fromString(v.toString());
}

// The grid columns of an order line; `second` is the shipped quantity or the balance.
QList<fw::GridColumn> lineColumns(const char* second, const char* secondCaption, const char* priceCaption) {
    // The pictures are filled before cQtypic and cPripic are read from the state below.
    rt::fillNumberPictures();
    const rt::State& st = rt::state();
    auto number = [](const char* field, const char* caption, const QString& picture) {
        fw::GridColumn c{s(field), s(caption)};
        c.picture = picture;
        return c;
    };
    return {{s("salcno"), s(" S/C No")},
            {s("goodno"), s("Item No")},
            {s("shipdate"), s("Ship Date")},
            number("tradeqty", "Order Qty", st.cQtypic),
            number(second, secondCaption, st.cQtypic),
            number("saleprice", priceCaption, st.cPripic)};
}

// `second` must name a column the cursor has. With no row under the cursor the text is empty, the
// same form as an answer without a choice.
QString lineAnswer(const db::Cursor& c, const char* second) {
    if (!c.hasRow()) return {};
    return orderLineText(c.text(s("salcno")), c.text(s("goodno")), c.value(s("shipdate")).toDate(),
                         numberOf(c, "tradeqty"), numberOf(c, second), numberOf(c, "saleprice"));
}

// lookgdno: the order lines of getgoodno's working table; a pick answers the
// 80-character line, quit a blank text.
class Lookgdno : public fw::HitList {
public:
    explicit Lookgdno(const rt::WindowArgs& args)
        : HitList(QStringLiteral("stdforms"), QStringLiteral("客戶訂單瀏覽"),
                  lineColumns("shipqty", "Balance", "Price"), 10, QString(), args) {}

protected:
    void pick() override {
        // Without a model there is no cursor to read, so the answer is the empty text.
        db::CursorModel* m = showgrid1()->model();
        answerPicked(m ? lineAnswer(m->cursor(), "shipqty") : QString());
        finish();
    }
};

}  // namespace

QString orderLineText(const QString& salcno, const QString& goodno, const QDate& shipdate, const Decimal& ordered,
                      const Decimal& second, const Decimal& price) {
    // Padding fills short numbers but cuts no long ones, so the width holds for numbers of up to
    // 14 characters: 12.5 becomes 7 blanks and 12.5000.
    auto number = [](const Decimal& d) { return d.toString(4).rightJustified(14, u' '); };
    // The codes are padded and cut to their width, and an invalid date becomes 8 blanks, so that
    // the later fields keep their place: 10 + 20 + 8 + 3 x 14 = 80.
    return codepage::rtrim(salcno).leftJustified(10, u' ', true) + codepage::rtrim(goodno).leftJustified(20, u' ', true) +
           (shipdate.isValid() ? shipdate.toString(QStringLiteral("yyyyMMdd")) : QString(8, u' ')) + number(ordered) +
           number(second) + number(price);
}

// ---- getgoodno ----

GetGoodno::GetGoodno(const rt::WindowArgs& args) : StdForms(QStringLiteral("getgoodno")) {
    setWindowTitle(QStringLiteral("選擇貨品代號視窗"));
    auto* l = new QVBoxLayout(form());
    m_goods = new fw::Fgetkey(form());
    m_goods->setObjectName(s("goodno"));
    m_goods->setCaption(QStringLiteral("貨品代號"));
    m_goods->pshowform = s("seekgood");
    m_goods->pshowselect = s("goods");
    m_goods->pshoworder = s("goodn");
    m_goods->pshowkey = s("goodno");
    l->addWidget(m_goods);
    connect(sales::okQuitRow(this, l, s(" ")).ok, &QPushButton::clicked, this, &GetGoodno::ok);
    initialize(args);
    setPcondflag(fw::ModeEdit);
    m_goods->text1()->setFocus(Qt::OtherFocusReason);
}

void GetGoodno::ok() {
    const QString goods = codepage::rtrim(codepage::big5Left(m_goods->text1()->text(), 20));
    // A blank code ends the dialog with an empty answer and runs no query.
    if (goods.isEmpty()) {
        answerPicked(QString());
        release();
        return;
    }
    // The lines of every order with a balance, over-shipped ones included; `shipqty` holds the balance.
    const db::TableDef& sitem = *database().findTable(s("st"), s("sitem"));
    QVector<db::QueryColumn> columns;
    for (const char* f : {"salcno", "goodno", "shipdate", "tradeqty"}) columns << db::QueryColumn::of(sitem, s("i"), s(f));
    // The difference borrows the field definition of shipqty, so that the list and lineAnswer can
    // read it under that name. 100 ordered and 120 shipped give -20, which the condition lets
    // through.
    columns << db::QueryColumn{s("i.tradeqty - i.shipqty"), *sitem.field(s("shipqty"))}
            << db::QueryColumn::of(sitem, s("i"), s("saleprice"));
    const QString alias = rt::tempfile(s("C")).toLower();
    std::unique_ptr<db::Cursor> found = db::Cursor::fromQuery(
        database(),
        QStringLiteral("SELECT %1 FROM st.sitem i WHERE i.goodno = ? AND i.tradeqty - i.shipqty <> 0 ORDER BY i.salcno")
            .arg(db::selectList(columns)),
        {goods}, alias, db::columnTypes(columns));
    // The cursor moves into the pick and must not be used here afterwards. Leaving the list
    // without a choice gives an empty answer.
    const fw::WindowAnswer a = fw::pickFrom(this, s("lookgdno"), std::move(found));
    answerPicked(a.picked() ? a.value : QString());
    release();
}

// ---- getprice2 ----

GetPrice2::GetPrice2(const rt::WindowArgs& args) : StdForms(QStringLiteral("getprice2")) {
    setWindowTitle(QStringLiteral("輸入折數"));
    auto* l = new QVBoxLayout(form());
    auto* row = new QHBoxLayout;
    m_rate = new fw::Getkey(form());
    m_rate->setObjectName(s("discrate"));
    m_rate->label1()->setText(QStringLiteral("折      數"));
    m_rate->text1()->setFieldDef(db::FieldDef::parse(s("discrate N(14,4)")));
    m_rate->text1()->setValue(QVariant::fromValue(Decimal()));
    row->addWidget(m_rate);
    row->addWidget(new QLabel(QStringLiteral("％"), form()));
    l->addLayout(row);
    connect(sales::okQuitRow(this, l, QString()).ok, &QPushButton::clicked, this, [this] {
        // The leading Y keeps a rate of 0 apart from an empty answer; 85 is answered as Y, 7
        // blanks and 85.0000, 15 characters in all.
        const Decimal rate = Decimal::fromString(m_rate->text1()->text().trimmed());
        answerPicked(u'Y' + rate.toString(4).rightJustified(14, u' '));
        release();
    });
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

void registerOrderPicks() {
    rt::registerWindow(QStringLiteral("scchoose"),
                       fw::pickListCreator({.caption = QStringLiteral("客戶訂單明細瀏覽"),
                                            .view = s("showsc_sv"),
                                            .columns = lineColumns("shipqty", "Ship Qty", "Unit Price"),
                                            .answer = [](const db::Cursor& c) { return lineAnswer(c, "shipqty"); }}));
    rt::registerWindow(QStringLiteral("lookgdno"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new Lookgdno(a)); });
    rt::registerWindow(QStringLiteral("getgoodno"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new GetGoodno(a)); });
    rt::registerWindow(QStringLiteral("getprice2"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new GetPrice2(a)); });
}

}  // namespace zq::shipping
