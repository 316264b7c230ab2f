/*
 * Takes cash for a single sales slip while it is being viewed and stores it as a receipt written
 * off against that slip. openGetmoney() tests whether the slip may be paid and reads its figures,
 * the Getmoney dialog works out cash and change, and takeCash() writes the receipt, its line and
 * the posting in one transaction. The figures read at opening travel through the dialog into
 * takeCash(), which refuses when they no longer match the slip. The dialog's answer starts with N
 * until the write has succeeded, then with Y and the amount taken.
 */
#include "accounts/cashsale.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/posting.h"
#include "framework/fields.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "platform/text/literal.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/docno.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "shipments/dialogparts.h"

namespace zq::accounts {

namespace {

int amountDecimals() { return setting::decimals::homeTotal.digit(); }

}  // namespace

// An empty result means the slip is not on file, which differs from a slip whose figures are all
// zero.
std::optional<SlipFigures> slipFigures(db::Database& db, const QString& tradeno) {
    const auto rows = db.rows(s("SELECT tamount, moneypay, discount FROM st.outp WHERE tradeno = ?"), {tradeno});
    if (rows.isEmpty()) return std::nullopt;
    const auto number = [&](int i) { return shipments::decimalOf(rows[0].value(i)); };
    return SlipFigures{number(0), number(1), number(2)};
}

// The whole body may run more than once, so it takes its figures as constants and reads the slip
// afresh in each round.
bool takeCash(db::Database& db, const QString& tradeno, const SlipFigures& seen, const Decimal& cash,
              const Decimal& change, const QString& cashino, int amountDecimals,
              const std::function<void()>& beforeCommit) {
    // From its start again when the server gives it up.
    return db.transact([&] {
        // Another workstation's posting on the slip since it was shown: refused
        // (the slip held until the commit where the engine locks rows).
        db.rows(s("SELECT tradeno FROM st.outp WHERE tradeno = ?") + db.dialect().lockRows(), {tradeno});
        // A slip that has gone missing gives an empty optional, which differs from seen too, so
        // slip.first() below has a row to read. Nothing has been written yet when this returns
        // false.
        if (slipFigures(db, tradeno) != seen) return false;
        const auto slip =
            db.rows(s("SELECT tradedate, ctmno, curtype, exrate, monthsec, remark FROM st.outp WHERE tradeno = ?"),
                    {tradeno});
        const QVariantList& h = slip.first();
        const QString ctmno = codepage::rtrim(h.value(1).toString());
        // Change is noted in the slip's remark; the receipt itself carries just the cash kept.
        if (change > Decimal()) {
            const QString remark = codepage::rtrim(h.value(5).toString()).trimmed() + QStringLiteral(" 找零:") +
                                   change.toString(amountDecimals).trimmed();
            db.exec(s("UPDATE st.outp SET remark = ? WHERE tradeno = ?"), {codepage::big5Left(remark, 50), tradeno});
        }
        const QVariant amount = QVariant::fromValue(cash);
        // The amount stands as both total and cash part, which keeps totpay equal to the sum of
        // its parts as in the receipts window.
        db.exec(s("INSERT INTO st.stcashin (cashino, datadate, ctmno, curtype, exrate, monthsec, totpay, cashpay) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {cashino, h.value(0), ctmno, h.value(2), h.value(3), h.value(4), amount, amount});
        db.exec(s("INSERT INTO st.stcashtra (cashino, tradeno, tpay, tdis) VALUES (?, ?, ?, 0)"),
                {cashino, tradeno, amount});
        WriteOff receipt{.cashino = cashino, .party = ctmno, .totpay = cash, .slips = {{tradeno, cash, Decimal()}}};
        // The used credit is the customer's open slips less their payments:
        // the cash taken lowers it, as the receipts window's edit and delete
        // of this receipt give its total back.
        post(db, receiptSide(), std::nullopt, receipt, amountDecimals);
        if (beforeCommit) beforeCommit();
        return true;
    });
}

Getmoney::Getmoney(const QString& tradeno, const SlipFigures& slip, const rt::WindowArgs& args)
    : StdForms(s("getmoney"), false), m_tradeno(tradeno), m_slip(slip) {
    setWindowTitle(QStringLiteral("結帳收款視窗"));
    pxytype = 5;
    const QString decimals = setting::decimals::wizardAmount();
    const QString picture = rt::getimk(14, decimals);
    auto* l = new QVBoxLayout(form());
    const auto field = [&](const char* name, const QString& caption, const QString& pic, const Decimal& value) {
        fw::Getkey* f = shipments::numberField(form(), name, caption, s("N(14,4)"), pic);
        f->setValue(QVariant::fromValue(value));
        l->addWidget(f);
        return f;
    };
    field("getkey1", QStringLiteral("應收"), picture, slip.tamount)->setEnabled(false);
    field("getkey2", QStringLiteral("未收"), rt::getimk(15, decimals), slip.open())->setEnabled(false);
    m_cash = field("getkey3", QStringLiteral("收現"), picture, Decimal());
    m_change = field("getkey4", QStringLiteral("找零金額"), picture, Decimal());
    m_change->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("確定(&Y)"), form());
    m_ok->setObjectName(s("command1"));
    m_cancel = new QPushButton(QStringLiteral("取消(&N)"), form());
    m_cancel->setObjectName(s("command2"));
    // Without this, Enter in an amount field could press a button of the dialog.
    for (QPushButton* b : {m_ok, m_cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    l->addLayout(buttons);
    connect(m_cash->text1(), &QLineEdit::editingFinished, this, &Getmoney::cashLeft);
    connect(m_ok, &QPushButton::clicked, this, &Getmoney::ok);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        answerCancelled(QStringLiteral("N0"));
        release();
    });
    // Set before the user can act, so a window closed in another way still answers N0.
    answerCancelled(QStringLiteral("N0"));
    initialize(args);
    setPcondflag(fw::ModeEdit);
    refresh();
}

// For display; ok() works the change out again from the typed amount.
void Getmoney::cashLeft() {
    const Decimal cash = shipments::decimalOf(m_cash->value());
    m_change->setValue(QVariant::fromValue(cash > m_slip.open() ? cash - m_slip.open() : Decimal()));
}

void Getmoney::ok() {
    const int dec = amountDecimals();
    const Decimal typed = shipments::decimalOf(m_cash->value());
    if (typed <= Decimal()) {
        msgbox(QStringLiteral("S 收現金額必須大於零"));
        m_cash->text1()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Cash is capped at the open balance and the rest is change: with 850 open, 1000 typed gives
    // cash 850 and change 150, while 500 typed gives cash 500 and change 0.
    const Decimal cash = (typed > m_slip.open() ? m_slip.open() : typed).rounded(dec);
    const Decimal change = (typed - cash).rounded(dec);
    answerCancelled(QStringLiteral("N0"));
    const rt::Answer<QString> number = rt::docno(database(), rt::DocKind::Receipt, s("1"));
    if (!number.warning.isEmpty()) msgbox(number.warning);
    // A warning does not stop the payment; without a number nothing is written and the answer
    // stays N0.
    if (number) {
        bool written = false;
        try {
            // A false return, when the slip has changed, and a database error end the same way:
            // the failure message, the answer N0 and a closed dialog.
            written = takeCash(database(), m_tradeno, m_slip, cash, change, number.value, dec, inWriteHook);
        } catch (const db::DbError&) {
            written = false;
        }
        if (!written) {
            msgbox(QStringLiteral("S存檔不成功!"));
        } else {
            const auto after = slipFigures(database(), m_tradeno);
            answerPicked(u'Y' + cash.toString(dec).trimmed());
            // The dialog is gone from the screen before the closing message.
            window()->hide();
            msgbox(after && after->open().rounded(dec) > Decimal() ? QStringLiteral("s此筆應收帳未沖完!")
                                                                   : QStringLiteral("s此筆收帳沖完!"));
        }
    }
    release();
}

QWidget* openGetmoney(const rt::WindowArgs& args) {
    const auto request = args.as<fw::DialogRequest>();
    const QString tradeno = request.key.trimmed();
    if (const fw::StdForms* slipWindow = fw::callerWindow(); slipWindow && !slipWindow->rightAllowed(4)) {
        msgbox(txt(u"W使用權限不足,不可使用此功能"));
        return nullptr;
    }
    if (request.mode != fw::ModeBrowse) {
        msgbox(QStringLiteral("S 此功能在查詢狀態下才可以使用"));
        return nullptr;
    }
    // The dialog has no field for a receipt number, so the receipts' numbering must be in the mode
    // where docno() can supply one by itself.
    if (rt::docmode(rt::DocKind::Receipt) != QLatin1String("0")) {
        msgbox(QStringLiteral("S 此功能收款單單號需選擇自動流水號"));
        return nullptr;
    }
    std::optional<SlipFigures> slip;
    // A blank number skips the query and meets the same message as a slip not on file or with
    // nothing open; a failed read returns without a message from this function.
    if (!tradeno.isEmpty() && !rt::guardData([&] { slip = slipFigures(rt::database(), tradeno); })) return nullptr;
    if (!slip || slip->open() <= Decimal()) {
        msgbox(QStringLiteral("S 此筆應收帳款已沖完!!"));
        return nullptr;
    }
    QDialog* dialog = fw::asModal(new Getmoney(tradeno, *slip, args));
    dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
    return dialog;
}

}  // namespace zq::accounts
