#pragma once
// The supplier list print `psup`: a code range narrowed by the company
// address, printed in one of three forms (general, address, e-mail).
#include "masterdata/ctmprint.h"

namespace zq::md {

class SupList : public MasterPrint {
    Q_OBJECT

public:
    explicit SupList(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    fw::Getkey* address() const { return m_address; }
    fw::Opkey* option() const { return m_format; }
    void run(int kind, int first, int last, const QString& exportScript) override;
    // Layout of option 1, 2 or 3.
    static QString layoutOf(int option);

private:
    fw::Getkey* m_address;
    fw::Opkey* m_format;
};

}  // namespace zq::md
