#include "schema/schema.h"

namespace zq::schema {

void declareCk(db::Registry&) {}

}  // namespace zq::schema
