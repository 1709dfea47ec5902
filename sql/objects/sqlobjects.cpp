// A schema class filled from the columns of a server table, as a session
// object reads them, and the make-schema attribute of session objects.

#include "sql/objects/sqlobjects.h"

#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "library/objectinst.h"
#include "library/objectpools.h"
#include "library/tqiappfmt.h"
#include "sql/schemafmt.h"
#include "sql/tables/tableinst.h"

namespace {

// The columns of a server table's column list that the schema takes.
constexpr short kColName = 3;
constexpr short kColType = 5;
constexpr short kColSubtype = 6;
constexpr short kColLength = 8;
constexpr short kColNulls = 10;
constexpr short kColPrimaryKey = 12;
constexpr short kColDesc = 13;
constexpr int32_t kMaxColumnRows = 10000000;
constexpr short kSchemaType = 9;

// A cell of line n, or false when the list has no such column or the
// cell is null.
bool cell(lsttype* list, int32_t n, short col, ffttype type, fldval& out) {
  if (col > list->colcnt()) return false;
  list->getcval(n, col, type, 0, out);
  return !out.isnull();
}

}  // namespace

bool sqlobjects::makeSchema(objectinst* session, const locptype& loc, const fmtref& schema, const std::string& table) {
  // The statement goes with its value, whatever happens.
  fldval held;
  if (!session->newStatement(loc, held)) return false;
  objectinst* statement = held.getobjectinst();
  if (statement == nullptr) return false;
  fldval name;
  settext(name, table);
  if (statement->doSQL(loc, kDoSqlColumns, &name, nullptr, nullptr, nullptr) != 1) return false;
  fldval listval, rows, append, fetched;
  listval.setempty(kList, 0);
  if (listval.getlist(0, 0, 0) == nullptr) return false;
  rows.setlong(kMaxColumnRows);
  append.setlong(0);
  if (!statement->doSQL(loc, kDoSqlFetch, &listval, &rows, &append, nullptr, fetched) || fetched.getlong() == 2)
    return false;
  lsttype* list = listval.getlist(0, 1, 0);
  if (list == nullptr) return false;
  short err = 0;
  schemafmt cls(schema, &err);
  if (err != 0) return false;
  for (short n = cls.getColumnCount(); n >= 1; --n) {
    cls.setColumnNumber(n);
    cls.deleteColumn();
  }
  for (int32_t n = 1; n <= list->linecnt(); ++n) {
    fldval v;
    const std::string colname = cell(list, n, kColName, kCharacter, v) ? textof(v) : std::string();
    const ffttype type = cell(list, n, kColType, kInteger, v) ? static_cast<ffttype>(v.getlong()) : kCharacter;
    const short subtype = cell(list, n, kColSubtype, kInteger, v) ? static_cast<short>(v.getlong()) : 0;
    const int32_t length = cell(list, n, kColLength, kInteger, v) ? v.getlong() : 0;
    const bool nonulls = cell(list, n, kColNulls, kInteger, v) && v.getlong() == 0;
    const bool key = cell(list, n, kColPrimaryKey, kInteger, v) && v.getlong() == 1;
    const std::string desc = cell(list, n, kColDesc, kCharacter, v) ? textof(v) : std::string();
    // A line with an empty or repeated name adds no column; the rest go in.
    cls.setColumnNumber(0);
    cls.insertColumn(str255(colname.c_str(), kCsetNative), type, subtype, str255(desc.c_str(), kCsetNative),
                     key ? 1 : 0, nonulls ? 1 : 0, length);
  }
  cls.setServerTableName(str255(table.c_str(), kCsetNative));
  return cls.save(1) == 0;
}

bool sqlobjects::makeschemaattrib(objectinst* session, tqitemref* item, valpasstype& vp, fldval& result) {
  if (session == nullptr || !session->isSQLsession()) return false;
  result.setlong(0);
  fldval classitem, table;
  if (item->getparmcount(vp) < 2 || !item->getparmval(1, vp, classitem) || !item->getparmval(2, vp, table))
    return true;
  tqiAppfmt* cls = tqiAppfmt::classof(classitem.getliveitem());
  const std::string name = textof(table);
  if (cls == nullptr || cls->fmttype() != kSchemaType || !fmtref::isvalid(cls->fref()) ||
      cls->fref().isReadOnlyClass() || name.empty())
    return true;
  const locptype loc = vp.location ? *vp.location : session->getloc();
  result.setlong(makeSchema(session, loc, cls->fref(), name) ? 1 : 0);
  return true;
}

namespace {

class schemaservice final : public sqlschemaservice {
 public:
  bool makeschema(objectinst* session, tqitemref* item, valpasstype& vp, fldval& result) override {
    return sqlobjects::makeschemaattrib(session, item, vp, result);
  }
};

const bool kInstalled = [] {
  static schemaservice service;
  setsqlschemaservice(&service);
  return true;
}();

}  // namespace
