// The goods window and its small windows driven as a user drives them, over
// a built ST database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/recordbed.h"
#include "masterdata/editdesc.h"
#include "masterdata/goods.h"
#include "masterdata/goodsn.h"
#include "mdbed.h"
#include "platform/db/cursor.h"
#include "runtime/init.h"
#include "runtime/pictures.h"
#include "support/widgettest.h"
#include "gridtyping.h"

namespace zq {
namespace {

using test::press;
using test::type;
using test::fillField;
using test::text;

using md::GoodsWindow;

using test::whenShown;

// The tests read in three places: the controls show what the user sees, w->table() holds the
// pending row, and stored() reads the database. An edit is expected in the first two at once and
// in the third only after Save. Message boxes and small windows open inside the call that causes
// them, so their answers are queued or armed before that call.
class GoodsTest : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        // Prices with four decimals, quantities with three.
        test::setSetting(u'1', 241, "3");
        test::setSetting(u'1', 242, "4");
        // The goods window is registered bare, the small windows through fw::asModal. openGoods
        // relies on this when it casts the opened window directly.
        rt::registerWindow("goods", [](const rt::WindowArgs& a) -> QWidget* { return new GoodsWindow(a); });
        rt::registerWindow("goodsn", [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new md::Goodsn(a)); });
        rt::registerWindow("goodref", [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new md::GoodRef(a)); });
        rt::registerWindow("editdesc", [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new md::EditDesc(a)); });
        rt::registerWindow("looksqprice",
                           [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new md::Looksqprice(a)); });
    }
    void TearDown() override {
        RecordBed::TearDown();
        for (const char* n : {"goods", "goodsn", "goodref", "editdesc", "looksqprice"})
            rt::unregisterWindow(n);
    }
    void addGoods(const QString& no, const QString& name, const QString& supno = {}) {
        rt::database().exec(QStringLiteral("INSERT INTO st.goods (goodno, goodname, supno) VALUES (?, ?, ?)"),
                            {no, name, supno});
    }
    // G002 is stored before G001, while the window moves in code order. Supplier S9 of G003 has no
    // row in st.sup, which the blank supplier name test needs, and no item has a creation date.
    void seedGoods() {
        addGoods("G002", "乙貨品", "S1");
        addGoods("G001", "甲貨品");
        addGoods("G003", "丙貨品", "S9");
        rt::database().exec("INSERT INTO st.sup (supno, supname) VALUES ('S1', '甲廠商')");
    }
    GoodsWindow* openGoods() {
        auto* w = static_cast<GoodsWindow*>(rt::openWindow("goods", 5, 2));
        EXPECT_TRUE(w);
        return w;
    }
    // Keys as typed, Chinese characters included.
    static void keys(QWidget* w, const QString& text) {
        // Each character travels as the text of a key event without a key code, since Chinese
        // characters have no key of their own.
        for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // The date of the program's state, not the system clock; the defaults in the window are
    // compared with it.
    static QDate today() { return rt::state()._xtoday; }
    // Reads the database, so pending edits do not show. A null value and a missing row both come
    // back as an empty string. The column name becomes part of the statement, so pass only names
    // written in the tests.
    QString stored(const QString& no, const QString& column) {
        return rt::database()
            .scalar(QStringLiteral("SELECT %1 FROM st.goods WHERE goodno = ?").arg(column), {no})
            .toString();
    }
    QStringList codes() { return column("SELECT goodno FROM st.goods ORDER BY goodno"); }
};

TEST_F(GoodsTest, NewItemTakesTodayAndGetsItsSourceAtTheFirstSave) {
    auto* w = openGoods();
    EXPECT_EQ(w->windowTitle(), "貨品基本資料管理");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    MsgboxAnswerer answers;
    press(w, "newbtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->table().value("datadate").toDate(), today());
    // The source stays blank and locked while the item is new; it is filled by the save, as
    // checked further down.
    EXPECT_EQ(text(w, "dts")->text(), "");
    EXPECT_FALSE(w->field("dts")->isEnabled());
    type(w->key()->text1(), "G010");
    type(text(w, "goodname"), "藍色杯子");
    type(text(w, "listprice"), "12.5");
    type(text(w, "unit"), "PCS");
    // The question about going on appears during the press on Save, so its answer has to wait in
    // the queue. No leads back to browse mode.
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    EXPECT_EQ(codes(), QStringList{"G010"});
    EXPECT_EQ(stored("G010", "goodname"), "藍色杯子");
    EXPECT_EQ(stored("G010", "dts"), "TR-出口貿易");
    // An invalid date would turn into an empty string, and the comparison on the next line could
    // then hold for a date that was not stored.
    EXPECT_TRUE(today().isValid());
    EXPECT_EQ(stored("G010", "datadate"), today().toString(Qt::ISODate));
    EXPECT_EQ(stored("G010", "listprice").toDouble(), 12.5);
    EXPECT_EQ(stored("G010", "unit"), "PCS");
    // The window itself must show the source the save filled in, not only the stored row.
    EXPECT_EQ(text(w, "dts")->text(), "TR-出口貿易");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);

    // Yes to go on starts the next item with the date default again.
    press(w, "newbtn");
    type(w->key()->text1(), "G011");
    // Yes leaves the window in new mode with a fresh row, so the test has to abort that row before
    // it can browse.
    answers.queue(IdYes);
    press(w, "savebtn");
    EXPECT_EQ(codes(), (QStringList{"G010", "G011"}));
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->table().value("datadate").toDate(), today());
    press(w, "abortbtn");

    // An edit keeps the item's source, whatever it was.
    rt::database().exec("UPDATE st.goods SET dts = 'IMPORT' WHERE goodno = 'G010'");
    rt::database().exec("INSERT INTO st.goods (goodno, goodname) VALUES ('G000', '舊貨品')");
    press(w, "topbtn");
    EXPECT_EQ(w->key()->text1()->text(), "G000");
    // G000 has no source and G010 a foreign one. Neither may be replaced by the default, which
    // belongs to the first save of a new item. The walk ends only if the code lies ahead of the
    // current row.
    for (const char* code : {"G000", "G010"}) {
        while (w->key()->text1()->text() != code) press(w, "nextbtn");
        press(w, "editbtn");
        type(text(w, "goodname"), QStringLiteral("改名") + code);
        answers.queue(IdNo);
        press(w, "savebtn");
    }
    EXPECT_EQ(stored("G000", "dts"), "");
    EXPECT_EQ(stored("G010", "dts"), "IMPORT");
    EXPECT_EQ(stored("G010", "goodname"), "改名G010");
}

TEST_F(GoodsTest, SaveRefusesACodeOnFileAndACodeStoredMeanwhile) {
    seedGoods();
    auto* w = openGoods();
    MsgboxAnswerer answers;
    press(w, "newbtn");
    // The name is entered first, so the item has something to save while its code is still open.
    type(text(w, "goodname"), "無代號");

    // A typed code on file is refused when the field is left.
    type(w->key()->text1(), "G002");
    EXPECT_FALSE(w->key()->text1()->valid());
    EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});

    // Another workstation stores the code after it was checked here.
    answers.clear();
    type(w->key()->text1(), "G050");
    EXPECT_TRUE(w->key()->text1()->valid());
    // The row goes in after the field accepted the code. The check on leaving the field cannot
    // catch it, so the save has to check again.
    rt::database().exec("INSERT INTO st.goods (goodno, goodname) VALUES ('G050', '別人的')");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});
    // The refused save keeps the user in new mode with the entries in place, and the other user's
    // row keeps its name.
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(column("SELECT goodname FROM st.goods WHERE goodno = 'G050'"), QStringList{"別人的"});
    press(w, "abortbtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
}

TEST_F(GoodsTest, EmptyCreationDateTakesTodayOnlyWhenEntered) {
    seedGoods();
    auto* w = openGoods();
    QLineEdit* date = text(w, "datadate");
    // Entering the field: a click on it, from another field when it has the focus.
    auto enter = [&] {
        // A click on a field that already has the focus is not an entry, so the focus is moved to
        // another field first.
        if (QApplication::focusWidget() == date) QTest::mouseClick(text(w, "goodname"), Qt::LeftButton);
        QTest::mouseClick(date, Qt::LeftButton);
        // Delivers what the change of focus has posted, so the checks see the final value.
        QCoreApplication::sendPostedEvents();
    };
    // In browse mode entering changes nothing.
    enter();
    EXPECT_FALSE(w->table().value("datadate").toDate().isValid());

    press(w, "editbtn");
    enter();
    EXPECT_EQ(w->table().value("datadate").toDate(), today());
    // Cleared, it stays empty until it is entered again.
    fillField(date, "");
    EXPECT_FALSE(w->table().value("datadate").toDate().isValid());
    enter();
    EXPECT_EQ(w->table().value("datadate").toDate(), today());
    // A date already there is kept.
    fillField(date, rt::formatDate(QDate(2021, 5, 6)));
    enter();
    EXPECT_EQ(w->table().value("datadate").toDate(), QDate(2021, 5, 6));
}

TEST_F(GoodsTest, CopyTakesTheStoredValuesOf22Fields) {
    // The source row also fills fields that are not copied, such as quantity, rem, desc11, spec
    // and safeqty. A copy that took too much would overwrite the target's values and be noticed.
    rt::database().exec(
        "INSERT INTO st.goods (goodno, goodname, desc1, kindno, desc2, packing, nw, gw, meas, measunit, supno, "
        "sgoodno, gbarcode, grate, model, size1, mark1, pquan, unit, unitf, listprice, cost, photopath, quantity, "
        "rem, desc11, desc12, safeqty, spec, datadate, dts) VALUES ('SRC', '來源貨品', 'English desc', '文具', "
        "'中文描述', '紙箱', 1.5, 2.5, 0.125, 0.0042, 'S1', 'F-01', '471000', 5, 'ACME', 'L', 'STAR', 12, 'PCS', "
        "'EA', 9.9, 4.4, 'jpg/src.jpg', 100, '來源備註', 'spec en', 'spec zh', 7, '規格', '2019-01-01', 'X')");
    // The target has its own value in each field that must be kept, all different from those of
    // SRC.
    rt::database().exec(
        "INSERT INTO st.goods (goodno, goodname, nw, rem, quantity, safeqty, spec, desc11, datadate, dts, photopath) "
        "VALUES ('DST', '目的', 9, '目的備註', 3, 2, '目的規格', '目的規格英', '2024-02-02', 'TR-出口貿易', 'old.jpg')");
    // A source with blank values.
    rt::database().exec("INSERT INTO st.goods (goodno) VALUES ('EMPTY')");
    auto* w = openGoods();
    MsgboxAnswerer answers;
    int opened = 0;
    // Arms the answer to the next copy dialog: a code is typed and confirmed, an empty code means
    // quit. The code is captured by value because the closure runs later, within copy(). Each call
    // of copy() that opens the dialog needs its own answerWith().
    auto answerWith = [&](const QString& code) {
        whenShown("goodref", [&opened, code](QWidget* d) {
            ++opened;
            auto* r = d->findChild<md::GoodRef*>();
            EXPECT_EQ(r->windowTitle(), "貨品基本拷貝資料輸入");
            if (code.isEmpty()) {
                test::clickButton(r->quitButton());
                return;
            }
            type(r->key()->text1(), code);
            test::clickButton(r->okButton());
        });
    };

    // Browse mode: nothing happens.
    w->copy();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(answers.count(), 0);

    while (w->key()->text1()->text() != "DST") press(w, "nextbtn");
    press(w, "editbtn");
    answerWith({});
    w->copy();
    // The dialog did open, and quitting it leaves the pending row as it was.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(w->table().text("goodname"), "目的");

    answerWith("SRC");
    w->copy();
    struct Expect {
        const char* column;
        QString value;
    } copied[] = {{"goodname", "來源貨品"}, {"desc1", "English desc"}, {"kindno", "文具"}, {"desc2", "中文描述"},
                  {"packing", "紙箱"},     {"nw", "1.5"},             {"gw", "2.5"},     {"meas", "0.125"},
                  {"measunit", "0.0042"},  {"supno", "S1"},           {"sgoodno", "F-01"}, {"gbarcode", "471000"},
                  {"grate", "5"},          {"model", "ACME"},         {"size1", "L"},    {"mark1", "STAR"},
                  {"pquan", "12"},         {"unit", "PCS"},           {"unitf", "EA"},   {"listprice", "9.9"},
                  {"cost", "4.4"},         {"photopath", "jpg/src.jpg"}};
    for (const Expect& e : copied) {
        const QVariant v = w->table().value(e.column);
        // Number fields arrive as Decimal, so the expected text is parsed into one as well before
        // the two are compared. Other fields are compared as text.
        if (v.metaType() == QMetaType::fromType<Decimal>())
            EXPECT_EQ(v.value<Decimal>().toString(), Decimal::fromString(e.value).toString()) << e.column;
        else
            EXPECT_EQ(v.toString(), e.value) << e.column;
    }
    // The pending row alone would not prove it; the controls bound to it must show the copied
    // values too.
    EXPECT_EQ(w->memo("desc1")->value(), "English desc");
    EXPECT_EQ(w->kindBox()->currentText(), "文具");
    // Kept: code, date, source, stock, remark, detailed specifications, further fields.
    EXPECT_EQ(w->table().text("goodno"), "DST");
    EXPECT_EQ(w->table().value("datadate").toDate(), QDate(2024, 2, 2));
    EXPECT_EQ(w->table().text("dts"), "TR-出口貿易");
    EXPECT_EQ(w->table().number("quantity"), Decimal::fromString(u"3"));
    EXPECT_EQ(w->table().text("rem"), "目的備註");
    EXPECT_EQ(w->table().text("desc11"), "目的規格英");
    EXPECT_EQ(w->table().text("spec"), "目的規格");
    EXPECT_EQ(w->table().number("safeqty"), Decimal::fromString(u"2"));
    // Nothing is saved until Save.
    EXPECT_EQ(stored("DST", "goodname"), "目的");

    // Blank values of the source are copied too.
    answerWith("EMPTY");
    w->copy();
    EXPECT_EQ(w->table().text("goodname"), "");
    EXPECT_TRUE(w->table().number("nw").isZero());
    EXPECT_EQ(w->table().text("photopath"), "");
    // The item's own code brings back its stored values.
    answerWith("DST");
    w->copy();
    EXPECT_EQ(w->table().text("goodname"), "目的");
    EXPECT_EQ(w->table().number("nw"), Decimal::fromString(u"9"));
    EXPECT_EQ(w->table().text("photopath"), "old.jpg");

    // The dialog refuses a code not on file.
    bool refused = false;
    // The refusal is seen by its message and by where the focus ends up, as the dialog stays open.
    whenShown("goodref", [&](QWidget* d) {
        auto* r = d->findChild<md::GoodRef*>();
        type(r->key()->text1(), "NONE");
        QTest::keyClick(r->key()->text1(), Qt::Key_Tab);  // refused: the focus stays in the field
        // The focus comes back to the field once the message is answered.
        refused = QTest::qWaitFor([&] { return QApplication::focusWidget() == r->key()->text1(); }, 2000);
        // Needed to get out of the dialog, since copy() does not return while it is open.
        test::clickButton(r->quitButton());
    });
    w->copy();
    EXPECT_TRUE(refused);
    // This is the only message since the test began, so the copies before it ran without one.
    EXPECT_EQ(answers.texts(), QStringList{"此資料不在檔內"});

    // The pending row holds the values of DST again, so SRC is copied once more for the save.
    answerWith("SRC");
    w->copy();
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(stored("DST", "goodname"), "來源貨品");
    EXPECT_EQ(stored("DST", "rem"), "目的備註");

    // A new item without a code: the message, and no dialog.
    press(w, "newbtn");
    answers.clear();
    // Remembers the count, because the dialogs opened so far are part of it; it must not grow.
    const int before = opened;
    w->copy();
    EXPECT_EQ(answers.texts(), QStringList{"請先輸入貨品代號"});
    EXPECT_EQ(opened, before);
}

TEST_F(GoodsTest, FurtherFieldsEditThePendingRow) {
    seedGoods();
    auto* w = openGoods();
    MsgboxAnswerer answers;
    // The window opens on G001, the first in code order, so one step leads to G002 with the known
    // supplier S1.
    press(w, "nextbtn");
    EXPECT_EQ(w->key()->text1()->text(), "G002");

    // Browse mode: shown, not editable.
    whenShown("goodsn", [](QWidget* d) {
        auto* n = d->findChild<md::Goodsn*>();
        EXPECT_EQ(n->pcondflag(), fw::ModeBrowse);
        EXPECT_FALSE(n->field("safeqty")->text1()->canEnter());
        // The name is not part of the item; it is looked up through its supno, S1.
        EXPECT_EQ(n->field("supname")->text1()->text(), "甲廠商");
        test::clickButton(n->closeButton());
    });
    w->more();

    press(w, "editbtn");
    whenShown("goodsn", [](QWidget* d) {
        auto* n = d->findChild<md::Goodsn*>();
        EXPECT_EQ(n->pcondflag(), fw::ModeEdit);
        EXPECT_TRUE(n->field("safeqty")->text1()->canEnter());
        // The supplier name stays locked in edit mode as well, unlike the fields of the item
        // around it.
        EXPECT_FALSE(n->field("supname")->isEnabled());
        type(n->field("safeqty")->text1(), "25");
        type(n->field("stocks")->text1(), "A-01");
        type(n->field("cost")->text1(), "3.75");
        type(n->field("gwunit")->text1(), "KG");
        type(n->field("spec")->text1(), "大型");
        // A click toggles the mark. It starts off, so it is on now and is stored as 1.
        test::clickButton(n->stopmark());
        test::clickButton(n->closeButton());
    });
    w->more();
    // The main window shows the same row: the cost it calls "廠商進價".
    EXPECT_EQ(w->table().number("cost"), Decimal::fromString(u"3.75"));
    EXPECT_EQ(text(w, "cost")->text().trimmed().toDouble(), 3.75);
    // Closing the small window saves nothing: the database still has 0 while the pending row
    // already holds 25.
    EXPECT_EQ(stored("G002", "safeqty").toDouble(), 0);
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(stored("G002", "safeqty").toDouble(), 25);
    EXPECT_EQ(stored("G002", "stocks"), "A-01");
    EXPECT_EQ(stored("G002", "cost").toDouble(), 3.75);
    EXPECT_EQ(stored("G002", "gwunit"), "KG");
    EXPECT_EQ(stored("G002", "spec"), "大型");
    EXPECT_EQ(stored("G002", "stopmark"), "1");

    // Undo throws the further fields' edits away with the item's.
    press(w, "editbtn");
    whenShown("goodsn", [](QWidget* d) {
        auto* n = d->findChild<md::Goodsn*>();
        EXPECT_EQ(n->field("safeqty")->text1()->text().trimmed().toDouble(), 25);
        EXPECT_TRUE(n->stopmark()->isChecked());
        type(n->field("safeqty")->text1(), "99");
        // The mark was on, so this click turns it off, and the abort below has to throw that away
        // too.
        test::clickButton(n->stopmark());
        test::clickButton(n->closeButton());
    });
    w->more();
    press(w, "abortbtn");
    EXPECT_EQ(stored("G002", "safeqty").toDouble(), 25);
    EXPECT_EQ(stored("G002", "stopmark"), "1");

    // A main supplier not on file shows a blank name.
    press(w, "nextbtn");
    EXPECT_EQ(w->key()->text1()->text(), "G003");
    whenShown("goodsn", [](QWidget* d) {
        auto* n = d->findChild<md::Goodsn*>();
        EXPECT_EQ(n->field("supname")->text1()->text(), "");
        test::clickButton(n->closeButton());
    });
    w->more();
}

TEST_F(GoodsTest, DescriptionEditorAnswerIsStoredOnlyInNewAndEdit) {
    seedGoods();
    rt::database().exec("UPDATE st.goods SET desc11 = '原有規格' WHERE goodno = 'G001'");
    auto* w = openGoods();
    MsgboxAnswerer answers;
    // The editor always hands back a text that differs from the field. The cases check in which
    // modes and into which column the goods window takes it.
    struct Case {
        const char* name;
        const char* mode;  // how the window gets there
        const char* button;
        const char* column;
        bool typing;       // the editor takes keys
        const char* after;  // the field after OK
    } cases[] = {
        {"browse shows only", "", "desc11btn", "desc11", false, "原有規格"},
        {"edit stores the English one", "editbtn", "desc11btn", "desc11", true, "原有規格加長"},
        {"edit stores the Chinese one", "editbtn", "desc12btn", "desc12", true, "加長"},
        {"new stores", "newbtn", "desc11btn", "desc11", true, "加長"},
    };
    for (const Case& c : cases) {
        // An empty mode stays in browse; otherwise the button named here is pressed.
        if (*c.mode) press(w, c.mode);
        // A new item has no code yet, and the caption of the editor begins with the code.
        if (w->pcondflag() == fw::ModeNew) type(w->key()->text1(), "G100");
        const QString code = w->table().text("goodno").trimmed();
        const QString before = w->table().text(c.column);
        QString caption, shown;
        bool takes = false;
        whenShown("editdesc", [&](QWidget* d) {
            auto* e = d->findChild<md::EditDesc*>();
            caption = e->windowTitle();
            shown = e->editBox()->value();
            takes = e->editBox()->canEnter();
            // The typing goes in after the text already there: 原有規格 becomes 原有規格加長, and an empty
            // field holds just 加長.
            e->editBox()->moveCursor(QTextCursor::End);
            keys(e->editBox(), "加長");
            // The answer differs from the field even where typing is refused.
            if (!takes) e->editBox()->setValue(shown + "改");
            test::clickButton(e->okButton());
        });
        // Returns after the editor has closed, so caption, shown and takes are filled from here
        // on.
        test::clickButton(w->button(c.button));
        EXPECT_EQ(caption, code + " 貨品規格說明") << c.name;
        EXPECT_EQ(shown, before) << c.name;
        EXPECT_EQ(takes, c.typing) << c.name;
        EXPECT_EQ(w->table().text(c.column), c.after) << c.name;
        // Drops the edit, so the next case starts from the stored row and not from the text of
        // this one.
        if (*c.mode) press(w, "abortbtn");
    }
    EXPECT_EQ(stored("G001", "desc11"), "原有規格");

    // Saved with the row.
    press(w, "topbtn");
    // After topbtn the window is on G001, whose desc12 is still empty because the edits above were
    // aborted.
    press(w, "editbtn");
    whenShown("editdesc", [](QWidget* d) {
        auto* e = d->findChild<md::EditDesc*>();
        QTest::mouseClick(e->editBox()->viewport(), Qt::LeftButton);
        // Selects the whole text, so what is typed replaces it.
        QTest::keyClick(e->editBox(), Qt::Key_A, Qt::ControlModifier);
        keys(e->editBox(), "新的規格");
        // In this box Return starts a new line and does not press OK. The break is stored as a
        // line feed between the two lines.
        QTest::keyClick(e->editBox(), Qt::Key_Return);
        keys(e->editBox(), "第二行");
        test::clickButton(e->okButton());
    });
    test::clickButton(w->button("desc12btn"));
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(stored("G001", "desc12"), "新的規格\n第二行");
}

TEST_F(GoodsTest, QuotedPricesListNewestFirst) {
    seedGoods();
    // The quotations inserted below carry no unit, so the unit shown in the list has to come from
    // the item.
    rt::database().exec("UPDATE st.goods SET unit = 'PCS' WHERE goodno = 'G001'");
    // Both quotations for G001 belong in the list, and the one for G002 must stay out. The newer
    // one is from S9, a supplier not on file.
    rt::database().exec("INSERT INTO st.sqitem (supno, datadate, goodno, sgoodno, saleprice, curtype) VALUES "
                        "('S1', '2025-01-10', 'G001', 'F-1', 1.25, 'USD'), "
                        "('S9', '2025-06-01', 'G001', 'F-9', 1.5, 'NTD'), "
                        "('S1', '2025-03-01', 'G002', 'X', 9, 'USD')");
    auto* w = openGoods();
    QStringList rows, captions;
    QString title;
    // Used for both openings. It empties its lists first, so rows of the first opening cannot pass
    // for those of the second.
    auto readList = [&](QWidget* d) {
        auto* p = d->findChild<md::Looksqprice*>();
        title = p->windowTitle();
        QAbstractItemModel* m = p->showgrid1()->grid1()->model();
        captions.clear();
        for (int n = 1; n <= 7; ++n) captions << m->headerData(p->showgrid1()->modelColumn(n), Qt::Horizontal).toString();
        rows.clear();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int n = 1; n <= 7; ++n)
                cells << m->data(m->index(r, p->showgrid1()->modelColumn(n)), Qt::EditRole).toString().trimmed();
            rows << cells.join("|");
        }
        test::clickButton(p->showgrid1()->command1());
    };
    whenShown("looksqprice", readList);
    test::clickButton(w->button("sqpricebtn"));
    EXPECT_EQ(title, "廠商詢價價格");
    EXPECT_EQ(captions, (QStringList{"廠商代號", "廠商名稱", "原廠貨號", "報價日期", "單位", "幣別", "單    價"}));
    ASSERT_EQ(rows.size(), 2);
    // The empty piece between the two bars is the name of S9, which is not on file. Its quotation
    // of June stands above the one of January.
    EXPECT_TRUE(rows[0].startsWith("S9||F-9|")) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].contains("|PCS|NTD|")) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith("S1|甲廠商|F-1|")) << rows[1].toStdString();
    EXPECT_TRUE(w->session().aliases().contains("goods"));
    // One work cursor more would mean that the list of quotations was left open in the session of
    // the goods window.
    EXPECT_EQ(w->session().aliases().size(), 2) << "the list is dropped";

    // In any mode, for the code the field holds: a new code has none.
    press(w, "newbtn");
    type(w->key()->text1(), "G777");
    whenShown("looksqprice", readList);
    test::clickButton(w->button("sqpricebtn"));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
}

TEST_F(GoodsTest, PicturePathIsStoredRelativeOrRefused) {
    auto* w = openGoods();
    MsgboxAnswerer answers;
    press(w, "newbtn");
    type(w->key()->text1(), "G200");
    // The temporary folder stands for the program folder here, so a file below it is stored by its
    // path from there on.
    const QString inside = dir.filePath("jpg/cup.jpg");
    const QString longInside = dir.filePath("jpg/a-very-long-folder-name/picture-of-cup.jpg");
    struct Case {
        const char* name;
        QString chosen;
        bool taken;
        QString stored;
    } cases[] = {
        {"under the program folder", inside, true, "jpg/cup.jpg"},
        {"outside and short", "/p/x.jpg", true, "/p/x.jpg"},
        {"outside and too long", "/media/pictures/catalogue/2026/cup-blue.jpg", false, "/p/x.jpg"},
        {"inside and still too long", longInside, false, "/p/x.jpg"},
    };
    // The cases work on one row in turn. A refused path must leave the path taken before it, so
    // the last two still show /p/x.jpg. The limit applies to the path as stored: the last one is
    // 46 characters long even after it has been made relative.
    for (const Case& c : cases) {
        answers.clear();
        EXPECT_EQ(w->photo()->takePath(c.chosen), c.taken) << c.name;
        EXPECT_EQ(w->table().text("photopath"), c.stored) << c.name;
        EXPECT_EQ(answers.count(), c.taken ? 0 : 1) << c.name;
        if (!c.taken && answers.count() == 1) {
            EXPECT_TRUE(answers.last().text.contains("30")) << c.name;
        }
    }
    // The loop ended on refused paths, so a good one is taken again before the save.
    w->photo()->takePath(inside);
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(stored("G200", "photopath"), "jpg/cup.jpg");
}

TEST_F(GoodsTest, QuotedPricesShowTheUnitPricePicture) {
    seedGoods();
    rt::database().exec("INSERT INTO st.sqitem (supno, datadate, goodno, sgoodno, saleprice, curtype) VALUES "
                        "('S1', '2025-01-10', 'G001', 'F-1', 1.25, 'USD')");
    // The price 1.25 is shown with as many places as the setting says: two keep it, four pad it to
    // 1.2500, none leaves 1.
    for (const auto& [decimals, shown] : {std::pair{"2", "1.25"}, std::pair{"4", "1.2500"}, std::pair{"0", "1"}}) {
        SCOPED_TRACE(decimals);
        // Set before the window is opened, and each round opens a new window so that the new
        // setting counts.
        test::setSetting(u'1', 242, decimals);
        auto* w = openGoods();
        QString price;
        whenShown("looksqprice", [&](QWidget* d) {
            auto* p = d->findChild<md::Looksqprice*>();
            QAbstractItemModel* m = p->showgrid1()->grid1()->model();
            // Takes the text as displayed. The test above reads the edit value, which need not
            // follow the picture.
            price = m->index(0, p->showgrid1()->modelColumn(7)).data().toString();
            test::clickButton(p->showgrid1()->command2());
        });
        test::clickButton(w->button("sqpricebtn"));
        EXPECT_EQ(price, QString::fromLatin1(shown));
        w->close();
        // Carries out the deletion that close() may have put off, so the old window is gone before
        // the next one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(GoodsTest, NumberPicturesFollowTheDecimalsSettings) {
    struct Case {
        int width;
        const char* decimals;
        const char* picture;
    } cases[] = {
        {13, "3", "999999999.999"}, {13, "0", "9999999999999"}, {13, " ", "999999999999."},
        {14, "2", "99999999999.99"}, {14, "A", "9999999999999."},
    };
    // The width covers the point too: 13 with 3 places gives nine digits, the point and three
    // more. With 0 the point falls away and all 13 are digits. A blank or a letter keeps the point
    // with nothing after it, so 12 digits remain.
    for (const Case& c : cases) EXPECT_EQ(md::goodsPicture(c.width, c.decimals), c.picture) << c.decimals;

    test::setSetting(u'1', 241, "2");
    test::setSetting(u'1', 242, "4");
    test::setSetting(u'1', 243, "1");
    test::setSetting(u'1', 244, " ");
    // The pictures in the state are checked after this, because opening the window works them out
    // from the four settings.
    auto* w = openGoods();
    const rt::State& s = rt::state();
    EXPECT_EQ(s.cQtypic, "9999999999.99");
    EXPECT_EQ(s.cPripic, "999999999.9999");
    // Quantities are 13 wide, prices and both totals 14. So one decimal leaves 14 - 1 - 1 = 12
    // digits before the point in this picture.
    EXPECT_EQ(s.cOtotpic, "999999999999.9");
    EXPECT_EQ(s.cItotpic, "9999999999999.");
    // A blank setting counts as no decimals, although its picture still ends in a point.
    EXPECT_EQ((QList<int>{s.cQtydec, s.cPridec, s.cOtotdec, s.cItotdec}), (QList<int>{2, 4, 1, 0}));
    EXPECT_EQ(w->field("listprice")->text1()->picture(), s.cPripic);
    EXPECT_EQ(w->field("quantity")->text1()->picture(), s.cQtypic);
    EXPECT_EQ(w->field("pquan")->text1()->picture(), "99999.9999");
    // The further window takes its pictures through getimk.
    whenShown("goodsn", [](QWidget* d) {
        auto* n = d->findChild<md::Goodsn*>();
        EXPECT_EQ(n->field("quantity")->text1()->picture(), "9999999999.99");
        EXPECT_EQ(n->field("scost")->text1()->picture(), "999999999.9999");
        test::clickButton(n->closeButton());
    });
    w->more();
}

// A point typed into a price takes no more digits than the picture's places:
// "12.5" under a picture without places is 12, never 125.
TEST_F(GoodsTest, PriceTypedWithAPointKeepsItsWholePart) {
    addGoods("G001", "甲貨品");
    struct Case {
        const char* decimals;
        const char* typed;
        double stored;
    } cases[] = {{" ", "12.5", 12}, {"2", "12.5", 12.5}, {"2", "3.456", 3.45}, {" ", "7.", 7}};
    // Digits past the last place are dropped and not rounded: 3.456 with two places is stored as
    // 3.45. A point at the end, as in "7.", is harmless.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.decimals) + " " + c.typed);
        // Each round sets the price decimals and then opens its own window, as the open one would
        // keep its picture.
        test::setSetting(u'1', 242, c.decimals);
        auto* w = openGoods();
        MsgboxAnswerer answers;
        press(w, "editbtn");
        fillField(text(w, "listprice"), c.typed);
        answers.queue(IdNo);
        press(w, "savebtn");
        EXPECT_EQ(stored("G001", "listprice").toDouble(), c.stored);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(GoodsTest, CalendarButtonsSetTheirDatesInNewAndEditOnly) {
    seedGoods();
    // Registered in this test alone, so it is also removed at the end of it and not in TearDown.
    rt::registerWindow("zqcalendar", [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new fw::Zqcalendar(a)); });
    // Arms the next calendar to choose the given date and confirm it.
    auto pick = [](const QDate& d) {
        whenShown("zqcalendar", [d](QWidget* host) {
            auto* c = host->findChild<fw::Zqcalendar*>();
            EXPECT_EQ(c->windowTitle(), "萬年曆");
            c->dateedit()->setDate(d);
            test::clickButton(c->findChild<QPushButton*>("okbtn"));
        });
    };
    auto* w = openGoods();
    MsgboxAnswerer answers;
    // Browse mode: the button does nothing.
    test::clickButton(w->button("calenbtn"));
    EXPECT_FALSE(w->table().value("datadate").toDate().isValid());

    press(w, "editbtn");
    pick(QDate(2022, 8, 9));
    test::clickButton(w->button("calenbtn"));
    EXPECT_EQ(w->table().value("datadate").toDate(), QDate(2022, 8, 9));
    EXPECT_FALSE(text(w, "datadate")->text().trimmed().isEmpty());
    // The further window's two dates.
    whenShown("goodsn", [&](QWidget* d) {
        auto* n = d->findChild<md::Goodsn*>();
        pick(QDate(2025, 12, 1));
        n->calendar("lastin");
        pick(QDate(2025, 12, 2));
        n->calendar("lastout");
        EXPECT_FALSE(n->field("lastin")->text1()->text().trimmed().isEmpty());
        test::clickButton(n->closeButton());
    });
    w->more();
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(stored("G001", "datadate"), "2022-08-09");
    EXPECT_EQ(stored("G001", "lastin"), "2025-12-01");
    EXPECT_EQ(stored("G001", "lastout"), "2025-12-02");
    rt::unregisterWindow("zqcalendar");
}

TEST_F(GoodsTest, KindBoxListsStoredKindsAndTakesAnyText) {
    // The kinds are stored before the window opens, and the box is expected to list them in this
    // order.
    for (const char* k : {"文具", "玩具", "家電"})
        rt::database().exec("INSERT INTO st.kind (kindno, line_no) VALUES (?, '1')", {QString::fromUtf8(k)});
    seedGoods();
    auto* w = openGoods();
    QStringList items;
    for (int i = 0; i < w->kindBox()->count(); ++i) items << w->kindBox()->itemText(i);
    EXPECT_EQ(items, (QStringList{"文具", "玩具", "家電"}));
    MsgboxAnswerer answers;
    press(w, "editbtn");
    // Marks the text in the box, so that the typed kind takes its place.
    w->kindBox()->lineEdit()->selectAll();
    keys(w->kindBox()->lineEdit(), "新類別");
    answers.queue(IdNo);
    press(w, "savebtn");
    // The new kind is in no row of st.kind, yet it is saved with the item as typed.
    EXPECT_EQ(stored("G001", "kindno"), "新類別");
}

TEST_F(GoodsTest, DeleteRemovesTheItemAfterAsking) {
    seedGoods();
    // A stock row that uses G001. It must neither stop the deletion nor go with it.
    rt::database().exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G001', 5)");
    auto* w = openGoods();
    MsgboxAnswerer answers;
    // The same button is tried twice: No has to leave all three items in place, and only Yes
    // removes G001.
    answers.queue(IdNo);
    press(w, "delbtn");
    EXPECT_EQ(codes(), (QStringList{"G001", "G002", "G003"}));
    answers.queue(IdYes);
    press(w, "delbtn");
    // Two questions and nothing else: the stock row leads to no warning of its own.
    EXPECT_EQ(answers.texts(), (QStringList{"是否確定刪除?", "是否確定刪除?"}));
    EXPECT_EQ(codes(), (QStringList{"G002", "G003"}));
    // Nothing else that names the code is looked at.
    EXPECT_EQ(column("SELECT goodno FROM st.dgoods"), QStringList{"G001"});
}

// On both engines: the number pictures come from the settings and may be wider than their column.
class GoodsOnEngines : public test::OnEngines<GoodsTest> {};

TEST_P(GoodsOnEngines, ANumberTypedBeyondItsColumnIsRefusedWithTheRangeMessage) {
    // The picture lets ten digits in before the point and the column holds nine. The gap between
    // the two is what this test needs.
    test::setSetting(u'1', 241, "2");  // quantities "9999999999.99": ten places before the point
    seedGoods();
    auto* w = openGoods();
    ASSERT_EQ(w->field("quantity")->text1()->picture(), "9999999999.99");
    MsgboxAnswerer answers;
    press(w, "editbtn");
    QLineEdit* qty = w->field("quantity")->text1();
    w->window()->activateWindow();
    // Keys go to the widget that has the focus, and that is certain only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    QTest::mouseClick(qty, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), qty);
    auto typeAndLeave = [](const char* typed) {
        QWidget* f = QApplication::focusWidget();
        // End followed by Shift+Home selects the whole content, so the typed number replaces it.
        // Tab then leaves the field, which is when the range is checked.
        QTest::keyClick(f, Qt::Key_End);
        QTest::keyClick(f, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(f, QString::fromLatin1(typed));
        QTest::keyClick(f, Qt::Key_Tab);
    };
    // quantity N(13,3): nine places before the point, eight with a minus.
    const QString range = QStringLiteral("欄位 quantity 的數值超出欄寬 N(13,3)");
    // Each of these fits the picture but needs ten places before the point. In -999999999 the
    // minus takes one of them.
    for (const char* typed : {"9999999999", "-999999999", "1234567890.5"}) {
        answers.clear();
        typeAndLeave(typed);
        EXPECT_EQ(answers.texts(), QStringList{range}) << typed;
        EXPECT_EQ(QApplication::focusWidget(), qty) << typed;
        // After the message the focus is back in the field with the typed number selected, so the
        // next entry simply replaces it.
        EXPECT_EQ(qty->selectedText(), QString::fromLatin1(typed)) << typed;
    }
    struct Taken {
        const char* typed;
        double stored;
    } taken[] = {{"999999999.99", 999999999.99}, {"-99999999.5", -99999999.5}};
    // The largest sizes that still fit: nine digits, or a minus and eight. They must pass without
    // a message, and Tab must move on.
    for (const Taken& k : taken) {
        answers.clear();
        QTest::mouseClick(qty, Qt::LeftButton);
        typeAndLeave(k.typed);
        EXPECT_EQ(answers.texts(), QStringList{}) << k.typed;
        EXPECT_NE(QApplication::focusWidget(), qty) << k.typed;
        answers.queue(IdNo);
        press(w, "savebtn");
        EXPECT_EQ(stored("G001", "quantity").toDouble(), k.stored) << k.typed;
        // The save went back to browse mode, so editing is switched on again for the next number.
        // After the last one the abort below ends it.
        press(w, "editbtn");
    }
    press(w, "abortbtn");
}

ZQ_ENGINES(GoodsOnEngines);

}  // namespace
}  // namespace zq
