#include "schema/schema.h"

namespace zq::schema {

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
