// The layout designer and the hand editor of layout files: editing through
// the tree and the property editor, the preview over the window's rows,
// saving, and refusing a file that is not a layout.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "framework/stdforms.h"
#include "platform/report/layout.h"
#include "printing/adjust.h"
#include "printing/designer.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"

namespace zq::test {
namespace {

using printing::DesignerWindow;
using printing::LayoutTextEditor;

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
    DataWindow() : StdForms(QStringLiteral("pctm")) {
        db::Cursor& c = session().add(db::Cursor::local(QStringLiteral("rep"), {db::FieldDef::parse("ctmno C(10)")}));
        for (const char* code : {"C001", "C002", "C003"}) {
            c.append();
            c.setValue("ctmno", code);
        }
        session().select(QStringLiteral("rep"));
    }
};

class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::setProgramFolder(dir.path());
        QDir(dir.path()).mkpath("rpt");
        path = QDir(dir.path()).filePath("rpt/rptest.json");
        write(kLayout);
    }
    void write(const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray read() const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Chooses the tree node whose first column starts with `caption`.
    static bool choose(DesignerWindow& d, const QString& caption) {
        for (QTreeWidgetItemIterator it(d.tree()); *it; ++it)
            if ((*it)->text(0).startsWith(caption)) {
                d.tree()->setCurrentItem(*it);
                return true;
            }
        return false;
    }
    // Types a value into the property editor's row `name`.
    static void edit(DesignerWindow& d, const QString& name, const QString& value) {
        QTableWidget* t = d.properties();
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0)->text() == name) {
                t->item(r, 1)->setText(value);
                return;
            }
        ADD_FAILURE() << "no property " << name.toStdString();
    }
    static QString property(DesignerWindow& d, const QString& name) {
        QTableWidget* t = d.properties();
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0)->text() == name) return t->item(r, 1)->text();
        return {};
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(DesignerTest, EditAndSaveThroughTheTree) {
    DataWindow data;
    DesignerWindow d(path, &data);
    ASSERT_TRUE(d.valid());
    // The preview runs over the window's rows.
    EXPECT_TRUE(d.previewError().isEmpty()) << d.previewError().toStdString();
    EXPECT_EQ(d.previewPages(), 1);
    EXPECT_FALSE(d.preview()->pixmap().isNull());

    ASSERT_TRUE(choose(d, "field code"));
    EXPECT_EQ(property(d, "expr"), "ctmno");
    edit(d, "expr", "'[' + ctmno + ']'");
    edit(d, "x", "12.5");
    EXPECT_TRUE(d.modified());
    EXPECT_TRUE(d.previewError().isEmpty());
    ASSERT_TRUE(choose(d, "版面設定"));
    edit(d, "landscape", "true");

    QTest::mouseClick(d.findChild<QAbstractButton*>("savebtn"), Qt::LeftButton);
    EXPECT_FALSE(d.modified());
    const report::Layout saved = report::Layout::load(path);
    ASSERT_EQ(saved.detail.items.size(), 1);
    EXPECT_EQ(saved.detail.items[0].expr, "'[' + ctmno + ']'");
    EXPECT_DOUBLE_EQ(saved.detail.items[0].x, 12.5);
    EXPECT_TRUE(saved.page.landscape);
    EXPECT_EQ(saved.page.paper, "A5");
    EXPECT_EQ(saved.title.items[0].text, "客戶清單") << "what was not edited is kept";
}

TEST_F(DesignerTest, AddAndRemoveItems) {
    DesignerWindow d(path, nullptr);
    ASSERT_TRUE(choose(d, "報表總計"));
    d.addItem();
    EXPECT_EQ(property(d, "kind"), "text");
    edit(d, "text", "合計");
    ASSERT_TRUE(d.save());
    report::Layout saved = report::Layout::load(path);
    EXPECT_TRUE(saved.summary.present);
    ASSERT_EQ(saved.summary.items.size(), 1);
    EXPECT_EQ(saved.summary.items[0].text, "合計");

    ASSERT_TRUE(choose(d, "field code"));
    d.removeItem();
    ASSERT_TRUE(d.save());
    saved = report::Layout::load(path);
    EXPECT_TRUE(saved.detail.items.isEmpty());
}

TEST_F(DesignerTest, InvalidValuesAreRefused) {
    struct Case {
        const char* node;
        const char* property;
        const char* value;
    } cases[] = {
        {"field code", "x", "abc"},       {"field code", "height", "-1"},  {"field code", "align", "middle"},
        {"field code", "font", "nosuch"}, {"field code", "wrap", "maybe"}, {"版面設定", "paper", "Q9"},
        {"版面設定", "copies", "0"},      {"明細", "height", "x"},         {"field code", "kind", "line"},
    };
    DesignerWindow d(path, nullptr);
    const report::Layout before = d.layout();
    for (const Case& c : cases) {
        ASSERT_TRUE(choose(d, c.node)) << c.node;
        EXPECT_FALSE(d.setProperty(c.property, c.value)) << c.node << " " << c.property;
    }
    EXPECT_TRUE(d.layout() == before);
    EXPECT_FALSE(d.modified());
}

TEST_F(DesignerTest, PreviewErrorLeavesTheDesignerUsable) {
    DataWindow data;
    DesignerWindow d(path, &data);
    ASSERT_TRUE(choose(d, "field code"));
    ASSERT_TRUE(d.setProperty("expr", "nosuchfield + 1"));
    EXPECT_FALSE(d.previewError().isEmpty());
    ASSERT_TRUE(d.setProperty("expr", "ctmno"));
    EXPECT_TRUE(d.previewError().isEmpty());
    EXPECT_EQ(d.previewPages(), 1);
}

TEST_F(DesignerTest, NewLayoutIsWrittenWhenSaved) {
    const QString fresh = QDir(dir.path()).filePath("rpt/rpnew.json");
    DesignerWindow d(fresh, nullptr);
    EXPECT_TRUE(d.valid());
    EXPECT_FALSE(QFile::exists(fresh)) << "opening creates nothing";
    ASSERT_TRUE(d.save());
    EXPECT_NO_THROW(report::Layout::load(fresh));
}

TEST_F(DesignerTest, JsonErrorIsRefusedWithItsLine) {
    const QByteArray broken = "{\n  \"bands\": {\n    \"detail\": {\"height\": 6,,}\n  }\n}\n";
    write(broken);
    MsgboxAnswerer answers;
    DesignerWindow d(path, nullptr);
    EXPECT_FALSE(d.valid());
    EXPECT_FALSE(d.findChild<QAbstractButton*>("savebtn")->isEnabled());
    EXPECT_FALSE(d.save());
    EXPECT_TRUE(d.previewError().contains("第 3 行")) << d.previewError().toStdString();

    // The hand editor refuses to save it, and saves it once it is a layout.
    LayoutTextEditor e(path, broken);
    EXPECT_TRUE(e.check().contains("第 3 行"));
    EXPECT_FALSE(e.save());
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_TRUE(answers.last().text.contains("第 3 行"));
    EXPECT_EQ(read(), broken) << "the file is left as it was";
    // A member the format does not know is refused too, with its place.
    e.editor()->setPlainText("{\"bands\": {\"detail\": {\"heigth\": 6}}}");
    EXPECT_TRUE(e.check().contains("heigth"));
    e.editor()->setPlainText(kLayout);
    EXPECT_TRUE(e.check().isEmpty());
    EXPECT_TRUE(e.save());
    EXPECT_EQ(read(), QByteArray(kLayout));
}

TEST_F(DesignerTest, TextEditorFromTheDesignerReloadsTheLayout) {
    write("{\"bands\": {\"detail\": {\"height\": 6,}}}");
    printing::setEditorRunner([](QDialog& dlg) {
        auto* e = qobject_cast<LayoutTextEditor*>(&dlg);
        if (!e) return 0;
        e->editor()->setPlainText(kLayout);
        e->save();
        return 1;
    });
    DesignerWindow d(path, nullptr);
    EXPECT_FALSE(d.valid());
    d.editText();
    printing::setEditorRunner({});
    EXPECT_TRUE(d.valid());
    EXPECT_TRUE(choose(d, "field code"));
}

TEST_F(DesignerTest, ClosingWithChangesAsks) {
    struct Case {
        int answer;
        bool closes;
        bool saved;
    } cases[] = {{IdCancel, false, false}, {IdNo, true, false}, {IdYes, true, true}};
    for (const Case& c : cases) {
        write(kLayout);
        DesignerWindow d(path, nullptr);
        d.show();
        ASSERT_TRUE(choose(d, "field code"));
        ASSERT_TRUE(d.setProperty("name", "renamed"));
        MsgboxAnswerer answers{c.answer};
        d.accept();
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
    const double k = printing::BandView::kScale;
    const QRect title = view->itemRect("title", 0);
    ASSERT_FALSE(title.isNull());

    // A press without a move chooses the item and changes nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, title.center());
    EXPECT_TRUE(d.tree()->currentItem()->text(0).startsWith("text head"));
    EXPECT_FALSE(d.modified());

    struct Case {
        const char* what;
        bool handle;
        QPoint by;  // pixels
        double x, y, width, height;
    } cases[] = {
        {"moved right by 10 mm", false, QPoint(int(10 * k), 0), 10, 0, 30, 6},
        {"kept inside its band", false, QPoint(int(-50 * k), int(20 * k)), 0, 0, 30, 6},
        {"resized by the handle", true, QPoint(int(5 * k), int(2 * k)), 0, 0, 35, 8},
        {"never below half a millimetre", true, QPoint(int(-60 * k), int(-30 * k)), 0, 0, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect r = c.handle ? view->handleRect("detail", 0) : view->itemRect("detail", 0);
        ASSERT_FALSE(r.isNull());
        if (c.handle) QTest::mouseClick(view, Qt::LeftButton, {}, view->itemRect("detail", 0).center());
        const QPoint from = r.center();
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, from + c.by / 2);
        QTest::mouseRelease(view, Qt::LeftButton, {}, from + c.by);
        const report::Item& it = d.layout().detail.items[0];
        EXPECT_DOUBLE_EQ(it.x, c.x);
        EXPECT_DOUBLE_EQ(it.y, c.y);
        EXPECT_DOUBLE_EQ(it.width, c.width);
        EXPECT_DOUBLE_EQ(it.height, c.height);
        EXPECT_TRUE(d.tree()->currentItem()->text(0).startsWith("field code"));
        EXPECT_EQ(property(d, "width"), QString::number(c.width));
    }
    EXPECT_TRUE(d.modified());
    ASSERT_TRUE(d.save());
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
    ASSERT_TRUE(d.valid());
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
        {"field code", "valign", "top", true},       {"field code", "valign", "centre", false},
        {"field code", "color", "#ff0000", true},    {"field code", "color", "red", false},
        {"field code", "comment", "客戶代號", true}, {"field code", "fill", "#ff0000", false},
        {"box frame", "fill", "#eeeeee", true},      {"box frame", "fill", "#12", false},
        {"box frame", "radius", "2", true},          {"box frame", "style", "dash", true},
        {"box frame", "style", "wavy", false},       {"box frame", "pen", "0.5", true},
        {"box frame", "text", "x", false},           {"picture logo", "fit", "stretch", true},
        {"picture logo", "fit", "crop", false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(choose(d, QString::fromUtf8(c.node))) << c.node;
        EXPECT_EQ(d.setProperty(c.property, QString::fromUtf8(c.value)), c.ok) << c.node << " " << c.property;
    }
    ASSERT_TRUE(d.save());
    const report::Layout l = report::Layout::load(path);
    EXPECT_EQ(l.page.source, "Tray 2");
    EXPECT_EQ(l.page.printer, "Office");
    EXPECT_EQ(l.font.name, "標楷體");
    EXPECT_DOUBLE_EQ(l.font.size, 12);
    EXPECT_TRUE(l.font.bold);
    EXPECT_EQ(l.detail.items[0].fontSpec, l.font) << "an item without a named font follows the layout's font";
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
    EXPECT_FALSE(l.detail.items[2].keepAspect);

    // A detail-only layout becomes a label sheet once the labels have a size.
    write(R"J({"bands": {"detail": {"height": 20, "items": []}}})J");
    DesignerWindow labels(path, nullptr);
    ASSERT_TRUE(choose(labels, "版面設定"));
    EXPECT_FALSE(labels.setProperty("labels", "true")) << "no label size yet";
    for (const auto& [name, value] : {std::pair{"labels.width", "60"}, {"labels.height", "30"}, {"labels.across", "3"},
                                      {"labels.downFirst", "true"}, {"labels", "true"}})
        EXPECT_TRUE(labels.setProperty(name, value)) << name;
    EXPECT_FALSE(labels.setProperty("labels.across", "4")) << "four of 60 mm do not fit on A4";
    ASSERT_TRUE(labels.save());
    const report::Layout sheet = report::Layout::load(path);
    EXPECT_TRUE(sheet.labels.enabled);
    EXPECT_EQ(sheet.labels.across, 3);
    EXPECT_TRUE(sheet.labels.downFirst);
}

}  // namespace
}  // namespace zq::test
