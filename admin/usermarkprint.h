#pragma once
// The print of a user's rights `pusermark`: opened by the users window's
// Print over its open views, it shows the user id and prints the user's
// fields (never the password) and rights rows through `rpumark`.
#include "masterdata/ctmprint.h"

namespace zq::admin {

class UsermarkPrint : public md::PrintWindow {
    Q_OBJECT
public:
    explicit UsermarkPrint(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    fw::Getkey* userId() const { return m_id; }
    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    db::DataSession* m_users;  // the users window's open views
    fw::Getkey* m_id;
};

}  // namespace zq::admin
