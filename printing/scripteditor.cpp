#include "printing/scripteditor.h"

#include <QFile>
#include <QHBoxLayout>
#include <QJSEngine>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBlock>
#include <QVBoxLayout>

#include "printing/adjust.h"
#include "runtime/msgbox.h"

namespace zq::printing {

SyntaxCheck checkScriptSyntax(const QString& source) {
    // The whole text is compiled before anything runs, and the first
    // statement throws: a syntax error is reported, nothing of the script runs.
    QJSEngine engine;
    const QJSValue r = engine.evaluate(QStringLiteral("throw 0;\n") + source, QStringLiteral("script"), 0);
    SyntaxCheck c;
    if (r.isError() && r.errorType() == QJSValue::SyntaxError) {
        c.ok = false;
        c.line = r.property(QStringLiteral("lineNumber")).toInt();
        c.message = r.property(QStringLiteral("message")).toString();
    }
    return c;
}

namespace {

QString errorText(const QString& path, const SyntaxCheck& c) {
    return QStringLiteral("%1 第 %2 行: %3").arg(shownPath(path)).arg(c.line).arg(c.message);
}

}  // namespace

bool compileScript(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        msgbox(QStringLiteral("W程式檔(%1)無法讀取").arg(shownPath(path)));
        return false;
    }
    const SyntaxCheck c = checkScriptSyntax(QString::fromUtf8(f.readAll()));
    if (!c.ok) msgbox(QStringLiteral("W調整程式") + errorText(path, c) + QStringLiteral(" 有誤,請修正"));
    return c.ok;
}

ScriptEditor::ScriptEditor(const QString& path, QWidget* parent) : QDialog(parent), m_path(path) {
    setObjectName(QStringLiteral("scripteditor"));
    setWindowTitle(QStringLiteral("程式編輯 - ") + shownPath(path));
    resize(800, 600);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("editbox"));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    m_edit->setFont(mono);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) m_edit->setPlainText(QString::fromUtf8(f.readAll()));
    m_edit->document()->setModified(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));

    auto* savebtn = new QPushButton(QStringLiteral("存檔"), this);
    savebtn->setObjectName(QStringLiteral("savebtn"));
    auto* compilebtn = new QPushButton(QStringLiteral("編譯"), this);
    compilebtn->setObjectName(QStringLiteral("compilebtn"));
    auto* closebtn = new QPushButton(QStringLiteral("離開"), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    connect(savebtn, &QPushButton::clicked, this, [this] { save(); });
    connect(compilebtn, &QPushButton::clicked, this, [this] { compile(); });
    connect(closebtn, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(compilebtn);
    buttons->addWidget(savebtn);
    buttons->addWidget(closebtn);
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_edit);
    box->addLayout(buttons);
}

bool ScriptEditor::modified() const { return m_edit->document()->isModified(); }

bool ScriptEditor::save() {
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(m_edit->toPlainText().toUtf8()) < 0 || !f.commit()) {
        msgbox(QStringLiteral("W程式檔(%1)無法存檔: %2").arg(shownPath(m_path), f.errorString()));
        return false;
    }
    m_edit->document()->setModified(false);
    m_status->setText(QStringLiteral("已存檔"));
    return true;
}

SyntaxCheck ScriptEditor::compile() {
    const SyntaxCheck c = checkScriptSyntax(m_edit->toPlainText());
    if (c.ok) {
        m_status->setText(QStringLiteral("編譯完成,沒有錯誤"));
    } else {
        m_status->setText(QStringLiteral("第 %1 行: %2").arg(c.line).arg(c.message));
        const QTextBlock b = m_edit->document()->findBlockByNumber(c.line - 1);
        if (b.isValid()) {
            QTextCursor cur(b);
            m_edit->setTextCursor(cur);
        }
    }
    return c;
}

void ScriptEditor::done(int result) {
    if (modified()) {
        const int a = msgbox(QStringLiteral("Z程式已修改,是否存檔?"));
        if (a == IdCancel) return;  // stay in the editor
        if (a == IdYes && !save()) return;
    }
    QDialog::done(result);
}

}  // namespace zq::printing
