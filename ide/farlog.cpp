// The find and replace log: the list and its sequence numbers, message and
// separator lines, the header block of a run, and reading a line's text
// back without its escapes, and printing it.

#include "ide/farlog.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "core/data/lsttype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "engine/tqcseqn.h"
#include "engine/notation/tqitemref.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "ide/propinsp.h"
#include "ide/tqffmtref.h"
#include "ide/tqfmmenumod.h"
#include "library/instlib.h"
#include "platform/userbreak.h"
#include "print/prilist.h"

lsttype* gFALlogList = nullptr;

namespace {

constexpr int32_t kTitleFind = 2883;
constexpr int32_t kTitleReplace = 2884;
constexpr uchar kEscape = 27;
constexpr uchar kEscapeIcon = 8;
constexpr uchar kEscapePosition = 3;
constexpr int32_t kTextPosition = 24;
constexpr size_t kSeparatorLength = 200;
// The printed log's title, then its headings and columns.
constexpr int32_t kLogPrint = 5195;
constexpr short kPrintedColumns = 3;
// The class command that closes the open window instances of a window class.
constexpr short kFcmdCloseWindows = 21;

DMRcolumnDefn sLogDefn[] = {
    {kCharacter, 0, 255, 0}, {kCharacter, 0, 255, 0}, {kCharacter, 0, 255, 0},
    {kBinary, 0, 0x7FFFFFF0, 0}, {kInteger, kLongint, 0, 0}, {fftNone, 0, 0, 0},
};

// The order of the lines added.
int32_t sLogSeqNum = 1;
// The mode of the last header written.
eFARseqsmode sLastTitleMode = kFARfind;

bool replacemode(eFARseqsmode mode) { return mode == kFARreplace || mode == kFARreplaceAll; }

std::string escape(uchar code, int32_t value) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(value));
  return std::string(1, static_cast<char>(kEscape)) + static_cast<char>(code) + hex + "#";
}

// True for a separator line: its text is the separator's dashes.
bool isseparator(int32_t line) {
  const std::string text = FALlineText(line);
  return text.size() >= kSeparatorLength && text.find_first_not_of('-') >= kSeparatorLength;
}

std::string textof(const strxxx* s) { return s ? std::string(s->view()) : std::string(); }

void puttext(lsttype& list, int32_t line, short col, const std::string& text) {
  str255 s;
  s.set(text.data(), static_cast<short>(std::min<size_t>(text.size(), 255)), kCsetNative);
  fldval v;
  v.setchar(s, 0);
  list.putcval(line, col, v);
}

void puttext(int32_t line, short col, const std::string& text) { puttext(*gFALlogList, line, col, text); }

// The kinds of places.
constexpr int32_t kKindMethodName = 15975;
constexpr int32_t kKindLine = 15976;
constexpr int32_t kKindLocal = 15977;
constexpr int32_t kKindInitialValue = 15978;
constexpr int32_t kKindTaskVar = 15979;
constexpr int32_t kKindParameter = 15980;
constexpr int32_t kKindClassVar = 15981;
constexpr int32_t kKindInstVar = 15983;
constexpr int32_t kKindName = 15985;
constexpr int32_t kKindDescription = 15986;
constexpr int32_t kKindCalculation = 15988;
constexpr int32_t kKindProperty = 15989;
constexpr int32_t kKindClass = 15994;
constexpr int32_t kKindVarDescription = 15995;
constexpr int32_t kKindUserInfo = 15996;
constexpr int32_t kKindMethodDescription = 15997;

// The found item as the log stores it: every field, the object item by its
// item type.
struct storeditem {
  tqappfile* library;
  fmtref classref;
  int32_t element, elementident, owner, method, position;
  uchar inmethods, replaced;
  int16_t propindex;
  const int16_t* proptable;
  int16_t restartline;
  int32_t classline;
  int32_t objitemtype;
  uchar done, done2;
};

std::string rs(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

std::string sep() { return std::string(1, static_cast<char>(sepch)); }

// What a variable's hit was in, after its kind: the class, the initial value
// or the description (nothing for the name).
std::string varsuffix(const FARfoundItem& item) {
  if (!(item.done & FARfoundItem::kDoneVarName)) return {};
  if (!(item.done & FARfoundItem::kDoneVarClass)) return " " + rs(kKindClass);
  if (!(item.done2 & FARfoundItem::kDoneSecond)) return " " + rs(kKindInitialValue);
  return " " + rs(kKindVarDescription);
}

int32_t groupkind(int32_t group) {
  return group == 125 ? kKindTaskVar : group == 126 ? kKindInstVar : kKindClassVar;
}

// The part codes of file fields and schema columns.
int32_t fieldpartkind(int32_t part) {
  switch (part) {
    case 2: return kKindClass;
    case 3: return kKindDescription;
    case 4: return kKindUserInfo;
    default: return kKindName;
  }
}

// The separator and the name of the attribute a property hit names (empty
// when the item names none).
std::string attributename(const FARfoundItem& item) {
  const short anum = item.propertyanum();
  if (anum == 0) return {};
  str255 name;
  tqitemref::getanumtext(anum, name);
  return sep() + std::string(name.view());
}

// Where a hit is (after the class name) and its kind.
void placeof(const FARfoundItem& item, std::string& where, std::string& kind) {
  const fmtref& cls = item.classref;
  if (item.inmethods) {
    if (!(item.done & FARfoundItem::kDoneVariables)) {
      kind = rs(groupkind(item.method)) + varsuffix(item);
      return;
    }
    std::string owner;
    if (item.owner > 0) {
      str255 name;
      instfieldname(cls, static_cast<short>(item.owner), name);
      owner = sep() + std::string(name.view());
    }
    if (item.position == -1 || item.position == -3) {
      where += owner;
      kind = rs(kKindMethodName);
      return;
    }
    str255 method;
    instfmt(cls).getseqnname(static_cast<short>(item.owner), static_cast<short>(item.method), method);
    where += owner + sep() + std::string(method.view());
    if (item.position == FARfoundItem::kAtDescription) kind = rs(kKindMethodDescription);
    else if (item.position < 0)
      kind = rs(item.done & FARfoundItem::kVarIsParameter ? kKindParameter : kKindLocal) + varsuffix(item);
    else kind = rs(kKindLine);
    return;
  }
  if (!(item.done & FARfoundItem::kDoneClassProps)) {
    where += attributename(item);
    kind = rs(kKindProperty);
    return;
  }
  // A property of a field or background object: the object's number.
  if (item.objitem != nullptr && item.element > 0) {
    where += sep() + std::to_string(item.element) + attributename(item);
    kind = rs(kKindProperty);
    return;
  }
  switch (instfmt(cls).gettype()) {
    case kFmtFile:
      where += sep() + std::to_string(item.element);
      kind = rs(fieldpartkind(item.position));
      break;
    case kFmtSchema:
      where += sep() + std::to_string(item.elementident);
      kind = rs(fieldpartkind(item.position));
      break;
    case kFmtReport:
      where += sep() + std::to_string(item.element);
      kind = rs(kKindName);
      break;
    case kFmtQuery:
      where += sep() + std::to_string(item.elementident);
      kind = rs(item.position == 4 ? kKindDescription : item.position == 5 ? kKindUserInfo : kKindName);
      break;
    case kFmtSearch:
      where += sep() + std::to_string(item.element);
      kind = rs(item.position == 2 ? kKindCalculation : kKindName);
      break;
    default:
      break;
  }
}

}  // namespace

void FALaddLogList(const FARfoundItem& item, const strxxx& text) {
  bool redrawAll = false;
  const int32_t line = FALaddLogLine(redrawAll);
  if (line == 0) return;
  std::string where, kind;
  if (tqappfile::isvalid(item.classref.app)) {
    str255 name;
    item.classref.app->getname(item.classref.cls, name);
    where = std::string(name.view());
    placeof(item, where, kind);
  }
  std::string first;
  if (item.replaced) first = escape(kEscapeIcon, kFALiconReplaced);
  first += escape(kEscapePosition, kTextPosition) + where;
  puttext(line, kFALcolWhere, first);
  puttext(line, kFALcolKind, kind);
  puttext(line, kFALcolFound, std::string(text.view()));
  const storeditem stored{item.library,     item.classref,   item.element,     item.elementident,
                          item.owner,       item.method,     item.position,    item.inmethods,
                          item.replaced,    item.propindex,  item.proptable,   item.restartline,
                          item.classline,   item.objitem ? item.objitem->kind() : item.objitemtype,
                          item.done,        item.done2};
  fldval bytes;
  bytes.setbinary(kBinary, reinterpret_cast<const uchar*>(&stored), static_cast<int32_t>(sizeof stored), 0);
  gFALlogList->putcval(line, kFALcolItem, bytes);
}

bool FALgetFoundItem(int32_t line, FARfoundItem& item) {
  FARfoundItem read;
  if (!FALreadFoundItem(line, read) || !tqappfile::isvalid(read.library)) return false;
  item = read;
  return true;
}

bool FALreadFoundItem(int32_t line, FARfoundItem& item) {
  if (gFALlogList == nullptr || line < 1 || line > gFALlogList->linecnt()) return false;
  fldval bytes;
  gFALlogList->getcval(line, kFALcolItem, kBinary, 0, bytes);
  storeditem stored{};
  int32_t n = 0;
  bytes.getbinary(static_cast<int32_t>(sizeof stored), reinterpret_cast<uchar*>(&stored), n);
  if (n != static_cast<int32_t>(sizeof stored)) return false;
  item.zero();
  item.library = stored.library;
  item.classref = stored.classref;
  item.element = stored.element;
  item.elementident = stored.elementident;
  item.owner = stored.owner;
  item.method = stored.method;
  item.position = stored.position;
  item.inmethods = stored.inmethods;
  item.replaced = stored.replaced;
  item.propindex = stored.propindex;
  item.proptable = stored.proptable;
  item.restartline = stored.restartline;
  item.classline = stored.classline;
  item.objitemtype = stored.objitemtype;
  item.done = stored.done;
  item.done2 = stored.done2;
  return true;
}

void FALinitLogList() {
  if (gFALlogList == nullptr) gFALlogList = lsttype::create(sLogDefn);
}

int32_t FALaddLogLine(bool& redrawAll) {
  redrawAll = false;
  FALinitLogList();
  if (gFALlogList == nullptr) return 0;
  int32_t line = 0;
  if (gFALlogList->insline(line) != 0 || line == 0) return 0;
  fldval seq;
  seq.setlong(sLogSeqNum++);
  gFALlogList->putcval(line, kFALcolSeq, seq);
  return line;
}

void FALaddLogList(const strxxx* first, const strxxx* second, int32_t icon) {
  bool redrawAll = false;
  const int32_t line = FALaddLogLine(redrawAll);
  if (line == 0) return;
  std::string text;
  if (icon != 0) text = escape(kEscapeIcon, icon) + escape(kEscapePosition, kTextPosition);
  text += textof(first) + " " + textof(second);
  puttext(line, kFALcolWhere, text);
}

void FALsetupLogList(const FARseqsvarstype& state, eFARseqsmode mode, bool always, int32_t& lineCount,
                     const strxxx& locationText, bool targeted) {
  lineCount = gFALlogList ? gFALlogList->linecnt() : 0;
  testesc(0, 0);
  if (targeted) return;
  if (!always && !(replacemode(mode) && !replacemode(sLastTitleMode))) return;
  if (lineCount > 0) FALaddLogList(nullptr, nullptr, 0);
  const str255 separator(std::string(kSeparatorLength, '-').c_str(), kCsetNative);
  FALaddLogList(&separator, nullptr, 0);
  str255 title;
  rstr(replacemode(mode) ? kTitleReplace : kTitleFind, title);
  title.insertstr(state.findtext);
  if (replacemode(mode)) title.insertstr(state.replacetext);
  title.insertstr(locationText);
  FALaddLogList(&title, nullptr, 0);
  FALaddLogList(&separator, nullptr, 0);
  sLastTitleMode = mode;
}

void FALclearLogList() {
  delete gFALlogList;
  gFALlogList = nullptr;
}

std::string FALlineText(int32_t line) { return FALcellText(line, kFALcolWhere); }

std::string FALcellText(int32_t line, short column) {
  if (gFALlogList == nullptr || line < 1 || line > gFALlogList->linecnt()) return {};
  fldval v;
  gFALlogList->getcval(line, column, kCharacter, 0, v);
  str255 s;
  v.getchar(s, 0);
  std::string text(s.view()), out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (static_cast<uchar>(text[i]) == kEscape && i + 11 <= text.size() && text[i + 10] == '#') {
      i += 10;
      continue;
    }
    out += text[i];
  }
  return out;
}

bool FALprintLog() {
  if (gFALlogList == nullptr) return false;
  DMRcolumnDefn cols[] = {{kCharacter, 0, 255, 0}, {kCharacter, 0, 255, 0}, {kCharacter, 0, 255, 0}, {fftNone, 0, 0, 0}};
  std::unique_ptr<lsttype> out(lsttype::create(cols));
  if (!out) return false;
  for (int32_t line = 1; line <= gFALlogList->linecnt(); ++line) {
    if (isseparator(line)) continue;
    int32_t at = 0;
    if (out->insline(at) != 0) return false;
    for (short col = 1; col <= kPrintedColumns; ++col) puttext(*out, at, col, FALcellText(line, col));
  }
  return gPrintList(qlist(out.get()), kLogPrint, 0, 0, nullptr);
}

namespace {

// Whether the main method stack runs a method of the class.
bool mainstackruns(const fmtref& cls) {
  if (mainStack == nullptr) return false;
  threadCritical crit;
  for (tqcmd* c = mainStack->top(); c; c = c->next)
    if (c->kind == kCmdSeqn && static_cast<tqcSeqn*>(c)->cref.app == cls.app &&
        static_cast<tqcSeqn*>(c)->cref.cls == cls.cls)
      return true;
  return false;
}

// A class whose methods or properties were replaced: the main stack is
// cleared when it runs a method of the class (it would go on in the old
// code), and the class's open window instances close (they were made from
// the class as it was). Instances of other classes stay.
void leaveoldclass(const fmtref& cls) {
  if (mainstackruns(cls)) mainStack->clear(nullptr, nullptr, 0, 0);
  if (instclasstype(cls) == kFmtWindow) {
    fmtref windows = cls;
    windows.dofcmd(kFcmdCloseWindows, nullptr);
  }
}

}  // namespace

void FALredrawFields(int32_t fromLine) {
  FARfoundItem previous;
  for (int32_t line = std::max(fromLine, 0) + 1; gFALlogList && line <= gFALlogList->linecnt(); ++line) {
    FARfoundItem item;
    if (!FALgetFoundItem(line, item) || !fmtref::isvalid(item.classref)) continue;
    const bool sameclass = previous.classref.app == item.classref.app && previous.classref.cls == item.classref.cls &&
                           previous.inmethods == item.inmethods;
    const bool samemethod = sameclass && previous.owner == item.owner && previous.method == item.method;
    const bool sameplace = sameclass && (item.inmethods ? samemethod : previous.element == item.element);
    previous = item;
    if (!sameclass) leaveoldclass(item.classref);
    if (sameplace || (item.inmethods && item.method < 0)) continue;
    // The editors of the class read it again: the method editors for a
    // hit in the methods, the class editors for any other; for a window
    // class editor the property inspector, when it shows the editor's
    // objects, reads its values again too.
    const uchar design = item.inmethods ? 0 : 1, method = item.inmethods ? 1 : 0;
    for (tqfFmtref* editor = nullptr; next(editor, item.classref, design, method);) {
      editor->WndProc(tqfld::kStdMessage + tqfMmenumod::kStdObjectChanged, 0, 0);
      const bool windowclass = editor->fldkind() == kEditWindow || editor->fldkind() == kEditRemoteForm;
      if (windowclass && gPropInspector && gPropInspector->owner() == static_cast<tqwfld*>(editor))
        gPropInspector->updateAll();
    }
  }
}
