// The method editor's variable pane: the scope tabs, the grid of the
// scope's variables (own and inherited), and declaring, renaming,
// retyping, describing, giving initial values to and deleting variables
// of each scope. Class, instance and task variables change in a copy of
// the class's definition that then replaces it (a method running keeps the
// one it read); local variables and parameters change in the method's
// record, which goes into the class at once.

#include <algorithm>
#include <cctype>

#include "core/data/fieldtext.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "engine/calc/tokens.h"
#include "engine/method/instfmt.h"
#include "fields/tqfstatusbar.h"
#include "engine/debugger.h"
#include "ide/dbgpane.h"
#include "ide/dbgwatch.h"
#include "ide/methedit.h"
#include "ide/methstore.h"
#include "ide/methunused.h"
#include "library/appfile.h"
#include "library/inherit.h"
#include "library/memberlist.h"

namespace {

constexpr int32_t kResDefaultName = 15106;
constexpr int32_t kResVariableWord = 22320;
constexpr int32_t kResFieldReferenceInit = 14026;
// The debugger's line of a variable's field menu that watches it.
constexpr int32_t kWatchLine = 3466;

std::string lower(std::string s) {
  // tolower is undefined for negative values, so a char above 127 has to go through unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trimmed(std::string s) {
  // Strips spaces only, not tabs. For a string of nothing but spaces the first erase takes
  // everything, and the second gets npos + 1 = 0, which is valid on the empty string.
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The definition of a scope of a class (a copy, owned by the caller).
rdeftype* scopeof(const fmtref& cls, int32_t scope) {
  instfmt view(cls);
  rdeftype* def = nullptr;
  if (scope == tqfMethodEditor::kScopeClass) view.fmtvarget(def, 1);
  else if (scope == tqfMethodEditor::kScopeInstance) view.instvarget(def, 1);
  else if (scope == tqfMethodEditor::kScopeTask) view.taskvarget(def, 1, 0);
  return def;
}

}  // namespace

int32_t tqfMethodEditor::tabcount() const { return mTabStrip ? mTabStrip->tabcount() : 0; }

int32_t tqfMethodEditor::scopeoftab(int32_t tab, bool& params) const {
  params = false;
  const bool code = instfmt(mRef).gettype() == kClassTypeCode;
  // A code class has no instance variables: its tabs from 3 on stand for
  // the scopes after them.
  const int32_t at = code && tab >= 3 ? tab + 1 : tab;
  switch (at) {
    case 1: return kScopeTask;
    case 2: return kScopeClass;
    case 3: return kScopeInstance;
    case 4: return kScopeLocal;
    case 5: params = true; return kScopeLocal;
    default: return 0;
  }
}

void tqfMethodEditor::showtab(int32_t tab) {
  // An open cell editor refers to a row of the scope being left, so it is closed before mScope
  // changes. This happens even when tab turns out to name no scope.
  closecelledit();
  bool params = false;
  const int32_t scope = scopeoftab(tab, params);
  if (scope == 0) return;
  mTab = tab;
  mScope = scope;
  mParams = params;
  if (mTabStrip && mTabStrip->getCurrentTab() != tab) mTabStrip->setCurrentTab(tab);
  loadvariables();
}

// Gives the current scope's definition for reading or changing. owned says whose it is: a class,
// instance or task definition is a copy that the caller deletes or hands to putscope, while the
// local one belongs to mMethodRecord and must not be deleted. Null means no valid library, no own
// method selected for the local scope, or nothing there and create false.
rdeftype* tqfMethodEditor::getscope(bool& owned, bool create) {
  owned = false;
  if (!tqappfile::isvalid(mRef.app)) return nullptr;
  if (mScope == kScopeLocal) {
    if (mCurrentNode <= 0 || isinherited(mCurrentNode)) return nullptr;
    if (mMethodRecord.locvars == nullptr && create) {
      short err = 0;
      mMethodRecord.locvars = new rdeftype(err);
      if (err != 0) {
        delete mMethodRecord.locvars;
        mMethodRecord.locvars = nullptr;
      }
    }
    return mMethodRecord.locvars;
  }
  instfmt view(mRef);
  rdeftype* def = nullptr;
  if (mScope == kScopeClass) view.fmtvarget(def, 1);
  else if (mScope == kScopeInstance) view.instvarget(def, 1);
  else if (mScope == kScopeTask) view.taskvarget(def, 1, create ? 1 : 0);
  // The task scope is left out because its creation was already requested from taskvarget. For
  // class and instance an empty definition is started here, and it reaches the class when putscope
  // stores it.
  if (def == nullptr && create && mScope != kScopeTask) {
    short err = 0;
    def = new rdeftype(err);
    if (err != 0) {
      delete def;
      def = nullptr;
    }
  }
  owned = def != nullptr;
  return def;
}

// The last step of each change to a definition. It takes def over: after the call the caller must
// not use or delete it, whatever the result. It also rebuilds mVars through loadvariables, so
// indexes and references into mVars from before the call no longer hold.
int16_t tqfMethodEditor::putscope(rdeftype* def, bool owned) {
  if (def == nullptr) return kErrNoScope;
  if (!owned) {
    // The method's own definition: the method goes into the class.
    mMethodChanged = true;
    ++mChangeCount;
    const int16_t err = commitmethod();
    dlist1(1, kMaxMethodLines, 0);
    loadvariables();
    return err;
  }
  instfmt view(mRef);
  int16_t err = 0;
  if (mScope == kScopeClass) err = view.fmtvarput(def, 1, 1);
  else if (mScope == kScopeInstance) err = view.instvarput(def, 1, 1);
  else err = view.taskvarput(def, 1, 1);
  // The class keeps the definition when the put succeeds, so it is freed here only after an error.
  if (err != 0) delete def;
  mNeedsSave = true;
  ++mChangeCount;
  mRef.app->setaltered(mRef.cls, 1);
  // Lines show variables by name, so the method's lines are redrawn along with the pane.
  dlist1(1, kMaxMethodLines, 0);
  loadvariables();
  return err;
}

// Rebuilds mVars from the current scope and fills the grid from it. Locals are read straight from
// the method's definition; the other scopes come from the member list, which adds inherited
// variables. Changes end here through putscope, so the pane and an open dialog of unused variables
// stay in step.
void tqfMethodEditor::loadvariables() {
  mVars.clear();
  bool owned = false;
  rdeftype* def = getscope(owned, false);
  // Class and instance scopes count as existing even without a definition, since getscope can
  // start one. A task scope needs its definition to be there already.
  const bool exists = def != nullptr || (mScope != kScopeLocal && mScope != kScopeTask);
  if (mScope == kScopeLocal) {
    for (short n = 1; def != nullptr && n <= def->fldcnt(); ++n) {
      // Cleared columns are passed over, so a row's index and its column number can differ: with
      // columns 1 and 3 in use and 2 cleared, row index 2 has number 3. Changes to a definition
      // must use number.
      if (def->isempty(n)) continue;
      short flags = 0;
      const short parm = def->getparmno(n, flags);
      // A parameter number above 0 puts the column on the parameters tab, any other on the locals
      // tab.
      if (mParams != (parm > 0)) continue;
      str255 name;
      def->getname(n, name);
      mVars.push_back(methvar{std::string(name.view()), false, n, std::string(), mRef});
    }
    if (mParams)
      std::stable_sort(mVars.begin(), mVars.end(), [def](const methvar& a, const methvar& b) {
        short f = 0;
        return def->getparmno(a.number, f) < def->getparmno(b.number, f);
      });
  } else if (exists) {
    locptype loc;
    getLocp(loc);
    std::unique_ptr<instMVlist> list(instMVlist::makeVariablesList(loc, mScope, 0, 1));
    for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
      fmtref cls;
      int32_t kind = 0;
      short number = 0;
      list->getLine(line, cls, kind, number);
      str255 name, init;
      list->getName(line, name);
      const bool inherited = list->isInherited(line);
      // Kept for inherited variables because variablecell returns this text directly instead of
      // reading the owner's tokens.
      if (inherited) list->getInitVal(line, init);
      mVars.push_back(methvar{std::string(name.view()), inherited, number, std::string(init.view()), cls});
    }
  }
  if (owned) delete def;
  if (mVarsGrid == nullptr) return;
  const bool declarable = mScope != kScopeLocal ? exists : (mCurrentNode > 0 && !isinherited(mCurrentNode));
  // One heading row, the variables, and a blank row for declaring when the scope allows it. Three
  // variables in a declarable scope give 5 rows: the heading, variables in rows 2 to 4, and the
  // blank row 5.
  const auto rows = static_cast<int32_t>(mVars.size()) + (declarable ? 2 : 1);
  mVarsGrid->setrows(rows);
  std::vector<bool> inherited(static_cast<size_t>(rows), false);
  for (int32_t i = 1; i <= static_cast<int32_t>(mVars.size()); ++i) {
    for (short col = tqfVarsGrid::kColNumber; col <= tqfVarsGrid::kColDesc; ++col)
      mVarsGrid->setcell(i + 1, col, variablecell(i, col));
    // The flags count from 0 with the heading first, so variable i, shown in row i + 1, has flag
    // i.
    inherited[static_cast<size_t>(i)] = mVars[static_cast<size_t>(i - 1)].inherited;
  }
  if (declarable)
    for (short col = tqfVarsGrid::kColNumber; col <= tqfVarsGrid::kColDesc; ++col) mVarsGrid->setcell(rows, col, "");
  mVarsGrid->setinherited(inherited);
  mVarsGrid->inval(nullptr);
  // An open dialog of unused variables follows.
  tqfDeleteSelectedVariables::deleteSelectedVariables(this, true);
}

int32_t tqfMethodEditor::variablecount() const { return static_cast<int32_t>(mVars.size()); }

// Gives a cell's text from the definition as it is now, fetching it anew for each call. The number
// column shows the row's index, not the column number used in the definition. An index out of
// range gives an empty text.
std::string tqfMethodEditor::variablecell(int32_t index, short column) const {
  if (index < 1 || index > variablecount()) return std::string();
  const methvar& v = mVars[static_cast<size_t>(index - 1)];
  if (column == tqfVarsGrid::kColNumber) return std::to_string(index);
  if (column == tqfVarsGrid::kColName) return v.name;
  if (v.inherited && column == tqfVarsGrid::kColInit) return v.init;
  // getscope isn't const because it can create a definition; with create false it changes nothing
  // in the editor.
  auto* self = const_cast<tqfMethodEditor*>(this);
  bool owned = false;
  // An inherited variable is read from the class that defines it.
  rdeftype* def = v.inherited ? scopeof(v.owner, mScope) : self->getscope(owned, false);
  if (v.inherited) owned = def != nullptr;
  std::string out;
  if (def != nullptr && v.number >= 1 && v.number <= def->fldcnt()) {
    finfotype info;
    def->getfinfo(v.number, info);
    str255 text, cls;
    switch (column) {
      case tqfVarsGrid::kColType:
        ffttext(info, mRef.app, text, 1, 0, 0, nullptr);
        break;
      case tqfVarsGrid::kColSubtype:
        // For these types the subtype column names the class the variable is declared with, in
        // place of a subtype's text.
        if (info.type == kList || info.type == kRow || info.type == kObject || info.type == fftObjectReference) {
          def->getclass(v.number, text, 0);
        } else {
          ffttext(info, mRef.app, text, 0, 1, 1, nullptr);
        }
        break;
      case tqfVarsGrid::kColInit: {
        // A field reference shows a fixed text here, so its tokens are not looked at.
        if (info.type == kFieldreference) {
          rstr(kResFieldReferenceInit, text);
          break;
        }
        short kind = 0;
        uchar* tokens = nullptr;
        int32_t len = 0;
        hptrlock lock;
        def->getinitval(v.number, kind, tokens, len, lock);
        if (tokens != nullptr && len > 0) {
          handle h;
          uchar cset = 0;
          locptype loc;
          getLocp(loc);
          // The stored value is tokens and has to be turned back into text in the editor's
          // context. If that fails, out stays empty and so does the cell.
          if (untokcalc(loc, kind, tokens, len, h, cset) == 0)
            out.assign(reinterpret_cast<const char*>(h.data()), static_cast<size_t>(h.used()));
          h.alloc(0);
        }
        break;
      }
      case tqfVarsGrid::kColDesc:
        def->getdesc(v.number, text);
        break;
      default: break;
    }
    if (out.empty()) out.assign(text.view());
  }
  if (owned) delete def;
  return out;
}

// The gate for changes to an existing variable: it must be in the list, defined by this class or
// method, and the editor must not be read-only. It beeps itself, so callers just return.
bool tqfMethodEditor::ownvariable(int32_t index) const {
  if (index >= 1 && index <= variablecount() && !mVars[static_cast<size_t>(index - 1)].inherited && !mReadOnly)
    return true;
  bellp();
  return false;
}

bool tqfMethodEditor::isinheritedvariable(int32_t index) const {
  return index >= 1 && index <= variablecount() && mVars[static_cast<size_t>(index - 1)].inherited;
}

fmtref tqfMethodEditor::variableowner(int32_t index) const {
  if (index < 1 || index > variablecount()) return fmtref{};
  const fmtref& owner = mVars[static_cast<size_t>(index - 1)].owner;
  // A row whose owner isn't a valid class is answered with the class being edited.
  return fmtref::isvalid(owner) ? owner : mRef;
}

fmtref tqfMethodEditor::taskclass() const {
  fmtref task;
  if (tqappfile::isvalid(mRef.app)) mRef.app->gettvarsfref(mRef.cls, task);
  return task;
}

// Turns spaces into underscores in the caller's string, even when the answer is false, and then
// looks for a clash in mVars without regard to letter case. Inherited variables in the list count
// as taken. The test covers the list shown at the moment.
bool tqfMethodEditor::checkVariableName(std::string& name, bool autonumber) const {
  std::replace(name.begin(), name.end(), ' ', '_');
  if (name.empty()) return false;
  auto taken = [this](const std::string& n) {
    return std::any_of(mVars.begin(), mVars.end(), [&](const methvar& v) { return lower(v.name) == lower(n); });
  };
  if (!taken(name)) return true;
  if (!autonumber) return false;
  // Numbers are tried from 1 upwards: with x and x1 taken, x becomes x2. The loop ends because the
  // list is finite.
  for (int k = 1;; ++k) {
    const std::string next = name + std::to_string(k);
    if (!taken(next)) {
      name = next;
      return true;
    }
  }
}

int16_t tqfMethodEditor::addvariable(const std::string& wanted) {
  if (!tqappfile::isvalid(mRef.app) || mReadOnly) {
    bellp();
    return 1;
  }
  // An empty name asks for a default one, which is numbered until it is free. A typed name that
  // clashes is refused instead, so the user doesn't get a name that wasn't asked for.
  std::string name = trimmed(wanted);
  if (name.empty()) {
    str255 base, word;
    rstr(kResDefaultName, base);
    rstr(kResVariableWord, word);
    std::string w(word.view());
    // Drops everything up to and including the first tilde, so a~b becomes b, before the word goes
    // into the default name's text.
    if (const size_t tilde = w.find('~'); tilde != std::string::npos) w.erase(0, tilde + 1);
    base.insertstr(str255(w.c_str(), kCsetNative));
    name = std::string(base.view());
    checkVariableName(name, true);
  } else if (!checkVariableName(name, false)) {
    refuse(kErrNameInUse, std::string());
    return kErrNameInUse;
  }
  bool owned = false;
  rdeftype* def = getscope(owned, true);
  if (def == nullptr) {
    refuse(kErrNoScope, std::string());
    return kErrNoScope;
  }
  // A new variable is Character of the largest length.
  const auto n = static_cast<short>(def->fldcnt() + 1);
  def->setname(n, str255(name.c_str(), kCsetNative));
  finfotype info;
  info.type = kCharacter;
  info.subtype = kSimplechar;
  info.length = finfotype::kMaxVarLength;
  def->setfinfo(n, info);
  if (mScope == kScopeLocal && mParams) {
    // A new parameter goes last: with parameters 1 and 2 it becomes 3, and in a method without
    // parameters it becomes 1.
    short highest = 0;
    for (short k = 1; k < n; ++k) {
      short flags = 0;
      highest = std::max(highest, def->getparmno(k, flags));
    }
    def->setparmno(n, static_cast<short>(highest + 1), 0);
  }
  // The name index must match the names before the definition is stored, so it is rebuilt after
  // each change that adds, renames or removes a column.
  def->buildnameind();
  return putscope(def, owned);
}

int16_t tqfMethodEditor::renamevariable(int32_t index, const std::string& wanted) {
  if (!ownvariable(index)) return 1;
  // A copy, because putscope rebuilds mVars.
  const methvar v = mVars[static_cast<size_t>(index - 1)];
  std::string name = trimmed(wanted);
  // An emptied or unchanged name counts as done without a change, so nothing is stored or marked
  // as altered.
  if (name.empty() || name == v.name) return 0;
  std::replace(name.begin(), name.end(), ' ', '_');
  // Another letter case of its own name is no clash.
  if (lower(name) != lower(v.name) && !checkVariableName(name, false)) {
    refuse(kErrNameInUse, std::string());
    return kErrNameInUse;
  }
  bool owned = false;
  rdeftype* def = getscope(owned, false);
  if (def == nullptr) return kErrNoScope;
  def->setname(v.number, str255(name.c_str(), kCsetNative));
  def->buildnameind();
  return putscope(def, owned);
}

int16_t tqfMethodEditor::settype(int32_t index, const std::string& typetext) {
  if (!ownvariable(index)) return 1;
  // The type whose text the type column shows, its first subtype.
  finfotype found;
  bool matched = false;
  finfotype at;
  // Starting from fftNone makes next begin at the first type; indented carries its state from one
  // call to the next.
  at.type = fftNone;
  short indented = 0;
  while (!matched && next(at, mRef.app, indented)) {
    str255 t;
    ffttext(at, mRef.app, t, 1, 0, 0, nullptr);
    // The text is compared as the type column would show it, ignoring letter case and outer
    // spaces, so an entry typed by hand matches like one taken from the palette.
    if (lower(trimmed(std::string(t.view()))) == lower(trimmed(typetext))) {
      found = at;
      matched = true;
    }
  }
  if (!matched) {
    bellp();
    return 1;
  }
  // Choosing a type sets the largest length it allows; the variable's former length is not carried
  // over.
  found.length = found.maxfln();
  found.typepos = found.subtypepos = 0;
  bool owned = false;
  rdeftype* def = getscope(owned, false);
  if (def == nullptr) return kErrNoScope;
  const short n = mVars[static_cast<size_t>(index - 1)].number;
  def->setfinfo(n, found);
  return putscope(def, owned);
}

int16_t tqfMethodEditor::setdescription(int32_t index, const std::string& text) {
  if (!ownvariable(index)) return 1;
  bool owned = false;
  rdeftype* def = getscope(owned, false);
  if (def == nullptr) return kErrNoScope;
  def->setdesc(mVars[static_cast<size_t>(index - 1)].number, str255(text.c_str(), kCsetNative));
  return putscope(def, owned);
}

// The text is turned into tokens before the definition is fetched, so a calculation with an error
// leaves the variable untouched. An empty text removes the initial value: it skips the tokenizer
// and stores a null pointer with length 0.
int16_t tqfMethodEditor::setinitialvalue(int32_t index, const std::string& text) {
  if (!ownvariable(index)) return 1;
  locptype loc;
  getLocp(loc);
  handle tokens;
  constexpr short kInitKind = 1;  // a calculation
  if (!text.empty()) {
    int32_t from = 0, to = 0;
    const int16_t err = tokcalc(loc, kInitKind, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                static_cast<int32_t>(text.size()), tokens, from, to);
    if (err != 0) {
      // The definition stays as it was; the editor stays on the cell.
      refuse(err, std::string());
      return err;
    }
  }
  bool owned = false;
  rdeftype* def = getscope(owned, false);
  if (def == nullptr) {
    tokens.alloc(0);
    return kErrNoScope;
  }
  def->setinitval(mVars[static_cast<size_t>(index - 1)].number, text.empty() ? nullptr : tokens.data(),
                  text.empty() ? 0 : tokens.used(), kInitKind);
  tokens.alloc(0);
  return putscope(def, owned);
}

// Deletes an own variable that no method uses. A nonzero ask puts the question to the user first,
// and a refusal returns 1; the dialog of unused variables passes 0 because it has already asked.
int16_t tqfMethodEditor::deletevariable(int32_t index, uchar ask) {
  if (!ownvariable(index)) return 1;
  const methvar v = mVars[static_cast<size_t>(index - 1)];
  // Whether a method uses it, read from the class as it is now.
  if (const int16_t err = commitmethod(); err != 0) return err;
  short g = 0, m = -1;
  convsfldmode(mCurrentNode, g, m);
  if (instfmt(mRef).checkIfUsed(mScope, v.number, g, m)) {
    refuse(kErrVarInUse, std::string());
    return kErrVarInUse;
  }
  if (ask && !noyesText(kAskDelete, str255(v.name.c_str(), kCsetNative), 1)) return 1;
  // A watched variable is watched no more.
  fldfnxn ref;
  vbrkpttype entry;
  // Has to come before the drop, since variableref finds the variable through its index. The
  // watched test matters because the same menu line also starts a watch in paneDrop.
  if (qdebugger::isdebugger && variableref(index, ref) && qdebugger::getvbrkpt(ref, entry) && entry.watched)
    qdebugger::selfldmenu(kWatchLine, nullptr, ref);
  return dropvariable(v.number);
}

int16_t tqfMethodEditor::dropvariable(short number) {
  bool owned = false;
  rdeftype* def = getscope(owned, false);
  if (def == nullptr) return kErrNoScope;
  // The last column goes; one before it is cleared, so the numbers of the
  // others (which the lines refer by) stay.
  if (number == def->fldcnt()) def->deleet(number);
  else def->clear(number);
  def->buildnameind();
  return putscope(def, owned);
}


// Gives the class its own copy of an inherited variable: the column is copied from the definition
// of the class that owns it and appended to this class's definition. create is true because this
// class may have no variables of its own yet. The owner's definition is read from a copy and is
// not changed.
int16_t tqfMethodEditor::overridevariable(int32_t index) {
  if (index < 1 || index > variablecount() || !mVars[static_cast<size_t>(index - 1)].inherited || mReadOnly) {
    bellp();
    return 1;
  }
  const methvar v = mVars[static_cast<size_t>(index - 1)];
  std::unique_ptr<rdeftype> above(scopeof(v.owner, mScope));
  if (!above || v.number < 1 || v.number > above->fldcnt()) {
    bellp();
    return 1;
  }
  bool owned = false;
  rdeftype* def = getscope(owned, true);
  if (def == nullptr) return kErrNoScope;
  const auto n = static_cast<short>(def->fldcnt() + 1);
  def->copyfld(n, above.get(), v.number);
  def->buildnameind();
  return putscope(def, owned);
}

// The reverse of overridevariable: an own variable gives way to one of the same name in a class
// above. The name is looked for first, then the user is asked, then the methods are pointed at the
// inherited variable, and the own one goes last.
int16_t tqfMethodEditor::inheritvariable(int32_t index) {
  if (index < 1 || index > variablecount() || mVars[static_cast<size_t>(index - 1)].inherited || mReadOnly ||
      mScope == kScopeLocal) {
    bellp();
    return 1;
  }
  const methvar v = mVars[static_cast<size_t>(index - 1)];
  const std::vector<fmtref> chain = classchain(mRef, kMaxInheritLevels);
  bool found = false;
  // Starts past the chain's first entry and stops at the first class above that has the name.
  for (size_t level = 1; level < chain.size() && !found; ++level) {
    std::unique_ptr<rdeftype> above(scopeof(chain[level], mScope));
    short n = 0;
    found = above && above->findname(str255(v.name.c_str(), kCsetNative), n, 1);
  }
  str255 shown(v.name.c_str(), kCsetNative);
  if (!found) {
    str255 text;
    rstr(kErrCannotInherit, text);
    text.insertstr(shown);
    refuse(kErrCannotInherit, std::string(text.view()));
    okText(kErrCannotInherit, text);
    return kErrCannotInherit;
  }
  str255 question;
  rstr(kAskInherit, question);
  question.insertstr(shown);
  if (!noyesText(kAskInherit, question, 1)) return 1;
  // makeInherited works on the methods stored in the class, so the edited lines have to be there
  // before it runs.
  if (const int16_t err = commitmethod(); err != 0) return err;
  // The class's methods name the inherited one from now on.
  instfmt view(mRef);
  // Done before dropvariable, while the number still belongs to the own variable. An error here
  // leaves that variable in place.
  if (const int16_t err = view.makeInherited(mScope, v.number); err != 0) {
    refuse(err, std::string());
    return err;
  }
  const int16_t err = dropvariable(v.number);
  // The lines show the names the class now resolves.
  if (mCurrentNode > 0 && !isinherited(mCurrentNode)) {
    short g = 0, m = -1;
    // mMethodRecord still holds the lines from before makeInherited, and committing it later would
    // put the old references back. It is therefore read again from the class, and its line offsets
    // are rebuilt before the lines are drawn.
    if (convsfldmode(mCurrentNode, g, m)) instfmt(mRef).getseqnrec1(g, m, mMethodRecord);
    mMethodRecord.buildsqoff();
    dlist1(1, kMaxMethodLines, 0);
  }
  return err;
}

// Gives every parameter its number again with one moved. From 4 to 2: 4 becomes 2, 2 becomes 3 and
// 3 becomes 4. From 1 to 3: 1 becomes 3, 2 becomes 1 and 3 becomes 2. Column numbers stay, so the
// lines keep their references.
int16_t tqfMethodEditor::moveParam(int32_t from, int32_t to) {
  if (mScope != kScopeLocal || !mParams || from < 1 || to < 1 || from > variablecount() || to > variablecount() ||
      mReadOnly) {
    bellp();
    return 1;
  }
  if (from == to) return 0;
  bool owned = false;
  rdeftype* def = getscope(owned, false);
  if (def == nullptr) return kErrNoScope;
  // The rows are in parameter order: row k is parameter k.
  for (int32_t k = 1; k <= variablecount(); ++k) {
    const short n = mVars[static_cast<size_t>(k - 1)].number;
    short flags = 0;
    // Read just for its flags, which are written back unchanged with the new number.
    def->getparmno(n, flags);
    int32_t position = k;
    if (k == from) position = to;
    else if (to < from && k >= to && k < from) position = k + 1;
    else if (to > from && k > from && k <= to) position = k - 1;
    def->setparmno(n, static_cast<short>(position), flags);
  }
  return putscope(def, owned);
}

namespace {

// A point of the screen in a field's own coordinates, when it lies on the
// field.
bool pointon(tqfld* field, const qpoint& screen, qpoint& at) {
  if (field == nullptr || !field->haswindow()) return false;
  // at receives the point in the field's coordinates, and is also overwritten when the point lies
  // outside; callers use it only after a true result.
  at = screen;
  WNDmapWindowPoint(kHWNDdesktop, field->hwnd(), &at);
  qrect client;
  WNDgetClientRect(field->hwnd(), &client);
  return at.h >= client.left && at.h <= client.right && at.v >= client.top && at.v <= client.bottom;
}

}  // namespace

// Gives feedback during a drag and changes no variable. Each call sets both marks again, and
// passing 0 removes one, so a mark disappears as soon as the pointer leaves its target.
void tqfMethodEditor::paneDragOver(tqfld* pane, int32_t row, const qpoint& screen) {
  const int32_t index = row - tqfVarsGrid::kHeadingRows;
  if (pane != mVarsGrid || mTabStrip == nullptr) return;
  qpoint at;
  const bool movable = !mReadOnly && mScope != kScopeTask && index >= 1 && index <= variablecount();
  mTabStrip->showdragtab(movable && pointon(mTabStrip, screen, at) ? mTabStrip->tabat(at) : 0, mTab);
  // Over another parameter's row: its number shows where the parameter
  // would go, and at the grid's edge the rows scroll.
  int32_t target = 0;
  if (movable && mParams && pointon(mVarsGrid, screen, at)) {
    mVarsGrid->dragscroll(at);
    int32_t column = 0, onto = 0;
    // The heading, the blank row, and the dragged row itself are no targets. target is a grid row
    // that counts the heading, unlike index.
    if (mVarsGrid->findCell(&at, &column, &onto) && onto - tqfVarsGrid::kHeadingRows >= 1 &&
        onto - tqfVarsGrid::kHeadingRows <= variablecount() && onto != row)
      target = onto;
  }
  mVarsGrid->setdroprow(target);
}

void tqfMethodEditor::paneDrop(tqfld* pane, int32_t row, const qpoint& screen) {
  const int32_t index = row - tqfVarsGrid::kHeadingRows;
  // The drag marks are removed before any test can return, so none stays behind after a drop that
  // does nothing.
  if (mTabStrip != nullptr) mTabStrip->showdragtab(0, mTab);
  if (mVarsGrid != nullptr) mVarsGrid->setdroprow(0);
  if (pane != mVarsGrid || mReadOnly || index < 1 || index > variablecount()) return;
  qpoint at;
  // Into a slot's field: the name where its caret is.
  for (short s = methentrypane::kFirstSlot; s <= methentrypane::kLastSlot; ++s) {
    tqfld* f = mSlots.control(s);
    if (f == nullptr || !methslotview::isfield(s) || !f->isVisible(1) || !pointon(f, screen, at)) continue;
    auto* edit = static_cast<tqfEdit*>(f);
    std::string text = edit->gettext();
    // The selection is limited to the text, and last to no less than first, so that last - first
    // can't wrap below zero. In abc def with 4 to 7 selected, dropping x gives abc x with the
    // caret at 5.
    const auto first = static_cast<size_t>(std::clamp<int32_t>(edit->selfirst(), 0, static_cast<int32_t>(text.size())));
    const auto last = static_cast<size_t>(std::clamp<int32_t>(edit->sellast(), static_cast<int32_t>(first),
                                                             static_cast<int32_t>(text.size())));
    const std::string name = mVarsGrid->dragtext(variablecell(index, tqfVarsGrid::kColName));
    text.replace(first, last - first, name);
    edit->settext(text);
    const auto after = static_cast<int32_t>(first + name.size());
    edit->setSelection(after, after);
    edit->inval(nullptr);
    tqfld::setCurField(edit);
    return;
  }
  if (pointon(mTabStrip, screen, at)) {
    const int32_t tab = mTabStrip->tabat(at);
    if (tab == 0 || tab == mTab) return;
    if (mScope == kScopeTask) bellp();
    else varScopeChange(index, tab);
    return;
  }
  if (pointon(mVarsGrid, screen, at)) {
    int32_t column = 0, onto = 0;
    // Rows can be reordered on the parameters tab alone, where their order means something.
    if (!mParams || !mVarsGrid->findCell(&at, &column, &onto)) return;
    const int32_t target = onto - tqfVarsGrid::kHeadingRows;
    if (target >= 1 && target <= variablecount() && target != index) moveParam(index, target);
    return;
  }
  tqfWatchGrid* watch = mDebugPane != nullptr ? mDebugPane->watchgrid() : nullptr;
  if (!pointon(watch, screen, at)) return;
  const std::string name = lower(variablecell(index, tqfVarsGrid::kColName));
  fldfnxn ref;
  const std::vector<std::string> shown = watch->names();
  // The menu line toggles a watch, so a variable already watched is turned away with a beep;
  // sending the line again would end its watch.
  if (std::any_of(shown.begin(), shown.end(), [&](const std::string& n) { return lower(n) == name; }) ||
      !variableref(index, ref)) {
    bellp();
    return;
  }
  qdebugger::selfldmenu(kWatchLine, nullptr, ref);
}

// Moves a variable between the locals and the parameters of the method. The tab it is already on
// is no error and gives 0. An inherited variable is refused with a message, and a move to or from
// another scope with a beep.
int16_t tqfMethodEditor::varScopeChange(int32_t index, int32_t tab) {
  bool params = false;
  const int32_t scope = scopeoftab(tab, params);
  if (index < 1 || index > variablecount() || scope == 0 || mReadOnly) {
    bellp();
    return 1;
  }
  if (scope == mScope && params == mParams) return 0;
  if (isinheritedvariable(index)) {
    refuse(kErrInheritedScope, std::string());
    return kErrInheritedScope;
  }
  // Only the method's own variables change between its two tabs.
  if (scope != kScopeLocal || mScope != kScopeLocal) {
    bellp();
    return 1;
  }
  bool owned = false;
  rdeftype* def = getscope(owned, false);
  if (def == nullptr) {
    bellp();
    return 1;
  }
  const short n = mVars[static_cast<size_t>(index - 1)].number;
  short flags = 0;
  def->getparmno(n, flags);
  // 0 makes the column a plain local, which loadvariables lists on the locals tab; the flags are
  // kept either way.
  def->setparmno(n, params ? short{-1} : short{0}, flags);
  const int16_t err = putscope(def, owned);
  // The pane follows the variable to its new tab, but stays where it is if the change could not be
  // stored.
  if (err == 0) showtab(tab);
  return err;
}

std::vector<std::string> tqfMethodEditor::unusedvariables() {
  std::vector<std::string> out;
  // The method being edited is committed first so that its latest lines count as uses. If that
  // fails the list is empty, and no variable is offered for deletion on the strength of old lines.
  if (!tqappfile::isvalid(mRef.app) || commitmethod() != 0) return out;
  short g = 0, m = -1;
  convsfldmode(mCurrentNode, g, m);
  instfmt view(mRef);
  for (const methvar& v : mVars)
    if (!v.inherited && !view.checkIfUsed(mScope, v.number, g, m)) out.push_back(v.name);
  return out;
}

// Removes the scope's unused variables in one pass and returns the names that went. They are found
// by comparing the own names listed before with those in the reloaded list, so the names come from
// the tab that is shown.
std::vector<std::string> tqfMethodEditor::removeUnused() {
  std::vector<std::string> removed;
  if (mReadOnly || !tqappfile::isvalid(mRef.app) || commitmethod() != 0) return removed;
  std::vector<std::string> before;
  for (const methvar& v : mVars)
    if (!v.inherited) before.push_back(v.name);
  if (mScope == kScopeLocal) {
    if (mMethodRecord.locvars == nullptr) return removed;
    locptype loc;
    getLocp(loc);
    // Locals are checked in the method's record, so the record must then be committed; the other
    // scopes are checked in the class itself.
    mMethodRecord.checklocvar(loc, 0);
    mMethodChanged = true;
    commitmethod();
  } else {
    instfmt view(mRef);
    view.checkfmtvar(0, mScope == kScopeTask, mScope == kScopeClass, mScope == kScopeInstance);
    mNeedsSave = true;
  }
  loadvariables();
  for (const std::string& name : before)
    if (std::none_of(mVars.begin(), mVars.end(), [&](const methvar& v) { return v.name == name; }))
      removed.push_back(name);
  return removed;
}

// ---------------------------------------------------------------- editing a cell in place

void tqfMethodEditor::editcell(int32_t row, short column) {
  // There is one cell editor at a time, and openinplace overwrites the pointer to it, so the
  // former one is closed first.
  closecelledit();
  if (mVarsGrid == nullptr || mReadOnly || column == tqfVarsGrid::kColNumber || column == tqfVarsGrid::kColSubtype)
    return;
  const int32_t index = row - tqfVarsGrid::kHeadingRows;
  // The row after the last variable declares a new one, so it takes a name and no other column; a
  // type or description needs a variable to belong to.
  const bool blank = index == variablecount() + 1;
  if (index < 1 || index > variablecount() + 1 || (blank && column != tqfVarsGrid::kColName) ||
      (!blank && mVars[static_cast<size_t>(index - 1)].inherited)) {
    bellp();
    return;
  }
  openinplace(mVarsGrid, mVarsGrid->cellRect(row, column), mVarsGrid->cell(row, column), row, column);
  // The type is also chosen from the palette, which offers the types.
  if (column == tqfVarsGrid::kColType && mPalette != nullptr) {
    // Set after the editor is open: closecelledit takes a nonzero mTypeTarget as the sign that the
    // palette has to go back to the commands.
    mTypeTarget = index;
    mPalette->shownames(typenames());
  }
}

std::vector<std::string> tqfMethodEditor::typenames() const {
  std::vector<std::string> names;
  finfotype at;
  at.type = fftNone;
  short indented = 0;
  while (next(at, mRef.app, indented)) {
    str255 t;
    ffttext(at, mRef.app, t, 1, 0, 0, nullptr);
    const std::string name(t.view());
    // Several subtypes can give the same type text, so a name is added once, in the order of its
    // first appearance.
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

void tqfMethodEditor::editname(short node) {
  closecelledit();
  short g = 0, m = -1;
  // A node that does not stand for a method leaves m below 0 and has no name to edit.
  if (mProcsList == nullptr || mReadOnly || !convsfldmode(node, g, m) || m < 0) {
    bellp();
    return;
  }
  // Scrolled first, because the rectangle read next has to be that of the line where it finally
  // shows.
  mProcsList->scrollToLine(lineofnode(node), 0, 0);
  qrect r = mProcsList->getLineRect(lineofnode(node));
  r.top -= 2;
  r.bottom += 2;
  openinplace(mProcsList, r, nodename(node), node, kEditName);
}

void tqfMethodEditor::editdesc(short node) {
  closecelledit();
  short g = 0, m = -1;
  if (mStatus == nullptr || mReadOnly || !convsfldmode(node, g, m) || m < 0) {
    bellp();
    return;
  }
  // Over the status bar, where the description shows.
  qrect r;
  WNDgetClientRect(mStatus->hwnd(), &r);
  openinplace(mStatus, r, methoddesc(node), node, kEditDesc);
}

// Lays an entry field over r, which is given in pane's coordinates, and selects all its text so
// that typing replaces it. row and column record what is being edited: a grid cell, or a method's
// node together with kEditName or kEditDesc. Callers close any earlier cell editor beforehand.
void tqfMethodEditor::openinplace(tqfld* pane, const qrect& r, const std::string& text, int32_t row, short column) {
  // The place in the editor's window.
  qpoint tl{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left)};
  qpoint br{static_cast<int16_t>(r.bottom), static_cast<int16_t>(r.right)};
  // The entry field is a child of the editor, not of the pane, so both corners are converted to
  // the editor's window.
  WNDmapWindowPoint(pane->hwnd(), hwnd(), &tl);
  WNDmapWindowPoint(pane->hwnd(), hwnd(), &br);
  FLDcreateStruct c = panerecord(this, kCellEdit, qrect{tl.v, tl.h, br.v, br.h}, 0);
  c.kind = tqfEdit::kKind;
  mCellEdit = new tqfVarCellEdit(&c, this);
  mCellEdit->setTextSpec(pane->textspec());
  mCellEdit->setBackgroundFill(0, 0, 0xFFFFFF);
  mCellEdit->setup(&c);
  mCellEdit->row = row;
  mCellEdit->column = column;
  mCellEdit->settext(text);
  mCellEdit->setSelection(0, static_cast<int32_t>(text.size()));
  tqfld::setCurField(mCellEdit);
  tqfld::setFocusField(mCellEdit);
}

// Takes the cell editor away without storing its text. Calling it with none open is fine, which is
// why the edit methods and showtab start with it.
void tqfMethodEditor::closecelledit() {
  if (mTypeTarget != 0) {
    mTypeTarget = 0;
    if (mPalette != nullptr) mPalette->showcommands();
  }
  if (mCellEdit == nullptr) return;
  tqfVarCellEdit* gone = mCellEdit;
  // Cleared before the focus changes and the field is deleted, so that code running in between
  // finds no cell editor instead of one on its way out.
  mCellEdit = nullptr;
  if (tqfld::smCurField == gone) tqfld::setCurField(nullptr);
  delete gone;
  if (mVarsGrid) mVarsGrid->inval(nullptr);
}

void tqfMethodEditor::paneCell(tqfld* pane, int32_t row, short column) {
  if (pane == mVarsGrid) editcell(row, column);
}
