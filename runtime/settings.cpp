/*
 * Holds the settings strings in one process-wide object and reads runs of characters out of them.
 * The position getters turn a set id into a storage index and end in one bounds-checked read,
 * which named settings reach too, by their set, position and width. Reading fills nothing in, so
 * loaded strings need normalize() first.
 */
#include "runtime/settings.h"

#include "runtime/settingnames.h"

#include "platform/text/text.h"

namespace zq::rt {

namespace {

const QString kIds = QStringLiteral("1234567890abcdefghij");

bool isBlank(const QString& s) {
    for (QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

}  // namespace

QString Settings::ids() { return kIds; }

// Capitals count as small letters, so 'A' finds set a at index 10; an unknown id gives -1.
int Settings::indexOf(QChar set) { return kIds.indexOf(set.toLower()); }

QString Settings::variableName(QChar set) {
    const int i = indexOf(set);
    if (i < 0)
        return {};
    return i == 0 ? QStringLiteral("_xsysmark") : QStringLiteral("_xsysmark") + kIds.at(i);
}

QString Settings::text(QChar set) const {
    const int i = indexOf(set);
    return i < 0 ? QString() : sets_[i];
}

void Settings::setText(QChar set, const QString& value) {
    const int i = indexOf(set);
    if (i >= 0)
        sets_[i] = value;
}

void Settings::clear() {
    for (auto& s : sets_)
        s.clear();
}

void Settings::normalize() {
    for (int i = 0; i < int(sets_.size()); ++i) {
        QString& s = sets_[i];
        if (i >= 10) {  // a to j
            if (isBlank(s))
                s = QString(kWidth, u'0');
            continue;
        }
        // Set 1 is never zero-filled. An empty set 2 becomes 400 "0", then gets 100 blanks below.
        if (i > 0 && isBlank(s))  // 2 to 9 and 0
            s = QString(kZeroFill, u'0');
        s = s.leftJustified(kWidth, u' ', true);
    }
}

QString Settings::read(int index, int pos, int len) const {
    if (index < 0 || pos < 1 || len < 1)
        return {};
    // Position 81 with width 3 takes indexes 80 to 82.
    return sets_[index].mid(pos - 1, len);
}

QString Settings::getmark(int pos, int len) const { return read(0, pos, len); }

QString Settings::get2mark(int pos, int len) const { return read(1, pos, len); }

QString Settings::getnmark(QChar set, int pos, int len) const {
    return getnmark(QString(set), pos, len);
}

QString Settings::getnmark(const QString& set, int pos, int len) const {
    const QString name = set.trimmed();
    if (name.isEmpty())
        return read(0, pos, len);
    if (name.size() != 1 || name.at(0) == u'1')  // set 1 is read with getmark
        return {};
    return read(indexOf(name.at(0)), pos, len);
}

QString Settings::value(QChar set, int pos, int len) const { return read(indexOf(set), pos, len); }

Settings& settings() {
    // The language source comes back here through english(), so it must not be called while it is
    // being registered below.
    static Settings instance;
    // The system's texts follow setting 0/97.
    static const bool language = (setLanguageSource([] { return english(); }), true);
    (void)language;
    return instance;
}

bool english() { return zq::setting::system::english() == QLatin1String("!"); }

}  // namespace zq::rt

namespace zq::setting {

QString Setting::operator()() const { return rt::settings().value(set, pos, width); }

bool Setting::flag() const { return (*this)() == u"1"; }

int Setting::digit() const { return digitOf((*this)()); }

int digitOf(const QString& text) {
    return text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9' ? text.at(0).unicode() - u'0' : 0;
}

const std::vector<Setting>& all() {
#define ZQ_SETTING(group, id, set, pos, width, initial) group::id,
    // Expands the table to the bare names, so a new entry joins by itself; the aliases in touch
    // are not listed.
    static const std::vector<Setting> list{ZQ_SETTINGS(ZQ_SETTING)};
#undef ZQ_SETTING
    return list;
}

}  // namespace zq::setting
