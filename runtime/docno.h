#pragma once
// Document numbers. A preview ("0") reads the counter without a lock and
// changes nothing; a take ("1") is its own short write transaction holding
// the counter's row (its table where it adds the row), run before the
// document's save, so two workstations never receive the same number (or,
// through docnoInTransaction, part of the save's own transaction); a
// give-back ("2") steps the counter back only when the number given is the
// last one drawn.
//
// Every routine answers the number, or no number when it draws nothing: the
// lock refused and cancelled (no warning), the serial used up (never wrapped
// into the next date part), a counter that does not hold a serial, or a
// database failure, each with the warning its caller shows. While another
// workstation holds the counter, a take asks `ask` to retry. Table and field
// names are checked against the schema registry (db::SchemaError).
#include <QDate>
#include <QString>

#include <span>

#include "platform/db/database.h"
#include "runtime/tables.h"

namespace zq::rt {

// Dated counters: `lctablename` holds one row per date part with the last
// number drawn under it, without the prefix, in field `lcseqfield`. The
// number is `lcinit` (blank: none) + `lcymonth` (digits) + the next serial of
// `lnseqlen` digits. Only rows of exactly that width count for the date
// part; of those the greatest by text comparison holds the last serial. A
// take updates that row, or appends the date part's first row. Both styles
// `lcstype` give the same, width-correct number. Give-back: `lcpseqno` (with
// or without the prefix) must be the last number of the date part.
Answer<QString> getbotn(db::Database& db, const QString& lctablename, const QString& lcseqfield,
                        const QString& lcinit, const QString& lctype, const QString& lcpseqno,
                        const QString& lcymonth, int lnseqlen, const QString& lcstype, const Ask& ask = msgbox);

// The continuous counter: field `lcseqfield` of the one-row table
// `lctablename` ("seqno", "crseqno") holds the last number drawn, its first
// character the start character (not part of the serial) and then the
// serial. The number is the first character of `lcinit` followed by the next
// serial, as wide as the stored one (at least 5 digits). A take writes the
// whole number back; the table gains its one row at the first take. With a
// document table and its key field, numbers already used as keys there are
// passed over.
Answer<QString> getbotno(db::Database& db, const QString& lctablename, const QString& lcseqfield,
                         const QString& lcinit, const QString& lctype, const QString& lcpseqno = {},
                         const QString& lcdoctable = {}, const QString& lckeyfield = {}, const Ask& ask = msgbox);

// The same counter with a five-digit serial read from characters 2 to 6.
Answer<QString> getno(db::Database& db, const QString& lctablename, const QString& lcseqfield,
                      const QString& lcinit, const QString& lctype, const QString& lcpseqno = {},
                      const Ask& ask = msgbox);

// The numbered document kinds.
enum class DocKind {
    Quotation,
    Order,
    Invoice,
    Faxbook,
    Message,
    Todo,
    Receipt,
    Payment,
    PurchaseReceipt,
    PurchaseReturn,
    SalesSlip,
    SalesReturn,
};

struct DocKindDef {
    DocKind kind;
    const char* window;    // the window that numbers it
    char set;              // settings string of the mode and start character ('\0': none)
    int modePos, startPos;
    const char* modes;     // the modes the window reads
    const char* counterTable;  // mode "0" (nullptr: none)
    const char* counterField;
    const char* datedTable;    // modes "2" to "4" (nullptr: none)
    bool fixedB;               // mode "3" starts with "B" instead of the start character
    int yearWidth3, serial3;   // mode "3": digits of the year and of the serial
    const char* style4;        // mode "4": style of getbotn
    bool calendarYear;         // the year is never the ROC year
};

const DocKindDef& docKind(DocKind kind);
// Every numbered kind.
std::span<const DocKindDef> docKinds();

// The year of a date part in 4, 3 or 2 digits: the year minus 1911 when
// setting 1/31 is "0" (unless `calendar`), else the calendar year. Empty
// for a year the numbering cannot write (before year 1, after 9999).
QString docyear(const QDate& date, int width, bool calendar = false);

// The kind's numbering mode from its setting: "0" continuous, "1" typed,
// "2" year-month-day, "3" prefix year-month, "4" 3-digit year-month-day. A
// mode the kind's window does not read is "1".
QString docmode(DocKind kind);

// The next number of a new document of the kind by its mode: type "0"
// preview, "1" take. No number (and no warning) for mode "1", for the
// shipping invoice's mode "2" (numbered by its window from the customer) and
// without a date in the dated modes; none, as above, when nothing is drawn.
// A blank start character gives the serial alone in mode "0" (the counter
// keeps its blank), as a blank prefix does in mode "3": the number is the
// document's key as stored, shown and sought. The document table and key
// field are passed to getbotno in mode "0".
Answer<QString> docno(db::Database& db, DocKind kind, const QString& type, const QDate& date = {},
                      const Ask& ask = msgbox, const QString& lcdoctable = {}, const QString& lckeyfield = {});
// The take of docno as part of the caller's open write transaction: the
// counter's row (its table where it adds the row) stays held until that
// transaction ends, and its rollback gives the number back. A database
// failure, a wait on the counter among them, is thrown (DbError) for that
// transaction to handle; the other refusals answer their warnings.
Answer<QString> docnoInTransaction(db::Database& db, DocKind kind, const QDate& date = {});

}  // namespace zq::rt
