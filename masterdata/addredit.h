#pragma once
// The postal address window: one level of `addr` at a time in a grid of
// work rows; ticked rows are saved, new ones with fresh serial numbers.
#include <QString>
#include <QVector>

#include "framework/stdforms.h"

class QLineEdit;
class QPushButton;

namespace zq::db {
class Database;
}
namespace zq::fw {
class Xbrowse;
}

namespace zq::md {

struct AddrEditRow {
    QString serno;  // blank for a row added in the grid
    QString fatherno;
    QString name;
    QString areano;
    bool tranmk = false;
};

// The key rows are loaded and saved under: the district key when set, else
// the county key, else blank (the top level). Keys are whole serial numbers.
QString addrParentKey(const QString& countyKey, const QString& districtKey);

// The rows under `parent`, ordered by serial number, unticked.
QVector<AddrEditRow> loadAddrRows(db::Database& db, const QString& parent);

// The level of the rows under `parent`: 1 for the top (a blank parent), then
// one more than the parent's own level.
int addrLevel(db::Database& db, const QString& parent);

// The serial numbers for `count` new rows of `level`: six digits beginning
// with the level digit, following the largest number of that level stored
// in `addr`, so that none is used twice. Empty when they would not fit.
QStringList drawAddrSerials(db::Database& db, int level, int count);

// Saves the ticked rows under `parent` in one transaction: a row whose serial
// number is stored gets its name and postal code replaced, any other is
// appended with a new serial number of its level, the parent key and the type of the row
// with the largest serial number under the parent (blank when none). False
// (and nothing written) on failure; `error` tells why.
bool saveAddrRows(db::Database& db, const QString& parent, const QVector<AddrEditRow>& rows,
                  QString* error = nullptr);

// The window "全省地址維護處理": county and district fields picked from the
// address table, the rows under the chosen parent in a work table.
class AddrEdit : public fw::StdForms {
    Q_OBJECT
public:
    explicit AddrEdit(const rt::WindowArgs& args = {}, QWidget* parent = nullptr);
    ~AddrEdit() override;

    // A pick answer of the address pick list (name 16 bytes, serial 6, postal
    // code 5) for the county (level 1) or district field; "NOSHOW" changes nothing.
    void takePick(int level, const QString& answer);
    QString countyKey() const { return m_countyKey; }
    QString districtKey() const { return m_districtKey; }

    void load();
    void save();
    void runImport();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pick(int level);
    db::Cursor& work();
    void emptyWork();

    QLineEdit* m_county;
    QLineEdit* m_district;
    QPushButton* m_save;
    fw::Xbrowse* m_grid;
    QString m_countyKey, m_districtKey;
    QString m_workAlias, m_workPath;
};

}  // namespace zq::md
