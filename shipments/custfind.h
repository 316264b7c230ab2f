#pragma once
// The finders of the stock documents' code fields: the customer finder
// `outpcsfmt` "客戶資料查詢視窗" (answering the customer code) and the goods
// finder `getgoods` "貨品資料查詢選擇" (answering the goods code, opened at
// the document's party). One criterion is
// used at a time; searches are bound, typed text never becomes SQL.
#include <QString>

#include <memory>

#include "framework/querywindow.h"
#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::db {
class Cursor;
class Database;
}  // namespace zq::db
namespace zq::fw {
class Combo;
class Getkey;
}  // namespace zq::fw

namespace zq::shipments {

// ---- Customer searches ----

// The first customer, in table order, whose tax id is `idno`.
QString customerOfTaxId(db::Database& db, const QString& idno);
// The customers matching a pattern ("%" any text, "_" any one character):
// a telephone or fax number beginning with it, a name or an address
// holding it; in the order of the fields searched.
enum class CustomerSearch { Telephone, Name, Address };
std::unique_ptr<db::Cursor> findCustomers(db::Database& db, CustomerSearch by, const QString& pattern,
                                          const QString& alias);

class Outpcsfmt : public fw::QueryWindow {
    Q_OBJECT

public:
    explicit Outpcsfmt(const rt::WindowArgs& args);

protected:
    void search() override;
};

// ---- Goods finder ----

class GetGoods : public fw::StdForms {
    Q_OBJECT

public:
    // `getgoods` for the sales documents, `getgoods1` for the purchase ones
    // (opened at the supplier); the search is the same.
    explicit GetGoods(const rt::WindowArgs& args, const QString& name = QStringLiteral("getgoods"));

    fw::Getkey* makerField() const { return m_maker; }
    fw::Getkey* barcodeField() const { return m_barcode; }
    fw::Getkey* nameField() const { return m_name; }
    fw::Combo* kindField() const { return m_kind; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* quitButton() const { return m_quit; }

private:
    void typed(QWidget* field, bool filled);
    void search();

    fw::Getkey* m_maker;
    fw::Getkey* m_barcode;
    fw::Getkey* m_name;
    fw::Combo* m_kind;
    QPushButton* m_ok;
    QPushButton* m_quit;
};

void registerFinders();

}  // namespace zq::shipments
