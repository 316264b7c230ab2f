#pragma once
// The taste and set-meal group buttons (gmenubtno, gmenubtnp) and their
// pagers (pointbtns, pointbtnp) in the option windows. A group touch shows
// the group's items on the item buttons (gmenubtns), first page first, the
// chosen ones ticked from the option key text; a pager steps through the
// group list (ppmode 2) or the item list of the current group (ppmode 3).
// Each pair is one class over the option kind below.
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "platform/db/decimal.h"
#include "touch/optionbtn.h"
#include "touch/pagers.h"

namespace zq::touch {

// One of the two option kinds: where its groups and items stand.
struct OptionKind {
    const char* groupClass;      // gmenubtno, gmenubtnp
    const char* pagerClass;      // pointbtns, pointbtnp
    const char* groupContainer;  // menuctno, menuctnp
    const char* groupStem;       // gbtno, gbtnp
    const char* itemContainer;   // menuctnoi, menuctnpi
    const char* itemStem;        // gbtnoi, gbtnpi
    const char* itemTable;       // tststm, tststgi
    const char* caption;         // tstname, pkgoodname
    int mode;                    // the item buttons' pmode
};
const OptionKind& tasteOptions();
const OptionKind& setMealOptions();

class GroupButton : public QWidget {
    Q_OBJECT

public:
    GroupButton(OptionHost& host, const OptionKind& kind, QWidget* parent = nullptr);

    const OptionKind& kind() const { return m_kind; }
    QString pgoodname, pgoodno, ppath, ptsmenuno, ptsgsno;
    Decimal pprice;
    double ptsgno = 0, ptskno = 0, ptsgpno = 0;
    bool sunken() const { return m_sunken; }

    // The group touch (Shape1); false when a query failed.
    bool touch();

    QLabel* gname() const { return m_name; }
    QPushButton* shape1() const { return m_touch; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OptionHost& m_host;
    const OptionKind& m_kind;
    QLabel* m_name;
    QPushButton* m_touch;
    bool m_sunken = false;
};

// The pager of an option container, on the one page step of the pagers:
// ppmode 2 pages the groups, 3 the items of the current group.
class OptionPager : public PointBtn {
    Q_OBJECT

public:
    OptionPager(OptionHost& host, const OptionKind& kind, QWidget* parent = nullptr);

protected:
    QString pagedContainer() const override;
    void clearPage(const TouchSql& sql, bool forward) override;
    void showPage(const TouchSql& sql, int page) override;
    void refreshHost() override;

private:
    OptionHost& m_options;
    const OptionKind& m_kind;
    bool m_forward = false;
};

}  // namespace zq::touch
