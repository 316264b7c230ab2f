#pragma once
// Traditional and simplified Chinese characters (the Taiwan standard on the
// traditional side). The result has as many characters as the text, so a
// converted field keeps its Big5 width.
#include <QString>

namespace zq::services {

QString toSimplified(const QString& text);
QString toTraditional(const QString& text);

// False when the conversion tables could not be loaded (then the functions
// above give the text unchanged and the log says why).
bool chineseMappingAvailable();

}  // namespace zq::services
