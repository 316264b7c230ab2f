#pragma once
// The item lists of the stock documents over a period: purchase receipt
// lines by date (`pdayia`) and by goods (`pdayig`), purchase return lines
// (`pdayib`), sales shipment lines (`pdayoc`) and sales return lines
// (`pdayob`). In the lists by date each document's tax stands on its last
// line only, so a column total counts it once.
#include "reports/frame.h"

namespace zq::reports {

ReportDesc pdayiaDesc();
ReportDesc pdayigDesc();
ReportDesc pdayibDesc();
ReportDesc pdayocDesc();
ReportDesc pdayobDesc();

// The selection of `pdayoc` (its window `w`): the shipment lines of its
// ranges in its order; their report values are added to `v`.
Selection shipmentLines(ReportWindow& w, QVariantMap& v);
// The fields shipmentLines adds to the lines' own and the values it sets.
QStringList shipmentFields();
QStringList shipmentValues();

}  // namespace zq::reports
