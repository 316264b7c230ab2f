/*
 * Holds the program's single State, built on first use with its temporary folder already filled
 * in, and composes the caption from its current values.
 */
#include "runtime/state.h"

#include "runtime/init.h"

namespace zq::rt {

State& state() {
    static State s = [] {
        State st;
        st._xtemppath = privateTempFolder();
        return st;
    }();
    return s;
}

QString mainCaption() {
    QString company = state()._xtitle;
    company.remove(u' ');
    return QString::fromUtf16(kProgramTitle) + QStringLiteral("  公司名稱:") + company +
           QStringLiteral("   軟體版本:V") + state()._xverno;
}

}  // namespace zq::rt
