#pragma once
// The names a layout's code reads: what the print that runs it must hand it.
#include <QMap>
#include <QString>
#include <QStringList>

#include "platform/report/layout.h"
#include "platform/report/script.h"

namespace zq::report {

namespace detail {
// The names the layout's code uses; `pagination`: only the code that
// decides where pages break.
Names layoutNames(const Layout& layout, bool pagination);
// A word of the language, or the page number the pages set.
bool isWord(const QString& name);
}  // namespace detail

// What a layout reads from its run. `names`: the fields and variables its
// code names that neither the layout (its variables, relation aliases) nor
// the script engine (the language, the helper functions) defines, sorted.
// `sources`: the sources its relations and lookup() read, in lower case,
// sorted.
// `members`: by source, the fields its relations' aliases read; a source
// whose alias is used as a whole is not among them.
struct LayoutReads {
    QStringList names;
    QStringList sources;
    QMap<QString, QStringList> members;
};
LayoutReads layoutReads(const Layout& layout);

}  // namespace zq::report
