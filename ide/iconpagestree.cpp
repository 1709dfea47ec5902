// The icon pages editor's sources and the reading and writing of the
// icon pages value.

#include "ide/iconpagestree.h"

#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "icons/iconstore.h"
#include "library/appfile.h"
#include "windows/iconpages.h"

namespace iconpages {

namespace {

// The names of the program's and the user icon file: the text after the
// first "~" and before the first ".".
constexpr int32_t kResProgramFile = 3298, kResUserFile = 3299;

std::string filename(int32_t resource) {
  str255 text;
  rstr(resource, text);
  std::string s(text.view());
  if (const size_t tilde = s.find('~'); tilde != std::string::npos) s.erase(0, tilde + 1);
  if (const size_t dot = s.find('.'); dot != std::string::npos) s.erase(dot);
  return s;
}

// The names of the pages of an icon store, in stored order.
std::vector<page> pagesof(pagedZemraPic* store) {
  std::vector<page> out;
  if (store == nullptr) return out;
  qlist list;
  list.clear(listText);
  store->buildPageList(list, 0, 0, 0);
  for (int32_t line = 1; line <= list.linecnt(); ++line) {
    str255 name;
    list.getline(line, &name);
    out.push_back(page{std::string(name.view()), false});
  }
  list = qnil;
  return out;
}

// Ticks the page of a name among a source's pages; false for none.
bool tickin(source& s, const std::string& name) {
  for (page& p : s.pages)
    if (p.name == name) {
      p.ticked = true;
      return true;
    }
  return false;
}

}  // namespace

std::vector<source> sourcesof(tqappfile* library) {
  wrprops::iconpageview* view = wrprops::seticonpageview(nullptr);
  wrprops::seticonpageview(view);
  std::vector<source> out;
  str255 internal;
  if (library != nullptr) internal = library->getinternalname();
  const struct {
    int32_t kind;
    std::string name;
  } roots[] = {{kLibrary, std::string(internal.view())},
               {kProgramFile, filename(kResProgramFile)},
               {kUserFile, filename(kResUserFile)}};
  for (const auto& r : roots) {
    source s;
    s.kind = r.kind;
    s.name = r.name;
    if (view != nullptr) s.pages = pagesof(view->pages(r.kind, library, std::string()));
    out.push_back(std::move(s));
  }
  return out;
}

void tick(std::vector<source>& sources, const std::string& value) {
  int32_t group = 0;
  std::string name;
  const auto take = [&] {
    if (name.empty()) return;
    if (group < 3) {
      // The first three groups: the library, the program's and the user
      // icon file.
      for (source& s : sources)
        if (s.kind == group) tickin(s, name);
    } else {
      for (source& s : sources)
        if (tickin(s, name)) break;
    }
    name.clear();
  };
  for (const char ch : value) {
    if (ch == ',' || ch == ';') {
      take();
      if (ch == ';' && group < 3) ++group;
    } else {
      name += ch;
    }
  }
  take();
}

std::vector<std::pair<int32_t, std::string>> ticked(const std::vector<source>& sources) {
  std::vector<std::pair<int32_t, std::string>> out;
  for (const source& s : sources)
    for (const page& p : s.pages)
      if (p.ticked) out.emplace_back(s.kind, p.name);
  return out;
}

}  // namespace iconpages
