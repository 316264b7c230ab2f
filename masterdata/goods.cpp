/*
 * Runs the goods master window on the general record window. goodsDesc describes the fields,
 * number formats and extra buttons; the constructor connects those buttons by name, and the base
 * class does the rest. The button actions open other windows modally and bring the result back
 * into the buffered current row, mostly only in new or edit mode. Browsing, copying and quoted
 * prices read the database directly and thus see stored rows, not edits still in the buffer.
 * Number formats and the name of a temporary list travel through the shared runtime state.
 */
#include "masterdata/goods.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "framework/lookups.h"
#include "masterdata/editdesc.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::md {

namespace {

const QString kAlias = QStringLiteral("goods");

// The fields the copy takes from another item, in the order it takes them.
const QStringList& copiedColumns() {
    // The order serves both the SELECT and the assignment in copyFrom, so one list keeps them in
    // step. The goods code is left out, so the copy keeps its own key; the stock quantity,
    // creation date, source, remark and the two long descriptions desc11 and desc12 are not taken
    // over either.
    static const QStringList columns = {
        QStringLiteral("goodname"), QStringLiteral("desc1"),    QStringLiteral("kindno"),  QStringLiteral("desc2"),
        QStringLiteral("packing"),  QStringLiteral("nw"),       QStringLiteral("gw"),      QStringLiteral("meas"),
        QStringLiteral("measunit"), QStringLiteral("supno"),    QStringLiteral("sgoodno"), QStringLiteral("gbarcode"),
        QStringLiteral("grate"),    QStringLiteral("model"),    QStringLiteral("size1"),   QStringLiteral("mark1"),
        QStringLiteral("pquan"),    QStringLiteral("unit"),     QStringLiteral("unitf"),   QStringLiteral("listprice"),
        QStringLiteral("cost"),     QStringLiteral("photopath")};
    return columns;
}

// A setting that is blank or no whole number counts as 0 decimals; " 2 " gives 2.
int decimalsOf(const QString& d) {
    bool ok = false;
    const int n = d.trimmed().toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

// A blank setting therefore keeps the decimal point in the picture, although decimalsOf reads the
// same setting as 0 decimals.
QString goodsPicture(int width, const QString& decimals) {
    // getimk keeps the point for a text that is not a digit.
    return rt::getimk(width, decimals.trimmed().isEmpty() ? QStringLiteral(".") : decimals);
}

void fillGoodsPictures() {
    // The general pictures are filled first, so that the values set below stand in the shared
    // state afterwards.
    rt::fillNumberPictures();
    rt::State& s = rt::state();
    const QString qty = setting::decimals::quantity(), pri = setting::decimals::price(), otot = setting::decimals::foreignTotal(), itot = setting::decimals::homeTotal();
    // Each setting is stored twice, as a count of decimals and as an input picture; both come from
    // the same text and must be changed together.
    s.cQtydec = decimalsOf(qty);
    s.cPridec = decimalsOf(pri);
    s.cOtotdec = decimalsOf(otot);
    s.cItotdec = decimalsOf(itot);
    s.cQtypic = goodsPicture(13, qty);
    s.cPripic = goodsPicture(14, pri);
    s.cOtotpic = goodsPicture(14, otot);
    s.cItotpic = goodsPicture(14, itot);
}

namespace {

fw::RecordDesc goodsDesc() {
    using fw::Control;
    // This must come before the fields are described: the price and quantity inputs copy cPripic
    // and cQtypic from the state into their descriptions, and a later change of the state does not
    // reach those copies.
    fillGoodsPictures();
    const rt::State& st = rt::state();
    fw::RecordDesc d{.name = QStringLiteral("goods"),
                     .title = QStringLiteral("貨品基本資料管理"),
                     .table = kAlias,
                     .tag = QStringLiteral("goodn"),
                     .key = QStringLiteral("goodno"),
                     .keyCaption = QStringLiteral("貨品代號"),
                     .keyPick = QStringLiteral("seekgood"),
                     .keyPickCol = 10,
                     .queryWindow = QStringLiteral("goodsfmt"),
                     .printWindow = QStringLiteral("pgoods"),
                     .dated = true,
                     .sourced = true,
                     .helpBar = true};
    // Inputs are placed by col, the column of the form, and within it in the order of these calls.
    // Captions are converted from UTF-8 because they hold Chinese text, while column names are
    // plain ASCII.
    auto input = [&](const char* column, const char* caption, bool phrase, int col, const QString& picture = {}) {
        d.fields << fw::FieldDesc{.column = QString::fromLatin1(column),
                                  .caption = QString::fromUtf8(caption),
                                  .col = col,
                                  .phrase = phrase,
                                  .picture = picture};
    };
    auto memo = [&](const char* column, const char* caption, int col) {
        d.fields << fw::FieldDesc{.column = QString::fromLatin1(column),
                                  .caption = QString::fromUtf8(caption),
                                  .control = Control::Memo,
                                  .col = col,
                                  .phrase = true};
    };
    const QString factor = QStringLiteral("99999.9999");
    input("goodname", "中文名稱", true, 0);
    memo("desc1", "英文描述", 0);
    memo("desc2", "中文描述", 0);
    input("packing", "包裝方式", true, 0);
    input("pquan", "包裝數量", false, 0, factor);
    input("meas", "材積Meas", false, 0);
    input("nw", "淨重(NW)", false, 0);
    input("gw", "毛重(GW)", false, 0);
    input("measunit", "單位材積", false, 0);
    // A field's extras are set after its input call, since field finds the description by its
    // column name and it has to be in the list by then.
    d.field(u"measunit").after = QStringLiteral("CBM");
    input("model", "廠牌", true, 1);
    input("size1", "型別", true, 1);
    input("mark1", "商標", true, 1);
    input("sgoodno", "原廠貨號", false, 1);
    input("gbarcode", "條碼號碼", false, 1);
    input("grate", "關稅率%", false, 1, factor);
    input("datadate", "建檔日期", false, 1);
    d.field(u"datadate").calendar = true;  // a double-click opens the calendar as the button does
    input("dts", "來源", false, 1);
    d.field(u"dts").locked = true;
    input("unit", "計量單位", true, 1);
    input("unitf", "計量單位", true, 1);
    d.field(u"unitf").after = QStringLiteral("(英文)");
    input("listprice", "標準售價", false, 2, st.cPripic);
    input("cost", "廠商進價", false, 2, st.cPripic);
    input("quantity", "庫存數量", false, 2, st.cQtypic);
    d.fields << fw::FieldDesc{.column = QStringLiteral("kindno"),
                              .caption = QStringLiteral("類別"),
                              .control = Control::Combo,
                              .col = 2,
                              .items = QStringLiteral("kind.kindno")};
    input("supno", "主供應商", false, 2);
    memo("rem", "備        註", 2);
    d.fields << fw::FieldDesc{.column = QStringLiteral("photopath"), .control = Control::Picture, .col = 2};
    // The constructor looks these buttons up by name to connect them, so a name changed here has
    // to be changed there too.
    d.buttons = {{.name = QStringLiteral("calenbtn"), .picture = QStringLiteral("zqcala.bmp"), .beside = QStringLiteral("datadate")},
                 {.name = QStringLiteral("copybtn"), .caption = QStringLiteral("複製"), .tip = QStringLiteral("按此鈕可拷貝已存在資料"), .accessKey = u'Q'},
                 {.name = QStringLiteral("desc11btn"), .caption = QStringLiteral("詳細規格(英文)")},
                 {.name = QStringLiteral("desc12btn"), .caption = QStringLiteral("詳細規格(中文)")},
                 {.name = QStringLiteral("morebtn"), .caption = QStringLiteral("MORE")},
                 {.name = QStringLiteral("sqpricebtn"), .caption = QStringLiteral("詢價價格"), .tip = QStringLiteral("按右鍵由報價單抓取資料")}};
    return d;
}

}  // namespace

GoodsWindow::GoodsWindow(const rt::WindowArgs& args) : RecordWindow(goodsDesc()) {
    fillGoodsPictures();  // after the window's own environment
    // The filter watches the inner text box, the widget that receives the focus, and not the
    // Getkey around it.
    field(QStringLiteral("datadate"))->text1()->installEventFilter(this);
    connect(button(QStringLiteral("calenbtn")), &QPushButton::clicked, this, &GoodsWindow::calendar);
    connect(button(QStringLiteral("copybtn")), &QPushButton::clicked, this, &GoodsWindow::copy);
    connect(button(QStringLiteral("desc11btn")), &QPushButton::clicked, this,
            [this] { editDescription(QStringLiteral("desc11")); });
    connect(button(QStringLiteral("desc12btn")), &QPushButton::clicked, this,
            [this] { editDescription(QStringLiteral("desc12")); });
    connect(button(QStringLiteral("morebtn")), &QPushButton::clicked, this, &GoodsWindow::more);
    connect(button(QStringLiteral("sqpricebtn")), &QPushButton::clicked, this, &GoodsWindow::quotedPrices);
    // Replaces what the navigator's browse button does with this window's own list; it is set
    // before finish makes the window ready.
    nav()->browseAction = [this] { browse(); };
    finish(args);
    setWindowModality(Qt::ApplicationModal);
}

// The photo path has no Getkey of its own on the form; it sits inside the picture control.
// Answering it here lets callers address it like every other column.
fw::Getkey* GoodsWindow::field(const QString& column) const {
    return column == QStringLiteral("photopath") ? photo()->getkey1() : RecordWindow::field(column);
}

fw::Textget* GoodsWindow::memo(const QString& column) const { return control<fw::Textget>(column); }
fw::Combo* GoodsWindow::kindBox() const { return control<fw::Combo>(QStringLiteral("kindno")); }
// A search by type is enough because goodsDesc describes a single Picture field; with a second one
// the result would depend on the order of the children.
fw::Getimage* GoodsWindow::photo() const { return form()->findChild<fw::Getimage*>(); }

// The date is filled only in new or edit mode, with a current row and no valid date there, so an
// existing date is never replaced. The event is still passed on, and the box takes the focus as
// usual.
bool GoodsWindow::eventFilter(QObject* watched, QEvent* e) {
    // The creation date takes the program date when it is entered empty.
    if (e->type() == QEvent::FocusIn && watched == field(QStringLiteral("datadate"))->text1() &&
        fw::inputMode(pcondflag()) && table().hasRow() && !table().value(QStringLiteral("datadate")).toDate().isValid())
        field(QStringLiteral("datadate"))->setValue(rt::state()._xtoday);
    return StdForms::eventFilter(watched, e);
}

void GoodsWindow::browse() {
    const db::TableDef& def = schema::registry().tableDef(QStringLiteral("st"), kAlias);
    QVector<db::QueryColumn> columns;
    // The columns come from the schema, so a field added to the goods table appears in this query
    // without a change here.
    for (const db::FieldDef& f : def.fields) columns << db::QueryColumn::of(def, QStringLiteral("g"), f.name);
    // The rows as stored, each with its main supplier's name (blank without one).
    columns << db::QueryColumn{
        QStringLiteral("COALESCE((SELECT s.supname FROM st.sup s WHERE s.supno = g.supno LIMIT 1), '')"),
        QStringLiteral("supname C(50)")};
    const QString answer =
        browseStored(QStringLiteral("lookgoodbrs"),
                     QStringLiteral("SELECT %1 FROM st.goods g ORDER BY g.goodno").arg(db::selectList(columns)),
                     db::columnTypes(columns));
    // A blank answer means no row was chosen, so the window stays where it is and only redraws;
    // otherwise it moves to the chosen code.
    if (answer.trimmed().isEmpty())
        refresh();
    else
        seekOrTop(answer);
}

void GoodsWindow::copy() {
    if (!fw::inputMode(pcondflag()) || !table().hasRow()) return;
    // The new item must have its own code first, because the copy does not bring one.
    if (table().text(QStringLiteral("goodno")).trimmed().isEmpty()) {
        msgbox(QStringLiteral("S請先輸入貨品代號"));
        return;
    }
    const fw::WindowAnswer code = fw::callWindow(QStringLiteral("goodref"), {}, this);
    if (!code.picked() || code.value.trimmed().isEmpty()) return;
    copyFrom(code.value);
}

// Returns false and changes nothing when the code is not stored or there is no current row. The
// values go into the current row of the open table, and refresh then brings them into the
// controls.
bool GoodsWindow::copyFrom(const QString& code) {
    const QStringList& columns = copiedColumns();
    // The row as stored: edits not yet saved elsewhere are not seen.
    const QVector<QVariantList> found = database().rows(
        QStringLiteral("SELECT %1 FROM st.goods WHERE goodno = ? LIMIT 1").arg(columns.join(QStringLiteral(", "))),
        {lookupKey(code)});
    if (found.isEmpty() || !table().hasRow()) return false;
    // found holds at most one row, and its values stand in the order of columns, so index i names
    // the same field on both sides.
    for (int i = 0; i < columns.size(); ++i) table().setValue(columns[i], found.first().value(i));
    refresh();
    return true;
}

// The editor answers picked however it is closed, so picked alone does not mean that something was
// edited; the mode check is what keeps a browsed row from being written. Without a row the editor
// opens empty and its answer is dropped.
void GoodsWindow::editDescription(const QString& column) {
    const bool row = table().hasRow();
    const fw::WindowAnswer answer = fw::callWindow(
        QStringLiteral("editdesc"),
        EditDescRequest{pcondflag(), row ? table().text(column) : QString(),
                        row ? table().text(QStringLiteral("goodno")) : QString()},
        this);
    // Outside new and edit the editor only shows the text.
    if (answer.picked() && row && fw::inputMode(pcondflag())) table().setValue(column, answer.value);
}

void GoodsWindow::more() {
    // The called window gets this window and its mode, so it can work on the same row; the refresh
    // afterwards shows what it may have changed.
    fw::callWindow(QStringLiteral("goodsn"), fw::DialogRequest{pcondflag(), this}, this);
    refresh();
}

// Lists the quotations for the code standing in the key box, newest first and by supplier within a
// date. Supplier name and unit are looked up per row and are blank where there is no match.
void GoodsWindow::quotedPrices() {
    const QVector<db::QueryColumn> columns{
        {QStringLiteral("q.supno"), QStringLiteral("supno C(10)")},
        {QStringLiteral("COALESCE((SELECT s.supname FROM st.sup s WHERE s.supno = q.supno LIMIT 1), '')"),
         QStringLiteral("supname C(50)")},
        {QStringLiteral("q.sgoodno"), QStringLiteral("sgoodno C(25)")},
        {QStringLiteral("q.datadate"), QStringLiteral("datadate D")},
        {QStringLiteral("COALESCE((SELECT g.unit FROM st.goods g WHERE g.goodno = q.goodno LIMIT 1), '')"),
         QStringLiteral("unit C(4)")},
        {QStringLiteral("q.curtype"), QStringLiteral("curtype C(3)")},
        {QStringLiteral("q.saleprice"), QStringLiteral("saleprice N(14,4)")}};
    // A generated alias keeps the result apart from the other tables open in the session.
    const QString alias = rt::tempfile(QStringLiteral("C")).toLower();
    session().add(db::Cursor::fromQuery(
        database(),
        QStringLiteral("SELECT %1 FROM st.sqitem q WHERE q.goodno = ? ORDER BY q.datadate DESC, q.supno")
            .arg(db::selectList(columns)),
        {lookupKey(key()->text1()->text())}, alias, db::columnTypes(columns)));
    // The name reaches the called window through the shared state, not as an argument, so it must
    // be set before the call.
    rt::state().cTfile = alias;
    session().at(alias).top();
    fw::callWindow(QStringLiteral("looksqprice"), {}, this);
    // Closed only after callWindow returns, because the list window works on these rows until
    // then.
    session().close(alias);
}

void GoodsWindow::calendar() {
    if (!fw::inputMode(pcondflag()) || !table().hasRow()) return;
    const QDate d = fw::calendarPick(table().value(QStringLiteral("datadate")), this);
    // An invalid date means nothing was picked and leaves the field as it was. The pick goes
    // through the field's setValue, the same way the automatic date is entered.
    if (d.isValid()) field(QStringLiteral("datadate"))->setValue(d);
}

}  // namespace zq::md
