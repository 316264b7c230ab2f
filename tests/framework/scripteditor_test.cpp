// The script editor: saving, checking, and closing with a changed text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "framework/scripteditor.h"
#include "runtime/msgbox.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

using fw::ScriptEditor;
using A = ScriptEditor::Action;

// Builds the captions and messages the editor under test is given. Each button pairs an action
// with an object name and a caption; press() looks the buttons up by that object name. In
// saveFailed, %1 takes the name shown for the file and %2 the reason.
ScriptEditor::Texts texts() {
    ScriptEditor::Texts t;
    t.title = QStringLiteral("編輯");
    t.buttons = {{A::Compile, QStringLiteral("compilebtn"), QStringLiteral("編譯")},
                 {A::Save, QStringLiteral("savebtn"), QStringLiteral("存檔")},
                 {A::SaveClose, QStringLiteral("okbtn"), QStringLiteral("確定")},
                 {A::Close, QStringLiteral("closebtn"), QStringLiteral("離開")},
                 {A::Discard, QStringLiteral("cancelbtn"), QStringLiteral("放棄")}};
    t.askSave = QStringLiteral("程式已修改,是否存檔?");
    t.saved = QStringLiteral("已存檔");
    t.compiled = QStringLiteral("沒有錯誤");
    t.saveFailed = QStringLiteral("程式檔(%1)無法存檔: %2");
    return t;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

class ScriptEditorTest : public ::testing::Test {
protected:
    // Gives each test a folder of its own holding a.js with one line. The file object closes as it
    // leaves scope, so the text is on disk before an editor reads it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = QDir(dir.path()).filePath(QStringLiteral("a.js"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("var a = 1;\n");
    }
    static void press(ScriptEditor& e, const char* name) { test::clickButton(e.findChild<QAbstractButton*>(name)); }
    QTemporaryDir dir;
    QString path;
};

TEST_F(ScriptEditorTest, ButtonsAndClosingWithChanges) {
    struct Case {
        const char* what;
        const char* button;
        int answer;  // to the question on closing; 0: no question expected
        bool open;   // still open afterwards
        QByteArray stored;
    } cases[] = {
        {"save stays open", "savebtn", 0, true, "var b;"},
        {"save and close", "okbtn", 0, false, "var b;"},
        {"discard asks nothing", "cancelbtn", 0, false, "var a = 1;\n"},
        {"close and save", "closebtn", IdYes, false, "var b;"},
        {"close without saving", "closebtn", IdNo, false, "var a = 1;\n"},
        {"close cancelled", "closebtn", IdCancel, true, "var a = 1;\n"},
    };
    for (const Case& c : cases) {
        // An earlier case may have saved "var b;", so the file is written afresh for each one.
        QFile::remove(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("var a = 1;\n");
        // Closed by hand because the editor reads the same path while f is still in scope;
        // unflushed text would be missing.
        f.close();
        ScriptEditor e(path, texts());
        EXPECT_EQ(e.editor()->toPlainText(), "var a = 1;\n") << c.what;
        EXPECT_EQ(e.editor()->objectName(), "editbox");
        e.show();
        e.editor()->selectAll();
        e.editor()->insertPlainText("var b;");  // typed
        MsgboxAnswerer answers;
        // With 0 no answer is queued, and the check on texts() below then expects an empty list,
        // so an unexpected question fails the case.
        if (c.answer) answers.queue(c.answer);
        press(e, c.button);
        EXPECT_EQ(answers.texts(), c.answer ? QStringList{"程式已修改,是否存檔?"} : QStringList{}) << c.what;
        EXPECT_EQ(e.isVisible(), c.open) << c.what;
        EXPECT_EQ(readFile(path), c.stored) << c.what;
        EXPECT_FALSE(e.failed()) << c.what;
    }
}

TEST_F(ScriptEditorTest, CheckGoesToTheErrorLine) {
    ScriptEditor e(path, texts());
    e.show();
    // The third line lacks a name after var, and the two before it are correct, so the position
    // must come from the error itself.
    e.editor()->setPlainText("var a = 1;\nvar b = 2;\nvar = ;\n");
    press(e, "compilebtn");
    auto* status = e.findChild<QLabel*>("status");
    EXPECT_TRUE(status->text().startsWith("第 3 行")) << status->text().toStdString();
    EXPECT_EQ(e.editor()->textCursor().blockNumber(), 2);
    e.editor()->setPlainText("var a = 1;\n");
    // Called directly this time, and it still updates the same status label as the button does.
    EXPECT_TRUE(e.compile().ok);
    EXPECT_EQ(status->text(), "沒有錯誤");
    EXPECT_EQ(readFile(path), "var a = 1;\n");  // checking writes nothing
}

TEST_F(ScriptEditorTest, AFileThatCannotBeWritten) {
    // The folder does not exist and opening a file for writing creates no folders, so each save to
    // this path fails.
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("nofolder/b.js"));
    MsgboxAnswerer answers;
    {
        // The fourth argument is the name the message shows in place of the full path, as the text
        // checked below proves.
        ScriptEditor e(missing, texts(), nullptr, QStringLiteral("nofolder/b.js"));
        e.show();
        e.editor()->setPlainText("var b;");
        EXPECT_FALSE(e.save());
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().kind, u'W');
        EXPECT_TRUE(answers.last().text.startsWith("程式檔(nofolder/b.js)無法存檔: ")) << answers.last().text.toStdString();
        // Saving on close fails: the window closes and says so.
        press(e, "okbtn");
        EXPECT_FALSE(e.isVisible());
        EXPECT_TRUE(e.failed());
    }
    // Without a failure text nothing is shown.
    answers.clear();
    // An empty saveFailed silences the box, yet save() still returns false, so a caller can tell.
    ScriptEditor::Texts quiet = texts();
    quiet.saveFailed.clear();
    ScriptEditor e(missing, quiet);
    EXPECT_FALSE(e.save());
    EXPECT_EQ(answers.count(), 0);
}

}  // namespace
}  // namespace zq::test
