/*
 * Turns clicks on the back and next buttons into a page change of one list. step() drives it: it
 * clears the list, moves the current page kept in the host's PagedList and shows that page through
 * Navigation. The virtual methods let a derived pager serve another list with the same stepping.
 */
#include "touch/pagers.h"

#include <QHBoxLayout>

#include "runtime/icons.h"
#include "runtime/settings.h"
#include "touch/host.h"
#include "touch/menubtn.h"
#include "touch/touchsql.h"

namespace zq::touch {

PointBtn::PointBtn(Host& host, bool twoLevel, QWidget* parent) : QWidget(parent), m_host(host), m_twoLevel(twoLevel) {
    setObjectName(QStringLiteral("point1"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_back = new QPushButton(rt::pictureIcon(QStringLiteral("..\\jpg\\zqback.bmp")), QStringLiteral("上頁"), this);
    m_back->setObjectName(QStringLiteral("backbtn"));
    m_next = new QPushButton(rt::pictureIcon(QStringLiteral("..\\jpg\\zqnext.bmp")), QStringLiteral("下頁"), this);
    m_next->setObjectName(QStringLiteral("nextbtn"));
    row->addWidget(m_back);
    row->addWidget(m_next);
    connect(m_back, &QPushButton::clicked, this, [this] { back(); });
    connect(m_next, &QPushButton::clicked, this, [this] { next(); });
}

std::optional<NavList> PointBtn::paged() const {
    if (m_twoLevel) {
        if (ppmode == 1) return NavList::TwoLevelMenus;
        if (ppmode == 2) return NavList::MenuItems;
        return std::nullopt;
    }
    if (ppmode == 1) return NavList::Menus;
    if (ppmode == 2) return NavList::Categories;
    if (ppmode == 3) return NavList::Goods;
    return std::nullopt;
}

bool PointBtn::back() { return step(false); }
bool PointBtn::next() { return step(true); }

QString PointBtn::pagedContainer() const {
    const auto list = paged();
    return list ? containerOf(*list) : QString();
}

// Dereferencing paged() relies on step() having found a container first. A class that overrides
// pagedContainer() must therefore override this and showPage too, unless ppmode names a list.
void PointBtn::clearPage(const TouchSql& sql, bool) { Navigation(m_host, sql).clear(*paged()); }

void PointBtn::showPage(const TouchSql& sql, int page) { Navigation(m_host, sql).showPage(*paged(), page); }

bool PointBtn::step(bool forward) {
    if (const QString ctn = pagedContainer(); !ctn.isEmpty()) {
        try {
            TouchSql sql(m_host);
            clearPage(sql, forward);
            PagedList& pl = m_host.list(ctn);
            // The page stops at both ends: next on page 3 of 3 stays on 3, which is still shown
            // again because the list has been cleared.
            if (forward && pl.page < pl.pages) ++pl.page;
            if (!forward && pl.page > 1) --pl.page;
            showPage(sql, std::max(pl.page, 1));
        } catch (const TouchStop&) {
            return false;
        }
    }
    refreshHost();
    return true;
}

void PointBtn::refreshHost() { m_host.refreshContainer({}); }

PointBtnT::PointBtnT(Host& host, QWidget* parent) : PointBtn(host, true, parent) { init(); }

// Running it again gives the same result, so the constructor and refresh() can share it.
void PointBtnT::init() {
    if (!rt::english()) return;
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    m_back->setText(QStringLiteral("PgUp"));
    m_next->setText(QStringLiteral("PgDn"));
    m_back->setFont(f);
    m_next->setFont(f);
}

}  // namespace zq::touch
