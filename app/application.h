#pragma once
// The program's application object: the last guard of event dispatch, so a
// failure that leaves an event handler is shown and the program goes on.
#include <QApplication>

namespace zq::rt {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zq::rt
