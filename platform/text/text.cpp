/*
 * Looks texts up by context and Chinese text, and answers the Chinese itself when English is off
 * or the pair has no twin. The txt and txtIn forms all end in the three-argument txtIn; the short
 * ones ask the installed source at each call, so a changed setting shows at the next lookup.
 */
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

using Key = std::pair<QStringView, QStringView>;  // context, Chinese

const QHash<Key, QStringView>& catalogue() {
    static const QHash<Key, QStringView> c = [] {
        QHash<Key, QStringView> h;
        // Keys and values are views into the catalogue's literals, which live as long as the
        // program.
        for (const TextPair& p : textCatalogue()) h.insert({p.context, p.chinese}, p.english);
        return h;
    }();
    return c;
}

}  // namespace

bool englishLanguage() {
    // No source installed means Chinese.
    const auto& s = source();
    return s && s();
}

std::function<bool()> setLanguageSource(std::function<bool()> english) {
    return std::exchange(source(), std::move(english));
}

QString englishTwin(QStringView chinese) {
    const auto it = catalogue().constFind(Key{QStringView(), chinese});
    return it == catalogue().cend() ? QString() : it->toString();
}

QString txtIn(QStringView context, QStringView chinese, bool english) {
    if (english) {
        const auto it = catalogue().constFind(Key{context, chinese});
        if (it != catalogue().cend()) return it->toString();
    }
    return chinese.toString();
}

QString txtIn(QStringView context, QStringView chinese) { return txtIn(context, chinese, englishLanguage()); }

QString txt(QStringView chinese, bool english) { return txtIn(QStringView(), chinese, english); }

QString txt(QStringView chinese) { return txtIn(QStringView(), chinese, englishLanguage()); }

}  // namespace zq
