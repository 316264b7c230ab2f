#pragma once
// The navigation of the ordering windows: the lists of menus, categories,
// goods and menu items shown a page at a time in their containers, and the
// menu button (mmenubtn), category button (kmenubtn) and two-level menu
// button (tmenubtn) whose touch fills the first page of the level below.
#include <QString>
#include <QVariantList>
#include <QVector>

#include "touch/touchbutton.h"

namespace zq::touch {

class TouchSql;

enum class NavList { Menus, Categories, Goods, TwoLevelMenus, MenuItems };

// The container of a list (menuctn, kindctn, goodctn).
QString containerOf(NavList list);

class Navigation {
public:
    Navigation(Host& host, const TouchSql& sql) : m_host(host), m_sql(sql) {}

    // Every button hidden and emptied, caption and colours as cleared, the
    // pager hidden.
    void clear(NavList list);
    // A touch's fill: the list cleared and counted, its page count set and
    // its current page 1, page 1 shown; the first row's key becomes the
    // host's category or goods row.
    void fillFirst(NavList list);
    // Page `page` shown as the pagers show it.
    void showPage(NavList list, int page);

private:
    QVector<QVariantList> fetch(NavList list, int limit, int offset) const;
    int put(NavList list, const QVector<QVariantList>& rows);  // the buttons filled
    Host& m_host;
    const TouchSql& m_sql;
};

class MMenuBtn : public TouchButton {
    Q_OBJECT

public:
    explicit MMenuBtn(Host& host, QWidget* parent = nullptr);
    QString ptsmenuno;
    bool touch() override;
};

class KMenuBtn : public TouchButton {
    Q_OBJECT

public:
    explicit KMenuBtn(Host& host, QWidget* parent = nullptr);
    QString ptsmenuno;
    double ptskno = 0;
    QString pgoodname, pgoodno, ppath;
    double pprice = 0;
    bool pshowpic = false, pshowpri = false;
    bool touch() override;
};

class TMenuBtn : public TouchButton {
    Q_OBJECT

public:
    explicit TMenuBtn(Host& host, QWidget* parent = nullptr);
    QString ptsmenuno;
    void refresh() override;
    bool touch() override;
};

}  // namespace zq::touch
