#pragma once
// The goods window `goods`: the goods master over the table goods, with the
// record tool bar, the navigator, the goods fields, the copy from another
// item, the detailed specifications, the further fields and the suppliers'
// quoted prices.
#include <QPushButton>

#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/fpointer.h"
#include "framework/gendbc.h"
#include "framework/lookupfields.h"
#include "framework/stdforms.h"
#include "framework/recordwindow.h"
#include "runtime/windows.h"

namespace zq::md {

// The goods window's number picture: as getimk, except that blank decimals
// give width - 1 nines and a point.
QString goodsPicture(int width, const QString& decimals);
// Fills cQtypic (13 wide), cPripic, cOtotpic and cItotpic (14 wide) and
// their decimals from settings 1/241 to 1/244.
void fillGoodsPictures();

class GoodsWindow : public fw::RecordWindow {
    Q_OBJECT

public:
    explicit GoodsWindow(const rt::WindowArgs& args = {});

    // The labelled input bound to `column` of goods (the picture's path too), or nullptr.
    fw::Getkey* field(const QString& column) const;
    // The memo box bound to `column` (desc1, desc2, rem), or nullptr.
    fw::Textget* memo(const QString& column) const;
    fw::Combo* kindBox() const;
    fw::Getimage* photo() const;

    // The copy button: the stored values of 22 fields of another item.
    void copy();
    // Copies those fields from the stored row of `code`; false when there is none.
    bool copyFrom(const QString& code);
    // The buttons of the long descriptions: `column` is desc11 or desc12.
    void editDescription(const QString& column);
    // The further window goodsn with the window's mode.
    void more();
    // The suppliers' quoted prices of the code in the code field, in looksqprice.
    void quotedPrices();
    // The calendar button of the creation date.
    void calendar();
    // The navigator's browse: the stored goods in a work cursor for lookgoodbrs.
    void browse();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

}  // namespace zq::md
