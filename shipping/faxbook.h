#pragma once
// The fax and e-mail book `faxbook` "傳真文件書信處理": the WK table faxbook
// edited directly, in number order. A new document is numbered from its
// date: the calendar year, month and day and a two-digit serial of the TR
// book fseqno, previewed when the date is left and taken at Save before
// anything is written. The mail button hands the document on the screen to
// the mail client.
#include "framework/recordwindow.h"

namespace zq::fw {
class Msmail;
class Textget;
}  // namespace zq::fw

namespace zq::shipping {

class FaxbookWindow : public fw::RecordWindow {
    Q_OBJECT

public:
    explicit FaxbookWindow(const rt::WindowArgs& args);

    fw::Msmail* mailButton() const { return m_mail; }
    fw::Textget* remarks() const;

    // The date field left: in mode 1 the preview of the new number.
    void dateLeft();
    // The customer field left: a known code fills the name, ATTN. and FAX.NO.
    void customerLeft();
    // A chosen attachment path into the field; a path wider than the field
    // is refused with a message (false), never cut.
    bool takeAttachment(const QString& path);
    // The document on the screen, saved or not, to the mail client: the
    // recipient and subject trimmed and on one line, the text as it is.
    // False when the mail client could not take it (the failure is shown).
    bool mail();

protected:
    // Save: a new document draws its number first; a blank date or a used-up
    // serial stops the save with its message.
    std::optional<fw::SaveOutcome> save() override;

private:
    void newDocument();
    bool drawNumber();
    void pickAttachment();
    void calendar();
    void print();
    void browse();

    fw::Msmail* m_mail = nullptr;
};

}  // namespace zq::shipping
