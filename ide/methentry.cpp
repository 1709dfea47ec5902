// The command entry pane's slots: set up for a command from its command
// information record, filled from a method line and read back into it;
// the fixed choice lists of its pickers and their type-ahead rule.

#include "ide/methentry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/classsight.h"
#include "engine/method/instfmt.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/classdir.h"
#include "library/inherit.h"
#include "library/memberlist.h"
#include "platform/cupsdests.h"
#include "print/portlist.h"
#include "core/data/qlist.h"
#include "core/text/machine.h"
#include "engine/notation/attnums.h"
#include "ide/methmenus.h"
#include "fields/tqfld.h"
#include "windows/wrrecords.h"
#include "engine/calc/funcnames.h"
#include "plugins/oldext.h"
#include "plugins/oldextval.h"

namespace {

// Calculation kind of an operand in square brackets, and of a text operand.
constexpr short kBracketKind = 1, kTextKind = 0;
// The command whose calculation keeps its leading blanks.
constexpr short kKeepsBlanks = 488;

std::string text(const strxxx& s) { return std::string(s.view()); }

// The returned string is a copy made while lock is still in scope, so nothing of v has to stay
// locked afterwards. A value without characters gives an empty string, and p is then not read.
std::string text(fldval& v) {
  uchar* p = nullptr;
  int32_t len = 0;
  hptrlock lock;
  v.getchar(kCsetNative, p, len, lock, 0);
  return len > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(len)) : std::string();
}

// Strips blanks only, so tabs stay. In "  ab " the first kept character is at 2 and the last at 3,
// which gives a length of 2. A text of blanks alone has to return early, because its start would
// be npos and substr would throw.
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The option flag a check-box slot stands for (0: not a check box).
short flagof(short s) {
  // Slots 8 to 11 give flags 1 to 4, slots 29 and 30 give 1 and 2, and slots 32 to 35 give 5 to 8.
  // Slots 8 and 29 therefore stand for the same flag, as do 9 and 30. setflds reads the flags
  // through this mapping and getflds writes them through it, so both directions agree.
  if (s >= 8 && s <= 11) return static_cast<short>(s - 7);
  if (s == 29 || s == 30) return static_cast<short>(s - 28);
  if (s >= 32 && s <= 35) return static_cast<short>(s - 27);
  return 0;
}

bool isradio(short s) { return s >= methentrypane::kRadioFirst && s <= methentrypane::kRadioLast; }

// The list slots whose kinds must be equal for two layouts to be alike.
bool islistslot(short s) { return (s >= 12 && s <= 15) || (s >= 17 && s <= 22) || s == 36 || s == 37; }

// Turns the start and length the tokeniser reports into a start and an end. The caller owns the
// tokens handle and has to free it, whatever the result. A result other than 0 means the tokens
// are not to be used.
int16_t tokenise(const locptype& loc, short kind, const std::string& t, handle& tokens, int32_t& errstart,
                 int32_t& errend) {
  int32_t errlen = 0;
  const int16_t err = dmcTokcalc(loc, kind, kCsetNative, reinterpret_cast<const uchar*>(t.data()),
                                 static_cast<int32_t>(t.size()), tokens, errstart, errlen);
  errend = errstart + errlen;
  return err;
}

}  // namespace

// Closes a bracket the user left open. At most one "]" is added however many are open, so "[a"
// becomes "[a]" and "[[a" becomes "[[a]". The balance is counted over the whole text, so "]a["
// comes out as 0 and stays as it is.
void applyEndSqBrack(std::string& t) {
  int32_t open = 0;
  for (const char c : t) open += c == '[' ? 1 : c == ']' ? -1 : 0;
  if (open > 0) t += ']';
}

// Decides whether a class type belongs in a list that mixes types. Type 13 and types that are no
// classes are refused for every kind. Kind 38 excludes 1, 4, 9 and 12, while kind 39 takes 9, 10
// and 12, so type 10 is in both. Any kind other than these and 30 admits nothing.
bool testtype(short kind, short type) {
  if (!appfmt::isclass(static_cast<fmtty>(type)) || type == 13) return false;
  switch (kind) {
    case 38: return type != 1 && type != 4 && type != 9 && type != 12;
    case 39: return type == 9 || type == 10 || type == 12;
    case 30: return true;
    default: return false;
  }
}

// Reads consecutive texts from first until one is empty, so a gap in the numbering ends the list.
// Whatever stands up to the first "~" is dropped. The row's text is taken from cut after
// getrstrnumber has had it, not from t, so that order has to stay.
std::vector<methchoice> loadResourceList(int32_t first) {
  std::vector<methchoice> rows;
  for (int32_t n = first;; ++n) {
    str255 s;
    rstr(n, s);
    if (s.view().empty()) break;
    std::string t = text(s);
    if (const size_t tilde = t.find('~'); tilde != std::string::npos) t.erase(0, tilde + 1);
    str255 cut(t.c_str(), kCsetNative);
    const int32_t value = getrstrnumber(cut);
    rows.push_back(methchoice{text(cut), value});
  }
  return rows;
}

// Compares without regard to case, tabs or outer blanks. The first word that is not empty must
// begin the row; later ones may stand anywhere and in any order. For "Open window" the words "op"
// and "win" match, but "win" and "op" do not. Without words, or with blank ones only, every row
// matches.
bool listmatches(const std::string& row, const std::vector<std::string>& words) {
  auto norm = [](std::string s) {
    std::erase(s, '\t');
    s = trim(s);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string r = norm(row);
  bool first = true;
  for (const std::string& w : words) {
    const std::string n = norm(w);
    if (n.empty()) continue;
    const size_t at = r.find(n);
    // find gives the leftmost occurrence, so a position other than 0 proves that the row does not
    // begin with the word.
    if (at == std::string::npos || (first && at != 0)) return false;
    first = false;
  }
  return true;
}

namespace {

// The next built-in menu and its name; false at the end, or without the
// program's view of the menus.
bool nextmenu(fmtref& menu, str255& name) {
  const methmenuview& v = methmenus();
  return v.nextmenuname != nullptr && v.nextmenuname(nullptr, menu, &name, 0, 0);
}

// Steps through a menu's or class's lines with line as the cursor: the caller starts it at -1 and
// passes it back unchanged. As with nextmenu, an unset function gives false at once, so the loops
// built on it simply do not run.
bool nextline(uchar lines, const fmtref& menu, short& line, strxxx& text, short& ref) {
  const methmenuview& v = methmenus();
  return v.nextmenulinetext != nullptr && v.nextmenulinetext(lines, menu, line, text, ref);
}

// The built-in menus a menu list of a kind ends with: all of them (kind
// 5), one (26: 103; 27 and 34: 105), or none.
constexpr int32_t kMenuPrompts = 103, kMenuOptions = 105;

// The classes of lib a list of listlib's shows: all of its own; of another
// library those its code may see (its internal ones when listlib's
// setting lets it).
void addlibrary(std::vector<methclassrow>& rows, tqappfile* lib, tqappfile* listlib, short kind, bool own) {
  // Kinds 26, 27 and 34 are lists of menus and kind 35 of toolbars, so they are mapped to the
  // class type to ask the directory for. Kinds 30, 38 and 39 cover several types, so for them the
  // directory is walked without a type and testtype sorts out the rows. Other kinds are themselves
  // the type asked for.
  const bool menus = kind == 26 || kind == 27 || kind == 34;
  const bool admitted = kind == 30 || kind == 38 || kind == 39;
  fmtty only = static_cast<fmtty>(kind);
  if (menus) only = kFmtMenu;
  if (kind == 35) only = kFmtToolbar;
  // Classes of another library are listed as library, ".", class, and those of the list's own
  // library by class name alone. The same spelling goes into the calculation, so showchoice can
  // find the row again by comparing texts.
  const std::string prefix = own ? std::string() : std::string(lib->getinternalname().view()) + ".";
  auto* store = dynamic_cast<tqappfileStd*>(lib);
  if (store == nullptr) return;
  classdir dir(store);
  int32_t n = 0;
  str255 name;
  fmtty type = kFmtNone;
  // Sight is worked out from the library that owns the list towards the library being walked, so
  // swapping the arguments would apply the wrong library's setting.
  const classsight sight = classsightof(listlib, lib);
  while (admitted ? dir.next(n, &name, type, sight.internalok, sight.internalprotok)
                  : dir.next(n, only, &name, sight.internalok, sight.internalprotok)) {
    if (n == 0) break;
    if (admitted && !testtype(kind, static_cast<short>(type))) continue;
    rows.push_back(methclassrow{prefix + std::string(name.view()), fmtref{lib, n}});
  }
}

}  // namespace

// Rows come in a fixed order: the library's own classes, then those of the other open libraries,
// then the built-in menus. A null library or a kind that is no class type gives an empty list,
// which is what loadlist relies on for a picker kind it does not know.
std::vector<methclassrow> formatlist(tqappfile* library, short kind) {
  std::vector<methclassrow> rows;
  if (library == nullptr || !sqcinfo::isformattype(kind)) return rows;
  addlibrary(rows, library, library, kind, true);
  for (tqappfile* lib = nullptr; gNextApp(lib);)
    if (lib != library) addlibrary(rows, lib, library, kind, false);
  fmtref menu{};
  str255 name;
  // The kind is tested before nextmenu, so other lists do not walk the menus at all. A menu list
  // (kFmtMenu) takes them all, kind 26 just menu 103, and kinds 27 and 34 just menu 105.
  while ((kind == kFmtMenu || kind == 26 || kind == 27 || kind == 34) && nextmenu(menu, name)) {
    const int32_t only = kind == 26 ? kMenuPrompts : kind == kFmtMenu ? 0 : kMenuOptions;
    if (only == 0 || menu.cls == only) rows.push_back(methclassrow{std::string(name.view()), menu});
  }
  return rows;
}

namespace {

constexpr int32_t kFirstStdMenu = 101, kLastStdMenu = 117;
// Sets entries apart from the class or group row above them. It is for display only: choicetext
// and showdomethod trim it off before they use a row's text, so code comparing rows has to do the
// same.
constexpr const char* kEntryIndent = "     ";
constexpr const char* kClassMore = "...";
// The web-service method type a remote task's entry must have.
constexpr short kWebServiceCall = 1;

// Collects the rows of a line picker. A class gives a heading row and, when it is the expanded one
// or all is set, its lines directly below. The flags come from the command's information record
// and decide which type of class is listed, which lines count and how a row is spelled.
struct seqnwalk {
  short flags;
  fmtref expanded;
  bool all;
  std::vector<methseqnrow> rows;

  bool shortrows() const { return (flags & (kSeqnCode | kSeqnRemote)) != 0; }
  // With both bits set, code classes win over remote tasks; without either, menus are listed.
  fmtty listed() const {
    if (flags & kSeqnCode) return kFmtCode;
    if (flags & kSeqnRemote) return kFmtRemoteTask;
    return kFmtMenu;
  }
  // A class without a library is a built-in menu and is shown when kSeqnStdMenus is set. Other
  // classes need one of the three list flags, and in a list of menu lines they must also be menus.
  // That last test keeps a window out when seqnlist offers it as the start class.
  void addclass(const fmtref& cls, const std::string& name, fmtty type) {
    const bool stdmenu = cls.app == nullptr;
    const bool shown = stdmenu ? (flags & kSeqnStdMenus) != 0
                               : (flags & (kSeqnLines | kSeqnCode | kSeqnRemote)) != 0 &&
                                     (shortrows() || type == kFmtMenu);
    if (!shown) return;
    // The heading has -1 for both position and number, which is how choicetext and expand
    // recognise it. It also keeps the bare name without the dots, because choicetext builds
    // "class/line" from it.
    rows.push_back(methseqnrow{name + kClassMore, cls, -1, -1, name});
    if (!all && !(expanded.app == cls.app && expanded.cls == cls.cls)) return;
    short line = -1, ref = 0;
    str255 text;
    while (nextline((flags & kSeqnLines) ? 1 : 0, cls, line, text, ref)) {
      const std::string t(text.view());
      // Lines without a text are left out, except in code class and remote task lists when they
      // have a reference number above 0.
      if (t.empty() && !(shortrows() && ref > 0)) continue;
      if (stdmenu && line == 0 && !(flags & kSeqnStdLineZero)) continue;
      // A remote task offers its web-service methods of the first type only.
      if ((flags & kSeqnRemote) && !stdmenu && instfmt(cls).getWebServiceMethodType(0, line, false) != kWebServiceCall)
        continue;
      // A built-in menu's line is known by its reference number, a line of the user's own class by
      // its position. The line at position 3 with the text "Open" is shown as "3   Open" after the
      // indentation, or as "Open" alone in the short form.
      const int32_t number = stdmenu ? ref : line;
      const std::string shownrow = shortrows() ? kEntryIndent + t
                                               : kEntryIndent + std::to_string(number) + "   " + t;
      rows.push_back(methseqnrow{shownrow, cls, line, number, t});
    }
  }
  // Adds one library's classes of the listed type. The class the list starts from is skipped here,
  // because seqnlist has already put it at the top and it would otherwise appear twice. As in
  // formatlist, classes of other libraries get their library's name in front.
  void addlibrary(tqappfile* lib, const fmtref& start, bool own) {
    auto* store = dynamic_cast<tqappfileStd*>(lib);
    if (store == nullptr) return;
    const std::string prefix = own ? std::string() : std::string(lib->getinternalname().view()) + ".";
    classdir dir(store);
    int32_t n = 0;
    str255 name;
    const classsight sight = classsightof(start.app, lib);
    while (dir.next(n, listed(), &name, sight.internalok, sight.internalprotok) && n != 0)
      if (!(own && n == start.cls)) addclass(fmtref{lib, n}, prefix + std::string(name.view()), listed());
  }
};

}  // namespace

// The class being edited comes first, then the rest of its library, the other libraries and the
// built-in menus. With an empty expanded and all false, the result is headings only. A start class
// without a usable library gives no rows at all, not even the built-in menus.
std::vector<methseqnrow> seqnlist(const fmtref& start, short flags, const fmtref& expanded, bool all) {
  seqnwalk walk{flags, expanded, all, {}};
  auto* store = dynamic_cast<tqappfileStd*>(start.app);
  if (store == nullptr) return {};
  str255 name;
  classdir dir(store);
  dir.getname(start.cls, name);
  const auto type = static_cast<fmtty>(instfmt(start).gettype());
  // The class being edited heads a code class list only if it is a code class, and a remote task
  // list only if it is a remote task. For menu lists this lets every type through, and addclass
  // makes the decision.
  const bool startlisted = !((flags & kSeqnCode) && type != kFmtCode) && !((flags & kSeqnRemote) && type != kFmtRemoteTask);
  if (startlisted) walk.addclass(start, std::string(name.view()), type);
  walk.addlibrary(start.app, start, true);
  for (tqappfile* lib = nullptr; gNextApp(lib);)
    if (lib != start.app) walk.addlibrary(lib, start, false);
  fmtref menu{};
  while (nextmenu(menu, name))
    if (menu.cls >= kFirstStdMenu && menu.cls <= kLastStdMenu && !name.view().empty()) walk.addclass(menu, std::string(name.view()), kFmtMenu);
  return walk.rows;
}

namespace {

// The groups by the notation attribute that names them: the method's
// field, the class's instance and the superclass.
constexpr short kGroupField = 89, kGroupClass = attnums::kCinst, kGroupSuper = attnums::kInherited;

// A class number stands in a location shifted up by kClassBase, so the bare number from a fmtref
// must not be copied across directly.
locptype classloc(const fmtref& cls) {
  locptype loc;
  loc.app = cls.app;
  loc.cls = cls.cls + locptype::kClassBase;
  return loc;
}

// The names of a method list's entries.
std::vector<std::string> listnames(instMVlist* list) {
  std::vector<std::string> out;
  if (list == nullptr) return out;
  for (int32_t n = 1; n <= list->linecnt(); ++n) {
    str255 name;
    list->getName(n, name);
    out.emplace_back(name.view());
  }
  // The list is freed here, so callers pass a newly made one straight in and must not use it
  // afterwards. A null list has already returned as no names.
  delete list;
  return out;
}

}  // namespace

// Lists the local methods first, as group 0 with an index from 1, then a heading with index 0 for
// the groups, followed by their methods if the group is the expanded one or all is set. An entry
// is spelled group name, separator, method. showdomethod depends on that spelling and on index 0
// marking a heading.
std::vector<methnamerow> methodnames(const fmtref& cls, short field, short expanded, bool all) {
  std::vector<methnamerow> rows;
  if (!tqappfile::isvalid(cls.app)) return rows;
  const locptype loc = classloc(cls);
  int32_t index = 0;
  for (const std::string& name : listnames(instMVlist::makeLocalMethodsList(loc, field, 0)))
    if (!name.empty()) rows.push_back(methnamerow{name, 0, ++index});
  std::vector<short> groups;
  // The field's group exists only for a method that belongs to a field. The pane's own calls pass
  // field 0, so their lists have just the class and superclass groups.
  if (field != 0) groups.push_back(kGroupField);
  groups.push_back(kGroupClass);
  groups.push_back(kGroupSuper);
  for (const short group : groups) {
    str255 att;
    attnums::getanumtext(group, att);
    const std::string groupname(att.view());
    rows.push_back(methnamerow{groupname + kClassMore, group, 0});
    if (!all && group != expanded) continue;
    std::vector<std::string> names;
    if (group == kGroupSuper) {
      fmtref super{};
      // Without a superclass, or when the library holding it is not open, the heading stays and
      // has no entries under it.
      if (cls.app->getsuperclass(cls.cls, super, nullptr) && tqappfile::isvalid(super.app))
        names = listnames(instMVlist::makeMethodsList(classloc(super), 0, 1, 0, nullptr, 0, 0));
    } else {
      names = listnames(instMVlist::makeMethodsList(loc, group == kGroupField ? field : 0, 1, 0, nullptr, 0, 0));
    }
    index = 0;
    for (const std::string& name : names)
      rows.push_back(methnamerow{kEntryIndent + groupname + static_cast<char>(sepch) + name, group, ++index});
  }
  return rows;
}

// Rows are counted from 1 and 0 means not found. Backwards, the search starts above the current
// row: with 5 rows and current 9 it starts at min(9, 6) - 1 = 5, and with current 0 or 1 it finds
// nothing. Forwards from the current row includes that row itself, so typing one more letter can
// stay on it.
int32_t listsearch(const std::vector<std::string>& rows, const std::vector<std::string>& words, int32_t current,
                   bool backwards, bool fromcurrent) {
  const auto count = static_cast<int32_t>(rows.size());
  auto matches = [&](int32_t n) { return listmatches(rows[static_cast<size_t>(n - 1)], words); };
  if (backwards) {
    for (int32_t n = std::min(current, count + 1) - 1; n >= 1; --n)
      if (matches(n)) return n;
    return 0;
  }
  const int32_t from = fromcurrent ? std::max(current, 1) : 1;
  for (int32_t n = from; n <= count; ++n)
    if (matches(n)) return n;
  return 0;
}

// Two commands are alike when what the user has entered for one can stay for the other. For most
// slots it is enough that both use them, since the labels are set anew anyway. A list slot needs
// the same kind, or its rows would be wrong, and the operand kind and range must agree too.
bool methentrypane::samelayout(const sqcinfo& a, const sqcinfo& b) {
  if (a.valid != b.valid) return false;
  for (short s = 0; s < sqcinfo::kPlaces; ++s) {
    if ((a.places[s] != 0) != (b.places[s] != 0)) return false;
    if (islistslot(s) && a.places[s] != b.places[s]) return false;
  }
  return a.parmkind == b.parmkind && a.opkind == b.opkind && a.opmin == b.opmin && a.opmax == b.opmax;
}

std::vector<short> methentrypane::usedslots() const {
  std::vector<short> out;
  for (short s = kFirstSlot; s <= kLastSlot; ++s)
    if (mSlots[s].used) out.push_back(s);
  return out;
}

// Prepares the slots for a command. It returns true when the entered values were left in place,
// either because nothing changed or because keep was asked for and the two layouts are alike.
// Otherwise the slots in use start empty. Read-only leaves no slot in use.
bool methentrypane::csqcset(short command, int32_t extid, bool force, bool keep, bool editable, bool readonly) {
  const bool sameext = command != sqcinfo::kExternal || extid == mExtId;
  if (!force && command == mCommand && sameext && editable == mEditable) return true;
  sqcinfo next;
  next.set(command, extid);
  bool same = false;
  if (keep && !readonly && editable && mCommand >= 0) {
    sqcinfo old;
    old.set(mCommand, 0);
    same = samelayout(old, next);
  }
  // The new record, command and external id have to be in place before the loop, because setupslot
  // takes its labels and lists from them.
  mInfo = next;
  mCommand = command;
  mExtId = extid;
  mEditable = editable;
  for (short s = kFirstSlot; s <= kLastSlot; ++s) {
    slot& sl = mSlots[s];
    // The comment slot has no place of its own in the record: any command above 0 gets it, so the
    // empty line has none.
    sl.used = !readonly && (mInfo.places[s] > 0 || (s == kComment && command > 0));
    if (!sl.used) {
      sl = slot{};
      continue;
    }
    setupslot(s, !same);
  }
  // setupslot leaves the comment's text alone even when it starts a slot afresh. This is therefore
  // the one place that decides whether a comment survives a change of command, which it does when
  // keep is set.
  if (!keep) mSlots[kComment].text.clear();
  return same;
}

namespace {

// The design block an external command's label is asked with: the slot at
// kAskSlot (16 bits), kAskDefault set (the external clears it when it
// answers), its text at kAskText (a length byte, then the characters).
constexpr size_t kAskSize = 266, kAskSlot = 6, kAskDefault = 8, kAskText = 10;
constexpr short kAskLabels = 3;

// The label an external gives slot s of its command extid (false: it
// gives none, the resource text stands), when it is loaded.
bool externallabel(tqappfile* library, int32_t extid, short s, std::string& label) {
  // The block is laid out by byte offsets: the text's length byte at 10 and up to 255 characters
  // after it end exactly at 266. The slot number is copied in bytewise because the array
  // guarantees no alignment for it. The default flag must be 1 before the call, since finding it
  // cleared is the only sign of an answer.
  uint8_t block[kAskSize] = {};
  std::memcpy(block + kAskSlot, &s, sizeof s);
  block[kAskDefault] = 1;
  locptype loc;
  loc.app = library;
  if (!DMRexternalInfo(loc, extid, kAskLabels, block) || block[kAskDefault] != 0) return false;
  label.assign(reinterpret_cast<const char*>(block + kAskText + 1), block[kAskText]);
  return true;
}

// The design data of an external command: a length byte, then the bytes
// (its design message 5 edits them in place). In the calculation they
// stand as hexadecimal digits in "DATA(...)", the quotes included.
constexpr short kEditData = 5;
constexpr size_t kMostData = 64;
constexpr std::string_view kDataOpen = "\"DATA(", kDataClose = ")\"";

}  // namespace

// Takes the data out of the calculation, lets the external edit it and puts it back as digits.
// When the calculation has no complete "DATA(...)", the external is handed a length of 0. If it
// declines, the result is false and the calculation is unchanged, as nothing is written before
// that point.
bool methentrypane::editexternaldata() {
  if (!hasexternaldata() || mExtId == 0) return false;
  std::string& calc = mSlots[kCalc].text;
  const size_t open = calc.find(kDataOpen);
  // A failed search is passed on as npos, so testing close alone later covers all three. In
  // "DATA(0A1B)" with its quotes, open is 0, the digits start at 6 and close is 10.
  const size_t digits = open == std::string::npos ? std::string::npos : open + kDataOpen.size();
  const size_t close = digits == std::string::npos ? std::string::npos : calc.find(kDataClose, digits);
  uint8_t block[kMostData + 1] = {};
  if (close != std::string::npos) {
    // From the "DATA(" on, as the hexadecimal reader takes it.
    const std::string data = calc.substr(open + 1, std::min<size_t>(close - open, 2 * kMostData + 8));
    // The text is cut to 2 * 64 + 8 = 136 characters, so its length fits the leading byte and the
    // characters fit the 256-byte buffer.
    uint8_t text[256] = {static_cast<uint8_t>(data.size())};
    std::memcpy(text + 1, data.data(), data.size());
    block[0] = static_cast<uint8_t>(ConvHex2Bin(text, block + 1, kMostData));
  }
  locptype loc;
  loc.app = mLibrary;
  if (!DMRexternalInfo(loc, mExtId, kEditData, block)) return false;
  // Room for 64 bytes as 128 digits and the ending zero. It must start zeroed because the digits
  // are appended to what is there. The length byte comes back from the external, so it is held to
  // 64 before it is used as a count.
  uchar hex[2 * kMostData + 1] = {};
  for (size_t n = 0; n < std::min<size_t>(block[0], kMostData); ++n) int2hexcat(hex, block[n + 1], 2);
  const std::string answer = reinterpret_cast<const char*>(hex);
  if (close != std::string::npos) {
    calc.replace(digits, close - digits, answer);
  } else {
    // New data becomes a further parameter: "a" turns into "a," followed by the quoted data. An
    // empty calculation, or one already ending in a comma, gets no extra comma.
    if (!calc.empty() && calc.back() != ',') calc += ',';
    calc += std::string(kDataOpen) + answer + std::string(kDataClose);
  }
  return true;
}

// Labels are set in either case, because two alike commands may still name their slots
// differently. The rest, from loading the list to clearing text, check mark and current row,
// happens only for a fresh slot, which is how csqcset keeps entered values.
void methentrypane::setupslot(short s, bool fresh) {
  slot& sl = mSlots[s];
  const int32_t item = mInfo.places[s];
  if (s <= kOp2) {
    // An external command's own labels first.
    if (mCommand != sqcinfo::kExternal || mExtId == 0 || !externallabel(mLibrary, mExtId, s, sl.label)) {
      str255 l;
      rstr(item, l);
      sl.label = text(l);
    }
  } else if (s == kComment) {
    str255 l;
    rstr(kCommentLabel, l);
    sl.label = text(l);
  }
  if (flagof(s) != 0 || isradio(s)) {
    str255 l, tip;
    sqctype::readCheckOrRadioText(item, l);
    sqctype::readCheckOrRadioDescription(item, tip);
    sl.label = text(l);
    sl.tip = text(tip);
    // A check box or radio button without a text is not shown.
    if (sl.label.empty()) {
      // Resetting the slot also clears used, so setflds, getflds and usedslots pass over it from
      // here on.
      sl = slot{};
      return;
    }
  }
  // Has to come before loadlist, which copies this slot's rows from mConsts.
  if (s == kConstList) mConsts = loadResourceList(kConstTexts + 1);
  if (!fresh) return;
  loadlist(s);
  if (s != kComment) sl.text.clear();
  sl.checked = s == kRadioFirst;  // the first radio button is the default
  sl.current = 0;
}

namespace {
// List kinds of the pickers 12 and 13 that are no class lists.
constexpr int32_t kKindResourceList = 28, kKindPorts = 29, kKindClassTypes = 31, kKindEvents = 36,
                  kKindFieldNames = 37;
// List 36: the printers (kind 33) or the port profiles (kind 40).
constexpr short kDeviceList = 36;
constexpr int32_t kKindPrinters = 33, kKindProfiles = 40;

// The names of a window's or remote form's fields, in order, those
// without a name left out; none for another class.
std::vector<std::string> fieldnames(const fmtref& cls) {
  // The holder keeps the class available while fmt is used. As unnamed fields are left out, a
  // row's position in the result is not a field number.
  std::vector<std::string> out;
  classholder held(cls);
  appfmt* const fmt = held.get();
  if (fmt == nullptr || (fmt->getfmtty() != kFmtWindow && fmt->getfmtty() != kFmtRemoteForm)) return out;
  for (short n = 1; n <= fmt->getownfldcnt(); ++n) {
    str255 name;
    fmt->getfldname(n, name);
    if (!name.empty()) out.emplace_back(name.view());
  }
  return out;
}

// The names of the events a class's objects receive: a field's, its object
// record's, when the method belongs to one (field 0: the class's own).
std::vector<std::string> eventnames(const fmtref& cls, short field) {
  std::vector<std::string> out;
  classholder held(cls);
  appfmt* const fmt = held.get();
  if (fmt == nullptr) return out;
  // A field number outside the class's own fields gives no record, and the event list is then
  // asked for with the class type alone.
  crbtype* const record = field >= 1 && field <= fmt->getownfldcnt() ? wrrec::recordof(*fmt, field, 0) : nullptr;
  qlist events;
  tqfld::getEventList(static_cast<short>(fmt->getfmtty()), record, events, 0);
  for (int32_t n = 1; n <= events.linecnt(); ++n) {
    str255 name;
    events.getline(n, &name);
    out.emplace_back(name.view());
  }
  // The handle does not own the list it was given.
  events = qnil;
  return out;
}
constexpr int32_t kFirstResourceChoice = 10001;
// The first texts of the event lists 18 to 22.
constexpr short kEventListFirst = 18, kEventListLast = 22;
// Indexed by the slot number less 18, so slot 20 reads its texts from 24151 on.
constexpr int32_t kEventLists[] = {24101, 24301, 24151, 24201, 24251};
}  // namespace

// Fills a picker's rows by slot and kind. The special kinds of slots 12 and 13 have to be tested
// before the general class list branch, which takes whatever is left. mEvents, mSeqn, mNames and
// mConsts hold what stands behind the rows, in the same order, so a row number serves both. The
// current row is not touched; callers set it.
void methentrypane::loadlist(short s) {
  slot& sl = mSlots[s];
  sl.rows.clear();
  const int32_t kind = mInfo.places[s];
  if ((s == 12 || s == 13) && kind == kKindResourceList) {
    for (const methchoice& c : loadResourceList(kFirstResourceChoice)) sl.rows.push_back(c.text);
  } else if ((s == 12 || s == 13) && kind == kKindPorts) {
    qlist ports;
    gBuildPortList(ports, 0);
    for (int32_t n = 1; n <= ports.linecnt(); ++n) {
      str255 t;
      ports.getline(n, &t);
      sl.rows.emplace_back(t.view());
    }
    ports = qnil;
  } else if ((s == 12 || s == 13) && kind == kKindClassTypes) {
    fmtty type = kFmtNone;
    while (appfmt::nextty(type, 0)) {
      str255 t;
      appfmt::gettyname(type, 0, 0, t);
      sl.rows.emplace_back(t.view());
    }
  } else if (s == kDeviceList && kind == kKindPrinters) {
    for (const CUPSprinter& printer : CUPSlistPrinters()) sl.rows.push_back(printer.name);
  } else if (s == kDeviceList && kind == kKindProfiles) {
    qlist profiles;
    gBuildProfileList(profiles);
    for (int32_t n = 1; n <= profiles.linecnt(); ++n) {
      str255 t;
      profiles.getline(n, &t);
      sl.rows.emplace_back(t.view());
    }
    profiles = qnil;
  } else if ((s == 12 || s == 13) && kind == kKindEvents) {
    sl.rows = eventnames(mClass, mField);
  } else if ((s == 12 || s == 13) && kind == kKindFieldNames) {
    sl.rows = fieldnames(mClass);
  } else if (s == 12 || s == 13) {
    for (const methclassrow& r : formatlist(mLibrary, static_cast<short>(kind))) sl.rows.push_back(r.text);
  } else if (s >= kEventListFirst && s <= kEventListLast) {
    std::vector<methchoice>& rows = mEvents[s - kEventListFirst];
    rows = loadResourceList(kEventLists[s - kEventListFirst]);
    for (const methchoice& c : rows) sl.rows.push_back(c.text);
  } else if (s == 14 || s == 15) {
    std::vector<methseqnrow>& rows = mSeqn[s - 14];
    // The empty class matches none of those listed, so the picker opens with headings only.
    // Built-in menus have no library either, but their numbers start at 101.
    rows = seqnlist(mClass, static_cast<short>(mInfo.places[s]), fmtref{});
    for (const methseqnrow& r : rows) sl.rows.push_back(r.text);
  } else if (s == 37) {
    mNames = methodnames(mClass, 0, 0);
    for (const methnamerow& r : mNames) sl.rows.push_back(r.text);
  } else if (s == kConstList) {
    for (const methchoice& c : mConsts) sl.rows.push_back(c.text);
  }
  sl.selected.assign(sl.rows.size(), false);
}

// Handles two cases. When the pane's own library is gone, its lists are emptied and nothing is
// looked up again. When another library was closed, the lists are loaded anew so that its classes
// disappear, and the choice is restored where it still exists.
void methentrypane::libraryclosed() {
  constexpr short kClassLists[] = {12, 13, 14, 15, 37};
  const bool gone = mLibrary != nullptr && !tqappfile::isvalid(mLibrary);
  if (gone) {
    // Cleared before the lists are gone through, so that nothing later reaches into the closed
    // library.
    mLibrary = nullptr;
    mClass = fmtref{};
  }
  for (const short s : kClassLists) {
    slot& sl = mSlots[s];
    if (!sl.used) continue;
    // Slots 12 and 13 may also show ports, events or fixed texts, which do not depend on the open
    // libraries and are left alone.
    const bool classlist = s >= 14 || sqcinfo::isformattype(mInfo.places[s]);
    if (!classlist) continue;
    if (gone) {
      sl.rows.clear();
      sl.selected.clear();
      sl.current = 0;
      if (s >= 14) mSeqn[s - 14].clear();
      if (s == 37) mNames.clear();
      continue;
    }
    // The row is remembered by its text because positions shift when rows disappear. loadlist
    // opens no class or group, so a line chosen below a heading is not found again and the slot
    // ends with no current row.
    const std::string was = sl.current > 0 && sl.current <= static_cast<int32_t>(sl.rows.size())
                                ? sl.rows[static_cast<size_t>(sl.current - 1)]
                                : std::string();
    loadlist(s);
    if (s == 12 || s == 13) {
      showchoice(s);
    } else {
      const auto at = std::find(sl.rows.begin(), sl.rows.end(), was);
      sl.current = at == sl.rows.end() ? 0 : static_cast<int32_t>(at - sl.rows.begin() + 1);
    }
  }
}

// Finds the rows the calculation names. The calculation's text must therefore be set first, which
// setflds ensures by going through the slots in ascending order. Slot 13 can mark several rows;
// slots 12 and 36 have one current row, or 0.
void methentrypane::showchoice(short s) {
  slot& sl = mSlots[s];
  const std::string& calc = mSlots[kCalc].text;
  auto find = [&sl](const std::string& t) {
    const auto at = std::find(sl.rows.begin(), sl.rows.end(), t);
    return at == sl.rows.end() ? 0 : static_cast<int32_t>(at - sl.rows.begin() + 1);
  };
  if (s == 13) {
    // Every row named by a part of the text, split at the parameter
    // separator (and at "," whatever the separator).
    sl.current = 0;
    sl.selected.assign(sl.rows.size(), false);
    const std::string separators{static_cast<char>(fsch), ','};
    size_t from = 0;
    // The comparison includes the end so that the last part is read too. For "A,B" the parts start
    // at 0 and 2, then from becomes 4 and the loop ends. Parts that name no row are passed over.
    while (from <= calc.size()) {
      const size_t end = std::min(calc.find_first_of(separators, from), calc.size());
      if (const int32_t n = find(trim(calc.substr(from, end - from))); n > 0) sl.selected[static_cast<size_t>(n - 1)] = true;
      from = end + 1;
    }
    return;
  }
  sl.current = find(calc);
  if (sl.current != 0 || s != 12) return;
  // The class name alone: before a "/" or "(" the command allows.
  size_t cut = std::string::npos;
  // Bit 1 of picksep allows a "/" after the class and bit 2 a "(". With both, the earlier one
  // cuts: "Win(1)/a" is cut at 3 and looked up as "Win". A cut at 0 leaves no name to look for.
  if (mInfo.picksep & 1) cut = calc.find('/');
  if (mInfo.picksep & 2) cut = std::min(cut, calc.find('('));
  if (cut != std::string::npos && cut > 0) sl.current = find(trim(calc.substr(0, cut)));
}

namespace {
// The commands whose line calls a method: their picker shows the method.
constexpr short kCallingCommands[] = {72, 76, 86, 92, 290, 468, 469, 497, 1838, 1846};
constexpr int32_t kStdLineFirst = 11000;  // a built-in menu line's number is above it
}  // namespace

// Shows which class and line the command refers to. That class is opened in the list, so its line
// has a row to be current. When the line cannot be resolved, the list is shown closed with nothing
// current.
void methentrypane::showfrefline(short s, sqctype& line, const locptype& loc) {
  slot& sl = mSlots[s];
  std::vector<methseqnrow>& rows = mSeqn[s - 14];
  const auto flags = static_cast<short>(mInfo.places[s]);
  fmtref cls{};
  short number = -1;
  int16_t err = 0;
  // Commands that call a method keep their reference differently from those that name a menu line,
  // so they need their own reader.
  if (std::find(std::begin(kCallingCommands), std::end(kCallingCommands), mCommand) != std::end(kCallingCommands))
    err = line.getcallfrefline(mClass, loc, cls, number);
  else
    err = line.getfrefline2(0, mClass, loc, cls, number, 1, (flags & kSeqnLines) ? 1 : 0, 0, 0, 0);
  sl.current = 0;
  if (err != 0 || number < 0 || cls.app == nullptr) {
    rows = seqnlist(mClass, flags, fmtref{});
  } else {
    rows = seqnlist(mClass, flags, cls);
    // The entry by its number for a built-in menu line, else its position;
    // the class's own row when none is.
    for (size_t n = 0; n < rows.size(); ++n) {
      const methseqnrow& r = rows[n];
      if (r.cls.app != cls.app || r.cls.cls != cls.cls) continue;
      // The heading comes before its entries, so it is taken first and replaced if the line itself
      // turns up. Its own position of -1 cannot match, as negative numbers were ruled out above.
      if (sl.current == 0) sl.current = static_cast<int32_t>(n + 1);
      if ((number >= kStdLineFirst ? r.number : r.position) == number) {
        sl.current = static_cast<int32_t>(n + 1);
        break;
      }
    }
  }
  sl.rows.clear();
  for (const methseqnrow& r : rows) sl.rows.push_back(r.text);
}

// Shows the method the line calls. It builds the text that methodnames gives such a row, opens the
// group the object names and compares without the indentation. If the line cannot be read, the
// rows stay as they were and nothing is current.
void methentrypane::showdomethod(sqctype& line, const locptype& loc) {
  slot& sl = mSlots[37];
  short objatt = 0, methatt = 0;
  fldval name;
  uchar* parms = nullptr;
  int32_t parmlen = 0;
  hptrlock lock;
  sl.current = 0;
  if (line.getDoMethod(0, loc, objatt, methatt, name, parms, parmlen, lock) != 0) return;
  std::string method = text(name);
  // A method given as a notation attribute has a number instead of a name, so its text is looked
  // up and replaces the name.
  if (methatt != 0) {
    str255 att;
    attnums::getanumtext(methatt, att);
    method = std::string(att.view());
  }
  std::string wanted = method;
  if (objatt != 0) {
    str255 att;
    attnums::getanumtext(objatt, att);
    wanted = std::string(att.view()) + static_cast<char>(sepch) + method;
  }
  mNames = methodnames(mClass, 0, objatt);
  sl.rows.clear();
  for (const methnamerow& r : mNames) sl.rows.push_back(r.text);
  for (size_t n = 0; n < mNames.size(); ++n)
    if (mNames[n].group == objatt && mNames[n].index > 0 && trim(mNames[n].text) == wanted) {
      sl.current = static_cast<int32_t>(n + 1);
      break;
    }
}

// Fills the pane from a line. csqcset comes first because it decides which slots are in use and
// loads their lists; the values then overwrite what it left. The same command again keeps its
// lists and just gets new values.
void methentrypane::setflds(sqctype& line, const locptype& loc, bool editable, bool readonly) {
  const short command = static_cast<short>(line.getsqc());
  const int32_t extid = command == sqcinfo::kExternal ? line.getextcommid(loc) : 0;
  csqcset(command, extid, false, false, editable, readonly);
  if (mSlots[kComment].used) {
    fldval comment;
    line.getinlinecomment(loc, comment);
    mSlots[kComment].text = text(comment);
  }
  for (short s = kFirstSlot; s <= kLastSlot; ++s) {
    slot& sl = mSlots[s];
    if (!sl.used) {
      if (s <= kOp2) sl.text.clear();
      continue;
    }
    if (s <= kOp2) {
      str255 t;
      line.getpstr(loc, s, t, &mInfo);
      sl.text = text(t);
      if (s == kCalc && command != kKeepsBlanks) sl.text = trim(sl.text);
    } else if (const short f = flagof(s); f != 0) {
      sl.checked = line.sqfl(f);
    } else if (isradio(s)) {
      // A radio button's slot number is itself the value stored in the line's first operand. The
      // constant list uses the same operand, with the number from its text.
      sl.checked = line.sqfd(loc) == s;
    } else if (s == 12 || s == 13 || s == 36) {
      showchoice(s);
    } else if (s == 14 || s == 15) {
      showfrefline(s, line, loc);
    } else if (s == 37) {
      showdomethod(line, loc);
    } else if (s >= kEventListFirst && s <= kEventListLast) {
      // The event the line names, read as its list reads it.
      int32_t event = 0;
      int16_t err = 1;
      switch (s) {
        case 18: err = line.getaeventref(loc, event); break;
        case 19: err = line.GetAEventNum(loc, event); break;
        case 20: err = line.GetFinderEventRef(loc, event); break;
        case 21: err = line.GetDataBaseEventRef(loc, event); break;
        default: err = line.GetWServEventRef(loc, event); break;
      }
      // A reference that cannot be read, or an event that is not in the list, leaves no row
      // current.
      sl.current = 0;
      const std::vector<methchoice>& rows = mEvents[s - kEventListFirst];
      for (size_t n = 0; err == 0 && n < rows.size(); ++n)
        if (rows[n].value == event) {
          sl.current = static_cast<int32_t>(n + 1);
          break;
        }
    } else if (s == kConstList) {
      const int32_t value = line.sqfd(loc);
      sl.current = 0;
      for (size_t n = 0; n < mConsts.size(); ++n)
        if (mConsts[n].value == value) {
          sl.current = static_cast<int32_t>(n + 1);
          break;
        }
    }
  }
  // Taken last, once every slot has its value: changed() compares against this, so a value set
  // after it would count as the user's edit.
  mFilled = snapshot();
}

// Labels, tips and row texts are not taken, so a difference in those alone does not show up as a
// change.
methentrypane::filled methentrypane::snapshot() const {
  filled f;
  f.command = mCommand;
  for (const slot& sl : mSlots) {
    f.texts.push_back(sl.text);
    f.checks.push_back(sl.checked);
    f.currents.push_back(sl.current);
    f.selections.push_back(sl.selected);
  }
  return f;
}

bool methentrypane::changed() const { return !(snapshot() == mFilled); }

// Writes the pane back into the line and returns the calculation's first error, with the range
// errstart to errend. A pane that was never set up leaves the line alone. The class, event and
// method pickers have no branch here: their choice counts only through the calculation text that
// choicetext builds.
int16_t methentrypane::getflds(sqctype1& line, const locptype& loc, int32_t& errstart, int32_t& errend) {
  errstart = errend = 0;
  if (mCommand < 0) return 0;
  // A changed command starts from a new line, so flags and operands of the old one do not linger.
  // With the same command the line is edited in place, and values that are skipped below remain.
  if (line.getsqc() != static_cast<uint16_t>(mCommand)) line = sqctype1(static_cast<uint16_t>(mCommand));
  if (mCommand == 0) return 0;
  int16_t fault = 0;
  for (short s = kFirstSlot; s <= kLastSlot; ++s) {
    const slot& sl = mSlots[s];
    if (!sl.used) continue;
    if (s == kCalc) {
      if (sl.text.empty()) {
        line.setsqs(0, mInfo.parmkind, nullptr, 0);
      } else if (const int16_t err =
                     line.toksqs(0, loc, mInfo.parmkind, kCsetNative, reinterpret_cast<const uchar*>(sl.text.data()),
                                 static_cast<int32_t>(sl.text.size()), errstart, errend);
                 err != 0 && fault == 0) {
        // The error is noted and the loop goes on, so the other slots are stored even when the
        // calculation is wrong.
        fault = err;
      }
    } else if (s == kOp1 || s == kOp2) {
      const bool first = s == kOp1;
      std::string t = sl.text;
      int32_t value = 0;
      // The whole text must be a number: "12" passes, "12a" stops before the end, and "+5" or a
      // leading blank fails at once. A value too large for 32 bits is reported in ec and so is not
      // taken either.
      const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
      if (mInfo.opkind == sqcinfo::kOpNumber && ec == std::errc() && end == t.data() + t.size() && !t.empty() &&
          value >= mInfo.opmin && value <= mInfo.opmax) {
        first ? line.setsqfd(value) : line.setsqfd2(value);
      } else if (mInfo.opkind == sqcinfo::kOpNumber || mInfo.opkind == sqcinfo::kOpCalc) {
        short kind = kTextKind;
        if (mInfo.opkind == sqcinfo::kOpNumber) {
          // An integer outside the range, or anything not in brackets, is
          // left as the line had it.
          if (t.size() < 3 || t.front() != '[') continue;
          if (t.back() != ']') t += ']';
          // The brackets are taken off, as the kind already says that the operand is a
          // calculation: "[var" is first completed to "[var]" and then passed on as "var".
          t = t.substr(1, t.size() - 2);
          kind = kBracketKind;
        } else {
          applyEndSqBrack(t);
        }
        ownedhandle tokens;  // the line takes a copy
        int32_t a = 0, b = 0;
        // An operand that does not tokenise leaves the one the line had and does not affect the
        // returned error.
        if (tokenise(loc, kind, t, tokens.h, a, b) != 0) continue;
        first ? line.setsqfd(kind, tokens.h.data(), tokens.h.used())
              : line.setsqfd2(kind, tokens.h.data(), tokens.h.used());
      } else {
        // The remaining operand kind is a name, stored as a reference. An empty or unknown name
        // leaves the line's reference as it was.
        fldfnxn ref;
        if (!t.empty() && tqclientsvc::findname(loc, str255(t.c_str(), kCsetNative), ref, 0))
          first ? line.setsqfd(loc, ref) : line.setsqfd2(loc, ref);
      }
    } else if (const short f = flagof(s); f != 0) {
      // Clearing matters as much as setting, since the line may still have the flag from before.
      sl.checked ? line.setsqfl(f) : line.clrsqfl(f);
    } else if (isradio(s)) {
      // Unchecked buttons write nothing; they would otherwise overwrite the operand the checked
      // one has set.
      if (sl.checked) line.setsqfd(s);
    } else if (s == kConstList) {
      line.setsqfd(sl.current >= 1 && sl.current <= static_cast<int32_t>(mConsts.size())
                       ? mConsts[static_cast<size_t>(sl.current - 1)].value
                       : 0);
    }
  }
  if (mSlots[kComment].used) {
    const std::string& c = mSlots[kComment].text;
    line.setinlinecomment(loc, reinterpret_cast<const uchar*>(c.data()), static_cast<int32_t>(c.size()));
  }
  // A line newly made from the command number alone does not yet know which external it belongs
  // to.
  if (mCommand == sqcinfo::kExternal) line.setextcommid(loc, mExtId);
  return fault;
}

namespace {
// The pickers that cut the calculation, take it whole, name a method,
// choose several.
constexpr short kPickCut = 12, kPickWhole = 36, kPickMethod = 37, kPickSeveral = 13;
}  // namespace

// Gives the calculation text that choosing a row would lead to, without changing the pane. A row
// outside the list gives an empty text. Slot 13 goes by its selected rows and uses row for nothing
// but that range test.
std::string methentrypane::choicetext(short s, int32_t row, const std::string& calc) const {
  const slot& sl = mSlots[s];
  if (row < 1 || static_cast<size_t>(row) > sl.rows.size()) return std::string();
  const std::string picked = trim(sl.rows[static_cast<size_t>(row - 1)]);
  if (s == kPickWhole || (s >= kEventListFirst && s <= kEventListLast)) return picked;
  if (s == kPickCut || s == kPickMethod) {
    // The part before the first "/" or "(" the command cuts at is
    // replaced; a "(" keeps a blank before it.
    const size_t slash = (mInfo.picksep & 1) ? calc.find('/') : std::string::npos;
    const size_t paren = (mInfo.picksep & 2) ? calc.find('(') : std::string::npos;
    const size_t cut = std::min(slash, paren);
    if (cut == std::string::npos) return picked;
    return picked + (cut == paren ? " " : "") + calc.substr(cut);
  }
  if (s == kPickSeveral) {
    std::string joined;
    for (size_t n = 0; n < sl.rows.size() && n < sl.selected.size(); ++n)
      if (sl.selected[n]) joined += (joined.empty() ? "" : std::string(1, static_cast<char>(fsch))) + trim(sl.rows[n]);
    return joined;
  }
  if (s != 14 && s != 15) return std::string();
  const std::vector<methseqnrow>& rows = seqnrows(s);
  if (static_cast<size_t>(row) > rows.size()) return std::string();
  const methseqnrow& r = rows[static_cast<size_t>(row - 1)];
  // The class: its own row's name.
  std::string cls;
  // A line's own row has just the line's name, so the class name comes from the heading of the
  // same class.
  for (const methseqnrow& c : rows)
    if (c.number == -1 && c.cls.app == r.cls.app && c.cls.cls == r.cls.cls) cls = c.name;
  if (r.number == -1) return cls;
  const bool calling = std::find(std::begin(kCallingCommands), std::end(kCallingCommands), mCommand) !=
                       std::end(kCallingCommands);
  // Method calls, and menu lines with a number above 0, are written by name if they have one:
  // "Open" within the edited class, "LIB.Menu/Open" elsewhere. Other lines are written by number,
  // such as "LIB.Menu/3", and then the class is named even if it is the edited one.
  const bool lines = (mInfo.places[s] & kSeqnLines) != 0;
  if ((calling || (lines && r.number > 0)) && !r.name.empty())
    return r.cls.app == mClass.app && r.cls.cls == mClass.cls ? r.name : cls + "/" + r.name;
  return cls + "/" + std::to_string(r.number);
}

// Opens the class whose heading is at row and closes the one that was open, because seqnlist lists
// the lines of one class only. Rows that are no headings, and slots other than 14 and 15, give
// false and change nothing.
bool methentrypane::expand(short s, int32_t row) {
  if (s != 14 && s != 15) return false;
  std::vector<methseqnrow>& rows = mSeqn[s - 14];
  if (row < 1 || static_cast<size_t>(row) > rows.size() || rows[static_cast<size_t>(row - 1)].number != -1)
    return false;
  // A copy, not a reference: the next statement replaces the rows it is read from.
  const fmtref open = rows[static_cast<size_t>(row - 1)].cls;
  rows = seqnlist(mClass, static_cast<short>(mInfo.places[s]), open);
  slot& sl = mSlots[s];
  sl.rows.clear();
  for (const methseqnrow& r : rows) sl.rows.push_back(r.text);
  sl.selected.assign(sl.rows.size(), false);
  // The heading is looked up again, because closing a class further up moves it to another
  // position.
  sl.current = 0;
  for (size_t n = 0; n < rows.size(); ++n)
    if (rows[n].number == -1 && rows[n].cls.app == open.app && rows[n].cls.cls == open.cls)
      sl.current = static_cast<int32_t>(n + 1);
  return true;
}
