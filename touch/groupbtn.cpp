/*
 * Fills, clears and pages the numbered option buttons of a window from the option tables, with an
 * OptionKind choosing the containers, table and caption column for tastes or set meals. A group
 * touch records its group in the host's props, empties the item buttons, counts the rows, sets the
 * page counters and fills page one. The pager's clearPage and showPage later work from that
 * recorded group and those counters, so the item list depends on an earlier touch. Both paths fill
 * item buttons through the same helpers, which find earlier choices in the host's memo texts.
 */
#include "touch/groupbtn.h"

#include <QEvent>
#include <QLayout>

#include <algorithm>
#include <QResizeEvent>

#include "platform/codepage/codepage.h"
#include "platform/text/literal.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "touch/touchsql.h"

namespace zq::touch {

namespace {

// The values match OptionKind's fields by position, so a field added or moved there must be
// carried into both tables.
const OptionKind kTaste{"gmenubtno", "pointbtns", "menuctno", "gbtno", "menuctnoi", "gbtnoi", "tststm", "tstname", 1};
const OptionKind kSetMeal{"gmenubtnp", "pointbtnp", "menuctnp", "gbtnp", "menuctnpi", "gbtnpi", "tststgi", "pkgoodname", 2};

bool setMeal(const OptionKind& k) { return k.mode == 2; }

void setColour(QWidget* w, QPalette::ColorRole role, qint64 rgb) {
    QPalette p = w->palette();
    p.setColor(role, colourNumber(rgb));
    w->setPalette(p);
    // A child widget does not paint its own Window colour by default; without this the new
    // background would not show.
    if (role == QPalette::Window) w->setAutoFillBackground(true);
}

// The caption in the host's default font, black, and the button in `back`.
void defaultLook(const Host& host, QWidget* button, QLabel* caption, qint64 back) {
    QFont f = caption->font();
    // A blank font name, or a size of 0 or less, leaves that part of the caption's present font as
    // it is.
    if (!host.vars.lcFont_Default_name.isEmpty()) f.setFamily(host.vars.lcFont_Default_name);
    if (host.vars.lnFont_Default_size > 0) f.setPointSizeF(host.vars.lnFont_Default_size);
    caption->setFont(f);
    setColour(caption, QPalette::WindowText, 0);
    setColour(button, QPalette::Window, back);
}

QVector<OptionButton*> itemButtons(OptionHost& host, const OptionKind& k) {
    QVector<OptionButton*> out;
    // Names count from 1 and the vector from 0, so button 3 is entry 2. A missing button stays in
    // as a null entry to keep that mapping, so callers must test each entry.
    for (int i = 1; i <= host.list(s(k.itemContainer)).buttons; ++i)
        out << qobject_cast<OptionButton*>(host.button(s(k.itemContainer), s(k.itemStem), i));
    return out;
}

// Must run before a refill: fillItem shows only the buttons that get a row, so the others must
// already be hidden, with no key, price or tick left from the previous group.
void clearItems(OptionHost& host, const OptionKind& k) {
    if (QWidget* pager = host.pager(s(k.itemContainer))) pager->hide();
    for (OptionButton* b : itemButtons(host, k)) {
        if (!b) continue;
        b->hide();
        b->gname()->clear();
        b->ppkno = 0;
        b->pprice = Decimal();
        b->pselect = false;
        if (setMeal(k)) b->pqty = Decimal();
        defaultLook(host, b, b->gname(), host.vars.lnTsmbtn_default_color);
    }
}

// The first `rows` items of `group` in line order.
QVector<QVariantList> items(const TouchSql& sql, const OptionKind& k, const QString& group, int rows) {
    // fillItem reads these columns by position, 0 to 5, so their order is fixed. Only the
    // constants of the OptionKind enter the SQL text; the group and the limit are bound. Sorting
    // by pkno as well keeps rows of equal line_no in a steady order from one page query to the
    // next.
    return sql.rows("SELECT pkno, " + s(k.caption) + ", addprice, bbackcolor, gfontname, gfontcolor FROM {" +
                        s(k.itemTable) + "} WHERE gtstno = ? ORDER BY line_no, pkno LIMIT ?",
                    {codepage::rtrim(group), rows});
}

// An item button from its row: key, look, caption, price, tick (and quantity).
void fillItem(OptionHost& host, const OptionKind& k, OptionButton* b, const QVariantList& row, const QString& group) {
    b->pselect = false;
    b->ppkno = number(row.value(0)).toDouble();
    if (setting::touch::itemColours.flag()) {
        const qint64 back = number(row.value(3)).toLongLong();
        // A stored colour of 0 counts as none: the background falls back to the default, and the
        // caption below keeps the colour it has.
        setColour(b, QPalette::Window, back ? back : host.vars.lnTsmbtn_default_color);
        QFont f = b->gname()->font();
        applyFontText(f, row.value(4).toString());
        b->gname()->setFont(f);
        if (const qint64 fore = number(row.value(5)).toLongLong()) setColour(b->gname(), QPalette::WindowText, fore);
    } else {
        defaultLook(host, b, b->gname(), host.vars.lnTsmbtn_default_color);
    }
    b->show();
    b->gname()->setText(codepage::rtrim(row.value(1).toString()));
    b->pprice = number(row.value(2));
    const QString& memo = setMeal(k) ? host.vars.lcPmemo : host.vars.lcOmemo;
    const QString key = optionKey(group, b->ppkno);
    const qsizetype at = memo.trimmed().isEmpty() ? -1 : memo.indexOf(key);
    if (at >= 0) {
        b->pselect = true;
        // The quantity is the five characters at offset 30 from the start of the key: with the key
        // found at 35, these are positions 65 to 69 of the memo, counted from 0.
        if (setMeal(k)) b->pqty = Decimal::fromString(memo.mid(at, 35).mid(30, 5).trimmed());
    }
    // Comes last, so that the refresh sees the final tick, price and quantity.
    b->refresh();
}

void showPager(OptionHost& host, const char* container, int mode) {
    if (auto* pager = qobject_cast<OptionPager*>(host.pager(s(container)))) {
        // Set before showing, because pagedContainer() picks the list to page by ppmode.
        pager->ppmode = mode;
        pager->show();
    } else if (QWidget* w = host.pager(s(container))) {
        w->show();
    }
}

}  // namespace

const OptionKind& tasteOptions() { return kTaste; }
const OptionKind& setMealOptions() { return kSetMeal; }

// The host and the kind are kept as references and must outlive the button; tasteOptions() and
// setMealOptions() return constants that do.
GroupButton::GroupButton(OptionHost& host, const OptionKind& kind, QWidget* parent)
    : QWidget(parent), m_host(host), m_kind(kind) {
    setObjectName(s(kind.groupClass));
    m_name = new QLabel(this);
    m_name->setObjectName(s("gname"));
    m_name->setWordWrap(true);
    m_name->installEventFilter(this);
    m_touch = new QPushButton(this);
    m_touch->setObjectName(s("Shape1"));
    m_touch->setFlat(true);
    m_touch->setStyleSheet(s("background: transparent; border: none;"));
    connect(m_touch, &QPushButton::clicked, this, [this] { touch(); });
    resize(100, 50);
}

void GroupButton::resizeEvent(QResizeEvent* e) {
    // The caption takes its own touches above the touch area's lower half.
    const QRect all(QPoint(0, 0), e->size());
    m_touch->setGeometry(all);
    // At the initial 100 by 50 this gives the caption 94 by 22 at (3, 3).
    m_name->setGeometry(all.adjusted(3, 3, -3, -all.height() / 2));
    // The touch area was created after the caption and would otherwise lie over it.
    m_name->raise();
    QWidget::resizeEvent(e);
}

bool GroupButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_name && event->type() == QEvent::MouseButtonRelease) {
        m_sunken = true;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

// Clears first and queries afterwards, so a failed query leaves the item buttons hidden and empty
// instead of showing the previous group's items.
bool GroupButton::touch() {
    OptionHost& h = m_host;
    const QString group = ptsgsno.left(20);
    h.props.ptsgsno = ptsgsno;
    clearItems(h, m_kind);
    PagedList& list = h.list(s(m_kind.itemContainer));
    try {
        const TouchSql sql(h);
        const int rows = sql.scalar("SELECT COUNT(*) FROM {" + s(m_kind.itemTable) + "} WHERE gtstno = ?",
                                    {codepage::rtrim(group)})
                             .toInt();
        const Paging p = paging(list.buttons, rows);
        list.pages = p.pages;
        list.page = 1;
        // A single page may use every button; with several pages only perPage of them are filled.
        const int k = p.pages > 1 ? p.perPage : list.buttons;
        const auto found = items(sql, m_kind, group, k);
        // An empty group leaves ptsgxno at its former value.
        if (!found.isEmpty()) h.props.ptsgxno = number(found.first().value(0)).toDouble();
        const QVector<OptionButton*> buttons = itemButtons(h, m_kind);
        for (int i = 0; i < found.size() && i < k && i < buttons.size(); ++i) {
            if (!buttons[i]) continue;
            if (p.pages > 1) showPager(h, m_kind.itemContainer, 3);
            buttons[i]->pmode = m_kind.mode;
            fillItem(h, m_kind, buttons[i], found[i], group);
        }
    } catch (const TouchStop&) {
        // If the count failed, the page counters are still the old ones; if the item query failed,
        // they already describe the new group.
        return false;
    }
    update();
    return true;
}

OptionPager::OptionPager(OptionHost& host, const OptionKind& kind, QWidget* parent)
    : PointBtn(host, false, parent), m_options(host), m_kind(kind) {
    // Plain captions side by side, without the navigation pagers' pictures.
    delete layout();
    m_back->setIcon({});
    m_next->setIcon({});
    // These positions hold only because the layout is gone; a live one would move the buttons
    // again.
    m_back->setGeometry(0, 0, 50, 40);
    m_next->setGeometry(50, 0, 50, 40);
}

QString OptionPager::pagedContainer() const {
    if (ppmode == 2) return s(m_kind.groupContainer);
    if (ppmode == 3) return s(m_kind.itemContainer);
    return {};
}

namespace {

QVector<GroupButton*> groupButtons(OptionHost& h, const OptionKind& k) {
    QVector<GroupButton*> out;
    const QString container = s(k.groupContainer);
    for (int i = 1; i <= h.list(container).buttons; ++i)
        out << qobject_cast<GroupButton*>(h.button(container, s(k.groupStem), i));
    return out;
}

}  // namespace

void OptionPager::clearPage(const TouchSql&, bool forward) {
    OptionHost& h = m_options;
    // Kept for showPage, which needs the direction to choose its page number; it must be stored
    // before the early return for items.
    m_forward = forward;
    if (ppmode != 2) {
        clearItems(h, m_kind);
        return;
    }
    if (QWidget* pager = h.pager(s(m_kind.groupContainer))) pager->hide();
    for (GroupButton* b : groupButtons(h, m_kind)) {
        if (!b) continue;
        b->hide();
        b->gname()->clear();
        b->ptsmenuno.clear();
        b->ptskno = 0;
        // Only a forward step resets font and colours; a back step leaves the group buttons' look
        // as it stands.
        if (forward) defaultLook(h, b, b->gname(), h.vars.lnTkbtn_default_color);
    }
}

void OptionPager::showPage(const TouchSql& sql, int shown) {
    OptionHost& h = m_options;
    const bool groups = ppmode == 2;
    const PagedList& list = h.list(pagedContainer());
    // One button fewer than the container holds makes a page. With 9 buttons m is 8, so page 3
    // queries the first 24 rows, drops 16 and puts rows 17 to 24 on buttons 1 to 8.
    const int m = list.buttons - 1;
    // A back step on page 1 shows page 1 again; a next step shows page c.
    const int page = m_forward ? list.page : shown;
    const QVector<GroupButton*> buttons = groups ? groupButtons(h, m_kind) : QVector<GroupButton*>();
    QVector<QVariantList> rows;
    const QString group = h.props.ptsgsno.left(20);
    if (page < 1) {
        // Nothing before the first page.
    } else if (!groups) {
        rows = items(sql, m_kind, group, m * page);
    } else {
        const HostProperties& p = h.props;
        // The menu, category and goods row keys for the group queries. Set meals and goods-row
        // tastes use all three; with any other podatatype than "0" the tastes hang on the
        // category, and the goods row key is not used.
        const QVariantList goodsRow{codepage::rtrim(p.ptsmenuno.left(10)), p.ptskno, p.ptsgno};
        if (setMeal(m_kind))
            rows = sql.rows(s("SELECT gtstno, pkname FROM {tsmmgp} WHERE tsmno = ? AND kpkno = ? AND gpkno = ? "
                              "ORDER BY line_no LIMIT ?"),
                            goodsRow + QVariantList{m * page});
        else if (p.podatatype == u"0")
            rows = sql.rows(s("SELECT gtstno FROM {tsmmgt} WHERE tsmno = ? AND kpkno = ? AND gpkno = ? "
                              "ORDER BY line_no LIMIT ?"),
                            goodsRow + QVariantList{m * page});
        else
            rows = sql.rows(s("SELECT gtstno FROM {tsmmkt} WHERE tsmno = ? AND kpkno = ? ORDER BY line_no LIMIT ?"),
                            {goodsRow[0], goodsRow[1], m * page});
    }
    // The earlier pages' rows are dropped here, not by the query.
    rows = rows.mid(std::clamp<qsizetype>(qsizetype(m) * (page - 1), 0, rows.size()));
    for (int i = 0; i < rows.size() && i < m; ++i) {
        if (groups) {
            GroupButton* b = buttons.value(i);
            if (!b) continue;
            showPager(h, m_kind.groupContainer, 2);
            b->show();
            const QString gtstno = codepage::rtrim(rows[i].value(0).toString());
            // The set-meal query already brings the group's name, while the taste queries return
            // only its key, so the caption needs a lookup for each button.
            b->gname()->setText(
                setMeal(m_kind)
                    ? codepage::rtrim(rows[i].value(1).toString())
                    : codepage::rtrim(sql.scalar(s("SELECT gtstname FROM {tstst} WHERE gtstno = ? LIMIT 1"), {gtstno})
                                          .toString()));
            b->ptsgsno = gtstno;
            b->pprice = Decimal();
        } else if (OptionButton* b = itemButtons(h, m_kind).value(i)) {
            showPager(h, m_kind.itemContainer, 3);
            fillItem(h, m_kind, b, rows[i], group);
        }
    }
}

void OptionPager::refreshHost() { m_options.form()->update(); }

}  // namespace zq::touch
