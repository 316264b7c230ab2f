// The layout designer and the hand editor of layout files: editing through
// the tree and the property editor, the preview over the window's rows with
// the program's values, captions in the user's language, choice lists,
// items outside the page, saving, and refusing a file that is not a layout.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "framework/stdforms.h"
#include "platform/report/layout.h"
#include "printing/adjust.h"
#include "printing/designer.h"
#include "printing/printentry.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "gridtyping.h"
#include "widgettest.h"

namespace zq::test {
namespace {

using printing::DesignerWindow;
using printing::LayoutTextEditor;

// The smallest layout the tests share: a title item that fills its 8 mm band and a detail item
// that fills its 6 mm band. Several tests count on these numbers, on the node caption "欄位 code"
// built from the name code, and on the exact bytes, so a change here moves the expected values
// further down.
const char* kLayout = R"J({
  "page": {"paper": "A5"},
  "bands": {
    "title": {"height": 8, "items": [{"type": "text", "name": "head", "width": 60, "height": 8, "text": "客戶清單"}]},
    "detail": {"height": 6, "items": [
      {"type": "field", "name": "code", "width": 30, "height": 6, "expr": "ctmno"}]}
  }
}
)J";

// The window whose rows the preview shows: three customers.
class DataWindow : public fw::StdForms {
public:
    // Adds one local cursor, rep, to the window's own session, with a single ten-character column.
    // append comes before setValue in each round because the value goes into the row just added;
    // the first row, C001, is the one later tests look for in the preview.
    DataWindow() : StdForms(QStringLiteral("pctm")) {
        db::Cursor& c = session().add(db::Cursor::local(QStringLiteral("rep"), {db::FieldDef::parse("ctmno C(10)")}));
        for (const char* code : {"C001", "C002", "C003"}) {
            c.append();
            c.setValue("ctmno", code);
        }
    }
    // The pointer leads into this window's session, so it must not outlive the window. The tests
    // declare the window before the designer that receives the pointer, and C++ destroys locals in
    // reverse order, so the designer goes first.
    db::Cursor* rows() { return &session().at(QStringLiteral("rep")); }
};

// googletest builds a new fixture for each test, so each one starts with its own temporary folder
// and a fresh copy of the layout file. The helpers work on the real widgets with clicks and keys,
// and look up rows and nodes again on each call.
class DesignerTest : public ::testing::Test {
protected:
    // The program folder is set first and the rpt folder made before write, because opening a
    // QFile for writing does not create missing folders. Prints later name a layout without its
    // path, while the designer gets the full path; both mean a file under this rpt folder.
    void SetUp() override {
        rt::setProgramFolder(dir.path());
        QDir(dir.path()).mkpath("rpt");
        path = QDir(dir.path()).filePath("rpt/rptest.json");
        write(kLayout);
    }
    // Replaces the whole file, so a shorter text leaves no tail of a longer one. The QFile is
    // local, and its destruction on return flushes and closes the file before the next statement
    // can open it.
    void write(const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // An unreadable file comes back as an empty array, the same as an empty file, so a comparison
    // with a non-empty text fails in both cases.
    QByteArray read() const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The property editor's row of member `name`, -1 when not shown.
    static int row(DesignerWindow& d, const QString& name) {
        // The row is found by the format's own member name, kept in the user role of column 0; the
        // text there is a caption that changes with the language. The index holds only until the
        // table is rebuilt, which a typed value causes, so callers ask again instead of keeping
        // it.
        QTableWidget* t = d.properties();
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0)->data(Qt::UserRole).toString() == name) return r;
        return -1;
    }
    // Null covers two cases: the node shows no such member, or the member is typed text with no
    // combo box in its cell. Callers that need to tell them apart ask row first.
    static QComboBox* choices(DesignerWindow& d, const QString& name) {
        const int r = row(d, name);
        return r < 0 ? nullptr : qobject_cast<QComboBox*>(d.properties()->cellWidget(r, 1));
    }
    // The value of a row as the format writes it (the shown text of `kind`).
    static QString property(DesignerWindow& d, const QString& name) {
        const int r = row(d, name);
        if (r < 0) return {};
        // For a list the entry's data is returned, not its caption: an alignment shown as 靠右 reads
        // as "right" here. That lets tests compare with the same strings they would find in the
        // file, whatever the language.
        if (QComboBox* list = choices(d, name)) return list->currentData().toString();
        return d.properties()->item(r, 1)->text();
    }
    // Opens the designer on the screen and makes it the window that takes the keys.
    static void open(DesignerWindow& d) {
        // Keys go to the active window, so showing it is not enough. A fatal assertion inside a
        // helper returns only from the helper, which is why tests wrap such calls in
        // ASSERT_NO_FATAL_FAILURE when they cannot go on without them.
        d.show();
        ASSERT_TRUE(activateWindowOf(&d));
    }
    // Clicks the tree node whose caption starts with `caption`.
    static void clickNode(DesignerWindow& d, const QString& caption) {
        // The iterator visits parents before their children, and the first caption that begins
        // with the text wins. A prefix must therefore be long enough to be unique among the nodes
        // above the wanted one.
        for (QTreeWidgetItemIterator it(d.tree()); *it; ++it) {
            if (!(*it)->text(0).startsWith(caption)) continue;
            if (QApplication::activeWindow() != &d) {
                ASSERT_TRUE(activateWindowOf(&d));  // as the click does
            }
            clickCell(d.tree(), d.tree()->indexFromItem(*it));
            // Checks that the click really moved the current item. Without this, a click that
            // misses would leave the former node's properties in the table and the next typed
            // value would go to the wrong node.
            ASSERT_EQ(d.tree()->currentItem(), *it) << caption.toStdString() << " takes no click";
            return;
        }
        FAIL() << "no node " << caption.toStdString();
    }
    // Types `value` into the property editor's row of `member` (a click on
    // its value, F2, the text over the old one, Enter), or picks the entry
    // of value `value` from its list (a click opens it, arrow keys and Enter
    // choose).
    static void typeProperty(DesignerWindow& d, const QString& member, const QString& value) {
        QTableWidget* t = d.properties();
        const int r = row(d, member);
        ASSERT_GE(r, 0) << "no property " << member.toStdString();
        // The table can have more rows than fit on the screen, and a mouse click reaches only a
        // cell that lies inside the visible part.
        t->scrollToItem(t->item(r, 1));
        if (QApplication::activeWindow() != &d) {
            ASSERT_TRUE(activateWindowOf(&d));  // as the click does
        }
        if (auto* list = qobject_cast<QComboBox*>(t->cellWidget(r, 1))) {
            // The entry is looked up by its data, so value is the format's spelling and not the
            // caption. findData gives -1 for an unknown value, and the assertion stops here before
            // any key is sent.
            const int at = list->findData(value);
            ASSERT_GE(at, 0) << member.toStdString() << " offers no " << value.toStdString();
            QTest::mouseClick(list, Qt::LeftButton);
            QAbstractItemView* popup = list->view();
            // The list opens through the event loop, so the keys have to wait until its view is
            // visible; after two seconds the helper gives up with a failure.
            ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 2000)) << member.toStdString();
            // The start index is read once and the loop counts steps from it, as the keys move
            // only the highlight in the open list and Return makes it the choice. From entry 0 to
            // entry 2 this sends Down twice and the second loop sends nothing; for the entry
            // already chosen only Return is sent.
            for (int i = list->currentIndex(); i < at; ++i) QTest::keyClick(popup, Qt::Key_Down);
            for (int i = list->currentIndex(); i > at; --i) QTest::keyClick(popup, Qt::Key_Up);
            QTest::keyClick(popup, Qt::Key_Return);
            QCoreApplication::processEvents();
            return;
        }
        clickCell(t, t->model()->index(r, 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        // F2 hands the focus to the cell's editor. If the table still has it, no editor opened,
        // and the keys that follow would move through the table instead of changing the value.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != t) << member.toStdString() << ": no editor opened";
        // Selecting the whole old text makes the first typed character replace it. An empty value
        // types no character, so the selected text has to be removed with Delete instead.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (value.isEmpty()) QTest::keyClick(editor, Qt::Key_Delete);  // emptied
        typeKeys(value);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();  // the editor closes after the key
    }
    // Enters `value` for `member` as typeProperty does and answers whether
    // the designer took it: not when the node shows no such member, its row
    // takes no typing, its list offers no such entry, or the designer names the value as refused and
    // keeps the layout.
    static bool enter(DesignerWindow& d, const QString& member, const QString& value) {
        // Two ways to fail are settled before any key is sent: no such row, and a row whose list
        // lacks the value or whose cell is not editable. typeProperty would record these as test
        // failures, while here they are ordinary answers.
        const int r = row(d, member);
        if (r < 0) return false;
        if (QComboBox* list = choices(d, member)) {
            if (list->findData(value) < 0) return false;
        } else if (!(d.properties()->item(r, 1)->flags() & Qt::ItemIsEditable)) {
            return false;
        }
        // This is a copy, taken before typing, so that the comparison after the edit sees the
        // layout as it was. The caption is read early for the same reason: the table may hold new
        // items once the value is in.
        const report::Layout before = d.layout();
        const QString caption = d.properties()->item(r, 0)->text();
        typeProperty(d, member, value);
        const bool refused = d.status()->text().startsWith(QStringLiteral("屬性 %1 的值不正確").arg(caption));
        // False needs both signs together: the layout is unchanged and the status line names this
        // member as refused. Typing the value a member already has changes nothing but is not
        // refused either, so it counts as taken.
        return !(d.layout() == before) || !refused;
    }
    static void click(DesignerWindow& d, const char* button) {
        clickButton(d.findChild<QAbstractButton*>(QString::fromLatin1(button)));
    }
    // Clicks "存檔" and answers whether the file was saved.
    static bool save(DesignerWindow& d) {
        // Both conditions matter. A layout without edits is unmodified even before the click, so
        // only the status text shows that saving took place; the text alone would not show that
        // the edits are no longer pending.
        click(d, "savebtn");
        return !d.modified() && d.status()->text() == QStringLiteral("已存檔");
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(DesignerTest, EditAndSaveThroughTheTree) {
    DataWindow data;
    DesignerWindow d(path, &data, data.rows());
    ASSERT_NO_FATAL_FAILURE(open(d));
    ASSERT_TRUE(d.valid());
    // The preview runs over the window's rows.
    EXPECT_TRUE(d.previewError().isEmpty()) << d.previewError().toStdString();
    // Three detail rows of 6 mm and the 8 mm title need 26 mm, far less than the height of an A5
    // page, so one page is expected.
    EXPECT_EQ(d.previewPages(), 1);
    EXPECT_FALSE(d.preview()->pixmap().isNull());

    ASSERT_NO_FATAL_FAILURE(clickNode(d, "欄位 code"));
    EXPECT_EQ(property(d, "expr"), "ctmno");
    // The expression holds quotes, brackets and plus signs, which must pass through the editor and
    // then through the JSON file unchanged. Line by line below, the same text is expected from the
    // loaded file.
    typeProperty(d, "expr", "'[' + ctmno + ']'");
    typeProperty(d, "x", "12.5");
    EXPECT_TRUE(d.modified());
    EXPECT_TRUE(d.previewError().isEmpty());
    ASSERT_NO_FATAL_FAILURE(clickNode(d, "版面設定"));
    // Booleans are picked from a list, so the value is the entry's data "true" and not the word
    // the user sees.
    typeProperty(d, "landscape", "true");

    QTest::mouseClick(d.findChild<QAbstractButton*>("savebtn"), Qt::LeftButton);
    EXPECT_FALSE(d.modified());
    // Loaded from the disk and not taken from the designer, so the checks cover what was written.
    // The size is asserted first because the lines after it index the first item.
    const report::Layout saved = report::Layout::load(path);
    ASSERT_EQ(saved.detail.items.size(), 1);
    EXPECT_EQ(saved.detail.items[0].expr, "'[' + ctmno + ']'");
    EXPECT_DOUBLE_EQ(saved.detail.items[0].x, 12.5);
    EXPECT_TRUE(saved.page.landscape);
    EXPECT_EQ(saved.page.paper, "A5");
    EXPECT_EQ(saved.title.items[0].text, "客戶清單") << "what was not edited is kept";
}

TEST_F(DesignerTest, AddAndRemoveItems) {
    // No window and no rows are handed over: editing and saving work without data to preview.
    DesignerWindow d(path, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(d));
    // The shared layout has no summary band, yet the tree has a node for it. Adding an item there
    // is what brings the band into the file, as summary.present shows after loading.
    ASSERT_NO_FATAL_FAILURE(clickNode(d, "報表總計"));
    click(d, "additembtn");
    // The kind row is readable straight after the click, with no node chosen in between, so the
    // new item has become the current one, and it starts as a text item.
    EXPECT_EQ(property(d, "kind"), "文字");
    typeProperty(d, "text", "合計");
    ASSERT_TRUE(save(d));
    report::Layout saved = report::Layout::load(path);
    EXPECT_TRUE(saved.summary.present);
    ASSERT_EQ(saved.summary.items.size(), 1);
    EXPECT_EQ(saved.summary.items[0].text, "合計");

    ASSERT_NO_FATAL_FAILURE(clickNode(d, "欄位 code"));
    // The button acts on the current tree node, which is why the field is clicked first. With its
    // only item gone, the detail band must still load, now with an empty list.
    click(d, "delitembtn");
    ASSERT_TRUE(save(d));
    saved = report::Layout::load(path);
    EXPECT_TRUE(saved.detail.items.isEmpty());
}

TEST_F(DesignerTest, InvalidValuesAreRefused) {
    // The refused values fail in different ways: not a number, a negative height, zero copies, a
    // font the layout does not define, a paper size that is not offered. "middle" is a value of
    // valign but not of align, and the kind of an existing item cannot be changed.
    struct Case {
        const char* node;
        const char* property;
        const char* value;
    } cases[] = {
        {"欄位 code", "x", "abc"},       {"欄位 code", "height", "-1"},  {"欄位 code", "align", "middle"},
        {"欄位 code", "font", "nosuch"}, {"欄位 code", "wrap", "maybe"}, {"版面設定", "paper", "Q9"},
        {"版面設定", "copies", "0"},      {"明細", "height", "x"},         {"欄位 code", "kind", "line"},
    };
    DesignerWindow d(path, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(d));
    // One snapshot serves all the cases, which run on the same designer. If a refused value left
    // even part of itself behind, the comparison after the loop would find it.
    const report::Layout before = d.layout();
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(clickNode(d, c.node)) << c.node;
        EXPECT_FALSE(enter(d, c.property, c.value)) << c.node << " " << c.property;
    }
    EXPECT_TRUE(d.layout() == before);
    EXPECT_FALSE(d.modified());
}

TEST_F(DesignerTest, PreviewErrorLeavesTheDesignerUsable) {
    DataWindow data;
    DesignerWindow d(path, &data, data.rows());
    ASSERT_NO_FATAL_FAILURE(open(d));
    ASSERT_NO_FATAL_FAILURE(clickNode(d, "欄位 code"));
    // The designer takes this value, since it is a well-formed expression: ctmno.no gives
    // undefined, and only reading x from that raises the TypeError, when the preview runs. Hence
    // enter answers true while previewError is filled.
    ASSERT_TRUE(enter(d, "expr", "ctmno.no.x"));
    EXPECT_TRUE(d.previewError().contains("TypeError")) << d.previewError().toStdString();
    // Putting a working expression back must clear the error and bring the page back, without
    // opening the designer again.
    ASSERT_TRUE(enter(d, "expr", "ctmno"));
    EXPECT_TRUE(d.previewError().isEmpty());
    EXPECT_EQ(d.previewPages(), 1);
}

// The preview hands a layout the sources the print that prints on it
// declares, as the print does: a relation into an open table the print does
// not hand over fails in the preview with the print's own message. A layout
// no print prints on reads the open tables it names itself (its relations'
// sources, the sources its lookups name), and no other.
TEST_F(DesignerTest, PreviewReadsOnlyWhatThePrintOnTheLayoutDeclares) {
    // A relation that finds the row of goods whose goodno equals ctmno and reads its goodname as
    // gd.goodname. For C001 the item gives "C001 [ONE]" when goods can be reached. The same text
    // is stored under two names, so any difference in the results comes from the print declaration
    // and not from the layout.
    const QByteArray related =
        R"J({"relations": [{"alias": "gd", "source": "goods", "key": "ctmno", "targetKey": "goodno"}],
      "bands": {"detail": {"height": 6, "items": [
        {"type": "field", "name": "code", "width": 90, "height": 6, "expr": "ctmno + ' [' + gd.goodname + ']'"}]}}})J";
    // A lookup into a source named in the code, and into one whose name only the run computes.
    const QByteArray looked = R"J({"bands": {"detail": {"height": 6, "items": [
        {"type": "field", "name": "code", "width": 90, "height": 6,
         "expr": "ctmno + ' [' + lookup('goods', 'goodno', ctmno, 'goodname') + ']'"}]}}})J";
    // Here the source's name is the value of a variable, so the expression's text does not show
    // which table it needs. That is why this layout fails with the lookup's own error, while the
    // one that names 'goods' in the expression reads it.
    const QByteArray computed = R"J({"variables": [{"name": "cSrc", "init": "'goods'"}],
      "bands": {"detail": {"height": 6, "items": [
        {"type": "field", "name": "code", "width": 90, "height": 6,
         "expr": "ctmno + ' [' + lookup(cSrc, 'goodno', ctmno, 'goodname') + ']'"}]}}})J";
    for (const auto& [name, text] : {std::pair{"rpowned", related}, {"rpfree", related}, {"rplooked", looked},
                                     {"rpcomputed", computed}}) {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("rpt/%1.json").arg(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    DataWindow data;
    // Only C001 gets a matching row, which is enough because the checks read just the first line
    // of the page. The table is open in the window's session throughout, so the cases that report
    // it as not open are about what the layout was handed.
    db::Cursor& goods = data.session().add(db::Cursor::local(
        QStringLiteral("goods"), {db::FieldDef::parse("goodno C(10)"), db::FieldDef::parse("goodname C(40)")}));
    goods.append();
    goods.setValue("goodno", "C001");
    goods.setValue("goodname", "ONE");
    // A second open table gives the case that declares ctm alone something real to declare. The
    // relation to goods must still fail there: one declared source does not open the way to
    // another.
    data.session().add(db::Cursor::local(QStringLiteral("ctm"), {db::FieldDef::parse("ctmno C(10)")}));

    const QString missing = "報表格式 rpowned, 區段 relations, 項目 gd: 關聯 gd 的資料來源 goods 未開啟";
    const struct {
        const char* layout;
        QStringList declared;  // the sources the print on it declares
        QString error;         // the preview's, or none and the first line
        QString first;
    } cases[] = {
        {"rpowned", {"goods"}, {}, "C001 [ONE]"},
        {"rpowned", {"ctm", "goods"}, {}, "C001 [ONE]"},
        {"rpowned", {"ctm"}, missing, {}},
        {"rpowned", {}, missing, {}},
        {"rpfree", {}, {}, "C001 [ONE]"},
        {"rplooked", {}, {}, "C001 [ONE]"},
        {"rpcomputed", {}, "報表格式 rpcomputed, 區段 detail, 項目 code: Error: lookup: 資料來源 goods 未開啟", {}},
    };
    // Kept to be put back after the loop, since the outputs are shared by the whole process. The
    // replacement below captures local variables by reference and must not remain in place when
    // this test returns.
    const printing::Outputs saved = printing::outputs();
    QString printed;
    // Instead of showing a preview window, the print's output stores the first line of its first
    // page. value(0) yields an empty string for a page without lines, so an empty result needs no
    // special case.
    printing::outputs().preview = [&](const printing::ReportJob&, const report::Document& doc, QWidget*) {
        printed = doc.pageText(0).value(0);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.layout, c.declared.join(u',')).toStdString());
        const bool owned = QLatin1String(c.layout) == QLatin1String("rpowned");
        // The same print is declared again in each rpowned case with other sources. The expected
        // results differ from case to case, so the latest declaration has to be the one that
        // counts, and it must be made before the designer opens the layout.
        if (owned) printing::declarePrint({.print = "pownedtest", .layouts = {"rpowned"}, .sources = c.declared});
        MsgboxAnswerer answers;
        DesignerWindow d(QDir(dir.path()).filePath(QStringLiteral("rpt/%1.json").arg(c.layout)), &data, data.rows());
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        // The preview is brought to the front before it is read; the assertion on the view index
        // confirms that the designer really shows that page.
        test::showPageOf(d.preview());
        ASSERT_EQ(d.views()->currentIndex(), 1);
        EXPECT_EQ(d.previewError().toStdString(), c.error.toStdString());
        if (c.error.isEmpty()) {
            EXPECT_EQ(d.status()->text().toStdString(), "");
            ASSERT_EQ(d.previewPages(), 1);
            EXPECT_FALSE(d.preview()->pixmap().isNull());
            EXPECT_EQ(d.previewDocument().pageText(0).value(0).toStdString(), c.first.toStdString());
        } else {
            // On failure the message appears in the status line as well, and no picture is left
            // standing that could be taken for the current layout's preview.
            EXPECT_EQ(d.status()->text().toStdString(), c.error.toStdString());
            EXPECT_TRUE(d.preview()->pixmap().isNull());
        }
        d.close();
        if (!owned) continue;
        // The print on the layout, handed the same sources, says the same.
        printing::ReportInput in;
        in.session = &data.session();
        in.sources = c.declared;
        in.cursor = data.rows();
        // Emptied before each print, as a print that fails never calls the preview output. The
        // variable then stays empty, which equals the empty first line of the failing cases,
        // instead of holding the line of the case before.
        printed.clear();
        printing::xReport2(printing::KindPreview, QString::fromLatin1(c.layout), 0, 0, {}, in);
        EXPECT_EQ(printed.toStdString(), c.first.toStdString());
        if (!c.error.isEmpty()) {
            // The print reports its error in a message box, where the designer uses its status
            // line. The text must be the same, word for word.
            EXPECT_TRUE(answers.texts().contains(c.error)) << answers.texts().join(u'|').toStdString();
        }
    }
    printing::outputs() = saved;

    // A relation the text editor adds reads its source once the layout is read again.
    printing::setEditorRunner([&related](QDialog& dlg) {
        // Stands in for running the editor as a modal dialog: it fills in the text, presses save
        // and returns 1, the value of QDialog::Accepted. Any other dialog gets 0, the value of
        // QDialog::Rejected.
        auto* e = qobject_cast<LayoutTextEditor*>(&dlg);
        if (!e) return 0;
        e->show();
        fillMemo(e->editor(), QString::fromUtf8(related));
        clickButton(e->findChild<QAbstractButton*>("savebtn"));
        return 1;
    });
    DesignerWindow d(path, &data, data.rows());
    ASSERT_NO_FATAL_FAILURE(open(d));
    ASSERT_EQ(d.previewDocument().pageText(0).value(1).toStdString(), "C001");
    click(d, "textbtn");
    // The runner is shared state like the outputs, so it is cleared as soon as the button's click
    // has returned and cannot answer for dialogs in later tests.
    printing::setEditorRunner({});
    EXPECT_EQ(d.previewError().toStdString(), "");
    EXPECT_EQ(d.previewDocument().pageText(0).value(0).toStdString(), "C001 [ONE]");
}

TEST_F(DesignerTest, NewLayoutIsWrittenWhenSaved) {
    // No file of this name exists, and the designer treats that as a new layout rather than an
    // error: it is valid from the start and is written only by save.
    const QString fresh = QDir(dir.path()).filePath("rpt/rpnew.json");
    DesignerWindow d(fresh, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(d));
    EXPECT_TRUE(d.valid());
    EXPECT_FALSE(QFile::exists(fresh)) << "opening creates nothing";
    ASSERT_TRUE(save(d));
    EXPECT_NO_THROW(report::Layout::load(fresh));
}

TEST_F(DesignerTest, JsonErrorIsRefusedWithItsLine) {
    // The second comma after the height is the error, and it is on the third line of the text: "{"
    // is the first and "bands" the second. Both the designer and the hand editor must name that
    // line.
    const QByteArray broken = "{\n  \"bands\": {\n    \"detail\": {\"height\": 6,,}\n  }\n}\n";
    write(broken);
    MsgboxAnswerer answers;
    DesignerWindow d(path, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(d));
    EXPECT_FALSE(d.valid());
    EXPECT_FALSE(d.findChild<QAbstractButton*>("savebtn")->isEnabled());
    // Calls save directly as well, because a disabled button only stops the mouse; the refusal has
    // to hold inside save itself.
    EXPECT_FALSE(d.save());
    EXPECT_TRUE(d.previewError().contains("第 3 行")) << d.previewError().toStdString();

    // The hand editor refuses to save it, and saves it once it is a layout.
    LayoutTextEditor e(path, broken);
    e.show();
    auto* status = e.findChild<QLabel*>("status");
    const auto press = [&e](const char* button) { clickButton(e.findChild<QAbstractButton*>(button)); };
    press("checkbtn");
    EXPECT_TRUE(status->text().contains("第 3 行"));
    press("savebtn");
    EXPECT_FALSE(e.saved());
    // One message for two presses: checking reports only in the status label, and it is the
    // refused save that raises the warning box.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_TRUE(answers.last().text.contains("第 3 行"));
    EXPECT_EQ(read(), broken) << "the file is left as it was";
    // A member the format does not know is refused too, with its place.
    fillMemo(e.editor(), "{\"bands\": {\"detail\": {\"heigth\": 6}}}");
    press("checkbtn");
    EXPECT_TRUE(status->text().contains("heigth"));
    fillMemo(e.editor(), kLayout);
    press("checkbtn");
    EXPECT_EQ(status->text(), "格式正確");
    press("savebtn");
    EXPECT_TRUE(e.saved());
    // The bytes are compared, not the loaded layout: the hand editor writes the user's text as
    // typed, with its line breaks and spacing.
    EXPECT_EQ(read(), QByteArray(kLayout));
}

TEST_F(DesignerTest, TextEditorFromTheDesignerReloadsTheLayout) {
    // The comma before the closing brace makes this invalid JSON, so the designer opens without a
    // usable layout and the text editor is the way to correct it.
    write("{\"bands\": {\"detail\": {\"height\": 6,}}}");
    printing::setEditorRunner([](QDialog& dlg) {
        auto* e = qobject_cast<LayoutTextEditor*>(&dlg);
        if (!e) return 0;
        e->show();
        fillMemo(e->editor(), kLayout);
        clickButton(e->findChild<QAbstractButton*>("savebtn"));
        return 1;
    });
    DesignerWindow d(path, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(d));
    EXPECT_FALSE(d.valid());
    click(d, "textbtn");
    printing::setEditorRunner({});
    EXPECT_TRUE(d.valid());
    // valid alone would not show that the window was refilled. The field's node comes from the
    // text saved in the editor, so being able to click it proves that the tree was built again.
    EXPECT_NO_FATAL_FAILURE(clickNode(d, "欄位 code"));
}

TEST_F(DesignerTest, ClosingWithChangesAsks) {
    // The three answers and their outcome: Cancel keeps the window and the file, No closes and
    // leaves the file alone, Yes closes after writing.
    struct Case {
        int answer;
        bool closes;
        bool saved;
    } cases[] = {{IdCancel, false, false}, {IdNo, true, false}, {IdYes, true, true}};
    for (const Case& c : cases) {
        // Each round starts from the shared layout again, and its text does not contain "renamed".
        // A file left by a round that saved would make the check of a later one meaningless.
        write(kLayout);
        DesignerWindow d(path, nullptr);
        ASSERT_NO_FATAL_FAILURE(open(d));
        ASSERT_NO_FATAL_FAILURE(clickNode(d, "欄位 code"));
        ASSERT_TRUE(enter(d, "name", "renamed"));
        MsgboxAnswerer answers{c.answer};
        click(d, "closebtn");
        EXPECT_EQ(answers.count(), 1);
        EXPECT_EQ(d.isVisible(), !c.closes) << c.answer;
        EXPECT_EQ(read().contains("renamed"), c.saved) << c.answer;
    }
}

// The band view: a press chooses the item in the tree, dragging moves it
// inside its band, dragging the corner handle resizes it.
TEST_F(DesignerTest, DragMovesAndResizesItems) {
    DesignerWindow d(path, nullptr);
    d.show();
    printing::BandView* view = d.bandView();
    ASSERT_TRUE(view);
    // Pixels per millimetre in the band view. The drag distances are built from it, so the cases
    // are stated in millimetres and stay right if the scale changes, as long as the whole-pixel
    // distances still convert to the expected values.
    const double k = printing::BandView::kScale;
    const QRect title = view->itemRect("title", 0);
    ASSERT_FALSE(title.isNull());

    // A press without a move chooses the item and changes nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, title.center());
    EXPECT_TRUE(d.tree()->currentItem()->text(0).startsWith("文字 head"));
    EXPECT_FALSE(d.modified());

    struct Case {
        const char* what;
        bool handle;
        QPoint by;  // pixels
        // The expected values build on each other, starting from x 0, y 0 and 30 by 6 mm. The
        // second drag goes from x 10 to -40, held at 0, and y stays 0 because the item is as high
        // as its band. The third gives 30 + 5 = 35 and 6 + 2 = 8; the last would give -25 and -22
        // and stops at 0.5 each.
        double x, y, width, height;
    } cases[] = {
        {"moved right by 10 mm", false, QPoint(int(10 * k), 0), 10, 0, 30, 6},
        {"kept inside its band", false, QPoint(int(-50 * k), int(20 * k)), 0, 0, 30, 6},
        {"resized by the handle", true, QPoint(int(5 * k), int(2 * k)), 0, 0, 35, 8},
        {"never below half a millimetre", true, QPoint(int(-60 * k), int(-30 * k)), 0, 0, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asked for again in each round, since the case before has moved or resized the item and a
        // remembered rectangle would be out of date.
        const QRect r = c.handle ? view->handleRect("detail", 0) : view->itemRect("detail", 0);
        ASSERT_FALSE(r.isNull());
        if (c.handle) QTest::mouseClick(view, Qt::LeftButton, {}, view->itemRect("detail", 0).center());
        const QPoint from = r.center();
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        // A move halfway comes between press and release, as in a real drag. The result must
        // follow the total distance from the press to the release, not the sum of the steps.
        QTest::mouseMove(view, from + c.by / 2);
        QTest::mouseRelease(view, Qt::LeftButton, {}, from + c.by);
        const report::Item& it = d.layout().detail.items[0];
        EXPECT_DOUBLE_EQ(it.x, c.x);
        EXPECT_DOUBLE_EQ(it.y, c.y);
        EXPECT_DOUBLE_EQ(it.width, c.width);
        EXPECT_DOUBLE_EQ(it.height, c.height);
        EXPECT_TRUE(d.tree()->currentItem()->text(0).startsWith("欄位 code"));
        // The property editor has to follow the mouse: after each drag its width row shows the new
        // number in the shortest form, such as "35" or "0.5".
        EXPECT_EQ(property(d, "width"), QString::number(c.width));
    }
    EXPECT_TRUE(d.modified());
    ASSERT_TRUE(save(d));
    const report::Layout saved = report::Layout::load(path);
    EXPECT_DOUBLE_EQ(saved.detail.items[0].width, 0.5);
    EXPECT_DOUBLE_EQ(saved.title.items[0].x, 0) << "the other item stays";
}

// The members of the layout format the property editor offers, written to
// the file; a value the format refuses is refused.
TEST_F(DesignerTest, EveryMemberOfTheFormatIsEditable) {
    write(R"J({
  "bands": {
    "detail": {"height": 10, "items": [
      {"type": "field", "name": "code", "width": 30, "height": 6, "expr": "ctmno"},
      {"type": "box", "name": "frame", "width": 40, "height": 9},
      {"type": "picture", "name": "logo", "width": 20, "height": 9, "expr": "'logo.png'"}]}
  },
  "groups": [{"name": "ctm", "expr": "ctmno", "header": {"height": 6}, "footer": {"height": 6}}],
  "variables": [{"name": "nSum", "reset": "group", "group": "ctm", "calc": "sum", "expr": "1"}]
})J");
    DesignerWindow d(path, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(d));
    ASSERT_TRUE(d.valid());
    // The order of the cases matters. The group is renamed in the last case on its node, as its
    // caption changes with the name and "群組首 ctm" would not be found afterwards. Values refused
    // because the member does not belong to the node, such as fill on a field, are listed with ok
    // false too.
    const struct {
        const char* node;
        const char* property;
        const char* value;
        bool ok;
    } cases[] = {
        {"版面設定", "source", "Tray 2", true},      {"版面設定", "printer", "Office", true},
        {"版面設定", "font.name", "標楷體", true},    {"版面設定", "font.size", "12", true},
        {"版面設定", "font.bold", "true", true},     {"版面設定", "font.size", "0", false},
        {"版面設定", "labels.width", "60", true},    {"版面設定", "labels.height", "30", true},
        {"版面設定", "labels", "true", false},  // a label layout has only its detail band
        {"版面設定", "labels.across", "0", false},   {"版面設定", "labels.down", "-1", false},
        {"明細", "comment", "每筆一列", true},
        {"群組首 ctm", "newPage", "true", true},     {"群組首 ctm", "repeatHeader", "true", true},
        {"群組首 ctm", "name", "", false},           {"群組首 ctm", "name", "customer", true},
        {"欄位 code", "valign", "top", true},       {"欄位 code", "valign", "centre", false},
        {"欄位 code", "color", "#ff0000", true},    {"欄位 code", "color", "red", false},
        {"欄位 code", "comment", "客戶代號", true}, {"欄位 code", "fill", "#ff0000", false},
        {"方框 frame", "fill", "#eeeeee", true},      {"方框 frame", "fill", "#12", false},
        {"方框 frame", "radius", "2", true},          {"方框 frame", "style", "dash", true},
        {"方框 frame", "style", "wavy", false},       {"方框 frame", "pen", "0.5", true},
        {"方框 frame", "text", "x", false},           {"圖片 logo", "fit", "stretch", true},
        {"圖片 logo", "fit", "crop", false},
    };
    // Many refused values come after an accepted one for the same member: font.size takes 12 and
    // then refuses 0, color takes #ff0000 and then refuses "red". The checks on the saved file
    // thus also show that a refusal keeps the earlier value.
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(clickNode(d, QString::fromUtf8(c.node))) << c.node;
        EXPECT_EQ(enter(d, c.property, QString::fromUtf8(c.value)), c.ok) << c.node << " " << c.property;
    }
    ASSERT_TRUE(save(d));
    const report::Layout l = report::Layout::load(path);
    EXPECT_EQ(l.page.source, "Tray 2");
    EXPECT_EQ(l.page.printer, "Office");
    EXPECT_EQ(l.font.name, "標楷體");
    EXPECT_DOUBLE_EQ(l.font.size, 12);
    EXPECT_TRUE(l.font.bold);
    EXPECT_EQ(l.detail.items[0].fontSpec, l.font) << "an item without a named font follows the layout's font";
    // The label width and height were accepted, but sizes alone do not turn the layout into a
    // label sheet; only the labels member does, and it was refused here.
    EXPECT_FALSE(l.labels.enabled);
    EXPECT_EQ(l.detail.comment, "每筆一列");
    ASSERT_EQ(l.groups.size(), 1);
    EXPECT_EQ(l.groups[0].name, "customer");
    EXPECT_TRUE(l.groups[0].newPage);
    EXPECT_TRUE(l.groups[0].repeatHeader);
    ASSERT_EQ(l.variables.size(), 1);
    EXPECT_EQ(l.variables[0].group, "customer") << "the variable follows its group's new name";
    const report::Item& code = l.detail.items[0];
    EXPECT_EQ(code.valign, report::VAlign::Top);
    EXPECT_EQ(code.color, QColor("#ff0000"));
    EXPECT_EQ(code.comment, "客戶代號");
    const report::Item& frame = l.detail.items[1];
    EXPECT_EQ(frame.fill, QColor("#eeeeee"));
    EXPECT_DOUBLE_EQ(frame.radius, 2);
    EXPECT_EQ(frame.penStyle, Qt::DashLine);
    EXPECT_DOUBLE_EQ(frame.pen, 0.5);
    // The picture's fit is written as a word but held as a flag: "stretch" means that the
    // proportions are not kept, and the refused "crop" leaves that as it is.
    EXPECT_FALSE(l.detail.items[2].keepAspect);

    // A detail-only layout becomes a label sheet once the labels have a size.
    write(R"J({"bands": {"detail": {"height": 20, "items": []}}})J");
    DesignerWindow labels(path, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(labels));
    ASSERT_NO_FATAL_FAILURE(clickNode(labels, "版面設定"));
    // The same step is accepted a few lines later, after width and height have been given, so the
    // refusal depends on the missing size and not on the bands.
    EXPECT_FALSE(enter(labels, "labels", "true")) << "no label size yet";
    for (const auto& [name, value] : {std::pair{"labels.width", "60"}, {"labels.height", "30"}, {"labels.across", "3"},
                                      {"labels.downFirst", "true"}, {"labels", "true"}})
        EXPECT_TRUE(enter(labels, name, value)) << name;
    // Three labels need 180 mm of the 210 mm an A4 page is wide, four would need 240. The refused
    // value leaves across at 3, which the saved sheet confirms.
    EXPECT_FALSE(enter(labels, "labels.across", "4")) << "four of 60 mm do not fit on A4";
    ASSERT_TRUE(save(labels));
    const report::Layout sheet = report::Layout::load(path);
    EXPECT_TRUE(sheet.labels.enabled);
    EXPECT_EQ(sheet.labels.across, 3);
    EXPECT_TRUE(sheet.labels.downFirst);
}

// The preview runs with what a print gives the layout: the program's values
// by their system names and the date form of setting 1/31; the print
// window's own variables, which it sets only while it prints, read as blanks.
TEST_F(DesignerTest, PreviewsWithTheProgramsValues) {
    write(R"J({"bands": {
      "pageHeader": {"height": 12, "items": [
        {"type": "field", "name": "company", "width": 100, "height": 6, "expr": "_xtitle"},
        {"type": "field", "name": "title", "y": 6, "width": 100, "height": 6, "expr": "'[' + cPtype + '] ' + datestr(_xtoday)"}]},
      "detail": {"height": 6, "items": [{"type": "field", "name": "code", "width": 30, "height": 6, "expr": "ctmno"}]}}})J");
    rt::State& st = rt::state();
    // Title, date and settings belong to the whole process, so their present values are copied
    // here and put back at the end for the tests that follow.
    const QString title = st._xtitle;
    const QDate today = st._xtoday;
    const QString settings = rt::settings().text(u'1');
    st._xtitle = QStringLiteral("大同國際貿易股份有限公司");
    st._xtoday = QDate(2024, 6, 15);
    // Settings are read by position: thirty blanks put the character "1" at position 31. With it,
    // 15 June 2024 prints as 06/15/2024.
    rt::settings().setText(u'1', QString(30, u' ') + u'1');
    MsgboxAnswerer answers;
    DataWindow data;
    DesignerWindow d(path, &data, data.rows());
    ASSERT_NO_FATAL_FAILURE(open(d));
    EXPECT_TRUE(d.previewError().isEmpty()) << d.previewError().toStdString();
    // The blanks are named, so a misspelt name shows.
    EXPECT_FALSE(d.status()->text().contains("Error")) << d.status()->text().toStdString();
    // cPtype is the only name in the layout that neither the program nor the rows supply. It is
    // read as a blank and listed at the end of the status line, without an error and without a
    // message box.
    EXPECT_TRUE(d.status()->text().endsWith(": cPtype")) << d.status()->text().toStdString();
    EXPECT_EQ(answers.count(), 0);
    ASSERT_EQ(d.previewPages(), 1);
    // The empty brackets are where the blank cPtype went. The first two lines belong to the page
    // header, and the third is the first detail row.
    EXPECT_EQ(d.previewDocument().pageText(0).mid(0, 3),
              (QStringList{"大同國際貿易股份有限公司", "[] 06/15/2024", "C001"}));
    st._xtitle = title;
    st._xtoday = today;
    rt::settings().setText(u'1', settings);
}

// Captions in the user's language: Chinese, or English with setting 0/97
// "!"; no member shows its bare format name in Chinese.
TEST_F(DesignerTest, SpeaksTheUsersLanguage) {
    write(R"J({"bands": {
      "detail": {"height": 10, "items": [
        {"type": "text", "name": "t", "width": 30, "height": 6, "text": "x"},
        {"type": "field", "name": "code", "width": 30, "height": 6, "expr": "ctmno"},
        {"type": "line", "name": "l", "width": 30, "height": 0},
        {"type": "box", "name": "b", "width": 30, "height": 6},
        {"type": "picture", "name": "p", "width": 30, "height": 6, "expr": "'a.png'"},
        {"type": "chart", "name": "c", "width": 30, "height": 6, "expr": "'{}'"}]}},
      "groups": [{"name": "g", "expr": "ctmno", "header": {"height": 6}, "footer": {"height": 6}}]})J");
    // The language setting is shared by the process; it is read before the first case changes it
    // and restored after the last.
    const QString set0 = rt::settings().text(u'0');
    const struct {
        bool english;
        const char* page;
        const char* detail;
        const char* field;
        const char* align;
        const char* save;
    } cases[] = {{false, "版面設定", "明細", "欄位 code", "水平對齊", "存檔"},
                 {true, "Page setup", "Detail", "Field code", "Alignment", "Save"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english ? "English" : "Chinese");
        // Ninety-six blanks put the "!" at position 97, the place that selects English; an empty
        // text leaves that place unset and gives Chinese. It is set before the designer is
        // created, and each case opens a new one.
        rt::settings().setText(u'0', c.english ? QString(96, u' ') + u'!' : QString());
        DesignerWindow d(path, nullptr);
        ASSERT_NO_FATAL_FAILURE(open(d));
        EXPECT_NO_FATAL_FAILURE(clickNode(d, QString::fromUtf8(c.page)));
        EXPECT_NO_FATAL_FAILURE(clickNode(d, QString::fromUtf8(c.detail)));
        ASSERT_NO_FATAL_FAILURE(clickNode(d, QString::fromUtf8(c.field)));
        EXPECT_EQ(d.properties()->item(row(d, "align"), 0)->text(), QString::fromUtf8(c.align));
        EXPECT_EQ(d.findChild<QAbstractButton*>("savebtn")->text(), QString::fromUtf8(c.save));
        // Every node, from the first down with the arrow key.
        ASSERT_NO_FATAL_FAILURE(clickNode(d, d.tree()->topLevelItem(0)->text(0)));
        // Down moves to the next visible node, while the iterator visits all nodes whether visible
        // or not. The two stay in step only when the tree is fully expanded, so this also proves
        // that no node is hidden in a closed branch.
        for (QTreeWidgetItemIterator it(d.tree()); *it; ++it) {
            if (*it != d.tree()->topLevelItem(0)) QTest::keyClick(d.tree(), Qt::Key_Down);
            ASSERT_EQ(d.tree()->currentItem(), *it) << (*it)->text(0).toStdString() << " is not reached by Down";
            QTableWidget* t = d.properties();
            for (int r = 0; r < t->rowCount(); ++r) {
                const QString caption = t->item(r, 0)->text();
                EXPECT_NE(caption, t->item(r, 0)->data(Qt::UserRole).toString()) << (*it)->text(0).toStdString();
                // Works in both directions: a Chinese caption must hold at least one Han
                // character, and an English one must hold none, which catches a caption that was
                // left untranslated.
                EXPECT_EQ(caption.contains(QRegularExpression("\\p{Han}")), !c.english) << caption.toStdString();
            }
        }
    }
    rt::settings().setText(u'0', set0);
}

// A member whose values are a fixed set is chosen from a list, never typed.
TEST_F(DesignerTest, FixedSetsAreChoiceLists) {
    write(R"J({"fonts": {"big": {"size": 14}}, "bands": {
      "detail": {"height": 10, "items": [
        {"type": "field", "name": "code", "width": 30, "height": 6, "expr": "ctmno"},
        {"type": "box", "name": "frame", "width": 30, "height": 6},
        {"type": "picture", "name": "logo", "width": 30, "height": 6, "expr": "'a.png'"}]}}})J");
    DesignerWindow d(path, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(d));
    // Values and captions are joined with single blanks for comparison. The font list's first
    // entry has an empty value, so its text begins with a blank: " big" is the empty entry
    // followed by big. The empty entry is shown as (版面字型), the layout's own font.
    const struct {
        const char* node;
        const char* member;
        const char* values;    // offered, as the format writes them
        const char* captions;  // shown
        const char* pick;
    } cases[] = {
        {"欄位 code", "align", "left center right", "靠左 置中 靠右", "right"},
        {"欄位 code", "valign", "top middle bottom", "靠上 置中 靠下", "bottom"},
        {"欄位 code", "wrap", "true false", "是 否", "true"},
        {"欄位 code", "shrink", "true false", "是 否", "true"},
        {"欄位 code", "font", " big", "(版面字型) big", "big"},
        {"方框 frame", "style", "solid dash dot dashdot", "實線 虛線 點線 點虛線", "dot"},
        {"圖片 logo", "fit", "keep stretch", "保持比例 填滿", "stretch"},
        {"版面設定", "paper", "A3 A4 A5 B4 B5 Letter Legal custom", "A3 A4 A5 B4 B5 Letter Legal 自訂", "A5"},
        {"版面設定", "landscape", "true false", "是 否", "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + c.member);
        ASSERT_NO_FATAL_FAILURE(clickNode(d, QString::fromUtf8(c.node)));
        QComboBox* list = choices(d, c.member);
        ASSERT_TRUE(list);
        EXPECT_FALSE(list->isEditable());
        // The cell beneath the list must not be editable either; otherwise a key such as F2 could
        // open a text editor and let in a value that is not in the set.
        EXPECT_FALSE(d.properties()->item(row(d, c.member), 1)->flags() & Qt::ItemIsEditable);
        QStringList values, captions;
        for (int i = 0; i < list->count(); ++i) {
            values << list->itemData(i).toString();
            captions << list->itemText(i);
        }
        EXPECT_EQ(values.join(u' '), QString::fromUtf8(c.values));
        EXPECT_EQ(captions.join(u' '), QString::fromUtf8(c.captions));
        // The row and its list are looked up again inside the helpers, since taking a value
        // rebuilds the table and the list fetched above may be gone by then.
        typeProperty(d, c.member, c.pick);
        EXPECT_EQ(property(d, c.member), c.pick);
    }
    // The members were changed one after another on the same designer, so reading them all at the
    // end shows that no later choice undid an earlier one, even after moving to other nodes.
    const report::Item& code = d.layout().detail.items[0];
    EXPECT_EQ(code.align, report::HAlign::Right);
    EXPECT_EQ(code.valign, report::VAlign::Bottom);
    EXPECT_TRUE(code.wrap && code.shrink);
    EXPECT_EQ(code.font, "big");
    EXPECT_EQ(d.layout().detail.items[1].penStyle, Qt::DotLine);
    EXPECT_FALSE(d.layout().detail.items[2].keepAspect);
    EXPECT_EQ(d.layout().page.paper, "A5");
    EXPECT_TRUE(d.layout().page.landscape);
    // Free members stay typed text.
    ASSERT_NO_FATAL_FAILURE(clickNode(d, "欄位 code"));
    EXPECT_FALSE(choices(d, "x"));
    EXPECT_TRUE(d.properties()->item(row(d, "x"), 1)->flags() & Qt::ItemIsEditable);
}

// Items beyond the page's printable width (or their label) are named above
// the canvas, drawn in red, and saved only when the user says so.
TEST_F(DesignerTest, WarnsOfItemsOutsideThePage) {
    // The sums behind the cases: an A5 page leaves 128 mm for printing, so 10 + 120 = 130 is
    // outside while 8 + 120 = 128 just fits, as the edge itself belongs to the page. An item that
    // begins at -2 is outside on the left, and 5 + 60 = 65 exceeds a label 60 mm wide.
    const struct {
        const char* what;
        const char* json;
        bool outside;
    } cases[] = {
        {"wider than an A5 page", R"J({"page": {"paper": "A5"}, "bands": {"detail": {"height": 6, "items": [
             {"type": "field", "name": "code", "x": 10, "width": 120, "height": 6, "expr": "ctmno"}]}}})J", true},
        {"left of the page", R"J({"bands": {"detail": {"height": 6, "items": [
             {"type": "field", "name": "code", "x": -2, "width": 30, "height": 6, "expr": "ctmno"}]}}})J", true},
        {"wider than its label", R"J({"labels": {"across": 2, "width": 60, "height": 30},
             "bands": {"detail": {"height": 30, "items": [
             {"type": "field", "name": "code", "x": 5, "width": 60, "height": 6, "expr": "ctmno"}]}}})J", true},
        {"up to the page's edge", R"J({"page": {"paper": "A5"}, "bands": {"detail": {"height": 6, "items": [
             {"type": "field", "name": "code", "x": 8, "width": 120, "height": 6, "expr": "ctmno"}]}}})J", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.json);
        DesignerWindow d(path, nullptr);
        d.show();
        ASSERT_TRUE(d.valid());
        EXPECT_EQ(d.outsideItems().size(), c.outside ? 1 : 0);
        EXPECT_EQ(d.bandView()->outside("detail", 0), c.outside);
        // isVisibleTo asks whether the warning would be seen if the designer were shown, so the
        // answer does not depend on the state of the screen.
        EXPECT_EQ(d.warning()->isVisibleTo(&d), c.outside);
        if (c.outside) {
            EXPECT_TRUE(d.warning()->text().contains("欄位 code")) << d.warning()->text().toStdString();
        }
        // The item's outline is red where it is outside, grey where not.
        const QImage canvas = d.bandView()->grab().toImage();
        const QRect r = d.bandView()->itemRect("detail", 0);
        // Samples the middle of the item's top edge, away from the corners. Grey has about equal
        // red and green, so it cannot have red above 150 and green below 100 at once; only a
        // reddish outline passes both.
        const QColor edge = canvas.pixelColor(r.left() + r.width() / 2, r.top());
        EXPECT_EQ(edge.red() > 150 && edge.green() < 100, c.outside) << edge.name().toStdString();
        MsgboxAnswerer answers;
        EXPECT_TRUE(save(d));
        // The question appears only for a layout with an item outside, and the save goes through
        // in all cases, as the answerer without a given answer lets it continue.
        EXPECT_EQ(answers.count(), c.outside ? 1 : 0);
    }

    // Saving asks first; No keeps the file as it was.
    write(cases[0].json);
    DesignerWindow d(path, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(d));
    ASSERT_NO_FATAL_FAILURE(clickNode(d, "欄位 code"));
    ASSERT_TRUE(enter(d, "name", "renamed"));
    {
        // The inner block ends this answerer before the later saves, which need one of their own
        // with its count at zero.
        MsgboxAnswerer answers{IdNo};
        EXPECT_FALSE(save(d));
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().kind, u'Y');
        // The message gives the item's own extent next to the permitted one: from x 10 to 10 + 120
        // = 130, against 0 to 128. It uses the new name, so it describes the edited layout and not
        // the file.
        EXPECT_TRUE(answers.last().text.contains("欄位 renamed: 10 ~ 130 mm, 版面 0 ~ 128 mm"))
            << answers.last().text.toStdString();
        EXPECT_FALSE(read().contains("renamed"));
        EXPECT_TRUE(d.modified());
    }
    // Brought inside the page, it saves without a question.
    ASSERT_TRUE(enter(d, "width", "100"));
    EXPECT_TRUE(d.outsideItems().isEmpty());
    EXPECT_FALSE(d.warning()->isVisibleTo(&d));
    MsgboxAnswerer answers;
    EXPECT_TRUE(save(d));
    EXPECT_EQ(answers.count(), 0);
    EXPECT_TRUE(read().contains("renamed"));
}

// Members of the page, a band and a group typed and picked in the property
// editor are what the layout holds and the saved file keeps.
TEST_F(DesignerTest, PageBandAndGroupMembersAreTypedInTheEditor) {
    // The variable is reset by the group ctm, which ties it to the group's name. Renaming the
    // group in the last case must carry the variable along, or its reference would point to a
    // group that no longer exists.
    write(R"J({"bands": {"detail": {"height": 6, "items": [
        {"type": "field", "name": "code", "width": 30, "height": 6, "expr": "ctmno"}]}},
      "groups": [{"name": "ctm", "expr": "ctmno", "header": {"height": 6}}],
      "variables": [{"name": "n", "reset": "group", "group": "ctm", "calc": "count"}]})J");
    MsgboxAnswerer answers;
    // Qt's item views' warnings (an editor that lost its cell before it
    // closed): each typed value rebuilds the table while its editor commits.
    Warnings warnings(QStringLiteral("QAbstractItemView::"));
    DesignerWindow d(path, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(d));
    // Two values are typed with blanks around them, " Office " and " ctmno > 'C' "; the saved file
    // is expected to hold them trimmed. The group's rename comes last because the node is looked
    // up by its old name until then.
    const struct {
        const char* node;
        const char* member;
        const char* value;
    } cases[] = {
        {"版面設定", "paper", "A5"},           {"版面設定", "landscape", "true"},
        {"版面設定", "left", "12.5"},          {"版面設定", "copies", "3"},
        {"版面設定", "printer", " Office "},   {"版面設定", "font.size", "11"},
        {"版面設定", "font.italic", "true"},   {"版面設定", "labels.hgap", "2"},
        {"明細", "printWhen", " ctmno > 'C' "}, {"明細", "height", "9"},
        {"群組首 ctm", "expr", "ctmno.slice(0, 2)"}, {"群組首 ctm", "repeatHeader", "true"},
        {"群組首 ctm", "name", "c2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " " + c.member);
        clickNode(d, QString::fromUtf8(c.node));
        typeProperty(d, c.member, QString::fromUtf8(c.value));
        // A refused value is announced by a status text that begins with 屬性, so this catches a
        // refusal in the case that caused it instead of only in the checks after saving.
        EXPECT_FALSE(d.status()->text().startsWith("屬性")) << d.status()->text().toStdString();
    }
    EXPECT_TRUE(warnings.seen().isEmpty()) << warnings.seen().join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(d.layout().labels.hgap, 2);  // kept while the layout is no label sheet, not written
    clickButton(d.findChild<QAbstractButton*>("savebtn"));
    EXPECT_EQ(answers.count(), 0);
    const report::Layout l = report::Layout::load(path);
    EXPECT_EQ(l.page.paper, "A5");
    // A5 is 148 by 210 mm upright. The paper member stays "A5", and landscape swaps the two sides
    // when the size is computed.
    EXPECT_EQ(l.page.pageSize(), QSizeF(210, 148));
    EXPECT_DOUBLE_EQ(l.page.left, 12.5);
    EXPECT_EQ(l.page.copies, 3);
    EXPECT_EQ(l.page.printer, "Office");
    EXPECT_DOUBLE_EQ(l.font.size, 11);
    EXPECT_TRUE(l.font.italic);
    // The field names no font of its own, so it takes on the layout's new size and italic when the
    // file is loaded.
    EXPECT_EQ(l.detail.items[0].fontSpec, l.font);
    EXPECT_EQ(l.detail.printWhen, "ctmno > 'C'");
    EXPECT_DOUBLE_EQ(l.detail.height, 9);
    ASSERT_EQ(l.groups.size(), 1);
    EXPECT_EQ(l.groups[0].expr, "ctmno.slice(0, 2)");
    EXPECT_TRUE(l.groups[0].repeatHeader);
    EXPECT_EQ(l.groups[0].name, "c2");
    EXPECT_EQ(l.variables[0].group, "c2");
}

}  // namespace
}  // namespace zq::test
