/*
 * Carries a line's pack figures through two fixed-width texts: a request of 105 characters and an
 * answer of 73 that starts with "Y". Writers and readers share no table of positions, so a changed
 * width has to be changed in both quantityRequest and parseQuantityRequest, or in both
 * quantityAnswer and applyQuantityAnswer.
 */
#include "documents/packs.h"

#include "platform/db/cursor.h"

namespace zq::shipments {

QString fixed(const Decimal& value, int width, int decimals) {
    // Pads but does not cut: the value has to fit `width`, since a longer text would move the
    // fields after it.
    return value.toString(decimals).rightJustified(width, u' ');
}

QString quantityRequest(const PackFigures& f, int qtyDecimals) {
    // Text fields are padded and also cut to their width; the mode is reduced to one digit, so 12
    // goes out as 2.
    return f.goodno.leftJustified(20, u' ', true) + fixed(f.pqty1, 13, qtyDecimals) + fixed(f.pqty2, 13, qtyDecimals) +
           fixed(f.pqty4, 13, qtyDecimals) + fixed(f.pquan1, 10, 4) + fixed(f.pquan2, 10, 4) +
           f.punit1.leftJustified(4, u' ', true) + f.punit2.leftJustified(4, u' ', true) +
           f.unit.leftJustified(4, u' ', true) + fixed(f.tradeqty, 13, qtyDecimals) + QString::number(f.mode % 10);
}

QString quantityRequest(const db::Cursor& line, int mode, int qtyDecimals) {
    PackFigures f;
    f.goodno = line.text(QStringLiteral("goodno"));
    f.pqty1 = line.number(QStringLiteral("pqty1"));
    f.pqty2 = line.number(QStringLiteral("pqty2"));
    f.pqty4 = line.number(QStringLiteral("pqty4"));
    f.pquan1 = line.number(QStringLiteral("pquan1"));
    f.pquan2 = line.number(QStringLiteral("pquan2"));
    f.punit1 = line.text(QStringLiteral("punit1"));
    f.punit2 = line.text(QStringLiteral("punit2"));
    f.unit = line.text(QStringLiteral("unit"));
    f.tradeqty = line.number(QStringLiteral("tradeqty"));
    f.mode = mode;
    return quantityRequest(f, qtyDecimals);
}

PackFigures parseQuantityRequest(const QString& r) {
    // Positions count from 1 as in the layout: the code fills 1 to 20, so pqty1 starts at 21 and
    // pqty2 at 34.
    const auto num = [&](int from, int width) { return Decimal::fromString(r.mid(from - 1, width).trimmed()); };
    const auto text = [&](int from, int width) { return r.mid(from - 1, width).trimmed(); };
    PackFigures f;
    f.goodno = text(1, 20);
    f.pqty1 = num(21, 13);
    f.pqty2 = num(34, 13);
    f.pqty4 = num(47, 13);
    f.pquan1 = num(60, 10);
    f.pquan2 = num(70, 10);
    f.punit1 = text(80, 4);
    f.punit2 = text(84, 4);
    f.unit = text(88, 4);
    f.tradeqty = num(92, 13);
    // Position 105, written for mid directly, which counts from 0.
    f.mode = r.mid(104, 1).toInt();
    return f;
}

Decimal packTotal(const PackFigures& f, int decimals) {
    // Only the sum is rounded. With 2 packs of 12, 3 of 4 and 5 loose: 24 + 12 + 5 = 41.
    return (f.pqty1 * f.pquan1 + f.pqty2 * f.pquan2 + f.pqty4).rounded(decimals);
}

QString quantityAnswer(const Decimal& total, const PackFigures& f) {
    return QStringLiteral("Y") + fixed(total, 13, 3) + fixed(f.pqty1, 13, 3) + fixed(f.pqty2, 13, 3) +
           fixed(f.pqty4, 13, 3) + fixed(f.pquan1, 10, 4) + fixed(f.pquan2, 10, 4);
}

bool applyQuantityAnswer(db::Cursor& line, const QString& a) {
    // Tested before the first write, so a refused answer leaves the line as it was.
    if (!a.startsWith(u'Y') || !line.hasRow()) return false;
    const auto num = [&](int from, int width) { return Decimal::fromString(a.mid(from - 1, width).trimmed()); };
    line.setValue(QStringLiteral("tradeqty"), num(2, 13));
    line.setValue(QStringLiteral("pqty1"), num(15, 13));
    line.setValue(QStringLiteral("pqty2"), num(28, 13));
    line.setValue(QStringLiteral("pqty4"), num(41, 13));
    line.setValue(QStringLiteral("pquan1"), num(54, 10));
    line.setValue(QStringLiteral("pquan2"), num(64, 10));
    return true;
}

}  // namespace zq::shipments
