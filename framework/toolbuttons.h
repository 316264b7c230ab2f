#pragma once
// The buttons of the framework's bars (record tool bar, navigator, grid tool
// bar, print panel): one table of definitions each, made alike.
#include <QStyle>

class QToolButton;
class QWidget;

namespace zq::fw {

struct ButtonDef {
    const char* name;
    const char16_t* caption;
    char key;  // access key with Alt
    const char* englishCaption;
    const char* theme;  // icon of the desktop theme, else the style's fallback
    QStyle::StandardPixmap fallback;
    const char16_t* tip = nullptr;
    const char* englishTip = nullptr;
};

// A tool button of `bar` with the definition's name, caption (English when
// `english`), tool tip, icon and access key, text under the icon.
QToolButton* makeToolButton(QWidget* bar, const ButtonDef& d, bool english);

}  // namespace zq::fw
