#pragma once
// A literal as a text. The source is UTF-8, so a literal reads the same in
// every file, Chinese or not.
#include <QString>

namespace zq {

inline QString s(const char* text) { return QString::fromUtf8(text); }

}  // namespace zq
