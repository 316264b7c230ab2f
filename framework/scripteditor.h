#pragma once
// The one editor of customer scripts: a script file edited as text, saved
// as UTF-8, with an optional syntax check that parses the script without
// running any of it. Each caller names the window's title and buttons.
#include <QDialog>
#include <QString>
#include <QVector>

#include "platform/script/scripthost.h"

class QLabel;
class QPlainTextEdit;

namespace zq::fw {

class ScriptEditor : public QDialog {
    Q_OBJECT
public:
    enum class Action {
        Compile,    // checks the text, the result in the status line
        Save,       // writes the file and stays
        SaveClose,  // writes the file and closes (accepted)
        Close,      // closes; a changed text is asked about (see Texts::askSave)
        Discard,    // closes without saving (rejected)
    };
    struct Button {
        Action action;
        QString name;     // object name
        QString caption;
    };
    struct Texts {
        QString title;
        QString editName = QStringLiteral("editbox");  // object name of the text box
        QVector<Button> buttons;
        // Asked (msgbox, kind Z) when the window closes with a changed text;
        // empty: closing throws the changes away.
        QString askSave;
        QString saved;        // status line after saving
        QString compiled;     // status line after a check without errors
        QString saveFailed;   // "%1" the path as shown, "%2" the reason; a W message
    };

    // `shownPath` is the path as messages show it (the real path when empty).
    ScriptEditor(const QString& path, const Texts& texts, QWidget* parent = nullptr, const QString& shownPath = {});

    QPlainTextEdit* editor() const { return m_edit; }
    const QString& path() const { return m_path; }
    bool modified() const;
    // Writes the text to the file; false (with a message) when it cannot.
    bool save();
    // Checks the text; the result is shown in the status line and the text
    // cursor goes to the line of an error.
    script::SyntaxCheck compile();
    // A save that closed the window could not be written.
    bool failed() const { return m_failed; }

protected:
    void done(int result) override;

private:
    QString m_path, m_shown;
    Texts m_texts;
    QPlainTextEdit* m_edit;
    QLabel* m_status;
    bool m_failed = false;
};

}  // namespace zq::fw
