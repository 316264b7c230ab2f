/*
 * Builds three small windows around the goods master: an editor for further fields of the current
 * goods row, a dialog that asks for one goods code, and a list of quoted prices. The editor shares
 * the session of the goods window, binds its inputs to the goods cursor there and follows the mode
 * given in the dialog request, so it has no saving step of its own. The supplier's name is the one
 * value it queries itself, again on each refresh. The price list shows rows prepared by its caller
 * and lets go of them when it closes.
 */
#include "masterdata/goodsn.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "framework/lookups.h"
#include "masterdata/goods.h"
#include "masterdata/partners.h"
#include "platform/db/cursor.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "schema/schema.h"

namespace zq::md {

namespace {

const QString kGoods = QStringLiteral("goods");

// Looks for the goods window in three steps: the owner named in the request, then the window
// opened under the name goods, then a GoodsWindow somewhere inside that one. The result is null
// when none of them fits.
fw::StdForms* goodsWindowOf(const rt::WindowArgs& args) {
    if (auto* w = qobject_cast<GoodsWindow*>(args.as<fw::DialogRequest>().owner.data())) return w;
    QWidget* open = rt::openedWindow(QStringLiteral("goods"));
    if (auto* w = qobject_cast<GoodsWindow*>(open)) return w;
    return open ? open->findChild<GoodsWindow*>() : nullptr;
}

}  // namespace

// ---- goodsn ----

Goodsn::Goodsn(const rt::WindowArgs& args) : StdForms(QStringLiteral("goodsn")) {
    setWindowTitle(QStringLiteral("MORE"));
    // The fields edit the goods window's pending row, so its save or undo covers them.
    shareSession(goodsWindowOf(args));
    // Tells addField which columns really exist in goods, and so which inputs can be bound.
    const db::TableDef& def = schema::registry().tableDef(QStringLiteral("st"), kGoods);
    const QString qtyPic = rt::getimk(13, setting::decimals::quantity());
    const QString costPic = rt::getimk(14, setting::decimals::price());
    const QString factor = QStringLiteral("99999.9999");

    auto* grid = new QGridLayout(form());
    int line = 0;
    // A field in column 0 takes a new grid row and moves `line` on; one in column 1 joins the row
    // just taken, so it must be added right after its left-hand partner. The first pair shows it:
    // quantity goes to row 0 and makes `line` 1, then safeqty goes to row 1 - 1 = 0, column 1.
    auto addField = [&](const QString& column, const QString& caption, int col, const QString& picture = {},
                        bool phrases = false) {
        auto* g = new fw::Getkey(form());
        g->setObjectName(column);
        g->setCaption(caption);
        g->penablephrase = phrases;
        if (!picture.isEmpty()) g->text1()->setPicture(picture);
        // An input for a column that goods does not define stays unbound and shows only what code
        // puts into it.
        if (def.field(column)) g->bind(kGoods, column);
        m_fields << g;
        grid->addWidget(g, col == 0 ? line++ : line - 1, col);
        return g;
    };
    // Adds a button inside the input's own layout and names it after the column, so lastin gets
    // lastinbtn. The click handler keeps a copy of the column name, because it runs long after
    // this call has returned.
    auto addCalendar = [&](fw::Getkey* g) {
        auto* b = new fw::Scmdbtn(QString(), g);
        b->setObjectName(g->objectName() + QStringLiteral("btn"));
        fw::setPicture(b, QStringLiteral("zqcala.bmp"));
        b->setAutoDefault(false);
        const QString column = g->objectName();
        connect(b, &QPushButton::clicked, this, [this, column] { calendar(column); });
        g->layout()->addWidget(b);
        g->penablecalendar = true;
    };

    addField(QStringLiteral("quantity"), QStringLiteral("目前庫存"), 0, qtyPic);
    addField(QStringLiteral("safeqty"), QStringLiteral("安全庫存"), 1, qtyPic);
    addField(QStringLiteral("stocks"), QStringLiteral("存放位置"), 0);
    addField(QStringLiteral("cost"), QStringLiteral("平均成本"), 0, costPic);
    addField(QStringLiteral("listprice"), QStringLiteral("標準售價"), 1, costPic);
    addField(QStringLiteral("scost"), QStringLiteral("標準成本"), 0, costPic);
    addField(QStringLiteral("gw"), QStringLiteral("單位重量"), 0);
    fw::Getkey* unit = addField(QStringLiteral("gwunit"), QString(), 1);
    unit->label1()->hide();
    unit->text1()->setToolTip(QStringLiteral("重量單位,如KG"));
    addField(QStringLiteral("punit1"), QStringLiteral("大  單  位"), 0);
    addField(QStringLiteral("pquan1"), QStringLiteral("換  算  值"), 1, factor);
    addField(QStringLiteral("punit2"), QStringLiteral("中  單  位"), 0);
    addField(QStringLiteral("pquan2"), QStringLiteral("換  算  值"), 1, factor);
    addField(QStringLiteral("spec"), QStringLiteral("貨品規格"), 0, {}, true);
    fw::Getkey* disc = addField(QStringLiteral("discrate"), QStringLiteral("折        數"), 0);
    disc->layout()->addWidget(new fw::Slabel(QStringLiteral("％"), disc));
    addCalendar(addField(QStringLiteral("lastin"), QStringLiteral("最近入庫"), 0));
    addCalendar(addField(QStringLiteral("lastout"), QStringLiteral("最近出庫"), 1));
    fw::Getkey* name = addField(QStringLiteral("supname"), QStringLiteral("廠商名稱"), 0);
    // The name is looked up from the supplier code and not typed in, so it gets its width of 50
    // from a definition written here and the input is disabled.
    name->text1()->setFieldDef(db::FieldDef::parse(QStringLiteral("supname C(50)")));
    name->setEnabled(false);
    addField(QStringLiteral("packing2"), QStringLiteral("包裝方式(中文)"), 0, {}, true);

    m_stop = new fw::Chkbox(form());
    m_stop->setObjectName(QStringLiteral("stopmark"));
    m_stop->setText(QStringLiteral("停產"));
    m_stop->bind(kGoods, QStringLiteral("stopmark"));
    grid->addWidget(m_stop, line++, 0);

    m_close = new fw::Scmdbtn(QString(), form());
    m_close->setObjectName(QStringLiteral("closebtn"));
    fw::setPicture(m_close, QStringLiteral("zqclose2.bmp"));
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, [this] { release(); });
    grid->addWidget(m_close, line++, 1);

    // Connected before initialize, so that a refresh raised while the window starts up already
    // fills in the supplier's name.
    connect(this, &StdForms::refreshed, this, &Goodsn::showSupplier);
    initialize(args);
    // The mode comes from the caller and is set once all inputs exist; calendar() tests the same
    // flag before it changes a date.
    setPcondflag(args.as<fw::DialogRequest>().mode);
}

// Looks the cursor up on each call and keeps no pointer to it. Null stands for both cases, no
// goods cursor in the session and a cursor without a current row, so callers need one test only.
db::Cursor* Goodsn::row() {
    db::Cursor* c = session().cursor(kGoods);
    return c && c->hasRow() ? c : nullptr;
}

// Works because addField gives each input its column as object name; a column without an input
// gives null.
fw::Getkey* Goodsn::field(const QString& column) const {
    for (fw::Getkey* g : m_fields)
        if (g->objectName() == column) return g;
    return nullptr;
}

// Runs after each refresh, so the name follows the supplier code of the row. A blank code skips
// the query. The input can be used without a null test because the constructor adds supname before
// it connects this method.
void Goodsn::showSupplier() {
    // The stored supplier of the pending code; blank when it is not on file.
    db::Cursor* c = row();
    const QString supno = c ? c->text(QStringLiteral("supno")).trimmed() : QString();
    const QVector<QVariantList> found =
        supno.isEmpty() ? QVector<QVariantList>{}
                        : database().rows(QStringLiteral("SELECT supname FROM st.sup WHERE supno = ? LIMIT 1"), {supno});
    field(QStringLiteral("supname"))->setValue(found.isEmpty() ? QString() : found.first().value(0).toString());
}

// Changes nothing unless the mode allows input and there is a current row. The date goes to the
// cursor and not to the input, and the refresh then brings it into view. A pick that gives no
// valid date leaves the old one in place.
void Goodsn::calendar(const QString& column) {
    db::Cursor* c = row();
    if (!fw::inputMode(pcondflag()) || !c) return;
    const QDate d = fw::calendarPick(c->value(column), this);
    if (!d.isValid()) return;
    c->setValue(column, d);
    refresh();
}

// ---- goodref ----

GoodRef::GoodRef(const rt::WindowArgs& args) : StdForms(QStringLiteral("goodref"), false) {
    setWindowTitle(QStringLiteral("貨品基本拷貝資料輸入"));
    auto* l = new QVBoxLayout(form());
    m_key = new fw::Fgetkey(form());
    m_key->setObjectName(QStringLiteral("fgetkey1"));
    m_key->setCaption(QStringLiteral("貨品代號"));
    m_key->pshowform = QStringLiteral("seekgood");
    m_key->pshowselect = kGoods;
    m_key->pshoworder = QStringLiteral("goodn");
    m_key->pshowkey = QStringLiteral("goodno");
    m_key->pshowrow = 4;
    m_key->pshowcol = 20;
    m_key->text1()->setFieldDef(db::FieldDef::parse(QStringLiteral("goodno C(20)")));
    l->addWidget(m_key);
    // The 20 is the width of goodno C(20) above, so the answered code has the full length of the
    // field.
    const fw::OkQuit buttons = copyButtons(this, l, m_key, 20);
    m_ok = buttons.ok;
    m_quit = buttons.quit;
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

// ---- looksqprice ----

Looksqprice::Looksqprice(const rt::WindowArgs& args)
    : PickWindow(QStringLiteral("looksqprice"), QStringLiteral("廠商詢價價格"), args) {
    // Without rows from the caller the grid gets no source and the window still opens. The price
    // column takes its picture from the shared state, which has to be filled before this window is
    // built.
    if (db::Cursor* rows = fw::callerRows())
        showgrid1()->setSource(*rows, {{QStringLiteral("supno"), QStringLiteral("廠商代號"), 0},
                                       {QStringLiteral("supname"), QStringLiteral("廠商名稱"), 0},
                                       {QStringLiteral("sgoodno"), QStringLiteral("原廠貨號"), 0},
                                       {QStringLiteral("datadate"), QStringLiteral("報價日期"), 0},
                                       {QStringLiteral("unit"), QStringLiteral("單位"), 0},
                                       {QStringLiteral("curtype"), QStringLiteral("幣別"), 0},
                                       {QStringLiteral("saleprice"), QStringLiteral("單    價"), 0,
                                        rt::state().cPripic}});
    answerPicked(QString());  // the list only shows the prices: it answers no code
    resize(720, 360);
}

void Looksqprice::closeEvent(QCloseEvent* e) {
    // The rows belong to the caller, who drops them after the list closes.
    showgrid1()->clearSource();
    PickWindow::closeEvent(e);
}

}  // namespace zq::md
