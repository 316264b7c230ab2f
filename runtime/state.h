#pragma once
// The program's public variables, by their system names.
#include <QString>

namespace zq::rt {

// The program title that opens the main window's caption.
inline constexpr const char16_t* kProgramTitle = u"出口貿易管理系統";

struct State {
    QString _xverno = QStringLiteral("06.00.0046");  // the program's version
    QString _xtitle;     // the company name
    QString _xalias;     // the bare name tempfile made last
    QString _xtemppath;  // the workstation's temporary folder, ending with '/'
};

State& state();

// Title, "公司名稱:" and the company name without blanks, "軟體版本:V" and the version.
QString mainCaption();

}  // namespace zq::rt
