#pragma once
// The option check button gmenubtns of the option windows: a size (mode 0),
// a taste item (mode 1) or a set-meal item (mode 2). A touch ticks or
// unticks it, keeps the window's choices in the option key texts with the
// group's single-choice and limit rules, asks for a set-meal quantity where
// the item wants one, and recomputes the names and extra prices shown.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QWidget>

#include "platform/db/decimal.h"
#include "touch/host.h"

namespace zq::touch {

// The host of the option windows: the size-and-taste and set-meal windows.
class OptionHost : public Host {
public:
    // The quantity pad (tqtyadd at 113, 447, or mtqtyadd at 0, 0 on a mobile
    // station) opened with lnTradeqty; the quantity it leaves there.
    virtual Decimal quantityPad(const QString& name, const QPoint& at, const Decimal& lnTradeqty) {
        (void)name;
        (void)at;
        return lnTradeqty;
    }
};

// The 30-character key of an item of group `group`: the group number as 20
// characters and the item key right-aligned in 10.
QString optionKey(const QString& group, double pkno);

class OptionButton : public QWidget {
    Q_OBJECT

public:
    OptionButton(OptionHost& host, int mode, QWidget* parent = nullptr);

    int pmode = 0;
    double ppkno = 0;
    Decimal pprice;
    bool pselect = false;
    Decimal pqty;

    // Shows the price, the quantity and the tick.
    void refresh();
    // The touch (Shape3); false when a query failed.
    bool touch();

    QCheckBox* chkbox1() const { return m_check; }
    QLabel* gname() const { return m_name; }
    QLineEdit* gnote() const { return m_note; }
    QLineEdit* gprice() const { return m_price; }
    QPushButton* shape3() const { return m_touch; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void size();
    void item();

    OptionHost& m_host;
    QCheckBox* m_check;
    QLabel* m_name;
    QLineEdit* m_note;
    QLineEdit* m_price;
    QPushButton* m_touch;
};

}  // namespace zq::touch
