// The lookups, query and browse windows of customers, goods and suppliers,
// driven as a user drives them over a built ST database; and their searches
// on both engines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "dbtest.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/recordbed.h"
#include "listdriver.h"
#include "framework/browsewindow.h"
#include "masterdata/lookctm.h"
#include "masterdata/lookgood.h"
#include "masterdata/looksup.h"
#include "framework/querywindow.h"
#include "masterdata/payment.h"
#include "masterdata/seeksup.h"
#include "runtime/state.h"
#include "schema/schema.h"

namespace zq::test {
namespace {

// A case of a master query window: what is typed, what its hit list does,
// what the window answers.
struct MasterQueryCase {
    const char* field;  // objectName of the field typed into; "" for none
    const char* text;
    bool list;  // the hit list opens
    // A row of the hit list to take, counted from 0, or -1 to cancel it; it plays no part when the
    // list does not open.
    ListAct act;
    QStringList listed;
    // Compared with its trailing blanks, so the code's full width counts: 10 for customers and
    // suppliers, 20 for goods.
    QString answer;
};

// Fixture for the query, pick and browse windows. They run modally over `caller`, so a test first
// hands a Driver what to do under a window's caption, then opens the window with call or
// pickedFrom; that returns once the window has closed, with its answer.
class LookupsTest : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        for (const auto& [name, make] : std::initializer_list<std::pair<const char*, rt::WindowCreator>>{
                 {"seekctm", md::makeSeekctm},
                 {"ctmsfmt", md::makeCtmsfmt},
                 {"lookctm", md::makeLookctm},
                 {"lookctmbrs", md::makeLookctmbrs},
                 {"seekgood", md::makeSeekgood},
                 {"goodsfmt", md::makeGoodsfmt},
                 {"lookgood", md::makeLookgood},
                 {"lookgoodbrs", md::makeLookgoodbrs},
                 {"seeksup", md::makeSeeksup},
                 {"supssfmt", md::makeSupssfmt},
                 {"looksup", md::makeLooksup},
                 {"looksupbrs", md::makeLooksupbrs}}) {
            rt::registerWindow(QString::fromLatin1(name), make);
            m_names << QString::fromLatin1(name);
        }
        caller = open<Caller>();
    }
    void TearDown() override {
        RecordBed::TearDown();
        for (const QString& n : m_names) rt::unregisterWindow(n);
    }
    void exec(const QString& sql, const QVariantList& values = {}) { rt::database().exec(sql, values); }

    void seedCustomers() {
        const QString sql = QStringLiteral(
            "INSERT INTO st.ctm (ctmno, ctmname, ectmname, abbrname, tel1, tel2, fax1, fax2, areano, countryno, "
            "addressc, paytype, payday, debtday, attention) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // C002 is stored before C001, so stored order and code order differ. "02-23" is in C001's
        // tel1 but in C002's tel2, and the country TW of C001 is the beginning of C003's TWN.
        exec(sql, {"C002", "乙公司", "alpha beta", "BETA", "03-111", "02-2399", "", "02-9011", "200", "US", "台中市",
                   2, 0, 5, "王"});
        exec(sql, {"C001", "甲貿易公司", "Alpha Trading", "ALPHA", "02-2345", "", "02-9000", "", "100", "TW", "台北市",
                   1, 30, 25, "李"});
        exec(sql, {"C003", "丙貿易", "Gamma", "GAM", "04-1", "", "05-1", "", "100", "TWN", "高雄市", 0, 60, 0, "陳"});
    }
    void seedGoods() {
        const QString sql = QStringLiteral(
            "INSERT INTO st.goods (goodno, goodname, spec, supno, sgoodno, gbarcode, kindno, desc1) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // "red pencil", "Red Pen" and "Blue_Pen" let the tests tell letter case and the
        // one-character wildcard apart. G001's description of 60 wide characters is longer than
        // the pick list shows.
        exec(sql, {"G002", "red pencil", "5mm", "S1", "F-200", "4710002", "筆", ""});
        exec(sql, {"G001", "Red Pen", "10mm", "S1", "F-100", "4710001", "筆", QString(60, u'品')});
        exec(sql, {"G003", "Blue_Pen", "10mm x", "S2", "X-1", "8800001", "筆", ""});
        exec(sql, {"AA01", "Apple", "", "", "", "", "果", ""});
        // No test stores a supplier S9, which gives the browse window a goods item whose supplier
        // is not on file.
        exec(sql, {"AB01", "Banana", "", "S9", "", "", "果", ""});
        exec(sql, {"AC01", "Cherry", "", "", "", "", "果", ""});
    }
    void seedSuppliers() {
        const QString sql = QStringLiteral(
            "INSERT INTO st.sup (supno, supname, idno, tel1, tel2, fax1, addressc, addressr, addresss, paytype, payday, "
            "debtday) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // S003 and S001 share the number 12345678, and S002's 1234 is its beginning. The query for
        // the shared number must answer S001 although S003 is stored first.
        exec(sql, {"S003", "Acme", "12345678", "02-1288", "", "", "高雄市", "", "", 0, 15, 0});
        exec(sql, {"S001", "甲公司", "12345678", "02-1234", "", "02-8", "台北市中山路", "發票", "送貨", 1, 0, 10});
        exec(sql, {"S002", "乙公司", "1234", "03-555", "02-1299", "", "台中市中山路", "", "", 2, 45, 20});
    }

    // Runs each case through the query window `window` captioned `caption`,
    // whose hit list is `list`: its answer is what the case answers.
    template <size_t N>
    void queryCases(const char* window, const char* caption, const char* list, const MasterQueryCase (&cases)[N]) {
        for (const auto& c : cases) {
            // A fresh Driver for each case, so windows run in one case do not count in the next.
            Driver d;
            QStringList listed;
            d.on(QString::fromUtf8(caption), [&](QWidget* w) {
                // `*c.field` is the first character: it is 0 for "", and then nothing is typed.
                // The text goes to text1 inside the named field, not to the field itself.
                if (*c.field) typeInto(child<QLineEdit>(child<QWidget>(w, c.field), "text1"), QString::fromUtf8(c.text));
                QTest::mouseClick(child<QPushButton>(w, "command1"), Qt::LeftButton);
            });
            // The hit list gets its script even where none should open; ran() then tells whether
            // it came up, so the checks below catch a missing list as well as an unwanted one.
            d.on(QString::fromUtf8(list), [&](QWidget* w) { actOnList(w, c.act, &listed); });
            const QString answer = call(QString::fromLatin1(window));
            EXPECT_EQ(answer, c.answer) << c.field << " " << c.text;
            EXPECT_EQ(d.ran().contains(QString::fromUtf8(list)), c.list) << c.field << " " << c.text;
            EXPECT_EQ(listed, c.listed) << c.field << " " << c.text;
        }
    }

    // Opens `name` from the caller as a code field would.
    QString call(const QString& name, const std::any& request = {}) { return callFrom(caller, name, request); }
    // A work cursor of all fields of `table` in the caller's session, selected
    // at its first row, the request that hands it to a browse window.
    fw::BrowseRequest browseCursor(const QString& table, const QString& extra = {}) {
        // The column list follows the schema, so a new field of the table joins the cursor by
        // itself. `types` must stay in step with `cols`, position by position; the supplier name
        // is therefore added last to both.
        const db::TableDef& def = schema::registry().tableDef("st", table);
        QStringList cols;
        QVector<db::FieldDef> types = def.fields;
        for (const db::FieldDef& f : def.fields) cols << "t." + f.name;
        QString from = "st." + table + " t";
        // `extra` works as a switch: its text is not used, and any non-empty value joins the
        // supplier name. The left join with coalesce keeps goods whose supplier is blank or not on
        // file, with "" for the name.
        if (!extra.isEmpty()) {
            cols << "coalesce(s.supname, '') AS supname";
            from += " LEFT JOIN st.sup s ON s.supno = t.supno";
            types << db::FieldDef::parse("supname C(50)");
        }
        // Ordering by _rowid hands over the rows as stored, so a sorted display is the window's
        // own work. The cursor belongs to the caller's session under the alias "brs", which is
        // what the request carries.
        caller->session().add(db::Cursor::fromQuery(rt::database(),
                                                    "SELECT " + cols.join(", ") + " FROM " + from + " ORDER BY t._rowid",
                                                    {}, "brs", types));
        caller->session().at("brs").top();
        return {"brs"};
    }

    Caller* caller = nullptr;
    QStringList m_names;
};

// ---- Pick lists ----

TEST_F(LookupsTest, PickListsStartAtTheTypedCode) {
    seedCustomers();
    seedGoods();
    exec("UPDATE st.ctm SET ctmname = ? WHERE ctmno = 'C003'", {QString(15, u'國')});
    // The list starts at the first code not below the typed one: "AB" leaves out AA01, "C0" keeps
    // all three customers, and "Z" lies behind the goods codes and gives an empty list. Confirming
    // an empty list answers "", cancelling it answers NOSHOW.
    const struct {
        const char* window;
        const char* caption;
        const char* typed;
        ListAct act;
        QStringList listed;
        const char* answer;
    } cases[] = {
        {"seekctm", "客戶選擇視窗", "", {1}, {"C001", "C002", "C003"}, "C002"},
        {"seekctm", "客戶選擇視窗", "C002      ", {0}, {"C002", "C003"}, "C002"},
        {"seekctm", "客戶選擇視窗", "C0", {-1}, {"C001", "C002", "C003"}, "NOSHOW"},
        {"seekgood", "貨品選擇視窗", "AB", {0}, {"AB01", "AC01", "G001", "G002", "G003"}, "AB01"},
        {"seekgood", "貨品選擇視窗", "", {0}, {"AA01", "AB01", "AC01", "G001", "G002", "G003"}, "AA01"},
        {"seekgood", "貨品選擇視窗", "Z", {0}, {}, ""},
        {"seekgood", "貨品選擇視窗", "Z", {-1}, {}, "NOSHOW"},
    };
    for (const auto& c : cases) {
        Driver d;
        QStringList listed;
        d.on(c.caption, [&](QWidget* w) { actOnList(w, c.act, &listed); });
        EXPECT_EQ(call(c.window, fw::PickRequest{QString::fromUtf8(c.typed), 5, 20}).trimmed(), c.answer) << c.window << c.typed;
        EXPECT_EQ(listed, c.listed) << c.window << c.typed;
    }

    // The columns, the names of customers cut to 20 positions, descriptions to 100.
    Driver d;
    QStringList ctmCaptions, names, goodsCaptions, descs;
    d.on("客戶選擇視窗", [&](QWidget* w) {
        auto* s = w->findChild<fw::Showgrid*>();
        ctmCaptions = captions(s);
        names = shownColumn(s, 3);
    });
    d.on("貨品選擇視窗", [&](QWidget* w) {
        auto* s = w->findChild<fw::Showgrid*>();
        goodsCaptions = captions(s);
        descs = shownColumn(s, 3);
    });
    call("seekctm", fw::PickRequest{"", 5, 20});
    call("seekgood", fw::PickRequest{"G001", 5, 20});
    EXPECT_EQ(ctmCaptions, (QStringList{"客 戶 代 號", "英   文   名   稱      ", "中         文         名          稱"}));
    // Wide characters count two positions: 20 positions hold 10 of the 15 in this name, and below,
    // 100 hold 50 of the 60 in the description.
    EXPECT_EQ(names, (QStringList{"甲貿易公司", "乙公司", QString(10, u'國')}));
    EXPECT_EQ(goodsCaptions, (QStringList{"貨品代號", "貨品名稱", "產品描述", "貨品類別"}));
    EXPECT_EQ(descs.value(0), QString(50, u'品'));
}

// ---- Customer query ----

TEST_F(LookupsTest, CustomerQueryAnswers) {
    seedCustomers();
    // A message box would hold up the test; this object answers it and keeps its text for later
    // checks.
    MsgboxAnswerer answers;
    const QString blanks(10, u' ');
    // One hit answers straight away, several open the list, none answers blanks. A text may match
    // inside a field: "LPH" finds ALPHA. The hits for 貿易 come in name order, 丙 before 甲, and not
    // by code. Blanks typed into a field count as no criterion and list all three customers.
    const MasterQueryCase cases[] = {
        {"fgetkey1", "C002", false, {}, {}, "C002      "},
        {"abbrname", "LPH", false, {}, {}, "C001      "},
        {"ectmname", "alpha", false, {}, {}, "C002      "},  // case counts
        {"ctmname", "貿易", true, {0}, {"C003", "C001"}, "C003      "},
        {"tel1", "02-23", true, {-1}, {"C001", "C002"}, blanks},  // tel1 or tel2; list cancelled
        {"fax1", "02-90", true, {1}, {"C002", "C001"}, "C001      "},
        {"areano", "2", false, {}, {}, "C002      "},
        {"countryno", "TW", true, {0}, {"C001", "C003"}, "C001      "},
        {"ctmname", "無此", false, {}, {}, blanks},
        {"ctmname", "  ", true, {2}, {"C001", "C002", "C003"}, "C003      "},  // nothing typed: every customer
    };
    queryCases("ctmsfmt", "客戶資料查詢視窗", "客戶資料瀏覽視窗", cases);
}

TEST_F(LookupsTest, CustomerQueryUsesOnlyTheFirstCriterionAndRefusesUnknownCodes) {
    seedCustomers();
    MsgboxAnswerer answers;
    // Both short name and English name typed: the short name decides.
    Driver d;
    d.on("客戶資料查詢視窗", [&](QWidget* w) {
        // "Gamma" alone would answer C003 and "BET" alone C002, so the answer shows which field
        // won. Being typed first does not help the English name.
        typeInto(child<QLineEdit>(child<QWidget>(w, "ectmname"), "text1"), "Gamma");
        typeInto(child<QLineEdit>(child<QWidget>(w, "abbrname"), "text1"), "BET");
        EXPECT_TRUE(child<QWidget>(w, "ctmname")->isEnabled());  // no field is disabled here
        QTest::mouseClick(child<QPushButton>(w, "command1"), Qt::LeftButton);
    });
    EXPECT_EQ(call("ctmsfmt"), "C002      ");

    // A code not on file keeps the window open; quit answers NOSHOW.
    bool stayed = false;
    Driver d2;
    d2.on("客戶資料查詢視窗", [&](QWidget* w) {
        EXPECT_EQ(QApplication::focusWidget(), w->findChild<fw::Fgetkey*>("fgetkey1")->text1());
        typeInto(child<QLineEdit>(child<QWidget>(w, "fgetkey1"), "text1"), "C999");
        QTest::mouseClick(child<QPushButton>(w, "command1"), Qt::LeftButton);
        // Read between the two clicks: when the first returns, the message has been answered, and
        // the window must still be up before quit closes it.
        stayed = w->isVisible();
        QTest::mouseClick(child<QPushButton>(w, "command2"), Qt::LeftButton);
    });
    const QString quit = call("ctmsfmt");
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(answers.texts().contains("此資料不在檔內")) << answers.texts().join("|").toStdString();
    EXPECT_EQ(quit, "NOSHOW");
}

// ---- Goods query ----

TEST_F(LookupsTest, GoodsQueryAnswers) {
    seedGoods();
    MsgboxAnswerer answers;
    const QString before = QStringLiteral("BEFORE");  // what a quit leaves its caller
    auto code = [](const char* c) { return QString::fromLatin1(c).leftJustified(20, u' '); };
    // A cancelled hit list answers 10 blanks, while a search without hits or without input answers
    // 20. "Pen" gives G003 before G001, by name and not by code.
    const MasterQueryCase cases[] = {
        {"fgetkey1", "G002", false, {}, {}, code("G002")},
        {"goodname", "Pen", true, {1}, {"G003", "G001"}, code("G001")},  // case counts: not "red pencil"
        {"goodname", "red", false, {}, {}, code("G002")},
        {"goodname", "_Pen", true, {-1}, {"G003", "G001"}, QString(10, u' ')},  // "_" is any one character
        {"spec", "10mm", true, {0}, {"G001", "G003"}, code("G001")},
        {"supno", "S2", false, {}, {}, code("G003")},
        {"supno", "S2        99", false, {}, {}, code("G003")},  // its first 10 characters
        {"sgoodno", "F-", true, {1}, {"G001", "G002"}, code("G002")},
        {"gbarcode", "880", false, {}, {}, code("G003")},
        {"goodname", "Zebra", false, {}, {}, code("")},
        {"", "", false, {}, {}, code("")},  // nothing typed: no search
    };
    queryCases("goodsfmt", "貨品查詢視窗", "貨品資料瀏覽視窗", cases);

    // Quit picks nothing; one field at a time takes input.
    Driver d;
    QStringList enabled;
    // One digit a field in the order listed, 1 for enabled: "010000" means that just the goods
    // name takes input.
    auto enabledFields = [](QWidget* w) {
        QString s;
        for (const char* f : {"fgetkey1", "goodname", "spec", "supno", "sgoodno", "gbarcode"})
            s += w->findChild<QWidget*>(f)->isEnabled() ? u'1' : u'0';
        return s;
    };
    d.on("貨品查詢視窗", [&](QWidget* w) {
        enabled << enabledFields(w);
        QLineEdit* name = child<QLineEdit>(child<QWidget>(w, "goodname"), "text1");
        typeInto(name, "Pe");
        enabled << enabledFields(w);
        // Two backspaces undo the two letters; with the field blank again, the others must open
        // up.
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClick(name, Qt::Key_Backspace);
        enabled << enabledFields(w);
        typeInto(child<QLineEdit>(child<QWidget>(w, "fgetkey1"), "text1"), "G");
        enabled << enabledFields(w);
        // A code not on file keeps the window open.
        answers.clear();
        // "G" is the beginning of three codes but no code itself. The field is looked up as a
        // whole code, so the window refuses it.
        QTest::mouseClick(child<QPushButton>(w, "command1"), Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(answers.texts().contains("此資料不在檔內")) << answers.texts().join("|").toStdString();
        QTest::mouseClick(child<QPushButton>(w, "command2"), Qt::LeftButton);
    });
    // A quit leaves the value passed in untouched; the customer and supplier queries, opened with
    // call, give NOSHOW instead.
    const QString quit = pickedFrom(caller, "goodsfmt", {}, before);
    EXPECT_EQ(enabled, (QStringList{"111111", "010000", "111111", "100000"}));
    EXPECT_EQ(quit, before);
}

// ---- Supplier query ----

TEST_F(LookupsTest, SupplierQueryAnswers) {
    seedSuppliers();
    MsgboxAnswerer answers;
    const QString blanks(10, u' ');
    // The name search opens the list even with one hit or none, whereas a tax number answers at
    // once, also when two suppliers share it. An unknown number answers blanks, a cancelled list
    // NOSHOW. 公司 lists S002 before S001, by name.
    const MasterQueryCase cases[] = {
        {"fgetkey1", "S003", false, {}, {}, "S003      "},
        {"idno", "12345678", false, {}, {}, "S001      "},  // the first with that number
        {"idno", "1234", false, {}, {}, "S002      "},      // the whole number, not its beginning
        {"idno", "9999", false, {}, {}, blanks},
        {"tel1", "02-12", true, {1}, {"S001", "S003"}, "S003      "},  // tel1 only: not S002's tel2
        {"supname", "乙", true, {0}, {"S002"}, "S002      "},         // one match still opens the list
        {"supname", "acme", true, {0}, {}, blanks},                   // case counts: an empty list
        {"supname", "公司", true, {-1}, {"S002", "S001"}, "NOSHOW"},
        {"addressc", "中山路", true, {0}, {"S002", "S001"}, "S002      "},
        {"", "", false, {}, {}, blanks},
    };
    queryCases("supssfmt", "廠商資料查詢", "廠商資料瀏覽視窗", cases);

    // Quit answers NOSHOW; a code taken from the pick list leaves the other fields open.
    Driver d;
    QString enabled;
    d.on("廠商資料查詢", [&](QWidget* w) {
        auto* code = w->findChild<fw::Fgetkey*>("fgetkey1");
        QTest::mouseClick(code->text1(), Qt::LeftButton);
        // F2 in the code field opens the pick list, and the key press returns after the handler
        // registered further down has taken its second row, S002. That handler only has to be in
        // place before call opens the query.
        QTest::keyClick(code->text1(), Qt::Key_F2);
        enabled = w->findChild<QWidget*>("supname")->isEnabled() ? "open" : "closed";
        EXPECT_EQ(code->text1()->text().trimmed(), "S002");
        QTest::mouseClick(child<QPushButton>(w, "command2"), Qt::LeftButton);
    });
    d.on("廠商選擇視窗", [&](QWidget* w) { actOnList(w, {1}, nullptr); });
    const QString quit = call("supssfmt");
    EXPECT_EQ(enabled, "open");
    EXPECT_EQ(quit, "NOSHOW");
}

// Supplier codes are looked up as typed: setting 1/80 upper-cases typed
// codes elsewhere, not in the supplier query.
TEST_F(LookupsTest, SupplierQueryCodeKeepsItsLetterCase) {
    seedSuppliers();
    // Both the stored code and the typed one are in small letters: if the query turned its input
    // to capitals, S100 would not be on file and a message would come up.
    exec("INSERT INTO st.sup (supno, supname) VALUES (?, ?)", {"s100", "小寫公司"});
    test::setSetting(u'1', 80, "1");
    MsgboxAnswerer answers;
    Driver d;
    QString shown;
    d.on("廠商資料查詢", [&](QWidget* w) {
        QLineEdit* e = child<QLineEdit>(child<QWidget>(w, "fgetkey1"), "text1");
        typeInto(e, "s100");
        shown = e->text().trimmed();
        QTest::mouseClick(child<QPushButton>(w, "command1"), Qt::LeftButton);
    });
    const QString answer = call("supssfmt");
    test::setSetting(u'1', 80, "0");
    EXPECT_EQ(shown, "s100");
    EXPECT_EQ(answer, "s100      ");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

// ---- Browse windows ----

// Highlight of shown columns 1 … n as text: "H" the sort column, "." a
// plain sortable column, " " a column that does not sort.
QString highlights(fw::BrowseWindow* b, int n) {
    QString s;
    for (int i = 1; i <= n; ++i) {
        // Header and cells must agree on one state; a sort header over plain cells, for instance,
        // gives "?", which matches none of the expected strings.
        const QColor h = b->headerColour(i), c = b->cellColour(i);
        if (h == QColor::fromRgb(fw::kSortHeader) && c == QColor::fromRgb(fw::kSortCells)) s += u'H';
        else if (h == QColor::fromRgb(fw::kPlainHeader) && c == QColor::fromRgb(fw::kPlainCells)) s += u'.';
        else if (!h.isValid() && !c.isValid()) s += u' ';
        else s += u'?';
    }
    return s;
}

QString currentCode(fw::BrowseWindow* b) {
    db::Cursor& c = b->showgrid1()->model()->cursor();
    return c.hasRow() ? c.value(0).toString() : QStringLiteral("<none>");
}

void seekFor(fw::BrowseWindow* b, const QString& text) {
    QLineEdit* e = b->quickSeekField();
    typeInto(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

TEST_F(LookupsTest, CustomerBrowseSortsSeeksAndAnswers) {
    seedCustomers();
    const fw::BrowseRequest rows = browseCursor("ctm");
    Driver d;
    d.on("客戶基本資料瀏覽", [&](QWidget* w) {
        auto* b = w->findChild<fw::BrowseWindow*>();
        ASSERT_TRUE(b);
        EXPECT_EQ(b->pcondflag(), fw::ModeEdit);
        EXPECT_EQ(captions(b->showgrid1()).size(), 15);
        EXPECT_EQ(b->sortList()->currentText(), "客戶代號");
        // 11 of the 15 columns can sort and the last 4 cannot; the window opens sorted by code.
        EXPECT_EQ(highlights(b, 15), "H..........    ");
        EXPECT_EQ(currentCode(b), "C001");
        EXPECT_EQ(shownColumn(b->showgrid1(), 1), (QStringList{"C001", "C002", "C003"}));
        // The payment column, built from paytype and payday.
        QTableView* g = b->showgrid1()->grid1();
        QStringList pay;
        for (int r = 0; r < 3; ++r) {
            QStyleOptionViewItem opt;
            // Column numbers in these tests count the shown columns from 1; modelColumn turns them
            // into the model's index.
            const QModelIndex cell = g->model()->index(r, b->showgrid1()->modelColumn(13));
            pay << md::paymentOfRow(cell);
        }
        // paytype 1 reads 貨到, while 0 and 2 read 月結, followed by payday: C001 has 1 and 30, C002
        // has 2 and 0, C003 has 0 and 60.
        EXPECT_EQ(pay, (QStringList{"貨到30期票", "月結0期票", "月結60期票"}));

        chooseSort(b, "中文地址");
        EXPECT_EQ(highlights(b, 15), ".....H.....    ");
        // Character code order puts 台中市 before 台北市 before 高雄市, so C002 is on top. A new sort moves
        // the cursor to the first row and the focus into the grid, on the sorted column.
        EXPECT_EQ(shownColumn(b->showgrid1(), 6), (QStringList{"台中市", "台北市", "高雄市"}));
        EXPECT_EQ(currentCode(b), "C002");
        EXPECT_EQ(QApplication::focusWidget(), g);
        EXPECT_EQ(g->currentIndex().column(), b->showgrid1()->modelColumn(6));

        seekFor(b, "台北");
        EXPECT_EQ(currentCode(b), "C001");
        seekFor(b, "龘");  // after every address
        // With no entry at or after the text, the seek leaves the cursor on no row and the grid
        // without a selection. Blank text leads back to the first row.
        EXPECT_EQ(currentCode(b), "<none>");
        EXPECT_FALSE(g->selectionModel()->hasSelection());
        seekFor(b, "");
        EXPECT_EQ(currentCode(b), "C002");

        // Text that names no entry keeps the order and removes the highlight.
        seekFor(b, "高");
        // The seek before it moved to C003, so C002 shows that even a name not in the list sends
        // the cursor back to the top; the address order stays.
        chooseSort(b, "無此欄");
        EXPECT_EQ(highlights(b, 15), "...........    ");
        EXPECT_EQ(currentCode(b), "C002");
        EXPECT_EQ(shownColumn(b->showgrid1(), 1), (QStringList{"C002", "C001", "C003"}));

        chooseSort(b, "聯絡人");
        EXPECT_EQ(highlights(b, 15), "..........H    ");
        seekFor(b, "李");
        QTest::mouseClick(b->showgrid1()->command1(), Qt::LeftButton);
    });
    EXPECT_EQ(pickedFrom(caller, "lookctmbrs", rows), "C001      ");

    // Quit leaves the answer as it was; a double-click on a name answers its row.
    Driver d2;
    d2.on("客戶基本資料瀏覽", [&](QWidget* w) {
        QTest::mouseClick(w->findChild<fw::BrowseWindow*>()->showgrid1()->command2(), Qt::LeftButton);
    });
    EXPECT_EQ(pickedFrom(caller, "lookctmbrs", rows), QString(10, u' '));
    Driver d3;
    d3.on("客戶基本資料瀏覽", [&](QWidget* w) {
        auto* s = w->findChild<fw::BrowseWindow*>()->showgrid1();
        QTableView* g = s->grid1();
        // Row 2 in code order is C003. The second column is not the code column, so the answer has
        // to come from the row and not from the cell clicked.
        const QModelIndex cell = g->model()->index(2, s->modelColumn(2));
        g->scrollTo(cell);
        // A double-click: the first click, then the second.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
    });
    EXPECT_EQ(pickedFrom(caller, "lookctmbrs", rows), "C003      ");
}

TEST_F(LookupsTest, GoodsBrowseShowsSupplierNamesAndSorts) {
    seedGoods();
    exec("INSERT INTO st.sup (supno, supname) VALUES ('S1', '筆廠'), ('S2', '文具行')");
    const fw::BrowseRequest rows = browseCursor("goods", "supname");
    Driver d;
    d.on("貨品基本資料瀏覽", [&](QWidget* w) {
        auto* b = w->findChild<fw::BrowseWindow*>();
        ASSERT_TRUE(b);
        EXPECT_EQ(captions(b->showgrid1()).size(), 19);
        // Six of the 19 columns sort: 1 to 3, 11, 15 and 16. The supplier name in column 12 comes
        // from the join and does not.
        EXPECT_EQ(highlights(b, 19), "H..       .   ..   ");
        EXPECT_EQ(shownColumn(b->showgrid1(), 1), (QStringList{"AA01", "AB01", "AC01", "G001", "G002", "G003"}));
        // Blank for a goods item without a supplier or with one not on file.
        EXPECT_EQ(shownColumn(b->showgrid1(), 12), (QStringList{"", "", "", "筆廠", "筆廠", "文具行"}));
        chooseSort(b, "條碼編號");
        EXPECT_EQ(highlights(b, 19), "...       .   H.   ");
        seekFor(b, "47100");
        EXPECT_EQ(currentCode(b), "G001");
        chooseSort(b, "貨品名稱");
        seekFor(b, "R");  // machine order: capitals before small letters
        EXPECT_EQ(currentCode(b), "G001");
        seekFor(b, "Zz");
        EXPECT_EQ(currentCode(b), "G002");  // "red pencil" sorts after "Zz"
        QTest::mouseClick(b->showgrid1()->command1(), Qt::LeftButton);
    });
    EXPECT_EQ(pickedFrom(caller, "lookgoodbrs", rows, QString(20, u' ')), QString("G002").leftJustified(20, u' '));
}

TEST_F(LookupsTest, SupplierBrowsePaymentSortsAndSeeks) {
    seedSuppliers();
    // Stored with code and name alone, so paytype and payday have their defaults, which read as
    // 月結0期票 below.
    exec("INSERT INTO st.sup (supno, supname) VALUES ('S004', '甲乙行')");
    const fw::BrowseRequest rows = browseCursor("sup");
    Driver d;
    d.on("廠商基本資料瀏覽", [&](QWidget* w) {
        auto* b = w->findChild<fw::BrowseWindow*>();
        ASSERT_TRUE(b);
        EXPECT_EQ(captions(b->showgrid1()),
                  (QStringList{"廠商代號", "廠  商  名  稱", "電      話", "傳       真", "統一編號", "公司地址", "發票地址",
                               "送 貨 地 址 1", "聯絡人", "行動電話", "付款方式", "結帳日", "E-MAIL"}));
        EXPECT_EQ(highlights(b, 13), "H.....       ");
        QStringList pay;
        QTableView* g = b->showgrid1()->grid1();
        for (int r = 0; r < 4; ++r) pay << md::paymentOfRow(g->model()->index(r, b->showgrid1()->modelColumn(11)));
        EXPECT_EQ(pay, (QStringList{"貨到0期票", "月結45期票", "月結15期票", "月結0期票"}));
        chooseSort(b, "廠商名稱");
        EXPECT_EQ(highlights(b, 13), ".H....       ");
        seekFor(b, "甲");
        EXPECT_EQ(currentCode(b), "S004");  // 甲乙行 sorts before 甲公司
        EXPECT_EQ(g->currentIndex().column(), b->showgrid1()->modelColumn(2));
        chooseSort(b, "統一編號");
        seekFor(b, "12345678");
        EXPECT_EQ(currentCode(b), "S003");  // equal numbers keep the cursor's row order
        QTest::keyClick(g, Qt::Key_Down);
        EXPECT_EQ(currentCode(b), "S001");
        // Home moves within the row to the first column, so S001 stays current and Enter answers
        // it.
        QTest::keyClick(g, Qt::Key_Home);
        ASSERT_EQ(g->currentIndex().column(), b->showgrid1()->modelColumn(1));
        QTest::keyClick(g, Qt::Key_Return);
    });
    EXPECT_EQ(pickedFrom(caller, "looksupbrs", rows), "S001      ");
}

// ---- The searches on both engines ----

class LookupSearchTest : public test::DbTest {
protected:
    const db::Registry& registry() const override { return schema::registry(); }
    void SetUp() override {
        DbTest::SetUp();
        // DbTest::SetUp may skip the test or fail. Either way control comes back here, and the
        // tables must not be created then.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"ctm", "goods", "sup"}) m_db->createTable(schema::registry().tableDef("st", t));
        // The data holds the wildcards themselves: a % in this customer name and a _ in the goods
        // name "Re_d". C2 has its phone number in tel2, not tel1.
        insert("st.ctm", {"ctmno", "ctmname", "ectmname", "tel1", "tel2"}, {"C1", "甲%公司", "Alpha", "02-1", ""});
        insert("st.ctm", {"ctmno", "ctmname", "ectmname", "tel1", "tel2"}, {"C2", "乙公司", "alpha", "", "02-19"});
        insert("st.goods", {"goodno", "goodname"}, {"G1", "Red Pen"});
        insert("st.goods", {"goodno", "goodname"}, {"G2", "red pen"});
        insert("st.goods", {"goodno", "goodname"}, {"G3", "Re_d"});
        insert("st.sup", {"supno", "supname", "idno", "tel1"}, {"S1", "Acme", "1234", "02-1"});
        insert("st.sup", {"supno", "supname", "idno", "tel1"}, {"S2", "ACME", "12345678", "02-2"});
    }
    static QStringList codes(db::Cursor* c, const char* key) {
        QStringList out;
        if (!c) return {"<none>"};
        for (c->top(); c->hasRow(); c->skip()) out << c->text(key);
        return out;
    }
};

TEST_P(LookupSearchTest, TextsAreBoundAndCaseCounts) {
    // The member pointer picks the one criterion to fill; nullptr leaves the query blank. The hits
    // live in a temporary that lasts until codes has copied its texts.
    auto ctm = [&](QString md::CtmQuery::*field, const QString& text) {
        md::CtmQuery q;
        if (field) q.*field = text;
        return codes(md::findCustomers(*m_db, q, "hits").get(), "ctmno");
    };
    EXPECT_EQ(ctm(&md::CtmQuery::ectmname, "Alpha"), QStringList{"C1"});
    EXPECT_EQ(ctm(&md::CtmQuery::ectmname, "lph"), (QStringList{"C1", "C2"}));  // in name order: capitals first
    EXPECT_EQ(ctm(&md::CtmQuery::ctmname, "%"), QStringList{"C1"});              // a plain character here
    EXPECT_EQ(ctm(&md::CtmQuery::ctmname, "'; DROP TABLE ctm; --"), QStringList{});
    // C2 matches by tel2 and C1 by tel1; C2 comes first by name, 乙 before 甲.
    EXPECT_EQ(ctm(&md::CtmQuery::tel, "02-1"), (QStringList{"C2", "C1"}));
    // A blank customer query finds everyone, whereas the blank goods query below makes no search
    // and gives no cursor.
    EXPECT_EQ(ctm(nullptr, {}), (QStringList{"C1", "C2"}));

    auto goods = [&](QString md::GoodsQuery::*field, const QString& text) {
        md::GoodsQuery q;
        if (field) q.*field = text;
        return codes(md::findGoods(*m_db, q, "hits").get(), "goodno");
    };
    // Name order by character code: the "_" of "Re_d" comes before the "d" of "Red Pen". "red pen"
    // is left out for its small r.
    EXPECT_EQ(goods(&md::GoodsQuery::goodname, "Re"), (QStringList{"G3", "G1"}));
    EXPECT_EQ(goods(&md::GoodsQuery::goodname, "d_P"), QStringList{"G1"});  // "_" any one character, case counting
    EXPECT_EQ(goods(&md::GoodsQuery::goodname, "'; DROP TABLE goods; --"), QStringList{});
    // Here % is a wildcard, unlike in the customer search, where it matched only itself.
    EXPECT_EQ(goods(&md::GoodsQuery::goodname, "%en"), (QStringList{"G1", "G2"}));
    EXPECT_EQ(goods(nullptr, {}), QStringList{"<none>"});

    auto sup = [&](QString md::SupQuery::*field, const QString& text) {
        md::SupQuery q;
        if (field) q.*field = text;
        return codes(md::findSuppliers(*m_db, q, "hits").get(), "supno");
    };
    EXPECT_EQ(sup(&md::SupQuery::supname, "cme"), QStringList{"S1"});
    EXPECT_EQ(sup(&md::SupQuery::tel, "02-"), (QStringList{"S1", "S2"}));
    EXPECT_EQ(md::supplierOfTaxNumber(*m_db, "1234").value_or("<none>"), "S1");
    // The ten digits find the supplier whose number is the first eight of them, yet "123", shorter
    // than the numbers on file, finds none.
    EXPECT_EQ(md::supplierOfTaxNumber(*m_db, "1234567890").value_or("<none>"), "S2");
    EXPECT_EQ(md::supplierOfTaxNumber(*m_db, "123").value_or("<none>"), "<none>");
}

ZQ_ENGINES(LookupSearchTest);

// "%e_P%" needs exactly one character between e and P, so "RePen" fails. The ".*" cases show that
// signs with a meaning in regular expressions are plain characters here: "a.*b" matches and "ab"
// does not.
TEST(LikeMatches, AsTheEnginesLikeWithCaseCounting) {
    const struct {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {{"%Pen%", "Red Pen", true}, {"%pen%", "Red Pen", false}, {"%e_P%", "Blue_Pen", true},
                 {"%e_P%", "RePen", false},  {"%.*%", "a.*b", true},      {"%.*%", "ab", false},
                 {"%筆%", "原子筆", true},    {"%a%", "", false}};
    for (const auto& c : cases)
        EXPECT_EQ(md::likeMatches(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match)
            << c.pattern << " " << c.text;
}

}  // namespace
}  // namespace zq::test
