// Files dropped on windows: which windows accept them, the record of one
// drag (each path in the platform set, a type derived from its extension),
// and message 563 to the accepting window under the mouse. SDL2 reports a
// drop as its files and its end, without the moves before it: the target
// is asked, highlighted and given the drop when the files are all there.

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/hwndint.h"
#include "platform/ostext.h"
#include "platform/wnddrop.h"

namespace {

using namespace wndint;

constexpr unsigned long kDropMay = 1, kDropDrop = 2, kDropEnter = 3, kDropLeave = 4;

// The drag under way (and the last one, kept until the next begins: its
// drop is delivered by a posted message).
struct drag {
  WNDdragFiles record;
  std::vector<uchar> names;
  std::vector<uchar> types;
  OSwindow* window = nullptr;
  bool open = false;
};
drag gDrag;
HWNDstruct* gHighlighted = nullptr;
std::vector<uint32_t> gOwnTypes;

bool accepts(const HWNDstruct* h) { return (h->state & kWSTacceptsFiles) != 0; }

bool anyAccepts(const HWNDstruct* h) {
  if (accepts(h)) return true;
  for (const HWNDstruct* c = h->child; c; c = c->next)
    if (anyAccepts(c)) return true;
  return false;
}

HWNDstruct* targetAt(qpoint global) {
  HWNDstruct* w = nullptr;
  unsigned short hit = 0;
  if (!xWNDgetWindowFromPt(&w, &hit, &global, 0)) return nullptr;
  for (; w; w = w->parent)
    if (accepts(w)) return w;
  return nullptr;
}

void setMouse(qpoint global) {
  qpoint d = global;
  WNDmapWindowPoint(kHWNDscreen, kHWNDdesktop, &d);
  gDrag.record.mouse = d;
}

unsigned long asParam(WNDdragFiles* r) { return reinterpret_cast<unsigned long>(r); }

}  // namespace

namespace wndint {

void dropOff(HWNDstruct* root) {
  if (gHighlighted && (!WNDisValid(gHighlighted) || (root && gHighlighted->win == root->win))) gHighlighted = nullptr;
}

}  // namespace wndint

uint32_t WNDfileTypeOf(const std::string& utf8path) {
  const size_t slash = utf8path.find_last_of('/');
  const size_t dot = utf8path.find_last_of('.');
  uint32_t type = 0;
  std::string ext;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ext = utf8path.substr(dot + 1);
  for (int i = 0; i < 4; i++) {
    const unsigned char c = i < static_cast<int>(ext.size()) ? static_cast<unsigned char>(ext[i]) : ' ';
    type = (type << 8) | static_cast<uint32_t>(c < 0x80 ? std::toupper(c) : '?');
  }
  return type;
}

void WNDsetZemraTypes(const uint32_t* types, int32_t count) {
  gOwnTypes.assign(types, types + std::max(0, count));
}

bool checkForZemraType(uint32_t type) {
  return std::find(gOwnTypes.begin(), gOwnTypes.end(), type) != gOwnTypes.end();
}

void WNDdragAcceptFiles(HWNDstruct* h, unsigned char accept) {
  if (!WNDisValid(h) || !h->win || !h->win->root) return;
  if (accept)
    h->state |= kWSTacceptsFiles;
  else
    h->state &= ~kWSTacceptsFiles;
}

bool WNDacceptsDrops(OSwindow* w) { return w && w->tree && WNDisValid(w->tree->root) && anyAccepts(w->tree->root); }

void WNDdropBegin(OSwindow* w) {
  gDrag.record = WNDdragFiles();
  gDrag.names.clear();
  gDrag.types.clear();
  gDrag.window = w;
  gDrag.open = true;
}

void WNDdropFile(const char* utf8path) {
  if (!gDrag.open) WNDdropBegin(nullptr);
  const std::string path(utf8path ? utf8path : "");
  std::string platform;
  std::size_t lost = 0;
  // A name cut to what the set holds would point to another file: such a
  // path is left out, and the count stays the number of names.
  if (path.empty() || !ostext::utf8ToMacRoman(path, platform, '?', &lost) || lost != 0) return;
  gDrag.record.count++;
  gDrag.names.insert(gDrag.names.end(), platform.begin(), platform.end());
  gDrag.names.push_back(0);
  const uint32_t type = WNDfileTypeOf(path);
  for (int shift = 24; shift >= 0; shift -= 8) gDrag.types.push_back(static_cast<uchar>(type >> shift));
  gDrag.types.push_back(0);
}

bool WNDdropComplete(qpoint global) {
  if (!gDrag.open) return false;
  gDrag.open = false;
  // The list ends with an empty name.
  gDrag.names.push_back(0);
  gDrag.types.push_back(0);
  gDrag.record.names = gDrag.names.data();
  gDrag.record.types = gDrag.types.data();
  if (gDrag.window && !WNDacceptsDrops(gDrag.window)) return false;
  setMouse(global);
  WNDdragMove(global);
  if (!gHighlighted) return false;
  HWNDstruct* target = gHighlighted;
  gHighlighted = nullptr;
  WNDpostMessage(target, kWMdropFiles, kDropLeave, asParam(&gDrag.record));
  WNDpostMessage(target, kWMdropFiles, kDropDrop, asParam(&gDrag.record));
  return true;
}

void WNDdragMove(qpoint global) {
  setMouse(global);
  HWNDstruct* target = targetAt(global);
  if (target == gHighlighted) return;
  if (gHighlighted && WNDisValid(gHighlighted)) WNDsendMessage(gHighlighted, kWMdropFiles, kDropLeave, asParam(&gDrag.record));
  gHighlighted = nullptr;
  if (target && WNDsendMessage(target, kWMdropFiles, kDropMay, asParam(&gDrag.record)) != 0 && WNDisValid(target)) {
    WNDsendMessage(target, kWMdropFiles, kDropEnter, asParam(&gDrag.record));
    gHighlighted = target;
  }
}

void WNDdragLeave(qpoint global) {
  if (!gHighlighted) return;
  setMouse(global);
  if (WNDisValid(gHighlighted)) WNDsendMessage(gHighlighted, kWMdropFiles, kDropLeave, asParam(&gDrag.record));
  gHighlighted = nullptr;
}

const WNDdragFiles* WNDcurrentDrag() { return &gDrag.record; }
