#pragma once
// Copy-in to the sales slip: a quotation of the typed customer (picked in
// `lookquot1`), a quotation or an earlier slip chosen by number (`choiceqt`,
// when no customer is typed), or the shipping invoice named in "Invoice No".
// Only the slip window's buffers change, in modes 1 and 3; the save and
// Abort treat the copied lines as typed ones.
#include <QString>

#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::fw {
class Fgetkey;
class Scmdbtn;
}  // namespace zq::fw

namespace zq::shipments {

class OutputWindow;

// The quotation button: from a quotation of the slip's customer, or, with no
// customer typed, from the quotation or slip `choiceqt` answers.
void copyQuotation(OutputWindow& w);
// "INVOICE資料帶入": the header's currency, rate and customer and all lines
// from the invoice named in `invono`; the lines go without a question.
void copyInvoice(OutputWindow& w);

// `choiceqt` "報價單或銷貨單資料選擇視窗": a quotation number or a slip
// number, never both. OK answers the two numbers, each padded to 10
// characters; Cancel answers 20 blanks.
class Choiceqt : public fw::StdForms {
    Q_OBJECT

public:
    explicit Choiceqt(const rt::WindowArgs& args);
    fw::Fgetkey* quotationField() const { return m_quot; }
    fw::Fgetkey* slipField() const { return m_slip; }
    fw::Scmdbtn* okButton() const { return m_ok; }
    fw::Scmdbtn* cancelButton() const { return m_cancel; }

private:
    void ok();

    fw::Fgetkey* m_quot;
    fw::Fgetkey* m_slip;
    fw::Scmdbtn* m_ok;
    fw::Scmdbtn* m_cancel;
};

// choiceqt and the quotation list lookquot1.
void registerCopyIn();

}  // namespace zq::shipments
