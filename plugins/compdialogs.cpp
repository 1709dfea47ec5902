// The component library window's content and the component information
// window's descriptions.

#include "plugins/compdialogs.h"

#include <algorithm>

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/notation/classline.h"
#include "plugins/compcells.h"
#include "plugins/compmanager.h"

namespace {

constexpr int32_t kResFirstOrdinary = 15650;
constexpr int32_t kResFirstSecondKind = 15535;
constexpr int32_t kResSecondOrdinary = 15536;
constexpr int32_t kResSecondSecondKind = 15537;
constexpr int32_t kResInUse = 24993;
constexpr int32_t kResProperty = 24985;
constexpr int32_t kResOtherType = 24986;
constexpr int32_t kResFlag800 = 24987;
constexpr int32_t kResFlag1000 = 24988;
constexpr int32_t kResNoType = 24989;
constexpr int32_t kResByReference = 29202;
constexpr int32_t kResIntegerType = 8776;
constexpr int32_t kResNoObjectName = 25020;
constexpr int32_t kResOfBundle = 24970, kResNotLoaded = 24971, kResUsable = 24972, kResStartup = 24973;
// The two kind bits the control list marks with an icon (a library of the
// second folder has its own icon for the first: 0x40 is the report
// component's bit), and the icon of an object line.
constexpr uint8_t kKindFirstMark = 0x80, kKindReportMark = kExtKindReport;
constexpr int32_t kIconFirstMark = 1704, kIconFirstMarkSecond = 1719, kIconReportMark = 1707, kIconObject = 1652;
constexpr int32_t kFlag800 = 0x800;
constexpr int32_t kFlag1000 = 0x1000;
constexpr int32_t kParamOptional = 0x4000;
constexpr int32_t kParamByReference = 0x200000;

std::string insert(int32_t id, std::initializer_list<std::string> texts) {
  str255 s(extcells::restext(id).c_str(), kCsetPlatform);
  for (const std::string& t : texts) s.insertstr(str255(t.c_str(), kCsetPlatform));
  return std::string(s.view());
}

// An inline icon of the control list's lines.
std::string icon(int32_t id) {
  str255 escape;
  iconescape(id, escape);
  return std::string(escape.view());
}

std::string upper(const std::string& t) {
  str255 s(t.c_str(), kCsetPlatform);
  s.convcase(1);
  return std::string(s.view());
}

// An element's name and description: its text before and after the first
// colon, without the dollar sign in front.
void namedesc(EXTCompItem* item, int32_t line, std::string& name, std::string& desc) {
  std::string text;
  item->getElementName(line, text, 0, 0);
  const size_t colon = text.find(':');
  name = text.substr(0, colon);
  desc = colon == std::string::npos ? std::string() : text.substr(colon + 1);
  if (!name.empty() && name[0] == '$') name.erase(0, 1);
}

}  // namespace

std::vector<EXTcompTreeNode> EXTcompLibsWindow::loadCompLibList() const {
  std::vector<EXTcompTreeNode> roots;
  if (!gEXTCompManager) return roots;
  auto node = [](EXTCompItem* it) {
    EXTcompTreeNode n;
    n.text = it->libname();
    n.item = it;
    n.usable = (it->flags() & kCompUsable) != 0;
    return n;
  };
  // Each bundle of several libraries with its libraries below it.
  for (EXTCompItem* it = gEXTCompManager->first(); it; it = it->next()) {
    if (!(it->flags() & kCompBundleOfLibs) || (it->flags() & kCompHidden) || it->parent()) continue;
    EXTcompTreeNode b = node(it);
    for (EXTCompItem* lib = gEXTCompManager->first(); lib; lib = lib->next())
      if (lib->parent() == it) b.children.push_back(node(lib));
    roots.push_back(std::move(b));
  }
  // The others in up to four groups, in order.
  const struct {
    uint8_t secondfolder;
    bool secondkind;
    int32_t text;
  } groups[] = {{0, false, kResFirstOrdinary}, {0, true, kResFirstSecondKind},
                {1, false, kResSecondOrdinary}, {1, true, kResSecondSecondKind}};
  for (const auto& g : groups) {
    EXTcompTreeNode group;
    group.text = extcells::restext(g.text);
    for (EXTCompItem* it = gEXTCompManager->first(); it; it = it->next()) {
      if (it->parent() || (it->flags() & (kCompHidden | kCompBundleOfLibs))) continue;
      if (it->secondfolder() != g.secondfolder || ((it->flags() & kCompSecondKind) != 0) != g.secondkind) continue;
      group.children.push_back(node(it));
    }
    if (!group.children.empty()) roots.push_back(std::move(group));
  }
  return roots;
}

int16_t EXTcompLibsWindow::loadKind(EXTCompItem* item) const {
  if (!item || (item->flags() & kCompStartup)) return kLoadNone;
  if (const EXTliblist::entry* p = mPending.findLib(item->libname())) return p->kind;
  if (item->inZemraPrefs()) return kLoadAtStartup;
  EXTliblist* table = EXTliblist::of(mLib);
  return table && table->findLib(item->libname()) ? kLoadWithLib : kLoadNot;
}

bool EXTcompLibsWindow::setLoadType(EXTCompItem* item, int16_t kind) {
  if (!item || (item->flags() & (kCompStartup | kCompBundleOfLibs))) return false;
  if (kind != kLoadNot && kind != kLoadAtStartup && kind != kLoadWithLib) return false;
  if (!mPending.findLib(item->libname())) mPending.addLib(item->libname(), kind);
  // The entry's kind: the pending list keeps one entry a name.
  EXTliblist changed(false);
  for (const EXTliblist::entry& e : mPending.names())
    changed.addLib(e.name, e.name == item->libname() ? kind : e.kind);
  mPending = changed;
  return true;
}

int16_t EXTcompLibsWindow::storeCompLibs() {
  EXTliblist* table = EXTliblist::of(mLib);
  for (const EXTliblist::entry& e : mPending.names()) {
    EXTCompItem* item = gEXTCompManager ? gEXTCompManager->find(e.name, 1, 0, 0) : nullptr;
    switch (e.kind) {
      case kLoadNot:
        if (table) table->delLib(e.name);
        if (item) item->storeZemraPrefs(false);
        break;
      case kLoadAtStartup:
        if (table) {
          table->loadLibrary(e.name);
          table->delLib(e.name);
        }
        if (item) item->storeZemraPrefs(true);
        break;
      case kLoadWithLib:
        if (item) item->storeZemraPrefs(false);
        if (table && !table->findLib(e.name)) table->addLib(e.name);
        break;
      default: break;
    }
  }
  mPending.clear();
  return table ? table->saveToApplication(mLib) : 0;
}

bool EXTcompLibsWindow::uninstallCompLib(EXTCompItem* item) {
  if (!item || !gEXTCompManager || item->parent() || (item->flags() & kCompBundleOfLibs)) return false;
  if (item->loadcount() != 0) {
    usrMessageWindow(0, str255(), str255(insert(kResInUse, {item->libname()}).c_str(), kCsetPlatform), 1, 1, 0);
    return false;
  }
  gEXTCompManager->removeItem(item);
  return true;
}

std::vector<std::string> EXTcompLibsWindow::loadCtrlList(EXTCompItem* item) {
  std::vector<std::string> lines;
  if (!item) return lines;
  // A component: its name, then the icons of its kinds.
  for (EXTCompElement* e = item->firstElement(); e; e = e->next()) {
    std::string kinds;
    if (e->kind() & kKindFirstMark) kinds = icon(item->secondfolder() ? kIconFirstMarkSecond : kIconFirstMark);
    if (e->kind() & kKindReportMark) kinds += (kinds.empty() ? "" : " ") + icon(kIconReportMark);
    lines.push_back(e->name() + "\t" + kinds);
  }
  int32_t first = 0, last = 0;
  if ((item->flags() & kCompObjectLists) && item->getObjectLns(0, first, last)) {
    for (int32_t line = first; line >= 1 && line <= last; ++line) {
      std::string name;
      item->getElementName(line, name, 1, 0);
      name.erase(std::remove(name.begin(), name.end(), '\\'), name.end());
      lines.push_back((name.empty() ? extcells::restext(kResNoObjectName) : name) + "\t" + icon(kIconObject));
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string EXTcompLibsWindow::nameLine(EXTCompItem* item) {
  if (!item) return {};
  std::string line = item->libname();
  if (!item->parent()) {
    int16_t major = 0, minor = 0;
    item->getVersion(&major, &minor);
    line += " (" + std::to_string(major) + "." + std::to_string(minor) + ")";
  }
  return line;
}

std::string EXTcompLibsWindow::stateLine(EXTCompItem* item) {
  if (!item) return {};
  std::string line;
  if (item->parent()) line = insert(kResOfBundle, {item->parent()->libname()}) + ", ";
  const int32_t state = (item->flags() & kCompStartup)  ? kResStartup
                        : (item->flags() & kCompUsable) ? kResUsable
                                                        : kResNotLoaded;
  return line + extcells::restext(state);
}

std::string EXTcompLibsWindow::elementName(EXTCompItem* item, int32_t line, int16_t kind) {
  std::string name, desc;
  if (!item) return name;
  namedesc(item, line, name, desc);
  if (kind == kElemConstants)
    if (const size_t tilde = name.find('~'); tilde != std::string::npos) name.erase(0, tilde + 1);
  return name;
}

std::string EXTcompLibsWindow::getDataString(int32_t type) {
  int32_t id = kResOtherType;
  switch (type) {
    case 20: id = kResNoType; break;
    case 21: id = 8771; break;
    case 22: id = 8763; break;
    case 23: id = 8764; break;
    case 24: id = 8766; break;
    case 25: id = 8777; break;
    // An integer's name: the catalogue's 8770 names the long character
    // type of SQL, which no integer is.
    case 26:
    case 35: id = kResIntegerType; break;
    case 27: id = 8767; break;
    case 28: id = 8768; break;
    case 29: id = 8779; break;
    case 30: case 31: case 32: case 33: case 34: id = 8772; break;
    default: break;
  }
  return upper(extcells::restext(id));
}

std::string EXTcompLibsWindow::loadText(EXTCompItem* item, int32_t line, int16_t kind) {
  if (!item) return {};
  std::string name, desc, out;
  namedesc(item, line, name, desc);
  const int32_t word = item->getDataType(line, 0, 0, nullptr, nullptr);
  if (kind == kElemProperties) {
    out = insert(kResProperty, {name, getDataString(word & 0xff)});
    std::vector<std::string> flags;
    if (word & kFlag1000) flags.push_back(extcells::restext(kResFlag1000));
    if (word & kFlag800) flags.push_back(extcells::restext(kResFlag800));
    if (!flags.empty()) {
      out += " {";
      for (size_t i = 0; i < flags.size(); ++i) out += (i ? ", " : "") + flags[i];
      out += "}";
    }
  } else {
    if (kind == kElemMethods) out = getDataString(word & 0xff) + " ";
    out += name;
    if (kind != kElemConstants) {
      out += "(";
      int16_t optional = 0, count = 0;
      item->getMinMaxParams(line, optional, count);
      bool bracket = false;
      const std::string ref = extcells::restext(kResByReference);
      for (int16_t p = 1; p <= count; ++p) {
        std::string pname;
        const int32_t pword = item->getDataType(line, 0, p, &pname, nullptr);
        pname = pname.substr(0, pname.find(':'));
        if (p > 1) out += ", ";
        if ((pword & kParamOptional) && !bracket) {
          out += "[";
          bracket = true;
        }
        std::string type = getDataString(pword & 0xff);
        if (kind == kElemMethods && (pword & kParamByReference) && !ref.empty()) {
          const std::string mark = ref.substr(0, ref.size() - 1);
          type = ref.back() == '-' ? mark + type : type + mark;
        }
        out += type + " " + pname;
      }
      if (bracket) out += "]";
      out += ")";
    }
  }
  if (!desc.empty()) out += "\n\"" + desc + "\"";
  return out;
}
