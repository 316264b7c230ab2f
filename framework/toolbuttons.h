#pragma once
// The buttons of the framework's bars (record tool bar, navigator, grid tool
// bar, print panel): one table of definitions each, made alike.
#include <QFrame>

#include <functional>
#include <initializer_list>
#include <map>

class QAbstractButton;
class QToolButton;
class QWidget;

namespace zq::fw {

struct ButtonDef {
    const char* name;
    const char16_t* caption;
    char key;  // access key with Alt
    const char* englishCaption;
    const char* picture;  // the system's picture (runtime/icons)
    const char16_t* tip = nullptr;
    const char* englishTip = nullptr;
};

// A tool button of `bar` with the definition's name, caption (English when
// `english`), tool tip, icon and access key, text under the icon.
QToolButton* makeToolButton(QWidget* bar, const ButtonDef& d, bool english);

class StdForms;

// A bar of tool buttons made from a definition table. A click runs the
// window's replacement for that button when it set one, else the bar's own
// action. When shown the bar takes the rights of the window it sits in.
class ButtonBar : public QFrame {
    Q_OBJECT
public:
    QAbstractButton* button(const QString& name) const;
    // Replaces a button's click (an empty function restores the bar's own).
    void setClick(const QString& button, std::function<void()> click);
    void runClick(const QString& button);
    // The adjust button: the window's screen-script window, or the default
    // one; nothing without the adjustment right.
    void doAdjust();

protected:
    ButtonBar(QWidget* parent, const QString& name, std::initializer_list<ButtonDef> defs);
    void showEvent(QShowEvent* e) override;
    StdForms* window() const;
    // The bar's own action of a button.
    virtual void baseClick(const QString& button) = 0;

private:
    std::map<QString, std::function<void()>> m_clicks;
};

}  // namespace zq::fw
