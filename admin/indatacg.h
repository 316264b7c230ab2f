#pragma once
// Import of customers and goods `indatacg`: the rows of an outside dBase
// table file (with its memo file) replace the customers or goods of the same
// number, new numbers are added; all in one transaction.
#include <QString>

#include <functional>

#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::db {
class Database;
}
namespace zq::fw {
class Getkey;
class Opkey;
}

namespace zq::admin {

enum class ImportKind { Customers = 1, Goods = 2 };

// Imports the table file `path` into st.ctm (key ctmno) or st.goods (key
// goodno): fields matched by name, others ignored, fields the file lacks
// blank. Refused before anything is written: a name without ".DBF", a file
// the reader finds damaged, one without the key field, and a file holding a
// key twice (the message lists the keys). A record whose key is blank or
// wider than its field, whose text is no Big5 or whose value does not fit
// its field is left out, nothing of it cut, and listed by record and field
// before the rest goes on. When keys are on file the replace question is
// asked (it says that the fields the file lacks become blank); No changes
// nothing. Every message goes through msgbox; true when the rows were
// written.
bool importTable(db::Database& d, const QString& path, ImportKind kind);

class IndatacgWindow : public fw::StdForms {
    Q_OBJECT
public:
    explicit IndatacgWindow(const rt::WindowArgs& args = {});
    fw::Getkey* file() const { return m_file; }
    fw::Opkey* kind() const { return m_kind; }
    void run();    // OK
    void browse();  // the file dialog

private:
    fw::Getkey* m_file;
    fw::Opkey* m_kind;
};

}  // namespace zq::admin
