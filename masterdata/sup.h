#pragma once
// The supplier window `sup`: the supplier master over the table sup, with
// the record tool bar, the navigator and the supplier's fields.
#include <QPushButton>

#include <array>

#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/fpointer.h"
#include "framework/lookupfields.h"
#include "framework/stdforms.h"
#include "framework/recordwindow.h"
#include "masterdata/partners.h"
#include "runtime/windows.h"

namespace zq::md {

// Opened at a supplier's code, modal unless a fourth text that is not blank
// follows.
struct SupRequest {
    QString code = {};
    QString fourth = {};
};

class SupWindow : public fw::RecordWindow {
    Q_OBJECT

public:
    explicit SupWindow(const rt::WindowArgs& args = {});

    fw::Textget* remarks() const;
    // The address picker buttons: invoice, company, factory.
    const std::array<QPushButton*, 3>& pickers() const { return m_pickers; }

    // F4 to F7 in an address field.
    void addressKey(int index, int key);
    // The picker of address `index` with the answer of the address window.
    void takeAddress(int index, const QString& answer);
    // Fills a blank short name from the name (first 8 bytes).
    void fillShortName();
    // The mail button.
    void mail();
    // The navigator's browse: the stored suppliers in a work cursor for looksupbrs.
    void browse() { browseRecords(); }
    // The copy button: the stored values of another supplier into this one.
    void copy();
    // Copies the stored row of supplier `code`; false when there is none.
    bool copyFrom(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool saving() override;

private:
    void setPickers(bool on);
    void pickAddress(int index);

    std::array<fw::Getkey*, 3> m_address{};
    std::array<QPushButton*, 3> m_pickers{};
};

// The copy dialog `supcopy`: one supplier code, answered on OK (padded to
// 10 characters) or empty on cancel.
class SupCopy : public fw::StdForms {
    Q_OBJECT

public:
    explicit SupCopy(const rt::WindowArgs& args = {});
    fw::Fgetkey* key() const { return m_key; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    fw::Fgetkey* m_key;
    QPushButton *m_ok, *m_cancel;
};

}  // namespace zq::md
