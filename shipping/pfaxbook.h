#pragma once
// The fax book print `pfaxbook` "傳真文件書信列印處理": the document whose
// number the fax book hands over, on the layout rpfax, as a one-row report.
#include "masterdata/ctmprint.h"

namespace zq::fw {
class Getkey;
}

namespace zq::shipping {

class PfaxbookWindow : public md::PrintWindow {
    Q_OBJECT

public:
    explicit PfaxbookWindow(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    fw::Getkey* numberField() const { return m_number; }
    // Prints the document with the number shown; "W無此資料" when none has it.
    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    fw::Getkey* m_number;
};

}  // namespace zq::shipping
