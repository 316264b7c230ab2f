#pragma once
// The phrase book `phrase`: every phrase of TR in one grid under the grid
// tool bar (the last save wins), and its pick list `seekphra`, the list the
// phrase-enabled input fields open.
#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::fw {
class GridBar;
class Xbrowse;
}  // namespace zq::fw

namespace zq::shipping {

class PhraseWindow : public fw::StdForms {
    Q_OBJECT

public:
    explicit PhraseWindow(const rt::WindowArgs& args = {});

    fw::GridBar* bar() const { return m_bar; }
    fw::Xbrowse* grid() const { return m_grid; }

private:
    // Entering the item number of a row that has none gives it the row's
    // position, five digits with leading zeros.
    void cellEntered();

    fw::GridBar* m_bar;
    fw::Xbrowse* m_grid;
};

// Registers phrase and seekphra.
void registerPhrases();

}  // namespace zq::shipping
