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

}  // namespace
}  // namespace zq::test
