/*
 * Turns a number into a request for the dial host, and finds a customer by typed criteria.
 * dialOut() hands the number to the call tables and turns a refusal into a message.
 * customerNumbers() reads one customer's telephone columns and applies the splitting rule of
 * CtmWindow. searchCaller() builds one bound condition and lets the user pick among the hits; the
 * code it returns can go straight to customerNumbers().
 */
#include "relations/calltables.h"

#include <QDateTime>

#include "framework/calltimer.h"
#include "framework/querywindow.h"
#include "framework/stdforms.h"
#include "masterdata/ctm.h"
#include "platform/codepage/codepage.h"
#include "platform/dial/calltables.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "runtime/tables.h"

namespace zq::relations {

bool dialOut(const QString& number) {
    using Status = dial::CallTables::Status;
    const dial::CallTables::Result r =
        fw::callTables().dial(number, rt::state()._xtelidno, QDateTime::currentDateTime());
    switch (r.status) {
    case Status::Written: return true;
    // Nothing to write gives false without a message. The refusals below show their own message,
    // so callers need not add one.
    case Status::Nothing: return false;
    case Status::NoTables: msgbox(QStringLiteral("S 撥號主機設定錯誤,請檢查")); return false;
    case Status::BadNumber:
        msgbox(QStringLiteral("S 撥號號碼不可含有「%1」,只能有%2").arg(QString(r.bad), dial::dialableCharacters()));
        return false;
    case Status::TooLong:
        msgbox(QStringLiteral("S 撥號號碼超過 %1 個字元,無法撥號").arg(r.width));
        return false;
    // The user sees the same text as for missing tables; the actual error goes to the log alone.
    case Status::Failed:
        qWarning("dial request not written: %s", qUtf8Printable(r.error));
        msgbox(QStringLiteral("S 撥號主機設定錯誤,請檢查"));
        return false;
    }
    return false;
}

QStringList customerNumbers(const QString& ctmno) {
    const auto rows = rt::database().rows(
        QStringLiteral("SELECT tel1, tel2, mobtel, tellist FROM %1 WHERE ctmno = ?")
            .arg(rt::database().dialect().qualified(QStringLiteral("st"), QStringLiteral("ctm"))),
        {codepage::rtrim(ctmno)});
    if (rows.isEmpty()) return {};
    const QVariantList& r = rows.first();
    return md::CtmWindow::dialNumbers(
        md::CtmWindow::dialText(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString()));
}

bool CallerSearch::blank() const {
    return ctmno.trimmed().isEmpty() && ctmname.trimmed().isEmpty() && tel.trimmed().isEmpty() &&
           address.trimmed().isEmpty();
}

QString searchCaller(fw::StdForms* window, const CallerSearch& s) {
    if (s.blank()) {
        msgbox(QStringLiteral("S查無資料"));
        return {};
    }
    QStringList sql;
    QVariantList values;
    // Appends a condition's SQL and its values together, so the placeholders and the bound values
    // stay in the same order. With a code and a name typed, sql holds two pieces and the join puts
    // one AND between them.
    auto add = [&](const fw::Condition& c) {
        sql << c.sql;
        values << c.values;
    };
    if (!s.ctmno.trimmed().isEmpty()) add({QStringLiteral("ctmno = ?"), {codepage::rtrim(codepage::big5Left(s.ctmno, 10))}});
    if (!s.ctmname.trimmed().isEmpty()) add(fw::containsText(QStringLiteral("ctmname"), s.ctmname.trimmed()));
    if (const QString tel = s.tel.trimmed(); !tel.isEmpty())
        add(fw::either(fw::either(fw::containsText(QStringLiteral("tel1"), tel), fw::containsText(QStringLiteral("tel2"), tel)),
                       fw::containsText(QStringLiteral("tellist"), tel)));
    if (!s.address.trimmed().isEmpty()) add(fw::containsText(QStringLiteral("addressc"), s.address.trimmed()));
    std::unique_ptr<db::Cursor> hits =
        fw::selectRows(window->database(), QStringLiteral("ctm"), {sql.join(QStringLiteral(" AND ")), values},
                       QStringLiteral("ctmno"), rt::tempfile(QStringLiteral("C")).toLower());
    // The count is checked before hits is moved into pickFrom(), because the pointer is empty
    // afterwards.
    if (hits->rowCount() == 0) {
        msgbox(QStringLiteral("S查無資料"));
        return {};
    }
    const fw::WindowAnswer picked = fw::pickFrom(window, QStringLiteral("lookctm"), std::move(hits));
    return picked.picked() ? picked.value.trimmed() : QString();
}

}  // namespace zq::relations
