#pragma once
// The schema's declarations as the tests read them: a registry of some of
// the databases, declared the way the full registry declares them.
#include <gtest/gtest.h>

#include <QString>

#include <initializer_list>
#include <ostream>

#include "schema/schema.h"

// Readable names in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zq::test {

// A registry of what `declares` declare, in that order.
inline db::Registry declared(std::initializer_list<void (*)(db::Registry&)> declares) {
    db::Registry r;
    for (auto declare : declares) declare(r);
    return r;
}

}  // namespace zq::test
