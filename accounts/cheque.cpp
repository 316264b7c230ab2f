/*
 * Builds a dialog whose fields are bound to the current header row of the owner's cursor,
 * stcashin_v or cashout_v, so an edit lands in that row and not in a copy. The constructor has to
 * share the owner's session before it looks up the cursor or binds a field. The calendar buttons,
 * the focus filter and estimate() also write to the row, but only in input mode and with a row
 * present. Each of them then calls refresh().
 */
#include "accounts/cheque.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookups.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "runtime/init.h"
#include "runtime/pictures.h"
#include "runtime/state.h"

namespace zq::accounts {

ChequeDialog::ChequeDialog(bool receipt, const rt::WindowArgs& args)
    : StdForms(receipt ? s("cashckin") : s("cashckot")), m_view(receipt ? s("stcashin_v") : s("cashout_v")) {
    setWindowTitle(receipt ? QStringLiteral("應收票據輸入視窗") : QStringLiteral("應付票據輸入視窗"));
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    // Done before the fields are built, because checkpay takes its picture from the runtime state
    // below.
    rt::fillNumberPictures();
    const auto request = args.as<fw::DialogRequest>();
    // Must come before the cursor lookup and the bindings: stcashin_v or cashout_v is looked up in
    // the session in force at that moment.
    if (request.owner) shareSession(request.owner);
    const int mode = request.mode;
    db::Cursor* head = session().cursor(m_view);
    auto* l = new QVBoxLayout(form());
    auto* grid = new QGridLayout;
    struct Row {
        const char* column;
        const char* caption;
    };
    // The column name serves as binding, as object name and as the key that field() searches by,
    // so renaming one here also means changing the lookups below.
    const Row rows[] = {{"checkno", "票據號碼"}, {"cashdate", "兌現日期"}, {"checkpay", "票面金額"},
                        {"paybank", "付款銀行"}, {"paydate", receipt ? "收票日期" : "付票日期"},
                        {"cashday", "預計兌現天數"}, {"pcashdate", "預估兌現日期"}};
    int r = 0;
    for (const Row& row : rows) {
        auto* f = new fw::Getkey(form());
        f->setObjectName(s(row.column));
        f->setCaption(QString::fromUtf8(row.caption));
        if (QLatin1String(row.column) == QLatin1String("checkpay")) f->text1()->setPicture(rt::state().cAmopic);
        f->bind(m_view, s(row.column));
        grid->addWidget(f, r, 0);
        if (QLatin1String(row.column) == QLatin1String("cashdate") || QLatin1String(row.column) == QLatin1String("paydate")) {
            auto* b = new fw::Scmdbtn(QString(), form());
            b->setObjectName(s(row.column) + s("btn"));
            fw::setPicture(b, s("zqcala.bmp"));
            b->setAutoDefault(false);
            // As beside every date field: Tab goes on to the next field, the mouse reaches the button.
            b->setFocusPolicy(Qt::ClickFocus);
            grid->addWidget(b, r, 1);
            const QString column = s(row.column);
            connect(b, &QPushButton::clicked, this, [this, column] {
                // The cursor and the mode are looked up at each click, not captured when the
                // button is built, so the pick goes to the row that is current then.
                db::Cursor* h = session().cursor(m_view);
                if (!fw::inputMode(pcondflag()) || !h || !h->hasRow()) return;
                const QDate picked =
                    fw::calendarPick(h->value(column), this);
                // An invalid date means nothing was picked, and the stored date stays.
                if (picked.isValid()) h->setValue(column, picked);
                refresh();
            });
        }
        ++r;
    }
    auto* outplace = new fw::Chkbox(form());
    outplace->setObjectName(s("outplace"));
    outplace->setText(QStringLiteral("外        地"));
    outplace->bind(m_view, s("outplace"));
    grid->addWidget(outplace, r, 0);
    l->addLayout(grid);
    // The field cannot be typed in because its value is derived: estimate() computes it from
    // cashdate and cashday.
    field(s("pcashdate"))->text1()->setReadOnly(true);
    field(s("pcashdate"))->setEnabled(false);

    // The due date takes the program date when entered empty.
    field(s("cashdate"))->text1()->installEventFilter(this);
    connect(field(s("cashday"))->text1(), &QLineEdit::editingFinished, this, &ChequeDialog::estimate);
    connect(field(s("cashdate"))->text1(), &QLineEdit::editingFinished, this, &ChequeDialog::estimate);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new fw::Scmdbtn(QString(), form());
    ok->setObjectName(s("command1"));
    fw::setPicture(ok, s("zqsure.bmp"));
    ok->setAutoDefault(false);
    buttons->addWidget(ok);
    l->addLayout(buttons);
    answerCancelled(QString());
    connect(ok, &QPushButton::clicked, this, [this] { release(); });
    initialize(args);
    // Takes the owner's mode. The event filter, the calendar buttons and estimate() read it back
    // through pcondflag() to decide whether they may write.
    setPcondflag(mode);
    // Only a missing paydate is filled with the program date; one already in the row is kept, and
    // a view mode changes nothing.
    if (head && head->hasRow() && fw::inputMode(mode) && !head->value(s("paydate")).toDate().isValid())
        head->setValue(s("paydate"), rt::state()._xtoday);
    refresh();
}

// Null when no field has that name. The constructor uses the result unchecked, so the names it
// asks for must appear in its rows table.
fw::Getkey* ChequeDialog::field(const QString& column) const { return form()->findChild<fw::Getkey*>(column); }

// Fills an empty cashdate as the focus arrives, then hands the event on to the base class so that
// normal focus handling still takes place.
bool ChequeDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn && watched == field(s("cashdate"))->text1() && fw::inputMode(pcondflag())) {
        db::Cursor* h = session().cursor(m_view);
        if (h && h->hasRow() && !h->value(s("cashdate")).toDate().isValid()) {
            h->setValue(s("cashdate"), rt::state()._xtoday);
            refresh();
        }
    }
    return StdForms::eventFilter(watched, e);
}

// Runs when cashdate or cashday is left. With a due date of 30 January and 3 days, pcashdate
// becomes 2 February. Without a valid due date the earlier estimate stays as it is.
void ChequeDialog::estimate() {
    db::Cursor* h = session().cursor(m_view);
    if (!fw::inputMode(pcondflag()) || !h || !h->hasRow()) return;
    const QDate due = h->value(s("cashdate")).toDate();
    if (!due.isValid()) return;
    const QDate estimated = due.addDays(h->number(s("cashday")).toLongLong());
    // Written only when it differs, so passing through the field without a change does not touch
    // the row.
    if (h->value(s("pcashdate")).toDate() != estimated) h->setValue(s("pcashdate"), estimated);
    refresh();
}

QWidget* openCashckin(const rt::WindowArgs& args) { return fw::asModal(new ChequeDialog(true, args)); }
QWidget* openCashckot(const rt::WindowArgs& args) { return fw::asModal(new ChequeDialog(false, args)); }

}  // namespace zq::accounts
