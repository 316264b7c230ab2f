#pragma once
// The goods button of the three-level ordering window (gmenubtn) and the
// menu-item button of the two-level one (tgmenubtn): a caption, a note and a
// price caption; a touch adds the goods to the open order as a line of
// quantity 1 with its options, discount, promotions, detail lines, totals
// and customer displays.
#include <QLineEdit>
#include <QString>

#include "platform/db/decimal.h"
#include "touch/touchbutton.h"

namespace zq::touch {

struct OrderLine;
class TouchSql;

// What the two goods buttons share: gnote, gprice and the price caption.
class GoodsButton : public TouchButton {
    Q_OBJECT

public:
    GoodsButton(Host& host, QWidget* parent = nullptr);

    QString pgoodname;
    Decimal pprice;
    QString ptsmenuno;
    double ptsgno = 0;

    QLineEdit* gnote() const { return m_gnote; }
    QLineEdit* gprice() const { return m_gprice; }
    // The disabled text colour of gnote and gprice.
    qint64 noteColour() const { return m_note; }
    void setNoteColour(qint64 colour);

protected:
    void placeChildren() override;
    // gprice: empty for price 0, else `prefix` + "$" + the price.
    void showPrice(const QString& prefix);

private:
    QLineEdit *m_gnote, *m_gprice;
    qint64 m_note = 0;
};

class GMenuBtn : public GoodsButton {
    Q_OBJECT

public:
    explicit GMenuBtn(Host& host, QWidget* parent = nullptr) : GoodsButton(host, parent) {}

    QString pgoodno;
    QString ppath;
    bool pshowname = false, pshowpic = false, pshowpri = false;
    double ptskno = 0;

    void refresh() override;
    bool touch() override;

private:
    bool run(TouchSql& sql);
};

class TGMenuBtn : public GoodsButton {
    Q_OBJECT

public:
    explicit TGMenuBtn(Host& host, QWidget* parent = nullptr) : GoodsButton(host, parent) {}

    QString pshowname;

    void refresh() override;
    bool touch() override;

private:
    void run(TouchSql& sql);
};

// The item count of the goods button: the whole quantities of the lines
// that are neither discount nor cancelled lines, nor named "服務費", nor
// detail lines named "-…".
bool countedByGoods(const OrderLine& line);

}  // namespace zq::touch
