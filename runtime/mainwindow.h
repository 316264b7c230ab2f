#pragma once
// The program's main window: a maximised multiple-document frame with the
// main menu. It also hosts msgbox()'s wait window.
#include <QMainWindow>
#include <QPointer>

class QMdiArea;
class QMenu;

namespace zq::rt {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `caption` is the window title; the window opens maximised when shown.
    explicit MainWindow(const QString& caption = QString(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // The main window of the program, or nullptr when there is none.
    static MainWindow* instance();

    QMdiArea* mdiArea() const { return mdi_; }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

    // Empties the menu bar and builds the main menu (runtime/menu.h) again.
    void buildMenu();

    // True while the program is being left: the user agreed, and the
    // windows are closing with the main window.
    bool leaving() const { return leaving_; }

signals:
    // The window has closed: the main program ends its event loop on it.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMdiArea* mdi_;
    bool leaving_ = false;
};

}  // namespace zq::rt
