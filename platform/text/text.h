#pragma once
// The system's texts in the user's language. Every text is written in the
// code as the system's own Chinese text and looked up by it in one
// catalogue of English twins; the language comes from the runtime's
// setting (0/97 "!" is English). A text without a twin stays Chinese.
#include <QString>
#include <QStringView>

#include <functional>

namespace zq {

// The text in the user's language. Message texts keep their leading kind
// letter ("Y存檔完畢!是否繼續"), and patterns their %1 … (arg after the
// lookup: txt(u"… %1").arg(x)).
QString txt(QStringView chinese);
// The same in a language the caller names (a file's or a peer's language).
QString txt(QStringView chinese, bool english);
// A Chinese text shown in two places with two English twins: the twin of
// the place (`context`, e.g. u"tip").
QString txtIn(QStringView context, QStringView chinese);
QString txtIn(QStringView context, QStringView chinese, bool english);
// The English twin whatever the language; empty when the catalogue has none.
QString englishTwin(QStringView chinese);

// True while the texts are English.
bool englishLanguage();
// Where the language comes from (the runtime installs its setting); unset:
// Chinese. Returns the source it replaces.
std::function<bool()> setLanguageSource(std::function<bool()> english);

}  // namespace zq
