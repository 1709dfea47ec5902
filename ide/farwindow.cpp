// The find and replace window: opening it with texts and a library, the
// options read from and saved to configuration group 35, the actions of its
// buttons over the selected libraries and classes, Find again, and the
// title that says what is searched.

#include "ide/farwindow.h"

#include <algorithm>
#include <cctype>

#include <new>
#include <string>

#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/text/machine.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/data/cdeftype.h"
#include "core/data/lsttype.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "ide/farlog.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "ide/idedialog.h"
#include "ide/methedit.h"
#include "platform/dlgdraw.h"
#include "platform/tqwnd.h"

// The window object sets this pointer in its constructor and clears it in its destructor. The
// search state below lives longer: doFindAndReplace makes it the first time, the window's
// destructor leaves it alone, and only termFindAndReplace frees it.
tqfFindAndReplace* gFindAndReplace = nullptr;
FARseqsvarstype* seqsvars = nullptr;
// False once the user ticked the box that stops the question before the log
// is cleared; asked again after shut-down. Main thread only.
static bool gFARaskClearLog = true;

namespace {

constexpr int32_t kMsgNoFindText = 2869;
constexpr int32_t kMsgClearLog = 15905;
// The caption of the box that stops the question.
constexpr int32_t kMsgDontAskAgain = 15024;
constexpr int32_t kMsgTooManyWindows = 22275;
constexpr int32_t kMaxWindows = 31;
constexpr qrect kDefaultRect{90, 120, 90 + 407, 120 + 559};
constexpr int32_t kLocOneLibrary = 3141;
constexpr int32_t kLocSomeLibraries = 3142;
constexpr int32_t kLocAllLibraries = 3143;
constexpr int32_t kLocOneClass = 3145;
constexpr int32_t kLocSomeClasses = 3146;
constexpr int32_t kLocAllClasses = 3147;
constexpr int32_t kLocTitle = 3148;
// What a replacement at the selected log lines names as searched.
constexpr int32_t kLocSelectedLines = 15973;
// What the method editor's method searched names: its selected lines, or
// all of it.
constexpr int32_t kLocSelectedMethodLines = 3149, kLocEditorMethod = 19946;
constexpr size_t kClassNameCut = 128;

// Option bits of configuration item 3000.
constexpr int32_t kCfgCaseSensitive = 0x01;
constexpr int32_t kCfgWholeWord = 0x02;
constexpr int32_t kCfgReplaceAtLog = 0x04;
constexpr int32_t kCfgRegex = 0x08;

// Writes through seqsvars, so the state must exist before a window is built or a box is clicked.
// From options 0x0B, switching kOptIgnoreCase (0x08) off leaves 0x03.
void setoption(uchar bit, bool on) {
  if (on) seqsvars->options |= bit;
  else seqsvars->options &= static_cast<uchar>(~bit);
}

// Sorts the class lines of a library by their classes' names (letter case
// ignored).
void sortbyname(tqappfile* lib, std::vector<tqfFindAndReplace::classline>& lines) {
  // The lines hold class numbers only, so the name is fetched from the library for each
  // comparison. A renamed class therefore finds its new place with the next sort, but the library
  // must be open while this runs.
  const auto key = [lib](int32_t cls) {
    str255 name;
    lib->getname(cls, name);
    std::string k(name.view());
    // The cast to unsigned char comes first because tolower is undefined for negative values,
    // which bytes above 127 have where char is signed.
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
  };
  std::stable_sort(lines.begin(), lines.end(), [&](const auto& a, const auto& b) { return key(a.cls) < key(b.cls); });
}

void message(int32_t number) {
  str255 text;
  rstr(number, text);
  okText(number, text);
}

}  // namespace

// Needs seqsvars to exist already. The new object is reached through gFindAndReplace, which is why
// doFindAndReplace drops the result of its new expression. While setup is false setWindowTitle
// returns at once, so no title is built before the library lists are complete.
tqfFindAndReplace::tqfFindAndReplace(tqappfile* library, int32_t cls, const strxxx* findText,
                                     const strxxx* replaceText)
    : tqwfld(kWindowNumber) {
  gFindAndReplace = this;
  // The options as they were last saved.
  int32_t stored = 0;
  CFGgetConfigLong(cfgFindReplace, kItemOptions, stored, 0);
  // The saved bit means case sensitive while the state's bit means ignore case, so this one is
  // inverted. A stored 0 gives ignored case, no whole word and no regular expression; a stored
  // 0x0A gives whole word and regular expression with case still ignored.
  setoption(FARseqsvarstype::kOptIgnoreCase, !(stored & kCfgCaseSensitive));
  setoption(FARseqsvarstype::kOptWholeWord, (stored & kCfgWholeWord) != 0);
  setoption(FARseqsvarstype::kOptRegex, (stored & kCfgRegex) != 0);
  if (stored & kCfgReplaceAtLog) flags |= kFlagReplaceAtLog;
  qrect r{};
  CFGgetConfigRect(cfgFindReplace, r);
  // The first time, the size the window's drawing is laid out for.
  if (r.right <= r.left || r.bottom <= r.top) r = kDefaultRect;
  window = new tqwnd(this, r, 0, 0);
  setWind(window);
  // The field fills the window, which its drawing paints (ide/farpaint.cpp).
  if (setupInWindow()) setBackgroundFill(0, 0, dlgdraw::kBackground);
  // A find text given without a replace text empties the replace text left from an earlier search.
  // With no find text both texts of the state stay as they were.
  if (findText != nullptr) {
    seqsvars->findtext.assign(*findText);
    if (replaceText != nullptr) seqsvars->replacetext.assign(*replaceText);
    else seqsvars->replacetext.clear();
  }
  // The find pane: the texts with their histories, the option boxes.
  findhistory.setConfigOffsetAndGroup(FARcomboBoxHandler::kFindBase, cfgFindReplace);
  replacehistory.setConfigOffsetAndGroup(FARcomboBoxHandler::kReplaceBase, cfgFindReplace);
  findhistory.initialise(&findbox, FARcomboBoxHandler::kCapacity);
  replacehistory.initialise(&replacebox, FARcomboBoxHandler::kCapacity);
  if (findText != nullptr) {
    findhistory.insertNewLine(seqsvars->findtext);
    findbox.text.assign(seqsvars->findtext);
    replacehistory.insertNewLine(seqsvars->replacetext);
    replacebox.text.assign(seqsvars->replacetext);
  }
  // The boxes mirror the option bits; click changes both together, and setupSearchOptions does not
  // copy the boxes again before a run.
  boxes[kBoxCaseSensitive] = !(seqsvars->options & FARseqsvarstype::kOptIgnoreCase);
  boxes[kBoxWholeWord] = (seqsvars->options & FARseqsvarstype::kOptWholeWord) != 0;
  boxes[kBoxReplaceAtLog] = (flags & kFlagReplaceAtLog) != 0;
  boxes[kBoxRegex] = (seqsvars->options & FARseqsvarstype::kOptRegex) != 0;
  // The library and class pane: the open libraries, the given one chosen
  // (none given: the top library). Without a class every class line of
  // every library is selected; with one, that class of that library.
  if (library == nullptr) gNextApp(library);
  for (tqappfile* lib = nullptr; gNextApp(lib);) {
    libline line = makelibline(lib);
    line.selected = lib == library;
    // A class number counts only within its own library: the same number in another library must
    // not be selected, hence the test of line.selected beside it.
    for (classline& c : line.classes) c.selected = cls == 0 || (line.selected && c.cls == cls);
    libraries.push_back(std::move(line));
  }
  sortlibraries();
  CFGgetConfigLong(cfgFindReplace, kItemTabPane, tabpane, 1);
  setup = true;
  setWindowTitle();
}

tqfFindAndReplace::~tqfFindAndReplace() {
  if (gFindAndReplace == this) gFindAndReplace = nullptr;
  findhistory.save();
  replacehistory.save();
  delete window;
}

bool tqfFindAndReplace::findAgainOk() { return gFindAndReplace != nullptr && gFindAndReplace->findEnabled; }

// Only the boxes receive the texts here; setupSearchOptions carries them into seqsvars when a run
// starts. The library becomes the sole selection with all its classes, but if it is not in the
// list the selection stays as it was, so the caller updates the list first.
void tqfFindAndReplace::setSearchInfo(tqappfile* library, const strxxx& findText, const strxxx& replaceText) {
  findhistory.insertNewLine(findText);
  findbox.text.assign(findText);
  replacehistory.insertNewLine(replaceText);
  replacebox.text.assign(replaceText);
  bool listed = false;
  for (const libline& l : libraries) listed = listed || l.library == library;
  if (listed) {
    for (libline& l : libraries) {
      l.selected = l.library == library;
      if (l.selected)
        for (classline& c : l.classes) c.selected = true;
    }
  }
  setWindowTitle();
}

// Moves the texts from the boxes into the state. An empty find text shows its message and returns
// false, and by then the state already holds the new texts.
bool tqfFindAndReplace::setupSearchOptions() {
  findhistory.insertNewLine(findbox.text);
  replacehistory.insertNewLine(replacebox.text);
  seqsvars->findtext.assign(findbox.text);
  seqsvars->replacetext.assign(replacebox.text);
  if (seqsvars->findtext.len() == 0) {
    message(kMsgNoFindText);
    return false;
  }
  return true;
}

// Runs one mode and returns 0, or the number of the message that refused it; the hits are left in
// seqsvars->hitcount. The replacement at log lines is tried first, then the method editor's
// method, then the selected classes. kFlagRunning is set throughout and each way out after that
// point must clear it, or classChanged would stop sorting its lines.
int16_t tqfFindAndReplace::doFARaction(eFARseqsmode mode, bool restart) {
  const bool single = mode == kFARfind || mode == kFARreplace;
  // The limit holds only for the modes that stop at a hit. With 31 windows open Find and Replace
  // are refused, while Find all and Replace all still run.
  if (single && tqwnd::count() >= kMaxWindows) {
    message(kMsgTooManyWindows);
    return kMsgTooManyWindows;
  }
  tabpane = 1;
  flags |= kFlagRunning;
  // The modes that go through everything always begin anew. Find and Replace without restart keep
  // the cursor, which is how a search goes on from its last hit.
  if (!single || restart) {
    seqsvars->item.zero();
    seqsvars->options |= FARseqsvarstype::kOptRestart;
  }
  int32_t selected = 0;
  for (const libline& l : libraries) selected += l.selected ? 1 : 0;
  setoption(FARseqsvarstype::kOptAllClasses, selected > 1);
  if (!setupSearchOptions()) {
    flags &= static_cast<uchar>(~kFlagRunning);
    return kMsgNoFindText;
  }
  // This comes before the method editor's test, so a ticked replace-at-log box wins over the
  // editor's method. It needs no library list, as each log line names its own class.
  if (mode == kFARreplaceAll && (flags & kFlagReplaceAtLog)) {
    replaceAtLog();
    flags &= static_cast<uchar>(~kFlagRunning);
    return 0;
  }
  // Libraries opened or closed since: the lists follow first.
  updateLibList();
  // The method editor's method alone, in the class the editor shows.
  setFindUsingMethodEditor();
  if (boxes[kBoxMethodEditor] && mMethodEditor != nullptr) {
    seqsvars->methodeditor = mMethodEditor;
    seqsvars->selectedonly = boxes[kBoxSelectedLines];
    str255 where;
    rstr(boxes[kBoxSelectedLines] ? kLocSelectedMethodLines : kLocEditorMethod, where);
    seqsvars->find({mMethodEditor->getfref()}, mode, where);
    // Cleared straight after the run, since a pointer left here would confine the next run over
    // classes to this editor's method.
    seqsvars->methodeditor = nullptr;
    // The editor behind shows its method as the class now holds it (what
    // was typed there went into the class before the run).
    if (seqsvars->hitcount != 0 && seqsvars->replacing) mMethodEditor->activated();
    flags &= static_cast<uchar>(~kFlagRunning);
    return 0;
  }
  std::vector<fmtref> classes;
  // Set above only when more than one library is selected: two give true, one gives false.
  const bool all = (seqsvars->options & FARseqsvarstype::kOptAllClasses) != 0;
  FARfoundItem walk;
  int32_t line = 1;
  const FARfoundItem& cursor = seqsvars->item;
  if (cursor.restartline != 0 && !cursor) {
    // The class the cursor stood on was deleted: the walk starts at the one
    // that took its line.
    for (size_t l = 0; l < libraries.size(); ++l)
      if (libraries[l].library == cursor.library) line = static_cast<int32_t>(l + 1);
    walk.classline = cursor.restartline - 1;
    walk.incSearchClass(libraries, line, all);
  } else {
    walk.setSearchClass(libraries, line, all);
  }
  // The classes are gathered before the run starts, so classChanged can add or erase lines in the
  // lists during the run without disturbing the walk.
  for (; !!walk; walk.incSearchClass(libraries, line, all)) classes.push_back(walk.classref);
  str255 where;
  int32_t libs = 0, count = 0;
  getSearchLocationString(where, libs, count, false);
  seqsvars->find(classes, mode, where);
  flags &= static_cast<uchar>(~kFlagRunning);
  // Classes renamed or added while it ran take their places.
  for (libline& l : libraries)
    if (gIsOpenApp(l.library)) sortbyname(l.library, l.classes);
  return 0;
}

// Makes one targeted run for each selected log line that names a place. The line numbers are
// gathered first, since the runs add to the log they are read from.
void tqfFindAndReplace::replaceAtLog() {
  FARseqsvarstype& state = *seqsvars;
  str255 where;
  rstr(kLocSelectedLines, where);
  int32_t before = 0;
  FALsetupLogList(state, kFARreplace, true, before, where, false);
  // The selected lines of the log as it was: each run adds lines after.
  std::vector<int32_t> lines;
  for (int32_t line = 1; gFALlogList && line <= before; ++line)
    if (gFALlogList->islinesel(line, 0)) lines.push_back(line);
  int32_t hits = 0, failures = 0;
  for (int32_t line : lines) {
    FARfoundItem logged;
    // Selected lines that hold no found item, or an empty one, are passed over.
    if (!FALgetFoundItem(line, logged) || !logged) continue;
    state.item = logged;
    // doFARaction has just set the restart option for replace all. Left on, it would send the run
    // to the first class instead of the place the log line names.
    state.options &= static_cast<uchar>(~FARseqsvarstype::kOptRestart);
    state.find({logged.classref}, kFARreplace, where, true);
    hits += state.hitcount;
    failures += state.failcount;
  }
  // The state's counts belong to a single run, so the totals are put back before the summary is
  // written. Three lines with 1, 0 and 1 hits are summed up as 2.
  state.hitcount = hits;
  state.failcount = failures;
  if (hits != 0) FALredrawFields(before);
  state.writeSummary();
  bellp();
}

// Buttons return the result of their run, boxes return 0. An option box writes its bit at once, so
// the next run uses it; the two method editor boxes are ignored while they are not enabled.
int16_t tqfFindAndReplace::click(short field, bool on) {
  switch (field) {
    case kFind: return doFARaction(kFARfind, false);
    case kFindAll: return doFARaction(kFARfindAll, false);
    case kReplace: return doFARaction(kFARreplace, false);
    case kReplaceAll: return doFARaction(kFARreplaceAll, false);
    case kFindFromStart: return doFARaction(kFARfind, true);
    case kBoxCaseSensitive:
      boxes[field] = on;
      setoption(FARseqsvarstype::kOptIgnoreCase, !on);
      return 0;
    case kBoxWholeWord:
      boxes[field] = on;
      setoption(FARseqsvarstype::kOptWholeWord, on);
      return 0;
    case kBoxRegex:
      boxes[field] = on;
      setoption(FARseqsvarstype::kOptRegex, on);
      return 0;
    case kBoxReplaceAtLog:
      boxes[field] = on;
      if (on) flags |= kFlagReplaceAtLog;
      else flags &= static_cast<uchar>(~kFlagReplaceAtLog);
      return 0;
    case kBoxMethodEditor:
      if (!methodboxenabled()) return 0;
      boxes[field] = on;
      setFindUsingMethodEditor();
      return 0;
    case kBoxSelectedLines:
      if (!selectedboxenabled()) return 0;
      boxes[field] = on;
      setWindowTitle();
      return 0;
    default:
      return 0;
  }
}

// classCount is filled only when exactly one library is selected, and setWindowTitle relies on
// that. With two of three libraries selected the counts are 2 and 0 and the text is the one for
// some libraries; with none selected the text is empty.
void tqfFindAndReplace::getSearchLocationString(str255& text, int32_t& libraryCount, int32_t& classCount,
                                                bool withTitle) {
  text.clear();
  libraryCount = classCount = 0;
  const libline* one = nullptr;
  for (const libline& l : libraries) {
    if (!l.selected) continue;
    ++libraryCount;
    one = &l;
  }
  if (libraryCount == 1) {
    const classline* chosen = nullptr;
    for (const classline& c : one->classes) {
      if (!c.selected) continue;
      ++classCount;
      chosen = &c;
    }
    const str255& name = one->library->getinternalname();
    if (classCount == 0) {
      rstr(kLocOneLibrary, text);
      text.insertstr(name);
    } else if (classCount == 1) {
      str255 cname;
      one->library->getname(chosen->cls, cname);
      std::string full = std::string(name.view()) + static_cast<char>(sepch) +
                         std::string(cname.view()).substr(0, kClassNameCut);
      rstr(kLocOneClass, text);
      text.insertstr(str255(full.c_str(), kCsetNative));
    } else {
      // A count of one was dealt with above, so a library whose only class is selected shows that
      // class's name and not the text for all classes.
      rstr(classCount == static_cast<int32_t>(one->classes.size()) ? kLocAllClasses : kLocSomeClasses, text);
      text.insertstr(name);
    }
  } else if (libraryCount > 1) {
    rstr(libraryCount == static_cast<int32_t>(libraries.size()) ? kLocAllLibraries : kLocSomeLibraries, text);
  }
  if (!withTitle) return;
  str255 titled;
  rstr(kLocTitle, titled);
  if (text.len() > 0) titled.concat(": ", kCsetNative), titled.concat(text);
  text.assign(titled);
}

// Also decides which buttons are enabled, so it must run after each change to the selection or to
// the method editor boxes.
void tqfFindAndReplace::setWindowTitle() {
  if (!setup) return;
  if (boxes[kBoxMethodEditor] && mMethodEditor != nullptr) {
    rstr(kLocTitle, title);
    str255 what;
    rstr(boxes[kBoxSelectedLines] ? kLocSelectedMethodLines : kLocEditorMethod, what);
    title.concat(str255(": ", kCsetNative));
    title.concat(what);
    if (window != nullptr) window->settitle(idedialog::platform(title));
    // A method editor's method is searched only as a whole. Since findAgainOk reads findEnabled,
    // Find again is off as well while that box is ticked.
    findEnabled = replaceEnabled = findFromStartEnabled = false;
    findAllEnabled = replaceAllEnabled = true;
    return;
  }
  int32_t libs = 0, classes = 0;
  getSearchLocationString(title, libs, classes, true);
  if (window != nullptr) window->settitle(idedialog::platform(title));
  // Several libraries enable the buttons whatever classes are selected in them; a single library
  // needs at least one selected class.
  const bool enabled = libs > 1 || (libs == 1 && classes > 0);
  findEnabled = findAllEnabled = replaceEnabled = replaceAllEnabled = findFromStartEnabled = enabled;
}

namespace {

// Whether the editor's window is still open.
bool editoropen(const tqfMethodEditor* editor) {
  for (tqwnd* w = nullptr; editor && tqwnd::nextWindow(w);)
    if (tqfMethodEditor::ofwindow(w) == editor) return true;
  return false;
}

}  // namespace

void tqfFindAndReplace::linkMethodEditor() {
  // The window just behind the top one.
  tqwnd* behind = nullptr;
  tqwnd* w = nullptr;
  // The first step gives the top window and the second the one behind it. With fewer than two
  // windows open behind stays null and no editor is linked.
  if (tqwnd::nextWindow(w) && tqwnd::nextWindow(w)) behind = w;
  tqfMethodEditor* editor = behind ? tqfMethodEditor::ofwindow(behind) : nullptr;
  // An editor is linked only while it stands on a method and that method is not inherited.
  const bool cansearch = editor && editor->currentnode() > 0 && !editor->isinherited(editor->currentnode());
  mMethodEditor = cansearch ? editor : nullptr;
  if (mMethodEditor == nullptr) boxes[kBoxMethodEditor] = false;
  setFindUsingMethodEditor();
}

// The steps depend on their order: a closed editor is forgotten, without an editor its box is
// unticked, without that box the selected lines box is too, and the title then shows the outcome.
// doFARaction calls this before it uses mMethodEditor.
void tqfFindAndReplace::setFindUsingMethodEditor() {
  if (mMethodEditor != nullptr && !editoropen(mMethodEditor)) mMethodEditor = nullptr;
  if (mMethodEditor == nullptr) boxes[kBoxMethodEditor] = false;
  // Searching the editor's method shows the find pane; the library and
  // class pane has nothing to choose then.
  if (boxes[kBoxMethodEditor]) tabpane = 1;
  else boxes[kBoxSelectedLines] = false;
  setWindowTitle();
}

uint32_t tqfFindAndReplace::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                    unsigned long extra) {
  if (msg == kMsgToolTip && wParam == kTipFill && lParam != 0 && hwnd == this->hwnd() &&
      typetip(*reinterpret_cast<FLDtoolTip*>(lParam)))
    return 1;
  const uint32_t answer = tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
  // A non-zero wParam means the window is becoming active. Only then is the link made anew, so it
  // is kept when the user goes back to the editor.
  if (msg == kWMncActivate && hwnd == this->hwnd() && wParam != 0) {
    linkMethodEditor();
    if (haswindow()) inval(nullptr);
  }
  return answer;
}

void tqfFindAndReplace::libraryRenamed() {
  sortlibraries();
  setWindowTitle();
  if (haswindow()) inval(nullptr);
}

// The classes start unselected and the caller chooses among them. A library opened while the
// window is up therefore joins the list with none of its classes selected.
tqfFindAndReplace::libline tqfFindAndReplace::makelibline(tqappfile* lib) {
  libline line;
  line.library = lib;
  for (const fmtref& c : FARlibraryClasses(lib)) {
    // System tables and nameless classes are never listed.
    fmtty type{};
    str255 name;
    lib->getty(c.cls, type);
    lib->getname(c.cls, name);
    if (type != kFmtSystemTable && name.len() > 0) line.classes.push_back({c.cls, false});
  }
  sortbyname(lib, line.classes);
  return line;
}

void tqfFindAndReplace::selectClassesOfType(short command, bool select) {
  static constexpr struct {
    short command;
    fmtty type;
  } kTypes[] = {{1170, kFmtWindow}, {1171, kFmtMenu},   {1172, kFmtCode},        {1173, kFmtToolbar},
                {1174, kFmtReport}, {1175, kFmtTask},   {1176, kFmtFile},        {1177, kFmtSearch},
                {1178, kFmtSchema}, {1179, kFmtTable},  {1183, kFmtObject},      {1184, kFmtQuery},
                {1185, kFmtRemoteTask}, {1186, kFmtRemoteForm}, {1187, kFmtFolder}};
  const auto mapped = std::find_if(std::begin(kTypes), std::end(kTypes),
                                   [command](const auto& t) { return t.command == command; });
  // The class list is shown for one selected library only.
  libline* shown = nullptr;
  for (libline& l : libraries) {
    if (!l.selected) continue;
    // A second selected library ends the command before anything is changed.
    if (shown != nullptr) return;
    shown = &l;
  }
  if (shown == nullptr || !gIsOpenApp(shown->library)) return;
  for (classline& c : shown->classes) {
    fmtty type{};
    shown->library->getty(c.cls, type);
    // A command that is not in the table applies to every class. Command 1170 with select true
    // marks the window classes and leaves the marks of all others alone.
    if (mapped == std::end(kTypes) || type == mapped->type) c.selected = select;
  }
  setWindowTitle();
  if (haswindow()) inval(nullptr);
}

void tqfFindAndReplace::sortlibraries() {
  const auto key = [](const libline& l) {
    std::string k(l.library->getinternalname().view());
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
  };
  std::stable_sort(libraries.begin(), libraries.end(),
                   [&](const libline& a, const libline& b) { return key(a) < key(b); });
  // Lines but none selected: the first is.
  if (!libraries.empty() &&
      std::none_of(libraries.begin(), libraries.end(), [](const libline& l) { return l.selected; }))
    libraries.front().selected = true;
}

void tqfFindAndReplace::updateLibList() {
  // Closed libraries must go first, because sortlibraries asks each remaining one for its name.
  // Lines of libraries still open are kept rather than rebuilt, which preserves their selections.
  std::erase_if(libraries, [](const libline& l) { return !gIsOpenApp(l.library); });
  for (tqappfile* lib = nullptr; gNextApp(lib);)
    if (std::none_of(libraries.begin(), libraries.end(), [lib](const libline& l) { return l.library == lib; }))
      libraries.push_back(makelibline(lib));
  sortlibraries();
  setWindowTitle();
  if (haswindow()) inval(nullptr);
}

void tqfFindAndReplace::informClassChanged(const fmtref& cls, bool deleted) {
  if (gFindAndReplace != nullptr) gFindAndReplace->classChanged(cls, deleted);
}

// Keeps the list in step with one class. A deleted class loses its line and its log entries, an
// unknown one is added unselected, and a known one is only sorted again, as its name may have
// changed.
void tqfFindAndReplace::classChanged(const fmtref& cls, bool deleted) {
  const auto lib = std::find_if(libraries.begin(), libraries.end(),
                                [&](const libline& l) { return l.library == cls.app; });
  if (lib == libraries.end()) return;
  std::vector<classline>& lines = lib->classes;
  const auto at = std::find_if(lines.begin(), lines.end(), [&](const classline& c) { return c.cls == cls.cls; });
  if (deleted) {
    if (at == lines.end()) return;
    // The 1-based line is noted before the erase, which makes the iterator invalid. Deleting the
    // third line under the cursor stores 3, and doFARaction resumes from there.
    FARfoundItem& cursor = seqsvars->item;
    if (cursor.classref.app == cls.app && cursor.classref.cls == cls.cls)
      cursor.restartline = static_cast<int16_t>(at - lines.begin() + 1);
    lines.erase(at);
    deleteLines(cls);
  } else {
    if (at == lines.end()) lines.push_back({cls.cls, false});
    // While a run is going on the sort is put off; doFARaction sorts all lists when the run ends.
    if (!(flags & kFlagRunning)) sortbyname(cls.app, lines);
  }
  setWindowTitle();
  if (haswindow()) inval(nullptr);
}

// A class number of 0 removes the entries of every class of the library. The loop counts down so
// that a deletion does not shift the lines still to be looked at.
void tqfFindAndReplace::deleteLines(const fmtref& cls) {
  for (int32_t line = gFALlogList ? gFALlogList->linecnt() : 0; line >= 1; --line) {
    FARfoundItem logged;
    if (!FALreadFoundItem(line, logged)) continue;
    if (logged.classref.app == cls.app && (cls.cls == 0 || logged.classref.cls == cls.cls))
      gFALlogList->delline(line);
  }
  if (haswindow()) inval(nullptr);
}

void tqfFindAndReplace::doLogCommand(short command) {
  if (gFALlogList == nullptr) return;
  lsttype& log = *gFALlogList;
  switch (command) {
    case kCmdClearLog: {
      bool stopasking = false;
      // Once asking is off, the test stops before the box and the log is cleared at once. The tick
      // counts even when the answer was no.
      if (!gFARaskClearLog || noyesBox(kMsgClearLog, str255(), 0, kMsgDontAskAgain, stopasking)) FALclearLogList();
      if (stopasking) gFARaskClearLog = false;
      break;
    }
    case kCmdPrintLog:
      FALprintLog();
      return;
    case kCmdDeleteLogLines:
      for (int32_t line = log.linecnt(); line >= 1; --line)
        if (log.islinesel(line, 0)) log.delline(line);
      log.setcurline(0);
      break;
    case kCmdSortLogByOrder: {
      cdeftype byorder(&log, kFALcolSeq, 0, 0);
      log.sort(byorder, 0);
      break;
    }
    case kCmdSortLogByKind: {
      cdeftype bykind(&log, kFALcolKind, 0, 0);
      // The sequence column is the second key, so entries of one kind stay in the order they were
      // logged.
      bykind.additem(&log, kFALcolSeq, 0, 0);
      log.sort(bykind, 0);
      break;
    }
    default:
      return;
  }
  if (haswindow()) inval(nullptr);
}

void tqfFindAndReplace::doLocMenu(short command) {
  // The range test needs the log commands to keep consecutive numbers from kCmdClearLog to
  // kCmdSortLogByKind.
  if (command >= kCmdClearLog && command <= kCmdSortLogByKind) {
    doLogCommand(command);
    return;
  }
  // Options, pane and position are saved only by this command; closing the window saves just the
  // two text histories. Case sensitive with regular expression is stored as 0x01 + 0x08 = 9.
  if (command != kCmdSaveSettings) return;
  qrect r{};
  window->getwrect(r);
  CFGsetConfigRect(cfgFindReplace, r);
  int32_t options = 0;
  if (boxes[kBoxCaseSensitive]) options |= kCfgCaseSensitive;
  if (boxes[kBoxWholeWord]) options |= kCfgWholeWord;
  if (flags & kFlagReplaceAtLog) options |= kCfgReplaceAtLog;
  if (boxes[kBoxRegex]) options |= kCfgRegex;
  CFGsetConfigLong(cfgFindReplace, kItemOptions, options);
  CFGsetConfigLong(cfgFindReplace, kItemTabPane, tabpane);
  CFGsave();
}

// Makes the state before the window, whose constructor writes to it, and returns 1109 when there
// is no memory for it. An open window is reused: its library list is brought up to date first so
// that setSearchInfo can find a library opened since.
int16_t doFindAndReplace(tqappfile* library, const strxxx* findText, const strxxx* replaceText) {
  if (seqsvars == nullptr) seqsvars = new (std::nothrow) FARseqsvarstype();
  if (seqsvars == nullptr) return 1109;
  if (gFindAndReplace != nullptr) {
    gFindAndReplace->updateLibList();
    const str255 none;
    if (findText != nullptr) gFindAndReplace->setSearchInfo(library, *findText, replaceText ? *replaceText : none);
  } else {
    new tqfFindAndReplace(library, 0, findText, replaceText);
  }
  gFindAndReplace->window->tofront(1, 1);
  if (findText != nullptr) gFindAndReplace->defaultbutton = tqfFindAndReplace::kFindAll;
  return 0;
}

// Returns 1 when there is no window and otherwise 0, even when the run itself was refused.
int16_t doFindAgain() {
  if (gFindAndReplace == nullptr) return 1;
  gFindAndReplace->doFARaction(kFARfind, false);
  return 0;
}

// The window goes before the state, because its methods use seqsvars without testing it. Resetting
// the pointer lets doFindAndReplace start again with a fresh state.
void termFindAndReplace() {
  gFARaskClearLog = true;
  delete gFindAndReplace;
  delete seqsvars;
  seqsvars = nullptr;
  FALclearLogList();
}
