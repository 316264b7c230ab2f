#include "runtime/state.h"

#include <QDir>

namespace zq::rt {

State& state() {
    static State s = [] {
        State st;
        st._xtemppath = QDir::tempPath() + u'/';
        return st;
    }();
    return s;
}

}  // namespace zq::rt
