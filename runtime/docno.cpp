/*
 * Draws, previews and gives back document numbers kept in counter tables. docno and
 * docnoInTransaction go through number, which turns the kind's mode setting into a start character
 * or a date part and hands over to oneRow or dated; getbotno, getno and getbotn enter those two
 * directly. Both resolve the table with counter, then choose by type: a preview runs under
 * reading, a take or give-back under underLock. The work passed in reads the counter, computes and
 * then writes, so that a take's read and write share one transaction. Refusals come back as a
 * Number without a value, wrong arguments as exceptions.
 */
#include "runtime/docno.h"

#include <functional>
#include <stdexcept>

#include "platform/text/text.h"
#include "runtime/lookup.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/tables.h"

namespace zq::rt {

namespace {

using db::Database;
using db::Dialect;
using Number = Answer<QString>;

// The leading W is part of the text a Number carries. Serial::warning already holds it, so oneRow
// passes that text on as it is; sending it through warning() would put a second W in front.
QString warningOf(const QString& text) { return u'W' + text; }
Number warning(const QString& text) { return {{}, warningOf(text)}; }

// True for an empty string. storedSerial builds on that to read an empty counter as serial 0,
// while dated tests for an empty date part itself. The comparison with 0 and 9 also refuses digits
// of other scripts, which QChar::isDigit would accept.
bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The first value that no longer fits n digits: 100 for n = 2. A qint64 holds the result up to n =
// 18; storedSerial keeps its widths at 9 or less.
qint64 power10(int n) {
    qint64 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// One position of a settings string (set 1 is read with getmark).
QString mark(char set, int pos) {
    return settings().value(QChar::fromLatin1(set), pos);
}

// Strips trailing blanks only, because a leading one may be the start character: " 00041  "
// becomes " 00041", and the serial still begins at the second character.
QString rtrim(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

// A counter table and field of the registry.
struct Counter {
    const db::TableDef* table;
    const db::FieldDef* field;
    QString from;   // qualified, quoted
    QString column;  // quoted
};

// Runs before reading or underLock is entered, so its SchemaError leaves as an exception instead
// of becoming a warning. The names it quotes are spliced into SQL text, whereas values are bound
// to placeholders.
Counter counter(const Database& db, const QString& table, const QString& field) {
    const db::TableDef* t = registeredTable(db, table);
    if (!t) throw db::SchemaError(("no counter table " + table).toStdString());
    const db::FieldDef* f = t->field(field.trimmed().toLower());
    if (!f || f->type != db::FieldType::C)
        throw db::SchemaError(("no counter field " + field + " in " + t->qualified()).toStdString());
    return {t, f, db.dialect().qualified(t->db, t->name), Dialect::quote(f->name)};
}

// Runs `work` as a take: a write transaction of its own, committed at once,
// whose reads hold the counter's rows; `inOpen`: part of the caller's open
// transaction, which holds them until it ends (its failures are the
// caller's). `work` answers the number, or no number to draw nothing.
Number underLock(Database& db, const Counter& c, const Ask& ask, bool inOpen, const std::function<Number()>& work) {
    // Neither `ask` nor the catch below plays a part here: a DbError has to reach the owner of the
    // transaction, which decides about the rollback.
    if (inOpen) {
        if (!db.inTransaction()) throw db::DbError(db::DbError::Failed, QStringLiteral("no transaction is open"));
        return work();
    }
    Number number;
    try {
        // The number leaves only by the return after lockedWrite. If that throws a DbError once
        // work has run, the catch answers in its place and the computed number is dropped.
        db.lockedWrite(c.from, [&] { number = work(); }, [&] { return askFileLocked(ask); });
    } catch (const db::DbError& e) {
        // Cancelled while another held the counter: no number, no warning.
        return e.kind() == db::DbError::Busy || e.kind() == db::DbError::Rerun ? Number{} : warning(e.message());
    }
    return number;
}

// Reads without a lock; a failure answers its warning.
Number reading(const std::function<Number()>& work) {
    try {
        return work();
    } catch (const db::DbError& e) {
        return warning(e.message());
    }
}

// The counter's row as a take reads it, held; where there is none yet the
// take holds the table and reads again, so that two takes never add it both.
template <class Read>
auto heldRead(Database& db, const Counter& c, const Read& read) {
    // `read` may answer a DatedLast or a RowValue; what counts is that rowid 0 means a missing
    // row. Where the row exists, the read itself holds it and the table lock is not needed.
    auto got = read();
    if (got.rowid) return got;
    db.lockForWrite(c.from);
    return read();
}

// A rowid of 0 turns the write into an INSERT that fills the counter column alone. The rowid must
// come from a held read in the same transaction, or another take could change the row in between.
void writeRow(Database& db, const Counter& c, qint64 rowid, const QString& value) {
    if (rowid)
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(c.from, c.column, Dialect::quote(db::rowidName())),
                {value, rowid});
    else
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(c.from, c.column), {value});
}

// ---- dated counters ----

struct DatedLast {
    qint64 rowid = 0;  // row holding the last number; 0: the date part has none
    qint64 serial = 0;
};

// `held`: read inside a take, the rows read stay held until it ends.
DatedLast datedLast(Database& db, const Counter& c, const QString& ymonth, int width, bool held) {
    DatedLast last;
    QString greatest;
    const auto rows = db.rows(QStringLiteral("SELECT %1, %2 FROM %3 WHERE substr(%2, 1, ?) = ?%4")
                                  .arg(Dialect::quote(db::rowidName()), c.column, c.from,
                                       held ? db.dialect().lockRows() : QString()),
                              {int(ymonth.size()), ymonth});
    for (const QVariantList& r : rows) {
        const QString v = r[1].toString().trimmed();
        // With date part 202405 and a four-digit serial the width is 10: 2024050012 counts,
        // 20240512 does not. Equal width and nothing but digits are what let the text comparison
        // below find the highest serial.
        if (v.size() != width || !v.startsWith(ymonth) || !allDigits(v)) continue;  // another date part
        if (last.rowid == 0 || v > greatest) {
            greatest = v;
            last.rowid = r[0].toLongLong();
        }
    }
    // 2024050012 without its six date digits leaves 0012, serial 12. With no matching row both
    // fields stay 0, and the first number drawn gets serial 1.
    if (last.rowid) last.serial = greatest.mid(ymonth.size()).toLongLong();
    return last;
}

// The next number of the date part, or its warning when its serials are used up.
Number nextDated(const DatedLast& last, const QString& ymonth, int seqlen) {
    // With two digits, 98 is followed by 99, but 99 would give 100, which equals power10(2) and is
    // refused. The answer is in the stored form; callers put the prefix on afterwards.
    if (last.serial + 1 >= power10(seqlen)) {
        const QString top = QString(seqlen, u'9');
        return warning(txt(u"編號已滿:%1 已用到最大流水號 %2,無法再取號").arg(ymonth, top));
    }
    return {ymonth + QString::number(last.serial + 1).rightJustified(seqlen, u'0'), {}};
}

// ---- one-row counters ----

struct RowValue {
    qint64 rowid = 0;  // 0: the table has no row yet
    QString value;
};

// Ordering by rowid settles which row is the counter should the table hold several: the one with
// the lowest rowid, for preview, take and give-back alike.
RowValue firstRow(Database& db, const Counter& c, bool held) {
    const auto rows = db.rows(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 LIMIT 1%4")
                                  .arg(Dialect::quote(db::rowidName()), c.column, c.from,
                                       held ? db.dialect().lockRows() : QString()));
    if (rows.isEmpty()) return {};
    return {rows[0][0].toLongLong(), rtrim(rows[0][1].toString())};
}

struct Serial {
    QString warning;  // not a serial: why; empty: the serial below
    qint64 value = 0;
    int width = 5;
};

// The serial of a stored number: the characters after the start character
// (`fixedFive`: characters 2 to 6, five digits).
Serial storedSerial(const QString& stored, bool fixedFive) {
    Serial s;
    // A0001234 gives serial 1234 and width 7; with fixedFive the digits are 00012, so serial 12
    // and width 5. An empty value gives serial 0 and width 5, so the first number ends in 00001.
    const QString digits = fixedFive ? stored.mid(1, 5) : stored.mid(1);
    // Ten or more digits are refused just like letters, which keeps the conversion and power10
    // well inside a qint64.
    if (!allDigits(digits) || digits.size() > 9) {
        s.warning = warningOf(txt(u"目前編號 %1 不是流水號,無法取號,請重設目前編號").arg(stored));
        return s;
    }
    s.value = digits.toLongLong();
    s.width = fixedFive ? 5 : std::max<int>(5, digits.size());
    return s;
}

// Where nextOneRow looks for used keys. The names are resolved by counter as well, so the key
// field must be a registered field of type C.
struct DocKey {
    QString from, column;
    const db::FieldDef* field = nullptr;
};

// The number after `s` (skipping keys already used in `doc`), or the warning when the serials are used up.
Number nextOneRow(Database& db, const Serial& s, const QString& init, const QString& stored, const DocKey* doc) {
    // With A00009 stored and A00010 already a key in the document table, the answer is A00011. The
    // width never grows: after 99999 comes the warning, not a sixth digit. The first character
    // comes from `init` and may differ from the stored one; `stored` serves the warning text only.
    for (qint64 v = s.value + 1;; ++v) {
        if (v >= power10(s.width))
            return warning(txt(u"編號已滿:目前編號 %1 已到最大流水號,無法再取號,請重設目前編號").arg(stored));
        const Number number{init + QString::number(v).rightJustified(s.width, u'0'), {}};
        if (!doc) return number;
        auto key = keyValue(*doc->field, number.value);
        if (!key) return number;
        if (!db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(doc->from, doc->column), {*key})
                 .isValid())
            return number;
    }
}

Number oneRow(Database& db, const QString& table, const QString& field, const QString& lcinit, const QString& type,
              const QString& pseqno, const QString& doctable, const QString& keyfield, bool fixedFive,
              const Ask& ask, bool inOpen = false) {
    const Counter c = counter(db, table, field);
    const QString init = lcinit.isEmpty() ? QStringLiteral(" ") : lcinit.left(1);
    DocKey doc;
    const DocKey* docp = nullptr;
    if (!doctable.trimmed().isEmpty()) {
        const Counter d = counter(db, doctable, keyfield);
        doc = {d.from, d.column, d.field};
        docp = &doc;
    }
    // Shared by preview and take, so a preview shows what a take would draw as long as the counter
    // and the document keys stay as they are.
    auto next = [&](const RowValue& row) -> Number {
        Serial s = storedSerial(row.value, fixedFive);
        return s.warning.isEmpty() ? nextOneRow(db, s, init, row.value, docp) : Number{{}, s.warning};
    };
    if (type == QLatin1String("0")) return reading([&] { return next(firstRow(db, c, false)); });
    if (type == QLatin1String("1"))
        return underLock(db, c, ask, inOpen, [&] {
            const RowValue row = heldRead(db, c, [&] { return firstRow(db, c, true); });
            Number number = next(row);
            // Only a drawn number is written. After a warning the counter keeps its value, and a
            // missing row stays missing.
            if (number) writeRow(db, c, row.rowid, number.value);
            return number;
        });
    if (type == QLatin1String("2"))
        return underLock(db, c, ask, false, [&]() -> Number {
            // A plain held read is enough: without a row there is nothing to give back, so none is
            // ever added here.
            const RowValue row = firstRow(db, c, true);
            if (!row.rowid || row.value.isEmpty() || rtrim(pseqno) != row.value) return {};
            Serial s = storedSerial(row.value, fixedFive);
            if (!s.warning.isEmpty()) return {{}, s.warning};
            if (s.value == 0) return {};
            // A00042 goes back to A00041, with the row's own first character rather than `init`.
            // One step is enough even after passed-over keys: if A00010 is in use and A00011 is
            // given back, the row says A00010 and the next take reaches A00011 again.
            const QString back = row.value.left(1) + QString::number(s.value - 1).rightJustified(s.width, u'0');
            writeRow(db, c, row.rowid, back);
            return {row.value, {}};
        });
    throw std::invalid_argument("document number type must be 0, 1 or 2");
}

Number dated(Database& db, const QString& lctablename, const QString& lcseqfield, const QString& lcinit,
             const QString& lctype, const QString& lcpseqno, const QString& lcymonth, int lnseqlen,
             const Ask& ask, bool inOpen) {
    const Counter c = counter(db, lctablename, lcseqfield);
    // Trimming turns a blank start character into no prefix at all.
    const QString ymonth = lcymonth.trimmed(), prefix = lcinit.trimmed();
    const int width = int(ymonth.size()) + lnseqlen;
    // The prefix does not count towards the width, because the counter stores the number without
    // it.
    if (ymonth.isEmpty() || !allDigits(ymonth) || lnseqlen < 1 || width > c.field->width)
        throw std::invalid_argument("date part must be digits and fit the counter with its serial");
    if (lctype == QLatin1String("0"))
        return reading([&] {
            Number n = nextDated(datedLast(db, c, ymonth, width, false), ymonth, lnseqlen);
            if (n) n.value.prepend(prefix);
            return n;
        });
    if (lctype == QLatin1String("1"))
        return underLock(db, c, ask, inOpen, [&] {
            const DatedLast last = heldRead(db, c, [&] { return datedLast(db, c, ymonth, width, true); });
            Number n = nextDated(last, ymonth, lnseqlen);
            if (!n) return n;
            // The write comes before the prefix is added. Stored as B24050001, the value would
            // fail the width and digit tests in datedLast, and the next take would not find its
            // row.
            writeRow(db, c, last.rowid, n.value);
            n.value.prepend(prefix);
            return n;
        });
    if (lctype == QLatin1String("2"))
        return underLock(db, c, ask, false, [&]() -> Number {
            QString given = lcpseqno.trimmed();
            // The length is compared too, since a number without the prefix may begin with the
            // same character: with prefix 2, 2024050012 has 10 characters, not 11, and is left
            // whole.
            if (!prefix.isEmpty() && given.size() == prefix.size() + width && given.startsWith(prefix))
                given = given.mid(prefix.size());
            const DatedLast last = datedLast(db, c, ymonth, width, true);
            if (!last.rowid || last.serial == 0 ||
                given != ymonth + QString::number(last.serial).rightJustified(lnseqlen, u'0'))
                return {};
            // Giving back serial 1 leaves the row at serial 0 instead of deleting it. The next
            // take finds that row by its rowid and updates it, while a further give-back stops at
            // the test for serial 0.
            writeRow(db, c, last.rowid, ymonth + QString::number(last.serial - 1).rightJustified(lnseqlen, u'0'));
            return {prefix + given, {}};
        });
    throw std::invalid_argument("document number type must be 0, 1 or 2");
}

// Declared ahead because docno and docnoInTransaction call it before its body appears. The unnamed
// namespace reopened below is the same one within this source file.
Number number(Database& db, DocKind kind, const QString& type, const QDate& date, const Ask& ask,
              const QString& lcdoctable, const QString& lckeyfield, bool inOpen);

}  // namespace

Answer<QString> getbotn(db::Database& db, const QString& lctablename, const QString& lcseqfield,
                        const QString& lcinit, const QString& lctype, const QString& lcpseqno,
                        const QString& lcymonth, int lnseqlen, const QString& lcstype, const Ask& ask) {
    Q_UNUSED(lcstype);  // both styles: the width-correct number
    return dated(db, lctablename, lcseqfield, lcinit, lctype, lcpseqno, lcymonth, lnseqlen, ask, false);
}

Answer<QString> getbotno(db::Database& db, const QString& lctablename, const QString& lcseqfield,
                         const QString& lcinit, const QString& lctype, const QString& lcpseqno,
                         const QString& lcdoctable, const QString& lckeyfield, const Ask& ask) {
    return oneRow(db, lctablename, lcseqfield, lcinit, lctype, lcpseqno, lcdoctable, lckeyfield, false, ask);
}

Answer<QString> getno(db::Database& db, const QString& lctablename, const QString& lcseqfield, const QString& lcinit,
                      const QString& lctype, const QString& lcpseqno, const Ask& ask) {
    return oneRow(db, lctablename, lcseqfield, lcinit, lctype, lcpseqno, {}, {}, true, ask);
}

// Columns follow DocKindDef. The Order row, for instance, reads its mode at 1/309 and its start
// character at 1/310, and in mode "3" uses B, a two-digit year and a four-digit serial. The table
// is static, so the span and the references docKind hands out stay valid.
std::span<const DocKindDef> docKinds() {
    static const DocKindDef kinds[] = {
        {DocKind::Quotation, "quot", '1', 321, 320, "0123", "seqno", "quoseqno", "qseqno", false, 4, 3, nullptr, false},
        {DocKind::Order, "salc", '1', 309, 310, "0123", "seqno", "ordseqno", "sseqno", true, 2, 4, nullptr, false},
        {DocKind::Invoice, "invoice", '1', 305, 306, "012", "seqno", "inseqno", nullptr, false, 0, 0, nullptr, false},
        {DocKind::Faxbook, "faxbook", '\0', 0, 0, "2", nullptr, nullptr, "fseqno", false, 0, 0, nullptr, true},
        {DocKind::Message, "svevent", '5', 49, 50, "0123", "crseqno", "sveventno", "sveseqno", false, 2, 4, nullptr,
         false},
        {DocKind::Todo, "wkmsg", '5', 54, 55, "0123", "crseqno", "wkmsgno", "crwkseqno", false, 2, 4, nullptr, false},
        {DocKind::Receipt, "cashin", '5', 132, 133, "0123", "seqno", "ocashseqno", "chiseqno", false, 2, 4, nullptr,
         false},
        {DocKind::Payment, "cashout", '5', 114, 115, "01", "seqno", "icashseqno", nullptr, false, 0, 0, nullptr, false},
        {DocKind::PurchaseReceipt, "input", '5', 110, 111, "0123", "seqno", "inpseqno", "iseqno", true, 2, 4, nullptr,
         false},
        {DocKind::PurchaseReturn, "inpback", '5', 112, 113, "0123", "seqno", "inpbseqno", "ibseqno", false, 2, 4,
         nullptr, false},
        {DocKind::SalesSlip, "output", '5', 128, 129, "01234", "seqno", "outseqno", "oseqno", false, 2, 4, "1", false},
        {DocKind::SalesReturn, "outpback", '5', 130, 131, "01234", "seqno", "outbseqno", "obseqno", false, 2, 4, "0",
         false},
    };
    return kinds;
}

const DocKindDef& docKind(DocKind kind) {
    for (const DocKindDef& d : docKinds())
        if (d.kind == kind) return d;
    throw std::invalid_argument("unknown document kind");
}

// With the 1911 offset, 2024 becomes 113, padded to 0113: width 4 gives 0113, width 3 gives 113,
// width 2 gives 13. The year 1911 itself becomes 0 and answers empty, as does an invalid date,
// whose year() is 0.
QString docyear(const QDate& date, int width, bool calendar) {
    const bool roc = !calendar && setting::system::dateFormat() == QLatin1String("0");
    const int year = date.year() - (roc ? 1911 : 0);
    if (year < 1 || year > 9999) return {};  // no digits say it
    return QString::number(year).rightJustified(4, u'0').right(width);
}

QString docmode(DocKind kind) {
    const DocKindDef& d = docKind(kind);
    // Without a settings string the kind has one fixed mode, so `modes` is itself the answer and
    // must hold a single character.
    if (!d.set) return QString::fromLatin1(d.modes);
    const QString mode = mark(d.set, d.modePos);
    // Messages: any digit above "3" numbers as "3"; quotations, orders and the
    // purchase receipts and returns: any character above "2".
    if (kind == DocKind::Message && mode.size() == 1 && mode > QLatin1String("3") && mode <= QLatin1String("9"))
        return QStringLiteral("3");
    const bool upToYearMonth = kind == DocKind::Quotation || kind == DocKind::Order ||
                               kind == DocKind::PurchaseReceipt || kind == DocKind::PurchaseReturn;
    if (upToYearMonth && mode.size() == 1 && mode > QLatin1String("2")) return QStringLiteral("3");
    return !mode.isEmpty() && QString::fromLatin1(d.modes).contains(mode)
               ? mode
               : QStringLiteral("1");
}

Answer<QString> docno(db::Database& db, DocKind kind, const QString& type, const QDate& date, const Ask& ask,
                      const QString& lcdoctable, const QString& lckeyfield) {
    return number(db, kind, type, date, ask, lcdoctable, lckeyfield, false);
}

// msgbox only fills the parameter: with inOpen set, underLock runs the work without asking.
Answer<QString> docnoInTransaction(db::Database& db, DocKind kind, const QDate& date) {
    return number(db, kind, QStringLiteral("1"), date, msgbox, {}, {}, true);
}

namespace {

Number number(Database& db, DocKind kind, const QString& type, const QDate& date, const Ask& ask,
              const QString& lcdoctable, const QString& lckeyfield, bool inOpen) {
    // No number to give back is passed on from here, so type "2" matches no counter and draws
    // nothing.
    const DocKindDef& d = docKind(kind);
    const QString mode = docmode(kind);
    const QString start = d.set ? mark(d.set, d.startPos) : QString();
    if (mode == QLatin1String("0")) {
        if (!d.counterTable) return Number{};
        Number n = oneRow(db, d.counterTable, d.counterField, start, type, {}, lcdoctable, lckeyfield, false, ask,
                          inOpen);
        // A blank start character puts nothing before the serial, as a blank prefix in the dated modes.
        if (n && n.value.startsWith(u' ')) n.value.remove(0, 1);
        return n;
    }
    if (mode == QLatin1String("1") || !d.datedTable || !date.isValid()) return {};
    // This must come before dated: with an empty year, month and day alone would still pass its
    // digit test, and the number would lack its year. The calendar year is considered for mode "2"
    // only, just as in the calls below.
    if (docyear(date, 4, mode == QLatin1String("2") && d.calendarYear).isEmpty())
        return warning(txt(u"日期 %1 的年份無法寫成編號,未取號").arg(date.toString(QStringLiteral("yyyy/MM/dd"))));
    const QString month = date.toString(QStringLiteral("MM")), day = date.toString(QStringLiteral("dd"));
    // 1 May 2024 as a calendar year gives date part 20240501 and first number 2024050101, which
    // leaves 99 numbers a day.
    if (mode == QLatin1String("2"))
        return dated(db, d.datedTable, "seqno", {}, type, {}, docyear(date, 4, d.calendarYear) + month + day, 2, ask,
                     inOpen);
    // For an Order in calendar years, May 2024 gives date part 2405 and first number B24050001.
    // The prefix is passed apart from the date part, so changing the start character does not
    // restart the serials.
    if (mode == QLatin1String("3"))
        return dated(db, d.datedTable, "seqno", d.fixedB ? QStringLiteral("B") : start, type, {},
                     docyear(date, d.yearWidth3) + month, d.serial3, ask, inOpen);
    // Only mode "4" gets this far: 1 May 2024 as a calendar year gives 0240501 and first number
    // 0240501001.
    return dated(db, d.datedTable, "seqno", {}, type, {}, docyear(date, 3) + month + day, 3, ask, inOpen);
}

}  // namespace

}  // namespace zq::rt
