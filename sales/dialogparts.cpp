/*
 * Gives a dialog its cancelled answer as soon as the quit button is wired, and sets it again on
 * the click before release(), so an earlier pick does not survive quitting.
 */
#include "sales/dialogparts.h"


namespace zq::sales {

void quitWith(fw::StdForms* w, QAbstractButton* quit, const QString& cancelled) {
    w->answerCancelled(cancelled);
    QObject::connect(quit, &QAbstractButton::clicked, w, [w, cancelled] {
        w->answerCancelled(cancelled);
        w->release();
    });
}

fw::OkQuit okQuitRow(fw::StdForms* w, QBoxLayout* layout, const QString& cancelled) {
    const fw::OkQuit b = fw::okQuitButtons(w->form(), layout, QStringLiteral("command1"), QStringLiteral("command2"));
    quitWith(w, b.quit, cancelled);
    return b;
}

}  // namespace zq::sales
