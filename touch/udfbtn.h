#pragma once
// The user button udfbtn: a command button that runs the customer script
// named after itself, prg/<name>_click.js of the program folder, so that an
// installer can hang a program of their own on a button of a touch window.
#include <QPushButton>

namespace zq::touch {

class UdfButton : public QPushButton {
    Q_OBJECT

public:
    explicit UdfButton(QWidget* parent = nullptr);

    // The press: runs the script; a missing or failing one shows
    // "W程式檔<name>_click未建立,請先建立!".
    void run();
};

}  // namespace zq::touch
