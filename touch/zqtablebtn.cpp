/*
 * Handles the press on a table button whose state sits in numbered columns of its area's row in
 * zqtstable. touch picks order, clearPick or change by the screen's current command, and catches
 * the TouchStop that a failed statement throws. A table change spans two presses, told apart by
 * poldpkno on the screen: at 0 the press names the table to leave, otherwise the empty table to
 * move to. The state label that redraw fills is what change later tests.
 */
#include "touch/zqtablebtn.h"

#include "platform/db/database.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "schema/touch.h"
#include "touch/touchsql.h"

namespace zq::touch {

namespace {

QString dineIn() { return rt::english() ? QStringLiteral("Dine In") : QStringLiteral("用餐中"); }

QString text(const char* chinese, const char* english) {
    return rt::english() ? QString::fromUtf8(english) : QString::fromUtf8(chinese);
}

}  // namespace

// Column names cannot be bound as values, so they go into the SQL text; the fixed stems and the
// key range keep everything else out. Stem ttime with key 3 gives the quoted ttime3, and callers
// must test for the empty result before building a statement.
QString areaColumn(const QString& stem, int key) {
    static const QStringList stems = {"ttime", "tmqty", "tamo", "tabcolor"};
    if (!stems.contains(stem) || key < 1 || key > schema::kAreaRecordTables) return {};
    return db::Dialect::quote(stem + QString::number(key));
}

QString areaColumn(const QString& stem, const QString& key) {
    const QString k = key.trimmed();
    bool ok = false;
    const int n = k.toInt(&ok);
    // toInt alone would take "+3" as 3; here the sign makes the result empty. Blank text has no
    // digits to refuse and falls to ok being false.
    for (QChar c : k)
        if (!c.isDigit() || c.unicode() > 127) return {};
    return ok ? areaColumn(stem, n) : QString();
}

ZqTableBtn::ZqTableBtn(TableScreen& screen, QWidget* parent) : TableBtn(screen, parent) {
    // The base class's four labels are not used here. Their pointers are cleared because
    // deleteLater destroys the labels later, which would leave them dangling.
    for (QLabel* l : {m_notelight, m_notelight2, m_prnlight, m_tbnowlock}) {
        l->hide();
        l->setParent(nullptr);
        l->deleteLater();
    }
    m_notelight = m_notelight2 = m_prnlight = m_tbnowlock = nullptr;
}

void ZqTableBtn::touch() {
    // With prunmode set the press belongs to the layout, and neither the timer nor the tables are
    // touched.
    if (prunmode >= 1) return layoutTouch(false);
    if (QTimer* t = m_screen.timer1()) t->stop();
    try {
        TouchSql sql(m_screen);
        switch (TableCommand(m_screen.pcmdtype)) {
        case TableCommand::Order: order(sql); break;
        case TableCommand::Clear: clearPick(); break;
        case TableCommand::Change: change(sql); break;
        default: break;
        }
    } catch (const TouchStop&) {
    }
}

void ZqTableBtn::order(TouchSql& sql) {
    // Drops a table change begun by an earlier press, so the next change starts again with its
    // first table.
    m_screen.poldpkno = 0;
    OrderCall call;
    call.tableno = pnowtableno.trimmed();
    call.time = m_screen.now().time().toString(QStringLiteral("HH:mm"));
    call.areano = m_screen.pnowareano.trimmed();
    call.staffno = m_screen._xNowuser.trimmed();
    call.addmode = m_screen.paddmode;
    m_screen.orderWindow(call);
    // The mode was copied into the call above and holds for one order only.
    m_screen.paddmode = false;
    redraw(sql);
    timerOn();
}

void ZqTableBtn::redraw(TouchSql& sql) {
    const QString time = areaColumn("ttime", ppkno), qty = areaColumn("tmqty", ppkno),
                  amo = areaColumn("tamo", ppkno), colour = areaColumn("tabcolor", ppkno);
    // The four names share one key and use known stems, so they are empty together and one test is
    // enough.
    if (time.isEmpty()) return;
    const auto r = sql.rows(QStringLiteral("SELECT %1, %2, %3, %4, usetime FROM {zqtstable} WHERE areano = ? "
                                           "ORDER BY _rowid")
                                .arg(time, qty, amo, colour),
                            {m_screen.pnowareano.trimmed()});
    if (r.isEmpty()) return;
    const QString intime = r[0][0].toString().trimmed();
    const Decimal amount = number(r[0][2]);
    // The time in alone decides whether the table is in use; persons and amount do not count.
    const QString cond = intime.isEmpty() ? QString() : dineIn();
    pnowcond = cond;
    m_tbnowcond->setText(cond);
    m_tbintime->setText(intime);
    QString persons = QString::number(r[0][1].toLongLong()) + QStringLiteral("人");
    // 4 persons with a zero amount show as 4人; another amount follows after a $.
    if (!amount.isZero()) persons += u'$' + amount.toString(m_screen.cAmodec);
    m_tbinpno->setText(persons);
    // A table in use takes the use colour whatever its own colour is; a free one takes its own
    // when above 0, else the empty colour.
    const qint64 own = r[0][3].toLongLong();
    m_tableform->backColor =
        colourNumber(!cond.isEmpty() ? m_screen._xUseColor : own > 0 ? own : m_screen._xEmptyColor);
    m_tableform->update();
    const double usetime = r[0][4].toDouble();
    if (!intime.isEmpty() && usetime > 0) {
        TableState s;
        s.intime = intime;
        s.usetime = usetime;
        const TableDisplay d = tableDisplay(s, DisplaySettings::fromSettings(m_screen.cAmodec), m_screen, m_screen.now());
        setBar(d.fraction, false, false);
    }
}

void ZqTableBtn::clearPick() {
    setMark(TableMark::Pick);
    // Commas on both sides make whole keys match: with ",12" in the list, key 1 looks for ",1,"
    // and is not found.
    if ((m_screen.ppklist + u',').contains(u',' + QString::number(ppkno) + u',')) {
        msgbox(text("W本桌已選入,不必重覆選取", "WThis table has been selected,do not have to repeat the selected"));
        return;
    }
    m_screen.ppklist += u',' + QString::number(ppkno);
}

void ZqTableBtn::change(TouchSql& sql) {
    const QString state = m_tbnowcond->text().trimmed();
    const QString tableno = pnowtableno.trimmed();
    if (m_screen.poldpkno == 0) {
        // The label holds dineIn() or nothing after redraw; any other state bars the table from
        // being moved.
        if (!state.isEmpty() && state != dineIn()) {
            msgbox(text("W本桌", "WThe table") + state + text(",無法執行換桌作業!", ",can not change table!"));
            return endCommand();
        }
        return startChange(sql, tableno,
                           text("W本桌無點餐資料,不須執行換桌作業!",
                                "WThis table without order item,not required to perform change table!"));
    }
    if (!state.isEmpty()) {
        msgbox(text("W本桌不是空桌,無法執行換桌作業,請重新點選",
                    "WThis table not empty table,can not perform,please choice another"));
        return endCommand();
    }
    if (msgbox(text("Y確定換桌至", "YChange table to ") + tableno + u'?') == IdYes) {
        const int oldKey = m_screen.poldpkno;
        // The first character of a table number is its area: A05 lies in area A.
        const QString oldArea = m_screen.poldtableno.left(1), newArea = tableno.left(1);
        db::Database& db = sql.database();
        try {
            // From its start again when the server gives it up; the first
            // area's row is held from its read to the move.
            db.transact([&] {
                sql.exec(QStringLiteral("UPDATE {toutp} SET deskno = ? WHERE tradeno = ?"), {tableno, m_screen.poldtradeno});
                // Set inside the lambda so that a rerun starts blank. If the old area has no row,
                // these values are written to the new table.
                QVariantList moved{QString(), 0, QVariant::fromValue(Decimal())};
                const QString ot = areaColumn("ttime", oldKey), oq = areaColumn("tmqty", oldKey),
                              oa = areaColumn("tamo", oldKey);
                if (!ot.isEmpty()) {
                    const auto old = sql.rows(QStringLiteral("SELECT %1, %2, %3 FROM {zqtstable} WHERE areano = ? ORDER BY "
                                                             "_rowid")
                                                      .arg(ot, oq, oa) +
                                                  db.dialect().lockRows(),
                                              {oldArea});
                    if (!old.isEmpty()) {
                        moved = {old[0][0].toString().trimmed(), old[0][1].toLongLong(), QVariant::fromValue(number(old[0][2]))};
                        // Cleared after the read, or the values would be lost, and before the
                        // write below. Moving key 3 to key 5 within one area reads ttime3, tmqty3
                        // and tamo3, blanks them, then fills ttime5, tmqty5 and tamo5 of the same
                        // row. tabcolor is left alone, since it is the table's own colour.
                        sql.exec(QStringLiteral("UPDATE {zqtstable} SET %1 = '', %2 = 0, %3 = 0 WHERE areano = ?")
                                     .arg(ot, oq, oa),
                                 {oldArea});
                    }
                }
                const QString nt = areaColumn("ttime", ppkno), nq = areaColumn("tmqty", ppkno),
                              na = areaColumn("tamo", ppkno);
                if (!nt.isEmpty())
                    sql.exec(QStringLiteral("UPDATE {zqtstable} SET %1 = ?, %2 = ?, %3 = ? WHERE areano = ?").arg(nt, nq, na),
                             {moved[0], moved[1], moved[2], newArea});
                return true;
            });
        } catch (const db::DbError&) {
            // rows and exec turn other errors into TouchStop themselves, so a DbError here is a
            // Rerun they passed on or one from transact itself. fail throws, so the completion
            // message is not reached.
            sql.fail();
        }
        msgbox(text("S換桌完成!", "SIn other tables to complete!"));
        // The first table's button may be absent from the screen, hence the null test.
        if (TableBtn* first = m_screen.tableButton(oldKey)) first->setMark(TableMark::None), first->setBar({}, false, false);
    }
    // Answering no to the question also comes here, with nothing written.
    endChange();
}

}  // namespace zq::touch
