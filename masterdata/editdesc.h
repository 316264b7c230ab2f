#pragma once
// The description editor `editdesc`: opened with an EditDescRequest, it
// shows the text in one edit box, open to typing in modes 1 and 3 only, and
// answers the box's text when OK closes it.
#include <QPushButton>

#include "framework/fields.h"
#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::md {

// The caller's mode (Browse without one), the text and the goods code of the caption.
struct EditDescRequest {
    int mode = fw::ModeBrowse;
    QString text = {};
    QString goodno = {};
};

class EditDesc : public fw::StdForms {
    Q_OBJECT

public:
    explicit EditDesc(const rt::WindowArgs& args = {});
    fw::Textget* editBox() const { return m_edit; }
    QPushButton* okButton() const { return m_ok; }

private:
    fw::Textget* m_edit;
    QPushButton* m_ok;
};

}  // namespace zq::md
