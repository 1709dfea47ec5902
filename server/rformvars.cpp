// The instance variables of remote forms as the web client takes them: the
// numbering across the levels of a form, the data and the list sent when a
// form opens, the values the client writes, and the two ways of choosing
// what goes back with a reply: tracking what methods changed since the last
// reply, or sending what methods name (attribute 132).

#include <algorithm>
#include <functional>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/tstack.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"
#include "server/rform.h"
#include "server/rtask.h"
#include "server/wirelist.h"

namespace {

constexpr ffttype kTypeObject = 37;
constexpr ffttype kTypeObjectRef = 38;
// An id packs the column into the upper 16 bits and the variable's number into the lower 16.
// Column 2 of variable 5 is 2 * 65536 + 5 = 131077; column 0 stands for the whole variable.
constexpr int32_t kColumnShift = 16;
constexpr int32_t kNumberMask = 0xFFFF;

// A level without a definition counts as 0 variables. Lookup, tracking and explicit sending all
// count with this function, which keeps their numbers in step.
short varcount(superinst* level) {
  rdeftype* def = nullptr;
  return level->getffmt(kFnInstVar, def) && def ? def->fldcnt() : 0;
}

// The list a variable holds (null: none).
lsttype* listof(crbtype* row, short variable) {
  fldval* slot = nullptr;
  row->getfvalp(variable, slot, 0);
  return slot && (slot->gettype() == kList || slot->gettype() == kRow) ? slot->getlist(0, 1, 0) : nullptr;
}

// The cells of a list's line (line 1 of a row, else its current line).
std::vector<fldval> cellsof(lsttype* list) {
  // The result is empty when the list has no valid current line, so sizes must be compared before
  // cells are.
  std::vector<fldval> cells;
  const int32_t line = list->isrow() ? 1 : list->curline();
  if (line < 1 || line > list->linecnt()) return cells;
  for (short c = 1; c <= list->colcnt(); ++c) {
    fldval v;
    list->getcval(line, c, 127, 255, v);
    v.makemine1();
    cells.push_back(v);
  }
  return cells;
}

// An own copy of a variable's value.
fldval valueof(crbtype* row, short variable) {
  fldval* slot = nullptr;
  row->getfvalp(variable, slot, 0);
  fldval value;
  if (slot) value = *slot;
  value.makemine1();
  // The copy goes to the client: what becomes of it is no change of the
  // variable.
  if (lsttype* list = value.gettype() == kList || value.gettype() == kRow ? value.getlist(0, 1, 0) : nullptr)
    if (crbtype* buffer = list->lstcrb()) buffer->setRemoteForm(nullptr, 0);
  return value;
}

// The heading of a level's trace lines of tracked sending: the level's
// class.
void sLogSendingInstance(superinst* level) {
  constexpr int32_t kResLogLevel = 22076;
  str255 head, cls;
  rstr(kResLogLevel, head);
  instfmt::getclassname(level->getfref(), cls);
  head.insertstr(cls);
  traceAdd(std::string(head.view()));
}

// The trace lines of tracked sending: a heading naming the level's class
// before its first line, then a line per variable or column sent.
class sendlog {
 public:
  explicit sendlog(superinst* level) : mLevel(level), mOn(gLogAutoSendData != nullptr && gLogAutoSendData()) {}
  void variable(crbtype* row, short v) {
    if (!mOn) return;
    str255 text;
    rstr(kResLogVariable, text);
    text.insertstr(nameof(row->getrdef(), v));
    line(text);
  }
  void column(crbtype* row, short v, lsttype* list, short c) {
    if (!mOn) return;
    str255 text;
    rstr(kResLogColumn, text);
    text.insertstr(nameof(row->getrdef(), v));
    text.insertstr(str255(kSeparator, kCsetNative));
    text.insertstr(nameof(list->getrdef(), c));
    line(text);
  }

 private:
  static constexpr int32_t kResLogVariable = 22077;
  static constexpr int32_t kResLogColumn = 22078;
  static constexpr const char* kSeparator = ".";
  static str255 nameof(rdeftype* def, short n) {
    str255 name;
    if (def != nullptr && n >= 1 && n <= def->fldcnt()) def->getname(n, name);
    return name;
  }
  void line(const strxxx& text) {
    if (!mHeaded) {
      sLogSendingInstance(mLevel);
      mHeaded = true;
    }
    traceAdd(std::string(text.view()));
  }
  superinst* mLevel;
  bool mOn;
  bool mHeaded = false;
};

// Type and null state are settled before the values are compared, so an integer 5 and a character
// "5" count as different. compare is not const, hence the casts.
bool samevalue(const fldval& a, const fldval& b) {
  if (a.gettype() != b.gettype() || a.isnull() != b.isnull()) return false;
  return const_cast<fldval&>(a).compare(const_cast<fldval&>(b), 0) == 0;
}

}  // namespace

// ---------------------------------------------------------------- data and list

rforminst::savedObjects rforminst::saveObjects(crbtype* row) {
  // Moves the objects out of the row, leaves an empty object in each place, and returns them with
  // their variable numbers for restoreObjects. Until that is called the row is without them, so
  // nothing that needs the objects may run in between.
  savedObjects saved;
  for (short v = 1; v <= row->fcnt(); ++v) {
    fldval* slot = nullptr;
    row->getfvalp(v, slot, 0);
    if (!slot || slot->gettype() != kTypeObject) continue;
    // Written as set, so the stored form takes the empty value.
    row->getfvalp(v, slot, 1);
    saved.emplace_back(v, std::move(*slot));
    slot->setempty(kTypeObject, 0);
  }
  return saved;
}

void rforminst::restoreObjects(crbtype* row, savedObjects& saved) {
  for (auto& [v, value] : saved) {
    // Set again, so what stores the row next stores the object.
    fldval* slot = nullptr;
    row->getfvalp(v, slot, 1);
    if (slot) *slot = std::move(value);
  }
  saved.clear();
}

void rforminst::getInstVarsData(handle& data) {
  data.alloc(0);
  // The task pointer is checked with its kept ident before its setting is read. With no valid task
  // the form counts as untracked.
  const bool tracking = superinst::isvalid(task, taskident) && !task->explicitSending;
  for (superinst* level = this; level; level = level->getnext()) {
    crbtype* row = level->getivars();
    if (!row) continue;
    // Objects stay on the server: a tracked form sends them empty.
    savedObjects objects;
    if (tracking) objects = saveObjects(row);
    crbtype::concatdata(data, row);
    restoreObjects(row, objects);
  }
}

// Builds one line per variable, level by level: column 1 is the name, 2 the level counted from 0,
// 3 to 5 the type, subtype and length, and 6 the number within the level. Column 6 starts at 1
// again with each level, unlike the running numbers locateVar takes.
lsttype* rforminst::getInstVars() {
  qlist l;
  l.clear(listVariable);
  const ffttype types[] = {kCharacter, kInteger, kInteger, kInteger, kInteger, kInteger};
  for (short c = 1; c <= 6; ++c) {
    finfotype t;
    t.type = types[c - 1];
    t.length = c == 1 ? 255 : 0;
    l.addcol(c, t, nullptr);
  }
  short levelno = 0;
  for (superinst* level = this; level; level = level->getnext(), ++levelno) {
    rdeftype* def = nullptr;
    if (!level->getffmt(126, def) || !def) continue;
    for (short v = 1; v <= def->fldcnt(); ++v) {
      const int32_t line = l.insline(0, nullptr, 0);
      if (line <= 0) break;
      fldval x;
      x.setlong(levelno);
      l.putcval(line, 2, x);
      x.setlong(v);
      l.putcval(line, 6, x);
      // An empty definition entry keeps its line, with level and number alone, so that later
      // variables do not move up and the lines agree with getInstVarsCnt.
      if (def->isempty(v)) continue;
      str255 name;
      def->getname(v, name);
      finfotype info;
      def->getfinfo(v, info);
      x.setchar(name, 0);
      l.putcval(line, 1, x);
      x.setlong(info.type);
      l.putcval(line, 3, x);
      x.setlong(info.subtype);
      l.putcval(line, 4, x);
      x.setlong(info.length);
      l.putcval(line, 5, x);
    }
  }
  return l.getlist();
}

int32_t rforminst::getInstVarsCnt() {
  int32_t n = 0;
  for (superinst* level = this; level; level = level->getnext()) {
    rdeftype* def = nullptr;
    if (level->getffmt(126, def) && def) n += def->fldcnt();
  }
  return n;
}

void rforminst::setInstVarsData(const uchar* data, int32_t length) {
  crbtype* row = getivars();
  if (!row || !data || length <= 0) return;
  row->setrec(data, length, 0);
  row->recset(1);
}

// Turns a number counted across the levels into a level and a number within it by taking off the
// count of each level passed. With 3 variables on the first level and 5 on the next, 6 becomes
// variable 3 of the second. A number below 1 fills in the outputs but returns false, so they count
// only with a true result.
bool rforminst::locateVar(int32_t number, superinst*& level, short& variable) {
  for (superinst* at = this; at; at = at->getnext()) {
    const int32_t n = varcount(at);
    if (number <= n) {
      level = at;
      variable = static_cast<short>(number);
      return number >= 1;
    }
    number -= n;
  }
  return false;
}

// Column 0 replaces the whole variable, another column one cell of the list's current line. Both
// paths end by taking the variable's state anew, so a tracked form does not send back the value
// that just came from the client. False means the id or the line fits nothing here.
bool rforminst::setInstVar(int32_t id, fldval& value) {
  superinst* level = nullptr;
  short variable = 0;
  const int32_t column = (id >> 16) & 0xFFFF;
  if (!locateVar(id & kNumberMask, level, variable)) return false;
  crbtype* row = level->getivars();
  if (!row) return false;
  if (column == 0) {
    fldval copy = value;
    // An item reference the client gives as notation text.
    finfotype info;
    if (row->getrdef()) row->getrdef()->getfinfo(variable, info);
    fldval item;
    // The conversion is tried for item reference variables alone; when it fails, the value goes in
    // as it came.
    const bool notation = info.type == kItemref && rtaskinst::setClientNotation(getloc(), &value, &item);
    if (notation) copy = item;
    copy.makemine1();
    fldval* slot = nullptr;
    row->getfvalp(variable, slot, 1);
    // A list keeps its own list object, so that what holds it stays.
    lsttype* own = slot ? listof(row, variable) : nullptr;
    lsttype* given = copy.gettype() == kList || copy.gettype() == kRow ? copy.getlist(0, 1, 0) : nullptr;
    // This needs a list on both sides. A plain value over a list, or a list over a plain value,
    // goes through putfval.
    if (own && given)
      own->dup(given);
    else
      // Client notation sets the reference itself, not what it refers to.
      row->putfval(variable, copy, notation ? 1 : 0);
    autoClearOneModifiedVarState(level, variable);
    return true;
  }
  fldval* slot = nullptr;
  row->getfvalp(variable, slot, 1);
  lsttype* list = slot ? slot->getlist(0, 1, 0) : nullptr;
  if (!list || column > list->colcnt()) return false;
  const int32_t line = list->isrow() ? 1 : list->curline();
  if (line < 1 || line > list->linecnt()) return false;
  fldval copy = value;
  copy.makemine1();
  list->putcval(line, static_cast<short>(column), copy);
  autoClearOneModifiedVarState(level, variable);
  return true;
}

bool rforminst::setInstVarLine(int32_t kind, int32_t id, int32_t line, fldval* selection) {
  superinst* level = nullptr;
  short variable = 0;
  if (!locateVar(id & kNumberMask, level, variable)) return false;
  crbtype* row = level->getivars();
  if (!row) return false;
  fldval* slot = nullptr;
  row->getfvalp(variable, slot, 1);
  lsttype* list = slot ? slot->getlist(0, 1, 0) : nullptr;
  if (!list) return false;
  if (kind == eTWEXparamVarSingleLine) list->selline(list->isrow() ? 1 : list->curline(), 0, 0);
  if (line >= 0 && line <= list->linecnt()) list->setcurline(line);
  if (kind == eTWEXparamVarSingleLine && line >= 1 && line <= list->linecnt()) list->selline(line, 1, 0);
  if (kind == eTWEXparamVarSelection && selection) list->setselectionstate(*selection);
  return true;
}


// ---------------------------------------------------------------- tracking

namespace {
// The position of a level from the top.
size_t levelindex(superinst* top, superinst* level) {
  size_t i = 0;
  for (superinst* at = top; at && at != level; at = at->getnext()) ++i;
  return i;
}
}  // namespace

void rforminst::autoClearOneModifiedVarState(superinst* level, short variable) {
  const size_t li = levelindex(this, level);
  if (li >= mStates.size() || variable < 1 || static_cast<size_t>(variable) > mStates[li].size()) return;
  autoClearOneModifiedVarState(level, variable, mStates[li][static_cast<size_t>(variable) - 1]);
}

// Takes the picture autoAddModifiedVars later compares with: a plain value as a copy, a list as
// its object, serial number, current line and the cells of that line. Changes made before the call
// are forgotten, so in a reply it must follow the sending.
void rforminst::autoClearOneModifiedVarState(superinst* level, short variable, tIVstate& state) {
  crbtype* row = level->getivars();
  state = tIVstate();
  if (!row) return;
  // Reading what the variable holds may mark it: its marks are cleared
  // last.
  struct clearlast {
    // A destructor does the clearing, so the early returns for objects, plain values and missing
    // lists are covered as well.
    superinst* level;
    short variable;
    ~clearlast() {
      if (level->hasvarstates()) level->clearvarstate(variable);
    }
  } marks{level, variable};
  fldval* slot = nullptr;
  row->getfvalp(variable, slot, 0);
  const ffttype type = slot ? slot->gettype() : 0;
  if (type == kTypeObject || type == kTypeObjectRef) {
    state.notsent = 1;
    return;
  }
  if (type != kList && type != kRow) {
    state.value = valueof(row, variable);
    return;
  }
  state.islist = 1;
  lsttype* list = listof(row, variable);
  // Set for a row, or for a list of subtype 1: a changed cell can then go back alone. Other lists
  // go back whole.
  state.columns = type == kRow || (slot && slot->getsubtype() == 1) ? 1 : 0;
  if (!list) return;
  state.list = list;
  state.serial = list->getseqnum();
  state.curline = list->isrow() ? 1 : list->curline();
  state.line = cellsof(list);
  // The list marks its variable's state when its lines or selection change.
  list->lstcrb()->setRemoteForm(level, level->ident());
  list->lstcrb()->setcolinparent(variable);
}

void rforminst::autoClearModifiedVarsStates() {
  mStates.clear();
  for (superinst* level = this; level; level = level->getnext()) {
    const short n = varcount(level);
    mStates.emplace_back(static_cast<size_t>(n));
    // The level needs room for its marks before its row is tied to it and its variables are
    // cleared. On later calls the marks exist already and the loop below resets them one by one.
    if (!level->hasvarstates()) level->setvarcount(n);
    crbtype* row = level->getivars();
    if (row) row->setRemoteForm(level, level->ident());
    for (short v = 1; v <= n; ++v) autoClearOneModifiedVarState(level, v, mStates.back()[static_cast<size_t>(v) - 1]);
  }
}

// Looks for changes in steps: the marks first, then the value or the list's identity, serial
// number and current line, and single cells last. The states are not retaken here, so until
// autoClearModifiedVarsStates runs a second call would send the same changes again.
void rforminst::autoAddModifiedVars(lsttype* reply) {
  if (!reply) return;
  int32_t base = 0;
  size_t li = 0;
  for (superinst* level = this; level; level = level->getnext(), ++li) {
    const short n = varcount(level);
    crbtype* row = level->getivars();
    if (row && li < mStates.size()) {
      std::vector<tIVstate>& states = mStates[li];
      sendlog log(level);
      for (short v = 1; v <= n && static_cast<size_t>(v) <= states.size(); ++v) {
        tIVstate& st = states[static_cast<size_t>(v) - 1];
        if (st.notsent) continue;
        bool whole = level->valuechanged(v) || level->selectionchanged(v);
        // A plain value is compared even when nothing marked it, so a change that left no mark
        // still goes back.
        if (!st.islist && !whole) whole = !samevalue(valueof(row, v), st.value);
        lsttype* list = st.islist ? listof(row, v) : nullptr;
        std::vector<fldval> now;
        if (st.islist && !whole) {
          whole = list != st.list ||
                  (list && (list->getseqnum() != st.serial || (list->isrow() ? 1 : list->curline()) != st.curline));
          if (!whole && list) {
            now = cellsof(list);
            if (now.size() != st.line.size()) whole = true;
          }
        }
        if (!whole && list) {
          for (size_t c = 0; c < now.size(); ++c) {
            if (samevalue(now[c], st.line[c])) continue;
            // The flag holds for the whole variable, so when a difference ends the loop here no
            // cell has been added yet and nothing is sent twice.
            if (!st.columns) {
              whole = true;
              break;
            }
            // Cells count from 0, columns from 1. With base 3, the second cell of variable 2 gets
            // 2 << 16 | 5 = 131077, which setInstVar splits the same way.
            autoAddModifiedVarToResult(reply, static_cast<int32_t>(c + 1) << kColumnShift | (base + v), now[c]);
            log.column(row, v, list, static_cast<short>(c + 1));
          }
        }
        if (!whole) continue;
        fldval value = valueof(row, v);
        autoAddModifiedVarToResult(reply, base + v, value);
        log.variable(row, v);
      }
    }
    // Added for a level without a row too, or the variables of the levels after it would go out
    // under wrong numbers.
    base += n;
  }
}

// ---------------------------------------------------------------- explicit sending

bool rforminst::doOneSendData(fldfnxn& ref) {
  // A column of a row variable is a cell item under the variable's item.
  int16_t column = 0;
  fldfnxn var;
  locptype at;
  int32_t fn = 0;
  int16_t xn = 0;
  tqchan* chan = nullptr;
  // A path not resolved yet names its place once it is.
  ref.resolve(0);
  tqitemref* item = ref.irefset() ? ref.item : nullptr;
  if (item != nullptr && item->kind() == tqitemref::kListelemItem) {
    tqitemref* up = item->validparent();
    if (up == nullptr || up->kind() != tqitemref::kVarItem) return false;
    column = static_cast<tqiListelem*>(item)->column();
    static_cast<tqiVar*>(up)->getfnxn(var, 1);
    if (!var.getsimplefnxn(at, fn, xn, chan)) return false;
  } else if (!ref.getsimplefnxn(at, fn, xn, chan)) {
    return false;
  }
  // On false, recordSendData goes on to read the parameter as a plain value.
  if (fn != kFnInstVar || xn < 1) return false;
  superinst* owner = at.getivarsinst();
  if (!owner || owner->gettop() != this) return false;
  // This is locateVar in reverse: variable 2 of the second level, behind a first level of 3, is
  // recorded as number 5.
  int32_t number = xn;
  for (superinst* level = this; level && level != owner; level = level->getnext()) number += varcount(level);
  if (mRecords.size() <= static_cast<size_t>(number)) mRecords.resize(static_cast<size_t>(number) + 1);
  sendrecord& record = mRecords[static_cast<size_t>(number)];
  // An entry in use has whole set; columns, when not empty, narrows it to those cells. Naming the
  // variable itself therefore empties columns, and all of it goes back.
  if (column == 0) {
    record.whole = true;
    record.columns.clear();
    return true;
  }
  // A column is recorded only of a row, and only one it has.
  crbtype* row = owner->getivars();
  fldval* slot = nullptr;
  if (row != nullptr) row->getfvalp(xn, slot, 0);
  lsttype* list = slot != nullptr && (slot->gettype() == kRow || slot->gettype() == kList) ? slot->getlist(0, 1, 0)
                                                                                          : nullptr;
  // The reference was to this form's own variable, so the result is true although a column that
  // does not exist records nothing.
  if (list == nullptr || !list->isrow() || column < 1 || column > list->colcnt()) return true;
  if (record.columns.empty()) record.whole = true;
  if (std::find(record.columns.begin(), record.columns.end(), column) == record.columns.end())
    record.columns.push_back(column);
  return true;
}

// A call without parameters, or a null parameter, forgets what was recorded so far. Parameters are
// taken in order, so null followed by a variable leaves that variable recorded, while the reverse
// order leaves nothing.
void rforminst::recordSendData(valpasstype& call) {
  tqitemref* item = call.item;
  const short count = item ? item->getparmcount(call) : 0;
  if (count == 0) {
    mRecords.clear();
    return;
  }
  for (short i = 1; i <= count; ++i) {
    fldfnxn ref;
    if (item->getparmfnxn(i, call, ref) && doOneSendData(ref)) continue;
    fldval v;
    if (item->getparmval(i, call, v) && v.isnull()) mRecords.clear();
  }
}

void rforminst::autoAddModifiedVarToResult(lsttype* reply, int32_t id, fldval& value) {
  const int32_t line = wire::addrow(reply, eTWEXparamVarValue, true);
  wire::setlong(reply, line, 2, formident);
  wire::setlong(reply, line, 3, id);
  wire::set(reply, line, 4, value);
}

// False means that nothing was recorded, which addInstVarsToResult takes as the cue to send all
// data. Otherwise the records are used up here, so a variable named once goes back in one reply.
bool rforminst::addModifiedInstVars(lsttype* reply) {
  if (mRecords.empty()) return false;
  for (size_t i = 1; i < mRecords.size(); ++i) {
    if (!mRecords[i].whole) continue;
    superinst* level = nullptr;
    short variable = 0;
    if (!locateVar(static_cast<int32_t>(i), level, variable)) continue;
    crbtype* row = level->getivars();
    if (!row) continue;
    fldval value = valueof(row, variable);
    std::vector<short>& columns = mRecords[i].columns;
    if (columns.empty()) {
      autoAddModifiedVarToResult(reply, static_cast<int32_t>(i), value);
      continue;
    }
    // The recorded columns alone, the highest first.
    lsttype* list = value.gettype() == kRow || value.gettype() == kList ? value.getlist(0, 1, 0) : nullptr;
    std::sort(columns.begin(), columns.end(), std::greater<>());
    for (short c : columns) {
      fldval cellvalue;
      if (list != nullptr && c <= list->colcnt()) list->getcval(1, c, 127, 255, cellvalue);
      cellvalue.makemine1();
      autoAddModifiedVarToResult(reply, static_cast<int32_t>(c) << kColumnShift | static_cast<int32_t>(i), cellvalue);
    }
  }
  mRecords.clear();
  return true;
}

// ---------------------------------------------------------------- what goes back

void rtaskinst::addFormInstVars(rforminst* form, lsttype* reply) {
  handle data;
  form->getInstVarsData(data);
  const int32_t line = wire::addrow(reply, eTWEXparamInstVars, true);
  wire::setlong(reply, line, 2, form->formident);
  wire::setbinary(reply, line, 3, data.data(), data.used());
  data.alloc(0);
}

void rtaskinst::addInstVarsToResult(rforminst* form, lsttype* reply, rforminst* exclude) {
  // A tracking task looks at all of its valid forms, whatever form and exclude say; those two
  // matter for explicit sending below.
  if (!explicitSending) {
    for (rforminst* f : std::vector<rforminst*>(forms)) {
      if (!f || !appinst::isvalid(f, 0, 1, 0)) continue;
      // Comparing and retaking the states both read the variables, which could itself mark them,
      // so marking stays off until both are done.
      f->autoCanMarkAltered(0);
      f->autoAddModifiedVars(reply);
      // This must come after the sending: taken first, the new states would match the variables
      // and the changes would be lost.
      f->autoClearModifiedVarsStates();
      f->autoCanMarkAltered(1);
    }
    return;
  }
  rforminst* ref = form ? form : exclude;
  if (!ref) return;
  tResultBuffer* shared = ref->buffer();
  bool sent = false;
  // addModifiedInstVars stands last in the condition because it clears the records it sends; a
  // form with another buffer must keep its own. Other forms may add lines, but sent is set for
  // form itself alone.
  for (rforminst* f : std::vector<rforminst*>(forms))
    if (f && f != exclude && appinst::isvalid(f, 0, 1, 0) && f->buffer() == shared && f->addModifiedInstVars(reply))
      sent = sent || f == form;
  if (!form || sent) return;
  // A form whose methods named nothing sends all of its data, and so do
  // the forms that share its buffer.
  addFormInstVars(form, reply);
  for (rforminst* f : forms)
    if (f && f != form && f != exclude && appinst::isvalid(f, 0, 1, 0) && f->buffer() == shared)
      addFormInstVars(f, reply);
}
