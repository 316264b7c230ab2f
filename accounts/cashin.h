#pragma once
// The write-off windows: a payment received from a customer written off
// against the customer's slips and returns (cashin), and its twin on the
// purchase side (cashout, cashout.h). Both post through posting.h inside the
// record tool bar's one save and delete.
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

#include "accounts/posting.h"
#include "documents/document.h"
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

    // Save: the key and the rows checked, then writeNumbered(); a drawn
    // number that another workstation stored meanwhile is followed by the
    // next one drawn.
    std::optional<fw::SaveOutcome> save() override;

protected:
    void saved(bool ok) override;

private:
    // The description with the leave rules of its fields: the date, the
    // party code `party`, the five parts of the total.
    static fw::RecordDesc withLeaveRules(fw::RecordDesc d, const QString& party, WriteOffWindow* w);
    void dateLeft();
    // The party's name: shown with the write-off, and as its code is left.
    void showPartyName();
    void browse();
    void newWriteOff();
    void post(bool deleting);
    // The write-off in the window as posting takes it.
    WriteOff shown();
    // The balance tamount - moneypay - discount of each of the slips
    // `numbers` on file, read together.
    QHash<QString, Decimal> balances(const QStringList& numbers);
    // The first row (0-based) of `rows` whose document number came before; -1 when none.
    int repeatedRow(db::Cursor& rows);
    // The party of each of the document numbers `numbers` that `table` holds.
    QHash<QString, QString> ownersOf(const QString& table, const QStringList& numbers);
    // The document numbers of `rows`, blanks left out.
    static QStringList numbersOf(db::Cursor& rows);
    // Whether the slips `slips` and the returns `returns` on file are all the
    // header party's; false, its message in `refusal`, at the first that is not.
    bool ownedByParty(const QStringList& slips, const QStringList& returns, QStringList& refusal);
    void setTools(bool on);
    // The save's checks before its transaction: the total against the slip
    // rows (asked), documents named twice; false, after its message, refuses
    // the save.
    bool rowsChecked();
    // The tool bar's save, whose own writes come first in its transaction:
    // the rows' documents checked to be the party's, a new write-off's
    // number drawn (`draw`), the rows that post kept, and the posting.
    std::optional<fw::SaveOutcome> writeNumbered(const sales::DrawNumber& draw);

    const WriteOffKind& m_kind;
};

// The description of the receipt (`receipt`) or the payment write-off window.
fw::RecordDesc writeOffDesc(bool receipt);

// The receipt write-off window.
QWidget* openCashin(const rt::WindowArgs& args);

}  // namespace zq::accounts
