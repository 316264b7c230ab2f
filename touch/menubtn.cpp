/*
 * Fills the paged button lists of the ordering windows from the database and handles touches on
 * the buttons that open a lower level. A touch stores its keys in the host's props and calls
 * fillFirst, which clears the list, counts its rows, sets the paging and passes page 1 from fetch
 * to put. The pagers enter through showPage, which uses the same fetch and put for another page
 * and expects the buttons to be cleared beforehand. Keys must be in props before a fill, as fetch
 * reads them there, and rows are read by column position.
 */
#include "touch/menubtn.h"

#include <functional>
#include <initializer_list>

#include "platform/codepage/codepage.h"
#include "platform/db/database.h"
#include "runtime/settings.h"
#include "touch/goodsbtn.h"
#include "touch/host.h"
#include "touch/pagers.h"
#include "touch/touchsql.h"

namespace zq::touch {

namespace {

// A menu button's touch: `fill` over a connection of its own, then the
// containers drawn again; false when the touch stopped.
bool refill(Host& host, const std::function<void(TouchSql&)>& fill, std::initializer_list<const char*> containers) {
    // The connection object lives inside the try block, so a stop while opening it is caught too,
    // and it is gone before the containers are drawn again. After a stop nothing is refreshed
    // here.
    try {
        TouchSql sql(host);
        fill(sql);
    } catch (const TouchStop&) {
        return false;
    }
    for (const char* c : containers) host.refreshContainer(QString::fromLatin1(c));
    return true;
}

// Host::button finds a button by container, stem and a number from 1, so the grouping here must
// match containerOf: Categories and TwoLevelMenus share "kbtn" in kindctn, Goods and MenuItems
// share "gbtn" in goodctn.
QString stemOf(NavList list) {
    switch (list) {
    case NavList::Menus: return QStringLiteral("mbtn");
    case NavList::Categories:
    case NavList::TwoLevelMenus: return QStringLiteral("kbtn");
    default: return QStringLiteral("gbtn");
    }
}

qint64 defaultBack(const HostVariables& v, NavList list) {
    switch (list) {
    case NavList::Menus: return v.lnTmbtn_default_color;
    case NavList::Categories:
    case NavList::TwoLevelMenus: return v.lnTkbtn_default_color;
    default: return v.lnTgbtn_default_color;
    }
}

// The pager's mode for a list that a touch fills.
int modeOf(NavList list) {
    // These numbers must agree with PointBtn::paged, which turns them back into a list. Categories
    // and MenuItems both give 2; the pager's own two-level flag tells them apart.
    switch (list) {
    case NavList::Menus:
    case NavList::TwoLevelMenus: return 1;
    case NavList::Goods: return 3;
    default: return 2;
    }
}

bool twoLevel(NavList list) { return list == NavList::TwoLevelMenus || list == NavList::MenuItems; }

// The cut comes before the trim, so blanks left at the end by the cut are dropped as well. Both
// fetch and the counts in fillFirst use this form, which keeps their filters equal.
QString menuKey(const QString& menu) { return codepage::rtrim(codepage::big5Left(menu, 10)); }

// The font text of a row, or the default one for a blank text.
void applyRowFont(TouchButton* b, const QString& text, const HostVariables& v) {
    QFont f = b->gname()->font();
    applyFontText(f, text.trimmed().isEmpty() ? v.lcFont_Default_String : text);
    b->gname()->setFont(f);
}

}  // namespace

QString containerOf(NavList list) {
    switch (list) {
    case NavList::Menus: return QStringLiteral("menuctn");
    case NavList::Categories:
    case NavList::TwoLevelMenus: return QStringLiteral("kindctn");
    default: return QStringLiteral("goodctn");
    }
}

void Navigation::clear(NavList list) {
    const QString ctn = containerOf(list);
    const HostVariables& v = m_host.vars;
    for (int i = 1; i <= m_host.list(ctn).buttons; ++i) {
        auto* b = qobject_cast<TouchButton*>(m_host.button(ctn, stemOf(list), i));
        if (!b) continue;
        b->hide();
        b->gname()->clear();
        // The look set here is the base that put builds on: put skips a colour of 0, so a row
        // without colours shows these defaults instead of those of the row shown before.
        b->setCaptionColour(0);
        b->setCaptionFont(v.lcFont_Default_name, v.lnFont_Default_size);
        b->setBackColour(defaultBack(v, list));
        // A container can hold buttons of different classes, so each cast picks out the fields
        // that the button really has. The keys are emptied along with the caption so that no
        // button keeps the row of an earlier page.
        if (auto* m = qobject_cast<MMenuBtn*>(b)) m->ptsmenuno.clear();
        if (auto* t = qobject_cast<TMenuBtn*>(b)) t->ptsmenuno.clear();
        if (auto* k = qobject_cast<KMenuBtn*>(b)) {
            k->ptsmenuno.clear();
            k->ptskno = 0;
        }
        if (auto* g = qobject_cast<GoodsButton*>(b)) {
            g->pgoodname.clear();
            g->ptsmenuno.clear();
            g->ptsgno = 0;
            g->pprice = Decimal();
            g->setNoteColour(0);
        }
        if (auto* g = qobject_cast<GMenuBtn*>(b)) {
            g->pgoodno.clear();
            g->ptskno = 0;
        }
    }
    if (QWidget* p = m_host.pager(ctn)) p->hide();
}

// The column order is a contract with put and fillFirst, which index the rows by number; a new
// column belongs at the end. Limit and offset are bound last, after the keys: limit 10 with offset
// 20 gives rows 21 to 30. The _rowid at the end of each ORDER BY settles ties, without which rows
// with equal sort values could repeat or go missing between pages.
QVector<QVariantList> Navigation::fetch(NavList list, int limit, int offset) const {
    const QString menu = menuKey(m_host.props.ptsmenuno);
    const qint64 category = qint64(m_host.props.ptskno);
    const QVariantList page{limit, offset};
    const db::Dialect& d = m_sql.database().dialect();
    // The sort expression depends on the database dialect and is put into the SQL text with arg(),
    // because a bound parameter would be a constant there and not a column to sort by.
    const QString byMenu = d.textOrder(QStringLiteral("tsmno")), byName = d.textOrder(QStringLiteral("goodname"));
    switch (list) {
    case NavList::Menus:
        return m_sql.rows(QStringLiteral("SELECT tsmno, tsmname, tsmcolor, tsmbcolor, tsmfont FROM {tsmenu} "
                                         "ORDER BY %1, _rowid LIMIT ? OFFSET ?")
                              .arg(byMenu),
                          page);
    case NavList::Categories:
        return m_sql.rows(QStringLiteral("SELECT tsmno, pkno, mkdname, tskcolor, tskbcolor, tskfont FROM {tsmmk} "
                                         "WHERE tsmno = ? ORDER BY line_no, _rowid LIMIT ? OFFSET ?"),
                          QVariantList{menu} + page);
    case NavList::Goods:
        return m_sql.rows(QStringLiteral("SELECT tsmno, kpkno, pkno, goodno, goodname2, listprice, tsgcolor, "
                                         "tsgbcolor, tsgfont FROM {tsmmg} WHERE tsmno = ? AND kpkno = ? "
                                         "ORDER BY line_no, _rowid LIMIT ? OFFSET ?"),
                          QVariantList{menu, category} + page);
    case NavList::TwoLevelMenus:
        return m_sql.rows(QStringLiteral("SELECT tsmno, tsmname FROM {tsmenu} WHERE showmk = 1 "
                                         "ORDER BY %1, _rowid LIMIT ? OFFSET ?")
                              .arg(byMenu),
                          page);
    case NavList::MenuItems:
        return m_sql.rows(QStringLiteral("SELECT tsmno, pkno, goodname, saleprice FROM {tsmenui} WHERE tsmno = ? "
                                         "ORDER BY %1, _rowid LIMIT ? OFFSET ?")
                              .arg(byName),
                          QVariantList{menu} + page);
    }
    return {};
}

void Navigation::fillFirst(NavList list) {
    clear(list);
    const QString menu = menuKey(m_host.props.ptsmenuno);
    // Each count has the same WHERE clause as its query in fetch. Change them together, or the
    // page count will no longer fit the rows that can be shown.
    QVariant count;
    switch (list) {
    case NavList::Menus: count = m_sql.scalar(QStringLiteral("SELECT COUNT(tsmno) FROM {tsmenu}")); break;
    case NavList::Categories:
        count = m_sql.scalar(QStringLiteral("SELECT COUNT(mkdname) FROM {tsmmk} WHERE tsmno = ?"), {menu});
        break;
    case NavList::Goods:
        count = m_sql.scalar(QStringLiteral("SELECT COUNT(goodname2) FROM {tsmmg} WHERE tsmno = ? AND kpkno = ?"),
                             {menu, qint64(m_host.props.ptskno)});
        break;
    case NavList::TwoLevelMenus:
        count = m_sql.scalar(QStringLiteral("SELECT COUNT(tsmno) FROM {tsmenu} WHERE showmk = 1"));
        break;
    case NavList::MenuItems:
        count = m_sql.scalar(QStringLiteral("SELECT COUNT(goodname) FROM {tsmenui} WHERE tsmno = ?"), {menu});
        break;
    }
    PagedList& pl = m_host.list(containerOf(list));
    const Paging pg = paging(pl.buttons, count.toInt());
    pl.pages = pg.pages;
    pl.page = 1;
    const auto rows = fetch(list, pg.perPage, 0);
    // The key sits in column 1 of category and menu item rows but in column 2 of goods rows.
    // MMenuBtn::touch depends on this step: the category stored here is the one its goods fill
    // then asks for. An empty list leaves the host's key unchanged.
    if (!rows.isEmpty()) {
        if (list == NavList::Categories) m_host.props.ptskno = rows[0][1].toDouble();
        if (list == NavList::Goods) m_host.props.ptsgno = rows[0][2].toDouble();
        if (list == NavList::MenuItems) m_host.props.ptsgno = rows[0][1].toDouble();
    }
    // clear has hidden the pager, so it comes back only when paging asks for one. The mode is set
    // first because the pager reads it on a click to find its list.
    if (pg.pager)
        if (auto* p = qobject_cast<PointBtn*>(m_host.pager(containerOf(list)))) {
            p->ppmode = modeOf(list);
            p->show();
        }
    put(list, rows);
}

// The count passed to paging is 0 because just the page size and the offset are used; the page
// count stays as fillFirst set it. Pages below 1 are taken as 1. The pager, hidden by the clear
// that comes before this call, returns once at least one button was filled.
void Navigation::showPage(NavList list, int page) {
    const Paging pg = paging(m_host.list(containerOf(list)).buttons, 0);
    if (put(list, fetch(list, pg.perPage, pg.skipped(std::max(page, 1)))) > 0)
        if (QWidget* p = m_host.pager(containerOf(list))) p->show();
}

// Writes rows to buttons by position and returns how many were filled. Buttons beyond the last row
// are not touched, so the caller must have cleared the list, or old entries would stay visible.
int Navigation::put(NavList list, const QVector<QVariantList>& rows) {
    const QString ctn = containerOf(list);
    const HostVariables& v = m_host.vars;
    // Row colours and fonts apply when the setting is "1" and the list belongs to the three-level
    // layout; otherwise the buttons get the default caption font.
    const bool own = v.lcFont_Default_mark == QStringLiteral("1") && !twoLevel(list);
    const int perPage = paging(m_host.list(ctn).buttons, 0).perPage;
    qint64 catColour = 0;
    QString catFont;
    // The category's caption colour and font stand in for goods that have none of their own. They
    // are read once per page, as the goods on it share the category in props.
    if (list == NavList::Goods && own) {
        const auto cat = m_sql.rows(QStringLiteral("SELECT tskcolor, tskfont FROM {tsmmk} WHERE pkno = ? AND tsmno = ? "
                                                   "ORDER BY _rowid"),
                                    {qint64(m_host.props.ptskno), menuKey(m_host.props.ptsmenuno)});
        if (!cat.isEmpty()) {
            catColour = cat[0][0].toLongLong();
            catFont = cat[0][1].toString().trimmed();
        }
    }
    int filled = 0;
    for (int i = 0; i < rows.size() && i < perPage; ++i) {
        const QVariantList& r = rows[i];
        // Rows count from 0 and buttons from 1. If a button is missing, its row is left out; the
        // rows after it do not move up.
        auto* b = qobject_cast<TouchButton*>(m_host.button(ctn, stemOf(list), i + 1));
        if (!b) continue;
        b->show();
        ++filled;
        if (!own) b->setCaptionFont(v.lcFont_Default_name, v.lnFont_Default_size);
        const auto colours = [&](qint64 caption, qint64 back, const QString& font) {
            if (!own) return;
            if (caption != 0) b->setCaptionColour(caption);
            if (back != 0) b->setBackColour(back);
            applyRowFont(b, font, v);
        };
        switch (list) {
        case NavList::Menus:
        case NavList::TwoLevelMenus:
            b->gname()->setText(r[1].toString().trimmed());
            if (auto* m = qobject_cast<MMenuBtn*>(b)) m->ptsmenuno = r[0].toString().trimmed();
            if (auto* t = qobject_cast<TMenuBtn*>(b)) t->ptsmenuno = r[0].toString().trimmed();
            // The two-level query returns two columns, so reading colours from its rows would run
            // past their end.
            if (list == NavList::Menus) colours(r[2].toLongLong(), r[3].toLongLong(), r[4].toString());
            break;
        case NavList::Categories:
            b->gname()->setText(r[2].toString().trimmed());
            if (auto* k = qobject_cast<KMenuBtn*>(b)) {
                k->ptsmenuno = r[0].toString().trimmed();
                k->ptskno = r[1].toDouble();
            }
            colours(r[3].toLongLong(), r[4].toLongLong(), r[5].toString());
            break;
        case NavList::Goods: {
            b->gname()->setText(r[4].toString().trimmed());
            // A goods row with caption 0 in a category with caption 255 gets 255; a row with 128
            // keeps 128. The background has no such fallback: 0 leaves the default from clear.
            const qint64 caption = r[6].toLongLong() != 0 ? r[6].toLongLong() : catColour;
            const QString font = r[8].toString().trimmed().isEmpty() ? catFont : r[8].toString();
            colours(caption, r[7].toLongLong(), font);
            if (auto* g = qobject_cast<GMenuBtn*>(b)) {
                g->pgoodname = r[4].toString().trimmed();
                g->pgoodno = r[3].toString().trimmed();
                g->ptsmenuno = r[0].toString().trimmed();
                g->ptskno = r[1].toDouble();
                g->ptsgno = r[2].toDouble();
                // One price however the page was reached: the master's list
                // price, else the row's own.
                const Decimal master = number(m_sql.scalar(
                    QStringLiteral("SELECT listprice FROM {goods} WHERE goodno = ? ORDER BY _rowid"), {g->pgoodno}));
                // A master price of 45 wins over a row price of 50; with a master price of 0 the
                // button gets 50. The lookup runs once for each goods button filled.
                g->pprice = master.isZero() ? number(r[5]) : master;
                if (own && caption != 0) g->setNoteColour(caption);
            }
            break;
        }
        case NavList::MenuItems:
            b->gname()->setText(r[2].toString().trimmed());
            if (auto* g = qobject_cast<TGMenuBtn*>(b)) {
                g->pgoodname = r[2].toString().trimmed();
                g->ptsmenuno = r[0].toString().trimmed();
                g->ptsgno = r[1].toDouble();
                g->pprice = number(r[3]);
            }
            break;
        }
    }
    return filled;
}

// --- the buttons ------------------------------------------------------------

MMenuBtn::MMenuBtn(Host& host, QWidget* parent) : TouchButton(host, 1, QStringLiteral("Shape1"), parent) {}

// The menu number goes into props first, since both fills read it there. Both lists are cleared
// before the first query, so goods of the previous menu are not left on show if the category fill
// stops. Categories must be filled before goods, because that fill selects the category whose
// goods are fetched.
bool MMenuBtn::touch() {
    return refill(
        m_host,
        [this](TouchSql& sql) {
            Navigation nav(m_host, sql);
            m_host.props.ptsmenuno = ptsmenuno;
            nav.clear(NavList::Categories);
            nav.clear(NavList::Goods);
            nav.fillFirst(NavList::Categories);
            nav.fillFirst(NavList::Goods);
        },
        {"menuctn", "kindctn", "goodctn"});
}

KMenuBtn::KMenuBtn(Host& host, QWidget* parent) : TouchButton(host, 3, QStringLiteral("Shape1"), parent) {}

// Menu and category are both stored, as the goods query filters on the two together. The category
// list itself is not refilled; its container is just drawn again.
bool KMenuBtn::touch() {
    return refill(
        m_host,
        [this](TouchSql& sql) {
            m_host.props.ptsmenuno = ptsmenuno;
            m_host.props.ptskno = ptskno;
            Navigation(m_host, sql).fillFirst(NavList::Goods);
        },
        {"menuctn", "kindctn", "goodctn"});
}

TMenuBtn::TMenuBtn(Host& host, QWidget* parent) : TouchButton(host, 3, QStringLiteral("Shape1"), parent) {}

void TMenuBtn::refresh() {
    if (rt::english()) setCaptionFont(QStringLiteral("Arial"), 0);
}

// In the two-level layout the menu items take the place of goods in goodctn, and no category is
// involved, so the menu number is the one key to set.
bool TMenuBtn::touch() {
    return refill(
        m_host,
        [this](TouchSql& sql) {
            m_host.props.ptsmenuno = ptsmenuno;
            Navigation(m_host, sql).fillFirst(NavList::MenuItems);
        },
        {"kindctn", "goodctn"});
}

}  // namespace zq::touch
