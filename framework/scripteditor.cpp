/*
 * Shows a script file in a text box above a row of buttons chosen by the caller, and maps each
 * button to checking, saving or closing. The document's modified flag links these steps: loading
 * and a successful save clear it, and done() consults it before closing. The save-and-close and
 * discard buttons call QDialog::done() directly and so pass by that question.
 */
#include "framework/scripteditor.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBlock>
#include <QVBoxLayout>

#include "runtime/msgbox.h"

namespace zq::fw {

ScriptEditor::ScriptEditor(const QString& path, const Texts& texts, QWidget* parent, const QString& shownPath)
    : QDialog(parent), m_path(path), m_shown(shownPath.isEmpty() ? path : shownPath), m_texts(texts) {
    setObjectName(QStringLiteral("scripteditor"));
    setWindowTitle(texts.title);
    resize(800, 600);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(texts.editName);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    m_edit->setFont(mono);
    QFile f(path);
    // A file that cannot be opened leaves the box empty; saving still goes to the same path.
    if (f.open(QIODevice::ReadOnly)) m_edit->setPlainText(QString::fromUtf8(f.readAll()));
    m_edit->document()->setModified(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    for (const Button& b : texts.buttons) {
        auto* button = new QPushButton(b.caption, this);
        button->setObjectName(b.name);
        button->setAutoDefault(false);
        buttons->addWidget(button);
        const Action action = b.action;
        connect(button, &QPushButton::clicked, this, [this, action] {
            switch (action) {
            case Action::Compile: compile(); break;
            case Action::Save: save(); break;
            case Action::SaveClose:
                // The window closes with Accepted even when writing failed, so the caller has to
                // ask failed().
                m_failed = !save();
                QDialog::done(Accepted);
                break;
            case Action::Close: accept(); break;
            case Action::Discard: QDialog::done(Rejected); break;
            }
        });
    }
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_edit);
    box->addLayout(buttons);
}

bool ScriptEditor::modified() const { return m_edit->document()->isModified(); }

bool ScriptEditor::save() {
    // QSaveFile replaces the target only in commit(), so a failure before that leaves the old file
    // as it was.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(m_edit->toPlainText().toUtf8()) < 0 || !f.commit()) {
        if (!m_texts.saveFailed.isEmpty()) msgbox(QStringLiteral("W") + m_texts.saveFailed.arg(m_shown, f.errorString()));
        return false;
    }
    // Cleared only after the commit: after a failed save the text still counts as changed.
    m_edit->document()->setModified(false);
    m_status->setText(m_texts.saved);
    return true;
}

script::SyntaxCheck ScriptEditor::compile() {
    const script::SyntaxCheck c = script::checkSyntax(m_edit->toPlainText());
    if (c.ok) {
        m_status->setText(m_texts.compiled);
    } else {
        m_status->setText(QStringLiteral("第 %1 行: %2").arg(c.line).arg(c.message));
        const QTextBlock b = m_edit->document()->findBlockByNumber(c.line - 1);
        if (b.isValid()) m_edit->setTextCursor(QTextCursor(b));
    }
    return c;
}

void ScriptEditor::done(int result) {
    if (!m_texts.askSave.isEmpty() && modified()) {
        const int a = msgbox(QStringLiteral("Z") + m_texts.askSave);
        if (a == IdCancel) return;  // stay in the editor
        // A failed save also keeps the editor open; an answer other than cancel or yes closes
        // without saving.
        if (a == IdYes && !save()) return;
    }
    QDialog::done(result);
}

}  // namespace zq::fw
