#pragma once
// The frame of the four stock document windows (sales slip, sales return,
// purchase receipt, purchase return): a record window over a header view
// with one line view, and what their fields, buttons and line cells share.
// It wires the typed tax, the currency, the tax kind and the calendar
// button, the query and browse of stored documents, the tool bar's save
// messages and the stock posting of the kind inside its save and delete
// transaction.
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

#include "framework/recordwindow.h"
#include "documents/stockdoc.h"

namespace zq::shipments {

class StockDocWindow : public fw::RecordWindow {
    Q_OBJECT

public:
    // `desc.view` is the header view; `linesView` the view of its lines.
    StockDocWindow(fw::RecordDesc desc, const StockKind& stock, QString linesView);
    // The size the four windows open at: every column of their line grid,
    // the line total at its right included, in sight on a 1366 x 768 screen.
    static constexpr QSize kOpeningSize{1200, 640};

    db::Cursor& header() { return table(); }
    db::Cursor& lines();
    fw::Xbrowse* itemGrid() const { return lineGrid(0); }
    // In mode 1 or 3 on a document whose data is open.
    bool editing();
    // The number of the header's current row, trimmed.
    QString number() const;

    // The chosen currency's rate when the rate is 0.
    void currencyLeft();
    // The tax kind chosen: the header's tax and total again.
    virtual void taxKindLeft() = 0;

    // Save: the key checked, prepareSave(), then the tool bar's save, which
    // posts what the prelude handed on inside its transaction; the document
    // shown again from its first line (saved()). With a log note, the
    // change-log entries START before and COMMIT or REVERT, with the number
    // saved, after.
    std::optional<fw::SaveOutcome> save() override;

protected:
    // What a save's prelude hands on to the writing.
    struct DocumentSave {
        StockSide now;                // the stock side as it is to be saved
        std::function<void()> first;  // the window's own write, first in the transaction
    };
    // The document made ready to be written (lines dropped, numbered,
    // stamped, taxed; its number taken); nothing stops the save.
    virtual std::optional<DocumentSave> prepareSave() = 0;
    void saved(bool ok) override;
    // The note of the save's change-log entries; nothing: the save is not logged.
    virtual std::optional<QString> saveLogNote() { return std::nullopt; }
    // Runs first inside the delete transaction, before the stock posting.
    virtual void deleteFirst() {}
    // The stock check of the posting on a save.
    virtual bool stockChecked() { return false; }

    // The tool bar's New; on the new document the number preview of
    // numbering mode "0", the program date in the dated modes and the
    // defaults of a new document. False when no new document was begun.
    bool beginDocument();
    // After New: with the number closed to keys the user goes on in the date,
    // which an empty date enters as the program date.
    void focusAfterNew();
    // A new document under dated numbering has no date: true, after `warning`.
    bool dateMissing(const QString& warning);
    // At save: a new document's number taken (every mode but "1"), with a
    // warning when the numbering gives one; false when no number was given. A document that the stock check
    // would refuse (the lines of `now`) is refused first, with its messages,
    // and draws none.
    bool takeNumber(const StockSide& now);

    // A change-log entry of the number shown (or `number`).
    void log(const QString& button, const QString& mark, const QString& note = {}, const QString& number = QString());
    // Delete with its change-log entries (START, then ABORT, COMMIT or
    // REVERT): refused with `refusal` when `settled`, else asked; `refreshKept`:
    // a "No" shows the document again.
    void deleteLogged(const std::function<bool()>& settled, const QString& refusal, bool refreshKept);
    // The lines on their first and shown;
    // `shown`: the window shows them already unless this moves them.
    void backToHeader(bool shown = false);
    // Back on line `at` of the line view after a dialog.
    void lineDialogsDone(int at);
    // The address button: the text the address input gives added to the
    // address, the focus at its end.
    void addAddress();
    // The goods finder on the current line while editing (on a sales
    // document for its customer); true when it named goods, which the line
    // then holds.
    bool pickGoods();
    // The remark popup `dialog` of the current line, in the window's mode.
    void lineRemark(const QString& dialog);
    // The quantity calculator `dialog` on the current line's quantity request
    // (read-only outside modes 1 and 3); true when its answer was taken into
    // the line while editing.
    bool lineQuantity(const QString& dialog);
    // The check of a goods code typed into the goods cell, as the cell is
    // left: a blank code passes; a bar code names its goods (setting 5/105);
    // a code not on file is offered to the quick add when `quickAdd` (setting
    // 5/106 may refuse it there), else refused. Answers the code the cell
    // keeps, nothing when refused (its message shown once).
    std::optional<QString> checkGoodsCode(const QString& typed, bool quickAdd);
    // The field of the grid's current cell; empty when none.
    QString currentField() const;
    // Entering the number cell numbers a line numbered 0 by its row.
    void lineNumberEntered();
    // Lines without goods or without a quantity removed.
    void dropEmptyLines();
    // The lines numbered 1, 2, 3 … in the order of their numbers (equal ones
    // as they stand); their rows in that order.
    QVector<int> numberLines();

private:
    const StockKind& m_stock;
    QString m_header, m_lines;
};

}  // namespace zq::shipments
