#include "schema/schema.h"

namespace zq::schema {

void declareStTables(db::Registry&) {}

}  // namespace zq::schema
