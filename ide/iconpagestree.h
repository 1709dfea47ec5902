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

class fldval;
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

// The list value of the ticked pages (two columns: kind, name).
void ticklist(const std::vector<source>& sources, fldval& value);

}  // namespace iconpages

#include "fields/tqftreelist.h"
#include "fields/tqwfld.h"

class tqfIconPagesTreeLines;

// The tree of the icon pages window: a click on a page's check mark ticks
// or unticks it.
class tqfIconPagesTree : public tqfTreeList {
 public:
  tqfIconPagesTree(FLDcreateStruct* create, tqfIconPagesTreeLines* owner);
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

 private:
  tqfIconPagesTreeLines* mOwner;
};

// The icon pages window: the sources as root nodes with their pages ticked
// from the value; Return saves the ticked pages into the inspector's
// attribute and closes, Escape closes without saving.
class tqfIconPagesTreeLines : public tqwfld {
 public:
  static constexpr int32_t kKind = 6010;
  // Opens at a point of the screen for the attribute (its value given as
  // text) of what the inspector shows, with the sources of the library.
  tqfIconPagesTreeLines(short attribute, tqappfile* library, const std::string& value, const qpoint& at);
  // The same with the sources given.
  tqfIconPagesTreeLines(short attribute, std::vector<iconpages::source> sources, const std::string& value,
                        const qpoint& at);
  ~tqfIconPagesTreeLines() override;
  tqfIconPagesTree* tree() const { return mTree; }
  const std::vector<iconpages::source>& sources() const { return mSources; }
  // Ticks or unticks the page of a node (false: the node is no page).
  bool toggle(nodeItem* node);
  // Assigns the ticked pages and closes: true when the inspector took them.
  bool save();
  void cancel();
  void windowDeleted() override;

 private:
  void load(const std::string& value);
  short mAttribute;
  std::vector<iconpages::source> mSources;
  tqfIconPagesTree* mTree = nullptr;
};
