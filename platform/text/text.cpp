#include "platform/text/text.h"

#include <QHash>

#include <utility>

#include "platform/text/catalogue.h"

namespace zq {

namespace {

std::function<bool()>& source() {
    static std::function<bool()> s;
    return s;
}

const QHash<QStringView, QStringView>& catalogue() {
    static const QHash<QStringView, QStringView> c = [] {
        QHash<QStringView, QStringView> h;
        for (const TextPair& p : textCatalogue()) h.insert(p.chinese, p.english);
        return h;
    }();
    return c;
}

}  // namespace

bool englishLanguage() {
    const auto& s = source();
    return s && s();
}

std::function<bool()> setLanguageSource(std::function<bool()> english) {
    return std::exchange(source(), std::move(english));
}

QString englishTwin(QStringView chinese) {
    const auto it = catalogue().constFind(chinese);
    return it == catalogue().cend() ? QString() : it->toString();
}

QString txt(QStringView chinese) {
    if (englishLanguage()) {
        const auto it = catalogue().constFind(chinese);
        if (it != catalogue().cend()) return it->toString();
    }
    return chinese.toString();
}

}  // namespace zq
