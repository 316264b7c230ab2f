#include "schema/schema.h"

namespace zq::schema {

void declareCr(db::Registry&) {}

}  // namespace zq::schema
