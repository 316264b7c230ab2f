#pragma once
// What the window-manager run of the test suite reads from the program
// (hidden command-line flags): the bars of the main menu with the place
// each has in its menu, and a line on standard output for every window
// shown and hidden, sub-windows of the main window included, which are not
// windows of their own on the display.
#include <QStringList>

namespace zq::rt {

// One line a bar that opens a window: "pad<TAB>position<TAB>sub<TAB>
// window<TAB>caption". pad counts the menu bar's pads from 1; position is
// the bar's place in its pad from 0, separators not counted (for a bar of
// a sub-menu, the sub-menu's place); sub is the place in the sub-menu, or
// -1. A bar that chooses its window by language names both ("a|b").
QStringList menuListing();

// From now on writes a line on standard output:
//   shown<TAB>top|sub<TAB>name<TAB>title<TAB>buttons<TAB>x y width height[<TAB>text]
//     a window or sub-window is shown. buttons: the enabled print, close
//     and adjust buttons it holds, by name; then its place on the screen; text: a
//     message box's.
//   close<TAB>name<TAB>x y key         soon after: the middle of its close
//     button within its window on the display (the main window for a
//     sub-window) and the key that presses it ("-" for none); "-" alone
//     when it has no such button
//   frame<TAB>name<TAB>buttons<TAB>owned|-[<TAB>x y]  soon after: the frame
//     buttons it asks for ("min max close", "-" for none), whether it is a
//     dialog or modal window held over its owner; a sub-window's the middle
//     of its minimise button within the main window ("-" for none)
//   state<TAB>name<TAB>minimized|maximized|normal<TAB>x y  a sub-window's
//     state changed; the middle of its restore button ("-" for none)
//   hidden<TAB>name                   it is hidden
//   focus<TAB>window<TAB>class:name   the keyboard focus moved (window: the
//     window or sub-window holding the focus widget; "-" for no focus)
//   menu<TAB>name                     a menu popped up; then one line a bar:
//   bar<TAB>1|0<TAB>caption           enabled (1) or greyed (0)
void traceWindows();

}  // namespace zq::rt
