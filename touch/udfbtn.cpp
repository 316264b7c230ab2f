/*
 * A click derives a script path from the button's object name and runs that file in a new script
 * host rooted at the button's window.
 */
#include "touch/udfbtn.h"

#include <QDir>
#include <QFileInfo>

#include "framework/scriptcontrols.h"
#include "framework/stdforms.h"
#include "platform/script/scripthost.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"

namespace zq::touch {

UdfButton::UdfButton(QWidget* parent) : QPushButton(QStringLiteral("Command1"), parent) {
    connect(this, &QPushButton::clicked, this, &UdfButton::run);
}

void UdfButton::run() {
    // Read at the press, so the object name may be set after construction.
    const QString name = objectName().trimmed() + QStringLiteral("_click");
    // A name, never a path.
    const QString path = QDir(rt::programFolder()).filePath(QStringLiteral("prg/") + QFileInfo(name).fileName() +
                                                            QStringLiteral(".js"));
    bool ok = QFileInfo(path).isFile();
    if (ok) {
        script::ScriptHost host(fw::scriptServices());
        host.setRoot(script::widgetRoot(window()));
        ok = host.runFile(path).ok;
    }
    // ok is false for a missing file and for a failed run alike; both end in this message.
    if (!ok) msgbox(QStringLiteral("W程式檔") + name + QStringLiteral("未建立,請先建立!"));
}

}  // namespace zq::touch
