// The detail grid over real line views: insert, delete and copy with their
// renumbering and the row they leave current, the save of the rebuilt line
// set, typing into the grid, the per-column edit flags, number pictures,
// computed columns, check-box columns, date cells, and what the grid refuses
// outside modes 1 and 3.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "framework/controls.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "framework/xbrowse.h"
#include "gridtyping.h"
#include "recordbed.h"

namespace zq::test {
namespace {

using fw::Xbrowse;

// A sales slip window: header outp_v with its customer field, lines opitem_v
// in the detail grid below. Its Save gives every line the slip's number first.
class SlipWindow : public fw::StdForms {
public:
    SlipWindow() : StdForms(QStringLiteral("output")) {
        setWindowTitle(QStringLiteral("銷貨單"));
        auto* layout = new QVBoxLayout(form());
        cmd = new fw::CmdMenu(form());
        session().openView(QStringLiteral("outp_v"));
        session().openView(QStringLiteral("opitem_v"));
        cmd->ptablename = QStringLiteral("outp_v");
        cmd->pmainfield = QStringLiteral("tradeno");
        cmd->pitemtable[0] = QStringLiteral("opitem_v");
        customer = new fw::Getkey(form());
        customer->setCaption(QStringLiteral("客戶代號"));
        customer->bind(QStringLiteral("outp_v"), QStringLiteral("ctmno"));
        grid = new Xbrowse(form());
        grid->pbrowselect = QStringLiteral("opitem_v");
        grid->setColumns({{"line_no", "序"}, {"goodno", "貨號"}, {"tradeqty", "數量"}, {"rem", "備註"}});
        layout->addWidget(cmd);
        layout->addWidget(customer);
        layout->addWidget(grid);
        cmd->potom = cmd->pviewdbf = true;
        cmd->setClick(QStringLiteral("savebtn"), [this] {
            db::Cursor& l = lines();
            for (int i = 0; i < l.rowsInOrder(); ++i) {
                l.gotoRow(i);
                l.setValue(QStringLiteral("tradeno"), session().at("outp_v").text(QStringLiteral("tradeno")));
            }
            cmd->baseClick(QStringLiteral("savebtn"));
        });
        initialize();
    }
    db::Cursor& lines() { return session().at(QStringLiteral("opitem_v")); }
    void press(const char* name) {
        QAbstractButton* b = cmd->button(QString::fromLatin1(name));
        ASSERT_TRUE(b && b->isEnabled()) << name;
        test::clickButton(b);
    }
    fw::CmdMenu* cmd;
    fw::Getkey* customer;
    Xbrowse* grid;
};

// The kinds list over kind_v, whose line_no is character.
class KindWindow : public fw::StdForms {
public:
    KindWindow() : StdForms(QStringLiteral("kind")) {
        auto* layout = new QVBoxLayout(form());
        session().openView(QStringLiteral("kind_v"));
        grid = new Xbrowse(form());
        grid->pbrowselect = QStringLiteral("kind_v");
        grid->setColumns({{"kindno", "類別"}, {"line_no", "序"}});
        layout->addWidget(grid);
        initialize();
    }
    Xbrowse* grid;
};

class XbrowseTest : public RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        if (HasFatalFailure()) return;
        rt::database().exec("INSERT INTO st.outp (tradeno) VALUES ('T001'), ('T002')");
    }
    // Lines of T001: goods A, B, C, D numbered 1 to 4.
    void seedLines(int n = 4) {
        for (int i = 1; i <= n; ++i)
            rt::database().exec("INSERT INTO st.opitem (tradeno, line_no, goodno, tradeqty) VALUES ('T001', ?, ?, ?)",
                                {i, QString(QChar(u'A' + i - 1)), i * 10});
    }
    // "line:goodno" of the buffered lines in their order.
    static QStringList shown(db::Cursor& c) {
        QStringList out;
        const int ln = c.columnIndex("line_no"), g = c.columnIndex("goodno");
        for (int i = 0; i < c.rowsInOrder(); ++i) {
            const auto& v = c.rowInOrder(i).values;
            out << v[ln].value<Decimal>().toString(0) + ":" + v[g].toString();
        }
        return out;
    }
    QStringList stored() {
        return column("SELECT CAST(line_no AS INTEGER) || ':' || goodno FROM st.opitem WHERE tradeno = 'T001' "
                      "ORDER BY line_no, goodno");
    }
    static QString current(db::Cursor& c) { return c.hasRow() ? c.text("goodno") : QStringLiteral("<none>"); }
    static void activate(QWidget* w) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // T001 with goods A and B, quantities 10 and 20, edited in a slip
    // window that is active.
    SlipWindow* editTwoLines() {
        seedLines(2);
        auto* w = open<SlipWindow>();
        w->press("editbtn");
        activate(w);
        return w;
    }
};

// ---- The three buttons ----

TEST_F(XbrowseTest, InsertDeleteAndCopyRenumberTheLines) {
    struct Case {
        const char* action;
        int current;  // 1-based
        const char* setting126;
        QStringList lines;
        const char* currentAfter;
    };
    const Case cases[] = {
        {"insert", 2, "1", {"1:A", "2:B", "3:", "4:C", "5:D"}, ""},
        {"insert", 4, "1", {"1:A", "2:B", "3:C", "4:D", "5:"}, ""},
        {"delete", 3, "0", {"1:A", "2:B", "3:D"}, "B"},
        {"delete", 3, "1", {"1:A", "2:B", "4:D"}, "B"},
        {"delete", 1, "0", {"1:B", "2:C", "3:D"}, "B"},
        {"delete", 2, "0", {"1:A", "2:C", "3:D"}, "A"},
        {"copy", 2, "1", {"1:A", "2:B", "3:C", "4:D", "5:B"}, "<none>"},
    };
    seedLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " at " + std::to_string(c.current) + " with 1/26 " + c.setting126);
        setSetting(u'1', 26, c.setting126);
        auto* w = open<SlipWindow>();
        w->press("editbtn");
        db::Cursor& l = w->lines();
        ASSERT_TRUE(l.gotoRow(c.current - 1));
        QAbstractButton* b = w->grid->findChild<QAbstractButton*>(c.action == std::string("insert")   ? "scmdbtn1"
                                                                  : c.action == std::string("delete") ? "scmdbtn2"
                                                                                                      : "scmdbtn3");
        ASSERT_TRUE(b);
        test::clickButton(b);
        EXPECT_EQ(shown(l), c.lines);
        EXPECT_EQ(current(l), QString::fromLatin1(c.currentAfter));
        if (c.action == std::string("insert")) {
            EXPECT_EQ(l.position(), c.current);  // the blank line right after the one that was current
        }
        EXPECT_EQ(w->grid->model()->currentRow(), l.hasRow() ? l.position() : -1);
        w->close();
    }
}

TEST_F(XbrowseTest, RebuiltLinesAreSavedAsShown) {
    seedLines();
    setSetting(u'1', 26, "0");
    auto* w = open<SlipWindow>();
    MsgboxAnswerer answers{IdNo};
    w->press("editbtn");
    db::Cursor& l = w->lines();
    l.gotoRow(1);
    w->grid->insertLine();  // 1:A 2:B 3: 4:C 5:D
    ASSERT_TRUE(l.setValue("goodno", "N"));
    l.gotoRow(0);
    w->grid->deleteLine();  // 1:B 2:N 3:C 4:D
    w->press("savebtn");
    EXPECT_EQ(answers.texts(), QStringList({"存檔完畢!是否繼續"}));
    EXPECT_EQ(stored(), QStringList({"1:B", "2:N", "3:C", "4:D"}));
    EXPECT_EQ(shown(w->lines()), stored());
}

TEST_F(XbrowseTest, UndoAfterRebuildingShowsTheStoredLines) {
    seedLines(3);
    auto* w = open<SlipWindow>();
    w->press("editbtn");
    w->lines().gotoRow(0);
    w->grid->insertLine();
    w->grid->copyLine();
    w->press("abortbtn");
    EXPECT_EQ(shown(w->lines()), QStringList({"1:A", "2:B", "3:C"}));
    EXPECT_EQ(w->grid->model()->rowCount(), 3);
    EXPECT_EQ(stored(), QStringList({"1:A", "2:B", "3:C"}));
}

TEST_F(XbrowseTest, InsertOnAnEmptyLineSetDoesNothingAndDeleteLeavesABlankLine) {
    auto* w = open<SlipWindow>();
    w->press("editbtn");
    ASSERT_EQ(QApplication::focusWidget(), w->customer->text1());  // the grid not entered yet
    w->grid->insertLine();
    EXPECT_EQ(w->lines().rowsInOrder(), 0);

    seedLines(1);
    w->lines().requery();
    w->lines().top();
    w->grid->deleteLine();
    // The grid's own focus handling gives the empty set a first blank line.
    EXPECT_EQ(shown(w->lines()), QStringList({"0:"}));
}

TEST_F(XbrowseTest, CopyLeavesMemoFieldsEmpty) {
    rt::database().exec("INSERT INTO st.salc (salcno) VALUES ('S1')");
    for (const char* g : {"G1", "G2", "G3"})
        rt::database().exec("INSERT INTO st.sitem (salcno, goodno, desc2, line_no) VALUES ('S1', ?, ?, 0)",
                            {QString::fromLatin1(g), QStringLiteral("說明") + QString::fromLatin1(g)});
    auto* w = open<fw::StdForms>(QStringLiteral("salc"));
    w->session().openView("salc_v");
    db::Cursor& l = w->session().openView("sitem_v");
    auto* grid = new Xbrowse(w->form());
    grid->pbrowselect = "sitem_v";
    grid->show();
    w->setPcondflag(fw::ModeEdit);
    ASSERT_EQ(l.rowsInOrder(), 3);
    l.gotoRow(1);
    grid->copyLine();
    ASSERT_EQ(l.rowsInOrder(), 4);
    QStringList rows;
    for (int i = 0; i < 4; ++i) {
        l.gotoRow(i);
        rows << l.number("line_no").toString(0) + ":" + l.text("goodno") + ":" + l.text("desc2");
    }
    EXPECT_EQ(rows, QStringList({"1:G1:說明G1", "2:G2:說明G2", "3:G3:說明G3", "4:G2:"}));
}

TEST_F(XbrowseTest, CharacterLineNumbersAreKept) {
    rt::database().exec("INSERT INTO st.kind (kindno, line_no) VALUES ('K1', '01'), ('K2', '02')");
    auto* w = open<KindWindow>();
    w->setPcondflag(fw::ModeEdit);
    db::Cursor& k = w->session().at("kind_v");
    auto rows = [&] {
        QStringList out;
        for (int i = 0; i < k.rowsInOrder(); ++i)
            out << k.rowInOrder(i).values[k.columnIndex("kindno")].toString() + "/" +
                       k.rowInOrder(i).values[k.columnIndex("line_no")].toString();
        return out;
    };
    k.gotoRow(0);
    w->grid->insertLine();
    EXPECT_EQ(rows(), QStringList({"K1/01", "/", "K2/02"}));
    k.gotoRow(0);
    w->grid->copyLine();
    EXPECT_EQ(rows(), QStringList({"K1/01", "/", "K2/02", "K1/01"}));
    EXPECT_EQ(k.position(), 0);  // without a line number the first row stays current
    k.gotoRow(1);
    setSetting(u'1', 26, "0");
    w->grid->deleteLine();
    EXPECT_EQ(rows(), QStringList({"K1/01", "K2/02", "K1/01"}));
}

// ---- Modes ----

TEST_F(XbrowseTest, BrowseModeRefusesButtonsEditsAndNewRows) {
    seedLines(2);
    auto* w = open<SlipWindow>();
    ASSERT_EQ(w->pcondflag(), fw::ModeBrowse);
    Xbrowse* x = w->grid;
    for (const char* name : {"scmdbtn1", "scmdbtn2", "scmdbtn3"}) {
        auto* b = x->findChild<QPushButton*>(name);
        SCOPED_TRACE(name);
        QTest::mouseClick(b, Qt::LeftButton);
        test::clickButton(b);
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(shown(w->lines()), QStringList({"1:A", "2:B"}));
    EXPECT_FALSE(w->lines().hasChanges());

    activate(w);
    x->grid1()->setFocus(Qt::TabFocusReason);
    const QModelIndex last = x->model()->index(1, x->modelColumn(2));
    x->grid1()->setCurrentIndex(last);
    EXPECT_FALSE(x->model()->flags(last) & Qt::ItemIsEditable);
    QTest::keyClick(x->grid1(), Qt::Key_Down);
    QTest::keyClicks(x->grid1(), "Z");
    EXPECT_EQ(x->model()->rowCount(), 2);
    EXPECT_EQ(shown(w->lines()), QStringList({"1:A", "2:B"}));

    // In edit mode the same key at the last row adds one, and the window hears of it.
    QSignalSpy appended(x, &Xbrowse::rowAppended);
    w->press("editbtn");
    x->grid1()->setCurrentIndex(x->model()->index(1, x->modelColumn(2)));
    QTest::keyClick(x->grid1(), Qt::Key_Down);
    EXPECT_EQ(x->model()->rowCount(), 3);
    EXPECT_EQ(appended.count(), 1);
    EXPECT_EQ(x->model()->currentRow(), 2);
}

TEST_F(XbrowseTest, ReadOnlyColumnsTakeNoInput) {
    struct Case {
        const char* what;
        QStringList readOnly;  // the columns made read-only, by name
        int columns;
        const char* editable;  // one flag per column
    };
    const QStringList allButRemark{"line_no", "goodno", "tradeqty", "saleprice", "cost", "unit"};
    const Case cases[] = {
        {"all but the remark", allButRemark, 7, "0000001"},
        {"the first", {"line_no"}, 3, "011"},  // the columns not named are editable
        {"none", {}, 2, "11"},
    };
    seedLines(1);
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    const auto seven = [](const QStringList& readOnly) {
        QList<fw::GridColumn> columns;
        for (const char* f : {"line_no", "goodno", "tradeqty", "saleprice", "cost", "unit", "rem"}) {
            const fw::GridColumn c{f, f};
            columns << (readOnly.contains(QLatin1String(f)) ? fw::readOnlyColumn(c) : c);
        }
        return columns;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x->setColumns(seven(c.readOnly));
        w->setPcondflag(fw::ModeEdit);
        QString flags;
        for (int n = 1; n <= c.columns; ++n) flags += x->columnEditable(n) ? u'1' : u'0';
        EXPECT_EQ(flags, QString::fromLatin1(c.editable));
        w->setPcondflag(fw::ModeBrowse);
        EXPECT_FALSE(x->columnEditable(c.columns));
    }
    // The same flags by the grid's property, as a screen script sets them.
    const struct {
        const char* mask;
        const char* editable;  // seven columns
    } masks[] = {{"0000001", "0000001"}, {"01", "0111111"}, {"", "1111111"}, {"1x0", "1101111"}};
    for (const auto& m : masks) {
        SCOPED_TRACE(m.mask);
        x->setColumns(seven({}));
        ASSERT_TRUE(x->setProperty("pbrowmark", QString::fromLatin1(m.mask)));
        EXPECT_EQ(x->property("pbrowmark").toString(), QString::fromLatin1(m.editable));
        w->setPcondflag(fw::ModeNew);
        QString flags;
        for (int n = 1; n <= 7; ++n) flags += x->columnEditable(n) ? u'1' : u'0';
        EXPECT_EQ(flags, QString::fromLatin1(m.editable));
        w->setPcondflag(fw::ModeBrowse);
    }
    // A read-only column opens no editor; an editable one does.
    x->setColumns(seven(allButRemark));
    w->setPcondflag(fw::ModeEdit);
    activate(w);
    QTableView* g = x->grid1();
    g->setFocus(Qt::TabFocusReason);
    g->setCurrentIndex(x->model()->index(0, x->modelColumn(2)));
    QTest::keyClicks(g, "Q");
    EXPECT_EQ(w->lines().text("goodno"), "A");
    g->setCurrentIndex(x->model()->index(0, x->modelColumn(7)));
    QTest::keyClicks(g, "Q");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Enter in the last column went on to a new line.
    ASSERT_EQ(w->lines().rowsInOrder(), 2);
    EXPECT_EQ(w->lines().rowInOrder(0).values[w->lines().columnIndex("rem")].toString(), "Q");
}

// ---- Typing as a user does ----

TEST_F(XbrowseTest, TypingLinesIntoAnEmptyGrid) {
    auto* w = open<SlipWindow>();
    MsgboxAnswerer answers{IdNo};
    Xbrowse* x = w->grid;
    QObject::connect(x, &Xbrowse::rowAppended, w, [w] {
        w->lines().setValue("line_no", w->lines().rowsInOrder());
    });
    w->press("editbtn");
    activate(w);
    x->grid1()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(w->lines().rowsInOrder(), 1);  // the grid gave the empty set a first line
    w->lines().setValue("line_no", 1);
    x->grid1()->setCurrentIndex(x->model()->index(0, x->modelColumn(2)));
    auto type = [&](const QString& text) {
        QTest::keyClicks(x->grid1(), text.left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != x->grid1());
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);  // to the next column, or down from the last
        QCoreApplication::sendPostedEvents();
    };
    type("G1");
    type("5");
    type("first");  // the last column: Enter goes down and adds the second line
    EXPECT_EQ(x->model()->currentRow(), 1);
    x->grid1()->setCurrentIndex(x->model()->index(1, x->modelColumn(2)));
    type("G2");
    // F3 in a cell saves what was typed, the open cell included.
    QTest::keyClicks(x->grid1(), "7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(answers.texts(), QStringList({"存檔完畢!是否繼續"}));
    EXPECT_EQ(stored(), QStringList({"1:G1", "2:G2"}));
    EXPECT_EQ(column("SELECT CAST(tradeqty AS INTEGER) || '/' || rem FROM st.opitem ORDER BY line_no"),
              QStringList({"5/first", "7/"}));
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
}

TEST_F(XbrowseTest, TheGridTakingTheFocusInEditModeStartsAtTheTop) {
    seedLines(3);
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    w->resize(1000, 500);  // every column in sight: the active cell counts from the grid's left
    w->press("editbtn");
    activate(w);
    w->lines().gotoRow(2);
    x->pactiverow = 1;
    x->pactivecol = 2;
    w->cmd->button("savebtn")->setFocus(Qt::TabFocusReason);
    x->grid1()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->lines().position(), 0);
    EXPECT_EQ(x->grid1()->currentIndex().column(), x->modelColumn(2));
    // Moving the cell keeps the active cell and the record number.
    x->grid1()->setCurrentIndex(x->model()->index(2, x->modelColumn(3)));
    EXPECT_EQ(x->pactiverow, 3);
    EXPECT_EQ(x->pactivecol, 3);
    EXPECT_EQ(x->pnowrecno, w->lines().rowid());
    EXPECT_EQ(w->lines().text("goodno"), "C");
}

void typeKey(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
// A click on the grid's visible cell at line `row`, shown column `n`.
void clickAt(Xbrowse* x, int row, int n) { clickCell(x->grid1(), x->model()->index(row, x->modelColumn(n))); }

TEST_F(XbrowseTest, HiddenColumnsKeepTheirPlaceInTheEditFlags) {
    // The hidden, read-only order number moves no shown column's flag.
    seedLines(1);
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    fw::GridColumn order{"salcno", "訂單單號"};
    order.hidden = true;
    fw::GridColumn label{"label", "說明"};
    label.compute = [](const db::Cursor&, const QVector<QVariant>&) { return QStringLiteral("-"); };
    x->setColumns({{"line_no", "項次"}, fw::readOnlyColumn(order), {"goodno", "貨號"}, fw::readOnlyColumn(label),
                   {"tradeqty", "數量"}, {"rem", "備註"}});
    ASSERT_EQ(x->columnCount(), 5);
    EXPECT_EQ(x->shownColumnOf("salcno"), 0);
    w->press("editbtn");
    activate(w);
    x->grid1()->setFocus(Qt::TabFocusReason);
    QString flags;
    for (int n = 1; n <= x->columnCount(); ++n) flags += x->columnEditable(n) ? u'1' : u'0';
    EXPECT_EQ(flags, "11011");  // line, goods, (label: read-only), quantity, remark
    // Typing reaches each editable column.
    clickAt(x, 0, 2);
    typeKeys("G7");
    typeKey(Qt::Key_Tab);
    typeKeys("9");
    typeKey(Qt::Key_Tab);
    typeKeys("ok");
    typeKey(Qt::Key_Tab);
    db::Cursor& l = w->lines();
    const auto& v = l.rowInOrder(0).values;
    EXPECT_EQ(v[l.columnIndex("goodno")].toString(), "G7");
    EXPECT_EQ(v[l.columnIndex("tradeqty")].value<Decimal>().toString(0), "9");
    EXPECT_EQ(v[l.columnIndex("rem")].toString(), "ok");
}

TEST_F(XbrowseTest, KeysMoveThroughTheCellsThatTakeInput) {
    seedLines(2);
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    fw::GridColumn label{"label", "說明"};
    label.compute = [](const db::Cursor&, const QVector<QVariant>&) { return QStringLiteral("-"); };
    x->setColumns({{"line_no", "序"}, {"goodno", "貨號"}, label, fw::readOnlyColumn({"cost", "成本"}),
                   {"tradeqty", "數量"}, {"rem", "備註"}});
    QObject::connect(x, &Xbrowse::rowAppended, w, [w] { w->lines().setValue("line_no", w->lines().rowsInOrder()); });
    w->press("editbtn");
    activate(w);
    x->grid1()->setFocus(Qt::TabFocusReason);
    auto at = [&] {
        const QModelIndex i = x->grid1()->currentIndex();
        return QStringLiteral("%1:%2").arg(i.row()).arg(x->model()->headerData(i.column(), Qt::Horizontal).toString());
    };
    clickAt(x, 0, 2);
    QStringList path{at()};
    for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab}) {
        typeKey(k);
        path << at();
    }
    // Tab passes over the computed and the read-only column and on to the next line.
    EXPECT_EQ(path, QStringList({"0:貨號", "0:數量", "0:備註", "1:序", "0:備註"}));
    // Enter after the last cell that takes input goes to the next line's first entry column.
    clickAt(x, 0, 6);
    typeKey(Qt::Key_Return);
    EXPECT_EQ(at(), "1:貨號");
    // Down from the last line adds one and starts it there too.
    clickAt(x, 1, 6);
    typeKey(Qt::Key_Down);
    EXPECT_EQ(w->lines().rowsInOrder(), 3);
    EXPECT_EQ(at(), "2:貨號");
    EXPECT_EQ(w->lines().number("line_no").toString(0), "3");
}

TEST_F(XbrowseTest, AKeyTypedOnACellTakesThePlaceOfItsText) {
    auto* w = editTwoLines();
    Xbrowse* x = w->grid;
    x->grid1()->setFocus(Qt::TabFocusReason);
    db::Cursor& l = w->lines();
    const int goods = l.columnIndex("goodno"), qty = l.columnIndex("tradeqty");
    clickAt(x, 0, 2);
    typeKeys("G001");
    typeKey(Qt::Key_Return);
    EXPECT_EQ(l.rowInOrder(0).values[goods].toString(), "G001");
    // Escape gives the cell its text back.
    clickAt(x, 1, 3);
    typeKeys("75");
    typeKey(Qt::Key_Escape);
    EXPECT_EQ(l.rowInOrder(1).values[qty].value<Decimal>().toString(0), "20");
    typeKeys("75");
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(l.rowInOrder(1).values[qty].value<Decimal>().toString(0), "75");
    // A cell entered by Tab opens with its text selected: typing replaces it.
    clickAt(x, 1, 2);
    typeKey(Qt::Key_F2);  // no code cell: nothing
    typeKeys("X");
    typeKey(Qt::Key_Tab);
    typeKeys("3");
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(l.rowInOrder(1).values[goods].toString(), "X");
    EXPECT_EQ(l.rowInOrder(1).values[qty].value<Decimal>().toString(0), "3");
}

// Keys typed at once after a click on the current cell, and after a fill by
// the window into the cell Tab opened, replace the cell's text.
TEST_F(XbrowseTest, KeysRightAfterAClickOrAFillReplaceTheCellsText) {
    auto* w = editTwoLines();
    Xbrowse* x = w->grid;
    db::Cursor& l = w->lines();
    const int goods = l.columnIndex("goodno"), qty = l.columnIndex("tradeqty");
    QTableView* g = x->grid1();
    auto click = [&](int row, int n) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(x->model()->index(row, x->modelColumn(n))).center());
    };
    // The window's rule for the goods left fills the quantity, queued as
    // windows queue their refreshes: it lands in the quantity's open cell.
    QObject::connect(x, &Xbrowse::cellLeft, w, [&](int row, int n) {
        if (n != 2) return;
        QTimer::singleShot(0, w, [&, row] {
            l.gotoRow(row);
            l.setValue(qty, 44);
            x->refresh();
        });
    });
    click(0, 2);
    click(0, 2);  // on the current cell: within the double-click time
    typeKeys("G7");
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(l.rowInOrder(0).values[goods].toString(), "G7");
    // Tab opened the quantity; the window fills it meanwhile.
    QCoreApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), g);
    ASSERT_EQ(l.rowInOrder(0).values[qty].value<Decimal>().toString(0), "44");
    typeKeys("5");
    typeKey(Qt::Key_Tab);
    EXPECT_EQ(l.rowInOrder(0).values[qty].value<Decimal>().toString(0), "5");
    typeKey(Qt::Key_Escape);  // the cell Tab opened closes before the bed does
}

TEST_F(XbrowseTest, ARefusedCellSaysSoOnceAndKeepsTheFocusWithItsTextSelected) {
    seedLines(1);
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    MsgboxAnswerer answers{IdOk, IdOk, IdOk};
    fw::GridColumn goods{"goodno", "貨號"};
    int checks = 0;
    goods.valid = [&](const QString& typed) -> std::optional<QString> {
        ++checks;
        if (typed == u"BAD") {
            msgbox(QStringLiteral("S 資料不存在,請重新輸入"));
            return std::nullopt;
        }
        return typed == u"bc471" ? QStringLiteral("G471") : typed;  // a bar code names its goods
    };
    QStringList left;
    QObject::connect(x, &Xbrowse::cellLeft, w, [&](int row, int n) { left << QStringLiteral("%1/%2").arg(row).arg(n); });
    x->setColumns({{"line_no", "序"}, goods, {"tradeqty", "數量"}});
    w->press("editbtn");
    activate(w);
    x->grid1()->setFocus(Qt::TabFocusReason);
    clickAt(x, 0, 2);
    left.clear();
    typeKeys("BAD");
    typeKey(Qt::Key_Tab);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(answers.texts(), QStringList{"資料不存在,請重新輸入"});
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->selectedText(), "BAD");
    EXPECT_TRUE(left.isEmpty());
    // Corrected: typing replaces the selected text and Tab goes on, once.
    typeKeys("bc471");
    typeKey(Qt::Key_Tab);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(w->lines().rowInOrder(0).values[w->lines().columnIndex("goodno")].toString(), "G471");
    EXPECT_EQ(x->grid1()->currentIndex().column(), x->modelColumn(3));
    EXPECT_EQ(left, QStringList{"0/2"});
    EXPECT_EQ(checks, 2);
}

// A column's leave rule runs as its cell is left by Tab or by a click on
// another cell, on the line left, in modes 1 and 3 only, and never after the
// column's check refused the value.
TEST_F(XbrowseTest, AColumnsLeaveRuleRunsOnTheLineLeftAfterItsCheck) {
    seedLines(2);
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    MsgboxAnswerer answers{IdOk, IdOk};
    QStringList ran;  // "rule line:goodno/tradeqty" of the line each rule stood on
    auto note = [&](const char* rule) {
        db::Cursor& l = w->lines();
        ran << QStringLiteral("%1 %2:%3/%4")
                   .arg(QLatin1String(rule))
                   .arg(l.currentIndex())
                   .arg(l.text("goodno").trimmed(), l.number("tradeqty").toString(0));
    };
    fw::GridColumn goods{"goodno", "貨號"};
    goods.left = [&] { note("goods"); };
    fw::GridColumn qty{"tradeqty", "數量"};
    qty.valid = [](const QString& typed) -> std::optional<QString> {
        if (typed.trimmed() != u"99") return typed;
        msgbox(QStringLiteral("W數量不可為 99"));
        return std::nullopt;
    };
    qty.left = [&] { note("qty"); };
    x->setColumns({{"line_no", "序"}, goods, qty, {"rem", "備註"}});

    // Browse: the cells are visited, no rule runs.
    activate(w);
    x->grid1()->setFocus(Qt::TabFocusReason);
    clickAt(x, 0, 2);
    clickAt(x, 0, 3);
    clickAt(x, 1, 2);
    clickAt(x, 0, 4);
    EXPECT_EQ(ran, QStringList{});

    w->press("editbtn");
    activate(w);
    x->grid1()->setFocus(Qt::TabFocusReason);
    clickAt(x, 0, 2);
    typeKeys("G7");
    typeKey(Qt::Key_Tab);  // the check passes: the rule sees the typed code
    EXPECT_EQ(ran, QStringList{"goods 0:G7/10"});
    typeKeys("99");
    typeKey(Qt::Key_Tab);  // refused: the cell stays open, no rule
    clickAt(x, 1, 2);      // refused again as a click takes the focus: the cell goes back to 10
    EXPECT_EQ(answers.texts(), (QStringList{"數量不可為 99", "數量不可為 99"}));
    EXPECT_EQ(ran, QStringList{"goods 0:G7/10"});
    EXPECT_EQ(x->grid1()->currentIndex().row(), 1);
    clickAt(x, 1, 3);  // left unchanged by a click: the rule runs all the same
    typeKeys("5");
    clickAt(x, 0, 4);
    EXPECT_EQ(ran, (QStringList{"goods 0:G7/10", "goods 1:B/20", "qty 1:B/5"}));
}

// ---- Number pictures and computed columns ----

TEST_F(XbrowseTest, PictureColumnShowsAndTakesNumbersByItsPicture) {
    seedLines(2);
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    fw::GridColumn qty{"tradeqty", "數量"};
    qty.picture = "999.99";
    x->setColumns({{"line_no", "序"}, {"goodno", "貨號"}, qty, {"rem", "備註"}});
    EXPECT_EQ(x->model()->index(0, x->modelColumn(3)).data().toString(), "10.00");
    w->press("editbtn");
    activate(w);
    struct Case {
        const char* typed;
        const char* stored;   // tradeqty of line 1 after leaving the cell
        bool refused;
    };
    const Case cases[] = {
        {"12.5", "12.5", false},
        {"999.99", "999.99", false},
        {"-99.5", "-99.5", false},   // the minus takes a digit place
        {"1.255", "10", true},       // too many decimals: refused, not rounded
        {"1000", "10", true},        // too many digits: refused, not cut
        {"-999", "10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->lines().gotoRow(0);
        w->lines().setValue("tradeqty", 10);
        x->refresh();
        MsgboxAnswerer answers;
        x->grid1()->setFocus(Qt::TabFocusReason);
        x->grid1()->setCurrentIndex(x->model()->index(0, x->modelColumn(3)));
        const QString typed = QString::fromLatin1(c.typed);
        QTest::keyClicks(x->grid1(), typed.left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
        QTest::keyClicks(editor, typed.mid(1));
        EXPECT_EQ(static_cast<QLineEdit*>(editor)->text(), typed);  // typed whole, judged on leaving
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
        w->lines().gotoRow(0);
        EXPECT_EQ(w->lines().number("tradeqty"), *Decimal::parse(QString::fromLatin1(c.stored)));
        if (c.refused)
            EXPECT_EQ(answers.texts(), QStringList{"輸入的數值不合格式 999.99,請重新輸入"});
        else
            EXPECT_TRUE(answers.texts().isEmpty());
    }
    // Letters are not taken at all.
    x->grid1()->setCurrentIndex(x->model()->index(1, x->modelColumn(3)));
    QTest::keyClicks(x->grid1(), "1");
    QTest::keyClicks(QApplication::focusWidget(), "a");
    EXPECT_EQ(static_cast<QLineEdit*>(QApplication::focusWidget())->text(), "1");
}

TEST_F(XbrowseTest, ANumberCellWithoutAPictureRefusesWhatIsNoNumberAndKeepsTheFocus) {
    seedLines(1);
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    w->press("editbtn");
    activate(w);
    struct Case {
        const char* typed;
        const char* stored;  // tradeqty after the cell is left
        bool refused;
    };
    const Case cases[] = {
        {"abc", "10", true},
        {"1x", "10", true},
        {"-", "10", true},
        {"1.2.3", "10", true},
        {"7.5", "7.5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A refused text leaves the 10 stored; the one number typed comes last.
        MsgboxAnswerer answers;
        clickAt(x, 0, 3);
        typeKeys(c.typed);
        typeKey(Qt::Key_Tab);
        QCoreApplication::sendPostedEvents();
        w->lines().gotoRow(0);
        EXPECT_EQ(w->lines().number("tradeqty"), *Decimal::parse(QString::fromLatin1(c.stored)));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (c.refused) {
            EXPECT_EQ(answers.texts(), QStringList{"欄位 tradeqty 的數值超出欄寬 N(13,3)"});
            ASSERT_TRUE(editor) << "the cell keeps the focus";
            EXPECT_EQ(editor->selectedText(), QString::fromLatin1(c.typed));
            EXPECT_EQ(x->grid1()->currentIndex().column(), x->modelColumn(3));
            typeKey(Qt::Key_Escape);
        } else {
            EXPECT_TRUE(answers.texts().isEmpty());
        }
        QCoreApplication::sendPostedEvents();
    }
    // Save clicked while the cell holds text: the same refusal, nothing written.
    const auto storedQty = [] {
        return rt::database().scalar("SELECT tradeqty FROM st.opitem WHERE tradeno = 'T001'").toDouble();
    };
    {
        MsgboxAnswerer answers;
        clickAt(x, 0, 3);
        typeKeys("abc");
        w->press("savebtn");
        EXPECT_EQ(answers.texts(), QStringList{"欄位 tradeqty 的數值超出欄寬 N(13,3)"});
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << "the cell keeps the focus";
        EXPECT_EQ(editor->selectedText(), "abc");
        EXPECT_EQ(storedQty(), 10);
        EXPECT_TRUE(w->cmd->button("savebtn")->isEnabled()) << "still editing";
    }
    // The number typed over it is saved.
    MsgboxAnswerer answers;
    typeKeys("8");
    w->press("savebtn");
    EXPECT_EQ(storedQty(), 8);
}

// ---- Dates ----

TEST_F(XbrowseTest, DateCellsShowAndTakeDatesAsTheDateFieldsDo) {
    rt::database().exec("INSERT INTO st.opitem (tradeno, line_no, goodno, shipdate) VALUES ('T001', 1, 'A', '2024-03-05')");
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    x->setColumns({{"line_no", "序"}, {"goodno", "貨號"}, {"shipdate", "出貨日"}, {"tradeqty", "數量"}});
    w->press("editbtn");
    activate(w);
    const struct {
        const char* format;  // setting 1/31
        const char* shown;   // 5 March 2024 as the cell shows it
        const char* typed;
        QDate stored;        // null: refused, the line keeps 5 March
        const char* after;   // the cell after Tab
    } cases[] = {
        {"0", "2024.03.05", "20261201", {2026, 12, 1}, "2026.12.01"},
        {"0", "2024.03.05", "2026.12.01", {2026, 12, 1}, "2026.12.01"},
        {"1", "03/05/2024", "12012026", {2026, 12, 1}, "12/01/2026"},
        {"2", "2024/03/05", "20261201", {2026, 12, 1}, "2026/12/01"},
        {"3", "05/03/2024", "01122026", {2026, 12, 1}, "01/12/2026"},
        {"0", "2024.03.05", "20230229", {}, "2024.03.05"},
        {"0", "2024.03.05", "202612", {}, "2024.03.05"},
    };
    const auto cellText = [x] { return x->model()->index(0, x->modelColumn(3)).data().toString(); };
    // The line's date as buffered, read without moving the window's line cursor.
    const auto lineDate = [w] { return w->lines().rowInOrder(0).values[w->lines().columnIndex("shipdate")].toDate(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed);
        setSetting(u'1', 31, QString::fromLatin1(c.format));
        rt::init(2);
        x->refresh();
        MsgboxAnswerer answers;
        // 5 March typed in the program's form first.
        clickAt(x, 0, 3);
        typeKeys(QString::fromLatin1(c.shown));
        typeKey(Qt::Key_Tab);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(cellText(), c.shown);
        ASSERT_EQ(lineDate(), QDate(2024, 3, 5));
        clickAt(x, 0, 3);
        typeKeys(QString::fromLatin1(c.typed));
        typeKey(Qt::Key_Tab);
        QCoreApplication::sendPostedEvents();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (c.stored.isValid()) {
            EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
            EXPECT_EQ(x->grid1()->currentIndex().column(), x->modelColumn(4));
        } else {
            // Refused once; the focus stays in the cell with its text selected, the line unchanged.
            EXPECT_EQ(answers.texts(), QStringList{"日期不正確,請重新輸入"});
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->selectedText().trimmed(), editor->text().trimmed());  // the mask's blanks aside
            EXPECT_EQ(x->grid1()->currentIndex().column(), x->modelColumn(3));
            typeKey(Qt::Key_Escape);
            QCoreApplication::sendPostedEvents();
        }
        EXPECT_EQ(lineDate(), c.stored.isValid() ? c.stored : QDate(2024, 3, 5));
        EXPECT_EQ(cellText(), c.after);
    }
}

TEST_F(XbrowseTest, ComputedColumnFollowsItsRowAndTakesNoInput) {
    seedLines(2);
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    fw::GridColumn label{"label", "說明"};
    label.compute = [](const db::Cursor& c, const QVector<QVariant>& v) {
        return QStringLiteral("貨號") + v[c.columnIndex("goodno")].toString();
    };
    x->setColumns({{"line_no", "序"}, label, {"goodno", "貨號"}});
    ASSERT_EQ(x->columnCount(), 3);
    EXPECT_EQ(x->shownColumnOf("label"), 2);
    EXPECT_EQ(x->model()->headerData(x->modelColumn(2), Qt::Horizontal).toString(), "說明");
    EXPECT_EQ(x->model()->index(1, x->modelColumn(2)).data().toString(), "貨號B");
    w->press("editbtn");
    activate(w);
    x->grid1()->setFocus(Qt::TabFocusReason);
    const QModelIndex computed = x->model()->index(0, x->modelColumn(2));
    EXPECT_FALSE(x->model()->flags(computed) & Qt::ItemIsEditable);
    x->grid1()->setCurrentIndex(computed);
    QTest::keyClicks(x->grid1(), "Q");
    EXPECT_EQ(QApplication::focusWidget(), x->grid1());  // no editor
    // Typing the code shows at once in the computed column.
    x->grid1()->setCurrentIndex(x->model()->index(0, x->modelColumn(3)));
    QTest::keyClicks(x->grid1(), "Z");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(computed.data().toString(), "貨號Z");
    w->lines().gotoRow(1);
    w->lines().setValue("goodno", "Y");
    x->refresh();
    EXPECT_EQ(x->model()->index(1, x->modelColumn(2)).data().toString(), "貨號Y");
}

// ---- Cell rules: leave, right-click, double-click, tooltips ----

TEST_F(XbrowseTest, CellLeftNamesTheCellLeftWithTheLineStillCurrentAndItsEditWritten) {
    seedLines(2);
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    QStringList left;  // "row/column:goods on the cursor/quantity written"
    QObject::connect(x, &Xbrowse::cellLeft, w, [&](int row, int n) {
        left << QStringLiteral("%1/%2:%3/%4").arg(row).arg(n).arg(w->lines().text("goodno"),
                                                                   w->lines().number("tradeqty").toString(0));
    });
    w->press("editbtn");
    activate(w);
    x->grid1()->setFocus(Qt::TabFocusReason);
    x->grid1()->setCurrentIndex(x->model()->index(0, x->modelColumn(3)));
    left.clear();
    QTest::keyClicks(x->grid1(), "4");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // to the next column
    x->grid1()->setCurrentIndex(x->model()->index(1, x->modelColumn(4)));  // to another row
    x->grid1()->setCurrentIndex(x->model()->index(1, x->modelColumn(4)));  // no move: nothing left
    EXPECT_EQ(left, QStringList({"0/3:A/4", "0/4:A/4"}));
}

TEST_F(XbrowseTest, TabFromTheLastCellThatTakesInputCountsItAsLeft) {
    seedLines(2);
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    QStringList left;  // "row/column:quantity written"
    QObject::connect(x, &Xbrowse::cellLeft, w,
                     [&](int row, int n) { left << QStringLiteral("%1/%2:%3").arg(row).arg(n).arg(w->lines().number("tradeqty").toString(0)); });
    w->press("editbtn");
    activate(w);
    x->grid1()->setFocus(Qt::TabFocusReason);
    clickAt(x, 1, 3);  // the last line's quantity
    left.clear();
    QTest::keyClicks(QApplication::focusWidget(), "7");
    typeKey(Qt::Key_Tab);  // to the remark, the last cell that takes input
    QTest::keyClicks(QApplication::focusWidget(), "x");
    typeKey(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(left, QStringList({"1/3:7", "1/4:7"}));
    EXPECT_EQ(x->grid1()->currentIndex(), x->model()->index(1, x->modelColumn(4)));
    EXPECT_EQ(w->lines().text("rem").trimmed(), "x");
}

TEST_F(XbrowseTest, AWindowRefreshingOnCellLeftLetsTheGridMoveToAnotherRow) {
    seedLines(2);
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    int left = 0;
    QObject::connect(x, &Xbrowse::cellLeft, w, [&](int, int) {
        ++left;
        w->refresh();
    });
    w->press("editbtn");
    x->grid1()->setCurrentIndex(x->model()->index(0, x->modelColumn(3)));
    left = 0;
    x->grid1()->setCurrentIndex(x->model()->index(1, x->modelColumn(3)));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(x->grid1()->currentIndex().row(), 1);
    EXPECT_EQ(w->lines().currentIndex(), 1);
}

TEST_F(XbrowseTest, ColumnActionsAndTipsActOnTheirOwnColumnsOnly) {
    seedLines(2);
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    QStringList acts;  // "action:goods of the current line"
    fw::GridColumn qty{"tradeqty", "數量"};
    qty.tip = QStringLiteral("按划鼠右鍵可輸入貨品明細資料");
    qty.rightClick = [&] { acts << "right:" + w->lines().text("goodno"); };
    qty.doubleClick = [&] { acts << "double:" + w->lines().text("goodno"); };
    x->setColumns({{"line_no", "序"}, {"goodno", "貨號"}, qty, {"rem", "備註"}});
    w->press("editbtn");
    activate(w);
    QWidget* port = x->grid1()->viewport();
    auto centre = [&](int row, int n) { return x->grid1()->visualRect(x->model()->index(row, x->modelColumn(n))).center(); };
    auto rightClick = [&](int row, int n) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, centre(row, n), port->mapToGlobal(centre(row, n)));
        QApplication::sendEvent(port, &e);
    };
    rightClick(1, 3);
    QTest::mouseDClick(port, Qt::LeftButton, {}, centre(0, 3));
    EXPECT_EQ(acts, QStringList({"right:B", "double:A"}));
    EXPECT_EQ(QApplication::focusWidget(), x->grid1());  // the double-click opened no editor
    EXPECT_EQ(x->model()->currentRow(), 0);
    // Other columns: no action; a double-click edits as before.
    rightClick(1, 4);
    QTest::mouseClick(port, Qt::LeftButton, {}, centre(1, 4));
    QTest::mouseDClick(port, Qt::LeftButton, {}, centre(1, 4));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(acts.size(), 2);
    EXPECT_NE(QApplication::focusWidget(), x->grid1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(x->model()->index(1, x->modelColumn(3)).data(Qt::ToolTipRole).toString(), qty.tip);
    EXPECT_TRUE(x->model()->index(1, x->modelColumn(4)).data(Qt::ToolTipRole).toString().isEmpty());
}

TEST_F(XbrowseTest, CheckColumnTogglesBySpaceOrClickWhereInputIsTaken) {
    seedLines(2);
    rt::database().exec("UPDATE st.opitem SET tradeqty = 0, rem = '1' WHERE line_no = 2");
    auto* w = open<SlipWindow>();
    Xbrowse* x = w->grid;
    fw::GridColumn qty{"tradeqty", "數量"};
    qty.check = true;
    qty.picture = "999.99";  // a check box shows no number
    fw::GridColumn rem{"rem", "備註"};
    rem.check = true;
    const auto columns = [&](bool qtyReadOnly) -> QList<fw::GridColumn> {
        return {{"line_no", "序"}, {"goodno", "貨號"}, qtyReadOnly ? fw::readOnlyColumn(qty) : qty, rem};
    };
    x->setColumns(columns(false));
    QAbstractItemModel* m = x->model();
    auto cell = [&](int row, int n) { return m->index(row, x->modelColumn(n)); };
    auto ticks = [&](int n) {
        QString out;
        for (int row = 0; row < m->rowCount(); ++row)
            out += cell(row, n).data(Qt::CheckStateRole).toInt() == Qt::Checked ? u'1' : u'0';
        return out;
    };
    // A number is ticked when not zero, a text when it reads as one.
    EXPECT_EQ(ticks(3), "10");
    EXPECT_EQ(ticks(4), "01");
    EXPECT_EQ(cell(0, 3).data().toString(), "");
    EXPECT_FALSE(m->flags(cell(0, 3)) & Qt::ItemIsUserCheckable);  // browse

    activate(w);
    QTableView* g = x->grid1();
    auto clickCell = [&](int row, int n) {
        const QRect r = g->visualRect(cell(row, n));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    };
    auto spaceOn = [&](int row, int n) {
        g->setFocus(Qt::TabFocusReason);
        g->setCurrentIndex(cell(row, n));
        QTest::keyClick(g, Qt::Key_Space);
    };
    // Browse mode: neither a click nor Space changes a box.
    clickCell(0, 3);
    spaceOn(1, 3);
    EXPECT_EQ(ticks(3), "10");

    w->press("editbtn");
    spaceOn(0, 3);
    EXPECT_EQ(ticks(3), "00");
    w->lines().gotoRow(0);
    EXPECT_EQ(w->lines().number("tradeqty"), Decimal(0));
    clickCell(1, 3);
    EXPECT_EQ(ticks(3), "01");
    w->lines().gotoRow(1);
    EXPECT_EQ(w->lines().number("tradeqty"), Decimal(1));
    clickCell(1, 4);  // text column: "0" written
    EXPECT_EQ(ticks(4), "00");
    w->lines().gotoRow(1);
    EXPECT_EQ(w->lines().text("rem").trimmed(), "0");
    spaceOn(0, 4);
    w->lines().gotoRow(0);
    EXPECT_EQ(w->lines().text("rem").trimmed(), "1");
    EXPECT_EQ(QApplication::focusWidget(), g);  // no editor opened

    // A read-only column keeps its boxes.
    x->setColumns(columns(true));
    m = x->model();
    spaceOn(0, 3);
    clickCell(1, 3);
    EXPECT_EQ(ticks(3), "01");

    // Saved as ticked.
    x->setColumns(columns(false));
    m = x->model();
    MsgboxAnswerer answers{IdNo};
    w->press("savebtn");
    EXPECT_EQ(column("SELECT CAST(tradeqty AS INTEGER) FROM st.opitem WHERE tradeno = 'T001' ORDER BY line_no"),
              (QStringList{"0", "1"}));
}

TEST_F(XbrowseTest, ButtonTipsInBothLanguages) {
    for (const auto& [english, tips] :
         {std::pair{false, QStringList({"插入一行", "刪除一行", "覆製一行"})},
          std::pair{true, QStringList({"Insert a row", "Delete a row", "Copy a row"})}}) {
        setSetting(u'0', 97, english ? "!" : "0");
        Xbrowse x;
        EXPECT_EQ(QStringList({x.scmdbtn1()->toolTip(), x.scmdbtn2()->toolTip(), x.scmdbtn3()->toolTip()}), tips);
    }
}

}  // namespace
}  // namespace zq::test
