#pragma once
// The launcher `funtr8x6` (form set `funstga`): the picture behind every
// window of the main window's multiple-document area, with its click areas
// that open the main windows after a rights test, the optional
// customer-relations windows, the backup, the about box and the exit. It
// sets the placement anchors _xtop1 … _xtop4 / _xleft1 … _xleft4, shows the
// customer's logo and title pictures, carries seven user command buttons
// for its screen script and the incoming-call notice with its timer.
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

#include "framework/controls.h"
#include "framework/stdforms.h"

#include "runtime/menu.h"

namespace zq::rt {
class MainWindow;
}

namespace zq::fw {

// The menu pairs the launcher's areas open or test, once each, named by
// their bar in the main menu (the about box by its bar).
QVector<rt::MenuFunction> launcherFunctions();
// Every function a user holds rights on: the menu's pairs, then the
// launcher's that the menu lacks, once each.
QVector<rt::MenuFunction> rightsFunctions();

class CallNotice;
class CallTimer;

// A click area over the picture. Its hover picture shows while the mouse is
// over it or a button is pressed on it.
class HotArea : public QWidget {
    Q_OBJECT
public:
    HotArea(const QString& name, QWidget* parent);
    void setHoverPicture(QWidget* picture);
    QWidget* hoverPicture() const { return m_hover; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPointer<QWidget> m_hover;
};

// A user command button `mainscrudf<n>`: hidden, caption "Command1"; its
// command is the launcher's pcmd<n>, which the launcher's screen script can
// set as the button's property `pcmd`.
class UserCommandButton : public Scmdbtn {
    Q_OBJECT
    Q_PROPERTY(QString pcmd READ pcmd WRITE setPcmd)
public:
    UserCommandButton(QString* command, const QString& name, QWidget* parent);
    QString pcmd() const { return *m_command; }
    void setPcmd(const QString& command) { *m_command = command; }

private:
    QString* m_command;
};

class Launcher : public StdForms {
    Q_OBJECT
    // The commands by their names, for the launcher's screen script.
    Q_PROPERTY(QString pcmd1 READ pcmd1 WRITE setPcmd1)
    Q_PROPERTY(QString pcmd2 READ pcmd2 WRITE setPcmd2)
    Q_PROPERTY(QString pcmd3 READ pcmd3 WRITE setPcmd3)
    Q_PROPERTY(QString pcmd4 READ pcmd4 WRITE setPcmd4)
    Q_PROPERTY(QString pcmd5 READ pcmd5 WRITE setPcmd5)
    Q_PROPERTY(QString pcmd6 READ pcmd6 WRITE setPcmd6)
    Q_PROPERTY(QString pcmd7 READ pcmd7 WRITE setPcmd7)
public:
    explicit Launcher(QWidget* parent = nullptr);
    ~Launcher() override;

    // pcmd[1] … pcmd[7]: the commands of the user command buttons.
    std::array<QString, 8> pcmd{};
    QString pcmd1() const { return pcmd[1]; }
    QString pcmd2() const { return pcmd[2]; }
    QString pcmd3() const { return pcmd[3]; }
    QString pcmd4() const { return pcmd[4]; }
    QString pcmd5() const { return pcmd[5]; }
    QString pcmd6() const { return pcmd[6]; }
    QString pcmd7() const { return pcmd[7]; }
    void setPcmd1(const QString& c) { pcmd[1] = c; }
    void setPcmd2(const QString& c) { pcmd[2] = c; }
    void setPcmd3(const QString& c) { pcmd[3] = c; }
    void setPcmd4(const QString& c) { pcmd[4] = c; }
    void setPcmd5(const QString& c) { pcmd[5] = c; }
    void setPcmd6(const QString& c) { pcmd[6] = c; }
    void setPcmd7(const QString& c) { pcmd[7] = c; }

    HotArea* area(const QString& name) const;
    CallNotice* notice() const { return m_notice; }
    CallTimer* timer1() const { return m_timer; }

    // Sets the anchors from the launcher's position, in character cells.
    void setAnchors();
    // Shows the customer's logo and title when setting 1/115 is "1".
    void showCustomerPictures();

    // Opens a window of an area with a menu pair: no arguments when setting
    // 1/40 is "0", else with the pair unless the user's rights refuse it.
    void openWithRights(const QString& window, int column, int row);
    // Runs pcmd<n> in the script host.
    void runUserCommand(int n);
    // Edits and checks the launcher's own screen script (the picture Image6).
    void editScript();

    // The launcher's screen script: prg/Scr_funstga.js of the program folder.
    static QString scriptPath();

private:
    void clickArea(const QString& name);

    QWidget* m_picture;
    CallNotice* m_notice;
    CallTimer* m_timer;
};

// Opens the launcher behind the windows of the main window's
// multiple-document area, filling it. Opened once; later calls answer it.
Launcher* openLauncher(rt::MainWindow& main);
// The open launcher, or nullptr.
Launcher* launcher();

// Plugs the login and the launcher into start-up. Call before startup().
void installStartupHooks();

// Edits the UTF-8 script file at `path` modally in the script editor (確定
// saves and closes, 放棄 closes); false when it cannot be read or written.
bool editScriptFile(const QString& path, QWidget* parent = nullptr);
// A syntax check of a customer script without running it; the error in
// `error`.
bool checkScriptSyntax(const QString& source, QString* error = nullptr);

}  // namespace zq::fw
