#pragma once
// The taste buttons of the two-level ordering window (tamenubtn in menuctn)
// and their pager (tapointbtn): a touch toggles the button's taste on the
// current order line, names and extra price follow the taste list, the line
// (or its set meal's main line) is repriced and the totals recomputed; the
// pager pages the taste list.
#include <QLineEdit>
#include <QString>

#include "platform/db/decimal.h"
#include "touch/pagers.h"
#include "touch/touchbutton.h"

namespace zq::touch {

class TaMenuBtn : public TouchButton {
    Q_OBJECT

public:
    explicit TaMenuBtn(Host& host, QWidget* parent = nullptr);

    QString ptasteno;
    QString pshowname;
    Decimal paddprice;
    bool pselect = false;

    QLineEdit* gprice() const { return m_gprice; }
    // The taste number as the key texts hold it (10 characters).
    QString key() const;

    void refresh() override;
    bool touch() override;

protected:
    void placeChildren() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggle(const TouchSql& sql);
    QLineEdit* m_gprice;
};

class TaPointBtn : public PointBtnT {
    Q_OBJECT

public:
    explicit TaPointBtn(Host& host, QWidget* parent = nullptr) : PointBtnT(host, parent) {}

protected:
    QString pagedContainer() const override;
    void clearPage(const TouchSql& sql, bool forward) override;
    void showPage(const TouchSql& sql, int page) override;
};

}  // namespace zq::touch
