#pragma once
// The catalogue of English twins: one pair per system text, the Chinese as
// the code writes it.
#include <QStringView>

#include <span>

namespace zq {

struct TextPair {
    QStringView chinese;
    QStringView english;
    QStringView context = {};  // set only where the Chinese has another twin elsewhere
};

std::span<const TextPair> textCatalogue();

}  // namespace zq
