#include "schema/schema.h"

namespace zq::schema {

void declareStViews(db::Registry&) {}

}  // namespace zq::schema
