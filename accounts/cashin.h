#pragma once
// The write-off windows: a payment received from a customer written off
// against the customer's slips and returns (cashin), and its twin on the
// purchase side (cashout, cashout.h). Both post through posting.h inside the
// record tool bar's one save and delete.
#include <QString>

#include "accounts/posting.h"
#include "framework/recordwindow.h"
#include "runtime/docno.h"

namespace zq::accounts {

// What one write-off window names on its side.
struct WriteOffKind {
    const Side& side;
    rt::DocKind doc;
    QString party;         // ctmno / supno
    QString partyTable;    // ctm / sup
    QString slipView;      // stcashtra_v / cashotra_v
    QString returnView;    // stcashtrb_v / cashotrb_v
    QString chequeDialog;  // cashckin / cashckot
    QString slipMismatch;  // a slip row of another party
    QString returnMismatch;
    bool monthUpTo;        // the fetch takes slips of earlier months too
};

class WriteOffWindow : public fw::RecordWindow {
    Q_OBJECT

public:
    WriteOffWindow(fw::RecordDesc desc, const WriteOffKind& kind, const rt::WindowArgs& args);

    db::Cursor& header() { return table(); }
    db::Cursor& slipRows();
    db::Cursor& returnRows();

    // The buttons' actions.
    void fetchOpen();
    void allocateTotal();
    void openCheque();
    // totpay from its five parts.
    void recount();

protected:
    bool saving() override;
    void saved(bool ok) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void dateLeft();
    void browse();
    void newWriteOff();
    void post(bool deleting);
    // The write-off in the window as posting takes it.
    WriteOff shown();
    // A document's balance tamount - moneypay - discount; none when not on file.
    std::optional<Decimal> balance(const QString& tradeno);
    // The first row (0-based) of `rows` whose document number came before; -1 when none.
    int repeatedRow(db::Cursor& rows);
    void setTools(bool on);

    const WriteOffKind& m_kind;
    bool m_taken = false, m_retry = false;
};

// The description of the receipt (`receipt`) or the payment write-off window.
fw::RecordDesc writeOffDesc(bool receipt);

// The receipt write-off window.
QWidget* openCashin(const rt::WindowArgs& args);

}  // namespace zq::accounts
