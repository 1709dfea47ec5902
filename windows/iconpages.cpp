// Icon pages of window classes matched against the pages of the library,
// the program's two icon files and the user icon files.

#include "windows/iconpages.h"

#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "icons/iconstore.h"
#include "library/appfmt.h"
#include "library/wrhead.h"
#include "windows/wrprops.h"

namespace wrprops {

namespace {

// The slot is a local static, made on the first call, so code that runs during static
// initialisation can already install or ask for a view.
serviceslot<iconpageview>& viewslot() {
  static serviceslot<iconpageview> slot;
  return slot;
}

// A block entry: the source byte and the page id.
constexpr int32_t kBlockEntry = 5;
// Only the low four bits of an entry's first byte tell its source: 0x12 counts as source 2.
constexpr uchar kSourceBits = 0x0F;
// The block's source codes, in the order the text lists them.
constexpr uchar kBlockSources[] = {1, 2, 4};
// The sources of the list form: the library, the two icon files, a user
// file ("file.page").
constexpr int32_t kSourceUser = 3;

// An empty answer stands for no store as well as for no such page, so the caller has one test for
// both.
std::string pagename(pagedZemraPic* store, int32_t id) {
  BMPpagerow row;
  if (store == nullptr || store->fetchPage(id, row) != kIconFound) return {};
  return std::string(row.name.view());
}

bool haspage(pagedZemraPic* store, const std::string& page) {
  return store != nullptr && !page.empty() && store->fetchPage(str255(page.c_str(), kCsetNative)) == kIconFound;
}

}  // namespace

iconpageview* seticonpageview(iconpageview* view) { return viewslot().set(view); }

iconpageview& geticonpageview() { return viewslot().get(); }

bool blockpagestext(appfmt& fmt, std::string& text) {
  text.clear();
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return false;
  fldval v;
  h->getfval(kColIconPages, 127, 255, v);
  if (v.gettype() != kBinary || v.isnull()) return false;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  tqappfile* lib = fmt.getfref().app;
  int32_t lastSource = 0;
  bool written = false;
  // The block is walked once for each source, so the names come out grouped by source whatever
  // order the entries have; within a source they keep the block's order.
  for (int32_t s = 0; s < static_cast<int32_t>(std::size(kBlockSources)); ++s) {
    // The view is asked by index, not by the block's code: entries with code 4 are looked up in
    // source 2.
    pagedZemraPic* store = viewslot().get().pages(s, lib, {});
    // An incomplete entry at the end is left out: with 12 bytes, the entries at 0 and 5 are read
    // and the last 2 bytes are not.
    for (int32_t at = 0; p != nullptr && at + kBlockEntry <= n; at += kBlockEntry) {
      if ((p[at] & kSourceBits) != kBlockSources[s]) continue;
      const auto id = static_cast<int32_t>((uint32_t{p[at + 1]} << 24) | (uint32_t{p[at + 2]} << 16) |
                                           (uint32_t{p[at + 3]} << 8) | uint32_t{p[at + 4]});
      const std::string name = pagename(store, id);
      if (name.empty()) continue;
      // One ";" for each source passed since the last name.
      text.append(static_cast<size_t>(s - lastSource), ';');
      lastSource = s;
      // The comma also follows semicolons: A and B of source 0 and C of source 2 give "A,B;;,C".
      // setIconsFromChar passes over the empty name this makes.
      if (written) text += ',';
      text += name;
      written = true;
    }
  }
  return true;
}

// The names are checked and collected before the list is built, and the class is changed only by
// the last call, so a failure while building leaves its pages as they were.
void setIconsFromChar(appfmt& fmt, const std::string& text) {
  tqappfile* lib = fmt.getfref().app;
  std::vector<std::pair<int32_t, std::string>> lines;
  int32_t group = 0;
  std::string name;
  auto take = [&] {
    if (name.empty()) return;
    if (group < kSourceUser) {
      if (haspage(viewslot().get().pages(group, lib, {}), name)) lines.emplace_back(group, name);
    } else if (const size_t dot = name.find('.'); dot != std::string::npos) {
      // The first dot splits the name: "a.b.c" is page "b.c" of file "a". A name without a dot is
      // dropped, and the line keeps the whole name.
      if (haspage(viewslot().get().pages(kSourceUser, lib, name.substr(0, dot)), name.substr(dot + 1)))
        lines.emplace_back(kSourceUser, name);
    }
    // Cleared for a dropped name too, or the next one would be joined to it.
    name.clear();
  };
  for (char c : text) {
    if (c == ',' || c == ';') {
      take();
      if (c == ';') ++group;
    } else {
      // Spaces are not trimmed, so one after a comma becomes part of the name looked up.
      name += c;
    }
  }
  // No separator follows the last name, so it is taken here.
  take();
  qlist list;
  if (list.clear(listVariable) != 0) return;
  finfotype kind;
  kind.type = kInteger;
  finfotype page;
  page.type = kCharacter;
  page.length = finfotype::kMaxVarLength;
  if (list.addcol(1, kind, nullptr) != 1 || list.addcol(2, page, nullptr) != 2) return;
  for (const auto& [source, page_name] : lines) {
    const int32_t line = list.insline(0, nullptr, 0);
    if (line <= 0) return;
    fldval cell;
    cell.setlong(source);
    list.putcval(line, 1, cell);
    cell.setchar(str255(page_name.c_str(), kCsetNative), 0);
    list.putcval(line, 2, cell);
  }
  fldval value;
  value.setlist(list.getlist(), 1, 0);
  seticonpageslist(fmt, value);
}

bool addIconPages(uint32_t id, const std::string& text, std::string& result, tqappfile* lib) {
  int32_t group = 0;
  std::string page;
  switch (viewslot().get().iconpage(id, lib, group, page)) {
    case iconpageview::kIconNotFound: return true;
    case iconpageview::kIconUnpaged: return false;
    default: result = addpage(text, page, group); return true;
  }
}

}  // namespace wrprops
