/*
 * Implements the touch on a size, taste or set-meal option and keeps the choices as fixed-width
 * text in the host's variables. That text is the record of what is chosen: size() and item()
 * change it first, then set the ticks of the buttons from it, and last rebuild the names and
 * prices from the database. Sizes keep a single 10-character key, while tastes and set-meal items
 * keep a list of comma-led entries built with optionKey. The field widths must stay in step
 * wherever the text is written, searched or cut.
 */
#include "touch/optionbtn.h"

#include <QResizeEvent>

#include "platform/codepage/codepage.h"
#include "platform/text/literal.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "touch/touchsql.h"

namespace zq::touch {

namespace {

// The containers and stems of the three modes.
struct Page {
    const char* container;
    const char* stem;
};
// Indexed by mode: size() uses entry 0, item() entry 1 or 2. The order must follow pmode.
constexpr Page kPages[] = {{"menuctn", "gbtns"}, {"menuctnoi", "gbtnoi"}, {"menuctnpi", "gbtnpi"}};

QString rowText(const QVariant& v) { return codepage::rtrim(v.toString()); }

}  // namespace

// Group "A1" with item 7 gives "A1", 18 blanks, 9 blanks and "7". Padding pads but does not cut
// the number, so an item key must fit in 10 digits for the fixed offsets in item() to hold.
QString optionKey(const QString& group, double pkno) {
    return group.left(20).leftJustified(20, u' ') + QString::number(qint64(pkno)).rightJustified(10, u' ');
}

OptionButton::OptionButton(OptionHost& host, int mode, QWidget* parent) : QWidget(parent), pmode(mode), m_host(host) {
    setObjectName(s("gmenubtns"));
    m_check = new QCheckBox(this);
    m_check->setObjectName(s("Chkbox1"));
    m_name = new QLabel(this);
    m_name->setObjectName(s("gname"));
    m_name->setWordWrap(true);
    m_note = new QLineEdit(this);
    m_note->setObjectName(s("gnote"));
    m_note->setReadOnly(true);
    m_price = new QLineEdit(this);
    m_price->setObjectName(s("gprice"));
    m_price->setReadOnly(true);
    m_touch = new QPushButton(this);
    m_touch->setObjectName(s("Shape3"));
    m_touch->setFlat(true);
    // The touch button lies over the whole widget, so it must be see-through for the tick, name,
    // quantity and price below it to be seen.
    m_touch->setStyleSheet(s("background: transparent; border: none;"));
    connect(m_touch, &QPushButton::clicked, this, [this] { touch(); });
    resize(100, 60);
}

void OptionButton::resizeEvent(QResizeEvent* e) {
    // The bottom strip is a third of the height but at most 20: a height of 60 gives 20, 45 gives
    // 15. The price takes w - w / 2, so an odd width leaves no gap. The touch button is raised
    // last so that clicks land on it and not on the check box.
    const int w = e->size().width(), h = e->size().height(), strip = std::min(20, h / 3);
    m_check->setGeometry(2, 2, 18, 18);
    m_name->setGeometry(22, 2, w - 24, h - strip - 4);
    m_note->setGeometry(0, h - strip, w / 2, strip);
    m_price->setGeometry(w / 2, h - strip, w - w / 2, strip);
    m_touch->setGeometry(0, 0, w, h);
    m_touch->raise();
    QWidget::resizeEvent(e);
}

// Zero prices and quantities are shown as blanks. A size shows its price with a currency and "$",
// the other modes show a surcharge with "+".
void OptionButton::refresh() {
    const QString money = pprice.toString(m_host.cPridec);
    QString price;
    if (!pprice.isZero()) {
        const QString currency = setting::touch::ownCurrency() == u"!" ? setting::touch::currency().trimmed() : s("NT");
        price = pmode == 0 ? currency + u'$' + money : u'+' + money;
    }
    m_price->setText(price);
    m_note->setText(pqty.isZero() ? QString() : u'X' + pqty.toString(m_host.cQtydec));
    m_check->setChecked(pselect);
}

bool OptionButton::touch() {
    try {
        if (pmode == 0) size();
        else item();
        return true;
    } catch (const TouchStop&) {
        return false;
    }
}

// Sizes exclude each other: choosing one overwrites lcSmemo, and touching the chosen one again
// empties it.
void OptionButton::size() {
    HostVariables& v = m_host.vars;
    const HostProperties& p = m_host.props;
    if (!pselect) {
        pselect = true;
        v.lcSmemo = QString::number(qint64(ppkno)).rightJustified(10, u' ');
    } else {
        pselect = false;
        v.lcSmemo.clear();
        // With no size chosen the loop over the rows below matches nothing, so the price and its
        // box have to be reset here.
        m_host.setBox(s("stextbox3"), Decimal().toString(m_host.cPridec));
        v.lnSizeprice = Decimal();
    }
    const Page& page = kPages[0];
    for (int i = 1; i <= m_host.list(s(page.container)).buttons; ++i)
        if (auto* b = qobject_cast<OptionButton*>(m_host.button(s(page.container), s(page.stem), i))) {
            // The blank test is needed because an empty text converts to 0 and would tick a button
            // whose key is 0.
            b->pselect = !v.lcSmemo.trimmed().isEmpty() && b->ppkno == v.lcSmemo.trimmed().toDouble();
            b->refresh();
        }
    const TouchSql sql(m_host);
    const auto sizes = sql.rows(s("SELECT pkno, sizename, listprice FROM {tsmmgs} WHERE tsmno = ? AND kpkno = ? "
                                  "AND gpkno = ? ORDER BY line_no"),
                                {codepage::rtrim(p.ptsmenuno.left(10)), p.ptskno, p.ptsgno});
    v.lcSmemon.clear();
    for (const QVariantList& r : sizes) {
        // Both sides are padded to 10 characters, so 7 does not match inside 17.
        if (v.lcSmemo.isEmpty() || !v.lcSmemo.contains(QString::number(number(r.value(0)).toLongLong()).rightJustified(10, u' ')))
            continue;
        v.lcSmemon += u',' + rowText(r.value(1)).trimmed();
        v.lnSizeprice = number(r.value(2));
        m_host.setBox(s("stextbox3"), v.lnSizeprice.toString(m_host.cPridec));
    }
    v.lcSmemon = v.lcSmemon.mid(1);
    m_host.setBox(s("stextbox1"), v.lcSmemon);
}

void OptionButton::item() {
    HostVariables& v = m_host.vars;
    const HostProperties& p = m_host.props;
    const bool setMeal = pmode == 2;
    const Page& page = kPages[setMeal ? 2 : 1];
    const QString table = setMeal ? s("tststgi") : s("tststm");
    const QString group = p.ptsgsno.left(20);
    QString& memo = setMeal ? v.lcPmemo : v.lcOmemo;
    // An entry is a comma plus the 30-character key, 31 in all; a set-meal entry adds a
    // 5-character quantity, 36. remove() cuts this many characters, so the number must match what
    // is appended below.
    const int entry = setMeal ? 36 : 31;
    const TouchSql sql(m_host);
    const auto flags = sql.rows("SELECT oneflag, maxflag" + QString(setMeal ? ", qtyflag" : "") + " FROM {" + table +
                                    "} WHERE gtstno = ? AND pkno = ?",
                                {codepage::rtrim(group), ppkno});
    // An item without a row in the table reads as 0 for each flag, so neither the single-choice
    // rule nor the limit applies to it.
    const auto flag = [&flags](int i) { return flags.isEmpty() ? Decimal() : number(flags.first().value(i)); };
    const auto remove = [&memo, entry](const QString& key) {
        for (qsizetype at; (at = memo.indexOf(u',' + key)) >= 0;) memo.remove(at, entry);
    };
    const auto quantityOf = [&memo](const QString& key) {
        const qsizetype at = memo.indexOf(key);
        return at < 0 ? Decimal() : Decimal::fromString(memo.mid(at + 30, 5).trimmed());
    };
    QVector<OptionButton*> buttons;
    for (int i = 1; i <= m_host.list(s(page.container)).buttons; ++i)
        if (auto* b = qobject_cast<OptionButton*>(m_host.button(s(page.container), s(page.stem), i))) buttons << b;
    const QString key = optionKey(group, ppkno);

    // Single choice drops the other buttons' entries from the memo before this one is added, and
    // it takes precedence over the limit.
    if (flag(0) > Decimal()) {
        for (OptionButton* b : buttons) {
            const QString other = optionKey(group, b->ppkno);
            if (b == this || !memo.contains(other)) continue;
            b->pselect = false;
            if (setMeal) b->pqty = Decimal();
            remove(other);
        }
        for (OptionButton* b : buttons) b->refresh();
        refresh();
    } else if (const Decimal limit = flag(1); limit > Decimal()) {
        // This button is left out of the count so that it can still be unticked at the limit. With
        // a limit of 2 and two others chosen, the touch ends in the message and changes nothing;
        // with one other chosen it goes on.
        int chosen = 0;
        for (OptionButton* b : buttons)
            if (b != this && memo.contains(optionKey(group, b->ppkno))) ++chosen;
        if (Decimal(chosen) >= limit) {
            msgbox(QStringLiteral("S 最多只能選") + QString::number(limit.toLongLong()) + QStringLiteral("項"));
            return;
        }
    }
    if (!pselect) {
        if (!setMeal) {
            if (!memo.contains(key)) memo += u',' + key;
        } else {
            // The quantity pad opens with the current pqty when the item's quantity flag is 1;
            // otherwise the quantity is 1. It is stored right-aligned in 5 characters, which
            // quantityOf reads back at offset 30 of the entry.
            const Decimal qty = flag(2) == Decimal(1)
                                    ? m_host.quantityPad(v._xMobilemark == 1 ? s("mtqtyadd") : s("tqtyadd"),
                                                         v._xMobilemark == 1 ? QPoint(0, 0) : QPoint(113, 447), pqty)
                                    : Decimal(1);
            const QString text = QString::number(qty.toLongLong()).rightJustified(5, u' ');
            const qsizetype at = memo.indexOf(key);
            if (at < 0) memo += u',' + key + text;
            else memo.replace(at + 30, 5, text);
        }
    } else {
        if (setMeal) pqty = Decimal();
        remove(key);
    }
    // The ticks and quantities are read back from the memo, so the buttons cannot drift from the
    // stored choices.
    for (OptionButton* b : buttons) {
        const QString k = optionKey(group, b->ppkno);
        b->pselect = memo.contains(k);
        if (setMeal && b->pselect) b->pqty = quantityOf(k);
        b->refresh();
    }
    // The touched button is updated by itself too, which covers the case that the host does not
    // return it among the container's buttons.
    pselect = memo.contains(key);
    if (setMeal && pselect) pqty = quantityOf(key);
    refresh();

    // Names and extra prices of every chosen item, group by group.
    const QString menu = codepage::rtrim(p.ptsmenuno.left(10));
    // The groups of the current goods are read, not just the touched one, since names and total
    // cover the choices of every group. Tastes come from the goods or from the category, depending
    // on podatatype.
    QVector<QVariantList> groups;
    if (setMeal)
        groups = sql.rows(s("SELECT gtstno FROM {tsmmgp} WHERE tsmno = ? AND kpkno = ? AND gpkno = ?"),
                          {menu, p.ptskno, p.ptsgno});
    else if (p.podatatype == u"0")
        groups = sql.rows(s("SELECT gtstno FROM {tsmmgt} WHERE tsmno = ? AND kpkno = ? AND gpkno = ?"),
                          {menu, p.ptskno, p.ptsgno});
    else
        groups = sql.rows(s("SELECT gtstno FROM {tsmmkt} WHERE tsmno = ? AND kpkno = ?"), {menu, p.ptskno});
    Decimal addmark, taddpri;
    if (setMeal) {
        const auto g = sql.rows(s("SELECT addmark, taddpri FROM {tststg} WHERE gtstno = ?"), {codepage::rtrim(group)});
        if (!g.isEmpty()) {
            addmark = number(g.first().value(0));
            taddpri = number(g.first().value(1));
        }
    }
    QString names;
    Decimal extra;
    for (const QVariantList& g : groups) {
        const QString gtstno = rowText(g.value(0));
        const auto items = sql.rows("SELECT pkno, " + QString(setMeal ? "pkgoodname" : "tstname") + ", addprice FROM {" +
                                        table + "} WHERE gtstno = ? ORDER BY line_no",
                                    {gtstno});
        for (const QVariantList& r : items) {
            const QString k = optionKey(gtstno, number(r.value(0)).toDouble());
            if (memo.isEmpty() || !memo.contains(k)) continue;
            const Decimal add = number(r.value(2));
            names += u',' + rowText(r.value(1)).trimmed();
            // With addmark set, the surcharge is multiplied by the quantity: 5 with quantity 3
            // shows "(+15)" and adds 15. Otherwise it shows "(+5)" and adds 5 once.
            if (setMeal && !addmark.isZero()) {
                const Decimal times = add * quantityOf(k);
                if (!add.isZero()) names += "(+" + QString::number(times.rounded(0).toLongLong()) + u')';
                extra += times.rounded(m_host.cAmodec);
            } else {
                if (!add.isZero()) names += "(+" + QString::number(add.rounded(0).toLongLong()) + u')';
                extra += add;
            }
        }
    }
    names = names.mid(1);
    if (setMeal) {
        // A positive taddpri of the touched group replaces the summed surcharges; the names keep
        // their individual amounts.
        if (taddpri > Decimal()) extra = taddpri;
        v.lcPmemon = names;
        v.lnPaddprice = extra;
        m_host.setBox(s("stextbox1"), names);
        m_host.setBox(s("stextbox3"), extra.toString(m_host.cPridec));
    } else {
        v.lcOmemon = names;
        v.lnOaddprice = extra;
        m_host.setBox(s("stextbox2"), names);
        m_host.setBox(s("stextbox4"), extra.toString(m_host.cPridec));
    }
}

}  // namespace zq::touch
