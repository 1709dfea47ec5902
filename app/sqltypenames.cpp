// Gives the variable definition items the SQL layer's type names: a
// column's SQL type name read and assigned through its definition.

#include "engine/notation/tqivardef.h"
#include "sql/engine/sqltypes.h"

namespace {

const bool gInstalled = [] {
  vardefsqltypes& names = vardefsqlnames();
  names.nameof = &GetSQLTypeForFinfo;
  names.typeof = &GetFinfoForSQLType;
  return true;
}();

}  // namespace
