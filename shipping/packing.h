#pragma once
// The packing list window `packing` "裝船包裝系統(PACKING)": a header over
// packing_v with the pages TERM, ITEM, DESCRIPTION, PACKING, SHIPMARK and
// REMARK, and the lines of paitem_v in three grids. Lines are brought in
// from the shipping invoices the Invoice List names (their lines not yet
// packed), then numbered in cartons. Save and delete write header and lines
// checked, each line over its own stored row, and in the same transaction
// set the packed mark of every invoice named before or after: "Y" on all
// its lines exactly while a stored packing list holds one of them.
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/db/decimal.h"
#include "documents/document.h"

namespace zq::db {
class Database;
}

namespace zq::shipping {

// The invoice numbers of an Invoice List, in the order written: the text
// trimmed and ended by a comma, each piece up to a comma one number as
// typed, padded or cut to ten characters. A first piece may be blank.
QStringList invoiceList(const QString& list);

// The lines numbered in cartons: each line with goods split into a line of
// its full cartons (pack size from `packSize`, 1 when it gives 0) and a line
// of the remainder; the full-carton lines first, numbered from carton 1
// ("0001-0002", or "0003" for one carton), then the remainder lines. Both
// keep the line's goods, weights, measure, invoice, packing, spec, price,
// order, ship date and pack size; lines without goods are dropped. None when
// the cartons run past 9999.
std::optional<QVector<sales::LineValues>> numberCartons(const QVector<sales::LineValues>& lines,
                                                        const std::function<Decimal(const QString&)>& packSize);

// Sets the packed mark of every invoice that packing list `packing` names
// as stored or in `named` (its lines about to be written; none for a
// delete): "Y" on all the invoice's lines when `named` holds it or another
// stored packing list has a line of it, blank otherwise. Inside the
// caller's transaction, before the packing list is written.
void markInvoices(db::Database& db, const QString& packing, const QSet<QString>& named);

class PackingWindow : public sales::DocumentWindow {
    Q_OBJECT

public:
    explicit PackingWindow(const rt::WindowArgs& args);

    // The bring-in of the listed invoices and the carton numbering.
    void bringIn();
    void numberLines();
    // The header's customer left; the invoice list left, in capitals; a line's goods left.
    void customerLeft();
    void invoiceListLeft();
    void goodsLeft();

    // Save: the key checked, prepareSave(), then the tool bar's save with
    // the invoices' marks first in its transaction.
    std::optional<fw::SaveOutcome> save() override;

protected:
    void saved(bool ok) override;

private:
    // The invoices the stored lines of the packing list shown name.
    QSet<QString> storedInvoices();
    // The list made ready to be written (lines dropped and stamped, a warning
    // of invoices another packing list took meanwhile); the invoices its
    // lines name, which the save marks.
    QSet<QString> prepareSave();
    // The marks of the invoices the list names as stored or in `named`
    // (markInvoices); false when the database refused.
    bool mark(const QSet<QString>& named);

    // The invoice lines brought in since the last save ("invoice|line no").
    QSet<QString> m_brought;
};

}  // namespace zq::shipping
