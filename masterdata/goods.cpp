#include "masterdata/goods.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::md {

namespace {

const QString kAlias = QStringLiteral("goods");
const QString kSource = QStringLiteral("TR-出口貿易");

// The fields the copy takes from another item, in the order it takes them.
const QStringList& copiedColumns() {
    static const QStringList columns = {
        QStringLiteral("goodname"), QStringLiteral("desc1"),    QStringLiteral("kindno"),  QStringLiteral("desc2"),
        QStringLiteral("packing"),  QStringLiteral("nw"),       QStringLiteral("gw"),      QStringLiteral("meas"),
        QStringLiteral("measunit"), QStringLiteral("supno"),    QStringLiteral("sgoodno"), QStringLiteral("gbarcode"),
        QStringLiteral("grate"),    QStringLiteral("model"),    QStringLiteral("size1"),   QStringLiteral("mark1"),
        QStringLiteral("pquan"),    QStringLiteral("unit"),     QStringLiteral("unitf"),   QStringLiteral("listprice"),
        QStringLiteral("cost"),     QStringLiteral("photopath")};
    return columns;
}

int decimalsOf(const QString& d) {
    bool ok = false;
    const int n = d.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString paddedCode(const QString& code) { return codepage::big5Pad(code, 20).trimmed(); }

}  // namespace

QString goodsPicture(int width, const QString& decimals) {
    // getimk keeps the point for a text that is not a digit.
    return rt::getimk(width, decimals.trimmed().isEmpty() ? QStringLiteral(".") : decimals);
}

void fillGoodsPictures() {
    rt::fillNumberPictures();
    rt::State& s = rt::state();
    const rt::Settings& set = rt::settings();
    const QString qty = set.getmark(241), pri = set.getmark(242), otot = set.getmark(243), itot = set.getmark(244);
    s.cQtydec = decimalsOf(qty);
    s.cPridec = decimalsOf(pri);
    s.cOtotdec = decimalsOf(otot);
    s.cItotdec = decimalsOf(itot);
    s.cQtypic = goodsPicture(13, qty);
    s.cPripic = goodsPicture(14, pri);
    s.cOtotpic = goodsPicture(14, otot);
    s.cItotpic = goodsPicture(14, itot);
}

GoodsWindow::GoodsWindow(const rt::WindowArgs& args)
    : RecordWindow(QStringLiteral("goods"), kAlias, QStringLiteral("goodno"), 20, &rt::state().cGoodno) {
    setWindowTitle(QStringLiteral("貨品資料管理系統"));
    rt::init(2);
    fillGoodsPictures();
    const rt::State& st = rt::state();

    db::Cursor& t = session().openTable(QStringLiteral("st"), kAlias);
    t.setOrderTag(QStringLiteral("goodn"));
    t.top();
    session().openTable(QStringLiteral("st"), QStringLiteral("kind"));  // in stored order
    session().select(kAlias);

    const RecordFrame frame = buildRecordFrame(form(), {.caption = QStringLiteral("貨品代號"),
                                                       .showform = QStringLiteral("seekgood"),
                                                       .showselect = kAlias,
                                                       .showorder = QStringLiteral("goodn"),
                                                       .alias = kAlias,
                                                       .column = QStringLiteral("goodno"),
                                                       .showcol = 10});
    QVBoxLayout* outer = frame.outer;
    QGridLayout* grid = frame.grid;
    m_cmd = frame.cmd;
    m_nav = frame.nav;
    m_key = frame.key;

    int rows[2] = {1, 0};
    auto place = [&](QWidget* w, int col) { grid->addWidget(w, rows[col]++, col); };
    auto addField = [&](const QString& column, const QString& caption, bool phrases, int col,
                        const QString& picture = {}) {
        auto* g = new fw::Getkey(form());
        g->setObjectName(column);
        g->setCaption(caption);
        g->penablephrase = phrases;
        g->bind(kAlias, column);
        if (!picture.isEmpty()) g->text1()->setPicture(picture);
        m_fields << g;
        place(g, col);
        return g;
    };
    auto addMemo = [&](const QString& column, const QString& caption, int col) {
        auto* box = new QWidget(form());
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new fw::Slabel(caption, box));
        auto* m = new fw::Textget(box);
        m->setObjectName(column);
        m->penablephrase = true;
        m->bind(kAlias, column);
        l->addWidget(m);
        m_memos << m;
        place(box, col);
    };
    auto withText = [&](fw::Getkey* g, const QString& after) {
        g->layout()->addWidget(new fw::Slabel(after, g));
    };
    const QString factor = QStringLiteral("99999.9999");

    addField(QStringLiteral("goodname"), QStringLiteral("中文名稱"), true, 0);
    addMemo(QStringLiteral("desc1"), QStringLiteral("英文描述"), 0);
    addMemo(QStringLiteral("desc2"), QStringLiteral("中文描述"), 0);
    addField(QStringLiteral("packing"), QStringLiteral("包裝方式"), true, 0);
    addField(QStringLiteral("pquan"), QStringLiteral("包裝數量"), false, 0, factor);
    addField(QStringLiteral("meas"), QStringLiteral("材積Meas"), false, 0);
    addField(QStringLiteral("nw"), QStringLiteral("淨重(NW)"), false, 0);
    addField(QStringLiteral("gw"), QStringLiteral("毛重(GW)"), false, 0);
    withText(addField(QStringLiteral("measunit"), QStringLiteral("單位材積"), false, 0), QStringLiteral("CBM"));
    addField(QStringLiteral("model"), QStringLiteral("廠牌"), true, 0);
    addField(QStringLiteral("size1"), QStringLiteral("型別"), true, 0);
    addField(QStringLiteral("mark1"), QStringLiteral("商標"), true, 0);
    addField(QStringLiteral("sgoodno"), QStringLiteral("原廠貨號"), false, 0);
    addField(QStringLiteral("gbarcode"), QStringLiteral("條碼號碼"), false, 0);
    addField(QStringLiteral("grate"), QStringLiteral("關稅率%"), false, 0, factor);

    fw::Getkey* date = addField(QStringLiteral("datadate"), QStringLiteral("建檔日期"), false, 1);
    date->penablecalendar = true;  // a double-click opens the calendar as the button does
    date->text1()->installEventFilter(this);
    auto* calen = new fw::Scmdbtn(QString(), date);
    calen->setObjectName(QStringLiteral("calenbtn"));
    fw::setPicture(calen, QStringLiteral("zqcala.bmp"));
    calen->setAutoDefault(false);
    connect(calen, &QPushButton::clicked, this, &GoodsWindow::calendar);
    date->layout()->addWidget(calen);
    m_buttons << calen;
    addField(QStringLiteral("dts"), QStringLiteral("來源"), false, 1)->setEnabled(false);
    addField(QStringLiteral("unit"), QStringLiteral("計量單位"), true, 1);
    withText(addField(QStringLiteral("unitf"), QStringLiteral("計量單位"), true, 1), QStringLiteral("(英文)"));
    addField(QStringLiteral("listprice"), QStringLiteral("標準售價"), false, 1, st.cPripic);
    addField(QStringLiteral("cost"), QStringLiteral("廠商進價"), false, 1, st.cPripic);
    addField(QStringLiteral("quantity"), QStringLiteral("庫存數量"), false, 1, st.cQtypic);

    auto* kindRow = new QWidget(form());
    auto* kl = new QHBoxLayout(kindRow);
    kl->setContentsMargins(0, 0, 0, 0);
    kl->addWidget(new fw::Slabel(QStringLiteral("類別"), kindRow));
    m_kind = new fw::Combo(kindRow);
    m_kind->setObjectName(QStringLiteral("kindno"));
    m_kind->setEditable(true);  // any text may be typed
    m_kind->lineEdit()->setValidator(new fw::Big5WidthValidator(10, m_kind));
    fillKinds();
    m_kind->bind(kAlias, QStringLiteral("kindno"));
    kl->addWidget(m_kind);
    place(kindRow, 1);

    addField(QStringLiteral("supno"), QStringLiteral("主供應商"), false, 1);
    addMemo(QStringLiteral("rem"), QStringLiteral("備        註"), 1);

    m_photo = new fw::Getimage(form());
    m_photo->getkey1()->bind(kAlias, QStringLiteral("photopath"));
    // Paths under the program folder are kept relative to it, as the reports read them.
    m_photo->setPictureFolder(rt::programFolder());
    place(m_photo, 1);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    auto addButton = [&](const QString& name, const QString& caption, const QString& tip) {
        auto* b = new fw::Scmdbtn(caption, form());
        b->setObjectName(name);
        if (!tip.isEmpty()) b->setToolTip(tip);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        m_buttons << b;
        return b;
    };
    auto* copybtn = addButton(QStringLiteral("copybtn"), QStringLiteral("複製"), QStringLiteral("按此鈕可拷貝已存在資料"));
    fw::setAccessKey(copybtn, u'Q');
    connect(copybtn, &QPushButton::clicked, this, &GoodsWindow::copy);
    connect(addButton(QStringLiteral("desc11btn"), QStringLiteral("詳細規格(英文)"), {}), &QPushButton::clicked, this,
            [this] { editDescription(QStringLiteral("desc11")); });
    connect(addButton(QStringLiteral("desc12btn"), QStringLiteral("詳細規格(中文)"), {}), &QPushButton::clicked, this,
            [this] { editDescription(QStringLiteral("desc12")); });
    connect(addButton(QStringLiteral("morebtn"), QStringLiteral("MORE"), {}), &QPushButton::clicked, this,
            &GoodsWindow::more);
    auto* sq = addButton(QStringLiteral("sqpricebtn"), QString(), QStringLiteral("按右鍵由報價單抓取資料"));
    sq->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(sq, &QPushButton::clicked, this, &GoodsWindow::quotedPrices);
    outer->addWidget(new fw::Fhelp(form()));

    checkPickedCodes(m_key);

    m_cmd->ptablename = m_nav->ptablename = kAlias;
    m_cmd->pitemtable.fill(QString());
    m_nav->pitemtable.fill(QString());
    m_cmd->pmainfield = m_nav->pmainkey = QStringLiteral("goodno");
    m_cmd->setClick(QStringLiteral("newbtn"), [this] { newDatedRecord(m_cmd); });
    m_cmd->setClick(QStringLiteral("savebtn"), [this] { saveRecord(); });
    m_nav->browseAction = [this] { browse(); };
    m_cmd->seekprg = [this] { queryRecord(QStringLiteral("goodsfmt")); };
    m_cmd->printprg = [this] { fw::callWindow(QStringLiteral("pgoods"), {}, this); };

    initialize(args);
    setWindowModality(Qt::ApplicationModal);
}

db::Cursor& GoodsWindow::table() { return session().at(kAlias); }

fw::Getkey* GoodsWindow::field(const QString& column) const {
    for (fw::Getkey* g : m_fields)
        if (g->objectName() == column) return g;
    return column == QStringLiteral("photopath") ? m_photo->getkey1() : nullptr;
}

fw::Textget* GoodsWindow::memo(const QString& column) const {
    for (fw::Textget* m : m_memos)
        if (m->objectName() == column) return m;
    return nullptr;
}

QPushButton* GoodsWindow::button(const QString& name) const {
    for (QPushButton* b : m_buttons)
        if (b->objectName() == name) return b;
    return nullptr;
}

void GoodsWindow::fillKinds() {
    db::Cursor& kinds = session().at(QStringLiteral("kind"));
    for (kinds.top(); kinds.hasRow(); kinds.skip()) m_kind->addItem(kinds.text(QStringLiteral("kindno")).trimmed());
}

bool GoodsWindow::eventFilter(QObject* watched, QEvent* e) {
    // The creation date takes the program date when it is entered empty.
    if (e->type() == QEvent::FocusIn && watched == field(QStringLiteral("datadate"))->text1() &&
        fw::inputMode(pcondflag()) && table().hasRow() && !table().value(QStringLiteral("datadate")).toDate().isValid())
        field(QStringLiteral("datadate"))->setValue(rt::state()._xtoday);
    return StdForms::eventFilter(watched, e);
}

void GoodsWindow::saveRecord() {
    if (!table().hasRow()) return;
    if (pcondflag() == fw::ModeNew) {
        const QString code = table().text(QStringLiteral("goodno")).trimmed();
        if (code.isEmpty()) {
            msgbox(QStringLiteral("S 貨品代號無法為空白,故不可存檔"));
            return;
        }
        // Another workstation may have stored the same code since it was typed.
        if (!database().rows(QStringLiteral("SELECT 1 FROM st.goods WHERE goodno = ?"), {code}).isEmpty()) {
            msgbox(QStringLiteral("S此編號已存在檔內"));
            m_key->text1()->setFocus();
            return;
        }
        table().setValue(QStringLiteral("dts"), kSource);
    }
    m_cmd->doSave();
}

void GoodsWindow::browse() {
    const db::TableDef& def = schema::registry().tableDef(QStringLiteral("st"), kAlias);
    QStringList columns;
    QVector<db::FieldDef> fields = def.fields;
    for (const db::FieldDef& f : def.fields) columns << QStringLiteral("g.") + f.name;
    fields << db::FieldDef::parse(QStringLiteral("supname C(50)"));
    // The rows as stored, each with its main supplier's name (blank without one).
    const QString answer = browseStored(
        QStringLiteral("lookgoodbrs"),
        QStringLiteral("SELECT %1, COALESCE((SELECT s.supname FROM st.sup s WHERE s.supno = g.supno LIMIT 1), '') "
                       "AS supname FROM st.goods g ORDER BY g.goodno")
            .arg(columns.join(QStringLiteral(", "))),
        fields);
    if (answer.trimmed().isEmpty())
        refresh();
    else
        seekOrTop(answer);
}

void GoodsWindow::copy() {
    if (!fw::inputMode(pcondflag()) || !table().hasRow()) return;
    if (table().text(QStringLiteral("goodno")).trimmed().isEmpty()) {
        msgbox(QStringLiteral("S請先輸入貨品代號"));
        return;
    }
    const std::optional<QString> code = fw::callWindow(QStringLiteral("goodref"), {}, this);
    if (!code || code->trimmed().isEmpty()) return;
    copyFrom(*code);
}

bool GoodsWindow::copyFrom(const QString& code) {
    const QStringList& columns = copiedColumns();
    // The row as stored: edits not yet saved elsewhere are not seen.
    const QVector<QVariantList> found = database().rows(
        QStringLiteral("SELECT %1 FROM st.goods WHERE goodno = ? LIMIT 1").arg(columns.join(QStringLiteral(", "))),
        {paddedCode(code)});
    if (found.isEmpty() || !table().hasRow()) return false;
    for (int i = 0; i < columns.size(); ++i) table().setValue(columns[i], found.first().value(i));
    refresh();
    return true;
}

void GoodsWindow::editDescription(const QString& column) {
    const bool row = table().hasRow();
    const std::optional<QString> answer = fw::callWindow(
        QStringLiteral("editdesc"),
        {pcondflag(), row ? table().text(column) : QString(), row ? table().text(QStringLiteral("goodno")) : QString()},
        this);
    // Outside new and edit the editor only shows the text.
    if (answer && row && fw::inputMode(pcondflag())) table().setValue(column, *answer);
}

void GoodsWindow::more() {
    fw::callWindow(QStringLiteral("goodsn"), {pcondflag(), QVariant::fromValue(static_cast<QObject*>(this))}, this);
    refresh();
}

void GoodsWindow::quotedPrices() {
    const QVector<db::FieldDef> fields = {
        db::FieldDef::parse(QStringLiteral("supno C(10)")),    db::FieldDef::parse(QStringLiteral("supname C(50)")),
        db::FieldDef::parse(QStringLiteral("sgoodno C(25)")),  db::FieldDef::parse(QStringLiteral("datadate D")),
        db::FieldDef::parse(QStringLiteral("unit C(4)")),      db::FieldDef::parse(QStringLiteral("curtype C(3)")),
        db::FieldDef::parse(QStringLiteral("saleprice N(14,4)"))};
    const QString alias = rt::tempfile(QStringLiteral("C")).toLower();
    session().add(db::Cursor::fromQuery(
        database(),
        QStringLiteral(
            "SELECT q.supno, COALESCE((SELECT s.supname FROM st.sup s WHERE s.supno = q.supno LIMIT 1), '') AS supname, "
            "q.sgoodno, q.datadate, "
            "COALESCE((SELECT g.unit FROM st.goods g WHERE g.goodno = q.goodno LIMIT 1), '') AS unit, "
            "q.curtype, q.saleprice FROM st.sqitem q WHERE q.goodno = ? ORDER BY q.datadate DESC, q.supno"),
        {paddedCode(m_key->text1()->text())}, alias, fields));
    const QString selected = session().selected();
    session().select(alias);
    session().at(alias).top();
    fw::callWindow(QStringLiteral("looksqprice"), {}, this);
    session().close(alias);
    session().select(selected);
}

void GoodsWindow::calendar() {
    if (!fw::inputMode(pcondflag()) || !table().hasRow()) return;
    const std::optional<QString> answer =
        fw::callWindow(QStringLiteral("zqcalendar"), {table().value(QStringLiteral("datadate"))}, this);
    if (!answer || answer->trimmed().isEmpty()) return;
    const QDate d = QDate::fromString(answer->trimmed(), Qt::ISODate);
    if (d.isValid()) field(QStringLiteral("datadate"))->setValue(d);
}

}  // namespace zq::md
