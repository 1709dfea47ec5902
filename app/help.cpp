// Help file names, context help through the help tool's task, and the help
// font.

#include "app/help.h"

#include <algorithm>
#include <string>

#include "app/helpbar.h"
#include "app/helpviewer.h"
#include "app/qappn.h"
#include "app/qbase.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/gnum.h"
#include "engine/notation/valpass.h"
#include "fields/tqfld.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "engine/stacks.h"
#include "platform/cursor.h"
#include "platform/hwnd.h"
#include "menus/qmenu.h"
#include "platform/qfile.h"
#include "server/tqitaskopen.h"

namespace {

constexpr int32_t kResIdeHelpName = 24000;
constexpr int32_t kResHelpFolder = 24001;
constexpr short kHelpProperty = 37;
// The tool kind of the help tool, and the attribute its task shows help by.
constexpr short kHelpTool = 6;
constexpr short kHelpAttribute = 245;
constexpr int16_t kDesktopRuntime = 2;
constexpr int32_t kResDefaultHelpFont = 29000;
// The Help menu's own lines, and the ids of its library lines.
constexpr int32_t kResWhatsThisLine = 29052;
constexpr int32_t kResLastHelpLine = 29054;
constexpr int32_t kFirstLibraryHelpId = 29080;
constexpr size_t kMostLibraryHelpLines = 100;
constexpr uchar kDefaultHelpFontSize = 8;
// The sub-code of the field's help request (tqfld::kMsgHelpRequest) that
// asks for its help context.
constexpr unsigned long kHelpContextAsk = 5;
// The program's own help menu: its first line, the help topics line.
constexpr int32_t kResFirstHelpLine = 56;
constexpr int32_t kResHelpTopicsLine = 59;
constexpr int16_t kHelpTopicsItem = 3;
// The built-in Help menu and where it is installed.
constexpr int16_t kBuiltinHelpMenu = 117;
// A standard menu's title comes from its own table.
constexpr int32_t kStandardTitle = 0;
constexpr int32_t kBuiltinHelpPosn = 500;
// The what's-this cursor.
constexpr int32_t kWhatsThisCursor = 2018;

std::vector<tqhelp::helpmenuline> sHelpMenu;
bool sWhatsThis = false;

// A name of the help folder inside the program's folder; empty when it
// cannot be one.
std::string inhelpfolder(const std::string& relative) {
  str255 folder;
  rstr(kResHelpFolder, folder);
  std::string path;
  if (!qfile::insertZemraFolder(std::string(folder.view()) + relative, path)) return {};
  return path;
}

}  // namespace

int16_t tqhelp::desktopmode() {
  qappn* app = qappn::shell();
  return app ? app->desktopmode : kDesktopRuntime;
}

bool tqhelp::runtimeonly() { return desktopmode() == kDesktopRuntime; }

void tqhelp::getIDEHelpName(str255& name, uchar folder) {
  rstr(kResIdeHelpName, name);
  if (!folder || name.empty()) return;
  name.set(inhelpfolder(std::string(name.view())).c_str(), kCsetPlatform);
}

bool tqhelp::isOldHelp(const strxxx& name) { return name.view().find(".HLP") != std::string_view::npos; }

void tqhelp::getAPPHelpName(tqappfile* lib, str255& name) {
  // 1. The library's help property up to its first ";".
  if (tqappfile::isvalid(lib)) {
    fldval v;
    name.clear();
    if (lib->getmisc(kHelpProperty, v) == 0) v.getchar(name, 0);
    const short semi = name.pos(';', name.cset());
    if (semi > 0) name.setlen(semi - 1);
  }
  // 2.
  if (name.empty() || isOldHelp(name)) return;
  // 3. The help of a name N is the file N.ohf in a folder N; a name with
  // a folder path keeps its folder.
  std::string text(name.view());
  if (qfile::containspath(text)) {
    if (text.back() != '/') text += '/';
    const std::string file = std::string(name.view()).substr(std::string(name.view()).rfind('/') + 1);
    text += file + ".ohf";
    name.set(text.c_str(), kCsetPlatform);
    return;
  }
  // 4. Otherwise in the help folder of the program's folder.
  name.set(inhelpfolder(text + "~" + text + ".ohf").c_str(), kCsetPlatform);
}

bool tqhelp::newOpenContextHelp(hlpContextInfo& info) {
  str255& file = info.text[2];
  // 1.
  if (file.empty()) {
    if (info.library && (desktopmode() == kDesktopRuntime || info.pointvalid)) getAPPHelpName(info.library, file);
    if (file.empty() && desktopmode() != kDesktopRuntime) getIDEHelpName(file, 1);
    if (file.empty()) return false;
  }
  // 2.
  if (isOldHelp(file)) return oldOpenContextHelp(file, info.context);
  // 3.
  appinst* task = qbase::getToolTask(kHelpTool);
  if (!task) return false;
  str255 page(info.text[3]);
  if (!page.empty() && page.view().find(".htm") == std::string_view::npos) page.concat(".htm", kCsetNative);
  fldval texts[5];
  texts[0].setchar(info.text[0], 0);
  texts[1].setchar(info.text[1], 0);
  texts[2].setchar(file, 0);
  texts[3].setchar(page, 0);
  texts[4].setchar(info.text[4], 0);
  fldval* parms[5] = {&texts[0], &texts[1], &texts[2], &texts[3], &texts[4]};
  tqiTaskopen* item = tqiTaskopen::make(task, nullptr, 0);
  if (!item) return false;
  valpasstype vp(item, task->getloc(), reinterpret_cast<uchar*>(parms), -5);
  fldval result;
  item->value1(kHelpAttribute, 0, 0, vp, result);
  delete item;
  return true;
}

bool tqhelp::openHelpTopics(uchar library) {
  hlpContextInfo info;
  info.setEmpty();
  if (library && desktopmode() == kDesktopRuntime) {
    // The field layer does not say yet which library a field belongs to:
    // the top library's help stands for the current field's.
    qappn* app = qappn::shell();
    info.library = app ? app->topapp() : nullptr;
  }
  return newOpenContextHelp(info);
}

int16_t tqhelp::newGetContextInfo(HWNDstruct* hwnd, hlpContextInfo* info) {
  info->setEmpty();
  for (HWNDstruct* h = hwnd; h;) {
    if (WNDsendMessage(h, tqfld::kMsgHelpRequest, kHelpContextAsk, reinterpret_cast<unsigned long>(info)) != 0) break;
    HWNDstruct* parent = WNDgetParent(h);
    if (parent && info->pointvalid) {
      qpoint p{info->pointv, info->pointh};
      WNDmapWindowPoint(h, parent, &p);
      info->pointh = static_cast<int16_t>(p.h);
      info->pointv = static_cast<int16_t>(p.v);
    }
    h = parent;
  }
  return 1;
}

void tqhelp::installHelpMenus(uchar dataaccess) {
  sHelpMenu.clear();
  auto add = [](int32_t res) {
    helpmenuline line;
    if (res) rstr(res, line.text);
    line.separator = res == 0;
    sHelpMenu.push_back(line);
  };
  add(kResFirstHelpLine);
  const bool runtime = desktopmode() == kDesktopRuntime;
  if (!runtime) {
    add(0);
    add(kResHelpTopicsLine);
  }
  std::vector<libraryline> lines = buildLibraryList();
  if (runtime && !lines.empty()) add(0);
  for (libraryline& line : lines) {
    checkamps(line.text);
    helpmenuline item;
    item.text = line.text;
    sHelpMenu.push_back(item);
    line.library->sethelpmenuid(static_cast<int16_t>(sHelpMenu.size()));
  }
  if (dataaccess)
    for (helpmenuline& line : sHelpMenu)
      if (!line.separator) line.enabled = 0;
}

const std::vector<tqhelp::helpmenuline>& tqhelp::helpMenuLines() { return sHelpMenu; }

void tqhelp::dohelpmenu(int16_t item) {
  if (item == 1) {
    if (gstack) gstack->push(new tqcGnum(kResWhatsThisLine));
    return;
  }
  if (item < 2) return;
  if (item > 2 && doLibraryHelp(item)) return;
  if (item == kHelpTopicsItem && desktopmode() != kDesktopRuntime) openHelpTopics(0);
}

void tqhelp::requestHelpMenuRebuild() {
  // Opened from its number (built afresh when it is open already), not
  // only found: the first library to name a help line brings the menu in.
  qmenu menu;
  if (!menu.open(kBuiltinHelpMenu, kStandardTitle)) return;
  menu.install(kBuiltinHelpPosn);
  if (menu.countlines(0) == 0) {
    menu.install(0);
    menu.close();
  }
}

void tqhelp::whatsThis() {
  sWhatsThis = true;
  doSetCursor(kWhatsThisCursor);
}

bool tqhelp::whatsThisMode() { return sWhatsThis; }

void tqhelp::leaveWhatsThis() {
  if (!sWhatsThis) return;
  sWhatsThis = false;
  doSetCursor(kCursorArrow);
}

bool tqhelp::whatsThisClick(HWNDstruct* hwnd, int16_t h, int16_t v) {
  if (!sWhatsThis) return false;
  sWhatsThis = false;
  hlpContextInfo info;
  newGetContextInfo(hwnd, &info);
  if (!info.pointvalid) {
    info.pointvalid = 1;
    info.pointh = h;
    info.pointv = v;
  }
  newOpenContextHelp(info);
  return true;
}

void tqhelp::getAPPHelpMenuLineText(tqappfile* lib, str255& text) {
  text.clear();
  if (!tqappfile::isvalid(lib)) return;
  fldval v;
  str255 property;
  if (lib->getmisc(kHelpProperty, v) == 0) v.getchar(property, 0);
  const short semi = property.pos(';', property.cset());
  if (semi > 0) text.copy(property, static_cast<short>(semi + 1), property.len());
}

std::vector<tqhelp::libraryline> tqhelp::buildLibraryList() {
  std::vector<libraryline> lines;
  qappn* app = qappn::shell();
  if (app == nullptr) return lines;
  for (tqappfile* lib = nullptr; app->nextapp(lib);) {
    lib->sethelpmenuid(0);
    libraryline line{str255(), lib};
    getAPPHelpMenuLineText(lib, line.text);
    if (!line.text.empty()) lines.push_back(line);
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const libraryline& a, const libraryline& b) { return a.text.view() < b.text.view(); });
  return lines;
}

bool tqhelp::doLibraryHelp(int16_t id) {
  qappn* app = qappn::shell();
  if (app == nullptr) return false;
  tqappfile* lib = nullptr;
  while (app->nextapp(lib) && lib->gethelpmenuid() != id) {
  }
  if (lib == nullptr) return false;
  hlpContextInfo info;
  info.setEmpty();
  getAPPHelpName(lib, info.text[2]);
  if (!info.text[2].empty()) newOpenContextHelp(info);
  return true;
}

void tqhelp::rebuildMenu(qmenu& menu) {
  if (desktopmode() != kDesktopRuntime) menu.addrstr(kResWhatsThisLine, 1);
  std::vector<libraryline> lines = buildLibraryList();
  if (lines.size() > kMostLibraryHelpLines) lines.resize(kMostLibraryHelpLines);
  int32_t id = kFirstLibraryHelpId;
  for (libraryline& line : lines) {
    checkamps(line.text);
    menu.addline(id, line.text, qkey{}, 1, 0, 0, 0);
    line.library->sethelpmenuid(static_cast<int16_t>(id));
    ++id;
  }
  if (!lines.empty()) menu.addline(0, str255(), qkey{}, 0, 0, 0, 0);
  menu.addrstr(kResLastHelpLine, 1);
}

// The outside help viewer is sent Apple events on the platforms that have
// one; there is none here.
// Old help is shown by the program's own viewer (app/helpviewer.h).
namespace {
std::string platformpath(const strxxx& file) {
  str255 p(file);
  p.convcset(kCsetPlatform);
  return std::string(p.view());
}
}  // namespace

bool tqhelp::oldOpenContextHelp(const strxxx& file, int32_t context) {
  return context == 0 ? contents(file) : windowContext(file, context);
}
bool tqhelp::windowContext(const strxxx& file, int32_t context) {
  return helpviewer::doCommand(platformpath(file), kHelpShowContext, context);
}
bool tqhelp::popupContext(const strxxx& file, int32_t context) { return windowContext(file, context); }
bool tqhelp::contents(const strxxx& file) { return helpviewer::doCommand(platformpath(file), kHelpShowContents, 0); }
bool tqhelp::quit(const strxxx&) { return helpviewer::doCommand(std::string(), kHelpQuit, 0); }

tqhelp& gHLPdata() {
  static tqhelp data;
  return data;
}

void tqhelp::initialise() {
  setDefaultHelpFont();
  helpbar::checkHelpBarStatus();
}

void tqhelp::extractFontAndSize(const strxxx& text, HLPfont& font) {
  const std::string_view t = text.view();
  const size_t semi = t.find(';');
  font.style = 0;
  if (semi != std::string_view::npos && semi >= 1) {
    font.name.set(t.data(), static_cast<short>(semi), text.cset());
    int32_t size = 0;
    // A size holds a byte: more digits than that cannot grow it further.
    constexpr int32_t kMostSize = 255;
    for (size_t i = semi + 1; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
      size = std::min(size * 10 + (t[i] - '0'), kMostSize + 1);
    font.size = static_cast<uchar>(std::min(size, kMostSize));
  } else {
    font.name = text;
    font.size = kDefaultHelpFontSize;
  }
}

void tqhelp::setDefaultHelpFont() {
  str255 text;
  rstr(kResDefaultHelpFont, text);
  HLPfont font;
  extractFontAndSize(text, font);
  setHelpFont(font);
}

void tqhelp::setHelpFont(const HLPfont& font) {
  if (font.name.empty()) return;
  fontname = font.name;
  fontsize = font.size;
  fontstyle = font.style;
  if (helpbar::bar()) helpbar::setHelpFont(font);
}

void tqhelp::currentFont(HLPfont& out) const {
  out.name = fontname;
  out.size = fontsize;
  out.style = fontstyle;
}

void tqhelp::getHelpFontAndSize(strxxx& out) const {
  out = fontname;
  out.concat((";" + std::to_string(fontsize)).c_str(), kCsetNative);
}
