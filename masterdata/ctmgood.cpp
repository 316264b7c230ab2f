#include "masterdata/ctmgood.h"

#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/gendbc.h"
#include "framework/lookups.h"
#include "masterdata/recordwindow.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/state.h"

namespace zq::md {

namespace {

const QString kHeader = QStringLiteral("ctmgood_v");
const QString kLines = QStringLiteral("cgitem_v");
const QString kGoods = QStringLiteral("goods");
const QString kCtm = QStringLiteral("ctm");

bool editing(int mode) { return mode == fw::ModeNew || mode == fw::ModeEdit; }

QString rtrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ') --n;
    return s.left(n);
}

// A table of ST in the session under its own name, in the order of `tag`.
void openOrdered(db::DataSession& s, const QString& table, const QString& tag) {
    db::Cursor* c = s.cursor(table);
    if (!c) c = &s.openTable(QStringLiteral("st"), table);
    c->setOrderTag(tag);
    c->top();
}

}  // namespace

// ---- ctmgood ----

CtmgoodWindow::CtmgoodWindow(const rt::WindowArgs& args) : StdForms(QStringLiteral("ctmgood"), false) {
    setWindowTitle(QStringLiteral("客戶貨品管理系統"));
    setWindowModality(Qt::ApplicationModal);
    rt::State& st = rt::state();
    st.cCtmno.clear();
    rt::fillNumberPictures();

    db::DataSession& s = session();
    for (const QString& view : {kHeader, kLines}) {
        if (db::Cursor* c = s.cursor(view)) {
            c->tablerevert();
            s.close(view);
        }
    }
    s.openView(kHeader).top();
    s.openView(kLines);
    openOrdered(s, kGoods, QStringLiteral("goodn"));
    openOrdered(s, kCtm, QStringLiteral("ctmn"));
    s.select(kHeader);

    // A customer that already has a list is refused; any other code is taken.
    const RecordFrame frame = buildRecordFrame(form(), {.caption = QStringLiteral("客戶代號"),
                                                       .showform = QStringLiteral("seekctm"),
                                                       .showselect = QStringLiteral("ctmgood"),
                                                       .showorder = QStringLiteral("ctmgoodn"),
                                                       .alias = kHeader,
                                                       .column = QStringLiteral("ctmno")});
    QVBoxLayout* outer = frame.outer;
    QGridLayout* grid = frame.grid;
    m_cmd = frame.cmd;
    m_nav = frame.nav;
    m_key = frame.key;

    m_ename = new fw::Getkey(form());
    m_ename->setObjectName(QStringLiteral("ectmname"));
    m_ename->setCaption(QStringLiteral("客戶名稱"));
    m_ename->bind(kHeader, QStringLiteral("ectmname"));
    m_ename->text1()->setEnabled(false);
    grid->addWidget(m_ename, 0, 1);

    m_indate = new fw::Getkey(form());
    m_indate->setObjectName(QStringLiteral("getkey1"));
    m_indate->setCaption(QStringLiteral("建檔日期"));
    m_indate->bind(kHeader, QStringLiteral("indate"));
    m_indate->text1()->installEventFilter(this);
    grid->addWidget(m_indate, 1, 0);
    m_calendar = new fw::Scmdbtn(QString(), form());
    m_calendar->setObjectName(QStringLiteral("calebtn"));
    m_calendar->setToolTip(QStringLiteral("萬年曆"));
    fw::setPicture(m_calendar, QStringLiteral("zqcala.bmp"));
    connect(m_calendar, &QPushButton::clicked, this, &CtmgoodWindow::calendar);
    grid->addWidget(m_calendar, 1, 1, Qt::AlignLeft);

    grid->addWidget(new fw::Slabel(QStringLiteral("備    註"), form()), 2, 0);
    m_rem = new fw::Textget(form());
    m_rem->setObjectName(QStringLiteral("rem"));
    m_rem->penablephrase = true;
    m_rem->bind(kHeader, QStringLiteral("rem"));
    m_rem->setMaximumHeight(m_rem->fontMetrics().height() * 4);
    grid->addWidget(m_rem, 2, 1);

    m_grid = new fw::Xbrowse(form());
    m_grid->pbrowselect = kLines;
    m_grid->pbrowmark = QStringLiteral("10110111");
    auto goodnoOf = [](const db::Cursor& c, const QVector<QVariant>& v) {
        return v.value(c.columnIndex(QStringLiteral("goodno"))).toString();
    };
    fw::GridColumn code{QStringLiteral("goodno"), QStringLiteral("貨 品 代 號")};
    code.lookup = fw::GridColumn::Lookup{QStringLiteral("seekgood"), kGoods, QStringLiteral("goodn"),
                                         QStringLiteral("goodno")};
    fw::GridColumn name{QStringLiteral("goodtext"), QStringLiteral("貨品名稱 / 英文描述"), 40};
    name.compute = [this, goodnoOf](const db::Cursor& c, const QVector<QVariant>& v) {
        return goodsText(goodnoOf(c, v));
    };
    fw::GridColumn unit{QStringLiteral("goodunit"), QStringLiteral("單位"), 4};
    unit.compute = [this, goodnoOf](const db::Cursor& c, const QVector<QVariant>& v) {
        return goodsUnit(goodnoOf(c, v));
    };
    fw::GridColumn price{QStringLiteral("saleprice"), QStringLiteral("單          價")};
    price.picture = st.cPripic;
    m_grid->setColumns({code,
                        name,
                        {QStringLiteral("ctmgno"), QStringLiteral("客  戶   貨    號")},
                        {QStringLiteral("edate"), QStringLiteral("有效日期")},
                        unit,
                        {QStringLiteral("curtype"), QStringLiteral("幣別")},
                        price,
                        {QStringLiteral("remark"), QStringLiteral("說                     明")}});
    connect(m_grid, &fw::Xbrowse::activeCellMoved, this, &CtmgoodWindow::cellEntered);
    outer->addWidget(m_grid, 1);
    outer->addWidget(new fw::Fhelp(form()));  // no help topic

    // The looked-up goods are read again after every move, save or undo.
    connect(this, &StdForms::refreshed, this, [this] { m_goods.clear(); });
    connect(m_key->text1(), &QLineEdit::editingFinished, this, &CtmgoodWindow::keyLeft);
    // A code picked from the list is checked at once, as a typed one is on leaving.
    connect(m_key->text1(), &fw::LookupEdit::picked, this, [this] {
        if (pcondflag() != fw::ModeNew) return;
        pfuture2 = QVariant();
        if (!m_key->text1()->valid()) {
            m_key->text1()->setFocus();
            return;
        }
        keyLeft();
    });

    m_cmd->ptablename = m_nav->ptablename = kHeader;
    m_cmd->pitemtable.fill(QString());
    m_nav->pitemtable.fill(QString());
    m_cmd->pitemtable[0] = m_nav->pitemtable[0] = kLines;
    m_cmd->pmainfield = m_nav->pmainkey = QStringLiteral("ctmno");
    m_cmd->potom = m_cmd->pviewdbf = m_nav->potom = m_nav->pviewdbf = true;
    m_cmd->setClick(QStringLiteral("savebtn"), [this] { save(); });
    m_cmd->seekprg = [this] { query(); };
    m_cmd->printprg = [this] { print(); };
    fw::hideByRights(m_nav->button(QStringLiteral("browbtn")));

    resize(900, 560);
    initialize(args);
}

db::Cursor& CtmgoodWindow::header() { return session().at(kHeader); }
db::Cursor& CtmgoodWindow::lines() { return session().at(kLines); }

const CtmgoodWindow::GoodsRow& CtmgoodWindow::goodsRow(const QString& goodno) {
    const QString code = rtrim(goodno);
    auto it = m_goods.find(code);
    if (it != m_goods.end()) return *it;
    GoodsRow row;
    db::Cursor* g = session().cursor(kGoods);
    if (g && !code.trimmed().isEmpty() && g->seek(code) && rtrim(g->text(QStringLiteral("goodno"))) == code) {
        row.text = g->text(QStringLiteral("goodname")).trimmed() +
                   codepage::big5Left(g->text(QStringLiteral("desc1")), 100).trimmed();
        row.unit = g->text(QStringLiteral("unit"));
    }
    return *m_goods.insert(code, row);
}

QString CtmgoodWindow::goodsText(const QString& goodno) { return goodsRow(goodno).text; }
QString CtmgoodWindow::goodsUnit(const QString& goodno) { return goodsRow(goodno).unit; }

void CtmgoodWindow::keyLeft() {
    if (pcondflag() != fw::ModeNew || !header().hasRow()) return;
    const QString code = header().text(QStringLiteral("ctmno")).trimmed();
    db::Cursor* c = session().cursor(kCtm);
    if (code.isEmpty() || !c) return;
    if (c->seek(code) && rtrim(c->text(QStringLiteral("ctmno"))) == code) {
        header().setValue(QStringLiteral("ectmname"), c->text(QStringLiteral("ectmname")));
        m_ename->text1()->refresh();
    }
}

void CtmgoodWindow::cellEntered() {
    // The validity date of a blank line comes from the line above as the cell is entered.
    if (!editing(pcondflag())) return;
    const int n = m_grid->shownColumnOf(QStringLiteral("edate"));
    const QModelIndex at = m_grid->grid1()->currentIndex();
    if (n <= 0 || !at.isValid() || at.column() != m_grid->modelColumn(n)) return;
    db::Cursor& l = lines();
    if (!l.hasRow() || l.position() <= 0 || l.value(QStringLiteral("edate")).toDate().isValid()) return;
    const db::Cursor::Row& above = l.rowInOrder(l.position() - 1);
    const QDate date = above.values.value(l.columnIndex(QStringLiteral("edate"))).toDate();
    if (!date.isValid()) return;
    l.setValue(QStringLiteral("edate"), date);
    m_grid->refresh();
}

bool CtmgoodWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_indate->text1() && e->type() == QEvent::FocusIn && editing(pcondflag()) &&
        header().hasRow() && !header().value(QStringLiteral("indate")).toDate().isValid()) {
        header().setValue(QStringLiteral("indate"), rt::state()._xtoday);
        m_indate->text1()->refresh();
    }
    return StdForms::eventFilter(watched, e);
}

void CtmgoodWindow::save() {
    db::Cursor& h = header();
    const QString code = h.hasRow() ? h.text(QStringLiteral("ctmno")) : QString();
    if (code.trimmed().isEmpty()) {
        msgbox(QStringLiteral("S 客戶代號無法為空白,故不可存檔"));
        return;
    }
    db::Cursor& l = lines();
    for (int i = l.rowsInOrder() - 1; i >= 0; --i) {
        l.gotoRow(i);
        if (l.text(QStringLiteral("goodno")).trimmed().isEmpty()) l.remove();
    }
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        l.setValue(QStringLiteral("ctmno"), code);
    }
    m_cmd->doSave();
    if (lines().rowsInOrder() > 0) lines().top();
    refresh();
}

void CtmgoodWindow::query() {
    rt::State& st = rt::state();
    st.cCtmno.clear();
    fw::callWindow(QStringLiteral("ctmsfmt"), {}, this);
    const QString answer = st.cCtmno;
    if (!answer.startsWith(QLatin1String("NOSHOW"))) {
        db::Cursor& h = header();
        h.requery();
        const QString code = rtrim(answer).trimmed();
        if (code.isEmpty() || !h.seekValues({code})) h.top();
        session().requeryItems(kHeader);
    }
    refresh();
}

void CtmgoodWindow::print() {
    rt::State& st = rt::state();
    st.cCtmno = header().hasRow() ? header().text(QStringLiteral("ctmno")) : QString();
    fw::callWindow(QStringLiteral("pctmgood"), {st.cCtmno}, this);
    session().select(kHeader);
}

void CtmgoodWindow::calendar() {
    if (!editing(pcondflag()) || !header().hasRow()) return;
    const std::optional<QString> answer =
        fw::callWindow(QStringLiteral("zqcalendar"), {header().value(QStringLiteral("indate"))}, this);
    const QDate picked = answer ? QDate::fromString(answer->trimmed(), Qt::ISODate) : QDate();
    if (picked.isValid()) header().setValue(QStringLiteral("indate"), picked);
    refresh();
}

void CtmgoodWindow::closeEvent(QCloseEvent* e) {
    StdForms::closeEvent(e);
    if (!e->isAccepted()) return;
    // The lists' views belong to this window; goods and ctm stay for others.
    db::DataSession& s = session();
    for (const QString& view : {kLines, kHeader}) {
        if (db::Cursor* c = s.cursor(view)) {
            c->tablerevert();
            s.close(view);
        }
    }
}

// ---- pctmgood ----

PctmgoodWindow::PctmgoodWindow(const rt::WindowArgs& args)
    : PrintWindow(QStringLiteral("pctmgood"), QStringLiteral("客戶貨號明細列印"), false) {
    pxytype = 5;
    auto* l = new QVBoxLayout(form());
    m_key = new fw::Fgetkey(form());
    m_key->setObjectName(QStringLiteral("fgetkey1"));
    m_key->setCaption(QStringLiteral("客戶代號"));
    m_key->text1()->setFieldDef(db::FieldDef::parse(QStringLiteral("ctmno C(10)")));
    const QString code = args.extra.value(0).toString();
    m_key->setValue(code.isEmpty() ? rt::state().cCtmno : code);
    m_key->setEnabled(false);
    l->addWidget(m_key);
    finish(l, args);
}

void PctmgoodWindow::run(int kind, int first, int last, const QString& exportScript) {
    db::DataSession& s = session();
    db::Cursor* h = s.cursor(kHeader);
    db::Cursor* l = s.cursor(kLines);
    if (!h || !l) {
        msgbox(QStringLiteral("W報表資料未開啟"));
        return;
    }
    const bool row = h->hasRow();
    QVariantMap vars;
    vars[QStringLiteral("cCtmno")] = row ? h->text(QStringLiteral("ctmno")) : QString();
    vars[QStringLiteral("dIndate")] = row ? h->value(QStringLiteral("indate")) : QVariant(QDate());
    vars[QStringLiteral("cEctmname")] = row ? h->text(QStringLiteral("ectmname")) : QString();
    vars[QStringLiteral("cRem")] = row ? h->text(QStringLiteral("rem")) : QString();
    // The lines print with their goods through the layout's relation to goods.
    printRows(*l, kind, QStringLiteral("rpctmg"), first, last, exportScript, vars);
    s.select(kHeader);
}

}  // namespace zq::md
