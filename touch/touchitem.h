#pragma once
// The touch item buttons of a touch sales form: one goods item shown as a
// picture or its name, optionally with its price; a touch adds the goods to
// the sales slip open on the host form (outp_v, opitem_v), priced by the
// member's rules, accumulated or appended, with bills of materials,
// promotions, totals, invoice amounts and tax, then shown on the customer
// displays (pole display, second screen). The four members (thobj,
// thobjs, thobjp, thobjpr) are one class; a member profile says where each
// reads its data, which settings switch its steps and which steps it has.
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QVector>
#include <QWidget>

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/db/decimal.h"
#include "runtime/settingnames.h"
#include "touch/host.h"

namespace zq::db {
class Cursor;
class DataSession;
}

namespace zq::touch {

// A setting and the value that switches a step on; without a setting the
// step is never on, or always (`Mark::always()`). `on` is as wide as the
// setting: a profile with a mismatch does not compile.
struct Mark {
    constexpr Mark() = default;
    constexpr Mark(const setting::Setting& s, const char* value = "1", bool later = false)
        : setting(s), on(value), orLater(later) {
        if (std::char_traits<char>::length(value) != std::size_t(s.width))
            throw std::logic_error("a mark's value is as wide as its setting");
    }
    static constexpr Mark always() {
        Mark m;
        m.isAlways = true;
        return m;
    }

    setting::Setting setting{};  // set 0: none
    const char* on = "1";
    bool orLater = false;  // on also with a later character than `on`
    bool isAlways = false;

    bool named() const { return setting.set != 0; }
    bool operator()() const;
    // The setting's text; empty without one.
    QString text() const;
};

enum class ItemMember { Thobj, Thobjs, Thobjp, Thobjpr };

// What one member reads and does.
struct ItemProfile {
    const char* name;
    enum Side { Local, Sql, HostChooses } side;
    bool english;          // system::english "!" gives English texts and marks
    bool stopSale;         // endsales checked first
    bool dealerSwitch;     // trade::dealerLevels "0" forces dealer level 0
    Mark combinedBarcode;
    Mark priceRule;        // its setting; the value is the rule
    char lastRule;         // highest rule the member knows
    int dealerLevels;      // listprice1 … listprice<n>
    Mark standardCost;     // on: scost, off: cost (also of components)
    bool picture;          // the host's goods picture
    Mark accumulate;
    Mark safetyStock;
    Mark quantityBreak;
    bool pgmark;           // the host's shape48 action
    Mark assembled;        // component lines of goods marked cobmk
    bool componentsOnNewLine;
    bool process;          // prmark goods through the process form
    Mark timePromotion, quantityPromotion;
    bool gamount;          // line amounts kept on the lines; the slip amount is their sum
    bool quantityCountsAttached;
    Mark byLine;           // invoice amounts line by line
    bool slipRate;         // tax at the slip's taxrate, else 5 %
    Mark editor;           // the host's line editor afterwards
    Mark pole;             // the pole display
    Mark poleChinese;      // its Chinese layouts, else the English
    // Where its layout type and width ("00": 30) are set; never: the fixed
    // layout (Chinese type 1 of 30, English type 0 of 20).
    Mark poleType, poleWidth;
    Mark secondScreen;     // the summary row of the second screen
    Mark screenLines;      // with it, a line row per touch
};
const ItemProfile& itemProfile(ItemMember member);

// The values the process form (prbom1, prbom1k) finds and returns. Its
// working table, one row per process of the goods (the prbitem fields, the
// process's mkname, chomk N(1,0), saleprice N(14,4), mkspec2, pklist2 and
// pklist3 C(250)), is the work table cTfileprbitem of the host's connection,
// open in `session` under the alias cTaliasprbitem on its first row; the
// form ticks chomk and fills mkspec in the table.
struct ProcessForm {
    QString name;  // "prbom1" or "prbom1k"
    db::DataSession* session = nullptr;
    QString cTfileprbitem, cTaliasprbitem;
    int lnCancelmk = 0;
    Decimal lnTradeqty = Decimal(1), lnSaleprice, lnPrtradeqty, lnPramount;
    QString lcPklist2, lcPklist3;
};

// The values the add-on picker (getitemg) finds and returns.
struct AddOnPick {
    Decimal lnRet_gqty = Decimal(1);
    int lnRet_ok = 0;
    QString lcMgoodname, lcRet_goodno, lcRet_goodname;
    Decimal lnRet_gcost, lnRet_listprice, lnMaxqty;
};

// The touch sales form. Its boxes are members of form1 by name: fgetkey2
// (customer), stextbox1, 2, 3, 8, 9, 10, getkey6, getkey7, getkey11; its
// goods picture is gphoto's image3; the line grid xbrowse1.
class ItemHost : public Host {
public:
    // The slip being rung up: header (outp_v, on the slip) and its lines.
    virtual db::Cursor& outp() = 0;
    virtual db::Cursor& opitem() = 0;
    // The workstation's clock (promotions, agreed prices).
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    // Refreshes the line grid xbrowse1 after a touch.
    virtual void refreshLines();
    // shape9: the editor of the current line's quantity and price.
    virtual void lineEditor() {}
    // shape48: the action of goods marked pgmark.
    virtual void pgmarkAction() {}
    // The process form, modal; it fills `form`.
    virtual void processForm(ProcessForm& form) { (void)form; }
    // The add-on picker, modal; it fills `pick`.
    virtual void addOnPicker(AddOnPick& pick) { (void)pick; }

    bool pshowpic = false;  // pictures with the name below them
    bool pshowpri = false;  // prices on the buttons
    // nPshowipicx: 1 shows the touched goods' picture; unset skips the test.
    std::optional<int> nPshowipicx;
};

class ItemButton : public QWidget {
    Q_OBJECT

public:
    ItemButton(ItemMember member, ItemHost& host, QWidget* parent = nullptr);

    const ItemProfile& profile() const { return m_profile; }

    QString pgoodno, pgoodname, ppath;
    Decimal pprice;
    bool pshowpic = false, pshowpri = false, pshowname = false;

    // Redraws the button from its properties and the host's switches.
    void refresh();
    // The touch (Shape3's click).
    void touch();

    QLabel* image1() const { return m_image; }
    QLabel* slabel1() const { return m_label; }
    QLineEdit* stextbox1() const { return m_price; }
    QLineEdit* stextbox2() const { return m_name; }
    QWidget* shape1() const { return m_priceShape; }
    QWidget* shape2() const { return m_nameShape; }
    QPushButton* shape3() const { return m_touch; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Touch;
    void run(Touch& t);
    bool stopped(Touch& t);
    void customer(Touch& t);
    bool findGoods(Touch& t);
    void priceAndCost(Touch& t);
    bool processGoods(Touch& t);
    void line(Touch& t);
    void quantityBreak(Touch& t);
    void components(Touch& t);
    void promotions(Touch& t);
    // The slip total (tax + amount).
    Decimal totals(Touch& t);
    void displays(Touch& t, const Decimal& grand);

    ItemMember m_member;
    const ItemProfile& m_profile;
    ItemHost& m_host;
    QLabel* m_image;
    QLabel* m_label;
    QWidget* m_priceShape;
    QLineEdit* m_price;
    QWidget* m_nameShape;
    QLineEdit* m_name;
    QPushButton* m_touch;
};

}  // namespace zq::touch
