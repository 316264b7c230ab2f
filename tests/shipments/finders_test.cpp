// The finders of the stock documents: the customer finder with its
// customer list, the goods finder with its goods list, and the sale price
// history, each driven as a user drives it over a small ST database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/querywindow.h"
#include "masterdata/lookgood.h"
#include "shipments/custfind.h"
#include "slipbed.h"

namespace zq::test {
namespace {

class FindersTest : public SlipBed {};

QString blanks(int n) { return QString(n, u' '); }

// ---- Customer finder ----

TEST_P(FindersTest, CustomerFinderAnswersByOneCriterion) {
    const struct {
        const char* field;  // "ctmno", "idno", "tel", "ctmname", "address"; nullptr: none
        QString typed;
        bool listOpens;
        QStringList listed;
        int pick;           // row chosen in the list, -1 quit
        bool cancel;        // the finder's own cancel
        QString answer;     // what it picked; blanks for nothing
    } cases[] = {
        {"ctmno", "C001", false, {}, 0, false, "C001      "},
        // The first tax id in table order, without a list.
        {"idno", "12345678", false, {}, 0, false, "C002      "},
        {"idno", "99999999", false, {}, 0, false, blanks(10)},
        // A telephone, mobile or fax beginning: always the list, even for one.
        {"tel", "02", true, {"C002", "C001"}, 1, false, "C001      "},
        {"tel", "0912", true, {"C003"}, 0, false, "C003      "},
        {"ctmname", "公司", true, {"C002"}, 0, false, "C002      "},
        // The typed text is a pattern: "_" any one character.
        {"ctmname", "丙_1", true, {"C003"}, -1, false, blanks(10)},
        {"address", "台北市", true, {"C003", "C002"}, 0, false, "C003      "},
        // Nothing found: an empty list, OK answers blanks.
        {"address", "花蓮", true, {}, 0, false, blanks(10)},
        {nullptr, "", false, {}, 0, false, blanks(10)},
        {"ctmname", "甲", false, {}, 0, true, blanks(10)},
    };
    for (const auto& c : cases) {
        MsgboxAnswerer answers;
        Driver d;
        bool opened = false;
        QStringList listed;
        d.on("客戶資料查詢視窗", [&](QWidget* w) {
            auto* f = w->findChild<shipments::Outpcsfmt*>();
            if (c.field) {
                const QString name = QString::fromLatin1(c.field);
                typeInto(name == "ctmno" ? static_cast<QLineEdit*>(f->codeField()->text1())
                                         : f->criterion(name)->text1(),
                         c.typed);
            }
            QTest::mouseClick(c.cancel ? f->quitButton() : f->okButton(), Qt::LeftButton);
        });
        d.on("客戶資料瀏覽視窗", [&](QWidget* w) {
            opened = true;
            actOnList(w, {c.pick}, &listed);
        });
        const QString answer = pickedFrom(opener, "outpcsfmt", {}, blanks(10));
        EXPECT_EQ(answer, c.answer) << (c.field ? c.field : "-") << c.typed.toStdString();
        EXPECT_EQ(opened, c.listOpens) << (c.field ? c.field : "-") << c.typed.toStdString();
        EXPECT_EQ(listed, c.listed) << (c.field ? c.field : "-") << c.typed.toStdString();
        EXPECT_EQ(answers.texts(), QStringList()) << (c.field ? c.field : "-") << c.typed.toStdString();
    }
}

// "\" is a plain character, "%" and "_" are wildcards, and a Big5
// character whose second byte is the backslash's (許 B3 5C, 功 A5 5C, 蓋 BB 5C)
// is a character like any other: the same rows on every engine, for every
// finder that matches a pattern, and plain text for those that look for it.
TEST_P(FindersTest, PatternsAndPlainTextFindTheSameRowsOnEveryEngine) {
    const struct {
        const char* code;
        const char* name;
    } rows[] = {{"P101", "反\\斜線"}, {"P102", "許功蓋"}, {"P103", "百分100%整"}, {"P104", "底線a_b"}, {"P105", "底線axb"}};
    for (const auto& r : rows) {
        exec("INSERT INTO st.ctm (ctmno, ctmname) VALUES (?, ?)", {r.code, r.name});
        exec("INSERT INTO st.goods (goodno, goodname) VALUES (?, ?)", {r.code, r.name});
    }
    const struct {
        const char* typed;
        QStringList pattern;  // as a pattern (customer and goods finders)
        QStringList plain;    // as plain text (the queries that look for a text)
    } cases[] = {
        {"\\", {"P101"}, {"P101"}},
        {"\\斜", {"P101"}, {"P101"}},
        {"許", {"P102"}, {"P102"}},
        {"功蓋", {"P102"}, {"P102"}},
        {"蓋\\", {}, {}},
        {"100%", {"C003", "P103"}, {"C003", "P103"}},
        {"100%整", {"P103"}, {"P103"}},
        {"a_b", {"P104", "P105"}, {"P104"}},
        {"_1", {"C003", "P103"}, {"C003"}},
        {"%\\%", {"P101"}, {}},
    };
    const auto codes = [](db::Cursor& c, const char* field) {
        QStringList out;
        for (c.top(); c.hasRow(); c.skip()) out << c.value(field).toString().trimmed();
        out.sort();
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        auto byName = shipments::findCustomers(rt::database(), shipments::CustomerSearch::Name, typed, "c_name");
        EXPECT_EQ(codes(*byName, "ctmno"), c.pattern) << "customer finder";
        auto goods = md::likeRows(rt::database(), "goods", "goodname", u'%' + typed + u'%', "c_goods");
        QStringList goodsCodes = codes(*goods, "goodno");
        goodsCodes.removeIf([](const QString& g) { return !g.startsWith(u'P'); });
        QStringList expected = c.pattern;
        expected.removeIf([](const QString& g) { return !g.startsWith(u'P'); });
        EXPECT_EQ(goodsCodes, expected) << "goods search";
        auto plain = fw::selectRows(rt::database(), "ctm", fw::containsText("ctmname", typed), "ctmno", "c_plain");
        EXPECT_EQ(codes(*plain, "ctmno"), c.plain) << "plain text";
    }
}

TEST_P(FindersTest, CustomerFinderUsesOneCriterionAtATime) {
    Driver d;
    bool othersOff = false, allOn = false;
    d.on("客戶資料查詢視窗", [&](QWidget* w) {
        auto* f = w->findChild<shipments::Outpcsfmt*>();
        typeInto(f->criterion("ctmname")->text1(), "甲");
        othersOff = !f->codeField()->isEnabled() && !f->criterion("idno")->isEnabled() && !f->criterion("tel")->isEnabled() &&
                    !f->criterion("address")->isEnabled();
        typeInto(f->criterion("ctmname")->text1(), "");
        allOn = f->codeField()->isEnabled() && f->criterion("idno")->isEnabled() && f->criterion("address")->isEnabled();
        QTest::mouseClick(f->quitButton(), Qt::LeftButton);
    });
    call("outpcsfmt");
    EXPECT_TRUE(othersOff);
    EXPECT_TRUE(allOn);
}

// ---- Goods finder ----

// Chooses an item of a drop-down list as the user does: a click opens the
// list, the typed text finds its item, Enter takes it.
void chooseByKeys(QComboBox* box, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_TRUE(popup) << "the list did not open";
    QWidget* list = popup->focusWidget() ? popup->focusWidget() : popup;
    for (QChar ch : text) QTest::keyClicks(list, QString(ch));
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
}

TEST_P(FindersTest, GoodsFinderAnswersByOneCriterion) {
    const struct {
        const char* field;  // "sgoodno", "gbarcode", "goodname", "kindno"; nullptr: none
        QString typed;
        bool listOpens;
        QStringList listed;
        int pick;
        bool quit;
        QString answer;  // what it picked, trimmed
    } cases[] = {
        // Maker's code and bar code: the first in stored order, several or not.
        {"sgoodno", "MK1", false, {}, 0, false, "G300"},
        {"gbarcode", "471", false, {}, 0, false, "G300"},
        {"gbarcode", "472", false, {}, 0, false, "G100"},
        // A kind with several goods: the list in code order.
        {"kindno", "K1", true, {"G100", "G300"}, 1, false, "G300"},
        {"kindno", "K1", true, {"G100", "G300"}, -1, false, ""},
        // A kind without goods: no answer, no message.
        {"kindno", "K3", false, {}, 0, false, ""},
        // Name: letters compared with their case; one match answers at once.
        {"goodname", "bolt", false, {}, 0, false, "G100"},
        {"goodname", "o", true, {"G300", "G100"}, 1, false, "G100"},
        {"goodname", "Bolt", false, {}, 0, true, ""},
        {nullptr, "", false, {}, 0, false, ""},
    };
    for (const auto& c : cases) {
        MsgboxAnswerer answers;
        Driver d;
        bool opened = false;
        QStringList listed;
        d.on("貨品資料查詢選擇", [&](QWidget* w) {
            auto* g = w->findChild<shipments::GetGoods*>();
            const QString field = c.field ? QString::fromLatin1(c.field) : QString();
            if (field == "kindno") chooseByKeys(g->kindField(), c.typed);
            else if (field == "sgoodno") typeInto(g->makerField()->text1(), c.typed);
            else if (field == "gbarcode") typeInto(g->barcodeField()->text1(), c.typed);
            else if (field == "goodname") typeInto(g->nameField()->text1(), c.typed);
            QTest::mouseClick(c.quit ? g->quitButton() : g->okButton(), Qt::LeftButton);
        });
        d.on("貨品資料瀏覽視窗", [&](QWidget* w) {
            opened = true;
            actOnList(w, {c.pick}, &listed);
        });
        const QString answer = pickedFrom(opener, "getgoods", {}, blanks(20));
        EXPECT_EQ(answer.trimmed(), c.answer) << (c.field ? c.field : "-") << c.typed.toStdString();
        EXPECT_EQ(answer.size(), 20);
        EXPECT_EQ(opened, c.listOpens) << (c.field ? c.field : "-") << c.typed.toStdString();
        EXPECT_EQ(listed, c.listed) << (c.field ? c.field : "-") << c.typed.toStdString();
        EXPECT_TRUE(answers.texts().isEmpty());
    }
}

TEST_P(FindersTest, GoodsFinderFieldsExcludeOneAnother) {
    Driver d;
    bool othersOff = false, allOn = false;
    d.on("貨品資料查詢選擇", [&](QWidget* w) {
        auto* g = w->findChild<shipments::GetGoods*>();
        typeInto(g->makerField()->text1(), "MK");
        othersOff = !g->barcodeField()->isEnabled() && !g->nameField()->isEnabled() && !g->kindField()->isEnabled();
        typeInto(g->makerField()->text1(), "");
        allOn = g->barcodeField()->isEnabled() && g->nameField()->isEnabled() && g->kindField()->isEnabled();
        QTest::mouseClick(g->quitButton(), Qt::LeftButton);
    });
    call("getgoods");
    EXPECT_TRUE(othersOff);
    EXPECT_TRUE(allOn);
}

// ---- Sale price history ----

TEST_P(FindersTest, PriceHistoryPicksThePrice) {
    rt::state().cPripic = "99999.99";
    const struct {
        const char* where;
        int pick;
        QString price;
    } cases[] = {{"", 0, "12.5"}, {"", 1, "8"}, {"", -1, "0"}, {"WHERE 1 = 0", 0, "0"}};
    for (const auto& c : cases) {
        QList<db::FieldDef> defs;
        for (const char* t : {"tradedate D", "tradeno C(10)", "ctmno C(10)", "ctmname C(50)", "saleprice N(14,4)"})
            defs << db::FieldDef::parse(QString::fromLatin1(t));
        opener->session().add(db::Cursor::fromQuery(
            rt::database(),
            QStringLiteral("SELECT * FROM (SELECT '2008-01-05' AS tradedate, 'O003' AS tradeno, 'C001' AS ctmno, '甲貿易' AS "
                           "ctmname, 12.5 AS saleprice UNION ALL SELECT '2007-12-31', 'O002', 'C001', '甲貿易', 8) p %1 "
                           "ORDER BY tradedate DESC")
                .arg(QString::fromLatin1(c.where)),
            {}, "prices", defs));
        rt::state().cTfile = "prices";
        Driver d;
        QStringList headers;
        d.on("最近銷貨售價", [&](QWidget* w) {
            headers = captions(w->findChild<fw::Showgrid*>());
            actOnList(w, {c.pick}, nullptr);
        });
        const Decimal price = fw::pick<Decimal>("lookprice", {}, opener).value_or(Decimal());
        EXPECT_EQ(price.toString(), c.price) << c.where << c.pick;
        EXPECT_EQ(headers, (QStringList{"銷貨日期", "銷貨單號", "客戶代號", "客戶名稱", "售    價"}));
        opener->session().close("prices");
    }
}

ZQ_ENGINES(FindersTest);

}  // namespace
}  // namespace zq::test
