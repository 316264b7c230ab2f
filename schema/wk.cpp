#include "schema/schema.h"

namespace zq::schema {

void declareWk(db::Registry&) {}

}  // namespace zq::schema
