#pragma once
// The address import, which replaces the rows of the postal address table
// `addr` by those of a table file (by default oaddr.dbf), and the conversion
// that builds that file from the postal road list (by default rall1.dbf).
#include <QString>
#include <QVector>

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

// One row of the postal road list (rall1.dbf), as read.
struct AddrSourceRow {
    QString city, area, road, zipcode, zip3a, scoop;
    QString zipKey;  // zipcode in its sort order (a number field right-aligned)
};

// One row of the conversion output: the fields of `addr` and the city.
struct AddrOutRow {
    QString serno, fatherno, name, areano, type, scoop, city;
};

enum class AddrConvert {
    Done,
    NoPath,     // empty path: nothing done
    NotFound,   // no such file
    BadFormat,  // a field of the road list missing
    Damaged,    // the file could not be read to its end
    NoParent,   // a level-2 or level-3 row found no parent row
    TooMany,    // more rows of a level than its serial numbers hold
    Failed,     // the output could not be written
};

struct AddrConvertResult {
    AddrConvert status = AddrConvert::Done;
    QVector<AddrOutRow> rows;  // level 1, then 2, then 3
    QString detail;
};

// The first row of each distinct city (level 1), in city order, and of each
// distinct city and area (level 2), in city and area order; texts compare
// whole and in Big5 order.
QVector<AddrSourceRow> addrCityList(const QVector<AddrSourceRow>& rows);
QVector<AddrSourceRow> addrAreaList(const QVector<AddrSourceRow>& rows);

// The three levels from the lists: level 1 from `cities` sorted by postal
// code, level 2 from `areas`, level 3 from `roads`, each numbered from 1 after
// its level digit (100001, 200001, 300001). Parents are found by the whole
// texts of city and area; a row without one stops the work (NoParent).
AddrConvertResult buildAddrLevels(const QVector<AddrSourceRow>& roads, const QVector<AddrSourceRow>& cities,
                                  const QVector<AddrSourceRow>& areas);

// Reads the road list `source` and writes the import file `target` (texts
// cut to the output widths). On any failure `target` is left as it was.
AddrConvertResult convertAddresses(const QString& source, const QString& target);

// The window "全省地址匯入系統". It answers "1" once the table has been
// replaced, and is cancelled ("0") otherwise.
class AddrTran : public fw::StdForms {
    Q_OBJECT
public:
    explicit AddrTran(const rt::WindowArgs& args = {}, QWidget* parent = nullptr);

    void browse();
    void runImport();

private:
    QLineEdit* m_path;
};

// The window "全省地址轉檔處理": builds oaddr.dbf in the current folder from a
// postal road list. It answers nothing.
class AddrTran2 : public fw::StdForms {
    Q_OBJECT
public:
    explicit AddrTran2(const rt::WindowArgs& args = {}, QWidget* parent = nullptr);

    void browse();
    void runConvert();

private:
    QLineEdit* m_path;
};

// The file dialog of both windows: the table file chosen, or "" when cancelled.
void browseTableFile(QWidget* parent, QLineEdit* path);

}  // namespace zq::md
