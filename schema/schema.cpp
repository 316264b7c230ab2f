/*
 * Makes numbered field clauses for the table declarations and holds the one registry, filled by a
 * static initializer that runs once even when threads race for the first call.
 */
#include "schema/schema.h"

namespace zq::schema {

QStringList numbered(const QString& prefix, int from, int to, const QString& type) {
    QStringList out;
    // Both ends count; a start above the end gives an empty list.
    for (int i = from; i <= to; ++i)
        out << (type.isEmpty() ? prefix + QString::number(i) : prefix + QString::number(i) + u' ' + type);
    return out;
}

const db::Registry& registry() {
    static const db::Registry reg = [] {
        db::Registry r;
        declareStTables(r);
        declareStViews(r);
        declareTr(r);
        declareCk(r);
        declareWk(r);
        declareCr(r);
        return r;
    }();
    return reg;
}

}  // namespace zq::schema
