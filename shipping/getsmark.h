#pragma once
// The text picker `getsmark`: a document window fetches a ready text into
// its shipping-mark or remark field from a stored shipping mark, the
// customer's remark or bank information, or a document of the register.
// Opened with the caller's customer code (10 characters) or nothing; it
// answers the text without its trailing blanks, or "NOSHOW".
#include "framework/stdforms.h"
#include "runtime/windows.h"

#include <optional>

class QPushButton;

namespace zq::fw {
class Fgetkey;
class Opkey;
}  // namespace zq::fw

namespace zq::shipping {

class GetSmark : public fw::StdForms {
    Q_OBJECT

public:
    // The sources in the order of the option group.
    enum Choice { Mark = 1, Remark, Bank, Document };

    explicit GetSmark(const rt::WindowArgs& args = {});

    fw::Opkey* choices() const { return m_choices; }
    fw::Fgetkey* markField() const { return m_mark; }
    fw::Fgetkey* documentField() const { return m_document; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The text of the current choice; nothing when it is not on file.
    std::optional<QString> found();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void choose(int choice);
    void ok();

    QString m_customer;
    fw::Opkey* m_choices;
    fw::Fgetkey* m_mark;
    fw::Fgetkey* m_document;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace zq::shipping
