/*
 * Builds the modal dialogs that work out a quantity, a unit cost or a discount rate and hand the
 * result back as text cut by position. Each constructor creates its fields, loads the starting
 * values, stores a cancelled answer, connects the buttons, and only then calls initialize and sets
 * the mode. Where a dialog has a calculation, OK runs it again on the fields as they stand, so the
 * try button is only a preview. The window names are tied to the classes in registerCalculators,
 * which has to run before a caller can open them by name.
 */
#include "shipments/calc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/lookups.h"
#include "platform/db/cursor.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "shipments/dialogparts.h"

namespace zq::shipments {

// ---- The calculator window ----

namespace {

// The minimum width of four capital Ms keeps room for the unit even when its text is short or
// empty.
QLabel* unitLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("MMMM")));
    return l;
}

}  // namespace

// The arguments must carry a QuantityRequest; its text is unpacked into m_figures, which supplies
// the starting values, the units and the mode, and later serves as the base of the OK answer.
QuantityCalculator::QuantityCalculator(const QuantityMember& member, const rt::WindowArgs& args)
    : StdForms(QStringLiteral("stdforms"), false), m_member(member) {
    setWindowTitle(member.caption);
    setMinMaxButtons(false);
    pxytype = 5;
    m_decimals = setting::decimals::wizardQuantity.digit();
    m_figures = parseQuantityRequest(args.as<QuantityRequest>().text);
    const QString countPicture = rt::getimk(13, QString::number(m_decimals));

    struct Box {
        const char* name;
        QString type;
        QString picture;
        Decimal value;
    };
    // Both layouts use the same five box names in a different order, so compute and the OK handler
    // find their boxes by name and not by position. labels is filled only for the factor layout
    // and runs parallel to boxes.
    QList<Box> boxes;
    QStringList labels;
    if (member.factors) {
        // Factors pquan1, pquan2, pqty1, pqty2, pqty4, each with its caption and decimals.
        const char* names[] = {"quan1", "quan2", "qty1", "qty2", "qty4"};
        namespace c = setting::calc;
        // names, captions, decimals and values share the index k, and m_factorDecimals keeps that
        // order for the OK handler. A factor added or moved must be changed in all of them.
        const setting::Setting captions[] = {c::quan1Caption, c::quan2Caption, c::qty1Caption, c::qty2Caption,
                                              c::qty4Caption};
        const setting::Setting decimals[] = {c::quan1Decimals, c::quan2Decimals, c::qty1Decimals, c::qty2Decimals,
                                              c::qty4Decimals};
        const Decimal values[] = {m_figures.pquan1, m_figures.pquan2, m_figures.pqty1, m_figures.pqty2, m_figures.pqty4};
        for (int k = 0; k < 5; ++k) {
            // The first two factors are 10 wide and the others 13, the same widths the OK handler
            // writes them with.
            const int width = k < 2 ? 10 : 13;
            m_factorDecimals[k] = decimals[k].digit();
            labels << captions[k]().trimmed();
            boxes << Box{names[k], QStringLiteral("N(%1,%2)").arg(width).arg(m_factorDecimals[k]),
                         rt::getimk(width, QString::number(m_factorDecimals[k])), values[k]};
        }
    } else {
        // The order here makes the row read as a formula: a count at each even position and its
        // conversion after it. Counts are rounded to the set decimals before they are shown;
        // conversions go in as they came.
        boxes << Box{"qty1", QStringLiteral("N(13,3)"), countPicture, m_figures.pqty1.rounded(m_decimals)}
              << Box{"quan1", QStringLiteral("N(10,4)"), QStringLiteral("99999.9999"), m_figures.pquan1}
              << Box{"qty2", QStringLiteral("N(13,3)"), countPicture, m_figures.pqty2.rounded(m_decimals)}
              << Box{"quan2", QStringLiteral("N(10,4)"), QStringLiteral("99999.9999"), m_figures.pquan2}
              << Box{"qty4", QStringLiteral("N(13,3)"), countPicture, m_figures.pqty4.rounded(m_decimals)};
    }

    auto* l = new QVBoxLayout(form());
    auto* row = new QHBoxLayout;
    const QStringList units{m_figures.punit1, QString(), m_figures.punit2, QString(), m_figures.unit};
    for (int k = 0; k < boxes.size(); ++k) {
        const Box& b = boxes[k];
        fw::Getkey* f = numberField(form(), b.name, member.factors ? labels[k] : QString(), b.type, b.picture);
        f->setValue(QVariant::fromValue(b.value));
        // A factor without a caption is hidden together with the sign after it. Its value is still
        // loaded and goes into the answer, but compute leaves it out of the product.
        const bool hidden = member.factors && labels[k].isEmpty();
        f->setVisible(!hidden);
        row->addWidget(f);
        if (member.factors) {
            if (k < 4) {
                auto* times = new QLabel(QStringLiteral("ｘ"), form());
                times->setVisible(!hidden);
                row->addWidget(times);
            }
            continue;
        }
        // Even positions get a unit and a times sign, odd ones a plus sign, and the last box no
        // sign: qty1 unit1 ｘ quan1 ＋ qty2 unit2 ｘ quan2 ＋ qty4 unit4. The empty entries in units
        // only keep its index in step with the boxes.
        if (k % 2 == 0) row->addWidget(unitLabel(form(), k == 0 ? "unit1" : k == 2 ? "unit2" : "unit4", units[k]));
        if (k < 4) row->addWidget(new QLabel(k % 2 == 0 ? QStringLiteral("ｘ") : QStringLiteral("＋"), form()));
    }
    l->addLayout(row);
    fw::Getkey* total = numberField(form(), "total", QString(), QStringLiteral("N(13,3)"),
                                    rt::getimk(13, QString::number(m_decimals)));
    // The pack calculator opens with the total it was given; the factor calculator stays blank
    // until something is computed.
    if (!member.factors) total->setValue(QVariant::fromValue(m_figures.tradeqty.rounded(m_decimals)));
    else total->text1()->clear();
    total->setEnabled(false);
    l->addWidget(total);

    auto* buttons = new QHBoxLayout;
    addOkQuit(form(), buttons, m_ok, m_quit);
    m_compute = pictureButton(form(), "command3", "zqtry.bmp");
    buttons->addWidget(m_compute);
    l->addLayout(buttons);

    // The factor calculator has its own cancelled text, and callers may compare it exactly. It is
    // stored now so that an answer exists before any button is pressed.
    const QString cancel = member.factors ? QStringLiteral(" N") : QStringLiteral(" ");
    answerCancelled(cancel);
    connect(m_compute, &QPushButton::clicked, this,
            [this, total] { total->setValue(QVariant::fromValue(compute())); });
    connect(m_ok, &QPushButton::clicked, this, [this, total] {
        const Decimal t = compute();
        total->setValue(QVariant::fromValue(t));
        // Starting from a copy of m_figures carries along what the user cannot edit here, such as
        // the units; only the five box values are overwritten.
        PackFigures f = m_figures;
        f.pqty1 = decimalOf(box(QStringLiteral("qty1"))->value());
        f.pqty2 = decimalOf(box(QStringLiteral("qty2"))->value());
        f.pqty4 = decimalOf(box(QStringLiteral("qty4"))->value());
        f.pquan1 = decimalOf(box(QStringLiteral("quan1"))->value());
        f.pquan2 = decimalOf(box(QStringLiteral("quan2"))->value());
        if (!m_member.factors) {
            answerPicked(quantityAnswer(t, f));
        } else {
            // d follows the box order, quan1 and quan2 first, while the text puts the total and
            // the quantities first, hence d[2] to d[4] before d[0] and d[1]. When every number
            // fits its width the answer has 1 + 4 × 13 + 2 × 10 = 73 characters.
            const int* d = m_factorDecimals;
            answerPicked(QStringLiteral("Y") + fixed(t, 13, m_decimals) + fixed(f.pqty1, 13, d[2]) +
                         fixed(f.pqty2, 13, d[3]) + fixed(f.pqty4, 13, d[4]) + fixed(f.pquan1, 10, d[0]) +
                         fixed(f.pquan2, 10, d[1]));
        }
        release();
    });
    connect(m_quit, &QPushButton::clicked, this, [this, cancel] {
        answerCancelled(cancel);
        release();
    });
    initialize(args);
    // In any mode but new and edit the figures are for viewing: OK and compute are disabled, which
    // leaves Quit.
    const bool editable = m_figures.mode == fw::ModeNew || m_figures.mode == fw::ModeEdit;
    setPcondflag(editable ? fw::ModeEdit : fw::ModeBrowse);
    m_ok->setEnabled(editable);
    m_compute->setEnabled(editable);
}

// Returns null for a name that no box bears. The callers in this class use the result unchecked,
// so they must keep to the names given in the constructor.
fw::Getkey* QuantityCalculator::box(const QString& name) const { return form()->findChild<fw::Getkey*>(name); }

Decimal QuantityCalculator::compute() const {
    const auto v = [this](const char* n) { return decimalOf(box(QString::fromLatin1(n))->value()); };
    if (!m_member.factors) {
        PackFigures f;
        f.pqty1 = v("qty1");
        f.pquan1 = v("quan1");
        f.pqty2 = v("qty2");
        f.pquan2 = v("quan2");
        f.pqty4 = v("qty4");
        return packTotal(f, m_decimals);
    }
    // The product starts at 1, so hidden factors change nothing: visible values 2, 3.5 and 4 give
    // 28. isVisibleTo asks about the box relative to the form, so the result is right even while
    // the window itself is not on screen.
    Decimal product(1);
    for (const char* n : {"quan1", "quan2", "qty1", "qty2", "qty4"})
        if (box(QString::fromLatin1(n))->isVisibleTo(form())) product *= v(n);
    return product.rounded(m_decimals);
}

// ---- getcost ----

QString getcostAnswer(const Decimal& cost, const Decimal& rate) {
    // 25 characters when both numbers fit: a cost of 10.5 is written as 10.5000 and a rate of 85
    // as 85.0000, whatever decimals the dialog rounded to.
    return QStringLiteral("Y") + fixed(cost, 14, 4) + fixed(rate, 10, 4);
}

QString getdiscrateAnswer(const Decimal& rate) { return QStringLiteral("Y") + fixed(rate, 8, 2); }

GetCost::GetCost(const rt::WindowArgs& args) : StdForms(QStringLiteral("getcost"), false) {
    setWindowTitle(QStringLiteral("輸入折數"));
    pxytype = 5;
    joinCaller(this);
    const QString costPicture = rt::getimk(14, setting::decimals::wizardPrice());
    auto* l = new QVBoxLayout(form());
    m_base = numberField(form(), "getkey1", QStringLiteral("成        本"), QStringLiteral("N(14,4)"), costPicture);
    m_rate = numberField(form(), "getkey2", QStringLiteral("折        數"), QStringLiteral("N(10,4)"),
                         QStringLiteral("99999.9999"));
    m_cost = numberField(form(), "getkey3", QStringLiteral("單位成本"), QStringLiteral("N(14,4)"), costPicture);
    // The unit cost is a result only; it changes through the try button or OK.
    m_cost->setEnabled(false);
    // A query parameter cannot stand for a column name, so the name is put into the SQL text. It
    // can only be one of these two literals; the goods number is bound as a parameter.
    const QString field = setting::trade::byItemNo() == QLatin1String("0") ? QStringLiteral("scost") : QStringLiteral("cost");
    const QVariant base = database().scalar(
        QStringLiteral("SELECT %1 FROM st.goods WHERE goodno = ?").arg(field),
        {args.as<GetCostRequest>().goodno.trimmed()});
    m_base->setValue(QVariant::fromValue(decimalOf(base)));
    l->addWidget(m_base);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(m_rate);
    rateRow->addWidget(new QLabel(QStringLiteral("％"), form()));
    l->addLayout(rateRow);
    l->addWidget(m_cost);
    auto* buttons = new QHBoxLayout;
    m_try = pictureButton(form(), "command1", "zqtry.bmp");
    buttons->addWidget(m_try);
    const fw::OkQuit okQuit = fw::addOkQuit(form(), buttons, QStringLiteral("command2"), QStringLiteral("command3"));
    m_ok = okQuit.ok;
    m_quit = okQuit.quit;
    l->addLayout(buttons);
    answerCancelled(QString());
    connect(m_try, &QPushButton::clicked, this, [this] { m_cost->setValue(QVariant::fromValue(cost())); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        const Decimal c = cost();
        m_cost->setValue(QVariant::fromValue(c));
        answerPicked(getcostAnswer(c, decimalOf(m_rate->value())));
        release();
    });
    connect(m_quit, &QPushButton::clicked, this, [this] {
        answerCancelled(QString());
        release();
    });
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

Decimal GetCost::cost() const {
    // The rate is a percentage, and rounding happens once, after the division: 12.35 at 85 gives
    // 10.4975, which becomes 10.50 with two price decimals.
    return (decimalOf(m_base->value()) * decimalOf(m_rate->value()) / Decimal(100)).rounded(rt::state().cPridec);
}

// ---- getdiscrate ----

GetDiscrate::GetDiscrate(const rt::WindowArgs& args) : StdForms(QStringLiteral("getdiscrate"), false) {
    setWindowTitle(QStringLiteral("請輸入折數"));
    pxytype = 5;
    auto* l = new QVBoxLayout(form());
    auto* row = new QHBoxLayout;
    m_rate = numberField(form(), "getkey1", QStringLiteral("折數"), QStringLiteral("N(10,2)"), QStringLiteral("99999.99"));
    // 100 percent leaves a price unchanged, so OK without typing means no discount.
    m_rate->setValue(QVariant::fromValue(Decimal(100)));
    row->addWidget(m_rate);
    row->addWidget(new QLabel(QStringLiteral("％"), form()));
    l->addLayout(row);
    auto* buttons = new QHBoxLayout;
    addOkQuit(form(), buttons, m_ok, m_quit);
    l->addLayout(buttons);
    // Cancelling answers one blank here, whereas getcost answers an empty text.
    answerCancelled(QStringLiteral(" "));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        answerPicked(getdiscrateAnswer(decimalOf(m_rate->value())));
        release();
    });
    connect(m_quit, &QPushButton::clicked, this, [this] {
        answerCancelled(QStringLiteral(" "));
        release();
    });
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

void registerCalculators() {
    // The factory keeps its own copy of the member, because it runs long after this function has
    // returned. Each opening builds a new window.
    const auto reg = [](const char* name, QuantityMember m) {
        rt::registerWindow(QString::fromLatin1(name), [m](const rt::WindowArgs& a) -> QWidget* {
            return fw::asModal(new QuantityCalculator(m, a));
        });
    };
    reg("getoqty", {QStringLiteral("出貨數量計算"), false});
    reg("getobqty", {QStringLiteral("退貨數量計算"), false});
    reg("getiqty", {QStringLiteral("進貨數量計算"), false});
    reg("getibqty", {QStringLiteral("退貨數量計算"), false});
    reg("getoqtyw", {QStringLiteral("出貨數量計算"), true});
    rt::registerWindow(QStringLiteral("getcost"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new GetCost(a)); });
    rt::registerWindow(QStringLiteral("getdiscrate"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new GetDiscrate(a)); });
}

}  // namespace zq::shipments
