#pragma once
// The address import: replaces the rows of the postal address table `addr`
// by those of a table file (by default oaddr.dbf).
#include <QString>

#include "framework/stdforms.h"

class QLineEdit;

namespace zq::db {
class Database;
}

namespace zq::md {

enum class AddrImport {
    Done,
    NoPath,     // empty path: nothing done
    NotFound,   // no such file
    BadFormat,  // a field of the address table missing or not of character type
    Damaged,    // the file could not be read to its end
    Failed,     // the table could not be written (busy or refused)
};

struct AddrImportResult {
    AddrImport status = AddrImport::Done;
    qint64 rows = 0;     // rows imported
    QString detail;      // the reader's or the database's reason
};

// Reads every row of `path` first, then removes the rows of `addr` and
// appends the new ones in one transaction, fields matched by name and cut to
// the widths of `addr`. Any failure leaves the old rows.
AddrImportResult importAddresses(db::Database& db, const QString& path);

// The window "全省地址匯入系統". Its pkeyvalue is "1" once the table has
// been replaced, "0" otherwise.
class AddrTran : public fw::StdForms {
    Q_OBJECT
public:
    explicit AddrTran(const rt::WindowArgs& args = {}, QWidget* parent = nullptr);

    void browse();
    void runImport();

private:
    QLineEdit* m_path;
};

}  // namespace zq::md
