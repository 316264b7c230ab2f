#pragma once
// The table button of a table screen that keeps one record per area, the
// tables' time in, persons, amount and colour in numbered fields (ttime3 …
// for the table with key 3). It orders, picks tables to clear and changes
// tables; it takes no staff check and no order lock, since the area record
// has no place for them.
#include "touch/tablebtn.h"

namespace zq::touch {

// The quoted column `stem` + key of the area record; empty unless the key is
// a whole number of a field group the record holds.
QString areaColumn(const QString& stem, int key);
QString areaColumn(const QString& stem, const QString& key);

class ZqTableBtn : public TableBtn {
    Q_OBJECT

public:
    ZqTableBtn(TableScreen& screen, QWidget* parent = nullptr);
    QString ptableno;  // kept for the table screen

    void touch() override;

private:
    void order(TouchSql& sql);
    void clearPick();
    void change(TouchSql& sql);
    void redraw(TouchSql& sql);
};

}  // namespace zq::touch
