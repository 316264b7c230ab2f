#pragma once
// The bed of the write-off tests on each engine: a program folder with ST
// and CK built, customers, suppliers, slips, returns and purchase receipts
// inserted as rows, and the stored figures read back as text.
#include <gtest/gtest.h>

#include <QStringList>

#include "accounts/posting.h"
#include "dbtest.h"
#include "framework/recordbed.h"
#include "runtime/dataenv.h"

// Readable texts in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

namespace zq::test {

class AccountsBed : public OnEngines<> {
public:
    void SetUp() override {
        OnEngines::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        QString error;
        ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), QStringLiteral("ck"), {}, &error))
            << error.toStdString();
        db::Database& d = rt::database();
        d.exec(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, usecredit) VALUES ('C1', 'ALPHA', 1000), "
                              "('C2', 'BETA', 500)"));
        d.exec(QStringLiteral("INSERT INTO st.sup (supno, supname) VALUES ('V1', 'VENDOR ONE'), ('V2', 'VENDOR TWO')"));
        // S1 100 (95 + tax 5), S2 200, S3 of C2 50; S4 100.004 whose last decimal is below the amount decimals.
        slip("st.outp", "ctmno", "S1", "C1", "95", "5", "100", "2024-01");
        slip("st.outp", "ctmno", "S2", "C1", "200", "0", "200", "2024-02");
        slip("st.outp", "ctmno", "S3", "C2", "50", "0", "50", "2024-01");
        slip("st.outp", "ctmno", "S4", "C1", "100.004", "0", "100.004", "2024-03");
        returned("st.outback", "ctmno", "R1", "C1", "30", "2024-02");
        returned("st.outback", "ctmno", "R2", "C2", "20", "2024-02");
        slip("st.inp", "supno", "P1", "V1", "300", "0", "300", "2024-01");
        slip("st.inp", "supno", "P2", "V1", "80", "0", "80", "2024-02");
        returned("st.inpback", "supno", "Q1", "V1", "25", "2024-02");
        // A cheque another write-off filed under a number this one uses too.
        d.exec(QStringLiteral("INSERT INTO ck.checkin (cashino, checkno, amount, ctmno, outchk) "
                              "VALUES ('W9', 'CK1', 7, 'C2', 1)"));
        setSetting(u'1', 244, QStringLiteral("2"));
    }

    void slip(const char* table, const char* party, const char* no, const char* who, const char* amount,
              const char* tax, const char* total, const char* month) {
        rt::database().exec(QStringLiteral("INSERT INTO %1 (tradeno, %2, amount, tax, tamount, unpay, clsmark, monthsec) "
                                           "VALUES (?, ?, ?, ?, ?, ?, 'N', ?)")
                                .arg(QString::fromLatin1(table), QString::fromLatin1(party)),
                            {no, who, dec(amount), dec(tax), dec(total), dec(total), month});
    }
    void returned(const char* table, const char* party, const char* no, const char* who, const char* total,
                  const char* month) {
        rt::database().exec(QStringLiteral("INSERT INTO %1 (tradeno, %2, tamount, unpay, paymark, clsmark, monthsec) "
                                           "VALUES (?, ?, ?, ?, 1, 'N', ?)")
                                .arg(QString::fromLatin1(table), QString::fromLatin1(party)),
                            {no, who, dec(total), dec(total), month});
    }
    // The write-off windows' settings of the tests: the program date, no
    // "continue?" after a save, continuous receipt numbers after "R", no
    // home currency named.
    static void writeOffSettings() {
        rt::state()._xtoday = QDate(2024, 3, 5);
        setSetting(u'1', 113, QStringLiteral("1"));
        setSetting(u'5', 132, QStringLiteral("0"));
        setSetting(u'5', 133, QStringLiteral("R"));
        setSetting(u'5', 143, QStringLiteral("   "));
    }
    static QVariant dec(const char* v) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(v))); }
    // A stored number as text at `decimals` places.
    static QString num(const QVariant& v, int decimals = 3) {
        return Decimal::fromString(v.toString()).rounded(decimals).toString(-1);
    }

    // "no:moneypay/discount/unpay/clsmark" of every slip of `table`.
    QStringList slips(const QString& table = QStringLiteral("st.outp")) {
        QStringList out;
        for (const auto& r : rt::database().rows(
                 QStringLiteral("SELECT tradeno, moneypay, discount, unpay, clsmark FROM %1 ORDER BY tradeno").arg(table)))
            out << r[0].toString() + u':' + num(r[1]) + u'/' + num(r[2]) + u'/' + num(r[3]) + u'/' + r[4].toString();
        return out;
    }
    // "no:paymark/moneypay/unpay/clsmark" of every return of `table`.
    QStringList returns(const QString& table = QStringLiteral("st.outback")) {
        QStringList out;
        for (const auto& r : rt::database().rows(
                 QStringLiteral("SELECT tradeno, paymark, moneypay, unpay, clsmark FROM %1 ORDER BY tradeno").arg(table)))
            out << r[0].toString() + u':' + r[1].toString() + u'/' + num(r[2]) + u'/' + num(r[3]) + u'/' + r[4].toString();
        return out;
    }
    // "ctmno:usecredit" of every customer.
    QStringList credit() {
        QStringList out;
        for (const auto& r : rt::database().rows(QStringLiteral("SELECT ctmno, usecredit FROM st.ctm ORDER BY ctmno")))
            out << r[0].toString() + u':' + num(r[1], 0);
        return out;
    }
    // "checkno/cashino/amount/party" of every register row of `table`.
    QStringList cheques(const QString& table = QStringLiteral("ck.checkin"), const char* party = "ctmno") {
        QStringList out;
        for (const auto& r : rt::database().rows(
                 QStringLiteral("SELECT checkno, cashino, amount, %1 FROM %2 ORDER BY checkno, cashino")
                     .arg(QString::fromLatin1(party), table)))
            out << r[0].toString() + u'/' + r[1].toString() + u'/' + num(r[2]) + u'/' + r[3].toString();
        return out;
    }
};

}  // namespace zq::test
