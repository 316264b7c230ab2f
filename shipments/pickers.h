#pragma once
// The batch goods pickers "貨品基本檔整批代入" of the sales slip
// (`opgoodadd`), the sales return (`opgoodaddo`) and the purchase receipt
// (`ipgoodadd`): a work table the user fills from the goods master or the
// customer's earlier sales or return lines, ticks and gives quantities;
// and the batch fill that turns the ticked rows into new lines of the
// document with default prices and costs.
#include <QString>
#include <QStringList>

#include "framework/stdforms.h"
#include "runtime/settingnames.h"
#include "runtime/windows.h"

class QPushButton;

namespace zq::fw {
class Fgetkey;
class Getkey;
class Opkey;
class Stextbox;
class Xbrowse;
}  // namespace zq::fw

namespace zq::shipments {

struct PickerMember {
    QString name;
    QString header, lines;  // the document's views
    QStringList sources;    // captions; the first is the goods master
    bool nameFilter = true;
    QString quantityCaption;
    setting::Setting priceSetting = setting::sales::slipPrice;
    bool purchase = false;   // price rule 5/103 on the supplier's receipts; no cost
};

const PickerMember& pickerMember(const QString& name);

// The work table's field clauses, in order.
const QStringList& pickerFields();

// Its request: the alias of the caller's work table it fills.
struct GoodsPickerRequest {
    QString work = {};
};

class GoodsPicker : public fw::StdForms {
    Q_OBJECT

public:
    GoodsPicker(const PickerMember& member, const rt::WindowArgs& args);

    fw::Opkey* sourceField() const { return m_source; }
    fw::Fgetkey* fromCode() const { return m_from; }
    fw::Fgetkey* toCode() const { return m_to; }
    fw::Stextbox* fromDate() const { return m_fromDate; }
    fw::Stextbox* toDate() const { return m_toDate; }
    fw::Getkey* nameField() const { return m_name; }
    fw::Xbrowse* grid() const { return m_grid; }
    QPushButton* fillButton() const { return m_fill; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Appends the rows of the chosen source to the work table.
    void fill();

private:
    PickerMember m_member;
    QString m_work;
    fw::Opkey* m_source = nullptr;
    fw::Fgetkey* m_from;
    fw::Fgetkey* m_to;
    fw::Stextbox* m_fromDate = nullptr;
    fw::Stextbox* m_toDate = nullptr;
    fw::Getkey* m_name = nullptr;
    fw::Xbrowse* m_grid;
    QPushButton* m_fill;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// The batch fill button of document window `document` (modes 1 and 3):
// builds the work table, opens the picker `member`, and appends the ticked
// rows to the document's lines.
void batchFill(fw::StdForms* document, const QString& member);

void registerPickers();

}  // namespace zq::shipments
