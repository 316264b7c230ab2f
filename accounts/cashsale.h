#pragma once
// Cash at sale: cash taken for a saved sales slip, opened from the slip
// window by name (getmoney) with the slip's number and the window's mode.
// The cash, cut to what is open, is written as an ordinary receipt (one
// stcashin header, one stcashtra row) through the receipts' posting, so the
// slip's paid figures and the customer's used credit move as they do for a
// receipt of the receipts window, which can then edit or delete it.
#include <QString>

#include <functional>
#include <optional>

#include "framework/stdforms.h"
#include "platform/db/database.h"
#include "platform/db/decimal.h"

class QPushButton;

namespace zq::fw {
class Getkey;
}

namespace zq::accounts {

// The figures of a stored slip that cash at sale reads.
struct SlipFigures {
    Decimal tamount = Decimal(), moneypay = Decimal(), discount = Decimal();
    Decimal open() const { return tamount - moneypay - discount; }
    bool operator==(const SlipFigures&) const = default;
};
std::optional<SlipFigures> slipFigures(db::Database& db, const QString& tradeno);

// The receipt `cashino` of `cash` for slip `tradeno`, written in one
// transaction with the slip's paid figures, its remark (the change text, when
// `change` is above 0) and the customer's used credit. False, with nothing
// written, when the slip's figures are no longer `seen`. `beforeCommit` runs
// inside the transaction once everything is written. Throws DbError.
bool takeCash(db::Database& db, const QString& tradeno, const SlipFigures& seen, const Decimal& cash,
              const Decimal& change, const QString& cashino, int amountDecimals,
              const std::function<void()>& beforeCommit = {});

// The dialog "結帳收款視窗" over the slip shown: the total, what is open, the
// cash received and the change. OK takes the cash and writes the receipt,
// answering "Y" and the cash taken; cancel answers "N0".
class Getmoney : public fw::StdForms {
    Q_OBJECT

public:
    Getmoney(const QString& tradeno, const SlipFigures& slip, const rt::WindowArgs& args);

    fw::Getkey* cashField() const { return m_cash; }
    fw::Getkey* changeField() const { return m_change; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Test hook: runs inside the write's transaction before its commit.
    std::function<void()> inWriteHook;

private:
    void cashLeft();
    void ok();

    QString m_tradeno;
    SlipFigures m_slip;
    fw::Getkey* m_cash;
    fw::Getkey* m_change;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// The window factory's getmoney, opened with a DialogRequest (the slip
// window's mode, the slip number as its key). Refused, after its message, without the slip window's edit right,
// outside browse mode, when receipts are not numbered continuously, and for
// a slip with nothing open.
QWidget* openGetmoney(const rt::WindowArgs& args);

}  // namespace zq::accounts
