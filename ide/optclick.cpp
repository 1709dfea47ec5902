// Option-clicks: the capture of the text under the pointer, the word and
// its resolution, the field menu of a name and the value tooltip.

#include "ide/optclick.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/datamodes.h"
#include "core/iface/gmvars.h"
#include "core/iface/dmc.h"
#include "core/text/machine.h"
#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "engine/calc/names.h"
#include "engine/debugger.h"
#include "engine/method/sqctype.h"
#include "engine/tqcseqn.h"
#include "fields/fldhelps.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "ide/dbgmenus.h"
#include "ide/fvalwindow.h"
#include "ide/idetrees.h"
#include "ide/methcomp.h"
#include "ide/methmanager.h"
#include "ide/tqffmtref.h"
#include "ide/tqfmmenumod.h"
#include "ide/tqfvlist.h"
#include "library/appfmt.h"
#include "library/instance.h"
#include "library/objectinst.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "menus/qmenu.h"
#include "platform/fontcache.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"

namespace {

// The capture in progress (main thread only).
struct capturestate {
  bool indown = false;
  qpoint optdownpt{};
  HWNDstruct* optdownhwnd = nullptr;
  std::string optdowntext;
  int32_t optdownchar = 0;
  int32_t left = 0, right = 0;  // the span collected so far
} sCapture;

// Characters that end a word besides blanks: operators and brackets.
constexpr const char* brkch = "+-*/=<>()[]{},;:'\"&|!^%~`?";
constexpr int32_t kResValue = 20026, kResName = 20029, kResScope = 20044;
// The name line of a list's cell (the name, the line, the column) and of
// a row's (the name, the column).
constexpr int32_t kResListCellName = 20407, kResRowCellName = 20408;
// The class commands of the class menu: open the class, its methods.
constexpr short kClassCmdOpen = 60, kClassCmdMethods = 62;
constexpr int32_t kFlagRedrawNow = 2;

bool wordchar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (c == static_cast<char>(sepch ? sepch : '.')) return true;
  return u > 32 && std::strchr(brkch, c) == nullptr;
}

// A resource string read as a menu line: everything up to the first "~"
// (the line's own mark) dropped, its "&" read as menu lines read them;
// number 0 gives nothing.
void getMenuLineFromResource(int32_t number, str255& text) {
  text.clear();
  if (number == 0) return;
  rstr(number, text);
  const std::string whole(text.view());
  if (const size_t tilde = whole.find('~'); tilde != std::string::npos)
    text.set(whole.substr(tilde + 1).c_str(), kCsetNative);
  checkamps(text);
}

std::string getValueText(fldfnxn& ref, size_t most) {
  fldval v;
  dmcGetfval(ref, fftAnyChar, 255, v);
  std::string t = gValueText(v);
  if (t.size() > most) t.resize(most);
  return t;
}

}  // namespace

void addToOptClickFunc(HDCstruct* dc, int32_t left, int32_t top, const uchar* text, int32_t length) {
  optclick::addoptdown(dc, left, top, text, length);
}

void optclick::addoptdown(HDCstruct* dc, int32_t left, int32_t top, const uchar* text, int32_t length) {
  if (!sCapture.indown || length <= 0) return;
  const FontInfo info = xFONTgetFontInfo(dc);
  const int32_t height = info.ascent + info.descent + info.leading;
  if (sCapture.optdownpt.v < top || sCapture.optdownpt.v >= top + height) return;
  const int16_t n = static_cast<int16_t>(std::min<int32_t>(length, 255));
  const int32_t width = GDItextWidth(dc, text, n);
  const int32_t h = sCapture.optdownpt.h;
  // The character under the point, from 1 (0: none in this piece).
  int32_t under = 0;
  if (h >= left && h <= left + width)
    for (int16_t k = 1; k <= n; ++k)
      if (left + GDItextWidth(dc, text, k) > h) {
        under = k;
        break;
      }
  const std::string piece(reinterpret_cast<const char*>(text), static_cast<size_t>(n));
  if (!sCapture.optdowntext.empty()) {
    if (left + width <= sCapture.right) return;
    if (left >= sCapture.right && left <= sCapture.right + 2) {
      if (under > 0) sCapture.optdownchar = static_cast<int32_t>(sCapture.optdowntext.size()) + under;
      sCapture.optdowntext += piece;
      sCapture.right = left + width;
      return;
    }
  }
  if (left > h) return;
  sCapture.optdowntext = piece;
  sCapture.left = left;
  sCapture.right = left + width;
  sCapture.optdownchar = under;
}

void optclick::startoptdown(const qpoint& at, HWNDstruct* hwnd) {
  sCapture = capturestate{};
  sCapture.indown = true;
  sCapture.optdownpt = at;
  sCapture.optdownhwnd = hwnd;
  GDIsetOptionClick(addToOptClickFunc, true);
}

void optclick::clroptdown() {
  GDIsetOptionClick(nullptr, false);
  sCapture.indown = false;
}

bool optclick::capture(HWNDstruct* hwnd, const qpoint& at, std::string& text, int32_t& charpos) {
  text.clear();
  charpos = 0;
  if (!WNDisValid(hwnd)) return false;
  startoptdown(at, hwnd);
  const qrect one{at.v, at.h, static_cast<int16_t>(at.v + 1), static_cast<int16_t>(at.h + 1)};
  WNDredrawWindow(hwnd, &one, nullptr, kFlagRedrawNow);
  clroptdown();
  text = sCapture.optdowntext;
  charpos = sCapture.optdownchar;
  // What the capture drew nothing for is drawn again.
  WNDredrawWindow(hwnd, &one, nullptr, kFlagRedrawNow);
  return !text.empty();
}

void skipword(const std::string& text, size_t& pos, bool forward) {
  if (forward)
    while (pos + 1 < text.size() && wordchar(text[pos + 1])) ++pos;
  else
    while (pos > 0 && wordchar(text[pos - 1])) --pos;
}

bool optclick::wordat(const std::string& text, int32_t pos, std::string& word) {
  word.clear();
  if (pos < 1 || pos > static_cast<int32_t>(text.size()) || !wordchar(text[static_cast<size_t>(pos - 1)])) return false;
  size_t start = static_cast<size_t>(pos - 1), end = start;
  skipword(text, start, false);
  skipword(text, end, true);
  word = text.substr(start, end - start + 1);
  while (!word.empty() && word.back() == static_cast<char>(sepch ? sepch : '.')) word.pop_back();
  return !word.empty() && word.size() <= kLongestName;
}

bool optclick::resolve(const std::string& word, const locptype& loc, fldfnxn& ref) {
  if (word.empty() || word.size() > kLongestName) return false;
  if (tqclientsvc::findname(loc, str255(word.c_str(), kCsetNative), ref, 0)) return true;
  const size_t dot = word.find(static_cast<char>(sepch ? sepch : '.'));
  return dot != std::string::npos && dot > 0 &&
         tqclientsvc::findname(loc, str255(word.substr(0, dot).c_str(), kCsetNative), ref, 0);
}

namespace {

char separator() { return static_cast<char>(sepch ? sepch : '.'); }

// The attributes of the current instance, task and class, whose names
// followed by the separator begin the prefix form.
constexpr short kAttrPrefixes[] = {attnums::kCinst, attnums::kCurrentTask, attnums::kCclass};

bool hasprefix(const std::string& word) {
  for (const short n : kAttrPrefixes) {
    str255 text;
    tqitemref::getanumtext(n, text);
    const std::string prefix = std::string(text.view()) + separator();
    if (word.size() > prefix.size() && word.compare(0, prefix.size(), prefix) == 0)
      return tqclientnames::canBeFieldName(str255(word.substr(prefix.size()).c_str(), kCsetNative));
  }
  return false;
}

bool simplename(const locptype& loc, const std::string& name, fldfnxn& ref) {
  return tqclientnames::findsimplename(loc, str255(name.c_str(), kCsetNative), ref, 0, 0) && ref.getitemref() == nullptr;
}

// The column of a list named name (case aside), or "C" and its number.
int16_t columnnamed(lsttype& list, const std::string& name, std::string& shown) {
  const short count = list.colcnt();
  for (short col = 1; col <= count; ++col) {
    str255 own;
    list.getcol(col, 0, own);
    if (!own.empty() && own.compare(str255(name.c_str(), kCsetNative), 1) == 0) {
      shown = std::string(own.view());
      return col;
    }
  }
  if (name.size() > 1 && (name[0] == 'C' || name[0] == 'c') &&
      std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const int32_t col = std::atoi(name.c_str() + 1);
    if (col >= 1 && col <= count) {
      str255 own;
      list.getcol(static_cast<short>(col), 0, own);
      shown = own.empty() ? "C" + std::to_string(col) : std::string(own.view());
      return static_cast<int16_t>(col);
    }
  }
  return 0;
}

// The shape of the variable-column form: a simple variable's name, the
// separator and one more name, or a line number and a name, no "$": the
// variable, the line (0 for none) and the last name.
bool columnshape(const std::string& word, const locptype& loc, fldfnxn& var, int32_t& line, std::string& rest) {
  const size_t sep = word.find(separator());
  if (word.find('$') != std::string::npos || sep == std::string::npos || sep == 0) return false;
  rest = word.substr(sep + 1);
  line = 0;
  if (const size_t second = rest.find(separator()); second != std::string::npos) {
    const std::string number = rest.substr(0, second);
    if (number.empty() || number.size() > 9 || !std::all_of(number.begin(), number.end(), [](char c) {
          return c >= '0' && c <= '9';
        }))
      return false;
    line = std::atoi(number.c_str());
    rest = rest.substr(second + 1);
    if (rest.find(separator()) != std::string::npos) return false;
  }
  return simplename(loc, word.substr(0, sep), var);
}

// The variable-column form: a list or row variable, the separator and one
// of its columns (at the list's current line, or at the line given before
// it). False when the word has another form or names no cell.
bool listcolumn(const std::string& word, const locptype& loc, fldfnxn& ref, optclick::listcell& cell) {
  fldfnxn var;
  int32_t line = 0;
  std::string rest;
  if (!columnshape(word, loc, var, line, rest)) return false;
  finfotype info;
  if (!dmcGetftyp(var, info, nullptr) || (info.type != kList && info.type != kRow)) return false;
  lsttype* list = qlistFromFnxn(var);
  if (list == nullptr) return false;
  const int16_t column = columnnamed(*list, rest, cell.name);
  if (column == 0) return false;
  cell.row = info.type == kRow;
  cell.line = line > 0 ? line : cell.row ? 1 : list->curline();
  if (line > 0 && line > list->linecnt()) return false;
  cell.column = column;
  ref = var;
  return true;
}

// The prefix form: the variable the whole name resolves to.
bool prefixed(const std::string& word, const locptype& loc, fldfnxn& ref) {
  fldfnxn found;
  if (!tqclientsvc::findname(loc, str255(word.c_str(), kCsetNative), found, 0)) return false;
  if (found.getitemref() == nullptr) {
    ref = found;
  } else {
    fldfnxn resolved(found, 1, 1);
    if (!resolved.getsimplefnxn(ref, 0, 0) || ref.getitemref() != nullptr) return false;
  }
  return tqclientsvc::isvalid(ref) && ref.fn != 0;
}

// A cell's value as text (the empty cell's text when it has none).
constexpr int32_t kResNoCell = 20027;
std::string celltext(fldfnxn& ref, const optclick::listcell& cell) {
  lsttype* list = qlistFromFnxn(ref);
  if (list == nullptr || cell.line < 1 || cell.line > list->linecnt()) {
    str255 none;
    rstr(kResNoCell, none);
    return std::string(none.view());
  }
  fldval v;
  list->getcval(cell.line, cell.column, fftAnyChar, 255, v);
  return gValueText(v);
}

}  // namespace

bool optclick::resolvename(const std::string& word, const locptype& loc, fldfnxn& ref, listcell* cell) {
  if (word.empty() || word.size() > kLongestName) return false;
  listcell own;
  if (listcolumn(word, loc, ref, cell ? *cell : own)) return true;
  if (cell) *cell = listcell{};
  // A name of the variable-column shape that names no column of a list
  // stands for nothing as a whole.
  fldfnxn var;
  int32_t line = 0;
  std::string rest;
  if (columnshape(word, loc, var, line, rest)) return false;
  if (hasprefix(word)) return prefixed(word, loc, ref);
  return simplename(loc, word, ref);
}

bool optclick::stripchchar(std::string& text) {
  bool any = false;
  for (char& c : text)
    if (c == separator()) c = ' ', any = true;
  return any;
}

std::string optclick::tiptext(const std::string& name, fldfnxn& ref, const listcell* cell) {
  return name + " = " + (cell ? celltext(ref, *cell) : getValueText(ref, 255));
}

std::vector<std::string> optclick::startoptdown(const std::string& text, const locptype& loc) {
  std::vector<std::string> out;
  // A second scan with the separators made blanks finds the names that
  // stand after one (a column's or an attribute's).
  std::string scanned = text;
  for (int scan = 0; scan < 2; ++scan) {
    for (int32_t p = 1; p <= static_cast<int32_t>(scanned.size());) {
      std::string word;
      fldfnxn ref;
      if (wordat(scanned, p, word) && resolve(word, loc, ref)) {
        out.push_back(word);
        p += static_cast<int32_t>(word.size()) + 1;
      } else {
        ++p;
      }
    }
    if (!stripchchar(scanned)) break;
  }
  return out;
}

bool optclick::classnamed(const std::string& word, const locptype& loc, fmtref& cls) {
  auto* lib = dynamic_cast<tqappfileStd*>(loc.app);
  if (lib == nullptr || !tqappfile::isvalid(lib) || word.empty()) return false;
  int32_t number = 0;
  fmtty type{};
  if (!classdir(lib).find(str255(word.c_str(), kCsetNative), number, type, 1, 1)) return false;
  cls = fmtref{lib, number};
  return true;
}

namespace {
// The scope line's text by the reference's file number (followed by
// "..." where the line opens the scope's variable list).
struct scopetext {
  int32_t fn;
  int32_t res;
};
constexpr scopetext kScopeTexts[] = {{kFnTaskVar, 20039}, {kFnClassVar, 20041}, {kFnInstVar, 20081},
                                     {kFnRowColumn, 20083}, {kFnEventParm, 20088}};
constexpr int32_t kResHashScope = 20043, kResLocalScope = 20040, kResParmScope = 20042, kResNoScope = 25014,
                  kResFileScope = 20022, kResNull = 25015, kResListValue = 20069, kResIndexed = 20024;
constexpr int32_t kResOpenByType = 20030, kResOpenOther = 20037, kResFirstClassLine = 20000;
constexpr int32_t kResRefersTo = 20091, kResRefersToNothing = 20092, kResRefersToEmptyItem = 20093,
                  kResObjectMethods = 25016;
constexpr int32_t kResItemReference = 3029;
constexpr short kLongestTitle = 32;
constexpr int32_t kAskDelete = 1542;
// The main file must have its data in a data file: not memory only, nor
// closed (data modes 2 and 3; 15 is the file class's own mode).
constexpr int32_t kErrMainNotData = 8141;
constexpr dmdtype kDmdOwn = 15;
constexpr short kClassCmdCloseEditors = 64, kClassCmdOpenByType = 66, kClassCmdManager = 67, kClassCmdDelete = 74,
                kClassCmdOpenMenu = 51, kClassCmdOpenSearch = 41;
constexpr const char* kMore = "...";

bool isfileclass(int32_t fn) { return (fn >= 1 && fn <= 99) || (fn >= 256 && fn <= kFnFileLast); }

// The parameter number of a local variable (0: not a parameter).
short parameterof(fldfnxn& ref) {
  if (ref.fn != kFnLocalVar) return 0;
  rdeftype* def = nullptr;
  if (!dmcGetffmt(ref.loc, ref.fn, def) || def == nullptr) return 0;
  short flags = 0;
  return def->getparmno(static_cast<short>(ref.xn), flags);
}

// A class command's error shown as a message (0: none).
void say(int16_t err) {
  if (err == 0) return;
  str255 text;
  rstr(err, text);
  okText(err, text);
}

// The variable a resolved notation item names, when it is a valid one.
bool resolvedvariable(fldfnxn& resolved, fldfnxn& var) {
  tqitemref* item = resolved.getitemref();
  if (item != nullptr && item->kind() != tqitemref::kVarItem) return false;
  if (item == nullptr) var = resolved;
  else if (!resolved.getsimplefnxn(var, 0, 0)) return false;
  return var.fn != 0 && tqclientsvc::isvalid(var);
}

// A menu titled with a name, cut to a title's length.
void settitle(qmenu& menu, const str255& name) {
  if (mhantype* r = qmenu::record(menu.index())) {
    r->title.set(name);
    if (r->title.len() > kLongestTitle) r->title.setlen(kLongestTitle);
  }
}

void addline(qmenu& menu, int32_t id, const str255& text, bool enabled) {
  menu.addline(id, text, qkey{}, enabled ? 1 : 0, 0, 0, 0);
  menu.enable(id, enabled ? 1 : 0);
}

}  // namespace

void stdMessAllOptClickWindows(tqfld* skip, int32_t code, intptr_t wParam, intptr_t lParam) {
  static constexpr int32_t kShowVariables[] = {kEditMethods, tqfVlist::kKind, tqfFvalDlg::kKind};
  const tqwnd* skipped = skip ? tqwfld::windowOf(skip) : nullptr;
  std::vector<tqfld*> fields;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    if (w == skipped || w->wfld == nullptr ||
        std::find(std::begin(kShowVariables), std::end(kShowVariables), w->wfld->kind()) == std::end(kShowVariables))
      continue;
    fields.push_back(w->wfld);
    for (tqfld* at = nullptr; w->wfld->belowChild(at, 1, 1);) fields.push_back(at);
  }
  // A field told may close windows or remove fields.
  for (tqfld* f : fields)
    if (tqfld::isValid(f)) f->WndProc(tqfld::kStdMessage + code, wParam, lParam);
}

tqcFldmenu::tqcFldmenu(int32_t number, const fldfnxn& of, int32_t atline, int16_t atcolumn)
    : tqcmd(kCmdFldmenu), command(number), ref(of, 0, 0), line(atline), column(atcolumn) {}

tqcmd* tqcFldmenu::dup() const { return new tqcFldmenu(command, ref, line, column); }

void tqcFldmenu::setparms(int32_t a, int32_t, int32_t) { command = a; }

void optclick::varpanelines(qmenu& menu, const varpane& pane) {
  qmenu texts;
  if (!texts.open(kVarPaneMenu, kVarPaneMenu)) return;
  const auto line = [&](int32_t id) {
    str255 text;
    texts.gettext(id, text);
    addline(menu, id, text, true);
  };
  line(kVarNew);
  if (pane.inherited) {
    line(kVarOverride);
    if (!pane.plaintask) line(kVarOwnerMethods);
  } else {
    line(kVarDelete);
    if (pane.reinherit) line(kVarInherit);
  }
  if (pane.plaintask) line(kVarTaskMethods);
  texts.close(0, 0);
  menu.addline(0, str255("-", kCsetNative), qkey{}, 0, 0, 0, 0);
}

fmtref optclick::sMMfmtRef;
uchar optclick::sCanDoNotation = 0;
bool optclick::sMMround = false;

void optclick::getfldmenu(qmenu& menu, fldfnxn& ref, int16_t depth, const listcell* cell, const varpane* pane) {
  menu.setcmd(0, new tqcFldmenu(0, ref, cell ? cell->line : 0, cell ? cell->column : 0));
  if (depth == 0) {
    sMMfmtRef = fmtref{};
    sCanDoNotation = 0;
  }
  if (pane != nullptr && pane->edits) varpanelines(menu, *pane);
  const bool valid = tqclientsvc::isvalid(ref);
  str255 name;
  dmcGetname(ref, 1, name);
  settitle(menu, name);
  str255 line;
  rstr(cell ? (cell->row ? kResRowCellName : kResListCellName) : kResName, line);
  line.insertstr(name);
  if (cell) {
    if (!cell->row) line.insertstr(str255(std::to_string(cell->line).c_str(), kCsetNative));
    line.insertstr(str255(cell->name.c_str(), kCsetNative));
  }
  addline(menu, kNameLine, line, valid);
  fldfnxn target;
  const bool chained = valid && dmcGetchain(ref, target, 0);
  if (cell) {
    getMenuLineFromResource(kResValue, line);
    line.insertstr(str255(celltext(ref, *cell).c_str(), kCsetNative));
    addline(menu, kValueLine, line, valid);
  } else if (chained && !target.item) {
    // A reference to another field or variable: the name it refers to.
    chainline(menu, target, depth);
  } else if (!chained || !itemline(menu, target, depth)) {
    // The value (a value item's own): a null one says so, a list shows
    // its line count too.
    fldfnxn r(chained ? target : ref);
    fldval v;
    if (valid) dmcGetfval(r, fftAnyChar, 255, v);
    std::string text = v.isnull() ? std::string() : getValueText(r, 40);
    if (v.isnull()) {
      str255 null;
      rstr(kResNull, null);
      text = std::string(null.view());
    }
    if (lsttype* list = valid && !v.isnull() ? qlistFromFnxn(r) : nullptr) {
      rstr(kResListValue, line);
      line.insertstr(str255(("\"" + text + "\"").c_str(), kCsetNative));
      line.insertstr(str255(std::to_string(list->linecnt()).c_str(), kCsetNative));
    } else {
      getMenuLineFromResource(kResValue, line);
      line.insertstr(str255(text.c_str(), kCsetNative));
    }
    addline(menu, kValueLine, line, valid);
  }
  // The scope: a line that lists its variables.
  int32_t res = kResNoScope;
  int32_t id = kScopeLine;
  bool more = true;
  str255 inserted;
  if (fldfnxn::ishash(ref.fn)) {
    res = kResHashScope;
  } else if (ref.fn == kFnLocalVar) {
    const short parm = parameterof(ref);
    res = parm > 0 ? kResParmScope : kResLocalScope;
    if (parm > 0) {
      id = kParameterLine;
      inserted.assign(str255(std::to_string(parm).c_str(), kCsetNative));
    }
  } else if (isfileclass(ref.fn)) {
    res = kResFileScope;
    more = false;
    if (!dmcGetfilename(ref, inserted)) inserted.clear();
  } else {
    more = false;
    for (const scopetext& t : kScopeTexts)
      if (t.fn == ref.fn) res = t.res, more = t.fn != kFnEventParm;
  }
  rstr(res, line);
  if (!inserted.empty()) line.insertstr(inserted);
  if (more) line.concat(kMore, kCsetNative);
  // A field of a file class: that class's menu as the line's submenu.
  fmtref file;
  if (valid && isfileclass(ref.fn) && tqappfile::isvalid(ref.loc.app)) ref.loc.app->setfromfn(ref.fn, file);
  const bool classmenu = fmtref::isvalid(file);
  addline(menu, id, line, valid && (more || classmenu));
  // Each field's class menu (and its data mode submenu) is a record of its
  // own: a chain may show the fields of several classes at once.
  if (qmenu sub; classmenu && sub.opennew(kClassMenu, str255("", kCsetNative))) {
    getfmtmenu(sub, file, true, true);
    menu.sethier(id, sub);
    sub.close(0, 0);
  }
  // An object of a class, or a list of a table class: that class's methods.
  if (fmtref cls; valid && (componentobject(ref) != nullptr || methodsclass(ref, cls))) {
    str255 methods;
    rstr(kResObjectMethods, methods);
    addline(menu, kObjectMethodsLine, methods, true);
    if (depth == 0) sMMfmtRef = cls;
  }
  // The data type.
  finfotype info;
  if (valid) tqclientsvc::getfinfo(ref, info, nullptr, 0);
  str255 type;
  // A reference that refers to another is an item reference (a local field
  // reference variable keeps its own text, which names its subtype).
  if (chained && !(ref.fn == kFnLocalVar && info.type == kFieldreference))
    rstr(kResItemReference, type);
  else if (valid && info.type != fftNone)
    ffttext(info, ref.loc.app, type);
  if (!type.empty()) {
    if (valid && dmcIsindexed(ref)) {
      str255 indexed;
      rstr(kResIndexed, indexed);
      type.concat("  ", kCsetNative);
      type.concat(indexed);
    }
    if (isfileclass(ref.fn)) type.concat(kMore, kCsetNative);
    addline(menu, kTypeLine, type, valid);
  }
  if (qdebugger::isdebugger && valid) dbgfieldlines(menu, ref);
}

void optclick::chainline(qmenu& menu, fldfnxn& target, int16_t depth) {
  str255 line;
  if (target.isempty1()) {
    rstr(kResRefersToNothing, line);
    addline(menu, kValueLine, line, false);
    return;
  }
  str255 name;
  dmcGetname(target, 1, name);
  rstr(kResRefersTo, line);
  line.insertstr(name);
  addline(menu, kValueLine, line, true);
  if (depth >= kMostNested) return;
  if (qmenu sub; sub.opennew(kFieldMenu + depth + 1, str255("", kCsetNative))) {
    getfldmenu(sub, target, static_cast<int16_t>(depth + 1));
    menu.sethier(kValueLine, sub);
    sub.close(0, 0);
  }
}

bool optclick::itemline(qmenu& menu, fldfnxn& target, int16_t depth) {
  str255 line;
  tqitemref* item = target.getitemref();
  if (item == nullptr || item->isemptyitem(target.loc)) {
    rstr(item == nullptr ? kResRefersToNothing : kResRefersToEmptyItem, line);
    addline(menu, kValueLine, line, false);
    return true;
  }
  if (item->kind() == tqitemref::kValueItem) return false;
  // What the item names, resolved; a variable's own menu follows.
  fldfnxn resolved(target, 1, 1), var;
  str255 name;
  dmcGetname(resolved, 1, name);
  rstr(kResRefersTo, line);
  line.insertstr(name);
  addline(menu, kValueLine, line, true);
  const bool variable = resolvedvariable(resolved, var);
  if (depth == 0) sCanDoNotation = variable ? 0 : 1;
  if (depth >= kMostNested || !variable) return true;
  if (qmenu sub; sub.opennew(kFieldMenu + depth + 1, str255("", kCsetNative))) {
    getfldmenu(sub, var, static_cast<int16_t>(depth + 1));
    menu.sethier(kValueLine, sub);
    sub.close(0, 0);
  }
  return true;
}

tqitemref* optclick::notationtarget(fldfnxn& ref, fldfnxn& target) {
  if (!tqclientsvc::isvalid(ref) || !dmcGetchain(ref, target, 0)) return nullptr;
  tqitemref* item = target.getitemref();
  if (item == nullptr || item->isemptyitem(target.loc) || item->kind() == tqitemref::kValueItem) return nullptr;
  fldfnxn resolved(target, 1, 1), var;
  return resolvedvariable(resolved, var) ? nullptr : item;
}

bool optclick::objectclassof(fldfnxn& ref, fmtref& cls) {
  finfotype info;
  str255 name;
  if (!dmcGetftyp(ref, info, &name) || (info.type != kObject && info.type != fftObjectReference) || name.empty())
    return false;
  fmtref found;
  short type = 0;
  if (!found.findfromfullname(name, ref.loc.app, &type, 0) || type != kFmtObject) return false;
  cls = found;
  return true;
}

bool optclick::methodsclass(fldfnxn& ref, fmtref& cls) {
  // A list that belongs to an instance of a table class.
  if (lsttype* list = qlistFromFnxn(ref)) {
    appinst* owner = list->getinst();
    if (owner != nullptr && superinst::isvalid(owner)) {
      const fmtref& of = owner->getfref();
      fmtty type = 0;
      if (of.app) of.app->getty(of.cls, type);
      if (type == kFmtTable && !tqappfile::istempnumber(of.cls)) {
        cls = of;
        return true;
      }
    }
  }
  return getFrefForObjectVar(ref, cls);
}

bool optclick::getFrefForObjectVar(fldfnxn& ref, fmtref& cls) {
  if (objectclassof(ref, cls)) return true;
  // Else the class of the instance the object or object reference holds.
  finfotype info;
  if (!dmcGetftyp(ref, info, nullptr) || (info.type != kObject && info.type != fftObjectReference)) return false;
  fldval* held = nullptr;
  if (!dmcGetfvalp(ref, held) || held == nullptr) return false;
  objectinst* inst = held->getobjectinst();
  if (inst == nullptr || !superinst::isvalid(inst) || !fmtref::isvalid(inst->getfref())) return false;
  fmtty type = 0;
  inst->getfref().app->getty(inst->getfref().cls, type);
  if (type != kFmtObject) return false;
  cls = inst->getfref();
  return true;
}

objectinst* optclick::componentobject(fldfnxn& ref) {
  finfotype info;
  if (!dmcGetftyp(ref, info, nullptr) || (info.type != kObject && info.type != fftObjectReference)) return nullptr;
  fldval* held = nullptr;
  if (!dmcGetfvalp(ref, held) || held == nullptr) return nullptr;
  objectinst* inst = held->getobjectinst();
  methcomp::compinfo component;
  return inst != nullptr && superinst::isvalid(inst) && methcomp::infoof(inst, component) ? inst : nullptr;
}

bool optclick::isopen(const fmtref& cls) {
  // A search class is open while it is the current search.
  fmtty type = 0;
  if (cls.app) cls.app->getty(cls.cls, type);
  if (type == kFmtSearch) {
    const fmtref& current = threadGMvars::current().srchclass;
    return current.app == cls.app && current.cls == cls.cls;
  }
  for (appinst* at = nullptr; appinst::next(at, cls.app, 0, 0);)
    if (at->getfref().cls == cls.cls) return true;
  return false;
}

namespace {
// The data mode of file class number fn of lib, as its line of the data
// mode menu shows it (the file class's own mode read as closed when it
// cannot be read).
dmdtype datamode(tqappfile* lib, int32_t fn) {
  dmdtype mode = kDmdClosed;
  lib->getdmd(nullptr, fn, mode);
  return mode == kDmdOwn ? kDmdClosed : mode;
}

bool ismainfile(tqappfile* lib, int32_t fn) {
  const fldfnxn& main = threadGMvars::current().mainfile;
  return main.fn == fn && main.loc.app == lib;
}

// The text of a class menu line.
str255 text(int32_t id) {
  str255 t;
  rstr(kResFirstClassLine + id - 3000, t);
  return t;
}

// A file class's main file line and data mode line with its submenu.
void filelines(qmenu& menu, const fmtref& cls, int32_t fn) {
  const dmdtype mode = datamode(cls.app, fn);
  const bool main = ismainfile(cls.app, fn);
  addline(menu, optclick::kMainFileLine, text(optclick::kMainFileLine), mode <= kDmdReadOnly);
  menu.check(optclick::kMainFileLine, main ? 1 : 0);
  qmenu modes;
  const int32_t current = optclick::kFirstModeLine + std::clamp<dmdtype>(mode, kDmdReadWrite, kDmdClosed);
  // Titled as its line in the class menu: the mode the class has.
  if (!modes.opennew(optclick::kDataModeMenu, text(current))) return;
  for (int32_t id = optclick::kFirstModeLine; id <= optclick::kLastModeLine; ++id) {
    // The modes without a data file cannot be the main file's.
    const bool withoutdata = id - optclick::kFirstModeLine >= kDmdMemory;
    addline(modes, id, text(id), !(main && withoutdata));
    modes.check(id, id == current ? 1 : 0);
  }
  // Picked from a field's menu, a mode comes back as the class menu's
  // lines do, so that it is set for the field's class.
  if (tqcmd* c = menu.getcmd(0)) modes.setcmd(0, c->dup());
  addline(menu, optclick::kDataModeMenu, text(current), true);
  menu.sethier(optclick::kDataModeMenu, modes);
  modes.close(0, 0);
}
}  // namespace

void optclick::getfmtmenu(qmenu& menu, const fmtref& cls, bool open, bool command) {
  fmtty type = 0;
  if (cls.app) cls.app->getty(cls.cls, type);
  int32_t fn = 0;
  if (cls.app) cls.app->getfn(cls.cls, fn);
  if (command) {
    locptype lib;
    lib.app = cls.app;
    fldfnxn file;
    file.set(lib, fn, 0);
    menu.setcmd(0, new tqcFldmenu(0, file, 0, 0));
  }
  str255 name, line;
  if (cls.app) cls.app->getname(cls.cls, name);
  // Titled with the class's name, as a field menu is with its name.
  settitle(menu, name);
  appfmt::gettyname(type, 0, 0, line);
  line.concat("  ", kCsetNative);
  line.concat(name);
  addline(menu, kClassTitleLine, line, false);
  static constexpr fmtty kHasMethods[] = {kFmtWindow, kFmtReport, kFmtMenu, kFmtTask, kFmtCode,
                                          kFmtToolbar, kFmtTable, kFmtObject, kFmtRemoteTask, kFmtRemoteForm};
  const bool methods = std::find(std::begin(kHasMethods), std::end(kHasMethods), type) != std::end(kHasMethods);
  addline(menu, kOpenClassLine, text(kOpenClassLine), true);
  tqfFmtref* editor = nullptr;
  addline(menu, kCloseEditorsLine, text(kCloseEditorsLine), next(editor, cls, 1, 1));
  str255 opening;
  rstr(type > 0 && type < 8 ? kResOpenByType + type : kResOpenOther, opening);
  const bool opens = open && type != kFmtCode && type != kFmtSchema && type != kFmtTable && type != kFmtQuery;
  addline(menu, kOpenByTypeLine, opening, opens);
  menu.check(kOpenByTypeLine, isopen(cls) ? 1 : 0);
  addline(menu, kDeleteLine, text(kDeleteLine), type != kFmtFile);
  addline(menu, kMethodsLine, text(kMethodsLine), methods);
  addline(menu, kManagerLine, text(kManagerLine), methods);
  if (type == kFmtFile && fn > 0) filelines(menu, cls, fn);
}


int16_t optclick::selfmtmenu(int32_t line, fmtref& cls) {
  fmtty type = 0;
  if (cls.app) cls.app->getty(cls.cls, type);
  switch (line) {
    case kOpenClassLine: return cls.dofcmd(kClassCmdOpen, nullptr);
    case kCloseEditorsLine: return cls.dofcmd(kClassCmdCloseEditors, nullptr);
    case kOpenByTypeLine:
      if (isopen(cls) && type == kFmtMenu) return cls.dofcmd(kClassCmdOpenMenu, nullptr);
      if (isopen(cls) && type == kFmtSearch) return cls.dofcmd(kClassCmdOpenSearch, nullptr);
      return cls.dofcmd(kClassCmdOpenByType, nullptr);
    case kDeleteLine: {
      str255 name, question;
      if (cls.app) cls.app->getname(cls.cls, name);
      rstr(kAskDelete, question);
      question.insertstr(name);
      if (!noyesText(kAskDelete, question, 1)) return 0;
      return cls.dofcmd(kClassCmdDelete, nullptr);
    }
    case kMethodsLine: return cls.dofcmd(kClassCmdMethods, nullptr);
    case kManagerLine: return cls.dofcmd(kClassCmdManager, nullptr);
    default: break;
  }
  int32_t fn = 0;
  if (type == kFmtFile && cls.app) cls.app->getfn(cls.cls, fn);
  if (fn <= 0) return 0;
  if (line == kMainFileLine) {
    if (datamode(cls.app, fn) > kDmdReadOnly) return kErrMainNotData;
    // Named as a method names it, with the library's data channel.
    str255 name;
    cls.app->getname(cls.cls, name);
    locptype loc;
    loc.setfref(cls.app, 0);
    fldfnxn ref;
    if (!sqctype::getfn(loc, name, ref, 1)) return 0;
    threadGMvars::current().setcprm(ref);
    return 0;
  }
  if (line < kFirstModeLine || line > kLastModeLine) return 0;
  const dmdtype mode = line - kFirstModeLine;
  if (mode >= kDmdMemory && ismainfile(cls.app, fn)) return kErrMainNotData;
  return cls.app->setdmd(nullptr, fn, mode);
}

void optclick::selfldmenu(int32_t number, fldfnxn& ref, int32_t line, int16_t column) {
  switch (number) {
    case kScopeLine: doVlist(ref, 0, 0); return;
    case kParameterLine: doVlist(ref, 0, 1); return;
    case kObjectMethodsLine: {
      // The class the menu found, else (a line run without its menu) the
      // one found now.
      fmtref cls = sMMround ? sMMfmtRef : fmtref{};
      sMMfmtRef = fmtref{};
      if (objectinst* object = componentobject(ref)) say(openMethManager(object));
      else if (fmtref::isvalid(cls) || methodsclass(ref, cls)) say(openMethManager(cls));
      return;
    }
    case kNameLine: {
      // A notation item referred to opens in the notation inspector.
      fldfnxn target;
      const bool notation = !sMMround || sCanDoNotation != 0;
      if (tqitemref* item = notation ? notationtarget(ref, target) : nullptr) {
        say(doNotationInspector(item));
        return;
      }
      // An object: the variables of the instance it holds (nothing for an
      // object without one); any other value: its value window.
      finfotype info;
      if (tqclientsvc::isvalid(ref) && dmcGetftyp(ref, info, nullptr) &&
          (info.type == kObject || info.type == fftObjectReference)) {
        fldval* held = nullptr;
        objectinst* inst = dmcGetfvalp(ref, held) && held ? held->getobjectinst() : nullptr;
        if (inst == nullptr || !superinst::isvalid(inst)) return;
        fldfnxn holder(ref);
        inst->setfnxn(holder, nullptr, 0);
        fldfnxn ivars;
        ivars.loc = locptype(inst, inst->getfref());
        ivars.fn = kFnInstVar;
        doVlist(ivars, 0, 0);
        return;
      }
      say(doFval(ref, kNameLine, line, column, 0, 0));
      return;
    }
    case kValueLine:
      if (qdebugger::isdebugger) qdebugger::selfldmenu(109, nullptr, ref);
      return;
    case kTypeLine:
      // A field of a file class: that class's editor.
      if (isfileclass(ref.fn) && ref.loc.app) {
        str255 name;
        if (!dmcGetfilename(ref, name)) return;
        fmtref cls;
        if (classnamed(std::string(name.view()), ref.loc, cls)) cls.dofcmd(kClassCmdOpen, nullptr);
      }
      return;
    default:
      if (number >= kOpenClassLine && number <= kLastClassMenuLine && isfileclass(ref.fn)) {
        // A line of the file class's menu, the scope line's submenu.
        fmtref file;
        if (tqappfile::isvalid(ref.loc.app)) ref.loc.app->setfromfn(ref.fn, file);
        if (!fmtref::isvalid(file)) return;
        say(selfmtmenu(number, file));
        return;
      }
      if (number >= 3460 && number <= 3470) qdebugger::selfldmenu(number, nullptr, ref);
      return;
  }
}

namespace {
// The text drawn under a point of a field while the debugger is open, the
// character under the point (from 1), and where its names resolve: the
// field's location or, where the debugger shows a method of the field's
// class, that run's (its local variables too).
struct clicked {
  std::string text;
  int32_t pos = 0;
  locptype loc;
};
bool textunder(tqfld* field, const qpoint& at, clicked& c) {
  if (!qdebugger::isdebugger || field == nullptr || !field->haswindow()) return false;
  if (!optclick::capture(field->hwnd(), at, c.text, c.pos)) return false;
  field->getLocp(c.loc, 0);
  if (tqcSeqn* shown = qdebugger::stkcmd; shown && tqcSeqn::isvalid(shown) && shown->cref.app == c.loc.app &&
                                          shown->cref.cls + locptype::kClassBase == c.loc.cls)
    c.loc = shown->loc;
  return true;
}
// Offers take the word under the point, a dotted name whole; when take
// refuses it and the text has separators, the part of it under the point.
// A word refused is offered again reaching over the next character and
// the word after it, as a plain name (plain set), while that makes it
// longer and it is no longer than a name may be.
template <class Take>
bool eachword(const clicked& c, Take take) {
  for (const bool parts : {false, true}) {
    std::string text = c.text;
    if (parts && !optclick::stripchchar(text)) break;
    std::string word;
    if (!optclick::wordat(text, c.pos, word)) continue;
    size_t start = static_cast<size_t>(c.pos - 1), end = start;
    skipword(text, start, false);
    skipword(text, end, true);
    for (bool plain = false;; plain = true) {
      if (take(word, plain)) return true;
      const size_t was = end;
      if (end + 1 >= text.size()) break;
      ++end;
      skipword(text, end, true);
      if (end == was || end - start + 1 > optclick::kLongestName) break;
      word = text.substr(start, end - start + 1);
    }
  }
  return false;
}
// A name at a location: in one of its forms, or as a plain name only.
bool namedhere(const std::string& word, bool plain, const locptype& loc, fldfnxn& ref, optclick::listcell& cell) {
  cell = optclick::listcell{};
  return plain ? simplename(loc, word, ref) : optclick::resolvename(word, loc, ref, &cell);
}
// The tip's hot square around the point, and how far below it shows.
constexpr int16_t kTipHot = 5, kTipBelow = 16;
}  // namespace

bool optclick::valuetip(tqfld* field, const qpoint& at, FLDtoolTip& tip) {
  clicked c;
  if (!textunder(field, at, c)) return false;
  return eachword(c, [&](const std::string& word, bool plain) {
    fldfnxn ref;
    listcell cell;
    if (!namedhere(word, plain, c.loc, ref, cell)) return false;
    tip.text = str255(tiptext(word, ref, cell.column > 0 ? &cell : nullptr).c_str(), kCsetNative);
    tip.rect = qrect{static_cast<int16_t>(at.v - kTipHot), static_cast<int16_t>(at.h - kTipHot),
                     static_cast<int16_t>(at.v + kTipHot), static_cast<int16_t>(at.h + kTipHot)};
    tip.v = at.v + kTipBelow;
    tip.h = at.h;
    tip.filled = 1;
    return true;
  });
}

bool optclick::dofmtmenu(tqfld* field, fmtref& cls, const qpoint& at) {
  qmenu menu;
  if (!dbgopenmenu(menu, kClassMenu)) return false;
  getfmtmenu(menu, cls, true);
  const int32_t picked = menu.popup(field->hwnd(), at);
  menu.close(0, 0);
  say(selfmtmenu(picked, cls));
  return true;
}

bool optclick::dofldmenu(tqfld* field, fldfnxn& ref, const qpoint& at, const listcell* cell, const varpane* pane,
                         int32_t* panecommand) {
  if (panecommand != nullptr) *panecommand = 0;
  qmenu menu;
  if (!dbgopenmenu(menu, kFieldMenu)) return false;
  getfldmenu(menu, ref, 0, cell, pane);
  qpoint below = at;
  below.v = static_cast<int16_t>(below.v + 4);
  int16_t from = 0;
  const int16_t own = menu.index();
  const int32_t picked = menu.popup(field->hwnd(), below, &from);
  // A line of a nested menu runs for the reference that menu shows.
  tqcmd* chosen = picked != 0 ? pickedcommand(from, picked) : nullptr;
  menu.close(0, 0);
  const bool paneline =
      pane != nullptr && pane->edits && from == own && picked >= kVarNew && picked <= kVarTaskMethods;
  if (paneline && panecommand != nullptr) {
    // The variable pane runs its own lines.
    *panecommand = picked;
  } else if (chosen != nullptr && chosen->kind == kCmdFldmenu) {
    auto* c = static_cast<tqcFldmenu*>(chosen);
    sMMround = from == own;
    selfldmenu(c->command, c->ref, c->line, c->column);
    sMMround = false;
  }
  sMMfmtRef = fmtref{};
  delete chosen;
  return true;
}

tqcmd* optclick::pickedcommand(int16_t record, int32_t id) {
  mhantype* r = qmenu::record(record);
  const int16_t n = r ? r->findline(id) : 0;
  return n ? mbarcmd(r, n, qkey{}, 0) : nullptr;
}

namespace {
// The captured word resolved and acted on: a name's field menu, else a
// class's name its class menu; false when it is neither.
bool endoptdown(tqfld* field, const clicked& c, const qpoint& at) {
  return eachword(c, [&](const std::string& word, bool plain) {
    fldfnxn ref;
    optclick::listcell cell;
    if (namedhere(word, plain, c.loc, ref, cell))
      return optclick::dofldmenu(field, ref, at, cell.column > 0 ? &cell : nullptr);
    fmtref cls;
    return optclick::classnamed(word, c.loc, cls) && optclick::dofmtmenu(field, cls, at);
  });
}
}  // namespace

bool optclick::doOptionClick(tqfld* field, const qpoint& at) {
  clicked c;
  return textunder(field, at, c) && endoptdown(field, c, at);
}
