/*
 * Draws a restaurant table as a button and carries out the current command when it is touched. The
 * screen object holds the state shared by the buttons: the command, the picked keys, the first
 * table of a change and the refresh timer. A click on the topmost shape reaches touch(), which
 * stops the timer and lets run() choose the handler; handlers restart the timer when their command
 * is over. tableDisplay turns a table's record into colours, texts and time-bar values without
 * touching widgets, and display() puts them on the button. Order locks are kept in the database,
 * so stations see each other's.
 */
#include "touch/tablebtn.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "platform/db/database.h"
#include "runtime/changelog.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "touch/pole.h"
#include "touch/touchsql.h"

namespace zq::touch {

namespace {

// These texts are compared with the stored nowcond and with the label on the button, so they must
// stay identical to what the database holds. A blank state stands for a free table.
const QString kReserved = QStringLiteral("保留中");
const QString kDining = QStringLiteral("用餐中");
const QString kAwaiting = QStringLiteral("待結帳");
const QString kPaid = QStringLiteral("已結帳");

// The record fields of the display, in this order.
const QString kStateColumns = QStringLiteral("nowcond, intime, inpeople, tamount, usetime, tbcolor, prncond");

// Reads seven values in the order of kStateColumns, beginning at `from`. Callers append their own
// columns after them, which then start at index 7.
TableState stateOf(const QVariantList& r, int from = 0) {
    TableState s;
    s.nowcond = r[from].toString().trimmed();
    s.intime = r[from + 1].toString().trimmed();
    s.inpeople = r[from + 2].toDouble();
    s.tamount = number(r[from + 3]);
    s.usetime = r[from + 4].toDouble();
    s.tbcolor = r[from + 5].toLongLong();
    s.prncond = r[from + 6].toInt();
    return s;
}

// Blank or unreadable text gives 0, which tableDisplay reads as "use the default" for the first
// warning and "off" for the second.
int markNumber(const setting::Setting& setting) { return setting().trimmed().toInt(); }

// Keys are stored as ",3,12". The comma added at the end lets the last key match as well, and the
// commas on both sides keep 1 from being found inside 12.
bool listed(const QString& list, int key) { return (list + u',').contains(u',' + QString::number(key) + u','); }

QString keyText(int key) { return QString::number(key); }

}  // namespace

// --- the shapes ------------------------------------------------------------

Shape::Shape(QWidget* parent) : QWidget(parent) {}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Curvature runs from 0 (square corners) to 99, where the radius is half the shorter side: a
    // shape 40 high gets 20.
    const qreal r = std::min(width(), height()) * qBound(0, curvature, 99) / 198.0;
    // The outline is drawn centred on its path, so the box shrinks by half the border width;
    // otherwise the outer half would be clipped.
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2.0, borderWidth / 2.0, -borderWidth / 2.0,
                                               -borderWidth / 2.0);
    // A width of 0 needs NoPen, because Qt draws a pen of width 0 as a one-pixel line.
    p.setPen(borderWidth > 0 ? QPen(borderColor, borderWidth) : Qt::NoPen);
    p.setBrush(filled && backColor.isValid() ? QBrush(backColor) : Qt::NoBrush);
    p.drawRoundedRect(box, r, r);
}

void Shape::mouseReleaseEvent(QMouseEvent* e) {
    // Sliding off the shape before letting go cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

// --- the display rule ------------------------------------------------------

DisplaySettings DisplaySettings::fromSettings(int amodec) {
    DisplaySettings d;
    d.percent = Decimal::fromString(setting::touch::serviceCharge().trimmed());
    d.amountWithPersons = setting::touch::amountOnTable.flag();
    d.warn1 = markNumber(setting::touch::firstWarning);
    d.warn2 = markNumber(setting::touch::secondWarning);
    d.amodec = amodec;
    return d;
}

// Only the hour and minute are stored, so a time later than now is taken as yesterday's: 23:50
// seen at 00:20 gives 30 minutes. The result therefore stays below one day. Text that is too short
// or not a time gives 0.
int elapsedMinutes(const QString& intime, const QDateTime& now) {
    const QString t = intime.trimmed();
    const QTime at(t.left(2).toInt(), t.mid(3, 2).toInt());
    if (t.size() < 5 || !at.isValid()) return 0;
    QDateTime in(now.date(), at);
    if (in > now) in = in.addDays(-1);
    return int(in.secsTo(now) / 60);
}

TableDisplay tableDisplay(const TableState& s, const DisplaySettings& d, const TableScreen& screen,
                          const QDateTime& now) {
    TableDisplay out;
    out.cond = s.nowcond.trimmed();
    out.intime = s.intime.trimmed();
    // A paid table shows its stored amount; for other states the service charge is added on top:
    // 1000 at 10 percent shows 1100. Only the shown value changes, the record keeps tamount.
    out.shownAmount = out.cond == kPaid || d.percent.isZero()
                          ? s.tamount
                          : (s.tamount * (Decimal(1) + d.percent / Decimal(100))).rounded(d.amodec);
    out.persons = QString::number(qRound64(s.inpeople)) + QStringLiteral("人");
    if (d.amountWithPersons && !s.tamount.isZero()) out.persons += u'$' + out.shownAmount.toString(d.amodec);
    if (out.cond == kReserved) out.colour = screen._xSavecolor;
    else if (out.cond == kDining || out.cond == kAwaiting) out.colour = screen._xUseColor;
    else if (out.cond == kPaid) out.colour = screen._xPayColor;
    else out.colour = s.tbcolor > 0 ? s.tbcolor : screen._xEmptyColor;
    out.printed = s.prncond == 1;
    // A bar needs a start time and a positive allowed time, which is the divisor below.
    out.bar = !out.intime.isEmpty() && s.usetime > 0;
    if (out.bar) {
        // 45 minutes of 90 give 0.5. The fraction isn't capped: 120 of 90 give 1.3333, which still
        // switches the lights.
        out.fraction = (Decimal(elapsedMinutes(out.intime, now)) / Decimal::fromDouble(s.usetime, 4)).truncated(4).abs();
        // Without a first warning the light comes on above 80 percent. Both limits are percentages
        // and must be exceeded, not just reached; a second warning of 0 leaves that light off.
        const Decimal first = d.warn1 == 0 ? Decimal::fromString(u"0.8") : Decimal(d.warn1) / Decimal(100);
        const Decimal second = Decimal(d.warn2) / Decimal(100);
        out.light1 = out.fraction > first;
        out.light2 = !second.isZero() && out.fraction > second;
    }
    return out;
}

// Tells whether a table in the given state may take part in a step. The flags follow the column
// order named below, so a new state needs a column in every row and a new step needs a row, as
// matrix.at throws for a missing one.
bool admits(const QString& state, TableStep step) {
    // Columns: blank, 用餐中, 待結帳, 已結帳, 保留中.
    static const std::map<TableStep, std::array<bool, 5>> matrix = {
        {TableStep::Order, {true, true, true, false, false}},
        {TableStep::ClearPick, {true, true, true, true, true}},
        {TableStep::ReservePick, {true, true, true, false, true}},
        {TableStep::ChangeFirst, {true, true, false, false, false}},
        {TableStep::ChangeSecond, {true, false, false, false, false}},
        {TableStep::Split, {true, true, true, false, false}},
        {TableStep::Restore, {true, false, true, false, false}},
        {TableStep::MergeMain, {true, true, true, false, false}},
        {TableStep::MergeMember, {true, false, true, false, false}},
        {TableStep::MergePayMember, {true, true, true, false, false}},
    };
    const QString s = state.trimmed();
    const int col = s.isEmpty() ? 0 : s == kDining ? 1 : s == kAwaiting ? 2 : s == kPaid ? 3 : s == kReserved ? 4 : -1;
    // A state text not known here is let through, except for a change of table, where both ends
    // must be in a known state.
    if (col < 0) return step != TableStep::ChangeFirst && step != TableStep::ChangeSecond;
    return matrix.at(step)[size_t(col)];
}

// --- the screen -----------------------------------------------------------

QString TableScreen::machineName() const { return rt::splitWorkstation(rt::workstationIdentity()).host; }

// This id goes into opuser when a table is taken for ordering, and order() compares it to
// recognise its own lock. Two stations with the same id would not keep each other out.
QString TableScreen::workstationId() const {
    return setting::system::machineName() == QStringLiteral("!") ? machineName().trimmed() : _xSysrunid.trimmed();
}

// Gives null when there is no container or the table has no button on the current screen, so
// callers must test the result. Only direct children are searched, and the name is compared
// without regard to case.
TableBtn* TableScreen::tableButton(int pkno) {
    QWidget* ctn = tablectn();
    if (!ctn) return nullptr;
    const QString name = QStringLiteral("tablebtn") + keyText(pkno);
    for (TableBtn* b : ctn->findChildren<TableBtn*>(Qt::FindDirectChildrenOnly))
        if (b->objectName().compare(name, Qt::CaseInsensitive) == 0) return b;
    return nullptr;
}

// --- the button -----------------------------------------------------------

TableBtn::TableBtn(TableScreen& screen, QWidget* parent) : QWidget(parent), m_screen(screen) {
    // The parts are children of the button, so Qt deletes them with it.
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFocusPolicy(Qt::NoFocus);
        return l;
    };
    auto light = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setScaledContents(true);
        l->hide();
        return l;
    };
    // Sibling widgets stack in order of creation, so the background shape has to come first or it
    // would cover the labels.
    m_tableform = new Shape(this);
    m_tableform->setObjectName(QStringLiteral("tableform"));
    m_tbname = label("tbname", {});
    m_tbname->setWordWrap(true);
    m_tbintime = label("tbintime", QStringLiteral("NOSHOW"));
    m_tbinpno = label("tbinpno", QStringLiteral("NT$10000"));
    m_tbnowcond = label("tbnowcond", QStringLiteral("  "));
    m_execbtn = new Shape(this);
    m_execbtn->setObjectName(QStringLiteral("execbtn"));
    // Unfilled, so the parts beneath stay visible through the touch surface.
    m_execbtn->filled = false;
    m_execbtn->setCursor(Qt::PointingHandCursor);
    m_notelight = light("notelight");
    m_timebar = new Shape(this);
    m_timebar->setObjectName(QStringLiteral("timebar"));
    m_timebar->backColor = QColor(255, 0, 0);
    m_prnlight = light("prnlight");
    m_notelight2 = light("notelight2");
    m_tbnowlock = label("tbnowlock", QStringLiteral("  "));
    // Parts created after execbtn lie above it; raising it last lets it receive the clicks over
    // the whole button.
    m_execbtn->raise();
    connect(m_execbtn, &Shape::clicked, this, &TableBtn::touch);
}

void TableBtn::resizeEvent(QResizeEvent*) {
    const int w = width(), h = height();
    m_tableform->setGeometry(0, 0, w, h);
    m_execbtn->setGeometry(0, 0, w, h);
    const int lw = std::max(0, w - 1);
    // The rows are stacked by proportion. bottom() is the last pixel row inside a rectangle, so +
    // 1 gives the next free one: a name at 2 with height 40 ends at 41, and the next label starts
    // at 42.
    m_tbname->setGeometry(0, 2, lw, h / 3);
    m_tbinpno->setGeometry(0, m_tbname->geometry().bottom() + 1, lw, h / 4);
    m_tbintime->setGeometry(0, m_tbinpno->geometry().bottom() + 1, lw, h / 4);
    m_tbnowcond->setGeometry(0, m_tbintime->geometry().bottom() + 1, lw, h / 5);
    // Keeps the bar's current width, since only setBar knows the fraction; after a resize it fits
    // the new width at the next setBar.
    m_timebar->setGeometry(0, h - 4, m_timebar->width(), 4);
    if (m_notelight) m_notelight->setGeometry(w - 12, 0, 12, 12);
    if (m_notelight2) m_notelight2->setGeometry(w - 24, 0, 12, 12);
    if (m_prnlight) m_prnlight->setGeometry(0, 0, 12, 12);
}

void TableBtn::place(double top, double left, double width, double height) {
    // The parameters come as top, left, while setGeometry wants left, top.
    setGeometry(qRound(left), qRound(top), qRound(width), qRound(height));
}

// The mark is the border of the top shape, so it isn't hidden by other parts. The fields are plain
// data, hence the explicit update().
void TableBtn::setMark(TableMark m) {
    m_mark = m;
    switch (m) {
    case TableMark::None: m_execbtn->borderColor = Qt::black, m_execbtn->borderWidth = 0; break;
    case TableMark::Layout: m_execbtn->borderColor = QColor(255, 0, 0), m_execbtn->borderWidth = 2; break;
    case TableMark::Pick: m_execbtn->borderColor = QColor(0, 0, 255), m_execbtn->borderWidth = 3; break;
    case TableMark::Member: m_execbtn->borderColor = QColor(0, 255, 0), m_execbtn->borderWidth = 3; break;
    }
    m_execbtn->update();
}

void TableBtn::setBar(const Decimal& fraction, bool light1, bool light2) {
    // Cuts off to whole pixels: a button 150 wide at 0.5 gets 75. A fraction of 0 makes the bar
    // vanish.
    m_timebar->resize(int((Decimal(width()) * fraction).toLongLong()), m_timebar->height());
    if (m_notelight) m_notelight->setVisible(light1);
    if (m_notelight2) m_notelight2->setVisible(light2);
}

void TableBtn::display(const TableDisplay& d, bool bar) {
    pnowcond = d.cond;
    m_tbnowcond->setText(d.cond);
    m_tbintime->setText(d.intime);
    m_tbinpno->setText(d.persons);
    m_tableform->backColor = colourNumber(d.colour);
    m_tableform->update();
    // Without `bar` the print light can only be switched on here. Turning it off is left to the
    // branch below or to the caller, as redraw does for merged tables.
    if (d.printed && m_prnlight) m_prnlight->show();
    if (bar && !d.intime.isEmpty()) {
        if (d.bar) setBar(d.fraction, d.light1, d.light2);
        if (m_prnlight) m_prnlight->setVisible(d.printed);
    }
}

void TableBtn::timerOn() {
    if (QTimer* t = m_screen.timer1()) t->start();
}

// Goes back to command 0, ordering, and restarts the timer that touch() stopped.
void TableBtn::endCommand() {
    m_screen.pcmdtype = 0;
    timerOn();
}

void TableBtn::touch() {
    const int command = m_screen.pcmdtype;
    // A paid table accepts nothing but clearing. This is tested before the layout mode and before
    // the timer is stopped, so returning leaves the screen as it was.
    if (m_tbnowcond->text().trimmed() == kPaid && command != int(TableCommand::Clear)) {
        msgbox(QStringLiteral("S  請先清桌後,再行點餐!"));
        return;
    }
    if (prunmode >= 1) {
        layoutTouch(true);
        return;
    }
    // Holds the timer for the duration of the command. From here on each handler has to see to the
    // restart, because touch() doesn't do it.
    if (QTimer* t = m_screen.timer1()) t->stop();
    try {
        TouchSql sql(m_screen);
        run(sql);
    } catch (const TouchStop&) {
    }
}

void TableBtn::run(TouchSql& sql) {
    // A command number without a case does nothing.
    switch (TableCommand(m_screen.pcmdtype)) {
    case TableCommand::Order: order(sql); break;
    case TableCommand::Clear: pick(sql, true); break;
    case TableCommand::Reserve: pick(sql, false); break;
    case TableCommand::Change: change(sql); break;
    case TableCommand::Split: splitOrRestore(sql); break;
    case TableCommand::Merge: merge(sql, false); break;
    case TableCommand::MergePay: merge(sql, true); break;
    }
}

void TableBtn::layoutTouch(bool fill) {
    // While tables are being resized or moved, a touch must not change the selection.
    if (m_screen.ptablesize || m_screen.ptablemove) return;
    // One table is selected at a time, so the previous one loses its mark first; its button may no
    // longer exist.
    if (m_screen.pprepkno != 0)
        if (TableBtn* b = m_screen.tableButton(m_screen.pprepkno)) b->setMark(TableMark::None);
    if (fill) {
        try {
            TouchSql sql(m_screen);
            const auto r = sql.rows(QStringLiteral("SELECT tbtype, tbwidth, tbheight, tbcolor, tbfont, tableno, "
                                                   "tablename, pkno, tbleft, tbtop FROM {tstable} WHERE areano = ? "
                                                   "AND pkno = ?"),
                                    {m_screen.pnowareano.trimmed(), ppkno});
            if (!r.isEmpty())
                for (int i = 0; i < 10; ++i)
                    if (QLineEdit* f = m_screen.layoutField(i + 2))
                        f->setText(i >= 4 && i <= 6 ? r[0][i].toString().trimmed() : number(r[0][i]).toString());
        } catch (const TouchStop&) {
            return;
        }
    }
    setMark(TableMark::Layout);
    m_screen.pprepkno = ppkno;
}

// --- command 0: order -----------------------------------------------------

void TableBtn::order(TouchSql& sql) {
    // Forgets a first table left over from a change of table, so the next change starts with its
    // first step.
    m_screen.poldpkno = 0;
    if (pnowcond.trimmed() == kReserved || m_tbnowcond->text().trimmed() == kReserved) {
        msgbox(QStringLiteral("W本桌保留中,無法執行點餐作業!"));
        timerOn();
        return;
    }
    StaffAnswer staff;
    if (setting::touch::staffCheck() == QStringLiteral("0")) {
        staff = m_screen.staffCheck(setting::touch::staffClass() == QStringLiteral("0") ? 2 : 3);
    } else {
        staff.userno = sql.scalar(QStringLiteral("SELECT salesno FROM {psusermark} WHERE logno = ? ORDER BY _rowid"),
                                  {m_screen._xNowuser.trimmed()})
                           .toString()
                           .trimmed();
    }
    // Refusals from here on clear `open` and don't return, so the redraw and the timer restart at
    // the end still take place.
    bool open = true;
    if (staff.userno.trimmed().isEmpty()) {
        msgbox(QStringLiteral("S 請輸入正確的資訊"));
        open = false;
    }
    const QString tableno = pnowtableno.trimmed(), area = m_screen.pnowareano.trimmed();
    // The payment lock is read only on the SQL side; elsewhere a constant 0 keeps the column
    // positions the same.
    const QString lockColumns = sql.sqlSide() ? QStringLiteral("opmark, opuser, paylock") : QStringLiteral("opmark, opuser, 0");
    const auto rec = sql.rows(QStringLiteral("SELECT %1 FROM {tstable} WHERE tableno = ? AND areano = ?").arg(lockColumns),
                              {tableno, area});
    const bool found = !rec.isEmpty();
    const int opmark = found ? rec[0][0].toInt() : 0;
    const QString opuser = found ? rec[0][1].toString().trimmed() : QString();
    const int paylock = found ? rec[0][2].toInt() : 0;
    const QString station = m_screen.workstationId();
    const bool elsewhere = opmark == 1 && opuser != station;
    // A lock under this station's own id doesn't block. It is neither taken again nor released
    // below.
    const bool ours = opmark == 1 && !elsewhere;
    if (elsewhere) {
        msgbox(QStringLiteral("S 目前此桌") + opuser + QStringLiteral("已在點餐中"));
        open = false;
    }
    if (sql.sqlSide()) {
        const bool toggle = m_screen.lockRequest().trimmed() == QStringLiteral("鎖定處理");
        // The lock is switched only for an identified staff member and when no other station is
        // ordering. Unlocking lets the order go on in the same touch, while locking ends it. If
        // the switch isn't allowed, an existing lock still refuses the order.
        if (toggle && !staff.userno.trimmed().isEmpty() && !elsewhere) {
            const int to = paylock == 1 ? 0 : 1;
            sql.exec(QStringLiteral("UPDATE {tstable} SET paylock = ? WHERE tableno = ? AND areano = ?"),
                     {to, tableno, area});
            if (to == 0) {
                msgbox(QStringLiteral("S ") + tableno + QStringLiteral("用餐結帳鎖定已解鎖,目前可再加點餐!"));
            } else {
                msgbox(QStringLiteral("S ") + tableno + QStringLiteral("用餐結帳鎖定,目前無法再加點餐!"));
                open = false;
            }
            // The request is used up by this touch, so the next table isn't switched as well.
            m_screen.paddlock = false;
            m_screen.setLockRequest({});
        } else if (paylock == 1) {
            msgbox(QStringLiteral("S ") + tableno + QStringLiteral("目前此桌用餐結帳鎖定,無法加點餐!"));
            m_screen.paddlock = false;
            open = false;
        }
    }
    if (open) {
        if (!staff.schno.trimmed().isEmpty()) m_screen._xSchno = staff.schno.trimmed();
        bool taken = false;
        if (found && !ours) {
            // Taken only while free or already this station's.
            taken = sql.exec(QStringLiteral("UPDATE {tstable} SET opmark = 1, opuser = ? WHERE tableno = ? AND "
                                            "areano = ? AND (opmark <> 1 OR opuser = ?)"),
                             {station, tableno, area, station}) > 0;
            if (!taken) {
                // Read again, because the first read was made before the other station took the
                // table and can't name it.
                const QString holder =
                    sql.scalar(QStringLiteral("SELECT opuser FROM {tstable} WHERE tableno = ? AND areano = ?"),
                               {tableno, area})
                        .toString()
                        .trimmed();
                msgbox(QStringLiteral("S 目前此桌") + holder + QStringLiteral("已在點餐中"));
                open = false;
            }
        }
        if (open) {
            OrderCall call;
            call.tableno = tableno;
            call.time = m_screen.now().time().toString(QStringLiteral("HH:mm"));
            call.areano = area;
            call.staffno = staff.userno.trimmed();
            call.addmode = m_screen.paddmode;
            m_screen.orderWindow(call);
            // Only a lock taken in this call is given back, once the order window has returned.
            if (taken) release(sql);
            m_screen.paddmode = false;
            if (setting::touch::secondScreen() == QStringLiteral("2")) secondScreen(sql);
        }
    }
    redraw(sql);
    timerOn();
}

// Repeats until the update succeeds or the user answers something other than Retry. Giving up
// leaves the lock in the row, and other stations go on seeing the table as in use.
void TableBtn::release(TouchSql& sql) {
    const QVariantList key{pnowtableno.trimmed(), m_screen.pnowareano.trimmed()};
    while (!sql.tryExec(QStringLiteral("UPDATE {tstable} SET opmark = 0, opuser = '' WHERE tableno = ? AND areano = ?"),
                        key)) {
        if (msgbox(QStringLiteral("R 本桌的點餐鎖定無法解除,請重試")) != IdRetry) return;
    }
}

void TableBtn::secondScreen(TouchSql& sql) {
    // Makes sure the row exists that the later updates, which have no WHERE, rely on. The -1 makes
    // the next test go on to start the viewer.
    if (sql.scalar(QStringLiteral("SELECT COUNT(*) FROM {scr2_data}")).toInt() == 0)
        sql.exec(QStringLiteral("INSERT INTO {scr2_data} (autoexit) VALUES (-1)"));
    // 0 or more means there is nothing to start. The row is set to 1 and emptied before the viewer
    // is launched, so the next order doesn't launch a second one.
    if (sql.scalar(QStringLiteral("SELECT autoexit FROM {scr2_data} ORDER BY _rowid")).toInt() >= 0) return;
    sql.exec(QStringLiteral("UPDATE {scr2_data} SET autoexit = 1, scr_line1 = '', scr_line2 = '', scr_line3 = '', "
                            "itemcount = 0, tamount = 0, cashpay = 0, retcash = 0"));
    if (!startViewer(m_screen.screen2Viewer))
        msgbox(QStringLiteral("W第二螢幕程式無法啟動:") + m_screen.screen2Viewer.value(0).trimmed());
}

void TableBtn::redraw(TouchSql& sql) {
    const QString tableno = pnowtableno.trimmed(), area = m_screen.pnowareano.trimmed();
    const auto r = sql.rows(QStringLiteral("SELECT %1, tablebind FROM {tstable} WHERE tableno = ? AND areano = ?")
                                .arg(kStateColumns),
                            {tableno, area});
    // The table's record may be gone by now; the button then keeps its last look.
    if (r.isEmpty()) return;
    const TableState s = stateOf(r[0]);
    const DisplaySettings ds = DisplaySettings::fromSettings(m_screen.cAmodec);
    const QDateTime now = m_screen.now();
    const TableDisplay d = tableDisplay(s, ds, m_screen, now);
    display(d, true);
    // Index 7 is tablebind, after the seven state columns. Only a merged table with a start time
    // passes its state on.
    if (s.intime.isEmpty() || r[0][7].toInt() != 1) return;
    // Copies the state to the tables whose btableno names this one. Their colour and allowed time
    // are not overwritten, which is why their rows are read again before drawing.
    sql.exec(QStringLiteral("UPDATE {tstable} SET nowcond = ?, tamount = ?, prncond = ?, intime = ?, inpeople = ? "
                            "WHERE areano = ? AND btableno = ?"),
             {s.nowcond, QVariant::fromValue(s.tamount), s.prncond, s.intime, s.inpeople, area, tableno});
    const auto merged = sql.rows(QStringLiteral("SELECT %1, pkno FROM {tstable} WHERE areano = ? AND btableno = ?")
                                     .arg(kStateColumns),
                                 {area, tableno});
    for (const QVariantList& m : merged) {
        TableBtn* b = m_screen.tableButton(m[7].toInt());
        if (!b) continue;
        const TableDisplay own = tableDisplay(stateOf(m), ds, m_screen, now);
        // Merged tables keep their own colour and texts but show this table's bar and warning
        // lights, so the group runs on one clock. `false` stops display() from working out a bar
        // of its own; the print light is therefore set separately.
        b->display(own, false);
        b->m_prnlight->setVisible(own.printed);
        b->setBar(d.bar ? d.fraction : Decimal(), d.light1, d.light2);
    }
}

// --- commands 1 and 2: clear and reserve picks ------------------------------

void TableBtn::pick(TouchSql& sql, bool clear) {
    // Only collects keys and leaves the command and the stopped timer as they are, so further
    // touches add more tables.
    setMark(TableMark::Pick);
    if (!clear) {
        m_screen.ppklist += u',' + keyText(ppkno);
        return;
    }
    // Only clearing tests for a repeated pick, before the key is added.
    if (listed(m_screen.ppklist, ppkno)) {
        msgbox(QStringLiteral("W本桌已選入,不必重覆選取"));
        return;
    }
    m_screen.ppklist += u',' + keyText(ppkno);
    if (ptablebind != 1) return;
    const QString tableno = pnowtableno.trimmed();
    // Brings in the tables merged into this one, so they are picked together. The table itself is
    // in the result too and is skipped as already listed.
    const auto r = sql.rows(QStringLiteral("SELECT pkno FROM {tstable} WHERE areano = ? AND tablebind = 1 AND "
                                           "(btableno = ? OR tableno = ?) ORDER BY _rowid"),
                            {m_screen.pnowareano.trimmed(), tableno, tableno});
    for (const QVariantList& row : r) {
        const int key = row[0].toInt();
        if (listed(m_screen.ppklist, key)) continue;
        m_screen.ppklist += u',' + keyText(key);
        // The key counts even when that table has no button on this screen; only the mark is left
        // out.
        if (TableBtn* b = m_screen.tableButton(key)) b->setMark(TableMark::Pick);
    }
}

// --- command 3: change of table ---------------------------------------------

void TableBtn::change(TouchSql& sql) {
    const QString state = m_tbnowcond->text().trimmed();
    const QString tableno = pnowtableno.trimmed();
    // A change takes two touches, and poldpkno tells them apart: 0 means this is the table to move
    // from, otherwise it holds that table's key and this is the destination.
    if (m_screen.poldpkno == 0) {
        if (!admits(state, TableStep::ChangeFirst) && state != kPaid) {
            msgbox(QStringLiteral("W本桌") + state + QStringLiteral(",無法執行換桌作業!"));
            return endCommand();
        }
        // Merged tables are refused at both ends, because other rows refer to them by number
        // through btableno.
        if (ptablebind == 1) {
            msgbox(QStringLiteral("W本桌已併桌,無法執行換桌作業!"));
            return endCommand();
        }
        return startChange(sql, tableno, QStringLiteral("W本桌無點餐資料,不須執行換桌作業!"));
    }
    if (!admits(state, TableStep::ChangeSecond)) {
        msgbox(QStringLiteral("W本桌不是空桌,無法執行換桌作業,請重新點選"));
        return endCommand();
    }
    if (ptablebind == 1) {
        msgbox(QStringLiteral("W本桌已併桌,無法執行換桌作業,請重新點選"));
        return endCommand();
    }
    if (msgbox(QStringLiteral("Y確定換桌至") + tableno + u'?') == IdYes) {
        db::Database& db = sql.database();
        try {
            // From its start again when the server gives it up; the first
            // table's row is held from its read to the move.
            db.transact([&] {
                sql.exec(QStringLiteral("UPDATE {toutp} SET deskno = ? WHERE tradeno = ?"), {tableno, m_screen.poldtradeno});
                // Declared inside the block so that a repeated attempt starts from empty values.
                // They are also what the new table gets if the old row is not found.
                QVariantList moved{QString(), 0, 0.0, QString(), 0, QString()};
                const auto old = sql.rows(QStringLiteral("SELECT intime, inpeople, tamount, btableno, prncond, nowcond "
                                                         "FROM {tstable} WHERE tableno = ? ORDER BY _rowid") +
                                              db.dialect().lockRows(),
                                          {m_screen.poldtableno}, channelFailure() + u'x');
                if (!old.isEmpty()) {
                    moved = old[0];
                    // The old values are already in `moved`, so the first table can be emptied
                    // before the second is written. savemark is reset on both.
                    sql.exec(QStringLiteral("UPDATE {tstable} SET nowcond = '', intime = '', inpeople = 0, tamount = 0, "
                                            "btableno = '', prncond = 0, savemark = 0 WHERE tableno = ?"),
                             {m_screen.poldtableno});
                }
                sql.exec(QStringLiteral("UPDATE {tstable} SET intime = ?, inpeople = ?, tamount = ?, btableno = ?, "
                                        "prncond = ?, nowcond = ?, savemark = 0 WHERE tableno = ?"),
                         {moved[0].toString(), moved[1].toDouble(), QVariant::fromValue(number(moved[2])), moved[3].toString(),
                          moved[4].toInt(), moved[5].toString(), tableno});
                return true;
            });
        } catch (const db::DbError&) {
            sql.fail();
        }
        msgbox(QStringLiteral("S換桌完成!"));
        if (TableBtn* first = m_screen.tableButton(m_screen.poldpkno)) first->endChangePick();
    }
    // Reached whether the change was confirmed or declined, so the next change starts anew.
    endChange();
}

// Remembers this table as the start of a change, provided an order is stored under its number;
// otherwise it shows `noOrder` and ends the command. On success the command stays active and the
// timer stopped until the second table is touched.
void TableBtn::startChange(TouchSql& sql, const QString& tableno, const QString& noOrder) {
    const QString tradeno =
        sql.scalar(QStringLiteral("SELECT tradeno FROM {toutp} WHERE deskno = ? ORDER BY _rowid"), {tableno})
            .toString()
            .trimmed();
    if (tradeno.isEmpty()) {
        msgbox(noOrder);
        return endCommand();
    }
    // The three values belong together: the key finds the button again, the trade number finds the
    // order and the table number finds the row. endChange clears them together.
    m_screen.poldpkno = ppkno;
    m_screen.poldtradeno = tradeno;
    m_screen.poldtableno = tableno;
    setMark(TableMark::Pick);
}

void TableBtn::endChange() {
    m_screen.poldpkno = 0;
    m_screen.poldtableno.clear();
    m_screen.poldtradeno.clear();
    endCommand();
}

// Called on the first table's button after its order has moved: removes the pick mark, the bar,
// both warning lights and the print light.
void TableBtn::endChangePick() {
    setMark(TableMark::None);
    setBar({}, false, false);
    if (m_prnlight) m_prnlight->hide();
}

}  // namespace zq::touch
