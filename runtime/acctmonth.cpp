/*
 * Works out the accounting month of a document and adds up what a customer still owes. The month
 * depends on the date, the closing day and two settings; the debt is read from two tables of ST,
 * with each row converted and rounded before it is added or subtracted.
 */
#include "runtime/acctmonth.h"

#include "platform/codepage/codepage.h"
#include "runtime/dataenv.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "schema/schema.h"

namespace zq::rt {

namespace {

Decimal rate(const Decimal& exrate) { return exrate.isZero() ? Decimal(1) : exrate; }


}  // namespace

QString getdebtm(int ndebt, const QDate& dtdate) {
    if (!dtdate.isValid())
        return {};
    // Starting from the first of the month keeps the step below exact and lets December roll into
    // January of the next year.
    QDate month(dtdate.year(), dtdate.month(), 1);
    if (ndebt >= 1 && ndebt <= 31) {
        // With closing day 31, 30 April stays in April; with 25, 26 December 2023 goes to January
        // 2024.
        const int closing = std::min(ndebt, dtdate.daysInMonth());
        if (dtdate.day() > closing)
            month = month.addMonths(1);
    }
    int year = month.year();
    // Subtracted after the month step, so a change of year is already included.
    if (setting::system::dateFormat() == QLatin1String("0"))
        year -= 1911;
    const QString mm = QString::number(month.month()).rightJustified(2, u'0');
    if (setting::trade::longMonth.flag())
        return QString::number(year).rightJustified(4, u'0') + mm;
    // May 2024 less 1911 is year 113, giving "1305" here and "011305" in the long form.
    return QString::number(year % 100).rightJustified(2, u'0') + mm;
}

Decimal getunpay(db::Database& db, const QString& lccno) {
    const QString code = codepage::rtrim(lccno);
    if (code.trimmed().isEmpty())
        return Decimal();
    const int decimals = state().cAmodec;
    const auto& reg = schema::registry();
    const db::TableDef& outp = reg.tableDef(QStringLiteral("st"), QStringLiteral("outp"));
    const db::TableDef& outback = reg.tableDef(QStringLiteral("st"), QStringLiteral("outback"));
    const db::Dialect& d = db.dialect();

    Decimal total;
    {
        auto st = db.prepareShared(
            QStringLiteral("SELECT tamount, moneypay, discount, exrate FROM %1 WHERE ctmno = ?")
                .arg(d.qualified(outp.db, outp.name)));
        st->bind({code});
        const db::FieldDef* f[] = {outp.field(QStringLiteral("tamount")), outp.field(QStringLiteral("moneypay")),
                                   outp.field(QStringLiteral("discount")), outp.field(QStringLiteral("exrate"))};
        while (st->next()) {
            // 1000 less 300 paid and 50 discount leaves 650; at rate 30 it adds 19500.
            const Decimal open = st->value(0, *f[0]).value<Decimal>() - st->value(1, *f[1]).value<Decimal>() -
                                 st->value(2, *f[2]).value<Decimal>();
            total += (open * rate(st->value(3, *f[3]).value<Decimal>())).rounded(decimals);
        }
    }
    {
        auto st = db.prepareShared(
            QStringLiteral("SELECT tamount, exrate FROM %1 WHERE ctmno = ? AND paymark = ?")
                .arg(d.qualified(outback.db, outback.name)));
        st->bind({code, 1});
        const db::FieldDef* f[] = {outback.field(QStringLiteral("tamount")), outback.field(QStringLiteral("exrate"))};
        while (st->next())
            total -= (st->value(0, *f[0]).value<Decimal>() * rate(st->value(1, *f[1]).value<Decimal>()))
                         .rounded(decimals);
    }
    return total;
}

Decimal getunpay(const QString& lccno) { return getunpay(database(), lccno); }

}  // namespace zq::rt
