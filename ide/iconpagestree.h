#pragma once
// The icon pages a tree list uses, as the icon pages editor shows them:
// one source per icon source (the library's #ICONS, the program's icon
// file, the user icon file, each further user icon file) with its pages,
// each page ticked or not. The attribute's value is read as text (groups
// split by ";", names by ","; the first three groups name pages of the
// library, the program's and the user icon file; later names are a further
// file's page as "file.page") and written as a list of lines (the source's
// kind, the page's name).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class tqappfile;

namespace iconpages {

// The kinds of source.
inline constexpr int32_t kLibrary = 0, kProgramFile = 1, kUserFile = 2, kFurtherFile = 3;

struct page {
  std::string name;  // a further file's page: "file.page"
  bool ticked = false;
};
struct source {
  int32_t kind = kLibrary;
  std::string name;
  std::vector<page> pages;
};

// The sources of a library: its #ICONS, the program's and the user icon
// files (with the names of string resources 3298 and 3299), as the window
// layer's picture view gives their pages.
std::vector<source> sourcesof(tqappfile* library);
// Ticks the pages a value text names; names of no page are passed over.
void tick(std::vector<source>& sources, const std::string& value);
// The ticked pages, source by source in order: (kind, name).
std::vector<std::pair<int32_t, std::string>> ticked(const std::vector<source>& sources);

}  // namespace iconpages
