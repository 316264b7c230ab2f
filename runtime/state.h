#pragma once
// The program's public variables, by their system names.
#include <QString>

namespace zq::rt {

struct State {
    QString _xalias;     // the bare name tempfile made last
    QString _xtemppath;  // the workstation's temporary folder, ending with '/'
};

State& state();

}  // namespace zq::rt
