/*
 * Turns a touch on a goods button into lines of the current slip. One Touch record goes through
 * run: stop-sale check, customer, goods, price, then either the process form or a line with its
 * quantity break, components and promotions, and last the totals and the customer displays. Four
 * members share this code and take their differences from an ItemProfile, apart from a few tests
 * of m_member. The steps share the host's header and line cursors; reading lines moves the current
 * row, so a step goes to its row before it writes, and Touch::touched keeps the row of the touched
 * goods.
 */
#include "touch/touchitem.h"

#include <QFileInfo>

#include <algorithm>
#include <QPixmap>
#include <QResizeEvent>

#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/files/regular.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"
#include "documents/tax.h"
#include "touch/pole.h"
#include "touch/touchsql.h"

namespace zq::touch {

// A mark without a setting is false. With orLater the comparison is one of texts, not of numbers:
// against 1, a setting of 2 holds and an empty one does not, but 10 sorts before 2.
bool Mark::operator()() const {
    if (isAlways) return true;
    if (!named()) return false;
    const QString v = text();
    return orLater ? v >= QLatin1String(on) : v == QLatin1String(on);
}

QString Mark::text() const { return named() ? setting() : QString(); }

namespace {

namespace n = setting::touch;

constexpr Mark kNever{};
constexpr Mark kAlways = Mark::always();

// Combined barcodes, quantity breaks, safety stock, both promotions and the second screen are on
// in this profile alone, each still subject to its setting. Components come only with a new line,
// because a raised line rescales the ones it already has.
constexpr ItemProfile kThobj{.name = "thobj", .side = ItemProfile::Local, .english = false, .stopSale = true,
                             .dealerSwitch = true, .combinedBarcode = {n::combinedBarcode},
                             .priceRule = {n::thobjPriceRule}, .lastRule = '4', .dealerLevels = 9,
                             .standardCost = {setting::trade::byItemNo, "0"}, .picture = true,
                             .accumulate = {n::thobjAccumulate}, .safetyStock = {n::thobjSafetyStock},
                             .quantityBreak = {n::thobjQuantityBreak}, .pgmark = true,
                             .assembled = {n::thobjAssembled}, .componentsOnNewLine = true, .process = false,
                             .timePromotion = {n::thobjTimePromotion},
                             .quantityPromotion = {n::thobjQuantityPromotion}, .gamount = false,
                             .quantityCountsAttached = true, .byLine = {n::thobjByLine, "!"}, .slipRate = false,
                             .editor = {n::thobjEditor}, .pole = {n::secondScreen, "1", true},
                             .poleChinese = {n::thobjPoleChinese, "0"}, .poleType = {n::thobjPoleType, "0"},
                             .poleWidth = {n::thobjPoleWidth, "00"}, .secondScreen = {n::thobjSecondScreen},
                             .screenLines = {n::thobjScreenLines}};
// Works on the SQL side whatever the host says. It does not accumulate, so each touch appends a
// line, and each touch on assembled goods brings its components. Line amounts are stored in
// gamount, which totals then adds up, so code that changes a quantity or price here has to write
// gamount too.
constexpr ItemProfile kThobjs{.name = "thobjs", .side = ItemProfile::Sql, .english = false, .stopSale = true,
                              .dealerSwitch = true, .combinedBarcode = kNever, .priceRule = {n::thobjsPriceRule},
                              .lastRule = '4', .dealerLevels = 5, .standardCost = {setting::trade::byItemNo, "0"},
                              .picture = true, .accumulate = kNever, .safetyStock = kNever, .quantityBreak = kNever,
                              .pgmark = false, .assembled = kAlways, .componentsOnNewLine = false, .process = false,
                              .timePromotion = kNever, .quantityPromotion = kNever, .gamount = true,
                              .quantityCountsAttached = true, .byLine = {n::thobjsByLine, "!"}, .slipRate = false,
                              .editor = {n::thobjsEditor}, .pole = {n::thobjsPole},
                              .poleChinese = {n::thobjsPoleChinese, "0"}, .poleType = {n::thobjsPoleType, "0"},
                              .poleWidth = {n::thobjsPoleWidth, "00"}, .secondScreen = kNever,
                              .screenLines = kNever};
// lastRule 3 shuts out the customer's own price: a rule setting of 4 is read as 0, the list price.
constexpr ItemProfile kThobjp{.name = "thobjp", .side = ItemProfile::HostChooses, .english = true, .stopSale = false,
                              .dealerSwitch = false, .combinedBarcode = kNever, .priceRule = {n::thobjpPriceRule},
                              .lastRule = '3', .dealerLevels = 5, .standardCost = {n::thobjpStandardCost, "1"},
                              .picture = false, .accumulate = {n::thobjpAccumulate}, .safetyStock = kNever,
                              .quantityBreak = kNever, .pgmark = false, .assembled = kNever,
                              .componentsOnNewLine = false, .process = false, .timePromotion = kNever,
                              .quantityPromotion = kNever, .gamount = false, .quantityCountsAttached = true,
                              .byLine = {n::thobjpByLine}, .slipRate = false, .editor = {n::thobjpEditor},
                              .pole = {n::menuItemPole}, .poleChinese = {n::menuItemPoleChinese, "0"},
                              .poleType = kNever, .poleWidth = kNever, .secondScreen = kNever, .screenLines = kNever};
// Goods with prmark go through the process form instead of line. Attached lines stay out of the
// quantity total, and added tax uses the slip's own rate.
constexpr ItemProfile kThobjpr{.name = "thobjpr", .side = ItemProfile::HostChooses, .english = true,
                               .stopSale = false, .dealerSwitch = false, .combinedBarcode = kNever,
                               .priceRule = {n::thobjprPriceRule}, .lastRule = '3', .dealerLevels = 5,
                               .standardCost = {setting::trade::byItemNo, "1"}, .picture = false,
                               .accumulate = {n::thobjprAccumulate}, .safetyStock = kNever, .quantityBreak = kNever,
                               .pgmark = false, .assembled = kNever, .componentsOnNewLine = false, .process = true,
                               .timePromotion = kNever, .quantityPromotion = kNever, .gamount = false,
                               .quantityCountsAttached = false, .byLine = {n::thobjprByLine}, .slipRate = true,
                               .editor = {n::thobjprEditor}, .pole = {n::thobjprPole},
                               .poleChinese = {n::thobjprPoleChinese, "0"}, .poleType = kNever, .poleWidth = kNever,
                               .secondScreen = kNever, .screenLines = kNever};

const QString kAttached = QStringLiteral("附");
const QString kPromoted = QStringLiteral("促");
const QString kDiscount = QStringLiteral("折");

Decimal hundredth() { return Decimal::fromString(u"0.01"); }

// One row of a query by column name; empty values when none was found.
struct Record {
    QStringList names;
    QVariantList values;
    bool found = false;
    // A name that is not among the columns, or a row that was not found, gives an invalid QVariant
    // instead of an error, so a misspelt column reads as an empty value.
    QVariant value(const QString& n) const { return values.value(names.indexOf(n)); }
    Decimal num(const QString& n) const { return number(value(n)); }
    QString text(const QString& n) const { return codepage::rtrim(value(n).toString()); }
    QDate date(const QString& n) const {
        const QVariant v = value(n);
        return v.metaType().id() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().trimmed(), Qt::ISODate);
    }
};

// Table, columns and condition become part of the SQL text, so they must be fixed by the code;
// anything from the slip or the button goes in values. The row comes back in the order of columns,
// which Record relies on.
Record first(const TouchSql& sql, const QString& table, const QStringList& columns, const QString& where,
             const QVariantList& values, const QString& failure = {}) {
    Record r{columns, {}, false};
    const auto rows = sql.rows("SELECT " + columns.join(u", ") + " FROM {" + table + "} WHERE " + where + " LIMIT 1",
                               values, failure);
    if (!rows.isEmpty()) {
        r.values = rows.first();
        r.found = true;
    }
    return r;
}

// Built once: 18 fixed names, listprice1 to listprice9 and ten pairs of maxqty and mprice, 47 in
// all. A field read from goodsRow has to be in this list, or it reads as empty.
QStringList goodsColumns() {
    static const QStringList c = [] {
        QStringList l{"goodno", "goodname", "listprice", "discrate", "kindno", "cost", "scost", "photopath",
                      "quantity", "safeqty", "stax", "notaxmk", "staxmk", "shmark", "zmark", "pgmark", "cobmk",
                      "prmark"};
        for (int i = 1; i <= 9; ++i) l << "listprice" + QString::number(i);
        for (int i = 1; i <= 10; ++i) l << "maxqty" + QString::number(i) << "mprice" + QString::number(i);
        return l;
    }();
    return c;
}

Record goodsRow(const TouchSql& sql, const QString& code, const QString& failure = {}) {
    return first(sql, s("goods"), goodsColumns(), s("goodno = ?"), {code}, failure);
}

// The first of `rows` by column `names` whose dates take in `today` and
// whose daily window (hh:mm as text, both ends in) takes in `time`.
Record promotionRow(const TouchSql& sql, const QString& table, const QStringList& columns, const QString& goodno,
                    const QDateTime& now) {
    const QStringList all = QStringList{"begdate", "enddate", "beghour", "begmin", "endhour", "endmin"} + columns;
    const auto rows = sql.rows("SELECT " + all.join(u", ") + " FROM {" + table + "} WHERE goodno = ?", {goodno});
    // Two digits each make text order the same as clock order: 9 and 5 become 09:05, which sorts
    // before 10:00.
    const auto hhmm = [](const Decimal& h, const Decimal& m) {
        return QString::number(h.toLongLong()).rightJustified(2, u'0') + u':' +
               QString::number(m.toLongLong()).rightJustified(2, u'0');
    };
    // Seconds are dropped, so a window that ends at 18:00 lasts until 18:00:59.
    const QString at = now.time().toString(u"HH:mm");
    for (const QVariantList& v : rows) {
        Record r{all, v, true};
        const QDate b = r.date(s("begdate")), e = r.date(s("enddate"));
        if (!b.isValid() || !e.isValid() || now.date() < b || now.date() > e) continue;
        if (at < hhmm(r.num(s("beghour")), r.num(s("begmin"))) || at > hhmm(r.num(s("endhour")), r.num(s("endmin"))))
            continue;
        return r;
    }
    return {};
}

// day1 … day7 all 0 (and `day10` too when asked): open; else the weekday's flag.
bool weekdayHolds(const Record& r, const QDate& day, bool withDay10, bool* open) {
    bool anyFlag = withDay10 && !r.num(s("day10")).isZero();
    for (int d = 1; d <= 7; ++d) anyFlag = anyFlag || !r.num("day" + QString::number(d)).isZero();
    *open = !anyFlag;
    // Qt counts Monday as 1 and Sunday as 7, so day1 is Monday. With only day6 set, a Wednesday
    // reads day3, finds 0 and fails. With only day10 set no weekday holds, which promotions uses
    // to refuse the sale.
    return *open || r.num("day" + QString::number(day.dayOfWeek())) == Decimal(1);
}

}  // namespace

void ItemHost::refreshLines() {
    if (auto* grid = qobject_cast<fw::Xbrowse*>(member(s("xbrowse1")))) grid->refresh();
}

const ItemProfile& itemProfile(ItemMember member) {
    switch (member) {
    case ItemMember::Thobj: return kThobj;
    case ItemMember::Thobjs: return kThobjs;
    case ItemMember::Thobjp: return kThobjp;
    case ItemMember::Thobjpr: return kThobjpr;
    }
    return kThobj;
}

// The working values of one touch.
struct ItemButton::Touch {
    explicit Touch(ItemHost& host, bool sqlSide) : sql(host, sqlSide), local(host, false) {}
    TouchSql sql;    // the member's side
    TouchSql local;  // the process tables
    bool english = false;
    QString code, ctm;
    int level = 0;
    Decimal ctmFactor = Decimal(1);
    QString goodno;  // resolved
    bool barcodeMatch = false;
    Decimal barcodePrice;
    QString remark;
    Record goods;
    Decimal pgmark;
    Decimal price, cost;
    // A row index, not a key: it stays right while lines are only appended, and once lines are
    // removed it must be reset, as promotions does.
    int touched = -1;  // row of the touched line
    bool appended = false, processed = false, stopped = false;
    Decimal raisedFrom;                 // the touched line's quantity before a raise
    QVector<double> appendedKeys;       // lines this touch appended for the goods
    QString attach() const { return english ? s("Attach") : kAttached; }
};

namespace {

// Moves the shared cursor and returns it, so that a field can be read in the same expression; the
// row that was current before is not restored.
db::Cursor& gotoLine(db::Cursor& l, int row) {
    l.gotoRow(row);
    return l;
}

// Takes the highest number, not the count, since numbers may have gaps: 1, 2 and 5 lead to 6 as
// the next. An empty slip gives 0. The cursor is left on the last row, so a write to another line
// needs gotoLine again.
int maxLineNo(db::Cursor& l) {
    Decimal m;
    for (int i = 0; i < l.rowsInOrder(); ++i) m = std::max(m, gotoLine(l, i).number(s("line_no")));
    return int(m.toLongLong());
}

// Raises the header's counter and writes it back before returning: 7 becomes 8, and 8 is the key.
// The counter is not lowered when promotions takes a line back, so that line's key is not given to
// a later one.
double nextKey(db::Cursor& h, const char* field) {
    const double key = double(h.number(s(field)).toLongLong() + 1);
    h.setValue(s(field), QVariant::fromValue(Decimal(qint64(key))));
    return key;
}

// A new line of the slip, current, with the slip's number.
void appendLine(db::Cursor& h, db::Cursor& l) {
    l.append();
    l.setValue(s("tradeno"), h.text(s("tradeno")));
}

void setNumber(db::Cursor& c, const char* field, const Decimal& v) { c.setValue(s(field), QVariant::fromValue(v)); }

}  // namespace

ItemButton::ItemButton(ItemMember member, ItemHost& host, QWidget* parent)
    : QWidget(parent), m_member(member), m_profile(itemProfile(member)), m_host(host) {
    setObjectName(QString::fromLatin1(m_profile.name));
    m_image = new QLabel(this);
    m_image->setObjectName(s("Image1"));
    m_image->setScaledContents(true);
    m_label = new QLabel(QStringLiteral("欄位說明"), this);
    m_label->setObjectName(s("Slabel1"));
    m_label->setWordWrap(true);
    m_priceShape = new QWidget(this);
    m_priceShape->setObjectName(s("Shape1"));
    m_price = new QLineEdit(this);
    m_price->setObjectName(s("Stextbox1"));
    m_price->setEnabled(false);
    m_price->setText(Decimal().toString(m_host.cPridec));
    m_nameShape = new QWidget(this);
    m_nameShape->setObjectName(s("Shape2"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(s("Stextbox2"));
    m_name->setEnabled(false);
    m_touch = new QPushButton(this);
    m_touch->setObjectName(s("Shape3"));
    m_touch->setFlat(true);
    m_touch->setStyleSheet(s("background: transparent; border: none;"));
    connect(m_touch, &QPushButton::clicked, this, &ItemButton::touch);
    resize(100, 80);
}

void ItemButton::resizeEvent(QResizeEvent* e) {
    const QRect all(QPoint(0, 0), e->size());
    // At 100 by 80 the strip is 22 high, with the price at 36 and the name at 58. A third of the
    // height is the limit for low buttons, so the two strips never cover more than two thirds.
    const int strip = std::min(22, all.height() / 3);
    m_image->setGeometry(all);
    m_label->setGeometry(all);
    m_priceShape->setGeometry(0, all.height() - 2 * strip, all.width(), strip);
    m_price->setGeometry(m_priceShape->geometry());
    m_nameShape->setGeometry(0, all.height() - strip, all.width(), strip);
    m_name->setGeometry(m_nameShape->geometry());
    m_touch->setGeometry(all);
    QWidget::resizeEvent(e);
}

void ItemButton::refresh() {
    m_label->setText(pgoodname);
    m_name->setText(pgoodname);
    m_price->setText(pprice.toString(m_host.cPridec));
    pshowpic = m_host.pshowpic;
    pshowpri = m_host.pshowpri;
    // The name strip goes with the picture, since without a picture the label already carries the
    // name.
    pshowname = m_host.pshowpic;
    if (pshowpic) {
        m_label->hide();
        const QString path = ppath.trimmed();
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            m_image->setPixmap(QPixmap::fromImage(files::readPicture(path)));
            m_image->show();
        } else {
            m_image->hide();
            m_image->clear();
        }
    } else {
        m_label->show();
        m_image->hide();
        m_image->clear();
    }
    m_priceShape->setVisible(pshowpri);
    m_price->setVisible(pshowpri && !pprice.isZero());
    m_nameShape->setVisible(pshowname);
    m_name->setVisible(pshowname);
    // An empty button hides its parts after the settings above may have shown them, so this has to
    // stay behind them.
    if (pgoodno.trimmed().isEmpty())
        for (QWidget* w : {static_cast<QWidget*>(m_priceShape), static_cast<QWidget*>(m_nameShape),
                           static_cast<QWidget*>(m_price), static_cast<QWidget*>(m_name),
                           static_cast<QWidget*>(m_image), static_cast<QWidget*>(m_label)})
            w->hide();
    m_touch->raise();
}

void ItemButton::touch() {
    const bool sqlSide = m_profile.side == ItemProfile::Sql ||
                         (m_profile.side == ItemProfile::HostChooses && m_host.props.psqlquery);
    Touch t(m_host, sqlSide);
    t.english = m_profile.english && setting::system::english() == u"!";
    t.code = pgoodno.trimmed();
    t.ctm = m_host.box(s("fgetkey2")).trimmed();
    if (t.code.isEmpty()) return;
    try {
        run(t);
    } catch (const TouchStop&) {
        // The failure is shown; what the touch wrote stays.
    }
}

// The order of steps matters: customer sets the level and factor and findGoods the goods row that
// priceAndCost reads, and line sets touched, which the steps after it use. quantityBreak comes
// before promotions because a time promotion takes its percentage from saleprice2, which the break
// may just have replaced.
void ItemButton::run(Touch& t) {
    if (m_profile.stopSale && stopped(t)) return;
    customer(t);
    if (findGoods(t)) {
        priceAndCost(t);
        if (m_profile.process && !t.goods.num(s("prmark")).isZero()) {
            // A cancelled form ends the touch here, before the slip, the totals or the displays
            // have changed.
            if (!processGoods(t)) return;
        } else {
            line(t);
            if (m_profile.quantityBreak()) quantityBreak(t);
            if (m_profile.pgmark && t.pgmark == Decimal(1)) {
                gotoLine(m_host.opitem(), t.touched);
                m_host.pgmarkAction();
            }
            if (m_profile.assembled() && t.goods.num(s("cobmk")) == Decimal(1) &&
                (t.appended || !m_profile.componentsOnNewLine))
                components(t);
            promotions(t);
        }
    } else {
        msgbox(t.english ? QStringLiteral("S The absence of such goods, please re-enter")
                         : QStringLiteral("S 無此貨品,請重新輸入"));
    }
    // Also reached when the goods were not found: touched is then still -1, and the totals are
    // worked out for the slip as it is. totals is evaluated first and leaves the cursor on the
    // line that displays shows.
    displays(t, totals(t));
    if (m_profile.editor() && !t.processed) m_host.lineEditor();
}

bool ItemButton::stopped(Touch& t) {
    // Looked up by the button's own code, before any barcode is resolved. Both days count: a stop
    // from the 1st to the 5th refuses the 5th and sells again on the 6th. A gmark other than 0, or
    // a missing date, means no stop.
    const Record r = first(t.sql, s("endsales"), {"gmark", "besdate", "eesdate"}, s("goodno = ?"), {t.code});
    const QDate today = rt::state()._xtoday;
    const QDate b = r.date(s("besdate")), e = r.date(s("eesdate"));
    if (!r.found || !r.num(s("gmark")).isZero() || !b.isValid() || !e.isValid() || today < b || today > e)
        return false;
    msgbox(QStringLiteral("S 此商品目前於") + rt::formatDate(b) + u'~' + rt::formatDate(e) +
           QStringLiteral("停賣狀態,請選擇其它商品"));
    return true;
}

void ItemButton::customer(Touch& t) {
    const Record c = first(t.sql, s("ctm"), {"outside", "discrate"}, s("ctmno = ?"), {t.ctm});
    t.level = int(c.num(s("outside")).toLongLong());
    // A rate of 90 gives a factor of 0.9. No customer, or a rate of 0, gives 1 and not a price of
    // nothing.
    t.ctmFactor = c.num(s("discrate")).isZero() ? Decimal(1) : c.num(s("discrate")) * hundredth();
    // Level 0 lies outside the range priceAndCost accepts for dealer prices, so it picks the plain
    // list price.
    if (m_profile.dealerSwitch && setting::trade::dealerLevels() == u"0") t.level = 0;
}

bool ItemButton::findGoods(Touch& t) {
    const auto lookup = [&t](const QString& code) {
        Record g = first(t.sql, s("goods"), {"goodno"}, s("goodno = ?"), {code});
        if (!g.found) g = first(t.sql, s("goods"), {"goodno"}, s("gbarcode = ?"), {code});
        return g;
    };
    if (m_profile.pgmark) t.pgmark = first(t.sql, s("goods"), {"pgmark"}, s("goodno = ?"), {t.code}).num(s("pgmark"));
    if (m_profile.combinedBarcode()) {
        // Starts count from 1. With start 3 and length 5 the code 2112345678 gives 12345; a
        // setting that is empty or not a number reads as 0 and gives an empty part.
        const auto part = [&](const setting::Setting& from, const setting::Setting& length) {
            const int start = from().toInt(), len = length().toInt();
            return start > 0 && len > 0 ? t.code.mid(start - 1, len) : QString();
        };
        t.remark = part(setting::touch::barcodeRemarkStart, setting::touch::barcodeRemarkLength);
        const Record g = lookup(part(setting::touch::barcodeGoodsStart, setting::touch::barcodeGoodsLength).trimmed());
        if (g.found) {
            t.barcodeMatch = true;
            t.goodno = g.text(s("goodno"));
            t.barcodePrice = Decimal::fromString(part(setting::touch::barcodePriceStart, setting::touch::barcodePriceLength).trimmed());
        }
    }
    // Without a match in the combined code, the whole code is looked up, as goods number first and
    // then as barcode. If that fails as well, the code itself stays as goodno, the goods row is
    // not found and run shows its message.
    if (!t.barcodeMatch) {
        const Record g = lookup(t.code);
        t.goodno = g.found ? g.text(s("goodno")) : t.code;
    }
    t.goods = goodsRow(t.sql, t.goodno);
    return t.goods.found;
}

void ItemButton::priceAndCost(Touch& t) {
    const Record& g = t.goods;
    const int pridec = m_host.cPridec;
    t.cost = g.num(m_profile.standardCost() ? s("scost") : s("cost"));
    const Decimal list = g.num(s("listprice"));
    if (m_profile.combinedBarcode() && t.barcodeMatch) {
        t.price = t.barcodePrice;
    } else if (m_member == ItemMember::Thobj && list < Decimal() && g.text(s("kindno")).startsWith(QStringLiteral("折扣"))) {
        // Goods of the discount kind with a negative list price keep it as it is; dealer levels
        // and rates do not apply to it.
        t.price = list;
    } else {
        // A level beyond the profile's dealerLevels gives the list price: level 6 with 5 levels
        // reads listprice, not listprice6.
        const Decimal dealer = t.level >= 1 && t.level <= m_profile.dealerLevels
                                   ? g.num("listprice" + QString::number(t.level))
                                   : list;
        const QString v = m_profile.priceRule.text();
        // Just one character from 0 to lastRule counts as a rule; an empty or longer text, or 4
        // where lastRule is 3, falls back to 0.
        const char rule = v.size() == 1 && v.at(0) >= u'0' && v.at(0).toLatin1() <= m_profile.lastRule ? v.at(0).toLatin1() : '0';
        switch (rule) {
        case '1': t.price = dealer; break;
        case '2': {
            const Decimal rate = g.num(s("discrate"));
            t.price = (dealer * (rate.isZero() ? Decimal(1) : rate * hundredth())).rounded(pridec);
            break;
        }
        case '3': t.price = (dealer * t.ctmFactor).rounded(pridec); break;
        case '4': {
            const Record c = first(t.sql, s("cgitem"), {"saleprice", "edate"}, s("goodno = ? AND ctmno = ?"),
                                   {t.goodno, t.ctm});
            const QDate until = c.date(s("edate"));
            // The customer's price holds through its end date, and without an end date for good.
            // An expired or missing one gives 0, which the check after the switch turns into the
            // list price.
            t.price = c.found && (!until.isValid() || until >= m_host.now().date()) ? c.num(s("saleprice")) : Decimal();
            break;
        }
        default: t.price = list;
        }
    }
    // Catches the ways of ending at 0, such as a dealer price that was not filled in.
    if (t.price.isZero()) t.price = list;
    if (m_profile.picture && m_host.nPshowipicx == 1)
        if (QWidget* photo = m_host.member(s("gphoto")))
            if (auto* image = photo->findChild<QLabel*>(s("image3"))) {
                const QString path = g.text(s("photopath")).trimmed();
                const QString file = !path.isEmpty() && QFileInfo::exists(path) ? path : s("emplogo.bmp");
                image->setPixmap(QPixmap::fromImage(files::readPicture(file)));
                image->setProperty("file", file);
            }
}

void ItemButton::line(Touch& t) {
    db::Cursor& h = m_host.outp();
    db::Cursor& l = m_host.opitem();
    const int qtydec = m_host.cQtydec;
    if (m_profile.accumulate()) {
        // The first line of the same goods that is not attached takes the quantity; a component
        // that happens to be the same goods is passed over.
        for (int i = 0; i < l.rowsInOrder(); ++i) {
            gotoLine(l, i);
            if (codepage::rtrim(l.text(s("goodno"))) != t.goodno || l.text(s("okind")).trimmed() == t.attach())
                continue;
            t.touched = i;
            t.raisedFrom = l.number(s("tradeqty"));
            break;
        }
    }
    Decimal qty(1);
    if (t.touched >= 0) {
        qty = t.raisedFrom + Decimal(1);
        setNumber(gotoLine(l, t.touched), "tradeqty", qty);
        for (int i = 0; i < l.rowsInOrder(); ++i) {
            gotoLine(l, i);
            // gnote15 holds a component's quantity per set, so it is multiplied by the new
            // quantity and not by the rise: 2 per set with 3 sets gives 6.
            if (codepage::rtrim(l.text(s("prodno"))) == t.goodno && l.text(s("okind")).trimmed() == t.attach())
                setNumber(l, "tradeqty", (Decimal::fromString(l.text(s("gnote15")).trimmed()) * qty).rounded(qtydec));
        }
    } else {
        // The line number is worked out before appendLine, because reading the numbers moves the
        // cursor, and the field writes below need the new row to be current.
        const int lineNo = maxLineNo(l) + 1;
        const double key = nextKey(h, "imaxno");
        const double bundle = m_profile.process ? nextKey(h, "bmaxno") : 0;
        appendLine(h, l);
        setNumber(l, "line_no", Decimal(lineNo));
        l.setValue(s("goodno"), t.goodno);
        setNumber(l, "tradeqty", qty);
        setNumber(l, "saleprice", t.price);
        setNumber(l, "saleprice2", t.price);
        setNumber(l, "pkno", Decimal(qint64(key)));
        l.setValue(s("rem"), t.remark);
        setNumber(l, "cost", t.cost);
        setNumber(l, "stax", t.goods.num(s("stax")));
        if (m_profile.gamount) setNumber(l, "gamount", shipments::lineAmount(qty, t.price, m_host.cAmodec));
        if (m_profile.process) setNumber(l, "bpkno", Decimal(qint64(bundle)));
        t.touched = l.currentIndex();
        t.appended = true;
        t.appendedKeys << key;
    }
    if (m_profile.safetyStock()) {
        // The whole line quantity is taken off the stock, not only the unit just added. With 10 in
        // stock, a safety level of 5 and a line of 6, 4 are left and the message appears; the sale
        // goes on.
        const Decimal left = t.goods.num(s("quantity")) - qty;
        if (left < t.goods.num(s("safeqty")))
            msgbox(QStringLiteral("S注意!銷售後庫存量: ") + left.toString(qtydec).rightJustified(13).trimmed() +
                   QStringLiteral(" 將小於安全庫存"));
    }
}

void ItemButton::quantityBreak(Touch& t) {
    if (t.touched < 0) return;
    db::Cursor& l = m_host.opitem();
    const Decimal q = gotoLine(l, t.touched).number(s("tradeqty"));
    const Record g = goodsRow(t.sql, t.goodno);
    if (!g.found) return;
    const auto tier = [&g](int i, const char* f) { return g.num(s(f) + QString::number(i)); };
    // An optional, so that a tier price of 0 counts as found and does not let the search go on.
    std::optional<Decimal> price;
    // Takes the first tier whose limit is not below the quantity, which needs limits that rise
    // with the tier number. With limits 5 and 10 at prices 20 and 18, a quantity of 5 costs 20 and
    // one of 6 costs 18.
    for (int i = 1; i <= 10 && !price; ++i)
        if (!tier(i, "maxqty").isZero() && q <= tier(i, "maxqty")) price = tier(i, "mprice");
    // Above all limits the highest filled tier applies, so 11 still costs 18. With no tier filled
    // the plain list price is written.
    for (int i = 10; i >= 1 && !price; --i)
        if (!tier(i, "maxqty").isZero() && q > tier(i, "maxqty")) price = tier(i, "mprice");
    const Decimal p = price.value_or(g.num(s("listprice")));
    gotoLine(l, t.touched);
    setNumber(l, "saleprice", p);
    setNumber(l, "saleprice2", p);
    setNumber(l, "discrate", Decimal(100));
    l.bottom();
}

void ItemButton::components(Touch& t) {
    if (!first(t.sql, s("bom"), {"prodno"}, s("prodno = ?"), {t.goodno}).found) return;
    db::Cursor& h = m_host.outp();
    db::Cursor& l = m_host.opitem();
    const auto parts = t.sql.rows(s("SELECT goodno, bomqty FROM {bitem} WHERE prodno = ? ORDER BY line_no"), {t.goodno});
    for (const QVariantList& p : parts) {
        const QString part = codepage::rtrim(p.value(0).toString());
        const Decimal qty = number(p.value(1));
        const Record g = first(t.sql, s("goods"), {"cost", "scost"}, s("goodno = ?"), {part});
        const Decimal cost = g.num(m_profile.standardCost() ? s("scost") : s("cost"));
        const int lineNo = maxLineNo(l) + 1;
        const double key = nextKey(h, "imaxno");
        appendLine(h, l);
        setNumber(l, "line_no", Decimal(lineNo));
        l.setValue(s("goodno"), part);
        // The quantity for one set. No sale price is written: the set is charged on its own line.
        setNumber(l, "tradeqty", qty);
        setNumber(l, "pkno", Decimal(qint64(key)));
        setNumber(l, "cost", cost);
        l.setValue(s("okind"), kAttached);
        if (m_profile.gamount) setNumber(l, "gamount", Decimal());
        // prodno ties the component to its set and gnote15 keeps the quantity per set; line and
        // the take-back in promotions need both to rescale it.
        if (m_profile.componentsOnNewLine) {
            l.setValue(s("prodno"), t.goodno);
            l.setValue(s("gnote15"), qty.toString(m_host.cQtydec).rightJustified(13));
        }
        t.appendedKeys << key;
    }
}

void ItemButton::promotions(Touch& t) {
    db::Cursor& h = m_host.outp();
    db::Cursor& l = m_host.opitem();
    const QDateTime now = m_host.now();
    const int pridec = m_host.cPridec;
    if (m_profile.timePromotion()) {
        const Record r = promotionRow(t.sql, s("gpromotion1"),
                                      {"day1", "day2", "day3", "day4", "day5", "day6", "day7", "day10", "promprice",
                                       "promdis"},
                                      t.goodno, now);
        bool open = false;
        if (r.found && weekdayHolds(r, now.date(), true, &open)) {
            const Decimal price = r.num(s("promprice")), dis = r.num(s("promdis"));
            // Only a new line is priced; a raised one keeps the price it has.
            if (t.appended && (!price.isZero() || !dis.isZero())) {
                gotoLine(l, t.touched);
                // A promotion price wins over a percentage. With no price, a percentage of 80 on a
                // saleprice2 of 50 gives 40, and saleprice2 is overwritten with it too.
                const Decimal p = price.isZero() ? (l.number(s("saleprice2")) * dis * hundredth()).rounded(pridec) : price;
                setNumber(l, "saleprice2", p);
                setNumber(l, "saleprice", p);
                l.setValue(s("okind"), kPromoted);
            }
        } else if (r.found && r.num(s("day10")) == Decimal(1)) {
            // day10 at 1 means the goods may be sold only on the flagged days, so a day without
            // its flag refuses the touch instead of leaving the normal price.
            t.stopped = true;
        }
    }
    // Removal runs from the last row up, so that the rows still to be visited keep their index.
    // Lines are known by pkno, since one touch may have appended components on rows of their own.
    if (t.stopped) {
        msgbox(QStringLiteral("S 此商品為限時促銷"));
        // The touch is taken back: its lines go, a raised line is lowered again.
        for (int i = l.rowsInOrder() - 1; i >= 0; --i)
            if (t.appendedKeys.contains(double(gotoLine(l, i).number(s("pkno")).toLongLong()))) l.remove();
        // A raised line goes back to raisedFrom, and its components with it: from 3 sets back to
        // 2, a component of 2 per set returns to 4.
        if (!t.appended && t.touched >= 0) {
            const Decimal qty = t.raisedFrom;
            setNumber(gotoLine(l, t.touched), "tradeqty", qty);
            for (int i = 0; i < l.rowsInOrder(); ++i) {
                gotoLine(l, i);
                if (codepage::rtrim(l.text(s("prodno"))) == t.goodno && l.text(s("okind")).trimmed() == t.attach())
                    setNumber(l, "tradeqty",
                              (Decimal::fromString(l.text(s("gnote15")).trimmed()) * qty).rounded(m_host.cQtydec));
            }
        }
        // Tells totals and displays to use the last line, as the touched one may be gone.
        t.touched = -1;
        return;
    }
    if (!m_profile.quantityPromotion()) return;
    const Record r = promotionRow(
        t.sql, s("gpromotion2"),
        {"day1", "day2", "day3", "day4", "day5", "day6", "day7", "goodno2", "tradeqty", "tradeqty2", "promprice", "promdis"},
        t.goodno, now);
    bool open = false;
    if (!r.found || !weekdayHolds(r, now.date(), false, &open)) return;
    AddOnPick pick;
    pick.lcMgoodname = t.goods.text(s("goodname"));
    pick.lcRet_goodno = r.text(s("goodno2"));
    const Record add = first(t.sql, s("goods"), {"goodname", "cost", "listprice"}, s("goodno = ?"), {pick.lcRet_goodno});
    pick.lcRet_goodname = add.text(s("goodname"));
    pick.lnRet_gcost = add.num(s("cost"));
    pick.lnRet_listprice = add.num(s("listprice"));
    // Attached, discount and promoted lines do not count towards the quantity needed, nor do lines
    // marked Y, which have already earned an add-on.
    Decimal count;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        gotoLine(l, i);
        const QString kind = l.text(s("okind")).trimmed();
        if (codepage::rtrim(l.text(s("goodno"))) != t.goodno || kind == kAttached || kind == kDiscount ||
            kind == kPromoted || l.text(s("gnote15")).trimmed() == u"Y")
            continue;
        count += l.number(s("tradeqty")).rounded(m_host.cQtydec);
    }
    const int lastLine = l.rowsInOrder() > 0 ? int(gotoLine(l, l.rowsInOrder() - 1).number(s("line_no")).toLongLong()) : 0;
    const Decimal need = r.num(s("tradeqty"));
    pick.lnMaxqty = count.isZero() ? Decimal() : (need / count).truncated(0) * r.num(s("tradeqty2"));
    // The picker opens only once enough has been bought: with 2 needed, a quantity of 1 does not
    // open it and a second unit does.
    if (need > Decimal() && need <= count) m_host.addOnPicker(pick);
    if (!(pick.lnRet_gqty > Decimal()) || pick.lnRet_ok != 1) return;
    const double key = nextKey(h, "imaxno");
    // Marks the lines of these goods as used, so that a later touch does not count them for
    // another add-on.
    for (int i = 0; i < l.rowsInOrder(); ++i)
        if (codepage::rtrim(gotoLine(l, i).text(s("goodno"))) == t.goodno) l.setValue(s("gnote15"), s("Y"));
    const Decimal promprice = r.num(s("promprice"));
    // A promotion price above 0 wins; otherwise the percentage is taken from the add-on's own list
    // price, so 50 on 30 gives 15.
    const Decimal price = promprice > Decimal() ? promprice
                                                : (r.num(s("promdis")) * hundredth() * pick.lnRet_listprice).rounded(pridec);
    appendLine(h, l);
    setNumber(l, "line_no", Decimal(lastLine + 1));
    l.setValue(s("goodno"), pick.lcRet_goodno);
    setNumber(l, "tradeqty", pick.lnRet_gqty);
    setNumber(l, "saleprice", price);
    setNumber(l, "saleprice2", price);
    setNumber(l, "cost", pick.lnRet_gcost);
    l.setValue(s("okind"), kPromoted);
    l.setValue(s("gnote15"), s("Y"));
    setNumber(l, "pkno", Decimal(qint64(key)));
}

bool ItemButton::processGoods(Touch& t) {
    db::Cursor& h = m_host.outp();
    db::Cursor& l = m_host.opitem();
    ProcessForm form;
    form.name = setting::touch::processForm() == u"0" ? s("prbom1") : s("prbom1k");
    db::Database& db = t.local.database();
    db::DataSession session(db, schema::registry());
    form.session = &session;
    form.cTfileprbitem = rt::tempfile(s("F"));
    form.cTaliasprbitem = rt::state()._xalias.toLower();
    // The work table goes however the touch ends.
    struct Erase {
        db::DataSession& session;
        QString file;
        // Declared after session, so it runs while the session is still open, on cancel and on an
        // exception too.
        ~Erase() { rt::erasetemp(session, file); }
    } erase{session, form.cTfileprbitem};
    db::Cursor& work = rt::createdbf(session, form.cTfileprbitem,
                                     {s("goodno C(20)"), s("mkno C(10)"), s("pkno N(10,0)"), s("mkspec C(250)"),
                                      s("mkname C(40)"), s("chomk N(1,0)"), s("saleprice N(14,4)"),
                                      s("mkspec2 C(250)"), s("pklist2 C(250)"), s("pklist3 C(250)")});
    const QString table = db.tempQualified(form.cTaliasprbitem);
    for (const QVariantList& r : t.local.rows(s("SELECT p.goodno, p.mkno, p.pkno, m.mkname FROM {prbitem} p "
                                                "LEFT JOIN {makei} m ON m.mkno = p.mkno WHERE p.goodno = ?"),
                                              {t.goodno}))
        db.exec(s("INSERT INTO %1 (goodno, mkno, pkno, mkname) VALUES (?, ?, ?, ?)").arg(table),
                {codepage::rtrim(r.value(0).toString()), codepage::rtrim(r.value(1).toString()),
                 number(r.value(2)).toLongLong(), codepage::rtrim(r.value(3).toString())});
    // The rows went in by SQL and not through the cursor, which has to read them again before the
    // form uses it.
    work.requery();
    work.top();
    m_host.processForm(form);
    if (form.lnCancelmk == 0) return false;
    struct Chosen {
        qint64 pkno;
        QString mkname, mkspec;
    };
    db.exec(s("DELETE FROM %1 WHERE chomk <> 1").arg(table));
    QString picks;
    QVector<Chosen> chosen;
    for (const QVariantList& r :
         db.rows(s("SELECT pkno, mkname, mkspec FROM %1 ORDER BY %2").arg(table, db::Dialect::quote(db::rowidName())))) {
        chosen << Chosen{number(r.value(0)).toLongLong(), r.value(1).toString(), r.value(2).toString()};
        // Steps 3 and 7 give the text 3,7, with a comma after the last as well; the product line
        // and each step line carry the same text.
        picks += QString::number(chosen.back().pkno) + u',';
    }
    const double key = nextKey(h, "imaxno");
    const double bundle = nextKey(h, "bmaxno");
    int lineNo = maxLineNo(l);
    appendLine(h, l);
    setNumber(l, "line_no", Decimal(++lineNo));
    l.setValue(s("goodno"), t.goodno);
    setNumber(l, "tradeqty", form.lnPrtradeqty);
    setNumber(l, "saleprice", form.lnPramount);
    setNumber(l, "saleprice2", form.lnPramount);
    setNumber(l, "pkno", Decimal(qint64(key)));
    setNumber(l, "cost", t.cost);
    setNumber(l, "stax", t.goods.num(s("stax")));
    l.setValue(s("pklist1"), picks);
    l.setValue(s("pklist2"), form.lcPklist2);
    l.setValue(s("pklist3"), form.lcPklist3);
    setNumber(l, "bpkno", Decimal(qint64(bundle)));
    const int product = l.currentIndex();
    // Each chosen step becomes an attached line with the product's quantity and its bpkno. It gets
    // no goods number and no price, since the amount from the form stands on the product line.
    for (const Chosen& r : chosen) {
        const double k = nextKey(h, "imaxno");
        appendLine(h, l);
        setNumber(l, "line_no", Decimal(++lineNo));
        setNumber(l, "pkno", Decimal(qint64(k)));
        l.setValue(s("goodname2"), u'-' + r.mkname.trimmed());
        setNumber(l, "tradeqty", form.lnPrtradeqty);
        l.setValue(s("rem"), r.mkspec.trimmed());
        l.setValue(s("pklist1"), picks);
        l.setValue(s("okind"), kAttached);
        setNumber(l, "bpkno", Decimal(qint64(bundle)));
    }
    // Numbers all lines from 1 again, which also closes gaps among the earlier lines.
    for (int i = 0; i < l.rowsInOrder(); ++i) setNumber(gotoLine(l, i), "line_no", Decimal(i + 1));
    l.bottom();
    t.touched = product;
    t.processed = true;
    return true;
}

Decimal ItemButton::totals(Touch& t) {
    db::Cursor& h = m_host.outp();
    db::Cursor& l = m_host.opitem();
    const int amodec = m_host.cAmodec, qtydec = m_host.cQtydec;
    Decimal qty, amount;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        gotoLine(l, i);
        if (m_profile.quantityCountsAttached || l.text(s("okind")).trimmed() != kAttached) qty += l.number(s("tradeqty"));
        amount += m_profile.gamount ? l.number(s("gamount")).rounded(amodec)
                                    : shipments::lineAmount(l.number(s("tradeqty")), l.number(s("saleprice")), amodec);
    }
    const int lines = l.rowsInOrder();
    m_host.setBox(s("stextbox8"), QString::number(lines));
    m_host.setBox(s("stextbox9"), qty.rounded(qtydec).toString(qtydec));
    m_host.setBox(s("getkey6"), amount.toString(amodec));

    Decimal taxamount = amount, taxamount0;
    const bool byLine = m_profile.byLine();
    if (byLine) {
        // The taxable sum is built up from the marks of the goods. A line of 2 at 50 with staxmk
        // 1, shmark 0 and stax 3 adds 100 and takes off 6, so 94 remain; a line with notaxmk set
        // does not add its amount.
        taxamount = Decimal();
        const QString failure = m_member == ItemMember::Thobjs ? QStringLiteral("S 通道無法建立，請重新進入系統。") : QString();
        for (int i = 0; i < l.rowsInOrder(); ++i) {
            gotoLine(l, i);
            const Decimal q = l.number(s("tradeqty"));
            const Decimal a = shipments::lineAmount(q, l.number(s("saleprice")), amodec);
            const Record g = first(t.sql, s("goods"), {"notaxmk", "staxmk", "shmark", "zmark", "stax"}, s("goodno = ?"),
                                   {codepage::rtrim(l.text(s("goodno")))}, failure);
            if (g.num(s("notaxmk")).isZero()) taxamount += a;
            if (g.num(s("staxmk")) == Decimal(1) && g.num(s("shmark")).isZero())
                taxamount -= (q * g.num(s("stax"))).rounded(amodec);
            // Summed apart and taken off taxamount below, before the added tax is worked out; the
            // header keeps both sums.
            if (g.num(s("zmark")) == Decimal(1)) taxamount0 += a;
        }
    }
    setNumber(h, "taxamount", taxamount);
    setNumber(h, "taxamount0", taxamount0);
    // The tax in the box stands unless tax is added to the slip; only then is it worked out anew,
    // at the slip's rate or at 5 percent.
    Decimal tax = Decimal::fromString(m_host.box(s("getkey7")).trimmed());
    const QString kind = m_host.box(s("getkey11")).trimmed();
    if (kind == (t.english ? QStringLiteral("Plus_tax") : QStringLiteral("三聯"))) {
        const Decimal rate = m_profile.slipRate ? h.number(s("taxrate")) : Decimal(5);
        const shipments::TaxRules rules{.decimals = amodec};
        tax = shipments::headerTax(shipments::TaxAdded, byLine ? taxamount - taxamount0 : amount, rate, rules);
    }
    m_host.setBox(s("getkey7"), tax.toString(amodec));
    m_host.setBox(s("stextbox3"), (tax + amount).toString(amodec));

    // The loops above moved the cursor. It goes back to the touched line, or to the last one when
    // there is none, because the boxes below and displays read the current row.
    if (t.touched >= 0 && t.touched < l.rowsInOrder()) l.gotoRow(t.touched);
    else if (lines > 0) l.bottom();
    m_host.refreshLines();
    const bool onLine = l.hasRow();
    const QString name =
        onLine ? goodsRow(t.sql, codepage::rtrim(l.text(s("goodno")))).text(s("goodname")) : QString();
    m_host.setBox(s("stextbox1"), codepage::big5Left(name, 12));
    m_host.setBox(s("stextbox2"), onLine ? l.number(s("line_no")).toString(0) : QString());
    m_host.setBox(s("stextbox10"), onLine ? l.number(s("tradeqty")).toString(qtydec) : QString());
    return tax + amount;
}

void ItemButton::displays(Touch& t, const Decimal& grand) {
    db::Cursor& l = m_host.opitem();
    if (m_profile.secondScreen()) {
        const SecondScreen screen(t.sql);
        // Rows under the touched code's goods name, blank for a code that is
        // no goods code.
        const QString name = codepage::rtrim(goodsRow(t.sql, t.code).text(s("goodname")));
        const auto shown = [&](bool withRow) {
            OrderLine o;
            o.goodname2 = name;
            o.tradeqty = l.number(s("tradeqty"));
            o.saleprice = l.number(s("saleprice"));
            if (withRow) {
                o.pkno = double(l.number(s("pkno")).toLongLong());
                o.okind = l.text(s("okind"));
                o.gnote2 = l.text(s("gnote2"));
                o.rem = l.text(s("rem"));
                o.prtmark = int(l.number(s("prtmark")).toLongLong());
            }
            return o;
        };
        // With nothing touched the cursor stands on the last line, which is not news to the
        // screen, so no row is sent and only the summary follows.
        if (m_profile.screenLines() && t.touched >= 0 && t.touched < l.rowsInOrder()) {
            gotoLine(l, t.touched);
            screen.append(shown(true));
        }
        if (l.hasRow())
            screen.summary(shown(false), grand, l.rowsInOrder(), m_host.cQtydec, m_host.cPridec, m_host.cAmodec);
    }
    // An empty slip has no current row to show, so the pole is left as it is.
    if (!m_profile.pole() || !l.hasRow()) return;
    const bool chinese = m_profile.poleChinese();
    // A profile without a poleType setting uses the fixed layout and needs no width.
    PoleLayout layout = m_profile.poleType.named()
                            ? PoleLayout::configured(chinese, m_profile.poleType.text(), m_profile.poleWidth.text())
                            : PoleLayout::fixed(chinese);
    layout.itemRows = true;
    // The name with the blanks of its field after it.
    const int width = schema::registry().findTable(s("st"), s("goods"))->field(s("goodname"))->width;
    const QString name = codepage::big5Pad(
        codepage::rtrim(goodsRow(t.sql, codepage::rtrim(l.text(s("goodno")))).text(s("goodname"))), width);
    showOnPole(m_host.polePort(), m_host.props.pdispport, layout,
               {name, l.number(s("tradeqty")), l.number(s("saleprice")), grand, m_host.cQtydec, m_host.cAmodec});
}

}  // namespace zq::touch
