#pragma once
// The pagers point1 of the navigation containers: pointbtn pages the menus,
// categories and goods of the three-level layout (ppmode 1, 2, 3),
// pointbtnt the menus and menu items of the two-level layout (1, 2). Back
// and next step the list's current page one page at a time within its page
// count and show that page; a pager of another list (the taste pager, the
// option pagers) supplies its container, clearing, page and refresh.
#include <QPushButton>
#include <QWidget>

#include <optional>

namespace zq::touch {

class Host;
class TouchSql;
enum class NavList;

class PointBtn : public QWidget {
    Q_OBJECT

public:
    explicit PointBtn(Host& host, QWidget* parent = nullptr) : PointBtn(host, false, parent) {}

    int ppmode = 0;
    QPushButton* backbtn() const { return m_back; }
    QPushButton* nextbtn() const { return m_next; }

    // The clicks; false after a failed query.
    bool back();
    bool next();

protected:
    PointBtn(Host& host, bool twoLevel, QWidget* parent);
    // The list of ppmode, none for another mode.
    std::optional<NavList> paged() const;
    // The one page step: the list cleared, its current page stepped within
    // its page count, that page shown, the host window refreshed; a failed
    // query leaves the buttons cleared and the page stepped.
    bool step(bool forward);
    // The container whose list a step pages; empty when none.
    virtual QString pagedContainer() const;
    virtual void clearPage(const TouchSql& sql, bool forward);
    virtual void showPage(const TouchSql& sql, int page);
    // After a step: the host window refreshed.
    virtual void refreshHost();

    Host& m_host;
    bool m_twoLevel;
    QPushButton *m_back, *m_next;
};

class PointBtnT : public PointBtn {
    Q_OBJECT

public:
    explicit PointBtnT(Host& host, QWidget* parent = nullptr);
    // English screens: "PgUp" and "PgDn", bold Arial.
    void init();
    void refresh() { init(); }
};

}  // namespace zq::touch
