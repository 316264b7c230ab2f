// Commands 4 to 6 of the table button: split or restore, merge picks.
#include "platform/db/database.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "touch/tablebtn.h"
#include "touch/touchsql.h"

namespace zq::touch {

namespace {

// These state texts are compared with a record's trimmed nowcond. A reserved table can't be split,
// and one dining table keeps its whole split group from being restored.
const QString kReserved = QStringLiteral("保留中");
const QString kDining = QStringLiteral("用餐中");

// The mother's record as the split and restore read it.
struct Mother {
    // The texts are trimmed when read so that they compare equal to the state constants and to the
    // trimmed numbers of the split rows. Only tbfont is kept as stored.
    QString tableno, tablename, tbfont, nowcond, intime;
    qint64 tbcolor = 0;
    // The group fields decide the path. zqmark 1 marks a table of a split group, the mother
    // included, and mpkno holds the mother's key. tablebind is 2 within a split group and 0 after
    // a restore; 1 makes both split and merge refuse the table.
    int tbtype = 0, tablebind = 0, zqmark = 0, mpkno = 0;
    double tbtop = 0, tbleft = 0, tbwidth = 0, tbheight = 0, usetime = 0, inpeople = 0;
    Decimal tamount;
};

// Gives nullopt when the area has no table with this key, which the callers' messages treat as a
// table taken away since the screen was drawn.
std::optional<Mother> readTable(TouchSql& sql, const QString& area, int key) {
    const auto r = sql.rows(QStringLiteral("SELECT tableno, tablename, tbfont, nowcond, intime, tbcolor, tbtype, "
                                           "tablebind, zqmark, mpkno, tbtop, tbleft, tbwidth, tbheight, usetime, "
                                           "inpeople, tamount FROM {tstable} WHERE areano = ? AND pkno = ?"),
                            {area, key});
    if (r.isEmpty()) return std::nullopt;
    // The values are taken by position, so a column added to or moved in the SELECT needs the same
    // change in the indexes below.
    const QVariantList& v = r[0];
    Mother m;
    m.tableno = v[0].toString().trimmed();
    m.tablename = v[1].toString().trimmed();
    m.tbfont = v[2].toString();
    m.nowcond = v[3].toString().trimmed();
    m.intime = v[4].toString().trimmed();
    m.tbcolor = v[5].toLongLong();
    m.tbtype = v[6].toInt();
    m.tablebind = v[7].toInt();
    m.zqmark = v[8].toInt();
    m.mpkno = v[9].toInt();
    m.tbtop = v[10].toDouble();
    m.tbleft = v[11].toDouble();
    m.tbwidth = v[12].toDouble();
    m.tbheight = v[13].toDouble();
    m.usetime = v[14].toDouble();
    m.inpeople = v[15].toDouble();
    m.tamount = number(v[16]);
    return m;
}

}  // namespace

// Resets a button to a bare table at the given place, for restore as well as for every table of a
// split. Texts of state, time and persons are not touched here; the caller fills them afterwards.
void TableBtn::drawAnew(const QString& caption, const QString& font, int curvature, double top, double left,
                        double width, double height, bool compact) {
    show();
    prunmode = 0;
    pbtableno.clear();
    // The children are laid out for the new size first, because the compact look then moves two of
    // them from where this puts them.
    place(top, left, width, height);
    m_tableform->curvature = curvature;
    m_tbname->setText(caption);
    m_tbname->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont f = m_tbname->font();
    applyFontText(f, font);
    m_tbname->setFont(f);
    m_tbnowcond->setVisible(!compact);
    m_tbinpno->setVisible(!compact);
    if (compact) {
        m_tbname->move(5, 3);
        m_tbintime->move(m_tbintime->x(), 14);
    }
    setBar({}, false, false);
    m_prnlight->hide();
}

// The checks run from the stored record, not from the button's texts, since another station may
// have changed the table. A record that passes them goes to split or restore by its zqmark alone.
void TableBtn::splitOrRestore(TouchSql& sql) {
    const auto rec = readTable(sql, m_screen.pnowareano.trimmed(), ppkno);
    if (!rec) {
        msgbox(QStringLiteral("W本桌已撤桌無法執行拆桌作業,請重新選擇"));
        return endCommand();
    }
    if (rec->tablebind == 1) {
        msgbox(QStringLiteral("W本桌已併桌,無法再執行拆桌作業,請重新選擇"));
        return endCommand();
    }
    if (rec->nowcond == kReserved) {
        msgbox(QStringLiteral("W本桌保留中,無法執行拆桌作業,請重新選擇"));
        return endCommand();
    }
    // From here on the table belongs to a split group, so the touch means undoing the split.
    if (rec->zqmark != 1) return split(sql);
    if (!admits(rec->nowcond, TableStep::Restore)) {
        msgbox(QStringLiteral("W本桌用餐中,無法取消拆桌作業,請重新選擇"));
        return endCommand();
    }
    // Only the mother can restore the group. With a mother of key 12, a touch on its table 41
    // finds mpkno 12 and is refused. Unlike the other refusals this one does not end the command,
    // so the mother can be touched next.
    if (rec->mpkno != ppkno) {
        msgbox(QStringLiteral("W還原拆桌請點選主桌,請重新選擇"));
        return;
    }
    if (msgbox(QStringLiteral("Y確定執行還原拆桌處理?")) != IdYes) return endCommand();
    restore(sql);
}

// Empties the mother's record and deletes the rest of its group in one transaction, then brings
// the buttons into line. The mother returns to its old place because split wrote only her acttop,
// actleft, actwidth and actheight and left the tbtop group of columns alone.
void TableBtn::restore(TouchSql& sql) {
    const QString area = m_screen.pnowareano.trimmed();
    const auto mother = readTable(sql, area, ppkno);
    QVector<QVariantList> group;
    QString dining;  // the first table of the group in use
    try {
        db::Database& db = sql.database();
        // From its start again when the server gives it up; the group's rows
        // are held from the check that none is in use to their removal.
        db.transact([&] {
            // The mother's own row carries her key in mpkno since the split, so this one query
            // returns her together with the new tables.
            group = sql.rows(QStringLiteral("SELECT pkno, tableno, nowcond FROM {tstable} WHERE areano = ? AND "
                                            "mpkno = ? ORDER BY tableno DESC") +
                                 db.dialect().lockRows(),
                             {area, ppkno});
            // The block may run more than once, so a table found dining in an abandoned run must
            // not survive into the next.
            dining.clear();
            for (const QVariantList& g : group)
                if (g[2].toString().trimmed() == kDining) {
                    dining = g[1].toString().trimmed();
                    // Every row is checked before the first write, so a refusal leaves the group
                    // as it was.
                    return false;
                }
            for (const QVariantList& g : group) {
                const int key = g[0].toInt();
                if (key == ppkno)
                    sql.exec(QStringLiteral("UPDATE {tstable} SET zqmark = 0, tablebind = 0, acttop = 0, actleft = 0, "
                                            "actheight = 0, actwidth = 0, nowcond = '', intime = '', inpeople = 0, "
                                            "tamount = 0 WHERE areano = ? AND pkno = ?"),
                             {area, key});
                else
                    sql.exec(QStringLiteral("DELETE FROM {tstable} WHERE areano = ? AND pkno = ?"), {area, key});
            }
            return true;
        });
    } catch (const db::DbError&) {
        sql.fail();
    }
    // The message waits for the user, so it is shown only after the transaction and its row locks
    // are over.
    if (!dining.isEmpty()) {
        msgbox(QStringLiteral("W桌位") + dining + QStringLiteral("用餐中無法取消拆桌!"));
        return endCommand();
    }
    for (const QVariantList& g : group) {
        const int key = g[0].toInt();
        if (key != ppkno) {
            // A table of the group may have no button on this screen, in which case there is
            // nothing to remove.
            if (TableBtn* b = m_screen.tableButton(key)) {
                b->hide();
                // deleteLater waits for the event loop, so the button is taken out of its
                // container at once and is no longer among its children in the meantime.
                b->setParent(nullptr);
                b->deleteLater();
            }
            continue;
        }
        drawAnew(mother->tableno + mother->tablename, mother->tbfont, mother->tbtype, mother->tbtop, mother->tbleft,
                 mother->tbwidth, mother->tbheight, false);
        // The button's own fields and texts are set to match the emptied record, as the display is
        // not computed anew here.
        pnowtableno = mother->tableno;
        pusetime = mother->usetime;
        ptablebind = 0;
        pnowcond.clear();
        m_tbintime->clear();
        m_tbinpno->setText(QStringLiteral("0人"));
        m_tbnowcond->clear();
        // A colour number of 0 or less means the table has none of its own, and the screen's empty
        // colour is used.
        m_tableform->backColor = colourNumber(mother->tbcolor > 0 ? mother->tbcolor : m_screen._xEmptyColor);
        m_tableform->update();
        timerOn();
    }
    msgbox(QStringLiteral("S桌位併桌已取消完成!"));
}

// Lets the user lay out the split in the host's window, stores the result in one transaction and
// then draws one button per row. Nothing is written if the window is cancelled.
void TableBtn::split(TouchSql& sql) {
    const QString area = m_screen.pnowareano.trimmed();
    const Mother mother = *readTable(sql, area, ppkno);
    QVector<SplitRow> rows;
    const bool confirmed = m_screen.splitWindow({mother.tableno, area, ppkno}, rows);
    // Set before the answer is looked at, so the screen is back at command 0 whether the split is
    // confirmed or cancelled.
    m_screen.pcmdtype = 0;
    if (!confirmed) {
        msgbox(QStringLiteral("W放棄拆桌作業"));
        return timerOn();
    }
    int n = 0;
    // Counts the new tables, which are the rows not under the mother's number: rows A1, A1-1 and
    // A1-2 with mother A1 give 2.
    for (const SplitRow& r : rows) n += r.tableno.trimmed() != mother.tableno ? 1 : 0;
    QVector<int> keys;  // per row: its key
    try {
        // From its start again when the server gives it up.
        sql.database().transact([&] {
            // A repeated run would otherwise append to the keys of the abandoned one, and keys
            // must stay parallel to rows for the drawing below.
            keys.clear();
            int m = 0;
            if (n > 0) {
                // Drawn by one statement: a second station's split waits for this one.
                sql.exec(QStringLiteral("UPDATE {tsarea} SET imaxno = imaxno + ? WHERE areano = ?"), {n, area});
                const QVariant top = sql.scalar(QStringLiteral("SELECT imaxno FROM {tsarea} WHERE areano = ?"), {area});
                // The counter was already raised, so n is taken off again to get the last key
                // before this split. With imaxno 40 and two new tables it reads 42, m is 40 and
                // the keys are 41 and 42.
                m = top.isValid() ? int(number(top).toLongLong()) - n : 0;
            }
            // The highest line number in the area; the new tables are numbered on from it,
            // starting at 1 in an area with no lines.
            const int g = int(number(sql.scalar(QStringLiteral("SELECT COALESCE(MAX(line_no), 0) FROM {tstable} WHERE "
                                                              "areano = ?"),
                                               {area}))
                                  .toLongLong());
            int i = 0;
            for (const SplitRow& r : rows) {
                if (r.tableno.trimmed() == mother.tableno) {
                    // The mother keeps her key, number and state. She points to herself through
                    // mpkno, which is how restore recognises her.
                    sql.exec(QStringLiteral("UPDATE {tstable} SET sonmark = 0, zqmark = 1, tablebind = 2, acttop = ?, "
                                            "actleft = ?, actheight = ?, actwidth = ?, mtableno = ?, mpkno = ? "
                                            "WHERE areano = ? AND pkno = ?"),
                             {r.tbtop, r.tbleft, r.tbheight, r.tbwidth, mother.tableno, ppkno, area, ppkno});
                    keys << ppkno;
                    continue;
                }
                // Advances for new tables only, so the mother's row leaves no gap in the keys or
                // line numbers wherever it stands in the list.
                ++i;
                // A new table takes type, colour, font and allowed minutes from the mother, and
                // its rectangle goes into both sets of place columns. Height and width are bound
                // in the opposite order to the mother's update above.
                sql.exec(QStringLiteral("INSERT INTO {tstable} (areano, pkno, line_no, tableno, tbtype, tbcolor, tbfont, "
                                        "usetime, tbpamt, tbtop, tbleft, tbwidth, tbheight, acttop, actleft, actwidth, "
                                        "actheight, mpkno, mtableno, sonmark, zqmark, tablebind) VALUES (?, ?, ?, ?, ?, "
                                        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1, 2)"),
                         {area, m + i, g + i, r.tableno.trimmed(), mother.tbtype, mother.tbcolor, mother.tbfont,
                          mother.usetime, QVariant::fromValue(r.tbpamt), r.tbtop, r.tbleft, r.tbwidth, r.tbheight, r.tbtop,
                          r.tbleft, r.tbwidth, r.tbheight, ppkno, mother.tableno});
                keys << m + i;
            }
            return true;
        });
    } catch (const db::DbError&) {
        sql.fail();
    }
    const bool compact = setting::touch::compactTables() == QStringLiteral("0");
    const DisplaySettings ds = DisplaySettings::fromSettings(m_screen.cAmodec);
    for (int k = 0; k < rows.size(); ++k) {
        const SplitRow& r = rows[k];
        const bool isMother = keys[k] == ppkno;
        // The mother's row reuses the button that was touched; each other row gets a new one,
        // owned by the screen's container.
        TableBtn* b = isMother ? this : new TableBtn(m_screen, m_screen.tablectn());
        b->setObjectName(QStringLiteral("Tablebtn") + QString::number(keys[k]));
        b->drawAnew(r.tableno.trimmed(), mother.tbfont, mother.tbtype, r.tbtop, r.tbleft, r.tbwidth, r.tbheight, compact);
        b->ppkno = keys[k];
        b->pnowtableno = r.tableno.trimmed();
        b->pusetime = mother.usetime;
        b->ptablebind = 2;
        TableState s;
        // Order, time in, persons and amount stay with the mother. The new tables are shown from
        // an empty state.
        if (isMother) {
            s.nowcond = mother.nowcond;
            s.intime = mother.intime;
            s.inpeople = mother.inpeople;
            s.tamount = mother.tamount;
        }
        s.usetime = r.usetime;
        s.tbcolor = mother.tbcolor;
        s.prncond = r.prncond;
        TableDisplay d = tableDisplay(s, ds, m_screen, m_screen.now());
        // 待結帳 keeps the table's own colour on a split.
        if (s.nowcond == QStringLiteral("待結帳")) d.colour = mother.tbcolor > 0 ? mother.tbcolor : m_screen._xEmptyColor;
        // The printed light needs a time in, so a table without one does not show it even when its
        // row has prncond set.
        d.printed = d.printed && !s.intime.isEmpty();
        b->display(d, true);
    }
    msgbox(u'W' + mother.tableno + QStringLiteral("拆桌作業完成!"));
    timerOn();
}

// Collects the picks of a merge and writes nothing to the database. The first accepted touch names
// the main table, and later ones add members to the screen's list.
void TableBtn::merge(TouchSql& sql, bool forPay) {
    const QString state = m_tbnowcond->text().trimmed();
    const QString refused = QStringLiteral("W本桌") + state + QStringLiteral("無法執行併桌作業,請重新選擇");
    // An empty paddtableno means no main table has been picked yet.
    const bool main = m_screen.paddtableno.trimmed().isEmpty();
    const TableStep step = main ? TableStep::MergeMain : forPay ? TableStep::MergePayMember : TableStep::MergeMember;
    if (!admits(state, step)) {
        msgbox(refused);
        // A refused main table restarts the timer, as no pick is under way. A refused member
        // leaves the picks so far as they are.
        if (main) timerOn();
        return;
    }
    const auto rec = readTable(sql, m_screen.pnowareano.trimmed(), ppkno);
    if (!rec) {
        msgbox(QStringLiteral("W本桌已撤桌無法執行併桌作業,請重新選擇"));
        return;
    }
    if (rec->tablebind == 1) {
        msgbox(QStringLiteral("W本桌已併桌,無法再執行併桌作業,請重新選擇"));
        return;
    }
    if (main) {
        m_screen.paddtableno = rec->tableno;
        m_screen.paddtablepk = ppkno;
        setMark(TableMark::Pick);
        return;
    }
    setMark(TableMark::Member);
    // Keys are joined with a leading comma: picking 41 and then 42 appends ",41,42" to whatever
    // the list held.
    m_screen.ppklist += u',' + QString::number(ppkno);
}

}  // namespace zq::touch
