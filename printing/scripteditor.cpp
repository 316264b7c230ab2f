/*
 * Supplies what the script editor needs in the adjustment windows: its texts, and a compile step
 * that reads the script file and parses it without running it.
 */
#include "printing/scripteditor.h"

#include <QFile>

#include "platform/files/regular.h"
#include "printing/adjust.h"
#include "runtime/msgbox.h"

namespace zq::printing {

namespace {

QString errorText(const QString& path, const SyntaxCheck& c) {
    return QStringLiteral("%1 第 %2 行: %3").arg(shownPath(path)).arg(c.line).arg(c.message);
}

}  // namespace

// Works on the file as stored, so edits have to be saved before they are checked. Success shows
// nothing here and is told by the return value alone.
bool compileScript(const QString& path) {
    const files::ReadResult r = files::readRegular(path);
    if (!r.ok) {
        // For a missing file the message stands alone; for other failures the reason follows on a
        // second line.
        msgbox(QStringLiteral("W程式檔(%1)無法讀取").arg(shownPath(path)) + (r.missing ? QString() : u'\n' + r.error));
        return false;
    }
    const SyntaxCheck c = script::checkSyntax(QString::fromUtf8(r.bytes));
    if (!c.ok) msgbox(QStringLiteral("W調整程式") + errorText(path, c) + QStringLiteral(" 有誤,請修正"));
    return c.ok;
}

fw::ScriptEditor::Texts adjustEditorTexts(const QString& path) {
    using A = fw::ScriptEditor::Action;
    fw::ScriptEditor::Texts t;
    t.title = QStringLiteral("程式編輯 - ") + shownPath(path);
    t.editName = QStringLiteral("editbox");
    t.buttons = {{A::Compile, QStringLiteral("compilebtn"), QStringLiteral("編譯")},
                 {A::Save, QStringLiteral("savebtn"), QStringLiteral("存檔")},
                 {A::Close, QStringLiteral("closebtn"), QStringLiteral("離開")}};
    t.askSave = QStringLiteral("程式已修改,是否存檔?");
    t.saved = QStringLiteral("已存檔");
    t.compiled = QStringLiteral("編譯完成,沒有錯誤");
    // Both place marks stay in the text: %1 is for the file and %2 for the reason.
    t.saveFailed = QStringLiteral("程式檔(%1)無法存檔: %2");
    return t;
}

}  // namespace zq::printing
