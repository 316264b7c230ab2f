#pragma once
// The customer receivable statement `pctmde` over the export invoices with
// their debit and credit notes (one statement per customer, with a note of
// the dialog `fdebit` when the range holds one customer), the receivables
// summary `ptctmde`, and the settlement prints `pcashin` and `pcashout`.
#include "framework/stdforms.h"
#include "reports/frame.h"

namespace zq::fw {
class Textget;
class Scmdbtn;
}  // namespace zq::fw

namespace zq::accounts {

reports::ReportDesc pctmdeDesc();
reports::ReportDesc ptctmdeDesc();
reports::ReportDesc pcashinDesc();
reports::ReportDesc pcashoutDesc();

// The note dialog `fdebit` "說明輸入": a text of 500 characters with the
// phrase help; "參考資料" takes a customer's mark or remark through
// getsmark. OK answers the text, cancel "NOSHOW".
class Fdebit : public fw::StdForms {
    Q_OBJECT

public:
    // The argument is the statement's customer code.
    explicit Fdebit(const rt::WindowArgs& args);
    fw::Textget* text() const { return m_text; }
    QPushButton* referenceButton() const { return m_reference; }
    fw::Scmdbtn* okButton() const { return m_ok; }
    fw::Scmdbtn* cancelButton() const { return m_cancel; }

private:
    void reference();

    QString m_ctmno;
    fw::Textget* m_text;
    QPushButton* m_reference;
    fw::Scmdbtn* m_ok;
    fw::Scmdbtn* m_cancel;
};

}  // namespace zq::accounts
