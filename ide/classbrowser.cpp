// The class browser windows: their fields (toolbar, headed list, status
// line), levels, library lists, keys and commands, and the browser's
// class-wide services.

#include "ide/classbrowser.h"
#include "ide/idedialog.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <set>
#include <string>

#include "core/iface/appsvc.h"
#include "core/util/helpcontext.h"
#include "core/data/lsttype.h"
#include "core/util/config.h"
#include "core/util/handle.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/text/dates.h"
#include "engine/method/gnum.h"
#include "engine/method/instfmt.h"
#include "engine/notation/tqiappfile.h"
#include "engine/tqcmd.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "fields/editcmds.h"
#include "fields/fldhelps.h"
#include "ide/catalog.h"
#include "ide/classbrowseropts.h"
#include "ide/compstore.h"
#include "ide/compstoretype.h"
#include "ide/complibwindows.h"
#include "ide/fmtprint.h"
#include "ide/fontchange.h"
#include "ide/idetrees.h"
#include "ide/wizards.h"
#include "ide/propinsp.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/classeditors.h"
#include "library/instance.h"
#include "library/tqiappfmt.h"
#include "menus/menuinst.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "menus/recentmenu.h"
#include "menus/toolgroupinst.h"
#include "ide/wndmod.h"
#include "menus/wndbars.h"
#include "platform/cursor.h"
#include "platform/dlgdraw.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/wndtheme.h"
#include "print/prilist.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "ide/cstlibrary.h"
#include "server/taskinst.h"
#include "server/tqitaskopen.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/valpass.h"
#include "core/data/qlist.h"
#include "core/data/finfotype.h"
#include "windows/ownwindow.h"
#include "windows/wndopen.h"

// Head of the chain of open browsers, linked through mNextBrowser. The constructor puts a new
// browser in front and the destructor takes it out again, so the class-wide loops below
// (informRebuildLibraryMenu, vcsStateChange, newLibraryBrowser) meet live browsers, the newest
// first.
tqfClassBrowser* tqfClassBrowser::smBrowserList = nullptr;
// Held as 0 or 1. includeCompStoreLib brings its argument to one of these before comparing, so a
// repeated call with the same meaning does nothing.
uchar tqfClassBrowser::smIncludeCompStoreLib = 0;
// One mode shared by the open browsers. It is read from the settings when the first browser is
// made and turned over by kCmdSingleWindow, but it reaches the settings again only through
// savesetup.
uchar tqfClassBrowser::smSingleWindowMode = 0;
// The browser that last asked for a library to be made or opened. The work is pushed on a stack,
// so the answer comes later as the library-opened message; the browser named here then goes down
// into the new library while the others just list it. The destructor clears it, so that it does
// not outlive its browser.
tqfClassBrowser* tqfClassBrowser::smBrowserExecutingCommand = nullptr;
// The class the context menu was last built for. contextlines stores it, and the open and close
// commands of the instance line use it after the menu has gone. Its library may have been closed
// by then, so runcommand asks tqappfile::isvalid first.
fmtref tqfClassBrowser::smContextFref{nullptr, 0};

namespace {

// The browser's settings: the rectangle, the view (2), the display flags
// (3) and single-window mode (1002).
constexpr CFGgroup kBrowserSettings = cfgClassBrowser;
// The browser option that keeps a new browser off the edition browser's
// right.
constexpr int32_t kOptionNotBesideEdition = 4;
constexpr int32_t kView = 2;
constexpr int32_t kFlags = 3;
constexpr int32_t kSingleWindow = 1002;
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
// Rectangles are given as top, left, bottom, right with inclusive edges. This one runs from 60 to
// 439 and from 40 to 619, so it is 380 high and 580 wide.
constexpr qrect kDefaultRect{60, 40, 60 + 379, 40 + 579};
constexpr int32_t kStatusHeight = 22;
// Every number from 1 to 100 is taken.
constexpr int32_t kMsgNoUniqueName = 15107;
constexpr int32_t kLastNumber = 100;
// The texts saying that an instance of a class is open.
constexpr int32_t kMsgMenuOpen = 15403;
constexpr int32_t kMsgToolbarOpen = 15404;
constexpr int32_t kMsgWindowOpen = 15405;
constexpr int32_t kMsgTaskOpen = 15406;
// The name of a class's set-up method.
constexpr int32_t kResSetUpMethod = 15402;
// The class commands that close the instances of a class.
constexpr short kCloseWindows = 21;
constexpr short kCloseToolbars = 46;
constexpr short kCloseMenus = 51;
constexpr short kCloseTasks = 81;
// The headings: libraries (15100) and classes (15101), "+"-separated.
constexpr int32_t kResLibraryHeadings = 15100, kResClassHeadings = 15101;
// The headings of the date and size columns that follow them.
constexpr int32_t kResClassDateHeadings = 18100;
// The date format of the created and modified columns, in its stored form.
constexpr int32_t kResDateFormat = 15102;
// The status line: libraries, classes, and the count hidden.
constexpr int32_t kResOneLibrary = 15300, kResLibraries = 15301, kResOneClass = 15302, kResClasses = 15303,
                  kResHidden = 15018;
// The filter letters.
constexpr int32_t kResFilterKeys = 15019;
// The window's titles, and the toolbar's and menus' texts.
constexpr int32_t kResTitleLibraries = 15150, kResTitleClasses = 15151;
// The context menu id of the class list.
constexpr int32_t kMenuClassContext = 21007;

// The library's own class (its users and passwords) and the protected bit.
constexpr int32_t kProtectedFlag = 1;
// Errors setbinary has shown already.
constexpr int16_t kErrNewerFormat = 1286;
constexpr int16_t kErrOlderFormat = 8098;

// The File menu's print line: one class ($ its name), several, the list;
// the class list's print: its title, headings and columns.
constexpr int32_t kResPrintClass = 15152, kResPrintClasses = 15153, kResPrintList = 15154;
constexpr int32_t kResClassListPrint = 15155;
// The mouse over the window (message 1041, wParam the value asked) and
// the value of the library under the mouse it answers.
constexpr int32_t kMsgMouseOver = 1041, kMouseOverLibrary = 51;
// The File menu's kind of the state and command messages (the Edit
// menu's is kEditStateOfEditMenu), and their lines.
constexpr intptr_t kFileMenuKind = 1;
constexpr intptr_t kFilePrint = 2, kFileProperties = 4, kEditPaste = 3, kEditCopy = 4;
constexpr int32_t kLongText = 100000000;

// The class commands of the context menu and the class menu: open or
// test, the method editor, the method manager, the class's editor.
constexpr short kClassOpenOrTest = 66, kClassMethodEditor = 62, kClassMethodManager = 67, kClassOpenEditor = 60;
// The instance line's text of a class type (15369 + type; a remote form's
// 15378), the part after its first "~".
constexpr int32_t kResOpenClass = 15369, kResOpenRemoteForm = 15378;

// The class list column each arrange command sorts on, ascending.
constexpr int16_t kArrangeColumns[] = {cCBRclassColName, 8, 5, 6, 7, 4};

// The commands' texts.
struct commandrow {
  // A command or menu number with the resource number of its text. kBarMenus uses the same pairs
  // for the titles of the window's bar.
  int32_t command;
  int32_t text;
};
// commandtext searches these rows from the top, so a command shown in a menu needs a row here to
// have a text. Rows may share a text: the two inheritance commands both read 18965, and the
// new-class command and its submenu both read 18954.
constexpr commandrow kCommands[] = {
    {tqfClassBrowser::kCmdUpLevel, 18950},
    {tqfClassBrowser::kCmdNewLibrary, 18951},
    {tqfClassBrowser::kCmdOpenLibrary, 18952},
    {tqfClassBrowser::cCBRcmdDownOneLevel, 18953},
    {tqfClassBrowser::kCmdNewClassMenu, 18954},
    {tqfClassBrowser::kCmdRenameClass, 18955},
    {tqfClassBrowser::kCmdDuplicateClass, 18956},
    {tqfClassBrowser::kCmdDeleteClass, 18957},
    {tqfClassBrowser::cCBRcmdModifyClass, 18958},
    {tqfClassBrowser::kCmdProperties, 18959},
    {tqfClassBrowser::kCmdCopyClasses, 18960},
    {tqfClassBrowser::kCmdPasteClasses, 18961},
    {tqfClassBrowser::kCmdCloseLibrary, 18962},
    {tqfClassBrowser::kCmdCutClasses, 18963},
    {tqfClassBrowser::kCmdCatalog, 18964},
    {tqfClassBrowser::kCmdInheritanceTree, 18965},
    {tqfClassBrowser::kCmdNotationInspector, 18966},
    {tqfClassBrowser::kCmdCompStoreType, 18967},
    {tqfClassBrowser::kCmdSubclass, 18968},
    {tqfClassBrowser::kCmdLockClass, 18969},
    {tqfClassBrowser::kCmdCheckIn, 18400},
    {tqfClassBrowser::kCmdAlwaysPrivate, 18971},
    {tqfClassBrowser::kCmdWindowFonts, 18973},
    {tqfClassBrowser::kCmdOptions, 18975},
    {tqfClassBrowser::kCmdWizardMenu, 18984},
    {tqfClassBrowser::kCmdLargeIcons, 18976},
    {tqfClassBrowser::kCmdSmallIcons, 18977},
    {tqfClassBrowser::kCmdDetails, 18978},
    {tqfClassBrowser::kCmdSaveSetup, 18979},
    {tqfClassBrowser::kCmdReportFonts, 18974},
    {tqfClassBrowser::kCmdMethodEditor, 18972},
    {tqfClassBrowser::kCmdMethodManager, 15158},
    {tqfClassBrowser::kCmdSingleWindow, 18985},
    {tqfClassBrowser::kCmdCheckLibrary, 18996},
    {tqfClassBrowser::kCmdRetokenizeNamed, 18997},
    {tqfClassBrowser::kCmdRetokenize, 18998},
    {tqfClassBrowser::kCmdToolbarShown, 18986},
    {tqfClassBrowser::kCmdStatusShown, 18987},
    {tqfClassBrowser::kMenuBars, 18988},
    {tqfClassBrowser::kMenuArrange, 18989},
    {tqfClassBrowser::kCmdArrangeByName, 18990},
    {tqfClassBrowser::kCmdArrangeByType, 18991},
    {tqfClassBrowser::kCmdArrangeByCreated, 18992},
    {tqfClassBrowser::kCmdArrangeByModified, 18993},
    {tqfClassBrowser::kCmdArrangeBySize, 18994},
    {tqfClassBrowser::kCmdArrangeByDescription, 18995},
    {tqfClassBrowser::kCmdMenuBarShown, 17403},
    {tqfClassBrowser::kCmdSaveLibrary, 17404},
    {tqfClassBrowser::kCmdSaveLibraryAs, 17750},
    {tqfClassBrowser::kCmdDeploy, 17751},
    {tqfClassBrowser::kCmdClassInheritance, 18965},
    {tqfClassBrowser::kCmdPrint, 17405},
    {tqfClassBrowser::kCmdExternalComponents, 17406},
    {tqfClassBrowser::kMenuNewClass, 18954},
};

// The menus of the window's bar and their titles.
constexpr commandrow kBarMenus[] = {
    {tqfClassBrowser::kMenuLibrary, 17400},
    {tqfClassBrowser::kMenuClass, 17401},
    {tqfClassBrowser::kMenuView, 17402},
};
// The class menu's title on the bar.
constexpr int16_t kClassMenuTitle = 2;


// Gives an empty text for a command that has no row, which callers can't tell from an empty
// resource text.
std::string commandtext(int32_t command) {
  for (const commandrow& c : kCommands)
    if (c.command == command) return idedialog::text(c.text);
  return {};
}


// A line of the browser's menus running one of its commands, and a
// separator.
void addmenuline(qmenu& menu, int32_t command, bool enabled, bool checked = false) {
  // The text is marked as platform characters, the set commandtext's result is in. The browser's
  // own menus are refilled by clearing them and adding their lines again, so the enabled and
  // checked states passed here hold just until the next refill.
  menu.addline(command, str255(commandtext(command).c_str(), kCsetPlatform), qkey{}, enabled ? 1 : 0,
               checked ? 1 : 0, 0, 0);
}

// A separator is a disabled line with command 0 and no text. The callers of popup take 0 as
// nothing picked, so 0 can't be the number of a real command.
void addseparator(qmenu& menu) { menu.addline(0, str255(), qkey{}, 0, 0, 0, 0); }


// Empty parts are kept, because a part's place decides the column it heads: "A+B+" gives "A", "B"
// and an empty third part, and an empty text gives one empty part. The result thus has one part
// more than there are separators.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t at = s.find(sep, from);
    parts.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return parts;
}


// Says nothing for numbers below 100, which covers 0 for success and the small and negative result
// codes, nor for the two format errors that have been shown before the error gets here. Other
// numbers are both the error and the resource number of its text.
void showerror(int16_t err) {
  if (err < 100 || err == kErrNewerFormat || err == kErrOlderFormat) return;
  str255 t;
  rstr(err, t);
  okText(err, t);
}

// A copy of source in target under name (made unique already), saved.
// False (nothing left of it, the error shown) when it fails.
bool sCopyOneClass(tqappfile* target, const strxxx& name, fmtty type, fmtref& made, const fmtref& source) {
  ownedhandle data;
  // A failure to read the source skips the copy, so one error variable carries whichever step
  // failed first, and the result is true just when both gave 0.
  int16_t err = source.getbinary(data.h);
  if (err == 0) err = tqfClassBrowser::copyOneClass(target, name, type, nullptr, data.h, {false, false, true}, made);
  showerror(err);
  return err == 0;
}

// The class kinds whose copies run their set-up method.
bool runssetup(fmtty type) {
  switch (type) {
    case 2: case 3: case 5: case 6: case 8: case 10: case 11: case 32: case 33:
      return true;
    default:
      return false;
  }
}

// A copy of a model class of the store library in target (under its own
// name when name is empty), its set-up method pushed onto the main stack.
int16_t sCreateWizardClass(const fmtref& source, tqappfile* storelib, tqappfile* target, const strxxx& name) {
  // Returns 0 when the copy is made, 1 when copying failed, 2 for the users line and 3 for a
  // protected class. The users line is tested first because it is no ordinary class whose flags
  // and type could be asked for.
  if (source.cls == kCBRusersClass) return 2;
  if (source.app->getflag(source.cls) & kProtectedFlag) return 3;
  fmtty type = 0;
  source.app->getty(source.cls, type);
  str255 copyname(name);
  if (copyname.empty()) source.app->getname(source.cls, copyname);
  fmtref made;
  if (!sCopyOneClass(target, copyname, type, made, source)) return 1;
  if (runssetup(type) && mainStack)
    if (tqcSeqn* run = sCallSetUpInClass(made, storelib)) mainStack->push(run);
  return 0;
}

// Gives 0 for an invalid reference without touching its library, so callers may pass a reference
// whose library has been closed.
short classtype(const fmtref& cls) {
  fmtty type = 0;
  if (fmtref::isvalid(cls)) cls.app->getty(cls.cls, type);
  return type;
}

// The names of the library's classes, without case: a new class may not
// take a name another class has in any case, though the library's own
// lookup is exact.
std::set<std::string> classnames(tqappfile* library) {
  // Numbering starts at 0, before the first class, and next moves it on. The walk covers the whole
  // library, which is why createUniqueName builds this set once and tries its candidate names
  // against it instead of asking the library for each one.
  std::set<std::string> names;
  str255 name;
  int32_t number = 0;
  fmtty type = 0;
  while (library->next(number, &name, type, 1, 1)) {
    // The names are folded here and in nameused with the same convcase call. The two must stay
    // alike, or names that differ just in case would stop matching.
    name.convcase(1);
    names.emplace(name.view());
  }
  return names;
}

// Works on a copy, so the caller's name keeps the case it was typed in.
bool nameused(const std::set<std::string>& names, const strxxx& name) {
  str255 key(name);
  key.convcase(1);
  return names.count(std::string(key.view())) != 0;
}


// The class list's column widths; the last takes what is left.
constexpr int32_t kClassWidths[] = {95, 92, 72, 68, 106, 106, 0};
// A width of 0 marks the column that takes the rest of the list's width. paint draws such a cell
// up to the right edge, and the value stays 0 when the bounds are saved and restored.
constexpr int32_t kLibraryWidths[] = {170, 0};
constexpr int32_t kCellInset = 4;
// How near a boundary of the headings a press moves it, and the least
// width a column is dragged to.
constexpr int32_t kBoundaryGrab = 3, kMinColumnWidth = 16;
// The room before each name of the details view, for a class's marker.
constexpr int32_t sCBRheadingListMargin = 10;
constexpr uint32_t kHeadingLine = 0xB0B0B0, kMarkerColour = 0x2040C0;
// The icon views' tiles and glyphs.
constexpr int32_t kLargeTileWidth = 100, kLargeTileHeight = 64, kSmallTileWidth = 170, kSmallTileHeight = 20,
                  kTileGap = 6, kLargeGlyph = 32, kSmallGlyph = 14;

// The glyph's colour of a kind of line (its type's name).
uint32_t glyphcolour(const std::string& kind) {
  // The same text gives the same colour in all views and runs, since it depends just on the
  // characters. The sum wraps as an unsigned number, which is harmless for picking one of eight
  // colours: "A" is 65, and 65 % 8 is 1, the second colour.
  uint32_t h = 0;
  for (char c : kind) h = h * 31 + static_cast<uchar>(c);
  static constexpr uint32_t kColours[] = {0x4A7BC8, 0x5AA05A, 0xC8784A, 0x8A5AC8, 0xC84A6A,
                                          0x4AAAB0, 0xB0A040, 0x707070};
  // An empty kind stands for a library line, which has no type name to work from.
  return kind.empty() ? 0x4A7BC8 : kColours[h % std::size(kColours)];
}

// The new-class commands of the class types.
struct newclassrow {
  // One row ties a class type to the command that makes a class of it.
  fmtty type;
  int32_t command;
};
// Read in both directions: newclasscommand looks for the type and typeofcommand for the command. A
// type or a command used in two rows would make the second one unreachable. runcommand treats a
// number found here as a request for a new class, so these numbers must not collide with the
// browser's other commands.
constexpr newclassrow kNewClassCommands[] = {
    {kFmtFile, 1176},   {kFmtWindow, 1170}, {kFmtReport, 1174},     {kFmtSearch, 1177},     {kFmtMenu, 1171},
    {kFmtTask, 1175},   {kFmtCode, 1172},   {kFmtToolbar, 1173},    {kFmtSchema, 1178},     {kFmtTable, 1179},
    {kFmtObject, 1183}, {kFmtQuery, 1184},  {kFmtRemoteTask, 1185}, {kFmtRemoteForm, 1186}, {kFmtFolder, 1187},
};

}  // namespace

// --- the heading list ---

CBRheadingList::CBRheadingList(FLDcreateStruct* create, tqfClassBrowser* browser)
    : tqfExplist(create), mBrowser(browser) {}

// Replaces the widths as well as the titles, so widths the user dragged are lost unless they were
// saved before. initialiseLevel therefore calls saveHeadingPositions before this and
// restoreHeadingPositions after it.
void CBRheadingList::setcolumns(std::vector<std::string> titles, std::vector<int32_t> widths) {
  mTitles = std::move(titles);
  mWidths = std::move(widths);
  inval(nullptr);
}

// The base list is given just the first cell of each row. It looks after the number of lines, the
// current line and the scrolling, while paint draws the full rows from mCells. An empty row still
// adds an empty line, which keeps line n of the base list in step with mCells[n - 1].
void CBRheadingList::setcells(std::vector<std::vector<std::string>> cells, std::vector<int32_t> markers) {
  mCells = std::move(cells);
  mMarkers = std::move(markers);
  std::vector<std::string> lines;
  for (const auto& c : mCells) lines.push_back(c.empty() ? std::string() : c[0]);
  setlines(std::move(lines));
}

// The left edge of a column counted from 0, as the sum of the widths before it. With the default
// class widths 95, 92 and 72, column 2 starts at 95 + 92 = 187. A column past the last gives the
// sum of all widths.
int32_t CBRheadingList::columnleft(int32_t column) const {
  int32_t x = 0;
  for (int32_t k = 0; k < column && k < static_cast<int32_t>(mWidths.size()); ++k) x += mWidths[static_cast<size_t>(k)];
  return x;
}

// Returns one value more than there are columns, beginning with 0: the library widths 170 and 0
// give 0, 170, 170. saveHeadingPositions and restoreHeadingPositions tell the two levels apart by
// this count.
std::vector<int32_t> CBRheadingList::boundaries() const {
  std::vector<int32_t> bounds{0};
  for (int32_t w : mWidths) bounds.push_back(bounds.back() + w);
  return bounds;
}

// Undoes boundaries: 0, 170, 170 gives the widths 170 and 0 again, so the column that takes the
// rest keeps its 0. Bounds that run backwards give a width of 0 rather than a negative one.
void CBRheadingList::resetColumnWidths(const std::vector<int32_t>& bounds) {
  assert(bounds.size() == mWidths.size() + 1);
  for (size_t k = 0; k < mWidths.size(); ++k) mWidths[k] = std::max(0, bounds[k + 1] - bounds[k]);
  inval(nullptr);
}

// The place of a line's name in the list's window, where editname lays its entry. In the large
// icon view that is the lowest 20 pixels of the tile, in the small one the part right of the
// glyph, and in the details view the first column of the row.
qrect CBRheadingList::namecell(int32_t line) const {
  if (iconview()) {
    qrect r = iconcell(line);
    if (mBrowser->view() == 1) return qrect{r.bottom - 19, r.left, r.bottom, r.right};
    return qrect{r.top, r.left + kSmallGlyph + 2, r.bottom, r.right};
  }
  qrect r = linerect(line);
  if (r.bottom < r.top) return r;
  // The base class counts its rows from the top of the window and knows nothing of the headings,
  // so the row is moved down by their height. lineat, browserat and mouse make the opposite
  // correction when they turn a point into a row.
  r.top += kHeadingHeight;
  r.bottom += kHeadingHeight;
  if (!mWidths.empty() && mWidths[0] > 0) r.right = r.left + mWidths[0] - 1;
  return r;
}

// View 1 is large icons, 2 small icons and 3 the details with headings. The view belongs to the
// browser, so the list asks for it each time instead of keeping a copy.
bool CBRheadingList::iconview() const { return mBrowser->view() == 1 || mBrowser->view() == 2; }

qrect CBRheadingList::iconcell(int32_t line) const {
  if (!haswindow() || line < 1) return qrect{0, 0, -1, -1};
  const qrect box = idedialog::client(hwnd());
  const bool large = mBrowser->view() == 1;
  const int32_t w = large ? kLargeTileWidth : kSmallTileWidth, h = large ? kLargeTileHeight : kSmallTileHeight;
  if (large) {
    const int32_t across = std::max<int32_t>(1, (box.right - box.left - kTileGap) / (w + kTileGap));
    const int32_t left = box.left + kTileGap + ((line - 1) % across) * (w + kTileGap);
    const int32_t top = box.top + kTileGap + ((line - 1) / across) * (h + kTileGap);
    return qrect{top, left, top + h - 1, left + w - 1};
  }
  // Small icons fill columns from the top down.
  const int32_t down = std::max<int32_t>(1, (box.bottom - box.top - kTileGap) / h);
  const int32_t left = box.left + kTileGap + ((line - 1) / down) * (w + kTileGap);
  const int32_t top = box.top + kTileGap + ((line - 1) % down) * h;
  return qrect{top, left, top + h - 1, left + w - 1};
}

// Takes a point of the list's window as it comes, headings included, and returns a line from 1 or
// 0 for none. Callers must not take the heading height off first, since that is done here.
int32_t CBRheadingList::lineat(const qpoint& p) {
  if (iconview()) return iconhit(p);
  if (!haswindow() || p.v < kHeadingHeight) return 0;
  // listhit counts rows from 0 while lines and firstshown count from 1, hence the 1 taken off on
  // the way in and added to the result.
  return dlgdraw::listhit(idedialog::client(hwnd()), static_cast<int32_t>(lines().size()), firstshown() - 1, p.h,
                          p.v - kHeadingHeight) + 1;
}

// Tests the same rectangles paint draws, so a change to iconcell moves the drawing and the hit
// areas together. A point in the gap between tiles gives 0.
int32_t CBRheadingList::iconhit(const qpoint& p) const {
  for (int32_t line = 1; line <= static_cast<int32_t>(mCells.size()); ++line)
    if (dlgdraw::inside(iconcell(line), p.h, p.v)) return line;
  return 0;
}

// Draws either the tiles and returns, or the headings and rows. In the details view the base rows
// are drawn first, and the headings, cells and markers are laid over them.
bool CBRheadingList::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect box = idedialog::client(hwnd);
  if (iconview()) {
    // The icon views: a glyph of the line's kind and its name, the current
    // line filled.
    theme::fill(ps->dc, box, dlgdraw::kListBack);
    const bool large = mBrowser->view() == 1;
    for (int32_t line = 1; line <= static_cast<int32_t>(mCells.size()); ++line) {
      const qrect r = iconcell(line);
      if (r.top > box.bottom || r.left > box.right) continue;
      const bool current = line == this->current();
      const std::string& name = mCells[static_cast<size_t>(line - 1)][0];
      // A class line's glyph is its type's; a library line's the library's.
      const auto& cells = mCells[static_cast<size_t>(line - 1)];
      // The second cell is the type's name just on the class level. For a library it is the path,
      // which would give each library a colour and a letter taken from its path.
      const std::string kind = mBrowser->level() == 1 && cells.size() > 1 ? cells[1] : std::string();
      const int32_t g = large ? kLargeGlyph : kSmallGlyph;
      // A large glyph is centred across the tile, 4 pixels below its top, with the name under it;
      // a small one stands at the left, centred vertically, with the name beside it.
      const int32_t gx = large ? r.left + (r.right - r.left + 1 - g) / 2 : r.left + 2;
      const int32_t gy = large ? r.top + 4 : r.top + (r.bottom - r.top + 1 - g) / 2;
      const qrect glyph{gy, gx, gy + g - 1, gx + g - 1};
      theme::fill(ps->dc, glyph, glyphcolour(kind));
      if (large)
        dlgdraw::text(ps->dc, gx + g / 2 - 4, gy + g / 2 - 7, kind.empty() ? std::string("L") : kind.substr(0, 1),
                      dlgdraw::kFontSize, 0xFFFFFF);
      if (line - 1 < static_cast<int32_t>(mMarkers.size()) && mMarkers[static_cast<size_t>(line - 1)] != 0) {
        qrect m{glyph.bottom - 5, glyph.left, glyph.bottom, glyph.left + 5};
        theme::fill(ps->dc, m, kMarkerColour);
      }
      std::string shown = name;
      // Text is measured at 7 pixels a character. A large tile has 99 / 7 = 14 characters of room,
      // so a name of 20 shows its first 13 and an ellipsis. The least room of 3 keeps room - 1
      // from falling to zero or below.
      const size_t room = static_cast<size_t>(std::max(3, (large ? r.right - r.left : r.right - glyph.right - 6) / 7));
      if (shown.size() > room) shown = shown.substr(0, room - 1) + "\xC9";
      const int32_t tx = large ? r.left + std::max<int32_t>(0, (r.right - r.left + 1 - static_cast<int32_t>(shown.size()) * 7) / 2)
                               : glyph.right + 4;
      const int32_t ty = large ? glyph.bottom + 3 : r.top + 2;
      if (current) {
        // The selection covers the name rather than the whole tile, as wide as the shortened text
        // is reckoned to be and cut off at the tile's right edge.
        qrect sel{ty - 1, tx - 2, ty + 15, std::min(r.right, tx + static_cast<int32_t>(shown.size()) * 7 + 2)};
        theme::fill(ps->dc, sel, dlgdraw::kSelection);
      }
      dlgdraw::text(ps->dc, tx, ty, shown);
    }
    return true;
  }
  // The headings, then the rows below them with their cells.
  qrect heading{box.top, box.left, box.top + kHeadingHeight - 1, box.right};
  theme::drawListViewHeader(ps->dc, heading);
  qrect rows{box.top + kHeadingHeight, box.left, box.bottom, box.right};
  // The list box gets as many empty texts as there are lines, so that it draws the rows and the
  // current line but no words. The texts follow below, cell by cell, because each has to be cut to
  // its own column.
  dlgdraw::listbox(ps->dc, rows, std::vector<std::string>(lines().size()), firstshown() - 1, current() - 1, false);
  for (size_t k = 0; k < mTitles.size(); ++k) {
    const int32_t x = box.left + columnleft(static_cast<int32_t>(k));
    dlgdraw::text(ps->dc, x + kCellInset, box.top + 3, mTitles[k]);
    if (k > 0) {
      qrect sep{box.top + 2, x - 1, box.top + kHeadingHeight - 3, x - 1};
      theme::fill(ps->dc, sep, kHeadingLine);
    }
  }
  qrect under{box.top + kHeadingHeight - 1, box.left, box.top + kHeadingHeight - 1, box.right};
  theme::fill(ps->dc, under, kHeadingLine);
  for (int32_t line = firstshown(); line <= static_cast<int32_t>(mCells.size()); ++line) {
    const qrect r = dlgdraw::listrow(rows, line - 1, firstshown() - 1);
    if (r.top > rows.bottom) break;
    const auto& cells = mCells[static_cast<size_t>(line - 1)];
    for (size_t k = 0; k < cells.size() && k < mWidths.size(); ++k) {
      const int32_t x = r.left + columnleft(static_cast<int32_t>(k)) + kCellInset;
      std::string cell = cells[k];
      // A cell is cut to its column.
      const int32_t width = mWidths[k] > 0 ? mWidths[k] - 2 * kCellInset : box.right - x;
      // The room is again counted at 7 pixels a character, after an inset on both sides. A column
      // 72 wide has (72 - 8) / 7 = 9 characters, so a longer text shows 8 and an ellipsis. A very
      // narrow column still shows one character with the ellipsis after it.
      const size_t room = static_cast<size_t>(std::max(1, width / 7));
      if (cell.size() > room) cell = cell.substr(0, room > 1 ? room - 1 : 1) + "\xC9";  // an ellipsis
      dlgdraw::text(ps->dc, x + (k == 0 ? sCBRheadingListMargin : 0), r.top + 2, cell);
    }
    // A locked (1) or checked out (2) class has its marker before its name.
    if (line - 1 < static_cast<int32_t>(mMarkers.size()) && mMarkers[static_cast<size_t>(line - 1)] != 0) {
      qrect m{r.top + 6, r.left + kCellInset, r.top + 11, r.left + kCellInset + 5};
      theme::fill(ps->dc, m, kMarkerColour);
    }
  }
  return true;
}

// Finds the browser window under a point in desktop coordinates, with the line there. The browser
// is returned even when the point is on its headings or below its rows; line then has no row to
// name, and the caller must be ready for 0. Null means that no visible browser window holds the
// point.
tqfClassBrowser* CBRheadingList::browserat(const qpoint& screen, int32_t& line) {
  line = 0;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    if (!w->isvisible() || w->gnum != tqfClassBrowser::kKind) continue;
    qrect r;
    w->getwrect(r);
    if (!dlgdraw::inside(r, screen.h, screen.v)) continue;
    auto* b = dynamic_cast<tqfClassBrowser*>(w->wfld);
    CBRheadingList* l = b ? b->headingList() : nullptr;
    if (l && l->haswindow()) {
      qpoint p = screen;
      WNDmapWindowPoint(kHWNDdesktop, l->hwnd(), &p);
      // The rows begin under the headings, so the point is moved up before listhit counts rows
      // from the top of the box.
      p.v -= kHeadingHeight;
      qrect box;
      WNDgetClientRect(l->hwnd(), &box);
      line = dlgdraw::listhit(box, static_cast<int32_t>(l->lines().size()), l->firstshown() - 1, p.h, p.v) + 1;
    }
    return b;
  }
  return nullptr;
}

// The cases are tried in a fixed order: a boundary being dragged, a press on a boundary, a press
// on a heading, the icon views, then the rows. Three members carry a gesture from one message to
// the next: mResizing is the boundary held (0 for none), mPressLine the line pressed and mDragging
// whether the press has become a drag.
bool CBRheadingList::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (point == nullptr) return tqfExplist::mouse(hwnd, msg, k, point, mayRunMethods);
  if (mResizing > 0 && (msg == kWMmouseMove || msg == kWMlButtonUp)) {
    // A boundary being dragged: the column before it takes the width.
    const size_t column = static_cast<size_t>(mResizing - 1);
    // Boundary k is the right edge of column k - 1, so the new width is the distance from that
    // column's left edge to the mouse. Dragging boundary 1 to 120 makes the first column 120 wide,
    // while dragging it to 10 leaves the least width of 16. The columns after it keep their widths
    // and move along.
    mWidths[column] = std::max(kMinColumnWidth, point->h - columnleft(mResizing - 1));
    inval(nullptr);
    if (msg == kWMlButtonUp) {
      mResizing = 0;
      WNDreleaseCapture(kCaptureMouse);
    }
    return true;
  }
  if (msg == kWMlButtonDown && point->v < kHeadingHeight && !iconview()) {
    // A press on a boundary between the headings moves it.
    for (int32_t k = 1; k < static_cast<int32_t>(mWidths.size()); ++k)
      if (std::abs(point->h - columnleft(k)) <= kBoundaryGrab) {
        // Boundaries count from 1, which leaves 0 to mean that none is held. The mouse is captured
        // so that moves and the release still arrive when the pointer leaves the list; without
        // that the column could stay attached to the mouse.
        mResizing = k;
        WNDsetCapture(hwnd, kCaptureMouse);
        return true;
      }
  }
  // A press near a boundary has been dealt with above, so this one is on a title. A double click
  // is swallowed without sorting: passed on, it would reach the rows of the base list with a point
  // that lies in the headings.
  if ((msg == kWMlButtonDown || msg == kWMlButtonDblClk) && point->v < kHeadingHeight && !iconview()) {
    // A click on a heading sorts the classes on its column.
    if (msg == kWMlButtonDown && mBrowser->level() == 1) {
      // Turns a heading's place into the column number doArrange sorts on. The second heading, the
      // type, sorts on 8; the description, created, modified and size headings sort on 4 to 7. The
      // numbers must agree with kArrangeColumns, which the Arrange menu uses.
      static constexpr int16_t kColumnOf[] = {1, 8, 3, 4, 5, 6, 7};
      int32_t column = 0;
      while (column + 1 < static_cast<int32_t>(mWidths.size()) && point->h >= columnleft(column + 1)) ++column;
      // A press to the right of the last boundary counts as one on the last heading.
      mBrowser->doArrange(kColumnOf[std::min<int32_t>(column, std::size(kColumnOf) - 1)], true, false);
    }
    return true;
  }
  if (iconview() && (msg == kWMlButtonDown || msg == kWMlButtonDblClk)) {
    if (mBrowser->editing()) mBrowser->endname(true);
    // The line is looked up after the name entry has ended, because accepting a name refills the
    // list and may change which line lies under the mouse.
    const int32_t line = iconhit(*point);
    if (line == 0) return true;
    // Choosing a line hands the class to the property inspector, so other code runs before the
    // double click is dealt with. The id is kept to check afterwards that this is still the same
    // field: isValid alone could be true for another field made at the same address.
    const int32_t self = uniqueid();
    mBrowser->setcurrentline(line);
    if (msg == kWMlButtonDown && mBrowser->level() == 1) {
      mPressAt = *point;
      mDragging = false;
      mPressLine = line;
    }
    if (msg == kWMlButtonDblClk && isValid(this) && uniqueid() == self) mBrowser->processDoubleClick(k);
    return true;
  }
  // The base list gets a point measured from the first row. The drag distance and lineat below use
  // the point as it came.
  qpoint shifted = *point;
  shifted.v -= kHeadingHeight;
  if (mBrowser->editing() && (msg == kWMlButtonDown || msg == kWMlButtonDblClk)) mBrowser->endname(true);
  if (msg == kWMlButtonDown && mBrowser->level() == 1) {
    mPressAt = *point;
    mDragging = false;
    mPressLine = lineat(*point);
  } else if (msg == kWMmouseMove && mPressLine > 0 && !mDragging) {
    // Beyond a few pixels the press is a drag of its class.
    if (std::abs(point->h - mPressAt.h) + std::abs(point->v - mPressAt.v) > 4) {
      // The distance is the sum of both directions and must be more than 4: 3 right and 2 down
      // begins a drag, 4 straight down does not. Capturing the mouse brings the release here even
      // when it happens over another window.
      mDragging = true;
      WNDsetCapture(hwnd, kCaptureMouse);
    }
    return true;
  } else if (msg == kWMlButtonUp && mDragging) {
    mDragging = false;
    WNDreleaseCapture(kCaptureMouse);
    // The class is read from the line remembered at the press, not from the line under the mouse.
    // A line without a class gives a null library, and the browser drop below is then left out.
    const fmtref source = mBrowser->getCurrentLib() ? mBrowser->getCurrentLib()->getFref(mPressLine) : fmtref{nullptr, 0};
    mPressLine = 0;
    qpoint screen = *point;
    WNDmapWindowPoint(hwnd, kHWNDdesktop, &screen);
    int32_t line = 0;
    // The places a class can be dropped on are tried in turn, each one just when those before it
    // found nothing: another browser, a toolbar under design, a menu bar under design, then the
    // rest of a design window. Letting go over the same browser does nothing.
    tqfClassBrowser* target = browserat(screen, line);
    if (target != nullptr && target != mBrowser && source.app != nullptr) target->dropclass(source, false, line);
    // Let go over the toolbar of a window class editor, a toolbar class
    // joins the window's toolbars.
    qpoint onscreen = *point;
    // The design lookups are given screen coordinates, while browserat and dropWindowClass are
    // given desktop ones, so the point is converted twice into two variables that must not be
    // swapped.
    WNDmapWindowPoint(hwnd, kHWNDscreen, &onscreen);
    tqfWndToolbar* toolbar = target == nullptr ? tqfWndToolbar::designbarat(onscreen) : nullptr;
    if (toolbar != nullptr) toolbar->dropclasses({source}, onscreen);
    // Over its menu bar, a menu class joins the window's menus; over the
    // rest of its design a window class becomes a subwindow there.
    tqfWndMenubar* menubar = target == nullptr && toolbar == nullptr ? tqfWndMenubar::designbarat(onscreen) : nullptr;
    if (menubar != nullptr) menubar->dropclasses({source}, onscreen);
    if (tqfWndMod* editor = target == nullptr && toolbar == nullptr && menubar == nullptr ? tqfWndMod::editorat(onscreen)
                                                                                          : nullptr)
      editor->dropWindowClass(source, screen);
    return true;
  } else if (msg == kWMlButtonUp) {
    // A release without a drag ends the press. Left set, mPressLine would turn the next plain
    // mouse move into a drag.
    mPressLine = 0;
  }
  return tqfExplist::mouse(hwnd, msg, k, &shifted, mayRunMethods);
}

bool CBRheadingList::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr) return tqfExplist::key(hwnd, msg, k, mayRunMethods);
  // The filter keys come first. They are control and shift with a letter, and the plain control
  // commands below ask for no shift, so the same letter can serve both.
  if (mBrowser->filterkey(*k)) return true;
  const vchar vk = k->getvchar();
  if (vk == vkReturn || vk == vkEnter) {
    mBrowser->processDoubleClick(k);
    return true;
  }
  if (vk == vkDelete) {
    mBrowser->processDeleteKey();
    return true;
  }
  if (mBrowser->level() == 1) {
    if (vk == vkF1 + 1) {
      mBrowser->runcommand(tqfClassBrowser::kCmdRenameClass);
      return true;
    }
    if (k->iscontrol() && !k->isshift()) {
      const uchar ch = k->getpchar();
      if (ch == 'c' || ch == 'C') mBrowser->runcommand(tqfClassBrowser::kCmdCopyClasses);
      else if (ch == 'v' || ch == 'V') mBrowser->runcommand(tqfClassBrowser::kCmdPasteClasses);
      else if (ch == 'x' || ch == 'X') mBrowser->runcommand(tqfClassBrowser::kCmdCutClasses);
      else if (ch == 'd' || ch == 'D') mBrowser->runcommand(tqfClassBrowser::kCmdDuplicateClass);
      else if (ch == 'n' || ch == 'N') mBrowser->runcommand(tqfClassBrowser::kCmdNewClassMenu);
      else return tqfExplist::key(hwnd, msg, k, mayRunMethods);
      return true;
    }
  }
  if (vk == vkLeft && mBrowser->level() == 1) {
    mBrowser->runcommand(tqfClassBrowser::kCmdUpLevel);
    return true;
  }
  if (vk == vkUp || vk == vkDown) {
    const int32_t next = current() + (vk == vkUp ? -1 : 1);
    if (next >= 1 && next <= static_cast<int32_t>(lines().size())) mBrowser->setcurrentline(next);
    return true;
  }
  return tqfExplist::key(hwnd, msg, k, mayRunMethods);
}

int32_t CBRheadingList::contextMenuRequest(FLDcontextMenuRequest& request) {
  qpoint at = request.point;
  if (at.v >= kHeadingHeight) {
    qpoint row = at;
    row.v -= kHeadingHeight;
    const int32_t hit = dlgdraw::listhit(idedialog::client(hwnd()), static_cast<int32_t>(lines().size()), firstshown() - 1,
                                         row.h, row.v);
    // The line under the mouse becomes the current one before the menu is built, because the
    // menu's lines and their states come from the current line. On the class level this also makes
    // it the one class selected. A point on the headings or below the rows leaves the current line
    // as it was.
    if (hit >= 0) mBrowser->setcurrentline(hit + 1);
  }
  // The browser pops the menu up in its own window, so the point is changed from the list's
  // coordinates to the browser's.
  if (mBrowser->haswindow()) WNDmapWindowPoint(hwnd(), mBrowser->hwnd(), &at);
  mBrowser->contextmenu(at);
  return kCtxFilled;
}

// --- the toolbar ---

tqfCBRtoolbar::tqfCBRtoolbar(FLDcreateStruct* create) : tqfExptoolbar(create) {
  // The toolbar can't become the current field, so using a tool does not take the keys away from
  // the list. The status line has the same two settings.
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

bool tqfCBRtoolbar::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps != nullptr && ps->dc != nullptr) theme::fill(ps->dc, idedialog::client(hwnd), dlgdraw::kBackground);
  return tqfExptoolbar::paint(hwnd, ps);
}

// --- the status line ---

tqfCBRstatus::tqfCBRstatus(FLDcreateStruct* create) : tqfld(create) {
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

void tqfCBRstatus::settext(const std::string& t) {
  // showstatus runs after many commands with an unchanged count; the early return avoids drawing
  // the line again for those.
  if (t == mText) return;
  mText = t;
  inval(nullptr);
}

bool tqfCBRstatus::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  theme::fill(ps->dc, r, dlgdraw::kBackground);
  qrect line{r.top, r.left, r.top, r.right};
  theme::fill(ps->dc, line, kHeadingLine);
  dlgdraw::text(ps->dc, r.left + 6, r.top + 4, mText);
  return true;
}

// --- the browser ---

void tqfClassBrowser::initialiseTypeList() {
  // The class types in the order of their names, made once.
  cbrtypes::sCBRsortedTypes();
  // Runs when the first browser is made and not again, as smInitialised is set at the end. A later
  // change of the stored setting is therefore not seen by a running program.
  int32_t single = 0;
  CFGgetConfigLong(kBrowserSettings, kSingleWindow, single, 0);
  smSingleWindowMode = single != 0 ? 1 : 0;
  smInitialised = true;
}

// Works out the rectangle, makes the window, joins the chain, makes the fields and then fills
// them. initialiseLevel needs both the fields and the library list, so it comes last.
tqfClassBrowser::tqfClassBrowser(tqappfile* library, const qrect* rect, const CBRstatus* status) : tqwfld(kKind) {
  if (!smInitialised) initialiseTypeList();
  qrect r;
  CFGgetConfigRect(kBrowserSettings, r);
  // A setting that was never saved is recognised by its empty rectangle. Which rectangle wins: the
  // one passed in, then the stored one, then the default; the move to the right of the edition's
  // browser is made for the default alone.
  const bool stored = r.right > r.left && r.bottom > r.top;
  if (!stored) r = kDefaultRect;
  if (rect != nullptr) r = *rect;
  int32_t besideoff = 0;
  CFGgetConfigLong(cfgClassBrowserOption, kOptionNotBesideEdition, besideoff, 0);
  if (rect == nullptr && !stored && isquorvel() && besideoff == 0) {
    // In the edition, right of the edition's own browser.
    r.left += editionwidth();
    r.right += editionwidth();
  }
  CFGgetConfigLong(kBrowserSettings, kView, mView, kDefaultView);
  CFGgetConfigLong(kBrowserSettings, kFlags, mFlags, kDefaultFlags);
  // A browser opened from another takes over that one's view and bars, which may differ from the
  // stored settings.
  if (status != nullptr) {
    mView = status->view;
    mFlags = status->flags;
  }
  setWind(new tqwnd(this, r, kWindowStyle, 0));
  if (rect != nullptr) {
    // A browser opened from another stands at the next cascade place.
    getwnd()->cascadeWindow(r);
    getwnd()->setwrect(r, 1);
  }
  mNextBrowser = smBrowserList;
  smBrowserList = this;
  makefields();
  rebuildLibraryList(library);
  // A library that is not listed, such as a private one, leaves the browser on the library level
  // instead of showing an empty class list.
  if (library != nullptr && findLib(library)) mLevel = 1;
  initialiseLevel();
}

// The chain is walked by the address of the link rather than by the browser, so the head and a
// browser in the middle are taken out in the same way. The property inspector is told to let go of
// what this browser showed before the window goes.
tqfClassBrowser::~tqfClassBrowser() {
  for (tqfClassBrowser** at = &smBrowserList; *at; at = &(*at)->mNextBrowser)
    if (*at == this) {
      *at = mNextBrowser;
      break;
    }
  if (smBrowserExecutingCommand == this) smBrowserExecutingCommand = nullptr;
  gPropertyInspectorClearAll(this);
  deleteownwindow(this);
}

// The rectangles used here are provisional: placefields at the end moves the toolbar and the list
// to fit the bars that are shown. Without a window nothing is made, and the finders menuBar,
// headingList and status then give null.
void tqfClassBrowser::makefields() {
  if (!setupInWindow()) return;
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  const qrect client = idedialog::client(hwnd());
  FLDcreateStruct m = idedialog::child(this, kMenuBarField, tqfWndMenubar::kKind,
                                       qrect{client.top, client.left, client.top + kMenuBarHeight - 1, client.right});
  auto* bar = new tqfWndMenubar(&m);
  idedialog::place(bar, m);
  for (const commandrow& row : kBarMenus) {
    // The bar turns the program's menu number into a number of its own. Later lookups, as in
    // rebuildLibraryMenu and vcsStateChange, must go through getMenuIdForBar too. The menu gets
    // its title here; its lines are added when it is about to open.
    const int32_t number = bar->getMenuIdForBar(row.command);
    bar->addprogram(number);
    qmenu menu;
    if (menu.open(number)) menu.open(number, str255(idedialog::text(row.text).c_str(), kCsetPlatform));
  }
  FLDcreateStruct t = idedialog::child(this, kToolbar, tqfExptoolbar::kKind,
                             qrect{client.top, client.left, client.top + tqfExptoolbar::kHeight - 1, client.right});
  idedialog::place(new tqfCBRtoolbar(&t), t);
  FLDcreateStruct l = idedialog::child(this, kList, CBRheadingList::kKind,
                             qrect{client.top + tqfExptoolbar::kHeight, client.left,
                                   client.bottom - kStatusHeight, client.right});
  l.border = WNDborderStruct(1);
  idedialog::place(new CBRheadingList(&l, this), l);
  FLDcreateStruct s = idedialog::child(this, kStatus, 1067, qrect{client.bottom - kStatusHeight + 1, client.left, client.bottom,
                                                  client.right});
  idedialog::place(new tqfCBRstatus(&s), s);
  placefields();
}

// The bars shown or hidden by the display flags, the list between them.
void tqfClassBrowser::placefields() {
  // Stacks the parts from the top: menu bar, toolbar, list, status line. A hidden bar gives up its
  // room to the list. With a client area from 0 to 379 and just the status line shown, the list
  // runs from 0 to 357 and the status line has the 22 pixels from 358 on.
  if (!haswindow()) return;
  const qrect client = idedialog::client(hwnd());
  const bool toolbar = (mFlags & kFlagToolbar) != 0, statusbar = (mFlags & kFlagStatusBar) != 0,
             menus = (mFlags & kFlagMenuBar) != 0;
  const int32_t bartop = client.top + (menus ? kMenuBarHeight : 0);
  if (tqfld* bar = menuBar()) bar->setVisible(menus ? 1 : 0);
  if (tqfld* bar = findChild(kToolbar, 0, kAnyLevel)) {
    bar->setVisible(toolbar ? 1 : 0);
    if (bar->haswindow())
      WNDmoveWindow(bar->frameHwnd(), client.left, bartop, client.right - client.left + 1, tqfExptoolbar::kHeight, 1);
  }
  if (tqfld* bar = status()) bar->setVisible(statusbar ? 1 : 0);
  CBRheadingList* l = headingList();
  if (l == nullptr || !l->haswindow()) return;
  const int32_t top = bartop + (toolbar ? tqfExptoolbar::kHeight : 0);
  const int32_t bottom = statusbar ? client.bottom - kStatusHeight : client.bottom;
  // The height is kept at 1 at least, for a window too low to hold its bars.
  WNDmoveWindow(l->frameHwnd(), client.left, top, client.right - client.left + 1, std::max(bottom - top + 1, 1), 1);
  inval(nullptr);
}

void tqfClassBrowser::togglebar(int32_t flag) {
  // The flag is turned over for this browser alone, and is stored only when savesetup runs.
  mFlags ^= flag;
  placefields();
}

tqfWndMenubar* tqfClassBrowser::menuBar() const {
  // findChild is not a const method, hence the cast. The result is null when the field has not
  // been made or is of another type, so callers of this and of the two finders below have to test
  // it.
  return dynamic_cast<tqfWndMenubar*>(const_cast<tqfClassBrowser*>(this)->findChild(kMenuBarField, 0, kAnyLevel));
}

CBRheadingList* tqfClassBrowser::headingList() const {
  return dynamic_cast<CBRheadingList*>(const_cast<tqfClassBrowser*>(this)->findChild(kList, 0, kAnyLevel));
}

tqfCBRstatus* tqfClassBrowser::status() const {
  return dynamic_cast<tqfCBRstatus*>(const_cast<tqfClassBrowser*>(this)->findChild(kStatus, 0, kAnyLevel));
}

std::vector<tqappfile*> tqfClassBrowser::libraries() const {
  std::vector<tqappfile*> libs;
  for (const auto& l : libraryList) libs.push_back(l->library());
  return libs;
}

bool tqfClassBrowser::isClassTypeVisible(fmtty type) const {
  const CBRlibrary* lib = getCurrentLib();
  // The mask has one bit for each class type, numbered by fmttyToBit. With no current library no
  // type counts as visible.
  return lib != nullptr && (lib->mask() & (1u << fmttyToBit(type))) != 0;
}

// mCurrentLib counts from 1 and 0 means none, and a number outside the list gives null as well.
// The object belongs to libraryList: it is destroyed when its library drops out of the list, so
// the pointer must not be kept across a rebuild.
CBRlibrary* tqfClassBrowser::getCurrentLib() const {
  if (mCurrentLib < 1 || mCurrentLib > static_cast<int32_t>(libraryList.size())) return nullptr;
  return libraryList[static_cast<size_t>(mCurrentLib - 1)].get();
}

CBRlibrary* tqfClassBrowser::findLib(const tqappfile* lib) const {
  for (const auto& l : libraryList)
    if (l->library() == lib) return l.get();
  return nullptr;
}

void tqfClassBrowser::rebuildLibraryList(tqappfile* select) {
  // The library to stay on is remembered by its own pointer before the list is touched, as its
  // line number may change through the sort or through libraries coming and going.
  tqappfile* keep = select ? select : (getCurrentLib() ? getCurrentLib()->library() : nullptr);
  std::vector<std::unique_ptr<CBRlibrary>> libs;
  tqappfile* lib = nullptr;
  while (gNextApp(lib)) {
    if (!lists(lib)) continue;
    // A library listed before keeps its model (its filter and sort).
    std::unique_ptr<CBRlibrary> model;
    // Moving the model leaves an empty pointer behind in the old list, which is why later rounds
    // test old before using it. The model object itself is not copied, so its built class lists
    // and selection survive too.
    for (auto& old : libraryList)
      if (old && old->library() == lib) model = std::move(old);
    if (!model) model = std::make_unique<CBRlibrary>(lib);
    libs.push_back(std::move(model));
  }
  // The libraries are listed by internal name, so a newly opened one can shift the numbers of the
  // others. mCurrentLib is therefore worked out afresh below.
  std::stable_sort(libs.begin(), libs.end(), [](const auto& a, const auto& b) {
    return a->library()->getinternalname().compare(b->library()->getinternalname()) < 0;
  });
  // Models that were not moved across are destroyed here, which are those of libraries no longer
  // open or no longer listed.
  libraryList = std::move(libs);
  mCurrentLib = libraryList.empty() ? 0 : 1;
  for (size_t i = 0; i < libraryList.size(); ++i)
    if (libraryList[i]->library() == keep) mCurrentLib = static_cast<int32_t>(i + 1);
  // On the class level the browser must not slip to the classes of another library. When the
  // library to keep is not in the new list it returns to the libraries. The caller still has to
  // run initialiseLevel to show this.
  if (mLevel == 1 && (getCurrentLib() == nullptr || getCurrentLib()->library() != keep)) mLevel = 0;
}

int32_t tqfClassBrowser::newclasscommand(fmtty type) {
  // 0 means that the type can't be made by a command. typeofcommand below uses 0 in the same way
  // for a command that makes no class.
  for (const newclassrow& r : kNewClassCommands)
    if (r.type == type) return r.command;
  return 0;
}

fmtty tqfClassBrowser::typeofcommand(int32_t command) {
  for (const newclassrow& r : kNewClassCommands)
    if (r.command == command) return r.type;
  return 0;
}

// A library private to a task is left out. includeCompStoreLib relies on this test: it shows or
// hides the store's library by changing that owner.
bool tqfClassBrowser::lists(const tqappfile* lib) { return lib != nullptr && lib->getprivate() == nullptr; }

// The library level keeps its line in mCurrentLib, which remains valid while classes are shown;
// the class level keeps it in the list field. Both count from 1, with 0 for none.
int32_t tqfClassBrowser::currentline() const {
  if (mLevel == 0) return mCurrentLib;
  CBRheadingList* l = headingList();
  return l ? l->current() : 0;
}

// Gives a null library and class 0 when the browser shows libraries or no class is current.
// Callers test app or cls before using the result. The users line does come back, so commands that
// need a real class compare with kCBRusersClass as well.
fmtref tqfClassBrowser::currentclass() const {
  CBRlibrary* lib = getCurrentLib();
  if (mLevel != 1 || lib == nullptr) return fmtref{nullptr, 0};
  return lib->getFref(currentline());
}

std::string tqfClassBrowser::titletext() const {
  if (mLevel == 1 && getCurrentLib()) {
    std::string t = idedialog::text(kResTitleClasses);
    // The first "$" of the title gives way to the library's name. A title without one is used as
    // it is.
    const size_t dollar = t.find('$');
    const std::string name = idedialog::platform(getCurrentLib()->library()->getinternalname());
    if (dollar != std::string::npos) t.replace(dollar, 1, name);
    return t;
  }
  return idedialog::text(kResTitleLibraries);
}

void tqfClassBrowser::showstatus() {
  tqfCBRstatus* bar = status();
  if (bar == nullptr) return;
  // The number is put into the text for every count but 1, whose text has its own wording. A count
  // of 0 uses the text for several.
  const auto counted = [](int32_t count, int32_t one, int32_t many) {
    str255 t;
    rstr(count == 1 ? one : many, t);
    if (count != 1) t.insertstr(str255(std::to_string(count).c_str(), kCsetNative));
    return t;
  };
  str255 t;
  if (mLevel == 0) {
    t = counted(static_cast<int32_t>(libraryList.size()), kResOneLibrary, kResLibraries);
  } else if (CBRlibrary* lib = getCurrentLib()) {
    t = counted(static_cast<int32_t>(lib->visible().size()), kResOneClass, kResClasses);
    // The hidden count is added just when the filter hides something, so an unfiltered list shows
    // its plain number.
    if (const size_t hidden = lib->hidden().size()) {
      str255 more;
      rstr(kResHidden, more);
      more.insertstr(str255(std::to_string(hidden).c_str(), kCsetNative));
      t.concat(more);
    }
  }
  bar->settext(idedialog::platform(t));
}

// The date columns' format: read and coded on first use, then kept.
static const strxxx& dateformat() {
  static str80 sCBRdateFormatStr;
  if (sCBRdateFormatStr.empty()) {
    rstr(kResDateFormat, sCBRdateFormatStr);
    fldval::convdfstr(sCBRdateFormatStr, 0);
  }
  return sCBRdateFormatStr;
}

// A created or modified cell: empty for a class that has no such date.
static std::string datecell(const fldval& value) {
  // A null date is tested first, since the formatting below would turn it into some text instead
  // of an empty cell.
  if (value.isnull()) return std::string();
  datestamptype d{};
  const_cast<fldval&>(value).getdate(d, kDateDefault);
  str255 out;
  datestr(d, dateformat(), out);
  return idedialog::platform(out);
}

// Fills the list afresh for the level and library the browser is on. Code that changes mLevel,
// mCurrentLib, the filter or the sort has to call this before the window shows the change. The
// list's current line is set last, once the new lines are in.
void tqfClassBrowser::initialiseLevel() {
  CBRheadingList* l = headingList();
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) w->settitle(titletext());
  if (l == nullptr) return;
  // Must come before setcolumns, which puts the default widths back. At this point the list still
  // has the columns of the level being left, and their number tells which set of bounds is being
  // saved.
  saveHeadingPositions();
  std::vector<std::vector<std::string>> cells;
  std::vector<int32_t> markers;
  if (mLevel == 0) {
    l->setcolumns(split(idedialog::text(kResLibraryHeadings), '+'), std::vector<int32_t>(std::begin(kLibraryWidths), std::end(kLibraryWidths)));
    restoreHeadingPositions();
    for (const auto& lib : libraryList) {
      str255 path;
      lib->library()->getappname(path, 1);
      cells.push_back({idedialog::platform(lib->library()->getinternalname()), idedialog::platform(path)});
      markers.push_back(0);
    }
    l->setcells(std::move(cells), std::move(markers));
    l->setcurrent(mCurrentLib);
  } else if (CBRlibrary* lib = getCurrentLib()) {
    // A library's class lists are built when its classes are first shown, so listing many
    // libraries does not mean reading them all.
    if (!lib->listsBuilt()) lib->buildClassLists();
    std::vector<std::string> titles = split(idedialog::text(kResClassHeadings), '+');
    // The date and size titles come from a second resource and are added behind the first ones.
    // Together they must match the order of the seven cells pushed for each class below.
    for (std::string& t : split(idedialog::text(kResClassDateHeadings), '+')) titles.push_back(std::move(t));
    l->setcolumns(std::move(titles), std::vector<int32_t>(std::begin(kClassWidths), std::end(kClassWidths)));
    restoreHeadingPositions();
    int32_t current = 0;
    for (size_t i = 0; i < lib->visible().size(); ++i) {
      const cbrclass& c = lib->visible()[i];
      cells.push_back({idedialog::platform(c.name), cbrtypes::getClassTypeText(c.type), idedialog::platform(c.super),
                       idedialog::platform(c.desc), datecell(c.created), datecell(c.modified), std::to_string(c.size)});
      markers.push_back(c.marker);
      // The first selected class becomes the current line. With no class selected it stays 0,
      // which means none.
      if (c.selected && current == 0) current = static_cast<int32_t>(i + 1);
    }
    l->setcells(std::move(cells), std::move(markers));
    l->setcurrent(current);
  }
  showstatus();
  setMenuAndToolbarStates();
  inval(nullptr);
}

void tqfClassBrowser::saveHeadingPositions() {
  CBRheadingList* l = headingList();
  if (l == nullptr) return;
  // Two library columns give 3 bounds and seven class columns give 8. Another number, such as the
  // single 0 of a list without columns, matches neither and is not saved.
  const std::vector<int32_t> bounds = l->boundaries();
  if (bounds.size() == libraryHeadings.size()) {
    std::copy(bounds.begin(), bounds.end(), libraryHeadings.begin());
    headingFlags |= kLibraryHeadingsKept;
  } else if (bounds.size() == classHeadings.size()) {
    std::copy(bounds.begin(), bounds.end(), classHeadings.begin());
    headingFlags |= kClassHeadingsKept;
  }
}

// Acts on the columns just set, so it has to follow setcolumns. A level whose bounds were never
// kept stays with its default widths.
void tqfClassBrowser::restoreHeadingPositions() {
  CBRheadingList* l = headingList();
  if (l == nullptr) return;
  const size_t count = l->boundaries().size();
  if (count == libraryHeadings.size() && (headingFlags & kLibraryHeadingsKept))
    l->resetColumnWidths(std::vector<int32_t>(libraryHeadings.begin(), libraryHeadings.end()));
  else if (count == classHeadings.size() && (headingFlags & kClassHeadingsKept))
    l->resetColumnWidths(std::vector<int32_t>(classHeadings.begin(), classHeadings.end()));
}

void tqfClassBrowser::setview(CBRview view) {
  if (view < 1 || view > 3 || view == mView) return;
  // The name entry lies where the old view drew the name, so it is closed, with its text accepted,
  // before the view changes.
  if (editing()) endname(true);
  mView = view;
  if (CBRheadingList* l = headingList()) l->inval(nullptr);
}

void tqfClassBrowser::doArrange(int16_t column, bool fromHeading, bool descending) {
  CBRlibrary* lib = getCurrentLib();
  if (lib == nullptr || !lib->listsBuilt() || lib->visible().empty()) return;
  // A negative column from a heading asks for the same column in descending order: -5 sorts on 5,
  // last to first.
  if (fromHeading && column < 0) {
    column = static_cast<int16_t>(-column);
    descending = true;
  }
  if (editing()) endname(true);
  const int32_t line = mLevel == 1 ? currentline() : 0;
  // The class is remembered by its number, because sorting gives it another line. On the library
  // level just the stored order changes, which shows when the classes are next opened.
  const fmtref was = mLevel == 1 ? currentclass() : fmtref{nullptr, 0};
  const bool wasselected = line > 0 && lib->visible()[static_cast<size_t>(line - 1)].selected;
  lib->sCBRsortList(column, descending);
  if (mLevel != 1) return;
  initialiseLevel();
  bool hidden = false;
  const int32_t found = was.cls ? lib->findClass(was.cls, hidden) : 0;
  // initialiseLevel makes the first selected class current, which with several selected need not
  // be the one that was current before. The old current line is therefore put back, with its own
  // selected state.
  if (found > 0 && !hidden) {
    if (CBRheadingList* l = headingList()) l->setcurrent(found);
    lib->visible()[static_cast<size_t>(found - 1)].selected = wasselected;
  }
  if (CBRheadingList* l = headingList()) l->inval(nullptr);
}

// Works from the library level alone. A browser that already shows the library's classes is
// brought to the front, so a library does not get a second class window by this path. Otherwise
// the new browser gets this one's rectangle, which the constructor passes through the cascade, and
// its view and bars.
void tqfClassBrowser::doDownOneInNewBrowser() {
  CBRlibrary* lib = mLevel == 0 ? getCurrentLib() : nullptr;
  if (lib == nullptr) return;
  for (tqfClassBrowser* b = smBrowserList; b; b = b->mNextBrowser)
    if (b != this && b->mLevel == 1 && b->getCurrentLib() && b->getCurrentLib()->library() == lib->library()) {
      b->getwnd()->tofront(1, 1);
      return;
    }
  qrect r;
  getwnd()->getwrect(r);
  const CBRstatus mine{mView, mFlags};
  newBrowser(lib->library(), &r, &mine);
}

// The classes a print command works on: selected ones that can be printed, without the users line.
// An empty result is not an error; menumessage and doPrint both read it as a wish to print the
// list itself, so the menu text and the action agree.
std::vector<fmtref> tqfClassBrowser::printableclasses() const {
  std::vector<fmtref> classes;
  CBRlibrary* lib = getCurrentLib();
  if (mLevel != 1 || lib == nullptr) return classes;
  for (size_t i = 0; i < lib->visible().size(); ++i) {
    const cbrclass& c = lib->visible()[i];
    const fmtref ref{lib->library(), c.cls};
    if (c.selected && c.cls != kCBRusersClass && ref.canprint()) classes.push_back(ref);
  }
  return classes;
}

// Selected classes that can print are handed over together. With none, a list of four text columns
// is built from the visible classes: name, type, superclass and description. False means that the
// browser shows no classes or that the list could not be made.
bool tqfClassBrowser::doPrint() {
  CBRlibrary* lib = getCurrentLib();
  if (mLevel != 1 || lib == nullptr) return false;
  const std::vector<fmtref> classes = printableclasses();
  if (!classes.empty())
    return fmtprint::printSeveral(classes.data(), static_cast<int32_t>(classes.size()), this, 1);
  // Nothing selected prints: the list shown, as its columns read.
  DMRcolumnDefn cols[] = {{kCharacter, 0, kLongText, 0}, {kCharacter, 0, kLongText, 0},
                          {kCharacter, 0, kLongText, 0}, {kCharacter, 0, kLongText, 0}, {fftNone, 0, 0, 0}};
  std::unique_ptr<lsttype> out(lsttype::create(cols));
  if (!out) return false;
  for (const cbrclass& c : lib->visible()) {
    int32_t at = 0;
    if (out->insline(at) != 0) break;
    const str255 type(cbrtypes::getClassTypeText(c.type).c_str(), kCsetPlatform);
    short column = 1;
    for (const strxxx* text : {static_cast<const strxxx*>(&c.name), static_cast<const strxxx*>(&type),
                               static_cast<const strxxx*>(&c.super), static_cast<const strxxx*>(&c.desc)}) {
      fldval v;
      v.setchar(*text, 0);
      out->putcval(at, column++, v);
    }
  }
  return gPrintList(qlist(out.get()), kResClassListPrint, 1, 0, nullptr);
}

void tqfClassBrowser::changeCompStoreType() {
  const fmtref cls = currentclass();
  if (cls.app != nullptr && cls.cls != kCBRusersClass) new tqfCompStoreType(cls, this);
}

void sOpenRelativeToBrowser(tqwnd* window, tqwfld* browser) {
  if (!tqwnd::isValid(window) || browser == nullptr || !tqwnd::isValid(browser->getwnd())) return;
  qrect at, r;
  browser->getwnd()->getwrect(at);
  window->getwrect(r);
  // The window keeps its size and takes the browser's top left corner. Since both edges are
  // inclusive, the differences carry over unchanged.
  window->setwrect(qrect{at.top, at.left, at.top + (r.bottom - r.top), at.left + (r.right - r.left)}, 0);
}

// Stores this browser's rectangle, view and bars for the next browser, and the mode shared by all.
// The rectangle is left out when the window is no longer valid, the rest is stored all the same.
void tqfClassBrowser::savesetup() {
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) {
    qrect r;
    w->getwrect(r);
    CFGsetConfigRect(kBrowserSettings, r);
  }
  CFGsetConfigLong(kBrowserSettings, kView, mView);
  CFGsetConfigLong(kBrowserSettings, kFlags, mFlags);
  CFGsetConfigLong(kBrowserSettings, kSingleWindow, smSingleWindowMode);
  CFGsave();
}

// The common way to change lines on either level, so that the inspector follows. On the library
// level a line outside the list is ignored. On the class level such a line selects nothing:
// selectSingleClass compares each line with it and clears those that differ.
void tqfClassBrowser::setcurrentline(int32_t line) {
  CBRheadingList* l = headingList();
  if (mLevel == 0) {
    if (line < 1 || line > static_cast<int32_t>(libraryList.size())) return;
    mCurrentLib = line;
    if (l) l->setcurrent(line);
    updateProperties();
    return;
  }
  selectSingleClass(getCurrentLib(), line);
}

void tqfClassBrowser::selectSingleClass(CBRlibrary* lib, int32_t line) {
  // Refuses a library other than the one shown, as the line number would then belong to a
  // different list.
  if (lib == nullptr || lib != getCurrentLib() || mLevel != 1) return;
  for (size_t i = 0; i < lib->visible().size(); ++i) lib->visible()[i].selected = static_cast<int32_t>(i + 1) == line;
  if (CBRheadingList* l = headingList()) l->setcurrent(line);
  updateProperties();
}

void tqfClassBrowser::selectclass(int32_t cls) {
  CBRlibrary* lib = getCurrentLib();
  if (lib == nullptr) return;
  bool hidden = false;
  // Goes by class number because a class's line changes with the sort and the filter. A class the
  // filter hides is left unselected and the current line stays.
  const int32_t line = lib->findClass(cls, hidden);
  if (line > 0 && !hidden) setcurrentline(line);
}

void tqfClassBrowser::downlevel() {
  if (mLevel != 0 || getCurrentLib() == nullptr) return;
  mLevel = 1;
  initialiseLevel();
  updateProperties();
}

void tqfClassBrowser::uplevel() {
  if (mLevel == 0) return;
  // runcommand has already tried to accept an open name, so an entry still open at this point
  // usually holds a name that was refused; it is dropped, since its list line is about to go.
  if (editing()) endname(false);
  mLevel = 0;
  initialiseLevel();
  updateProperties();
}

void tqfClassBrowser::setVisibleClassMask(uint32_t mask) {
  CBRlibrary* lib = getCurrentLib();
  if (lib == nullptr) return;
  const intptr_t before = doSetCursor(stdcursor::kWatch);
  // Remembered before the filter changes the lines, then selected again by number. If the new
  // filter hides the class, selectclass leaves the current line alone.
  const fmtref was = currentclass();
  if (lib->setVisibleClassMask(mask) && mLevel == 1) {
    initialiseLevel();
    if (was.cls) selectclass(was.cls);
  }
  doSetCursor(before);
}

bool tqfClassBrowser::filterkey(const qkey& key) {
  // Reacts to control and shift together, without option, on the class level and with no name
  // being edited. Other keys return false and go on to the list.
  if (mLevel != 1 || editing() || !key.iscontrol() || !key.isshift() || key.isoption()) return false;
  qkey k = key;
  uppc(k);
  const uchar ch = k.getpchar();
  if (ch == 0 || ch == ' ') return false;
  str255 letters;
  rstr(kResFilterKeys, letters, kCsetPlatform);
  letters.convcase(1);
  for (short i = 1; i <= letters.len(); ++i)
    if (letters[i] == ch) {
      // The first letter of the resource text shows all types. The others stand for single bits by
      // their place: the third letter gives 1 << 2, which is 4. The order of the letters therefore
      // has to match the numbering of fmttyToBit.
      setVisibleClassMask(i == 1 ? kCBRallTypes : 1u << (i - 1));
      return true;
    }
  return false;
}

void tqfClassBrowser::processDoubleClick(const qkey* key) {
  if (mLevel == 1) {
    runcommand(cCBRcmdModifyClass);
    return;
  }
  bool newwindow = smSingleWindowMode == 0;
  // Control turns the mode over for this one action: with single-window mode off it opens the
  // classes in the same window, with the mode on in a new one. A null key, as fieldevent passes,
  // leaves the mode as it is.
  if (key && key->iscontrol()) newwindow = !newwindow;
  if (newwindow) doDownOneInNewBrowser();
  else runcommand(cCBRcmdDownOneLevel);
}

// Hands the current selection to the property inspector. Without open it just refreshes an
// inspector that exists, so moving through the list does not bring one up; kCmdProperties passes
// true to open it.
void tqfClassBrowser::updateProperties(bool open) {
  // Reading the classes handed over may change them (a class's first
  // reading makes its record), which would hand them over again.
  if (mHandingProperties || (!open && gPropInspector == nullptr)) return;
  mHandingProperties = true;
  if (getCurrentLib() == nullptr)
    gPropertyInspectorClearAll(this);
  else if (mLevel == 1)
    openClassProperties();
  else
    openLibraryProperties();
  mHandingProperties = false;
}

void tqfClassBrowser::openClassProperties() {
  CBRlibrary* lib = getCurrentLib();
  if (lib == nullptr) return;
  locptype loc;
  loc.setfref(lib->library(), 0);
  // The selected classes but the locked ones and the users line, the
  // current one first.
  std::vector<fmtref> shown;
  const fmtref current = currentclass();
  const auto showable = [&](int32_t cls) {
    return cls != kCBRusersClass && !(lib->library()->getflag(cls) & kProtectedFlag);
  };
  // The current class is shown even when it is not among the selected ones. The loop below leaves
  // it out, so that it does not appear twice.
  if (current.app != nullptr && showable(current.cls)) shown.push_back(current);
  for (const cbrclass& c : lib->visible())
    if (c.selected && c.cls != current.cls && showable(c.cls)) shown.push_back(fmtref{lib->library(), c.cls});
  if (shown.empty()) {
    gPropertyInspectorClearAll(this);
    return;
  }
  if (shown.size() == 1) {
    // The class shown already keeps its current line.
    tqitemref* item = tqiAppfmt::make(loc, shown[0], classtype(shown[0]), nullptr, 0);
    // The rebuild succeeds when the inspector can refresh what it shows. Only when it can't is the
    // class opened anew. The item is made here and deleted here in both cases.
    if (!gPropertyInspectorRebuild(nullptr, item)) doPropInspector(loc, this, lib->library(), item, 1);
    delete item;
    return;
  }
  // Several classes are added between a start and an end call. The first is passed with 1 and the
  // rest with 0, so the order of shown, current class first, matters.
  gPropertyInspectorStartAdd(1);
  for (size_t i = 0; i < shown.size(); ++i) {
    tqitemref* item = tqiAppfmt::make(loc, shown[i], classtype(shown[i]), nullptr, 0);
    doPropInspector(loc, this, lib->library(), item, i == 0 ? 1 : 0);
    delete item;
  }
  gPropertyInspectorEndAdd();
}

void tqfClassBrowser::openLibraryProperties() {
  CBRlibrary* lib = getCurrentLib();
  if (lib == nullptr) return;
  locptype loc;
  loc.setfref(lib->library(), 0);
  tqitemref* item = tqiAppfile::make(loc, lib->library(), nullptr, 0);
  doPropInspector(loc, this, lib->library(), item, 1);
  delete item;
}

void tqfClassBrowser::modifyClass() {
  const fmtref cls = currentclass();
  if (cls.app == nullptr) return;
  if (cls.cls == kCBRusersClass) {
    // The users line has no editor, so it answers with a beep.
    bellp();
    return;
  }
  fmtref c = cls;
  showclasserror(c.dofcmd(kClassOpenEditor, nullptr));
}

void tqfClassBrowser::classMethodCommand(short command) {
  fmtref c = currentclass();
  if (c.app != nullptr && c.cls != kCBRusersClass) showclasserror(c.dofcmd(command, nullptr));
}

namespace {

// Whether a library is the component store's own.
bool isstorelibrary(const tqappfile* library) {
  // The store's library may not have been loaded yet; until then no library counts as the store's.
  return library != nullptr && gCSTlibrary != nullptr && gCSTlibrary->library() == library;
}

}  // namespace

// The tools for the present level, with their states worked out at each call and nothing kept.
// When a state may have changed it is enough to redraw the toolbar. contextlines takes these same
// lines for the context menu, so a tool added here shows up there as well.
std::vector<expformfields::menuline> tqfClassBrowser::toolbarmenu() {
  std::vector<menuline> items;
  const auto add = [&](int32_t command, bool enabled) { items.push_back(menuline{command, commandtext(command), enabled}); };
  if (mLevel == 0) {
    add(kCmdNewLibrary, true);
    add(kCmdOpenLibrary, true);
    add(kCmdCloseLibrary, getCurrentLib() != nullptr);
    add(cCBRcmdDownOneLevel, getCurrentLib() != nullptr);
    add(kCmdProperties, getCurrentLib() != nullptr);
  } else {
    add(kCmdUpLevel, true);
    add(kCmdNewClassMenu, getCurrentLib() != nullptr);
    for (int32_t command : {cCBRcmdModifyClass, kCmdRenameClass, kCmdDuplicateClass, kCmdDeleteClass, kCmdProperties})
      add(command, classcommandenabled(command));
  }
  // Check-in, as the library menu has it: a library that is not the
  // component store's, and the version-control tool installed.
  const CBRlibrary* lib = getCurrentLib();
  const bool store = lib != nullptr && isstorelibrary(lib->library());
  add(kCmdCheckIn, !libraryList.empty() && !store && versionControl());
  return items;
}

// The one entrance for commands from the toolbar, the keys and the menus. An open name entry is
// ended first, so that a command works on the class under its new name. Rename is left out because
// editname deals with an open entry itself.
void tqfClassBrowser::runcommand(int32_t command) {
  if (editing() && command != kCmdRenameClass) endname(true);
  switch (command) {
    case kCmdUpLevel: uplevel(); break;
    case cCBRcmdDownOneLevel: downlevel(); break;
    case kCmdNewLibrary:
    case kCmdOpenLibrary:
      // Must be set before the push. The library-opened message compares this pointer to decide
      // which browser goes down into the library.
      smBrowserExecutingCommand = this;
      if (gstack) gstack->push(new tqcGnum(command == kCmdNewLibrary ? kGnumNewLibrary : kGnumOpenLibrary));
      break;
    case kCmdCloseLibrary:
      if (CBRlibrary* lib = getCurrentLib()) {
        tqappfile* app = lib->library();
        if (gstack) gstack->push(new tqcGnum(kGnumCloseLibrary, app));
      }
      break;
    case kCmdProperties:
      updateProperties(true);
      // Tested again after the update, as the inspector may not have been opened, for instance
      // with no library current.
      if (gPropInspector) gPropInspector->getwnd()->tofront(1, 1);
      break;
    case cCBRcmdModifyClass: modifyClass(); break;
    case kCmdRenameClass: editname(); break;
    case kCmdDeleteClass: deleteSelectedClasses(true); break;
    case kCmdDuplicateClass: duplicateClass(); break;
    case kCmdCopyClasses: copyclasses(); break;
    case kCmdPasteClasses: pasteclasses(); break;
    case kCmdCutClasses: cutclasses(); break;
    case kCmdCatalog: doFieldnames(); break;
    case kCmdClassInheritance:
    case kCmdInheritanceTree: {
      const fmtref cls = currentclass();
      doInheritanceTree(cls.app != nullptr && cls.cls != kCBRusersClass ? &cls : nullptr);
      break;
    }
    case kCmdNotationInspector: doNotationInspector(nullptr); break;
    case kCmdCompStoreType: changeCompStoreType(); break;
    case kCmdNewClassMenu: {
      qpoint at{tqfExptoolbar::kHeight, 60};
      newclassmenu(at);
      break;
    }
    case kCmdSubclass: makeSubclass(); break;
    case kCmdLockClass: lockSelectedClasses(true); break;
    case kCmdCheckIn: checkinSelectedObjects(); break;
    case kCmdAlwaysPrivate: makeAlwaysPrivate(true); break;
    case kCmdOptions: doBrowserOptions(this); break;
    case kCmdWizardMenu: wizardmenu(qpoint{tqfExptoolbar::kHeight, 60}); break;
    case kCmdLargeIcons: setview(1); break;
    case kCmdSmallIcons: setview(2); break;
    case kCmdDetails: setview(3); break;
    case kCmdSaveSetup: savesetup(); break;
    case kCmdOpenContextClass:
      // Some time passes between building the context menu and choosing its line, so the library
      // is checked before the remembered class is used.
      if (smContextFref.app != nullptr && tqappfile::isvalid(smContextFref.app))
        showclasserror(smContextFref.dofcmd(kClassOpenOrTest, nullptr));
      break;
    case kCmdCloseContextClass:
      if (smContextFref.app != nullptr && tqappfile::isvalid(smContextFref.app)) closeClass(smContextFref);
      break;
    case kCmdCheckLibrary: checkLibrary(true); break;
    // References to fields of other libraries have no by-name form yet:
    // converting with them by name converts as with files by name.
    case kCmdRetokenizeNamed: case kCmdRetokenizeAll: retokenizeLibrary(true, true); break;
    case kCmdRetokenize: retokenizeLibrary(false, true); break;
    case kCmdSingleWindow: smSingleWindowMode = smSingleWindowMode ? 0 : 1; break;
    case kCmdToolbarShown: togglebar(kFlagToolbar); break;
    case kCmdStatusShown: togglebar(kFlagStatusBar); break;
    case kCmdMenuBarShown: togglebar(kFlagMenuBar); break;
    case kCmdSaveLibrary:
      if (CBRlibrary* lib = getCurrentLib()) showerror(lib->library()->saveall());
      break;
    case kCmdSaveLibraryAs:
      // The shell's save-as, which tells its own errors.
      if (CBRlibrary* lib = getCurrentLib(); lib != nullptr && librarysaver() != nullptr) librarysaver()(lib->library());
      break;
    case kCmdDeploy:
      if (CBRlibrary* lib = getCurrentLib()) deploy(lib->library());
      break;
    case kCmdPrint: doPrint(); break;
    case kCmdExternalComponents:
      if (CBRlibrary* lib = getCurrentLib()) doChangeExtComps(lib->library());
      break;
    case kCmdArrangeByName: case kCmdArrangeByType: case kCmdArrangeByCreated:
    case kCmdArrangeByModified: case kCmdArrangeBySize: case kCmdArrangeByDescription:
      // The arrange commands have consecutive numbers, and their distance from the first is the
      // index into kArrangeColumns. A new arrange command needs its column at the same place in
      // that table.
      doArrange(kArrangeColumns[command - kCmdArrangeByName], false, false);
      break;
    case kCmdWindowFonts:
    case kCmdReportFonts:
      if (CBRlibrary* lib = getCurrentLib()) doChangeFonts(lib->library(), command == kCmdReportFonts);
      break;
    case kCmdMethodEditor: classMethodCommand(kClassMethodEditor); break;
    case kCmdMethodManager: classMethodCommand(kClassMethodManager); break;
    default:
      // Numbers without a case of their own fall into two groups: a range of kRecentEntries lines
      // for the recent libraries, and the new-class commands known to typeofcommand. Others do
      // nothing.
      if (command >= kRecentLibraryLineFirst && command < kRecentLibraryLineFirst + kRecentEntries) {
        // A recent library's line opens it as the File menu's does.
        smBrowserExecutingCommand = this;
        if (gstack) gstack->push(new tqcGnum(command));
      } else if (const fmtty type = typeofcommand(command)) {
        createNewClass(type);
      }
      break;
  }
  // A command may have changed the level or the selection, so the states are renewed after each
  // one. Opening and closing libraries is just pushed above, not carried out during this call.
  setMenuAndToolbarStates();
}

void tqfClassBrowser::setMenuAndToolbarStates() {
  // The class menu is the second title in kBarMenus, and kClassMenuTitle has to follow a change of
  // that order. The bar is redrawn just when the state really changes.
  if (tqfWndMenubar* bar = menuBar(); bar != nullptr && bar->count() >= kClassMenuTitle) {
    const bool classes = mLevel == 1;
    if (bar->isMenuEnabled(kClassMenuTitle) != classes) {
      bar->enable(kClassMenuTitle, classes ? 1 : 0);
      bar->inval(nullptr);
    }
  }
  if (tqfld* bar = findChild(kToolbar, 0, kAnyLevel)) bar->inval(nullptr);
}

// Opens a submenu under this bar's number, empties it and gives it a command that sends the choice
// back to this browser, where WndProc receives it as a kLocmenuRecord. The caller fills the
// submenu and attaches it with sethier. Without the clear, the lines of an earlier use would stay
// in front of the new ones.
qmenu tqfClassBrowser::setHierCommand(int32_t number) const {
  const tqfWndMenubar* bar = menuBar();
  const int32_t tagged = bar != nullptr ? bar->getMenuIdForBar(number) : number;
  qmenu sub;
  sub.open(tagged, str255());
  sub.clear();
  sub.setcmd(0, new tqcLocmenu(const_cast<tqfClassBrowser*>(this), 0, 0, 0));
  return sub;
}

void tqfClassBrowser::setLibraryMenuStatus(qmenu& menu) {
  menu.clear();
  const CBRlibrary* lib = getCurrentLib();
  const bool libs = !libraryList.empty();
  // The store's library is kept open by the program: it can't be closed, checked in, given
  // external components or made private from this menu.
  const bool store = lib != nullptr && isstorelibrary(lib->library());
  addmenuline(menu, kCmdNewLibrary, true);
  addmenuline(menu, kCmdOpenLibrary, true);
  addmenuline(menu, kCmdCloseLibrary, libs && !store);
  addmenuline(menu, kCmdCheckIn, libs && !store && versionControl());
  // Saving is offered while the library has changes to save.
  addmenuline(menu, kCmdSaveLibrary, lib != nullptr && lib->library()->isalt());
  if (librarysaver() != nullptr) addmenuline(menu, kCmdSaveLibraryAs, libs);
  // Deploying is the edition's, for its libraries.
  if (isquorvel()) addmenuline(menu, kCmdDeploy, lib != nullptr && gIsQvllibrary(lib->library(), nullptr, true));
  addseparator(menu);
  addmenuline(menu, kCmdExternalComponents, libs && !store);
  for (int32_t command : {kCmdWindowFonts, kCmdReportFonts}) addmenuline(menu, command, lib != nullptr);
  addseparator(menu);
  addmenuline(menu, kCmdAlwaysPrivate, lib != nullptr && !store);
  for (int32_t command : {kCmdCheckLibrary, kCmdRetokenizeNamed, kCmdRetokenize}) addmenuline(menu, command, lib != nullptr);
  // The recent libraries, as the File menu shows them.
  addRecentFilesToMenu(menu, cfgRecentFiles, kRecentPathKeys, kRecentLibraryLineFirst,
                       kRecentLibraryLineFirst + kRecentEntries);
}

// Refills the menu now rather than waiting for it to open. Nothing happens when the bar or its
// menu does not exist.
void tqfClassBrowser::rebuildLibraryMenu() {
  const tqfWndMenubar* bar = menuBar();
  qmenu menu;
  if (bar != nullptr && menu.open(bar->getMenuIdForBar(kMenuLibrary))) setLibraryMenuStatus(menu);
}

void tqfClassBrowser::informRebuildLibraryMenu() {
  for (tqfClassBrowser* b = smBrowserList; b; b = b->mNextBrowser) b->rebuildLibraryMenu();
}

void tqfClassBrowser::vcsStateChange() {
  for (tqfClassBrowser* b = smBrowserList; b; b = b->mNextBrowser) {
    b->setMenuAndToolbarStates();
    // The bar's menus hold the check-in lines as last set up.
    if (const tqfWndMenubar* bar = b->menuBar()) {
      qmenu menu;
      if (menu.open(bar->getMenuIdForBar(kMenuLibrary))) b->setLibraryMenuStatus(menu);
      qmenu classes;
      if (classes.open(bar->getMenuIdForBar(kMenuClass))) b->setClassMenuStatus(classes);
    }
  }
}

// Asked for anew at each call, because the version-control tool can come and go while the browser
// is open; vcsStateChange renews what has been drawn or set up from the answer.
bool tqfClassBrowser::versionControl() { return shellclasses().tooltask(kVersionControlTool) != nullptr; }

namespace {

// A list of one column of items, as a drag of the browser's lines carries
// them.
qlist itemlist() {
  // The list has a single column that holds item references, which additem fills one line at a
  // time.
  qlist list;
  list.clear(listVariable);
  finfotype type;
  type.type = kItemref;
  list.addcol(1, type, nullptr);
  return list;
}

void additem(qlist& list, tqitemref* item) {
  fldval v;
  // No delete follows, unlike in openClassProperties: here the item goes into the value that is
  // stored in the list.
  v.setitemref(item, 1);
  list.putcval(list.insline(0, nullptr, 0), 1, v);
}

}  // namespace

// Users line and protected classes are left out even when selected, so the list can be shorter
// than the selection and may have no lines. A null library leaves the value empty, without a list.
void tqfClassBrowser::copySelectedClassesToFval(CBRlibrary* library, fldval& value) {
  value = qnil;
  if (library == nullptr) return;
  qlist list = itemlist();
  locptype loc;
  loc.setfref(library->library(), 0);
  for (const cbrclass& c : library->visible()) {
    if (!c.selected || c.cls == kCBRusersClass || (library->library()->getflag(c.cls) & kProtectedFlag)) continue;
    const fmtref cls{library->library(), c.cls};
    additem(list, tqiAppfmt::make(loc, cls, classtype(cls), nullptr, 0));
  }
  value.setlist(list.getlist(), 1, 0);
}

void tqfClassBrowser::copySelectedLibraryToFval(CBRlibrary* library, fldval& value) {
  value = qnil;
  if (library == nullptr) return;
  qlist list = itemlist();
  locptype loc;
  loc.setfref(library->library(), 0);
  additem(list, tqiAppfile::make(loc, library->library(), nullptr, 0));
  value.setlist(list.getlist(), 1, 0);
}

void tqfClassBrowser::checkinSelectedObjects() {
  CBRlibrary* lib = getCurrentLib();
  appinst* tool = shellclasses().tooltask(kVersionControlTool);
  if (lib == nullptr || tool == nullptr) return;
  fldval objects;
  // On the class level the tool gets the selected classes, on the library level one line with the
  // library itself. Both come as the same kind of one-column list, so the tool is called in the
  // same way.
  if (mLevel == 1) copySelectedClassesToFval(lib, objects);
  else copySelectedLibraryToFval(lib, objects);
  tqiTaskopen* item = tqiTaskopen::make(tool, nullptr, 0);
  if (item == nullptr) return;
  fldval* params[1] = {&objects};
  valpasstype vp(item, tool->getloc(), reinterpret_cast<uchar*>(params), -1);
  fldval ignored;
  item->value1(kAttCheckIn, 0, 0, vp, ignored);
  delete item;
}

// States for the Class menu of the window's bar. classcommandenabled further down does the same
// for the toolbar and the context menu by slightly different rules, so a change to one has to be
// considered for the other.
bool tqfClassBrowser::classMenuEnabled(int32_t command) const {
  const fmtref cls = currentclass();
  if (mLevel != 1 || cls.app == nullptr) return false;
  const bool users = cls.cls == kCBRusersClass;
  fmtty type = kFmtSystemTable;
  // The users line has no type to ask for and keeps the system table type set above. That alone
  // rules out renaming, copying and the method commands for it.
  if (!users) cls.app->getty(cls.cls, type);
  // The users line opens no editor: it counts as locked.
  const bool locked = users || (cls.app->getflag(cls.cls) & kProtectedFlag) != 0;
  const bool readonly = !users && cls.isReadOnlyClass();
  const bool system = type == kFmtSystemTable;
  const bool plain = type != kFmtFile && type != kFmtSearch && type != kFmtSchema && type != kFmtQuery && !system;
  const bool store = isstorelibrary(cls.app);
  switch (command) {
    case cCBRcmdModifyClass: return !locked;
    case kCmdMethodEditor: return !locked && plain;
    // Being locked plays no part here: the method manager remains offered for a locked class,
    // while the method editor does not.
    case kCmdMethodManager: return plain && type != kFmtCode;
    case kCmdRenameClass: return !readonly && !system;
    case kCmdDuplicateClass: return !locked && !system;
    case kCmdSubclass:
    case kCmdClassInheritance: return !locked && fmtref::hasinstances(type);
    case kCmdDeleteClass: return !locked && !readonly;
    case kCmdLockClass: return !locked && !readonly && !store;
    case kCmdCheckIn: return !locked && !readonly && !store && versionControl();
    case kCmdCompStoreType: return store && !locked && !system;
    default: return true;
  }
}

void tqfClassBrowser::setClassMenuStatus(qmenu& menu) {
  // The menu is built from nothing at each opening. Its states come from the current class, so the
  // lines are right for the moment it opens and aren't updated while it is open.
  menu.clear();
  qmenu types = setHierCommand(kMenuNewClass);
  addnewclasslines(types);
  addmenuline(menu, kMenuNewClass, mLevel == 1 && getCurrentLib() != nullptr);
  menu.sethier(kMenuNewClass, types);
  types.close(0, 0);
  addmenuline(menu, kCmdWizardMenu, mLevel == 1 && getCurrentLib() != nullptr);
  addseparator(menu);
  for (int32_t command : {cCBRcmdModifyClass, kCmdRenameClass, kCmdDuplicateClass, kCmdDeleteClass, kCmdLockClass,
                          kCmdCheckIn, kCmdSubclass, kCmdClassInheritance})
    addmenuline(menu, command, classMenuEnabled(command));
  addseparator(menu);
  addmenuline(menu, kCmdMethodEditor, classMenuEnabled(kCmdMethodEditor));
  addmenuline(menu, kCmdMethodManager, classMenuEnabled(kCmdMethodManager));
  // The component store type belongs to the store's own library.
  if (getCurrentLib() != nullptr && isstorelibrary(getCurrentLib()->library()))
    addmenuline(menu, kCmdCompStoreType, classMenuEnabled(kCmdCompStoreType));
}

void tqfClassBrowser::setViewMenuStatus(qmenu& menu) {
  menu.clear();
  const bool libs = !libraryList.empty();
  // The three view commands have consecutive numbers in the order of the views: large icons gives
  // 1, small icons 2 and details 3, so the line that matches mView gets the check.
  for (int32_t view : {kCmdLargeIcons, kCmdSmallIcons, kCmdDetails})
    addmenuline(menu, view, true, view - kCmdLargeIcons + 1 == mView);
  addseparator(menu);
  addmenuline(menu, kCmdUpLevel, mLevel == 1);
  addmenuline(menu, cCBRcmdDownOneLevel, mLevel == 0 && libs);
  addseparator(menu);
  addmenuline(menu, kCmdProperties, mLevel == 1 || libs);
  addmenuline(menu, kCmdOptions, libs);
  addseparator(menu);
  addviewlines(menu);
  addmenuline(menu, kCmdSaveSetup, true);
}

void tqfClassBrowser::newclassmenu(const qpoint& at) {
  if (!haswindow() || getCurrentLib() == nullptr) return;
  qmenu menu;
  if (!menu.open(kMenuClassContext, kMenuClassContext)) return;
  addnewclasslines(menu);
  const int32_t picked = menu.popup(hwnd(), at);
  menu.close(0, 0);
  // Only numbers that make a class are run; 0, for a menu closed without a choice, has no type and
  // is dropped.
  if (typeofcommand(picked) != 0) runcommand(picked);
}

void tqfClassBrowser::addnewclasslines(qmenu& menu) const {
  const CBRlibrary* lib = getCurrentLib();
  if (lib == nullptr) return;
  for (fmtty type : cbrtypes::sCBRsortedTypes()) {
    // System tables have no row in kNewClassCommands and so no command to offer.
    if (type == kFmtSystemTable) continue;
    // A type the filter hides is offered disabled.
    const bool shown = isClassTypeVisible(type);
    menu.addline(newclasscommand(type), str255(cbrtypes::getClassTypeText(type).c_str(), kCsetPlatform), qkey{}, shown ? 1 : 0, 0,
                 0, 0);
  }
}

void tqfClassBrowser::wizardmenu(const qpoint& at) {
  if (!haswindow() || getCurrentLib() == nullptr || mLevel != 1) return;
  fldval categories;
  tqfComponentStore::getWizardList(categories, 0);
  lsttype* list = categories.getlist(0, 1, 0);
  // With no wizard categories there would be an empty menu, so a beep answers instead.
  if (list == nullptr || list->linecnt() == 0) {
    bellp();
    return;
  }
  qmenu menu;
  if (!menu.open(kMenuClassContext, kMenuClassContext)) return;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    fldval command, text;
    // Column 2 of a line holds the number the menu returns and column 3 the text shown. The number
    // goes on to the wizard's dialog, not to runcommand, so it can't be confused with the
    // browser's commands.
    list->getcval(line, 2, kInteger, 0, command);
    list->getcval(line, 3, kCharacter, 0, text);
    str255 t;
    text.getchar(t, 0);
    menu.addline(command.getlong(), t, qkey{}, 1, 0, 0, 0);
  }
  const int32_t picked = menu.popup(hwnd(), at);
  menu.close(0, 0);
  if (picked != 0) openWizardTemplateDialog(this, picked);
}

// Shared by the View menu and the context menu. The two submenus are filled, attached to their
// lines and then closed; the line must exist before sethier is called for it.
void tqfClassBrowser::addviewlines(qmenu& menu) const {
  addmenuline(menu, kCmdSingleWindow, true, smSingleWindowMode != 0);
  qmenu bars = setHierCommand(kMenuBars);
  addmenuline(bars, kCmdMenuBarShown, true, (mFlags & kFlagMenuBar) != 0);
  addmenuline(bars, kCmdToolbarShown, true, (mFlags & kFlagToolbar) != 0);
  addmenuline(bars, kCmdStatusShown, true, (mFlags & kFlagStatusBar) != 0);
  addmenuline(menu, kMenuBars, true);
  menu.sethier(kMenuBars, bars);
  bars.close(0, 0);
  qmenu arrange = setHierCommand(kMenuArrange);
  // Relies on the arrange commands being consecutive, from name to description.
  for (int32_t command = kCmdArrangeByName; command <= kCmdArrangeByDescription; ++command)
    addmenuline(arrange, command, true);
  addmenuline(menu, kMenuArrange, mLevel == 1);
  menu.sethier(kMenuArrange, arrange);
  arrange.close(0, 0);
}

bool tqfClassBrowser::classcommandenabled(int32_t command) const {
  const fmtref cls = currentclass();
  if (cls.app == nullptr) return false;
  const bool users = cls.cls == kCBRusersClass;
  fmtty type = kFmtSystemTable;
  if (!users) cls.app->getty(cls.cls, type);
  const bool locked = !users && (cls.app->getflag(cls.cls) & kProtectedFlag) != 0;
  // From the method editor on, the users line counts as locked.
  const bool lockedclass = locked || users;
  const bool readonly = !users && cls.isReadOnlyClass();
  const bool plain = !users && type != kFmtFile && type != kFmtSearch && type != kFmtSchema && type != kFmtQuery &&
                     type != kFmtSystemTable;
  const bool store = isstorelibrary(cls.app);
  const CBRlibrary* lib = getCurrentLib();
  // Check-in works on the whole selection. With two classes selected and the current one locked it
  // is still offered, because copySelectedClassesToFval leaves the locked one out and passes the
  // other.
  const bool multi = lib != nullptr && std::count_if(lib->visible().begin(), lib->visible().end(),
                                                     [](const cbrclass& c) { return c.selected; }) > 1;
  switch (command) {
    case cCBRcmdModifyClass:
    // For these two commands the users line does not count as locked, so they stay enabled on it;
    // modifyClass then answers with a beep.
    case kCmdProperties: return !locked;
    case kCmdMethodEditor: return !lockedclass && plain;
    case kCmdMethodManager: return plain && type != kFmtCode;
    case kCmdRenameClass: return !lockedclass && type != kFmtSystemTable && !readonly;
    case kCmdDuplicateClass: return !lockedclass && type != kFmtSystemTable;
    case kCmdDeleteClass: return !lockedclass && !readonly;
    case kCmdLockClass: return !store && !lockedclass && !readonly;
    case kCmdCheckIn: return !store && versionControl() && (multi || !lockedclass);
    case kCmdSubclass: return !lockedclass && fmtref::hasinstances(type);
    case kCmdCompStoreType: return store && !lockedclass && type != kFmtSystemTable;
    case kCmdCopyClasses:
    case kCmdCutClasses: return !users;
    default: return true;
  }
}

// Builds the context menu's lines apart from showing them. It also has an effect: on the class
// level it stores the current class in smContextFref for the open and close commands, so it has to
// run before either of these is chosen.
std::vector<expformfields::menuline> tqfClassBrowser::contextlines() {
  std::vector<menuline> lines;
  const auto add = [&](int32_t command, bool enabled) { lines.push_back(menuline{command, commandtext(command), enabled}); };
  if (mLevel == 1) {
    smContextFref = currentclass();
    const fmtref& cls = smContextFref;
    // The instance line: close the class's open instances, else open it.
    int32_t command = kCmdOpenContextClass;
    int32_t res = 0;
    if (cls.app != nullptr && cls.cls != kCBRusersClass) {
      fmtty type = 0;
      cls.app->getty(cls.cls, type);
      // isInstanceOpen gives the number of the text to show rather than 1, so one result decides
      // both the command and its wording.
      if (const int32_t open = isInstanceOpen(cls)) {
        command = kCmdCloseContextClass;
        res = open;
      } else if (type == kFmtRemoteForm) {
        res = kResOpenRemoteForm;
      } else if (type != kFmtSchema) {
        // The texts for opening lie in the order of the class types, so the type is simply added
        // to the first number. A schema gets no text and the line is then disabled.
        res = kResOpenClass + type;
      }
    }
    std::string text = res ? idedialog::text(res) : std::string();
    // The part up to and including the first "~" is cut away: "a~b" shows "b". A text without one
    // is shown whole.
    if (const size_t tilde = text.find('~'); tilde != std::string::npos) text.erase(0, tilde + 1);
    lines.push_back(menuline{command, text.empty() ? commandtext(kCmdOpenContextClass) : text, !text.empty()});
  }
  // The toolbar's lines, but check-in: the menu has its own line of it.
  for (const menuline& m : toolbarmenu())
    if (m.item != kCmdCheckIn) lines.push_back(m);
  if (mLevel == 1) {
    add(kCmdWizardMenu, getCurrentLib() != nullptr);
    for (int32_t more : {kCmdSubclass, kCmdLockClass, kCmdCheckIn, kCmdMethodEditor, kCmdMethodManager,
                         kCmdCopyClasses, kCmdCutClasses})
      add(more, classcommandenabled(more));
    add(kCmdPasteClasses, classListOnClipboard());
    // The component store type belongs to the store's own library.
    if (getCurrentLib() != nullptr && isstorelibrary(getCurrentLib()->library()))
      add(kCmdCompStoreType, classcommandenabled(kCmdCompStoreType));
  }
  if (mLevel == 0) {
    const CBRlibrary* lib = getCurrentLib();
    add(kCmdCheckIn, lib != nullptr && versionControl() && !isstorelibrary(lib->library()));
    for (int32_t more : {kCmdWindowFonts, kCmdReportFonts, kCmdAlwaysPrivate, kCmdCheckLibrary, kCmdRetokenizeNamed,
                         kCmdRetokenize})
      add(more, getCurrentLib() != nullptr);
  }
  return lines;
}

void tqfClassBrowser::contextmenu(const qpoint& at) {
  if (!haswindow()) return;
  qmenu menu;
  if (!menu.open(kMenuClassContext, kMenuClassContext)) return;
  for (const menuline& m : contextlines())
    menu.addline(m.item, str255(m.text.c_str(), kCsetPlatform), qkey{}, m.enabled ? 1 : 0, 0, 0, 0);
  menu.addline(kCmdOptions, str255(commandtext(kCmdOptions).c_str(), kCsetPlatform), qkey{},
               getCurrentLib() != nullptr ? 1 : 0, 0, 0, 0);
  for (int32_t view : {kCmdLargeIcons, kCmdSmallIcons, kCmdDetails})
    menu.addline(view, str255(commandtext(view).c_str(), kCsetPlatform), qkey{}, 1, view - kCmdLargeIcons + 1 == mView,
                 0, 0);
  addviewlines(menu);
  menu.addline(kCmdSaveSetup, str255(commandtext(kCmdSaveSetup).c_str(), kCsetPlatform), qkey{}, 1, 0, 0, 0);
  for (int32_t tool : {kCmdCatalog, kCmdInheritanceTree, kCmdNotationInspector})
    menu.addline(tool, str255(commandtext(tool).c_str(), kCsetPlatform), qkey{}, 1, 0, 0, 0);
  const int32_t picked = menu.popup(hwnd(), at);
  menu.close(0, 0);
  // These two open a further menu at the place of the click. Through runcommand they would appear
  // at the fixed place under the toolbar.
  if (picked == kCmdNewClassMenu) newclassmenu(at);
  else if (picked == kCmdWizardMenu) wizardmenu(at);
  else if (picked != 0) runcommand(picked);
}

bool tqfClassBrowser::fieldevent(tqfld* field, int32_t what, int32_t line) {
  if (field == headingList()) {
    if (what == kClick) setcurrentline(line);
    else if (what == kDoubleClick) processDoubleClick(nullptr);
  }
  // The toolbar is redrawn after an event of any field, since the states of its tools depend on
  // the current line.
  if (tqfld* bar = findChild(kToolbar, 0, kAnyLevel)) bar->inval(nullptr);
  return true;
}

void tqfClassBrowser::editname() {
  const fmtref cls = currentclass();
  CBRheadingList* l = headingList();
  if (cls.app == nullptr || cls.cls == kCBRusersClass || l == nullptr || !l->haswindow()) return;
  // An earlier edit that is still open is dropped, not accepted, before a new one starts.
  if (editing()) endname(false);
  // The entry of the last edit is deleted here and not in endname, which may be called from within
  // that entry's own key handling.
  delete mDoneEntry;
  mDoneEntry = nullptr;
  qrect cell = l->namecell(l->current());
  // A rectangle whose bottom lies above its top means that the name has no place on the screen, so
  // there is nothing to lay an entry over.
  if (cell.bottom < cell.top) return;
  WNDmapWindowRect(l->hwnd(), hwnd(), &cell);
  str255 name;
  cls.app->getname(cls.cls, name);
  const qrect at{cell.top, cell.left + 12, cell.bottom, cell.right};
  // mEditCls is set just when the entry was really opened. Until then endname finds 0 and does
  // nothing.
  if (openPropEdit(this, kNameEntry, at, idedialog::platform(name), [this](bool accept) { endname(accept); }))
    mEditCls = cls.cls;
}

void tqfClassBrowser::endname(bool accept) {
  auto* entry = dynamic_cast<tqfPropEdit*>(findChild(kNameEntry, 0, kAnyLevel));
  const int32_t cls = mEditCls;
  // Cleared at once, so that a nested call caused by the selection or focus changes below finds
  // nothing left to end.
  mEditCls = 0;
  if (entry == nullptr || cls == 0) return;
  if (accept) {
    str255 name(entry->gettext().c_str(), kCsetPlatform);
    name.convcset(kCsetNative);
    // The current line may have moved during the edit. The class being named is made current
    // again, and the name is applied only if that worked: a class hidden by now keeps its old
    // name.
    selectclass(cls);
    if (currentclass().cls == cls && renameClass(name) != 0) {
      // The name is refused: the entry stays with its text selected.
      mEditCls = cls;
      entry->setSelection(0, static_cast<int32_t>(entry->gettext().size()));
      tqfld::setCurField(entry);
      tqfld::setFocusField(entry);
      return;
    }
  }
  mJustMade = false;
  tqfld::setCurField(headingList());
  tqfld::setFocusField(headingList());
  // The entry may be in the middle of its key: it goes at the next edit.
  entry->setVisible(0);
  // Giving up its number keeps findChild from finding the finished entry as kNameEntry, so a new
  // edit can use the number while the old field still exists.
  entry->setfieldnumber(0);
  mDoneEntry = entry;
  // The list is filled again to show the new name, and the class is then found by number.
  initialiseLevel();
  selectclass(cls);
}

// Answers the File and Edit menus, first for the state of their lines and then for a chosen line.
// A result of 0 lets the message go on to the usual handling. lib is null on the library level, so
// there just Properties is dealt with.
intptr_t tqfClassBrowser::menumessage(int32_t message, intptr_t kind, intptr_t lParam) {
  CBRlibrary* lib = mLevel == 1 ? getCurrentLib() : nullptr;
  if (message == kMsgEditState && kind == kFileMenuKind && lParam != 0) {
    auto& state = *reinterpret_cast<FLDfileState*>(lParam);
    // The four lowest bits are cleared first, so that states left by an earlier window do not
    // remain.
    state.flags &= static_cast<uchar>(~0x0F);
    if (!libraryList.empty()) state.flags |= FLDfileState::kProperties;
    if (lib == nullptr) return 0;
    state.flags |= FLDfileState::kPrint;
    // The print line names one class, speaks of several or offers the list, by the same choice
    // doPrint makes. The class's name is put into the text just for a single class.
    const std::vector<fmtref> classes = printableclasses();
    str255 text;
    rstr(classes.empty() ? kResPrintList : classes.size() == 1 ? kResPrintClass : kResPrintClasses, text);
    if (classes.size() == 1) {
      str255 name;
      classes.front().app->getname(classes.front().cls, name);
      text.insertstr(name);
    }
    state.print = text;
    return 1;
  }
  if (message == kMsgEditState && kind == kEditStateOfEditMenu && lParam != 0 && lib != nullptr) {
    auto& flags = *reinterpret_cast<FLDeditFlags*>(lParam);
    const bool lines = !lib->visible().empty();
    flags.on[FLDeditFlags::kUndo] = flags.on[FLDeditFlags::kClear] = 0;
    flags.on[FLDeditFlags::kCopy] = flags.on[FLDeditFlags::kSelectAll] = lines ? 1 : 0;
    flags.on[FLDeditFlags::kPaste] = classListOnClipboard() ? 1 : 0;
    return 1;
  }
  // Paste and copy show the watch cursor, and the status line is counted again afterwards because
  // pasting adds classes.
  if (message == kMsgEditCommand && kind == kEditStateOfEditMenu && lib != nullptr && (lParam == kEditPaste || lParam == kEditCopy)) {
    const intptr_t before = doSetCursor(stdcursor::kWatch);
    if (lParam == kEditPaste) pasteclasses();
    else copyclasses();
    doSetCursor(before);
    showstatus();
    return 1;
  }
  if (message == kMsgEditCommand && kind == kFileMenuKind && lParam == kFilePrint && lib != nullptr) {
    doPrint();
    return 1;
  }
  if (message == kMsgEditCommand && kind == kFileMenuKind && lParam == kFileProperties) {
    runcommand(kCmdProperties);
    return 1;
  }
  return 0;
}

intptr_t tqfClassBrowser::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgEditState || message == kMsgEditCommand)
    if (const intptr_t handled = menumessage(message, wParam, lParam)) return handled;
  if (message == tqcLocmenu::kLocmenuMessage && wParam == tqcLocmenu::kLocmenuRecord && lParam != 0) {
    // A line of one of the browser's own menus was chosen: its command.
    runcommand(reinterpret_cast<const int32_t*>(lParam)[1]);
    return 1;
  }
  if (message == kMsgMouseOver && lParam != 0) {
    // The mouse over the window itself, outside its lists.
    const auto* over = reinterpret_cast<const FLDmouseOverStruct*>(lParam);
    if (over->result != nullptr && mouseOver(0, static_cast<int32_t>(wParam), *over->result)) return 1;
  }
  switch (message) {
    case kStdMessage + kStdLibraryClosed: {
      auto* lib = reinterpret_cast<tqappfile*>(wParam);
      CBRlibrary* closing = findLib(lib);
      if (closing == nullptr) break;
      const bool shown = mLevel == 1 && getCurrentLib() == closing;
      // With separate windows, the class window of a closing library closes too. The model is
      // removed and the browser set to no library at once, because the window itself goes later
      // and must not reach into the closed library until then.
      if (shown && !smSingleWindowMode) {
        // A browser of the library's classes goes with it (at the next
        // pass of the window layer), holding nothing of it meanwhile; the
        // browser of the libraries stays.
        std::erase_if(libraryList, [lib](const auto& l) { return l->library() == lib; });
        mCurrentLib = 0;
        mLevel = 0;
        wClose(0, 1);
        return 0;
      }
      // Another current library stays current. If the closing one was current there is nothing to
      // keep, and the first library left is taken.
      tqappfile* keep = getCurrentLib() && getCurrentLib() != closing ? getCurrentLib()->library() : nullptr;
      std::erase_if(libraryList, [lib](const auto& l) { return l->library() == lib; });
      mCurrentLib = libraryList.empty() ? 0 : 1;
      rebuildLibraryList(keep);
      // In single-window mode the same window goes back to the list of libraries instead of
      // closing.
      if (shown) mLevel = 0;
      initialiseLevel();
      break;
    }
    case kStdMessage + kStdLibraryOpened: {
      auto* lib = reinterpret_cast<tqappfile*>(wParam);
      const bool mine = smBrowserExecutingCommand == this;
      if (mine) smBrowserExecutingCommand = nullptr;
      // Has to be read before the list is rebuilt, as the rebuild chooses a current library as
      // soon as there is one.
      const bool hadnone = getCurrentLib() == nullptr;
      // Just the browser that asked for the library selects it and goes down into it. Others keep
      // their place, with null passed so that their own current library is kept.
      rebuildLibraryList(mine ? lib : nullptr);
      if (mine && findLib(lib)) mLevel = 1;
      initialiseLevel();
      // A browser made over no library (at start-up, before the first
      // libraries) gets the store once it has one to make classes in.
      if (hadnone && getCurrentLib() != nullptr && gGetStore() == nullptr)
        tqfComponentStore::open(this, kCSTcontextBrowser);
      break;
    }
    default:
      break;
  }
  return tqwfld::WndProc(message, wParam, lParam);
}

intptr_t tqfClassBrowser::helpRequest(HWNDstruct* hwnd, unsigned long question, hlpContextInfo* info) {
  // The help text of a menu line takes the place of the counts in the status line, or goes to the
  // program's help display when that line is hidden. When the menu ends, showstatus brings the
  // counts back.
  if (question == kHelpShowText) {
    const str255 text = info != nullptr ? str255(info->text[0]) : str255();
    tqfCBRstatus* bar = status();
    if (bar != nullptr && (mFlags & kFlagStatusBar)) bar->settext(idedialog::platform(text));
    else helpString(text);
    return 1;
  }
  if (question == kHelpMenuEnded) {
    if (mLevel == 1 && getCurrentLib() == nullptr) {
      if (tqfCBRstatus* bar = status()) bar->settext(std::string());
    } else {
      showstatus();
    }
    return 1;
  }
  return tqwfld::helpRequest(hwnd, question, info);
}

uint32_t tqfClassBrowser::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                  unsigned long extra) {
  if (msg == tqfWndMenubar::kMsgMenuOpening && lParam != 0) {
    // A menu of the window's bar about to open gets its lines.
    qmenu& menu = *reinterpret_cast<qmenu*>(lParam);
    // The low 16 bits of wParam are the menu's program number. Filling the menu at this moment
    // makes its states those of the current class and library.
    switch (static_cast<int32_t>(wParam & 0xFFFF)) {
      case kMenuLibrary: setLibraryMenuStatus(menu); return 1;
      case kMenuClass: setClassMenuStatus(menu); return 1;
      case kMenuView: setViewMenuStatus(menu); return 1;
      default: break;
    }
  }
  if (msg == kMsgFieldItem && extra != 0) {
    auto* field = reinterpret_cast<tqfld*>(lParam);
    locptype loc;
    // Without a current library the location stays empty. The answer is written through extra and
    // may be null, which means that nothing under the mouse has an item.
    if (CBRlibrary* lib = getCurrentLib()) loc.setfref(lib->library(), 0);
    *reinterpret_cast<tqitemref**>(extra) = makeNotation(loc, field, &smLastMouseEventPoint);
    return 1;
  }
  return tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

tqitemref* tqfClassBrowser::makeNotation(const locptype&, tqfld* field, const qpoint* screen) {
  CBRheadingList* l = headingList();
  if (l == nullptr || field != l || !l->haswindow()) return nullptr;
  // Uses the point of the mouse event when there is one, else where the cursor is now. The point
  // is in desktop coordinates, and lineat wants those of the list's window.
  qpoint at{};
  if (screen != nullptr) at = *screen;
  else WNDgetCursorPos(&at);
  WNDmapWindowPoint(kHWNDdesktop, l->hwnd(), &at);
  return lineitem(l->lineat(at));
}

tqitemref* tqfClassBrowser::lineitem(int32_t line) {
  if (mLevel == 1) {
    CBRlibrary* lib = getCurrentLib();
    const fmtref cls = lib != nullptr ? lib->getFref(line) : fmtref{nullptr, 0};
    // The users line and protected classes give no item, so they can be neither dragged nor
    // inspected through this path.
    if (cls.app == nullptr || cls.cls == kCBRusersClass || (cls.app->getflag(cls.cls) & kProtectedFlag)) return nullptr;
    locptype loc;
    loc.setfref(cls.app, 0);
    return tqiAppfmt::make(loc, cls, classtype(cls), nullptr, 0);
  }
  if (line < 1 || line > static_cast<int32_t>(libraryList.size())) return nullptr;
  tqappfile* library = libraryList[static_cast<size_t>(line - 1)]->library();
  locptype loc;
  loc.setfref(library, 0);
  return tqiAppfile::make(loc, library, nullptr, 0);
}

bool tqfClassBrowser::mouseOver(int32_t line, int32_t kind, fldval& value) {
  if (kind != kMouseOverLibrary) return false;
  const bool libraryline = line >= 1 && line <= static_cast<int32_t>(libraryList.size());
  // On the class level every line belongs to the library shown. On the library level the line
  // names its own library, and a line outside the list, such as the 0 WndProc passes for the
  // window itself, stands for the current one.
  CBRlibrary* lib = mLevel == 1 || !libraryline ? getCurrentLib() : libraryList[static_cast<size_t>(line - 1)].get();
  // The question counts as answered even with no library; the value is then left as it came.
  if (lib == nullptr) return true;
  locptype loc;
  loc.setfref(lib->library(), 0);
  value.setitemref(tqiAppfile::make(loc, lib->library(), nullptr, 0), 1);
  return true;
}

bool tqfClassBrowser::closeInstance(uchar) {
  gPropertyInspectorClearAll(this);
  return true;
}

void tqfClassBrowser::windowDeleted() {
  // The window's pointer back to this browser is cleared first, so that the window does not reach
  // a deleted object. The delete has to stay last, as no member may be used after it.
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  delete this;
}

int16_t tqfClassBrowser::newBrowser(tqappfile* library, const qrect* rect, const CBRstatus* status) {
  auto* browser = new tqfClassBrowser(library, rect, status);
  browser->getwnd()->tofront(1, 1);
  // The store serves a browser of libraries to make classes in; over no
  // library it would stand empty.
  if (browser->getCurrentLib() != nullptr) tqfComponentStore::open(browser, kCSTcontextBrowser);
  // Opening the store can put its window in front, so the browser is brought forward once more
  // before its list gets the focus.
  browser->getwnd()->tofront(1, 1);
  if (browser->haswindow()) {
    tqfld::setCurField(browser->headingList());
    tqfld::setFocusField(browser->headingList());
  }
  return 0;
}

// In single-window mode the first browser in the chain will do, even one showing classes.
// Otherwise a browser on the library level is wanted, and a new one is made when there is none.
int16_t tqfClassBrowser::newLibraryBrowser() {
  for (tqfClassBrowser* b = smBrowserList; b; b = b->mNextBrowser)
    if (smSingleWindowMode || b->mLevel == 0) {
      b->getwnd()->tofront(1, 1);
      return 0;
    }
  return newBrowser();
}

void tqfClassBrowser::closeAllDesignWindows(tqappfile* library) {
  if (!tqappfile::isvalid(library)) return;
  classeditors().closeeditors(fmtref{library, 0}, true, false);
  tqwnd::checkwclosed();
}

void tqfClassBrowser::includeCompStoreLib(uchar include) {
  include = include ? 1 : 0;
  // A call that changes nothing returns before the editors are closed or the store is loaded
  // again. The new choice is remembered even when the store is not there yet.
  if (smIncludeCompStoreLib == include) return;
  smIncludeCompStoreLib = include;
  if (gCSTlibrary == nullptr || gCSTlibrary->library() == nullptr) return;
  tqappfile* store = gCSTlibrary->library();
  // Hidden again, the library's classes are edited no more.
  if (!include) closeAllDesignWindows(store);
  // A library without an owner is listed by the browsers, one owned by the built-in task is not;
  // see lists. The change is then announced and the store reads its library again.
  store->setprivate(include ? nullptr : appinst::builtintask);
  privateAttributeChanged(store);
  gCSTlibrary->loadFromLibrary(0);
}

bool tqfClassBrowser::createUniqueName(strxxx& name, tqappfile* library, uchar underscore) {
  if (!tqappfile::isvalid(library)) return false;
  const std::set<std::string> names = classnames(library);
  // A name that is free already stays as it is. Otherwise numbers from 1 are tried: with "Orders"
  // and "orders_1" in the library, "ORDERS" with an underscore becomes "ORDERS_2". When none up to
  // 100 is free, a message is shown, the name keeps its value and false is returned.
  if (!nameused(names, name)) return true;
  const str255 base(name);
  for (int32_t n = 1; n <= kLastNumber; ++n) {
    str255 candidate(base);
    candidate.concat(str255(underscore ? "_" : " ", kCsetNative));
    candidate.concat(str255(std::to_string(n).c_str(), kCsetNative));
    if (!nameused(names, candidate)) {
      name.assign(candidate);
      return true;
    }
  }
  str255 t;
  rstr(kMsgNoUniqueName, t);
  okText(kMsgNoUniqueName, t);
  return false;
}

// Gives 0 when no instance is open or the type has none that are looked for here, else the number
// of the text that says so. closeClass handles the same four types and should be extended together
// with this.
int32_t tqfClassBrowser::isInstanceOpen(const fmtref& cls) {
  // The instance lists change on the method threads.
  threadCritical crit;
  switch (classtype(cls)) {
    case kFmtWindow:
      return tqfWndopen::udfind(cls, 0) ? kMsgWindowOpen : 0;
    case kFmtMenu: {
      // Just menu instances with a position of at least 1 count as open; the class must match in
      // both library and number, since numbers repeat from one library to another.
      menuinst* m = nullptr;
      while (menuinst::next(m, 1, 1, 0))
        if (m->getposn() >= 1 && m->getfref().app == cls.app && m->getfref().cls == cls.cls) return kMsgMenuOpen;
      return 0;
    }
    case kFmtTask: {
      appinst* t = nullptr;
      while (taskinst::next(t))
        if (t->getfref().app == cls.app && t->getfref().cls == cls.cls) return kMsgTaskOpen;
      return 0;
    }
    case kFmtToolbar:
      return toolgroupinst::find(cls, 0) ? kMsgToolbarOpen : 0;
    default:
      return 0;
  }
}

void tqfClassBrowser::closeClass(const fmtref& cls) {
  fmtref c = cls;
  switch (classtype(cls)) {
    case kFmtWindow: c.dofcmd(kCloseWindows, nullptr); break;
    case kFmtMenu: c.dofcmd(kCloseMenus, nullptr); break;
    case kFmtTask: c.dofcmd(kCloseTasks, nullptr); break;
    case kFmtToolbar: c.dofcmd(kCloseToolbars, nullptr); break;
    default: break;
  }
}

// Prepares the run of a new class's set-up method without starting it; the caller pushes the
// result on a stack. Null means that the class is invalid or has no method of that name, which is
// no error. The method's one parameter is an item of the library the class came from, or an empty
// item when that library is not valid.
tqcSeqn* sCallSetUpInClass(const fmtref& newClass, tqappfile* fromLibrary) {
  if (!fmtref::isvalid(newClass)) return nullptr;
  str255 name;
  rstr(kResSetUpMethod, name);
  const short method = instfmt(newClass).fastfindname(0, name);
  if (method < 0) return nullptr;
  auto* run = new tqcSeqn(newClass, 0, method);
  fldval library;
  if (tqappfile::isvalid(fromLibrary)) {
    locptype loc;
    loc.setfref(newClass.app, 0);
    library.setitemref(tqiAppfile::make(loc, fromLibrary, nullptr, 0), 1);
  } else {
    library.setnull(kItemref, 0);
  }
  fldval* values[] = {&library};
  run->setparameters(1, values, 0);
  return run;
}

// Two kinds of entries: one from a user library makes a subclass of its class, one from the
// component store is copied. Returns -1 when the subclass could not be made, and
// sCreateWizardClass's 1 to 3 for a failed copy. The result is also 0 when a library is no longer
// valid or the entry's class is not found, so 0 does not prove that a class was made.
int16_t sNewClassViaWizard(tqappfile* target, const compDetails& entry, const strxxx& name) {
  if (!tqappfile::isvalid(target)) return 0;
  int32_t number = 0;
  fmtty type = 0;
  if (entry.library != nullptr) {
    // A class of a user library: the new class is its subclass.
    if (!tqappfile::isvalid(entry.library) || !entry.library->find(entry.name, number, type, 1, 1)) return 0;
    fmtref made;
    if (const int16_t err = fmtref{entry.library, number}.makesubclass(name, target, made, 0)) {
      showerror(err);
      return -1;
    }
    return 0;
  }
  tqappfile* store = gCSTlibrary ? gCSTlibrary->library() : nullptr;
  if (!tqappfile::isvalid(store) || !store->find(entry.name, number, type, 1, 1)) return 0;
  return sCreateWizardClass(fmtref{store, number}, store, target, name);
}
