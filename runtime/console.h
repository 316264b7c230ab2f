#pragma once
// The maintenance console (zqtool): edits single positions of the settings
// strings, configuration variables by name and the temporary folder, runs
// commands in the sandboxed script host, tests a database server
// connection, shows the version and switches on the page-range choice. Every
// change is written to the settings file at once. With login and rights on
// (setting 1/40 "1") an administrator must identify first.
#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTimer;

namespace zq::script {
class ScriptHost;
}

namespace zq::rt {

class Console : public QDialog {
    Q_OBJECT
public:
    explicit Console(QWidget* parent = nullptr);
    ~Console() override;

    enum Page { LoginPage, MenuPage, PositionPage, VariablePage, CommandPage, TempPathPage, ServerPage };
    Page page() const;

    // Carries out a menu choice as typed (trimmed, upper-cased).
    void choose(const QString& choice);

public slots:
    // Escape: back to the menu from an option, out of the console from the
    // menu or the administrator check.
    void reject() override;

private:
    void showPage(Page p);
    void showMenu();
    void leave();
    bool save();

    void checkAdministrator();
    void takePosition();
    void storePosition();
    void takeVariable();
    void storeVariable();
    void runCommand();
    void storeTempPath();
    void testServer();

    bool english_ = false;
    bool ownDatabase_ = false;
    QChar set_;            // settings string of options 1 to 9 and A
    int position_ = 0;
    QString variable_;     // name of option B's variable
    QStackedWidget* pages_ = nullptr;
    QLineEdit* logno_ = nullptr;
    QLineEdit* logpwd_ = nullptr;
    QLineEdit* choice_ = nullptr;
    QLabel* clock_ = nullptr;
    QLabel* positionLabel_ = nullptr;
    QLineEdit* positionEdit_ = nullptr;
    QLabel* newCharLabel_ = nullptr;
    QLineEdit* newChar_ = nullptr;
    QLineEdit* varName_ = nullptr;
    QLabel* varValueLabel_ = nullptr;
    QLineEdit* varValue_ = nullptr;
    QLineEdit* command_ = nullptr;
    QLineEdit* tempPath_ = nullptr;
    QLineEdit* server_ = nullptr;
    QLineEdit* dbc_ = nullptr;
    QLineEdit* uid_ = nullptr;
    QLineEdit* pwd_ = nullptr;
    QTimer* timer_ = nullptr;
    std::unique_ptr<script::ScriptHost> script_;
};

// Shows the console modally; returns when it is left.
void zqtool();

// Makes zqtool the console that init runs on the marker sysinit.exe.
void installConsoleHook();

}  // namespace zq::rt
