// Table instances: construction from schema, query and table classes, the
// columns they give a list, the instance information that stores their
// state, and the service through which the runtime makes and copies them.

#include "sql/tables/tableinst.h"

#include <new>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "engine/calc/names.h"
#include "core/data/crbtype.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"
#include "engine/tablesvc.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/instlib.h"
#include "library/objectinst.h"
#include "platform/errors.h"
#include "sql/queryfmt.h"
#include "sql/schemafmt.h"
#include "sql/tablefmt.h"

namespace {

// The numbers findfromfullname reports as a class's type. classtype gives the same numbers, so
// both results can be tested with issqlclass or compared with these constants.
constexpr fmtty kClassTable = 10;
constexpr fmtty kClassSchema = 9;
constexpr fmtty kClassQuery = 12;
constexpr int32_t kMaxLines = 1000000000;
// The instance variables of an instance.
constexpr int32_t kInstVars = 126;
// Columns of the instance information line.
constexpr short kInfoClass = 1, kInfoSchemas = 2, kInfoSession = 3, kInfoUnused = 4, kInfoPrimaryKeys = 5,
                kInfoExtra = 6, kInfoColumns = 7, kInfoFrom = 8;
constexpr int32_t kLongText = 100000000;
// The column of an instance's stored row that holds its own data.
constexpr short kStoredInfo = 3;
// The names of the row variables (string resources).
constexpr int32_t kResOldRow = 14250;
constexpr int32_t kResWorkRow = 14251;
// A date column whose subtype the schema keeps as 1000 is a date of
// subtype 4 in a list.
constexpr short kDateSubtypeSchema = 1000;
// addCol replaces the schema's subtype with this one before it asks for the column's length, as
// that length depends on the subtype.
constexpr short kDateSubtypeList = 4;

// The text is converted to the native character set because getTempVariable compares names byte by
// byte in that set.
std::string resourcetext(int32_t n) {
  str255 s;
  rstr(n, s);
  s.convcset(kCsetNative);
  return std::string(s.view());
}

// A name lookup can find a class of another type; callers use this to refuse such a result before
// they keep it as the SQL class.
bool issqlclass(fmtty type) { return type == kClassSchema || type == kClassQuery; }

// The type is found by trial: the class is opened as a schema, then as a query, and the first that
// opens without error decides. The result is 0 for an invalid reference or a class that is
// neither. err is cleared between the attempts so that the schema's error is not read as the
// query's.
fmtty classtype(const fmtref& ref) {
  if (!fmtref::isvalid(ref)) return 0;
  short err = 0;
  schemafmt schema(ref, &err);
  if (err == 0) return kClassSchema;
  err = 0;
  queryfmt query(ref, &err);
  if (err == 0) return kClassQuery;
  return 0;
}

str255 native(const std::string& s) { return str255(s.c_str(), kCsetNative); }

}  // namespace

std::string tableinst::oldrowname() { return resourcetext(kResOldRow); }
std::string tableinst::workrowname() { return resourcetext(kResWorkRow); }

// A null or invalid list, a list without an instance and a list whose instance is of another kind
// all give null, so callers need one test only.
tableinst* tableof(lsttype* list) {
  if (!list || !lsttype::isvalid(list)) return nullptr;
  return dynamic_cast<tableinst*>(list->getinst());
}

// Both parameters are results. For a table class, sqlcls comes back empty and buildcolumns later
// looks up the SQL class by name. Otherwise the given class moves to sqlcls and cls becomes the
// temporary table class of the same library.
void tableinst::setFrefs(fmtref& cls, fmtref& sqlcls) {
  fmtty type = 0;
  if (fmtref::isvalid(cls)) {
    short err = 0;
    tablefmt table(cls, &err);
    if (err == 0) type = kClassTable;
  }
  if (type == kClassTable) {
    sqlcls = fmtref{};
    return;
  }
  sqlcls = cls;
  fmtref temp;
  // Without a library temp stays empty and so does cls, which is why the service methods test cls
  // again after this call.
  if (cls.app) cls.app->getTempTableClass(temp);
  cls = temp;
}

// The order matters: the list is recorded first, columns are built next, and stored state is
// restored last, since restore may count the list's columns. With diskRow the list already has its
// columns, so none are built. The new instance attaches itself to the list, so a caller need not
// keep the pointer.
tableinst::tableinst(lsttype* list, const fmtref& cls, const fmtref& sqlcls, tqitemref* item, valpasstype* vp,
                     fldval* info, uchar forVariable, crbtype* diskRow)
    : appinst(cls, nullptr, diskRow, kInstTable, nullptr), mForVariable(forVariable) {
  if (gettype() != kInstTable) gerror(kErrNotTableInstance);
  mList = lsttype::isvalid(list) ? list : nullptr;
  mExtraText.setchar(qnil, 0);
  mFromText.setchar(qnil, 0);
  if (mList) {
    if (diskRow == nullptr) {
      mList->setlinemax(kMaxLines);
      buildcolumns(sqlcls, item, vp);
    }
    mList->setinst(this);
  }
  if (info) restore(*info);
  ensurevariables();
  // Neither a missing SQL class nor info without a schema column fills mSchemas; an empty list
  // stands in so that the copy constructor and later readers find an object.
  if (!mSchemas) mSchemas = std::make_unique<QRYschemaList>();
}

// Settles the SQL class and its name, then lets the schema or query method append the columns. It
// uses mList unchecked, so the constructor calls it only when there is a list.
void tableinst::buildcolumns(const fmtref& sqlcls, tqitemref* item, valpasstype* vp) {
  const fmtref own = getfref();
  if (!fmtref::isvalid(sqlcls)) {
    // A table class names its SQL class, perhaps in another library.
    short err = 0;
    tablefmt table(own, &err);
    str255 name;
    if (err == 0) table.getSqlClassName(name);
    mSqlClassName = name;
    fmtref found;
    short type = 0;
    // When the name finds nothing, or a class of another type, mSqlClass stays empty and no
    // columns are added, but mSqlClassName still keeps the name.
    if (name.len() > 0 && found.findfromfullname(name, own.app, &type, 0) && issqlclass(static_cast<fmtty>(type)))
      mSqlClass = found;
  } else {
    mSqlClass = sqlcls;
    str255 name;
    // The short name is enough within the instance's own library; a class of another library needs
    // the full name to be found again.
    if (sqlcls.app == own.app) {
      sqlcls.app->getname(sqlcls.cls, name);
    } else {
      sqlcls.getfullname(name);
    }
    mSqlClassName = name;
  }
  if (!fmtref::isvalid(mSqlClass)) return;
  if (classtype(mSqlClass) == kClassSchema)
    addSchemaColumns(mSqlClass, item, vp);
  else
    addQueryColumns(mSqlClass);
  // This counts the whole list, including columns it had before the call; initforvariable, for
  // one, does not clear the list first.
  mClassColumns = mList->colcnt();
  // addCol has counted the key columns by now. A schema with two key columns leaves mPrimaryKeys
  // at 2 and the flag at 1; with none the flag is 0.
  mUsePrimaryKeys = mPrimaryKeys != 0 ? 1 : 0;
}

// Copies the state but adds no columns to the list. The schema list is a separate object, so the
// two instances can be destroyed in either order. Row counts, the prepared statement and a kept
// constructor parameter are not carried over.
tableinst::tableinst(lsttype* list, tableinst* from)
    : appinst(from->getfref(), nullptr, nullptr, kInstTable, nullptr) {
  mSqlClassName = from->mSqlClassName;
  mSchemas = std::make_unique<QRYschemaList>(from->mSchemas.get());
  mSessionName = from->mSessionName;
  mUsePrimaryKeys = from->mUsePrimaryKeys;
  mExtraText = from->mExtraText;
  mSqlClass = from->mSqlClass;
  mClassColumns = from->mClassColumns;
  mFromText = from->mFromText;
  mForVariable = from->mForVariable;
  // Object values copy as duplicates: a session's duplicate shares its
  // connection.
  mSession = from->mSession;
  mStatement = from->mStatement;
  mList = lsttype::isvalid(list) ? list : nullptr;
  if (mList) mList->setinst(this);
}

tableinst::~tableinst() {
  // The list is told to let go only if it still holds this instance; it may have been given
  // another one since, which must stay attached.
  if (mList && lsttype::isvalid(mList) && mList->getinst() == this) mList->releaseinst();
  deleteSessionObj();
}

void tableinst::deleteSessionObj() {
  // The statement object was made from the session object, so it goes first.
  mStatement.setempty(kObject, 0);
  mSession.setempty(kObject, 0);
}

void tableinst::addCol(lsttype* list, schemafmt& schema, tqappfile* lib, const strxxx& name, tableinst* owner,
                       const strxxx* serverName, int32_t flags) {
  ffttype type = 0;
  short subtype = 0;
  schema.getDataType(type, subtype);
  const bool sequence = type == kSequence;
  if (type == kDate && subtype == kDateSubtypeSchema) subtype = kDateSubtypeList;
  finfotype info;
  info.type = type;
  info.subtype = subtype;
  // maxfln works from the type and subtype, so both are set before this line. Only character
  // columns take their length from the schema.
  info.length = type == kCharacter ? schema.getMaxLength() : info.maxfln();
  str255 cls;
  if (type == kList || type == kRow || type == kObject) {
    schema.getClass(cls);
    // A class name without a dot is local to the schema's library, but the list may be used from
    // another one, so the library name is put in front: tItem in library SALES becomes
    // SALES.tItem. A name with a dot is left as it is.
    if (cls.len() > 0 && cls.view().find('.') == std::string_view::npos && lib) {
      str255 full;
      full = lib->getinternalname();
      full.convcset(kCsetNative);
      cls.convcset(kCsetNative);
      std::string joined = std::string(full.view()) + "." + std::string(cls.view());
      cls = native(joined);
    }
  }
  const short before = list->colcnt();
  const short col = list->addcol(static_cast<short>(before + 1), info, cls.len() > 0 ? &cls : nullptr);
  rdeftype* def = list->getrdef();
  // A column number that has not grown means nothing was added. Leaving here keeps the key count
  // in step with the columns that exist.
  if (col <= before || !def) return;
  def->setname(col, name);
  def->setdefmode(col, schema.noNulls() ? 3 : 2);
  int32_t f = flags;
  if (schema.isPrimaryKey()) {
    // The columns-only path of initforvariable passes no owner, and its keys are then flagged on
    // the column but not counted.
    if (owner) ++owner->mPrimaryKeys;
    f |= kTflPrimaryKey;
  }
  if (sequence) f |= kTflSequence;
  def->settableflags(col, f);
  // Set when the list column's name differs from the server's, as with a query alias.
  if (serverName) def->setservercolumnname(col, *serverName);
}

// With column names given from parameter 2 on, those columns are taken in the order given;
// otherwise all columns of the schema are. The schema list is set before the schema is opened, so
// it names the class even if opening fails.
void tableinst::addSchemaColumns(const fmtref& ref, tqitemref* item, valpasstype* vp) {
  mSchemas = std::make_unique<QRYschemaList>(ref);
  short err = 0;
  schemafmt schema(ref, &err);
  if (err) return;
  const short given = item && vp ? item->getparmcount(*vp) : 0;
  if (given > 1) {
    bool read = false;
    for (short i = 2; i <= given; ++i) {
      fldval v;
      item->getparmval(i, *vp, v);
      str255 name;
      v.getchar(name, 0);
      // An empty name ends the choice: the parameters class, id, empty, name give the column id
      // alone. An empty parameter 2 leaves read false, so all columns are taken.
      if (name.len() == 0) break;
      read = true;
      // findName makes the found column the current one for addCol. A name the schema lacks is
      // passed over but still counts as read, so a call with only unknown names adds no columns.
      if (schema.findName(name)) addCol(mList, schema, ref.app, name, this, nullptr, 1);
    }
    if (read) return;
  }
  const short n = schema.getColumnCount();
  for (short i = 1; i <= n; ++i) {
    schema.setColumnNumber(i);
    str255 name;
    schema.getName(name);
    // The schema list was built from this one schema, so its line is 1.
    addCol(mList, schema, ref.app, name, this, nullptr, 1);
  }
}

// Turns each query line into list columns in one of three ways: an empty column name takes the
// whole schema, a name the schema knows takes that column, and an aliased text with parentheses
// becomes a calculation. Other lines add nothing.
void tableinst::addQueryColumns(const fmtref& ref) {
  short err = 0;
  queryfmt query(ref, &err);
  if (err) return;
  query.getExtraQueryText(mExtraText);
  mSchemas.reset(query.createSchemaList());
  if (!mSchemas) mSchemas = std::make_unique<QRYschemaList>();
  const short lines = query.getColumnCount();
  for (short i = 1; i <= lines; ++i) {
    query.setColumnNumber(i);
    str255 schemaName, column, alias;
    query.getSchemaName(schemaName);
    query.getColumnName(column);
    query.getAlias(alias);
    fmtref schemaRef;
    const short n = mSchemas->getSchema(schemaName, schemaRef);
    // 0 means that the schema list has no line for this name. Otherwise n goes into the column's
    // flags and ties it to its table.
    if (n == 0) continue;
    short serr = 0;
    schemafmt schema(schemaRef, &serr);
    if (serr) continue;
    alias.convcset(kCsetNative);
    if (column.len() == 0) {
      const short count = schema.getColumnCount();
      for (short c = 1; c <= count; ++c) {
        schema.setColumnNumber(c);
        str255 name;
        schema.getName(name);
        name.convcset(kCsetNative);
        // For a whole schema the alias is a prefix: alias c_ and column name give the list column
        // c_name, with name kept as the server column name. Without an alias both names are the
        // same and none is kept.
        const str255 listName = native(std::string(alias.view()) + std::string(name.view()));
        addCol(mList, schema, schemaRef.app, listName, this, alias.len() > 0 ? &name : nullptr, n);
      }
    } else if (schema.findName(column)) {
      // Here the alias replaces the name: column id with alias custid gives the list column custid
      // and the server column name id.
      addCol(mList, schema, schemaRef.app, alias.len() > 0 ? static_cast<const strxxx&>(alias) : column, this,
             alias.len() > 0 ? &column : nullptr, n);
    } else if (alias.len() > 0 && column.view().find('(') != std::string_view::npos &&
               column.view().find(')') != std::string_view::npos) {
      // The schema is asked first, so a column it really has is not taken for a calculation.
      // SUM(qty) with alias total makes the list column total; without an alias there is no name
      // for the column and the line is skipped.
      addCalculatedCol(alias, column, n);
    }
  }
  // The query's own line numbers stay the query's: no column is current.
  query.setColumnNumber(0);
}

// The type of a calculation's result is not known from its text, so the column is long character.
// The calculation itself is stored where other columns keep their server column name.
void tableinst::addCalculatedCol(const strxxx& name, const strxxx& calc, int32_t flags) {
  finfotype info;
  info.type = kCharacter;
  info.subtype = 255;
  info.length = kLongText;
  const short before = mList->colcnt();
  const short col = mList->addcol(static_cast<short>(before + 1), info, nullptr);
  rdeftype* def = mList->getrdef();
  if (col <= before || !def) return;
  def->setname(col, name);
  def->settableflags(col, flags | kTflCalculatedColumn);
  def->setservercolumnname(col, calc);
}

// Finds the instance variable of that name or adds it as a row. number is its position from 1, or
// 0 when the name is empty. The search comes first because an instance read back from its stored
// row may already have the variable.
bool tableinst::getTempVariable(const std::string& name, short& number) {
  number = 0;
  if (name.empty()) return false;
  rdeftype* vars = nullptr;
  locptype at = getloc();
  if (dmcGetffmt(at, kInstVars, vars) && vars) {
    const short n = vars->fldcnt();
    for (short i = 1; i <= n; ++i) {
      str255 each;
      vars->getname(i, each);
      each.convcset(kCsetNative);
      if (each.view() == name) {
        number = i;
        return true;
      }
    }
  }
  str255 wanted = native(name);
  finfotype info;
  info.type = kList;  // a row: a list of subtype 1
  info.subtype = 1;
  info.length = 0;
  uchar renamed = 0;
  return tqclientnames::addlocvar(at, kInstVars, 0, 0, wanted, info, number, renamed) == 0 && number > 0;
}

// Called for its effect, that both row variables exist; their numbers are not kept, and
// getTempVariable finds them again by name.
void tableinst::ensurevariables() {
  short n = 0;
  getTempVariable(oldrowname(), n);
  getTempVariable(workrowname(), n);
}

// Writes the state as one line in the column order of the kInfo constants, which restore reads
// back. A change of column here has to be made in restore too. Session and statement objects are
// not stored, only the session name.
void tableinst::getInstanceInfo(fldval& value) {
  short err = 0;
  auto* info = new (std::nothrow) lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  if (!info) merror();
  finfotype text255;
  text255.type = kCharacter;
  text255.length = 255;
  finfotype list;
  list.type = kList;
  finfotype integer;
  integer.type = kInteger;
  finfotype text15 = text255;
  text15.length = 15;
  finfotype longtext = text255;
  longtext.length = kLongText;
  // The order of the types is the column order from kInfoClass to kInfoFrom. The fourth column is
  // never filled but must stay, or the later ones would shift.
  for (finfotype* t : {&text255, &list, &text15, &integer, &integer, &longtext, &integer, &longtext})
    info->addcol(static_cast<short>(info->colcnt() + 1), *t, nullptr);
  int32_t line = 0;
  info->insline(line);
  fldval v;
  std::string name;
  if (fmtref::isvalid(mSqlClass)) {
    // A leading byte 0 says the name is a full name to look up.
    str255 full;
    mSqlClass.getfullname(full);
    full.convcset(kCsetNative);
    name.push_back('\0');
    name += std::string(full.view());
  } else {
    // Without a SQL class the bare name is stored, with no leading byte, so restore keeps it as a
    // name and looks nothing up.
    str255 copy = mSqlClassName;
    copy.convcset(kCsetNative);
    name = std::string(copy.view());
  }
  settext(v, name);
  info->putcval(line, kInfoClass, v);
  if (mSchemas) {
    mSchemas->flattenToFval(v);
    info->putcval(line, kInfoSchemas, v);
  }
  v.setchar(mSessionName, 0);
  info->putcval(line, kInfoSession, v);
  v.setlong(mUsePrimaryKeys);
  info->putcval(line, kInfoPrimaryKeys, v);
  v = mExtraText;
  info->putcval(line, kInfoExtra, v);
  v.setlong(mClassColumns);
  info->putcval(line, kInfoColumns, v);
  v = mFromText;
  info->putcval(line, kInfoFrom, v);
  value.setlist(info, 1, 0);
}

// A value that is not a list, or a list without lines, leaves the instance as it was built. The
// columns after the first are read only if the stored line has them, so a shorter line restores
// what it holds.
void tableinst::restore(fldval& info) {
  if (info.gettype() != kList) return;
  lsttype* list = info.getlist(0, 1, 0);
  if (!list || list->linecnt() < 1) return;
  const short cols = list->colcnt();
  fldval v;
  list->getcval(1, kInfoClass, kCharacter, 0, v);
  std::string name = textof(v);
  if (!name.empty() && name[0] == '\0') {
    name.erase(0, 1);
    fmtref found;
    short type = 0;
    // The name is looked up from the library of the instance's own class. If that fails, mSqlClass
    // stays as it was and the name is still kept below.
    if (found.findfromfullname(native(name), getfref().app, &type, 1) && issqlclass(static_cast<fmtty>(type)))
      mSqlClass = found;
  }
  // After a restore this is the full name when a leading byte was present, even if buildcolumns
  // had kept the short one.
  mSqlClassName = native(name);
  if (cols >= kInfoSchemas) {
    list->getcval(1, kInfoSchemas, kList, 0, v);
    mSchemas = std::make_unique<QRYschemaList>(v, getfref().app, mSqlClassName);
  }
  if (cols >= kInfoSession) {
    list->getcval(1, kInfoSession, kCharacter, 0, v);
    v.getchar(mSessionName, 0);
  }
  if (cols >= kInfoPrimaryKeys) {
    list->getcval(1, kInfoPrimaryKeys, kInteger, 0, v);
    mUsePrimaryKeys = v.getlong() != 0 ? 1 : 0;
  }
  if (cols >= kInfoExtra) list->getcval(1, kInfoExtra, kCharacter, 0, mExtraText);
  if (cols >= kInfoColumns) {
    list->getcval(1, kInfoColumns, kInteger, 0, v);
    mClassColumns = v.getlong();
    // A stored count of 0 is replaced by the number of columns the list has now, which needs mList
    // to be set before restore runs.
    if (mClassColumns == 0 && mList) mClassColumns = mList->colcnt();
  }
  if (cols >= kInfoFrom) list->getcval(1, kInfoFrom, kCharacter, 0, mFromText);
  (void)kInfoUnused;
}

// The first parameter given wins and later ones are ignored. The value waits here until construct
// runs, so it is made the instance's own and does not lean on the caller's data.
void tableinst::setconstructparm(const fldval& value) {
  if (mConstructParm) return;
  mConstructParm = std::make_unique<fldval>(value);
  mConstructParm->makemine1();
}

// A kept parameter is used only when the caller passes none. The length -1 marks the block as an
// array of fldval pointers instead of bytes, as in initheld; such a call also runs at the
// instance's own location, not at loc.
bool tableinst::construct(const locptype& loc, uchar* params, int32_t paramLen, fldval& result, uchar withFields) {
  if (mConstructParm && paramLen == 0) {
    fldval* parms[1] = {mConstructParm.get()};
    return appinst::construct(getloc(), reinterpret_cast<uchar*>(parms), -1, result, withFields);
  }
  return appinst::construct(loc, params, paramLen, result, withFields);
}

// Works from the notation set when the list was defined, so without it the result is null. The
// kind test must come before the cast to tqiVar.
appinst* tableinst::getCwind() {
  tqitemref* item = getnotation();
  if (item == nullptr || item->kind() != tqitemref::kVarItem) return nullptr;
  appinst* holder = static_cast<tqiVar*>(item)->location().getinst();
  if (holder == nullptr || holder == this || holder->gettype() != kInstWindow) return nullptr;
  return holder->getCwind();
}

objectinst* tableinst::getMainInst() const {
  objectinst* s = session();
  if (s == nullptr) return nullptr;
  // The bound object is tried first; the session object itself counts only when it has none and is
  // a SQL session.
  if (objectinst* bound = s->extsuper()) return bound;
  return s->isSQLsession() ? s : nullptr;
}

// The pointer still belongs to mSession, so it must not be held across deleteSessionObj or a new
// session assignment.
objectinst* tableinst::session() const {
  fldval& held = const_cast<fldval&>(mSession);
  return held.gettype() == kObject ? held.getobjectinst() : nullptr;
}

// ---------------------------------------------------------------- the service

namespace {

// The service keeps no state of its own. Its methods check the list, work out the two classes, and
// leave a new instance with the list, which owns it.
class tables final : public tableservice {
  // A command's new instance is known by the command's list reference and
  // constructed with the command's further parameters.
  static void made(tableinst* inst, fldfnxn& ref, std::vector<uchar> params) {
    // The notation is set before the constructor runs so that code in the constructor can already
    // reach the instance and, through getCwind, its window.
    inst->setnotation(ref, 1);
    fldval result;
    inst->construct(inst->getloc(), params.empty() ? nullptr : params.data(), static_cast<int32_t>(params.size()),
                    result, 0);
  }

 public:
  int16_t definefromclass(lsttype* list, const classref& given, tqitemref* item, valpasstype* vp,
                          uchar forVariable) override {
    if (!list || !lsttype::isvalid(list)) return kErrNotTableInstance;
    fmtref cls = given, sql;
    tableinst::setFrefs(cls, sql);
    // Tested before the list is cleared, so a class that cannot be used leaves the list's contents
    // alone.
    if (!fmtref::isvalid(cls)) return kErrNotTableInstance;
    // Columns are appended to what the list has, so it is emptied first. A smart list becomes a
    // plain variable list; another type is kept.
    list->clear(list->getltyp() == listSmart ? listVariable : list->getltyp());
    auto* inst = new tableinst(list, cls, sql, item, vp, nullptr, forVariable);
    // The instance is known by the list's own item, without the call.
    if (item) {
      tqitemref* own = item->dup(nullptr);
      own->setanum(0);
      inst->setnotation(own, 1);
    }
    fldval result;
    // No parameters are passed on, because those after the class name choose schema columns here.
    inst->construct(inst->getloc(), nullptr, 0, result, 0);
    return 0;
  }
  int16_t definefromcommand(lsttype* list, const classref& given, fldfnxn& ref,
                            const std::vector<uchar>& params) override {
    if (!list || !lsttype::isvalid(list)) return kErrNotTableInstance;
    fmtref cls = given, sql;
    tableinst::setFrefs(cls, sql);
    if (!fmtref::isvalid(cls)) return kErrNotTableInstance;
    list->clear(listVariable);
    made(new tableinst(list, cls, sql, nullptr, nullptr, nullptr, 0), ref, params);
    return 0;
  }
  int16_t newlike(lsttype* list, appinst* from, fldfnxn& ref) override {
    auto* source = dynamic_cast<tableinst*>(from);
    if (!source || !list || !lsttype::isvalid(list)) return kErrNotTableInstance;
    // Both references are copied before the list is cleared, and the source is not used after
    // that. The new instance gets fresh columns from the classes, not the source's session, texts
    // or state.
    const fmtref cls = source->getfref(), sql = source->sqlclass();
    if (!fmtref::isvalid(cls)) return kErrNotTableInstance;
    list->clear(listVariable);
    made(new tableinst(list, cls, sql, nullptr, nullptr, nullptr, 0), ref, {});
    return 0;
  }
  // For a variable declared with a class. It can succeed without making an instance, so a caller
  // must not count on tableof giving one after a result of 0.
  int16_t initforvariable(lsttype* list, const classref& given, fldval* parm, uchar construct) override {
    if (!list || !lsttype::isvalid(list)) return kErrNotTableInstance;
    fmtref cls = given, sql;
    const bool isschema = instclasstype(given) == kFmtSchema;
    if (isschema) {
      // A schema class that makes no instance for a subtype gives the
      // list its columns only.
      short err = 0;
      schemafmt schema(given, &err);
      if (err) return err;
      if (!schema.getCreateInstanceWhenSubtype()) {
        const short n = schema.getColumnCount();
        for (short i = 1; i <= n; ++i) {
          schema.setColumnNumber(i);
          str255 name;
          schema.getName(name);
          tableinst::addCol(list, schema, given.app, name, nullptr, nullptr, 1);
        }
        return 0;
      }
    }
    tableinst::setFrefs(cls, sql);
    if (!fmtref::isvalid(cls)) return kErrNotTableInstance;
    // The pointer is not kept: the constructor attaches the instance to the list, and initheld
    // finds it there through tableof.
    new tableinst(list, cls, sql, nullptr, nullptr, nullptr, 1);
    initheld(list, parm, construct);
    return 0;
  }
  // With construct off the parameter is only stored for a later construct; with it on the
  // constructor runs now.
  void initheld(lsttype* list, fldval* parm, uchar construct) override {
    tableinst* inst = list && lsttype::isvalid(list) ? tableof(list) : nullptr;
    if (!inst) return;
    if (!construct) {
      if (parm) inst->setconstructparm(*parm);
      return;
    }
    // The constructor must run once only, however often this is called.
    if (inst->getflags() & appinst::kConstructed) return;
    fldval result;
    fldval* parms[] = {parm};
    // Without parm the length is 0, which lets construct fall back on a parameter kept by an
    // earlier call.
    inst->construct(inst->getloc(), parm ? reinterpret_cast<uchar*>(parms) : nullptr, parm ? -1 : 0, result, 0);
  }
  // An instance of another kind gives false, as does an attribute the table instance does not
  // handle.
  bool columnattrib(appinst* inst, short column, short attnum, short op, short sub, fldval& param,
                    fldval& result) override {
    auto* table = dynamic_cast<tableinst*>(inst);
    return table && table->columnAttrib(column, attnum, op, sub, param, result);
  }
  // setFrefs is not used: cls goes in as the table class, the SQL class is recovered from the
  // information, and the row tells the constructor to leave the stored columns alone.
  appinst* fromdisk(lsttype* list, const classref& cls, crbtype* row) override {
    if (!list || !lsttype::isvalid(list) || !row) return nullptr;
    // Column 3 of the stored row holds the instance information.
    fldval info;
    row->getfval(kStoredInfo, valpasstype::kAnyType, valpasstype::kAnySubtype, info, 1);
    return new tableinst(list, cls, fmtref{}, nullptr, nullptr, &info, 0, row);
  }
  // Unlike newlike, this carries the state over, adds no columns and runs no constructor.
  appinst* copyfor(lsttype* list, appinst* from) override {
    auto* source = dynamic_cast<tableinst*>(from);
    if (!source) return nullptr;
    return new tableinst(list, source);
  }
};

// The constant exists for its initialiser, which installs the service during static
// initialisation. The service is a static local, so the pointer handed over stays valid after the
// lambda returns.
const bool kInstalled = [] {
  static tables service;
  settableservice(&service);
  return true;
}();

}  // namespace
