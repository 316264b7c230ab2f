#pragma once
// The fixture of the stock documents' dialogs and lists: a built program
// folder, a stand-in opener that holds the slip's views as the slip window
// does, a few customers, goods and documents, and the settings a case needs.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>

#include "dbtest.h"
#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "framework/stdforms.h"
#include "listdriver.h"
#include "platform/db/cursor.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "masterdata/register.h"
#include "shipments/register.h"
#include "widgettest.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zq::test {

// The document window the dialogs are opened from: its own set of open
// tables with the slip's header and line views and the update views of the
// quick add, the header on the first slip.
class Opener : public fw::StdForms {
public:
    Opener() : StdForms(QStringLiteral("opener")) {
        for (const char* v : {"outp_v", "opitem_v", "outpback_v", "obitem_v", "inp_v", "ipitem_v", "ctm_uv", "goods_uv"})
            session().openView(QString::fromLatin1(v));
        session().at("outp_v").top();
        session().requeryItems("outp_v");
        initialize();
    }
    db::Cursor& view(const char* alias) { return session().at(QString::fromLatin1(alias)); }
};

// Each case runs on SQLite and, when ZQ_TEST_PG names a server, on PostgreSQL.
class SlipBed : public OnEngines<> {
public:
    void SetUp() override {
        OnEngines::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        md::registerWindows();
        shipments::registerWindows();
        rt::state()._xtoday = QDate(2008, 1, 5);
        seed();
        opener = open<Opener>();
    }
    void TearDown() override {
        OnEngines::TearDown();
        rt::State& st = rt::state();
        for (QString* v : {&st.cTfile, &st.cAmopic, &st.cPripic, &st.cQtypic}) v->clear();
        st.cPridec = 0;
    }
    void exec(const QString& sql, const QVariantList& values = {}) { rt::database().exec(sql, values); }
    QVariant scalar(const QString& sql, const QVariantList& values = {}) { return rt::database().scalar(sql, values); }

    static void setMark(QChar set, int pos, const QString& value) { setSetting(set, pos, value); }

    // The answer of a window called by the opener: its text, or "<none>" when it did not open.
    QString call(const QString& name, const std::any& request = {}) { return callFrom(opener, name, request); }

    // Customers (one with no documents), suppliers, goods, and slips,
    // returns and receipts, some of a partner no longer on file.
    void seed() {
        const QString ctm = "INSERT INTO st.ctm (ctmno, ctmname, idno, tel1, fax1, mobtel, addressc, addresss, addresss2) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
        exec(ctm, {"C002", "乙公司", "12345678", "02-2222", "", "", "台北市信義路", "新竹市一段", "桃園市二段"});
        exec(ctm, {"C001", "甲貿易", "12345678", "03-1111", "02-9999", "", "台中市", "台南市", "高雄市"});
        exec(ctm, {"C003", "丙_100%", "87654321", "04-3333", "", "0912", "台北市中山路", "", ""});
        exec("INSERT INTO st.sup (supno, supname) VALUES ('S01', '第一供應')");
        exec("INSERT INTO st.sales (salesno, salesname) VALUES ('A1', '王小明')");
        const QString goods = "INSERT INTO st.goods (goodno, goodname, spec, sgoodno, gbarcode, kindno, quantity, cost, "
                              "scost, listprice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        exec(goods, {"G300", "Bolt big", "M8", "MK1", "471", "K1", 5, 12.5, 10, 20});
        exec(goods, {"G100", "bolt small", "M4", "MK1", "472", "K1", 7, 3.25, 3, 6});
        exec(goods, {"G200", "Nut", "M4", "MK2", "471", "K2", 9, 1, 1.5, 2});
        exec("INSERT INTO st.kind (kindno) VALUES ('K1'), ('K2'), ('K3')");
        const QString outp = "INSERT INTO st.outp (tradeno, tradedate, ctmno, recpno, addresss, remark, amount, tax, "
                             "tamount, taxmark, salesno, taxrate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        exec(outp, {"O003", "2008-01-05", "C001", "AB01", "台北市大安區", "急件 Rush", 100.4, 5, 105.4, 1, "A1", 5});
        exec(outp, {"O001", "2008-01-05", "C002", "AB02", "台中市西區", "rush", 200, 10, 210, 2, "", 5});
        exec(outp, {"O002", "2007-12-31", "C002", "AB01", "台北市大安區", "", 50, 0, 50, 3, "ZZ", 5});
        exec(outp, {"O004", "2008-01-05", "C404", "", "", "", 70, 0, 70, 1, "", 5});
        exec("INSERT INTO st.opitem (tradeno, line_no, goodno, tradeqty, rem) VALUES ('O001', 1, 'G100', 2, 'old')");
        const QString back = "INSERT INTO st.outback (tradeno, otradeno, tradedate, ctmno, amount, tamount, recpno) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)";
        exec(back, {"B001", "O001", "2008-01-05", "C002", 30, 31.5, "R1"});
        exec(back, {"B002", "O003", "2008-01-05", "C404", 40, 42, "R2"});
        const QString inp = "INSERT INTO st.inp (tradeno, tradedate, supno, tamount, recpno, taxrate) VALUES (?, ?, ?, ?, ?, ?)";
        exec(inp, {"I002", "2008-01-05", "S99", 99, "P2", 5});
        exec(inp, {"I001", "2008-01-05", "S01", 88, "P1", 5});
    }

    Opener* opener = nullptr;
};

}  // namespace zq::test
