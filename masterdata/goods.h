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
#include "masterdata/recordwindow.h"
#include "runtime/windows.h"

namespace zq::md {

// The goods window's number picture: as getimk, except that blank decimals
// give width - 1 nines and a point.
QString goodsPicture(int width, const QString& decimals);
// Fills cQtypic (13 wide), cPripic, cOtotpic and cItotpic (14 wide) and
// their decimals from settings 1/241 to 1/244.
void fillGoodsPictures();

class GoodsWindow : public RecordWindow {
    Q_OBJECT

public:
    explicit GoodsWindow(const rt::WindowArgs& args = {});

    db::Cursor& table();
    fw::CmdMenu* cmd() const { return m_cmd; }
    fw::FPointer* nav() const { return m_nav; }
    fw::Fgetkey* key() const { return m_key; }
    // The labelled input bound to `column` of goods, or nullptr.
    fw::Getkey* field(const QString& column) const;
    // The memo box bound to `column` (desc1, desc2, rem), or nullptr.
    fw::Textget* memo(const QString& column) const;
    fw::Combo* kindBox() const { return m_kind; }
    fw::Getimage* photo() const { return m_photo; }
    // Buttons by objectName: copybtn, desc11btn, desc12btn, morebtn, sqpricebtn, calenbtn.
    QPushButton* button(const QString& name) const;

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

private:
    void fillKinds();

    fw::CmdMenu* m_cmd;
    fw::FPointer* m_nav;
    fw::Fgetkey* m_key;
    fw::Combo* m_kind;
    fw::Getimage* m_photo;
    QList<fw::Getkey*> m_fields;
    QList<fw::Textget*> m_memos;
    QList<QPushButton*> m_buttons;
};

}  // namespace zq::md
