#pragma once
// What a touch front end gives the touch controls: its current entries,
// button counts and page counters, the containers whose numbered buttons the
// controls reach by stem and number, the memory variables, the open order
// and its totals, and the host windows the controls call. A host derives
// from Host (or TableScreen for the table screen) and hands itself to the
// controls.
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

#include "platform/db/decimal.h"

namespace zq::db {
class Database;
}

namespace zq::touch {

// Current entries and switches of the host window.
struct HostProperties {
    bool psqlquery = false;  // true: the SQL side's twins of the tables
    QString ptsmenuno;       // current menu (10 characters)
    double ptskno = 0;       // current category key
    double ptsgno = 0;       // current goods row key
    QString ptsgsno;         // option group last touched (20 characters)
    double ptsgxno = 0;      // first item of that group
    QString podatatype = QStringLiteral("0");
    int pdispport = 0;
};

// A paged list: its container's button count and its two page counters.
struct PagedList {
    int buttons = 0;  // the container's count (at least 2 with a pager)
    int pages = 0;
    int page = 0;
};

// The host's memory variables (defaults, option results).
struct HostVariables {
    QString lcFont_Default_name;
    double lnFont_Default_size = 9;
    QString lcFont_Default_mark;
    QString lcFont_Default_String;
    qint64 lnTmbtn_default_color = 0, lnTkbtn_default_color = 0, lnTgbtn_default_color = 0,
           lnTsmbtn_default_color = 0;
    QString lcGnow_omemo;
    // Option results, reset by the goods button before an option window.
    QString lcSmemo, lcSmemon, lcOmemo, lcOmemon, lcPmemo, lcPmemon;
    Decimal lnSizeprice, lnOaddprice, lnPaddprice;
    bool lRet = false;
    // The front end's public values.
    int _xMobilemark = 0;
    QString _xAttachname, _xDiscountname, _xService;
};

// One line of the open order (opitem_v).
struct OrderLine {
    double pkno = 0, bpkno = 0, line_no = 0;
    QString okind;  // blank, 附, 折, 促, 刪
    QString goodno, goodname2;
    Decimal tradeqty, saleprice2, oaddpri, paddpri, saleprice, cost;
    QString smemo, sizerem, omemo, orem, pmemo, pgrem, rem;
    QString tsmno;
    double tskno = 0, tsgno = 0;
    // Fields of the goods buttons.
    Decimal tradeqty2;      // chosen quantity of a set-meal detail line
    int notdis = 0;         // 1: no discount on this line
    int nosmark = 0;        // 1: no service charge
    QString gnote15;        // "Y": used by a quantity or combination promotion
    QString gnote2;
    int prtmark = 0;
    QString mkdname;
    Decimal listprice;
};

// The open order: header (outp_v) and lines (opitem_v).
struct Order {
    double imaxno = 0, bmaxno = 0;
    Decimal taxrate;
    QString ctmno;
    std::vector<OrderLine> lines;
};

// The totals boxes of the ordering window.
struct OrderTotals {
    Decimal amount;    // getkey6
    Decimal tax;       // getkey7
    Decimal discount;  // stextbox4
    Decimal quantity;  // stextbox5
    Decimal grand;     // stextbox3
    int lines = 0;         // stextbox8
};

// The totals over every line: quantity × unit price rounded to `amodec`
// decimals each; the discount lines' sum; tax kept (`keptTax`) unless
// `addTax`, then amount × rate × 0.01 rounded; `counted` picks the lines
// whose whole quantities make the total quantity.
OrderTotals orderTotals(const Order& order, int amodec, bool addTax, const Decimal& keptTax,
                        const std::function<bool(const OrderLine&)>& counted);

// The same with a tax rate and a discount kind of the caller's.
struct TotalsRule {
    bool addTax = false;
    Decimal keptTax, rate;
    QString discountKind = QStringLiteral("折");
    std::function<bool(const OrderLine&)> counted;
};
OrderTotals orderTotals(const Order& order, int amodec, const TotalsRule& rule);

class PolePort;

// What the option windows (tsbomadd1, tsbomadd2 and their mobile twins) are
// opened with: position, category, goods row, menu, 1 and the taste source.
struct OptionCall {
    int left = 113, top = 447;
    double kpkno = 0, gpkno = 0;
    QString tsmno;
    int one = 1;
    QString tasteSource;  // "0" the goods row's tastes, "1" the category's
    bool mobile = false;
};

// What the add-on picker (getitemg) sees and answers.
struct AddOnOffer {
    int lnRet_ok = 0;
    Decimal lnRet_gqty = 1;
    Decimal lnMaxqty;
    QString lcMgoodname2, lcRet_goodno, lcRet_goodname;
    Decimal lnRet_listprice, lnRet_gcost;
    double lnRet_kpkno = 0;
    Decimal lnPromprice, lnPromdis, lnSelqty, lnSelqty2, lnTot_tsqty;
};

// One row of a combination offer's work copy, which the companion picker
// (gettsmenui2) ticks.
struct ComboRow {
    QString tsmno2;
    double gpkno2 = 0;
    QString goodname2, mkdname;
    Decimal saleprice, promprice, tradeqty2;
    int chkmark = 0;
    Decimal selqty;
};

struct ComboOffer {
    QString lcMgoodname2;
    int lnBommark = 0;
    Decimal lnMqty, lnTot_tsqty, lnSelqty2, lnPromprice, lnPromdis;
    std::vector<ComboRow> rows;
};

class Host {
public:
    virtual ~Host() = default;

    // The connection of the touch tables (local tables and SQL twins).
    virtual db::Database& database() = 0;
    // The first window of the host's window set (form1).
    virtual QWidget* form() = 0;

    // Button `stem` + n (no leading zeros) of `container` in form1, matched
    // without regard to case; nullptr when absent.
    QWidget* button(const QString& container, const QString& stem, int n) const;
    // The pager point1 of a container.
    QWidget* pager(const QString& container) const;
    // A member of form1 by name (case-blind), anywhere below it.
    QWidget* member(const QString& name) const;
    // The value of a text box of form1 (getkey6, stextbox1 …: a line edit or
    // a label, or its text1); empty when absent.
    QString box(const QString& name) const;
    void setBox(const QString& name, const QString& text);

    HostProperties props;
    HostVariables vars;
    Order order;
    // The paged lists by container name (menuctn, kindctn, goodctn, …).
    PagedList& list(const QString& container) { return m_lists[container.toLower()]; }
    // The lists by the window-set properties that name them: each
    // container's button count, page count and current page.
    int& pmtotbtn() { return list(QStringLiteral("menuctn")).buttons; }
    int& pktotbtn() { return list(QStringLiteral("kindctn")).buttons; }
    int& pgtotbtn() { return list(QStringLiteral("goodctn")).buttons; }
    int& pmtotbtns() { return list(QStringLiteral("menuctn")).buttons; }  // the size-and-taste window's
    int& pmtotbtno() { return list(QStringLiteral("menuctno")).buttons; }
    int& pmtotbtnoi() { return list(QStringLiteral("menuctnoi")).buttons; }
    int& pmtotbtnp() { return list(QStringLiteral("menuctnp")).buttons; }
    int& pmtotbtnpi() { return list(QStringLiteral("menuctnpi")).buttons; }
    int& ptsmpage() { return list(QStringLiteral("menuctn")).pages; }
    int& ptsmpagen() { return list(QStringLiteral("menuctn")).page; }
    int& ptskpage() { return list(QStringLiteral("kindctn")).pages; }
    int& ptskpagen() { return list(QStringLiteral("kindctn")).page; }
    int& ptsgpage() { return list(QStringLiteral("goodctn")).pages; }
    int& ptsgpagen() { return list(QStringLiteral("goodctn")).page; }
    int& ptsmpageo() { return list(QStringLiteral("menuctno")).pages; }
    int& ptsmpageon() { return list(QStringLiteral("menuctno")).page; }
    int& ptsmpageoi() { return list(QStringLiteral("menuctnoi")).pages; }
    int& ptsmpageoin() { return list(QStringLiteral("menuctnoi")).page; }
    int& ptsmpagep() { return list(QStringLiteral("menuctnp")).pages; }
    int& ptsmpagepn() { return list(QStringLiteral("menuctnp")).page; }
    int& ptsmpagepi() { return list(QStringLiteral("menuctnpi")).pages; }
    int& ptsmpagepin() { return list(QStringLiteral("menuctnpi")).page; }

    // The number pictures' decimals.
    int cQtydec = 0, cPridec = 2, cAmodec = 2;

    // The ordering window's grid over the order lines (xbrowse1): the
    // current line (an index of order.lines, -1 none) and the active cell.
    int currentLine = -1;
    int pActiverow = 0, pActivecol = 1;
    virtual void refreshGrid() {}
    // The focus into the grid's column 1 or 2.
    virtual void focusGrid(int /*column*/) {}
    // Refresh of a container and its buttons (menuctn, kindctn, goodctn), or
    // of the whole window (empty).
    virtual void refreshContainer(const QString& container);

    // The host's windows, modal. The option windows leave their choice in
    // the option results of `vars`.
    virtual void sizeTasteWindow(const OptionCall&) {}
    virtual void setMealWindow(const OptionCall&) {}
    // The quantity pad behind shape7: edits the current line's quantity.
    virtual void quantityPad() {}
    virtual void addOnPicker(AddOnOffer&) {}
    virtual void companionPicker(ComboOffer&) {}

    // The serial control of the pole display (zqmscom), nullptr when none.
    virtual PolePort* polePort() { return nullptr; }
    // The workstation's clock.
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }

private:
    std::map<QString, PagedList> m_lists;
};

}  // namespace zq::touch
