// The SQL text a table instance builds from its list's columns: select,
// where, insert, update and create names, and the SELECT, INSERT, UPDATE and
// DELETE statements. Values never enter the text: each is a bind reference
// "@[prefix.column]" that the session resolves when the statement runs.

#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "engine/notation/attnums.h"
#include "sql/queryfmt.h"
#include "sql/tables/tableinst.h"

namespace {

constexpr char kSelect[] = "SELECT ";
constexpr char kDistinct[] = "DISTINCT ";
constexpr char kFrom[] = " FROM ";
constexpr char kInsertInto[] = "INSERT INTO ";
constexpr char kValues[] = " VALUES (";
constexpr char kUpdate[] = "UPDATE ";
constexpr char kSet[] = " SET ";
constexpr char kDeleteFrom[] = "DELETE FROM ";
constexpr char kWhere[] = " WHERE ";
constexpr char kAnd[] = " AND ";
constexpr char kBindStart[] = "@[";
// The attribute whose name is the default bind prefix: the current
// instance, whose columns are the list's current line.
constexpr short kAttCurrentInstance = 28;

std::string text(strxxx& s) {
  s.convcset(kCsetNative);
  return std::string(s.view());
}

}  // namespace

// The characters of a character value.
std::string textof(const fldval& value) {
  fldval copy = value;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  copy.getchar(kCsetNative, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

void settext(fldval& out, const std::string& s) {
  out.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
}

namespace {

// Every occurrence of from replaced by to.
std::string replaceall(const std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::string out;
  size_t at = 0;
  for (size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size()) {
    out.append(text, at, hit - at);
    out += to;
  }
  out.append(text, at, std::string::npos);
  return out;
}

}  // namespace

std::string tableinst::defaultprefix() {
  str255 name;
  attnums::getanumtext(kAttCurrentInstance, name);
  return text(name);
}

rdeftype* tableinst::def() const { return mList ? mList->getrdef() : nullptr; }

short tableinst::sqlcolumns() const {
  rdeftype* d = def();
  if (!d) return 0;
  const int32_t all = d->fldcnt();
  return static_cast<short>(mClassColumns > 0 && mClassColumns < all ? mClassColumns : all);
}

int32_t tableinst::flags(short n) const {
  rdeftype* d = def();
  return d ? d->gettableflags(n) : 0;
}

std::string tableinst::listname(short n) const {
  str255 name;
  if (rdeftype* d = def()) d->getname(n, name);
  return text(name);
}

std::string tableinst::columnname(short n) const {
  str255 name;
  if (rdeftype* d = def()) d->getservercolumnname(n, name);
  if (name.len() == 0) return listname(n);
  return text(name);
}

std::string tableinst::qualifier(short n) const {
  short line = static_cast<short>(flags(n) & kTflSchemaLine);
  if (line == 0) line = 1;
  str255 name;
  if (mSchemas) mSchemas->getServerTableName(line, name);
  return text(name);
}

void tableinst::addBindVariableReference(std::string& out, short n, const std::string* prefix) const {
  out += kBindStart;
  out += prefix && !prefix->empty() ? *prefix : defaultprefix();
  out += '.';
  out += listname(n);
  out += ']';
}

std::string tableinst::replaceSchemaNamesWithTableNames(const std::string& textin) const {
  std::string out = textin;
  if (!mSchemas) return out;
  const int32_t lines = mSchemas->list() ? mSchemas->list()->linecnt() : 0;
  for (short i = 1; i <= lines; ++i) {
    str255 schema, server;
    mSchemas->getSchemaName(i, schema);
    mSchemas->getServerTableName(i, server);
    out = replaceall(out, text(schema) + ".", text(server) + ".");
  }
  return out;
}

void tableinst::addExtraQueryText(std::string& out) const {
  out += " " + replaceSchemaNamesWithTableNames(textof(mExtraText)) + " ";
}

void tableinst::doSelectnames(fldval& out) {
  std::string s;
  const short n = sqlcolumns();
  for (short i = 1; i <= n; ++i) {
    if (i > 1) s += ',';
    if (flags(i) & kTflCalculated)
      s += replaceSchemaNamesWithTableNames(columnname(i));
    else
      s += qualifier(i) + "." + columnname(i);
  }
  settext(out, s);
}

void tableinst::addWhereClause(std::string& s, const std::string& comparison, const std::string* prefix) const {
  rdeftype* d = def();
  const short n = sqlcolumns();
  bool any = false;
  for (short i = 1; i <= n && d; ++i) {
    finfotype info;
    d->getfinfo(i, info);
    const int32_t f = flags(i);
    if (!info.cancompare()) continue;
    if (mUsePrimaryKeys && !(f & kTflPrimaryKey)) continue;
    if (f & (kTflCalculated | kTflNoWhere)) continue;
    s += any ? kAnd : kWhere;
    any = true;
    s += qualifier(i) + "." + columnname(i) + comparison;
    addBindVariableReference(s, i, prefix);
  }
  if (mUsePrimaryKeys && !any) s += kWhere;
}

void tableinst::doWherenames(fldval& out, const std::string& comparison, const std::string* prefix) {
  std::string s;
  if (def()) addWhereClause(s, comparison, prefix);
  settext(out, s);
}

std::string tableinst::insertnames(const std::string* prefix) const {
  if (mSchemas && mSchemas->list() && mSchemas->list()->linecnt() > 1) return {};
  if (!def()) return {};
  std::string names = "(", values = kValues;
  bool first = true;
  const short n = sqlcolumns();
  for (short i = 1; i <= n; ++i) {
    if (flags(i) & kTflNoInsert) continue;
    if (!first) {
      names += ',';
      values += ',';
    }
    first = false;
    names += columnname(i);
    addBindVariableReference(values, i, prefix);
  }
  return names + ")" + values + ")";
}

void tableinst::doInsertnames(fldval& out, const std::string* prefix) { settext(out, insertnames(prefix)); }

std::string tableinst::updatenames(const std::string* wherePrefix, const std::string* setPrefix, bool noWhere) const {
  if (mSchemas && mSchemas->list() && mSchemas->list()->linecnt() > 1) return {};
  std::string s;
  bool first = true;
  const short n = sqlcolumns();
  for (short i = 1; i <= n; ++i) {
    if (flags(i) & kTflNoUpdate) continue;
    s += first ? kSet : ",";
    first = false;
    s += columnname(i) + "=";
    addBindVariableReference(s, i, setPrefix);
  }
  if (wherePrefix && !noWhere) addWhereClause(s, "=", wherePrefix);
  return s;
}

void tableinst::doUpdatenames(fldval& out, const std::string* wherePrefix, const std::string* setPrefix,
                              bool noWhere) {
  settext(out, updatenames(wherePrefix, setPrefix, noWhere));
}

std::string tableinst::tablenames() const {
  const std::string from = textof(mFromText);
  if (!from.empty()) return from;
  if (!mSchemas) return {};
  fldval names;
  mSchemas->getServerTableNames(names);
  return textof(names);
}

std::string tableinst::table1() const {
  str255 name;
  if (mSchemas) mSchemas->getServerTableName(1, name);
  return text(name);
}

std::string tableinst::selectStatement(bool distinct, const std::string* appended) {
  fldval names;
  doSelectnames(names);
  std::string s = kSelect;
  if (distinct) s += kDistinct;
  s += textof(names);
  s += kFrom;
  s += tablenames();
  addExtraQueryText(s);
  if (appended) s += " " + *appended;
  return s;
}

bool tableinst::buildInsertStatement(std::string& out, const std::string* prefix) {
  if (mSchemas && mSchemas->list() && mSchemas->list()->linecnt() > 1) return false;
  out = kInsertInto + table1() + " " + insertnames(prefix);
  return true;
}

bool tableinst::buildUpdateStatement(std::string& out, const std::string* prefix, bool noWhere) {
  if (mSchemas && mSchemas->list() && mSchemas->list()->linecnt() > 1) return false;
  const std::string old = oldrowname();
  out = kUpdate + table1() + " " + updatenames(&old, prefix, noWhere);
  addExtraQueryText(out);
  return true;
}

bool tableinst::buildDeleteStatement(std::string& out, const std::string* prefix, bool noWhere) {
  if (mSchemas && mSchemas->list() && mSchemas->list()->linecnt() > 1) return false;
  out = kDeleteFrom + table1();
  if (!noWhere) addWhereClause(out, "=", prefix);
  addExtraQueryText(out);
  return true;
}
