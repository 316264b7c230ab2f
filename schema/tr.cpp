#include "schema/schema.h"

namespace zq::schema {

void declareTr(db::Registry&) {}

}  // namespace zq::schema
