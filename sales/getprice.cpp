/*
 * Opens with a cost and turns a typed percentage into a unit price. The try and OK buttons both go
 * through price(), which reads the rate field at that moment; try shows the result and leaves the
 * window open, while OK also answers with it and releases the window.
 */
#include "sales/getprice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "platform/db/schema.h"
#include "runtime/pictures.h"
#include "runtime/state.h"
#include "sales/dialogparts.h"

namespace zq::sales {

Decimal markup(const Decimal& cost, const Decimal& rate, int decimals) {
    // Rounds once, after the multiplication: a cost of 10.55 at rate 7.5 with 2 decimals is 10.55
    // × 1.075 = 11.34125, so 11.34. A negative rate lowers the price.
    return (cost * (Decimal::fromString(u"1") + rate / Decimal::fromString(u"100"))).rounded(decimals);
}

QString getpriceAnswer(const Decimal& price) {
    // 12.5 becomes "12.5000", 7 characters, so 7 blanks stand between the "Y" and the number.
    return QStringLiteral("Y") + price.toString(4).rightJustified(14, u' ');
}

namespace {

fw::Getkey* numberField(QWidget* parent, const char* name, const QString& caption, const QString& fieldType,
                        const QString& picture) {
    auto* f = new fw::Getkey(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setCaption(caption);
    // The definition text needs a name before the type; "n" fills that place for each of these
    // fields.
    f->text1()->setFieldDef(db::FieldDef::parse(QStringLiteral("n ") + fieldType));
    f->text1()->setPicture(picture);
    return f;
}

// A number as a field holds it: a decimal, or its text.
Decimal decimalOf(const QVariant& v) {
    return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>() : Decimal::fromString(v.toString().trimmed());
}

}  // namespace

GetPrice::GetPrice(const rt::WindowArgs& args) : StdForms(QStringLiteral("getprice"), false) {
    setWindowTitle(QStringLiteral("輸入利率"));
    rt::fillNumberPictures();
    const QString picture = rt::state().cPripic;
    // Kept beside the field, so price() calculates with the request's own number and not with what
    // the field's picture shows.
    m_costValue = args.as<GetPriceRequest>().cost;

    auto* l = new QVBoxLayout(form());
    m_cost = numberField(form(), "getkey1", QStringLiteral("FOB COST"), QStringLiteral("N(14,4)"), picture);
    m_cost->setEnabled(false);
    m_cost->setValue(QVariant::fromValue(m_costValue));
    m_rate = numberField(form(), "getkey2", QStringLiteral("利        率"), QStringLiteral("N(10,4)"),
                         QStringLiteral("99999.9999"));
    // Starting at zero, an immediate OK answers the cost itself, rounded to the price decimals.
    m_rate->setValue(QVariant::fromValue(Decimal()));
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(m_rate);
    rateRow->addWidget(new QLabel(QStringLiteral("％"), form()));
    m_price = numberField(form(), "getkey3", QStringLiteral("單位售價"), QStringLiteral("N(14,4)"), picture);
    m_price->setEnabled(false);
    l->addWidget(m_cost);
    l->addLayout(rateRow);
    l->addWidget(m_price);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* picture) {
        fw::Scmdbtn* b = pictureButton(form(), name, picture);
        buttons->addWidget(b);
        return b;
    };
    m_try = button("command1", "zqtry.bmp");
    m_ok = button("command2", "zqsure.bmp");
    m_cancel = button("command3", "zqquit.bmp");
    l->addLayout(buttons);

    quitWith(this, m_cancel, QString());
    connect(m_try, &QPushButton::clicked, this, [this] { m_price->setValue(QVariant::fromValue(price())); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Calculated again here, so a rate changed after the last try still counts.
        const Decimal p = price();
        m_price->setValue(QVariant::fromValue(p));
        answerPicked(getpriceAnswer(p));
        release();
    });
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

Decimal GetPrice::price() const {
    return markup(m_costValue, decimalOf(m_rate->text1()->value()), rt::state().cPridec);
}

}  // namespace zq::sales
