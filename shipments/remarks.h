#pragma once
// The item remark popups "備註" of the stock documents: a text box bound to
// `rem` of the current line of the opener's line view, with phrase picking,
// and a close button. The one argument is the opener's mode: the box takes
// keys in modes 1 and 3 only. The popup answers nothing.
#include <QString>

#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::fw {
class Scmdbtn;
class Stextbox;
}  // namespace zq::fw

namespace zq::shipments {

struct RemarkMember {
    QString lines;               // the opener's line view
    bool captionedClose = true;  // "離開"; otherwise a picture button
};

class RemarkPopup : public fw::StdForms {
    Q_OBJECT

public:
    RemarkPopup(const RemarkMember& member, const rt::WindowArgs& args);

    fw::Stextbox* remarkBox() const { return m_box; }
    fw::Scmdbtn* closeButton() const { return m_close; }

private:
    fw::Stextbox* m_box;
    fw::Scmdbtn* m_close;
};

void registerRemarkPopups();

}  // namespace zq::shipments
