// The notation helper's candidates, the completion of an entry field, the
// helper entry field's timer, keys and splitting of its text, and its
// pop-up list of names.

#include "ide/nothelp.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "core/iface/dmc.h"
#include "core/iface/itemkinds.h"
#include "engine/calc/names.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"
#include "engine/notation/notparse.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/tqitemref.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "fields/tqfedit.h"
#include "core/util/fldfnxn.h"
#include "ide/catalog.h"
#include "ide/docmembers.h"
#include "ide/docnotation.h"
#include "ide/idedialog.h"
#include "ide/idetips.h"
#include "ide/methedit.h"
#include "ide/optclick.h"
#include "ide/tqffmtref.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/classobjs.h"
#include "library/fmtref.h"
#include "library/inherit.h"
#include "library/memberlist.h"
#include "menus/qmenu.h"
#include "platform/textdraw.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"
#include "plugins/compprops.h"
#include "plugins/extobj.h"
#include "plugins/tqiextfuncs.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

// The menu the candidates pop up in, and the most it offers.
constexpr int32_t kMenuCandidates = 15480;
constexpr size_t kMostCandidates = 40;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The item a notation path names (null: none), resolved through its value
// when it stands for an object.
tqitemref* itemof(const std::string& path, const locptype& loc, bool follow = true) {
  if (path.empty()) return tqiRoot::make();
  str255 text(path.c_str(), kCsetNative);
  tqitemref* result = nullptr;
  int32_t end = text.len(), errstart = 0, errend = 0;
  if (notparse::setfromfullname(nullptr, result, loc, kCsetNative, text.chars(), 0, end, nullptr, errstart, errend, 0,
                                1) != 0 ||
      result == nullptr)
    return nullptr;
  if (!follow) return result;
  fldval v;
  if (result->value(loc, 127, 0, nullptr, 0, v, 0) && v.gettype() == kItemref && !v.isnull())
    if (tqitemref* to = v.getitemref(0, 1)) {
      tqitemref* copy = to->dup(nullptr);
      delete result;
      return copy;
    }
  return result;
}

}  // namespace

namespace {

// The most members of a group the helper walks.
constexpr int32_t kMostMembers = 2000;

// The names of a group's members (attribute 1 of each).
void addmembers(tqitemref* group, const locptype& loc, std::vector<std::string>& out) {
  tqitemref* member = dgnextmember(group, nullptr, loc);
  for (int32_t n = 0; member != nullptr && n < kMostMembers; ++n) {
    fldval name;
    valpasstype vp(member, loc, nullptr, 0);
    if (member->value(attnums::kName, 0, 0, vp, name) && !name.isnull()) {
      str255 text;
      name.getchar(text, 0);
      text.convcset(kCsetPlatform);
      if (!text.empty()) out.emplace_back(text.view());
    }
    tqitemref* next = dgnextmember(group, member, loc);
    delete member;
    member = next;
  }
  delete member;
}

// The local variables group (491) lists its members through the
// definitions group (492) beside it, which a method has while it is not
// running: that group for a path ending in the first (null: another).
constexpr short kAnumLocalVars = 491, kAnumLocalVarDefs = 492;
tqitemref* localvardefs(tqitemref* item, const std::string& path, const locptype& loc) {
  if (item->anum() != kAnumLocalVars) return nullptr;
  const size_t last = path.rfind(static_cast<char>(sepch));
  str255 defs;
  tqitemref::getanumtext(kAnumLocalVarDefs, defs);
  defs.convcset(kCsetPlatform);
  return itemof(path.substr(0, last == std::string::npos ? 0 : last + 1) + std::string(defs.view()), loc);
}

// The names visible at the location that begin with word: its variables,
// fields and the like.
void addlocalnames(const locptype& loc, const std::string& word, std::vector<std::string>& out) {
  if (loc.app == nullptr) return;
  const str255 pattern(word.c_str(), kCsetPlatform);
  fldfnxn ref;
  for (int32_t n = 0; n < kMostMembers && tqclientnames::nextsimplename(loc, pattern, ref, 0); ++n) {
    str255 name;
    dmcGetname(ref, 1, name);
    name.convcset(kCsetPlatform);
    if (!name.empty()) out.emplace_back(name.view());
  }
}

}  // namespace

namespace {

// An attribute's name and the description its text gives after the ":";
// a component's property (a negative number) is named by the component
// the item stands for.
std::string getAnumTextStr(tqitemref* item, short anum) {
  if (anum < 0) return item != nullptr ? gGetComponentPropName(item, anum) : std::string();
  str255 name;
  tqitemref::getanumtext(anum, name);
  name.convcset(kCsetPlatform);
  return std::string(name.view());
}
std::string getAnumDescStr(tqitemref* item, short anum) {
  if (anum < 0) return item != nullptr ? gGetComponentPropDescription(item, anum) : std::string();
  str255 all;
  rstr(attnums::kAnumTextBase + anum, all, kCsetPlatform);
  const std::string text(all.view());
  const size_t colon = text.find(':');
  return colon == std::string::npos ? std::string() : text.substr(colon + 1);
}
std::pair<std::string, std::string> attributetext(short anum) {
  return {getAnumTextStr(nullptr, anum), getAnumDescStr(nullptr, anum)};
}

// The names of a library a path may start with at the top level, where
// they name the current library's (in the order shown).
constexpr short attApp[] = {1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  13,  14,  15,  12,  31,  16,
                            17,  18,  19,  28,  20,  21,  22,  23,  24,  25,  26,  27,  42,  47,  40,  41,  44,
                            45,  46,  49,  50,  51,  53,  52,  830, 54,  690, 57,  114, 100, 101, 102, 180, 181,
                            103, 105, 321, 320, 117, 108, 109, 110, 111, 112, 115, 116, 125, 113, 118, 119, 120,
                            74,  123, 126, 917, 918, 919, 954, 955, 1041, 1098, 1091, 0};

// What follows a field the method's run names (the current field, the
// method's field), and a report's current position (a row): fixed, as
// neither names an object while the class is edited.
constexpr short attsField[] = {25,  401, 402, 403, 404, 887, 1015, 327, 597, 584, 880, 692, 693,
                               694, 695, 956, 1091, 441, 440, 446, 514,  506, 470, 438, 881, 882,
                               508, 548, 549, 509, 262, 759, 760,  723, 722, 507, 473, 0};
constexpr short attsPos[] = {197, 198, 199, 200, 401, 402, 403, 404, 0};

// The names of a list of attribute numbers (ending in 0), each with its
// description.
void addToListFromAttList(const short* numbers, std::vector<notationcandidate>& out) {
  for (; *numbers != 0; ++numbers) {
    auto [name, desc] = attributetext(*numbers);
    out.push_back({std::move(name), std::move(desc)});
  }
}

// The attribute numbers of the fields the running method names and of
// the report's position.
constexpr short kAnumThisField = 86, kAnumMethodField = 89, kAnumPosition = 784;

// The fixed names an item of a plain attribute offers in place of its
// own, for the attributes that have them; false for the others.
bool getBaseAttribs(tqitemref* item, std::vector<notationcandidate>& out) {
  if (item->kind() != itemkinds::kPlainItem) return false;
  const short anum = item->anum();
  if (anum == kAnumThisField || anum == kAnumMethodField) addToListFromAttList(attsField, out);
  else if (anum == kAnumPosition) addToListFromAttList(attsPos, out);
  else return false;
  return true;
}

// The group attribute of the classes of a class type (0: none).
short convFmttyToAnum(fmtty type) {
  static constexpr struct {
    fmtty type;
    short anum;
  } kGroups[] = {{2, 109},  {3, 110},  {4, 112},  {5, 111},  {6, 115},  {7, 116},  {8, 118}, {9, 119},  {10, 120},
                 {11, 125}, {12, 126}, {13, 473}, {22, 21},  {23, 22},  {27, 29},  {32, 954}, {33, 955}};
  for (const auto& g : kGroups)
    if (g.type == type) return g.anum;
  return 0;
}

// The shorthands of the class being worked in: the attribute whose name
// is typed, the class type it stands for there (0: any), and whether it
// is rewritten only when more follows it.
struct shorthand {
  short anum;
  fmtty type;
  bool needsrest;
};
constexpr fmtty kTypeWindow = 2, kTypeTask = 6;
constexpr shorthand kShorthands[] = {
    {77, 0, false},            // $thisinst
    {79, kTypeTask, true},     // $thistask
    {66, kTypeWindow, false},  // $thiswind
    {80, kTypeTask, true},     // $activetask
    {83, kTypeTask, true},     // $builtintask
    {76, kTypeWindow, true},   // $topwind
};
// The group of the library's task classes.
constexpr short kAnumTaskClasses = 115;

std::string anumname(short anum) {
  str255 name;
  tqitemref::getanumtext(anum, name);
  name.convcset(kCsetPlatform);
  return std::string(name.view());
}

// A shorthand for the class being worked in, written out as a class's
// path: the class group of its type, the class's name and what follows.
// A task shorthand in a class of another type stands for the class's
// design task. False (path unchanged) for another root, a shorthand the
// class's type does not take, or a location without a class.
bool replaceCinstStr(const std::string& root, const locptype& loc, std::string& path) {
  if (loc.app == nullptr || !loc.hasclass()) return false;
  const char sep = static_cast<char>(sepch);
  const int32_t cls = loc.cls - locptype::kClassBase;
  fmtty type = 0;
  loc.app->getty(cls, type);
  for (const shorthand& sh : kShorthands) {
    const std::string name = anumname(sh.anum);
    if (name.empty() || lower(root.substr(0, name.size())) != lower(name)) continue;
    if (root.size() > name.size() && root[name.size()] != sep) continue;
    if (sh.needsrest && root.size() <= name.size()) return false;
    const std::string rest = root.substr(name.size());
    str255 classname;
    short group = 0;
    if (sh.type == 0 || sh.type == type) {
      group = convFmttyToAnum(type);
      loc.app->getname(cls, classname);
    } else if (sh.type == kTypeTask) {
      fmtref task;
      if (auto* lib = dynamic_cast<tqappfileStd*>(loc.app)) classdir(lib).gettvarsfref(cls, task);
      if (task.app == nullptr) return false;
      group = kAnumTaskClasses;
      if (task.app == loc.app) task.app->getname(task.cls, classname);
      else task.getfullname(classname);
    }
    if (group == 0 || classname.empty()) return false;
    classname.convcset(kCsetPlatform);
    path = anumname(group) + sep + std::string(classname.view()) + rest;
    return true;
  }
  return false;
}

// The window a field is in (null: none).
tqwnd* windowof(tqfld* field) {
  auto* top = field != nullptr ? dynamic_cast<tqwfld*>(field->getWField()) : nullptr;
  return top != nullptr && top->haswindow() ? top->getwnd() : nullptr;
}

// The method editor the text is typed in (null: none) and the type of
// the class it edits.
tqfMethodEditor* methodeditorof(tqwnd* window, fmtty& type) {
  type = 0;
  auto* editor = window != nullptr && tqwnd::isValid(window) && window->gnum == kEditMethods
                     ? dynamic_cast<tqfMethodEditor*>(window->wfld)
                     : nullptr;
  if (editor != nullptr && editor->getfref().app != nullptr) editor->getfref().app->getty(editor->getfref().cls, type);
  return editor;
}

// The classes whose methods have objects and event parameters: windows,
// menus, toolbars and remote forms; "$thisobj" only in windows and
// remote forms.
constexpr fmtty kTypeMenu = 5, kTypeToolbar = 8, kTypeRemoteForm = 33;
constexpr short kAnumThisObj = 62, kAnumThisInst = 77, kAnumObjs = 151;

// One step down an objects group: ".$objs.<name>".
std::string objsstep(const std::string& name) {
  const char sep = static_cast<char>(sepch);
  return sep + anumname(kAnumObjs) + sep + name;
}

// The steps to the objects group a field of the method editor's class lies
// in: none for a field of the class's own objects, else those of the
// field it is linked into (a scroll box, tab or page pane, complex grid),
// outermost first.
std::string linkedprefix(tqfMethodEditor* editor, fmtty type, short field) {
  instMVlist* fields = editor->fieldlist();
  classobjects* objects = getclassobjects(type);
  if (fields == nullptr || objects == nullptr) return {};
  fmtref cls;
  bool found = false;
  for (int32_t line = 1; line <= fields->linecnt() && !found; ++line) {
    short at = 0;
    found = fields->getField(line, cls, at) && at == field;
  }
  classholder c(cls);
  if (!found || c.get() == nullptr) return {};
  std::string prefix;
  // Each field holds the next at most once: no walk is longer than the
  // class has fields.
  for (short at = field, steps = c->getownfldcnt(); steps > 0; --steps) {
    at = objects->containerof(cls, at);
    str255 name;
    if (at != 0) c->getfldname(at, name);
    if (name.empty()) break;
    name.convcset(kCsetPlatform);
    prefix = objsstep(std::string(name.view())) + prefix;
  }
  return prefix;
}

// "$thisobj" in a method editor: the path thisobjpath gives. False, no
// names, when typed elsewhere; true with the root as typed in a class of
// another type.
bool replaceThisObj(std::string& root, tqwnd* window) {
  const std::string name = anumname(kAnumThisObj);
  if (name.empty() || lower(root.substr(0, name.size())) != lower(name)) return true;
  const char sep = static_cast<char>(sepch);
  if (root.size() > name.size() && root[name.size()] != sep) return true;
  std::string path;
  if (!thisobjpath(window, path)) return false;
  if (!path.empty()) root = path + root.substr(name.size());
  return true;
}

// The event parameters a method of a window, menu, toolbar or remote form
// class has, when the text is typed in its method editor.
void addeventparms(tqwnd* window, const locptype& loc, const std::string& word, std::vector<notationcandidate>& out) {
  fmtty type = 0;
  if (methodeditorof(window, type) == nullptr) return;
  if (type != kTypeWindow && type != kTypeMenu && type != kTypeToolbar && type != kTypeRemoteForm) return;
  const std::string want = lower(word);
  for (const tqfCatalog::variable& v : tqfCatalog::loadVariables(loc, kFnEventParm, false))
    if (lower(v.name).rfind(want, 0) == 0) out.push_back({v.name, tqfCatalog::eventparmdescription(v.name)});
}

// The names a word of its own may be: an event's parameters, then what
// the location holds.
void addLocalVars(tqwnd* window, const locptype& loc, const std::string& word, std::vector<notationcandidate>& found,
                  std::vector<std::string>& plain) {
  addeventparms(window, loc, word, found);
  addlocalnames(loc, word, plain);
}

// The methods of the class an item's location names and of its
// superclasses, each once.
void methodsInher(tqitemref* item, std::vector<std::string>& out) {
  constexpr int32_t kMostSupers = 10;
  locptype loc;
  item->getLocp(loc, 0);
  for (int32_t level = 0; level < kMostSupers && loc.app != nullptr && loc.hasclass(); ++level) {
    const instfmt cls(loc.app, loc.cls - locptype::kClassBase);
    if (!cls.hasclass()) break;
    for (short n = 1; n <= cls.getscnt(0); ++n) {
      str255 name;
      cls.getseqnname(0, n, name);
      name.convcset(kCsetPlatform);
      if (!name.empty()) out.emplace_back(name.view());
    }
    if (!loc.nextsuper(1)) break;
  }
}

// The methods and properties of the object class an object variable
// names (nothing for a variable of another type, or one whose class is
// not an object class), the names of the class and its superclasses.
// A component's member name as notation tells it from a built-in
// attribute of the same name: "::" after its first character.
std::string distinctname(std::string name) {
  const str255 text(name.c_str(), kCsetPlatform);
  if (attnums::findatt(text.cset(), text.chars(), text.len(), attnums::attnumall0) != 0) name.insert(1, "::");
  return name;
}

// The properties and methods of an external component's object class
// (".library.object"), named by the component; a name that is a
// built-in attribute's gets "::" after its first character.
void getAttribsForExternalObjs(const strxxx& classname, std::vector<notationcandidate>& out) {
  EXTCompItem* library = nullptr;
  int32_t object = 0, line = 0;
  if (!findExtLib(classname, library, object, line, 1, 0) || library == nullptr) return;
  // The object's index: a line per property and method.
  EXTobjectIndex* index = library->buildObjIndex(object, line, 0, 0);
  lsttype* table = index != nullptr ? index->table() : nullptr;
  for (int32_t l = 1; table != nullptr && l <= table->linecnt(); ++l) {
    std::string name, desc;
    if (!index->getString(l, name, true, false) || name.empty()) continue;
    index->getString(l, desc, false, true);
    name = distinctname(std::move(name));
    out.push_back({std::move(name), std::move(desc)});
  }
}

// The lines a component library's getObjectLns gives for its static
// functions (0: its object classes).
constexpr int16_t kStaticFunctionLines = 1;

// The static functions of the external component library an item names,
// each split at its first ":" after the first character into its name
// and description.
void getAttribsForExternalStaticFns(tqitemref* item, std::vector<notationcandidate>& out) {
  auto* funcs = dynamic_cast<tqiExtFuncs*>(item);
  EXTCompItem* library = funcs != nullptr ? funcs->library() : nullptr;
  int32_t first = 0, last = 0;
  if (library == nullptr || !library->getObjectLns(kStaticFunctionLines, first, last)) return;
  for (int32_t line = first; line <= last; ++line) {
    std::string text;
    if (!library->getElementName(line, text, 0, 0) || text.empty()) continue;
    const size_t colon = text.find(':', 1);
    if (colon == std::string::npos) out.push_back({std::move(text), {}});
    else out.push_back({text.substr(0, colon), text.substr(colon + 1)});
  }
}

// What may follow an external component library: typed from the root
// ("$"), its object classes group; typed as the library's name, its
// static functions.
void addExtFuncsNames(tqitemref* item, const std::string& root, std::vector<notationcandidate>& out) {
  static constexpr short sAttExtObjects[] = {tqiExtFuncs::kObjectsAnum, 0};
  if (!root.empty() && root[0] == '$') {
    addToListFromAttList(sAttExtObjects, out);
  } else {
    getAttribsForExternalStaticFns(item, out);
  }
}

// The method names and then the property names of an object class,
// each once, its superclasses' with them.
void getAttribsForInternalObjs(const fmtref& cls, std::vector<std::string>& out) {
  locptype at;
  at.setfref(cls.app, cls.cls);
  for (const bool methods : {true, false}) {
    std::unique_ptr<instMVlist> list(methods ? instMVlist::makeMethodsList(at, 0, 0, 0, nullptr, 0, 0)
                                             : instMVlist::makePropsList(at, 0, 0, 0, nullptr));
    for (int32_t line = 1; list != nullptr && line <= list->linecnt(); ++line) {
      str255 name;
      list->getName(line, name);
      name.convcset(kCsetPlatform);
      if (!name.empty()) out.emplace_back(name.view());
    }
  }
}

void getAttribsForObjectVariables(tqitemref* item, std::vector<std::string>& out,
                                  std::vector<notationcandidate>& described) {
  auto* var = dynamic_cast<tqiVar*>(item);
  if (var == nullptr) return;
  fldfnxn ref;
  var->getfnxn(ref, 0);
  fmtref cls;
  if (!optclick::objectclassof(ref, cls)) {
    // A variable of an external component's object class.
    finfotype info;
    str255 classname;
    if (dmcGetftyp(ref, info, &classname) && (info.type == kObject || info.type == fftObjectReference) &&
        classname.len() > 1 && classname.chars()[0] == '.')
      getAttribsForExternalObjs(classname, described);
    return;
  }
  getAttribsForInternalObjs(cls, out);
}

// The properties and methods of the component an item stands for (a
// component field of a class or window, or a component object), each
// named by the component; one whose name is a built-in attribute's gets
// "::" after its first character, as notation tells them apart.
void addComponentProps(tqitemref* item, std::vector<notationcandidate>& out) {
  for (const int16_t anum : gGetComponentPropTable(nullptr, 0, item)) {
    if (anum >= 0) continue;
    std::string name = getAnumTextStr(item, anum);
    if (name.empty()) continue;
    name = distinctname(std::move(name));
    out.push_back({std::move(name), getAnumDescStr(item, anum)});
  }
}

}  // namespace

bool thisobjpath(tqwnd* window, std::string& path) {
  path.clear();
  fmtty type = 0;
  tqfMethodEditor* editor = methodeditorof(window, type);
  if (editor == nullptr) return false;
  if (type != kTypeWindow && type != kTypeRemoteForm) return true;
  path = anumname(kAnumThisInst);
  short group = 0, method = -1;
  if (editor->convsfldmode(editor->currentnode(), group, method) && group != 0)
    for (const tqfMethodEditor::owner& o : editor->owners())
      if (o.group == group && !o.name.empty()) path += linkedprefix(editor, type, group) + objsstep(o.name);
  return true;
}

namespace {
std::vector<notationcandidate> finishnames(std::vector<notationcandidate> found, std::vector<std::string> plain,
                                           const std::string& word);
}  // namespace

namespace {

// The path the text ends in split into the word being typed and the path
// before it (empty when there is none). The path ends at the last
// character that can be in no name.
void splitpath(const std::string& text, std::string& root, std::string& word) {
  size_t start = text.size();
  while (start > 0) {
    const unsigned char c = static_cast<unsigned char>(text[start - 1]);
    if (std::isalnum(c) || c == '$' || c == '_' || c == '.' || c == '#') --start;
    else break;
  }
  const std::string path = text.substr(start);
  const size_t dot = path.rfind('.');
  word = dot == std::string::npos ? path : path.substr(dot + 1);
  root = dot == std::string::npos ? std::string() : path.substr(0, dot);
}

}  // namespace

bool openobjectsdialog(const std::string& text, tqfEditNotationHelp* owner) {
  std::string root, word;
  splitpath(text, root, word);
  if (root.empty() || owner == nullptr) return false;
  std::unique_ptr<tqitemref> item(itemof(root, owner->helpLocation(), false));
  auto* library = item != nullptr ? dynamic_cast<tqiExtFuncs*>(item->validparent()) : nullptr;
  if (library == nullptr || library->library() == nullptr) return false;
  // The dialog's answer brings its own separator.
  const std::string typed = owner->getSignificantData();
  if (!typed.empty() && typed.back() == static_cast<char>(sepch)) {
    const std::string& all = owner->gettext();
    const auto at = static_cast<int32_t>(typed.size() - 1);
    owner->setdroppedtext(all.substr(0, typed.size() - 1) + all.substr(typed.size()));
    owner->setSelection(at, at);
    tqfSelectObj::doSelectObjectDlg(owner->helpLocation().app, owner, library->library()->libname(), -1, -1, nullptr,
                                    1, 0);
  }
  return true;
}

std::vector<notationcandidate> notationnames(const std::string& text, const locptype& loc, std::string& word,
                                             tqwnd* window) {
  std::string root;
  splitpath(text, root, word);
  std::vector<notationcandidate> found;
  std::vector<std::string> plain;
  // A word of its own that is no notation names what the location holds
  // (first, in an event's method, the event's parameters).
  if (root.empty() && (word.empty() || word[0] != '$')) {
    if (!word.empty()) addLocalVars(window, loc, word, found, plain);
  } else {
    if (!replaceThisObj(root, window)) return {};
    // The shorthand of the class being worked in stands for its path.
    std::string resolved = root;
    const bool replaced = replaceCinstStr(root, loc, resolved);
    std::unique_ptr<tqitemref> item(itemof(resolved, loc));
    if (!item) return {};
    if (getBaseAttribs(item.get(), found)) return finishnames(std::move(found), {}, word);
    if (item->kind() == itemkinds::kExtFuncsItem) {
      addExtFuncsNames(item.get(), root, found);
      return finishnames(std::move(found), {}, word);
    }
    if (replaced) methodsInher(item.get(), plain);
    addComponentProps(item.get(), found);
    // An object variable offers what its object class has.
    // (The variable itself, not the object its value holds.)
    std::unique_ptr<tqitemref> named(item->kind() == itemkinds::kVarItem ? nullptr : itemof(resolved, loc, false));
    tqitemref* variable = named ? named.get() : item.get();
    if (variable->kind() == itemkinds::kVarItem) getAttribsForObjectVariables(variable, plain, found);
    if (short* table = item->attnumtable(); table != nullptr) {
      attnums::ensureCounted(table);
      // A path may start at the root itself or at any of its attributes.
      if (root.empty()) {
        auto [name, desc] = attributetext(tqitemref::kAttRoot);
        found.push_back({std::move(name), std::move(desc)});
        addToListFromAttList(attApp, found);
      }
      for (short i = 1; i <= table[0]; ++i) {
        auto [name, desc] = attributetext(table[i]);
        found.push_back({std::move(name), std::move(desc)});
      }
    }
    // A group offers its members too; the local variables group those
    // of the definitions group beside it.
    if (!root.empty()) {
      std::unique_ptr<tqitemref> defs(localvardefs(item.get(), resolved, loc));
      addmembers(defs ? defs.get() : item.get(), loc, plain);
    }
  }
  return finishnames(std::move(found), std::move(plain), word);
}

namespace {

// The names found that begin with word, sorted ignoring case and each
// once; none when the one left is the word itself.
std::vector<notationcandidate> finishnames(std::vector<notationcandidate> found, std::vector<std::string> plain,
                                           const std::string& word) {
  for (std::string& n : plain) found.push_back({std::move(n), {}});
  const std::string want = lower(word);
  std::vector<notationcandidate> out;
  for (notationcandidate& c : found)
    if (!c.name.empty() && lower(c.name).rfind(want, 0) == 0) out.push_back(std::move(c));
  std::stable_sort(out.begin(), out.end(),
                   [](const notationcandidate& a, const notationcandidate& b) { return lower(a.name) < lower(b.name); });
  out.erase(std::unique(out.begin(), out.end(),
                        [](const notationcandidate& a, const notationcandidate& b) { return lower(a.name) == lower(b.name); }),
            out.end());
  // A name standing alone that is already typed in full gives no more to type.
  if (out.size() == 1 && lower(out[0].name) == want) out.clear();
  return out;
}

}  // namespace

std::vector<std::string> notationcandidates(const std::string& text, const locptype& loc, std::string& word) {
  std::vector<std::string> names;
  for (notationcandidate& c : notationnames(text, loc, word)) names.push_back(std::move(c.name));
  return names;
}

bool completenotation(tqfEdit* edit, const locptype& loc) {
  if (edit == nullptr || !edit->haswindow()) return false;
  const std::string& now = edit->gettext();
  const size_t caret = std::min<size_t>(static_cast<size_t>(std::max(0, edit->caretpos())), now.size());
  std::string word;
  std::vector<std::string> names = notationcandidates(now.substr(0, caret), loc, word);
  if (names.empty()) return false;
  if (names.size() > kMostCandidates) names.resize(kMostCandidates);
  std::string chosen;
  if (names.size() == 1) {
    chosen = names[0];
  } else {
    qmenu menu;
    if (!menu.open(kMenuCandidates, kMenuCandidates)) return false;
    for (size_t i = 0; i < names.size(); ++i)
      menu.addline(static_cast<int32_t>(i + 1), str255(names[i].c_str(), kCsetPlatform), qkey{}, 1, 0, 0, 0);
    qrect r;
    WNDgetClientRect(edit->hwnd(), &r);
    const int32_t picked = menu.popup(edit->hwnd(), qpoint{r.bottom, r.left});
    menu.close(0, 0);
    if (picked < 1 || picked > static_cast<int32_t>(names.size())) return false;
    chosen = names[static_cast<size_t>(picked - 1)];
  }
  const size_t from = caret - word.size();
  edit->setdroppedtext(now.substr(0, from) + chosen + now.substr(caret));
  const auto at = static_cast<int32_t>(from + chosen.size());
  edit->setSelection(at, at);
  return true;
}

// --- splitting the text ---

namespace {

// The system's word-break characters less the space and the colon: those
// of the helper.
constexpr char sEDbrkch[] = ".,;!?)]}([{+-*/|&><=\xC7\xC8\xB2\xB3\r";
// The window of the pop-up has a one-pixel border all round.
constexpr int32_t kBorder = 1;
// Pixels between the edit and the pop-up below it, and above it.
constexpr int32_t kGapBelow = 2, kGapAbove = 1;
// The pop-up's window style: plain, no frame.
constexpr int32_t kPopupStyle = tqwnd::kKindPlain;
// The string resource whose text no listed name may hold.
constexpr int32_t kResExcluded = 25998;

std::string upperof(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool beginsnocase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && lower(text.substr(0, prefix.size())) == lower(prefix);
}

}  // namespace

int32_t tqfEditNotationHelp::sNotHelpTimer = 1000;
int32_t tqfEditNotationHelp::sNotHelpTimerWhenOpen = 100;
int32_t tqfEditNotationHelp::sNotHelpOpen = 0;
std::optional<std::string> tqfEditNotationHelp::gClassName;

bool tqfEditNotationHelp::isbreak(char c) { return c != '\0' && std::string_view(sEDbrkch).find(c) != std::string_view::npos; }

int32_t getOpenSquareBrackets(const std::string& text) {
  for (size_t i = text.size(); i > 0; --i) {
    if (text[i - 1] == ']') return 0;
    if (text[i - 1] == '[') return static_cast<int32_t>(i);
  }
  return 0;
}

bool splitStringToRootAndExt(const std::string& text, std::optional<std::string>& root, std::string& word, short kind,
                             bool whole) {
  constexpr size_t kMostWord = 255;
  size_t start = 0;
  if (kind == tqfEditNotationHelp::kBracketsKind) {
    start = static_cast<size_t>(getOpenSquareBrackets(text));
    if (start == 0) return false;
  }
  const size_t n = text.size();
  size_t i = n == 0 ? 0 : n - 1;
  while (i > start && !tqfEditNotationHelp::isbreak(text[i])) --i;
  const bool found = n > 0 && i >= start && i < n && tqfEditNotationHelp::isbreak(text[i]) && i > start;
  if (!found) {
    if (n > 1 && start < n && tqfEditNotationHelp::isbreak(text[start])) ++start;
    word = text.substr(std::min(start, n)).substr(0, kMostWord);
    if (whole) root.reset();
    else root = text.substr(0, std::min(start, n));
    return true;
  }
  word = text.substr(i + 1).substr(0, kMostWord);
  if (text[i] == static_cast<char>(sepch)) {
    if (whole) {
      size_t from = start;
      for (size_t j = i + 1; j-- > start;) {
        const char c = text[j];
        if (tqfEditNotationHelp::isbreak(c) && c != static_cast<char>(sepch) && c != '(' && c != ')') {
          from = j + 1;
          break;
        }
      }
      root = text.substr(from, i - from);
    } else {
      root = text.substr(0, i + 1);
    }
    return true;
  }
  if (whole) root.reset();
  else root = text.substr(0, i + 1);
  return true;
}

std::string splitStringFindPopupStart(const std::string& text) {
  const size_t n = text.size();
  if (n == 0) return {};
  if (tqfEditNotationHelp::isbreak(text[n - 1])) return text.substr(0, n - 1);
  for (size_t i = n - 1; i > 0; --i)
    if (tqfEditNotationHelp::isbreak(text[i])) return i > 1 ? text.substr(0, i) : std::string();
  return {};
}

// --- the helper entry field ---

tqfEditNotationHelp::tqfEditNotationHelp(FLDcreateStruct* create) : tqfEdit(create) {}

tqfEditNotationHelp::~tqfEditNotationHelp() {
  // The pop-up refers back to its owner: it goes first.
  deletepopup();
  endNotHelpTimer();
}

void tqfEditNotationHelp::startNotHelpTimer() {
  const std::string& text = gettext();
  const auto len = static_cast<int32_t>(text.size());
  int32_t s = 0, e = 0;
  normSelection(s, e);
  bool applies = mCty != kNoHelpKind && sNotHelpTimer > 0 && s == e && s > 0;
  if (applies && s < len) applies = !isbreak(text[static_cast<size_t>(s - 1)]) && isbreak(text[static_cast<size_t>(s)]);
  if (!applies || !haswindow()) {
    resetPopupList();
    return;
  }
  endNotHelpTimer();
  const int32_t pause = sNotHelpOpen != 0 ? sNotHelpTimerWhenOpen : sNotHelpTimer;
  mTimerRunning = WNDsetTimer(hwnd(), kHelpTimer, static_cast<unsigned long>(pause), nullptr) != 0;
}

bool tqfEditNotationHelp::endNotHelpTimer() {
  if (!mTimerRunning) return false;
  mTimerRunning = false;
  return haswindow() && WNDkillTimer(hwnd(), kHelpTimer) != 0;
}

void tqfEditNotationHelp::deletepopup() {
  tqfNotationListPopup* p = mPopup;
  mPopup = nullptr;
  delete p;
}

void tqfEditNotationHelp::resetPopupList() {
  if (mPopup != nullptr) {
    deletepopup();
    tqwnd::checkwclosed();
  }
  endNotHelpTimer();
}

bool tqfEditNotationHelp::nextWindIsList(const tqfld* field) const {
  return mPopup != nullptr && mPopup->list() != nullptr && field == mPopup->list();
}

bool tqfEditNotationHelp::vertkeyToList(qkey& k) {
  if (mPopup == nullptr || mPopup->list() == nullptr) return false;
  tqfNotationHelpList* list = mPopup->list();
  mPopup->getwnd()->tofront(0, 1);
  if (list->curLine() <= 0) {
    int32_t first = 0, last = 0;
    list->getVisRange(first, last);
    list->setcline(std::max(first, 1), 1, 1, 0);
  }
  return list->key(list->hwnd(), kWMkeyDown, &k, 0);
}

std::string tqfEditNotationHelp::getSignificantData() const {
  int32_t s = 0, e = 0;
  normSelection(s, e);
  const size_t end = static_cast<size_t>(std::clamp(std::max(s, e), 0, static_cast<int32_t>(gettext().size())));
  return gettext().substr(0, end);
}

void tqfEditNotationHelp::setDataFromMenu(const std::string& name) {
  const std::string before = getSignificantData();
  const std::string after = gettext().substr(before.size());
  std::optional<std::string> root;
  std::string word;
  if (!splitStringToRootAndExt(before, root, word, mCty, false)) return;
  const std::string kept = root.value_or(std::string());
  setdroppedtext(kept + name + after);
  const auto at = static_cast<int32_t>(kept.size() + name.size());
  setSelection(at, at);
}

bool tqfEditNotationHelp::keeppopup(const std::string& text) {
  const std::string& opening = mPopup->openingText();
  if (gettext().size() < opening.size() || text.rfind(opening, 0) != 0) return false;
  std::optional<std::string> openroot, root;
  std::string openword, word;
  if (!splitStringToRootAndExt(opening, openroot, openword, mCty, true) ||
      !splitStringToRootAndExt(text, root, word, mCty, true))
    return false;
  if (lower(openroot.value_or(std::string())) != lower(root.value_or(std::string())) || word.empty()) return false;
  tqfNotationHelpList* list = mPopup->list();
  if (list == nullptr) return false;
  const int32_t line = list->findline(word);
  if (line == 0) return false;
  // The word typed in full needs no more help.
  if (list->getLine(line).size() == word.size()) return false;
  list->scrollToLine(line, 1, 0);
  list->setListSearchBuffer(word);
  return true;
}

void tqfEditNotationHelp::helpTimerFired() {
  endNotHelpTimer();
  const std::string text = getSignificantData();
  if (mCty == kBracketsKind && getOpenSquareBrackets(text) == 0) {
    deletepopup();
    return;
  }
  if (mPopup != nullptr) {
    if (keeppopup(text)) return;
    deletepopup();
    return;
  }
  mPopup = new tqfNotationListPopup(text, this);
  if (mPopup->list() == nullptr) deletepopup();
}

bool tqfEditNotationHelp::key(HWNDstruct* h, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr || tqfld::smFocusField != this) return tqfEdit::key(h, msg, k, mayRunMethods);
  const vchar vk = k->getvchar();
  if (vk == vkEscape && sNotHelpOpen != 0) {
    WndProc(kMsgClosePopup, 0, 0);
    return true;
  }
  if (vk == vkTab && sNotHelpOpen != 0 && mPopup != nullptr && mPopup->list() != nullptr) {
    tqfNotationHelpList* list = mPopup->list();
    if (const int32_t line = list->findline(list->searchBuffer()); line > 0) {
      setDataFromMenu(list->getLine(line));
      WndProc(kMsgClosePopup, 0, 0);
      return true;
    }
  }
  if (vk == vkUp || vk == vkDown || vk == vkTab || vk == vkEscape) return tqfEdit::key(h, msg, k, mayRunMethods);
  const bool taken = tqfEdit::key(h, msg, k, mayRunMethods);
  startNotHelpTimer();
  return taken;
}

void tqfEditNotationHelp::setFocus() {
  tqfEdit::setFocus();
  if (!gClassName) return;
  const std::string name = *gClassName;
  gClassName.reset();
  setDataFromMenu(name);
}

intptr_t tqfEditNotationHelp::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgObjectChosen:
      if (wParam == 1) {
        if (tqwfld* top = getWrfmtField(); top != nullptr && tqwnd::isValid(top->getwnd())) top->getwnd()->tofront(1, 1);
        const auto* name = reinterpret_cast<const std::string*>(lParam);
        gClassName = std::string("$objects.") + (name != nullptr ? *name : std::string());
      }
      break;
    case kMsgClosePopup:
      if (haswindow()) tqfld::setFocusField(this);
      deletepopup();
      return 1;
    case kMsgResetPopup:
      resetPopupList();
      return 1;
    default:
      break;
  }
  return tqfEdit::WndProc(message, wParam, lParam);
}

uint32_t tqfEditNotationHelp::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                      unsigned long extra) {
  // A stale message of a timer stopped since is ignored.
  if (msg == kWMtimer && wParam == kHelpTimer && h == hwnd()) {
    if (!mTimerRunning) return 0;
    helpTimerFired();
    return 0;
  }
  return tqfEdit::WndProc(h, msg, wParam, lParam, extra);
}

// --- the pop-up's list ---

tqfNotationHelpList::tqfNotationHelpList(FLDcreateStruct* create, tqfEditNotationHelp* owner)
    : tqfListField(tqfListField::kKind, create), mOwner(owner) {
  setoption(kSorted, true);
  setoption(kSortIgnoresCase, true);
  setoption(kNoDuplicates, true);
}

int32_t tqfNotationHelpList::doInsertLine(const std::string& name) {
  static const std::string sWasPrefix = [] {
    str255 s;
    rstr(kResExcluded, s);
    return std::string(s.view());
  }();
  if (!sWasPrefix.empty() && name.find(sWasPrefix) != std::string::npos) return -1;
  const int32_t line = insertLine(0, name, 0);
  if (line > 0) mDescs.insert(mDescs.begin() + std::min<size_t>(static_cast<size_t>(line - 1), mDescs.size()), std::string());
  return line;
}

void tqfNotationHelpList::addDesc(int32_t line, const std::string& text) {
  if (line <= 0 || static_cast<size_t>(line) > mDescs.size()) return;
  mDescs[static_cast<size_t>(line - 1)] = text;
}

std::string tqfNotationHelpList::getDesc(int32_t line) const {
  if (line <= 0 || static_cast<size_t>(line) > mDescs.size()) return {};
  return mDescs[static_cast<size_t>(line - 1)];
}

int32_t tqfNotationHelpList::findline(const std::string& text) {
  const int32_t count = lineCnt();
  for (int32_t line = 1; line <= count; ++line)
    if (beginsnocase(getLine(line), text)) return line;
  return 0;
}

void tqfNotationHelpList::setListSearchBuffer(const std::string& text) { mSearch = upperof(text.substr(0, 255)); }

qrect tqfNotationHelpList::getTextBoxForLine(int32_t line) const {
  const int32_t h = lineheight();
  const int32_t top = (line - topline()) * h;
  qrect r;
  if (haswindow()) WNDgetClientRect(hwnd(), &r);
  return qrect{static_cast<int16_t>(top), 0, static_cast<int16_t>(top + h - 2), r.right};
}

void tqfNotationHelpList::choose(bool take) {
  tqfEditNotationHelp* owner = mOwner;
  if (take && curLine() > 0) owner->setDataFromMenu(getLine(curLine()));
  // The pop-up holds this list: it closes between events, the owner
  // forgetting it now.
  if (auto* popup = dynamic_cast<tqfNotationListPopup*>(getWrfmtField())) popup->detach();
  owner->WndProc(tqfEditNotationHelp::kMsgClosePopup, 0, 0);
}

uint32_t tqfNotationHelpList::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                      unsigned long extra) {
  if (msg != kMsgToolTip || lParam == 0) return tqfListField::WndProc(h, msg, wParam, lParam, extra);
  if (wParam == kTipAsk) return 0;
  // Each name's description is its tip; a name without one has none.
  auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
  const int32_t line = lineNumberFromPoint(qpoint{static_cast<int16_t>(tip->v), static_cast<int16_t>(tip->h)});
  const std::string text = getDesc(line);
  if (wParam != kTipFill || text.empty()) return tqfListField::WndProc(h, msg, wParam, lParam, extra);
  return idetips::fillbelow(*tip, text, getTextBoxForLine(line));
}

bool tqfNotationHelpList::mouse(HWNDstruct* h, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  const bool taken = tqfListField::mouse(h, msg, k, point, mayRunMethods);
  if (msg == kWMlButtonUp && curLine() > 0) {
    if (WNDgetCapture(kCaptureMouse) == hwnd()) WNDreleaseCapture(kCaptureMouse);
    choose(true);
  }
  return taken;
}

bool tqfNotationHelpList::key(HWNDstruct* h, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr) {
    const vchar vk = k->getvchar();
    if (vk == vkReturn || vk == vkEnter) {
      choose(true);
      return true;
    }
    if (vk == vkEscape) {
      choose(false);
      return true;
    }
    // Typing in the list goes on with the word typed in the edit: the
    // first name that begins with both becomes current.
    if (const uchar c = k->getpchar(); c >= ' ' && !k->iscontrol()) {
      const std::string before = mSearch;
      mSearch += static_cast<char>(std::toupper(c));
      if (const int32_t line = findline(mSearch); line > 0) {
        setcline(line, 1, 1, 0);
      } else {
        mSearch = before;
        bellp();
      }
      return true;
    }
  }
  return tqfListField::key(h, msg, k, mayRunMethods);
}

// --- the pop-up ---

namespace {

// The edit's frame in screen coordinates.
qrect screenframe(tqfEditNotationHelp* owner) {
  qrect f{0, 0, 0, 0};
  if (owner == nullptr || !owner->haswindow()) return f;
  owner->getHwndRect(&f);
  WNDmapWindowRect(WNDgetParent(owner->frameHwnd()), kHWNDscreen, &f);
  return f;
}

}  // namespace

namespace {

// A line of the list: the dialog font's height made even.
int32_t popuplineheight() {
  const int32_t h = dlgdraw::lineheight();
  return h + (h & 1);
}

}  // namespace

int32_t tqfNotationListPopup::calcHeight() const { return popuplineheight() * mVisible + 2 * kBorder + 1; }

tqfNotationListPopup::tqfNotationListPopup(const std::string& text, tqfEditNotationHelp* owner)
    : tqwfld(kKind), mOwner(owner), mOpening(text) {
  // The names first: a pop-up with none never shows.
  std::string word;
  const std::vector<notationcandidate> found = notationnames(text, owner->helpLocation(), word, windowof(owner));
  if (found.empty()) return;
  mVisible = std::min<int32_t>(kMostVisible, static_cast<int32_t>(found.size()));
  const int32_t height = calcHeight();
  const qrect frame = screenframe(owner);
  // At the word's start, as wide as 30 characters of the text before it.
  const std::string before = splitStringFindPopupStart(text);
  const GDItextSpecStruct& spec = owner->textspec();
  int32_t w = 0;
  if (!before.empty()) {
    const std::string measured = before + static_cast<char>(sepch);
    w = GDItextWidth(reinterpret_cast<const uchar*>(measured.data()), static_cast<int16_t>(measured.size()), &spec);
  }
  const int32_t x = frame.left + owner->getLeftEdge() + w;
  const int32_t width = before.empty()
                            ? kWidthChars * GDItextWidth(reinterpret_cast<const uchar*>("a"), 1, &spec)
                            : kWidthChars * w / static_cast<int32_t>(before.size());
  qrect screen;
  GDIgetScreenRect(128, &screen);
  int32_t top = frame.bottom + kGapBelow, bottom = top + height - 1;
  if (bottom > screen.bottom) {
    bottom = frame.top - kGapAbove;
    top = bottom - height + 1;
    mAbove = true;
  } else if (top < screen.top) {
    top += screen.top - top;
    bottom = top + height - 1;
  }
  int32_t left = x, right = x + width;
  if (right > screen.right) {
    left -= right - screen.right;
    right = screen.right;
  } else if (left < screen.left) {
    right += screen.left - left;
    left = screen.left;
  }
  if (!prepareNotationWindow(left, top, right - left + 1, bottom - top + 1)) return;
  // With the word begun, the list searches on from it.
  std::optional<std::string> root;
  std::string typed;
  if (splitStringToRootAndExt(text, root, typed, owner->cty(), true) && !typed.empty()) mList->setListSearchBuffer(typed);
  getwnd()->tofront(0, 1);
  tqfEditNotationHelp::sNotHelpOpen = 1;
}

bool tqfNotationListPopup::prepareNotationWindow(int32_t left, int32_t top, int32_t width, int32_t height) {
  const qrect place{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + height - 1),
                    static_cast<int16_t>(left + width - 1)};
  setWind(new tqwnd(this, place, kPopupStyle, 0));
  if (!setupInWindow()) return false;
  setBackgroundFill(0, dlgdraw::kBackground, dlgdraw::kBackground);
  mNames = createField();
  return mList != nullptr;
}

int32_t tqfNotationListPopup::createField() {
  if (openobjectsdialog(mOpening, mOwner)) return 0;
  std::string word;
  const std::vector<notationcandidate> found = notationnames(mOpening, mOwner->helpLocation(), word, windowof(mOwner));
  if (found.empty()) return 0;
  qrect all;
  WNDgetClientRect(hwnd(), &all);
  all.top += kBorder;
  all.left += kBorder;
  all.bottom -= kBorder;
  all.right -= kBorder;
  FLDcreateStruct c = idedialog::child(this, 1, tqfListField::kKind, all, 1);
  if (static_cast<int32_t>(found.size()) > kMostVisible) c.style |= kWSvScroll;
  mList = static_cast<tqfNotationHelpList*>(idedialog::place(new tqfNotationHelpList(&c, mOwner), c));
  if (mList == nullptr) return 0;
  mList->fixlineheight(popuplineheight());
  mList->setMode(1, 1, 0);
  int32_t names = 0;
  for (const notationcandidate& c : found)
    if (const int32_t line = mList->doInsertLine(c.name); line > 0) {
      mList->addDesc(line, c.description);
      ++names;
    }
  mList->setMode(0, 0, 0);
  mList->setUpScrollRange(1);
  return names;
}

void tqfNotationListPopup::detach() {
  if (mOwner != nullptr && mOwner->mPopup == this) mOwner->mPopup = nullptr;
  mOwner = nullptr;
  if (mList != nullptr) tqfEditNotationHelp::sNotHelpOpen = 0;
  idedialog::closesoon(this);
}

tqfNotationListPopup::~tqfNotationListPopup() {
  if (mList != nullptr && mOwner != nullptr) tqfEditNotationHelp::sNotHelpOpen = 0;
  if (mOwner != nullptr && mOwner->mPopup == this) mOwner->mPopup = nullptr;
  deleteownwindow(this);
}
