#include "app/application.h"

#include "platform/db/database.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"

namespace zq::rt {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    // One message at a time: a view that fails while painting fails again
    // while the message is up.
    static bool showing = false;
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        if (!showing) {
            showing = true;
            warnDataError(e);
            showing = false;
        }
    } catch (const std::exception& e) {
        if (!showing) {
            showing = true;
            msgbox(u'W' + QString::fromUtf8(e.what()));
            showing = false;
        }
    }
    return false;
}

}  // namespace zq::rt
