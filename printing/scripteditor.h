#pragma once
// The script editor of the adjustment windows: screen and export scripts
// edited as text, saved as UTF-8, and "compiled" by a syntax check that
// parses the script without running any of it.
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;

namespace zq::printing {

struct SyntaxCheck {
    bool ok = true;
    int line = 0;  // 1-based line of the error
    QString message;
};

// Parses `source` as a script; nothing of it runs.
SyntaxCheck checkScriptSyntax(const QString& source);

// The compile after editing: checks the file and shows an error with its
// line. False when the file cannot be read or has an error.
bool compileScript(const QString& path);

class ScriptEditor : public QDialog {
    Q_OBJECT
public:
    explicit ScriptEditor(const QString& path, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_edit; }
    const QString& path() const { return m_path; }
    bool modified() const;
    // Writes the text to the file; false (with a message) when it cannot.
    bool save();
    // Checks the text; the result is shown in the status line.
    SyntaxCheck compile();

protected:
    void done(int result) override;

private:
    QString m_path;
    QPlainTextEdit* m_edit;
    QLabel* m_status;
};

}  // namespace zq::printing
