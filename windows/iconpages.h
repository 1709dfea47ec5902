#pragma once
// The icon pages a window class names, matched against the pages that
// exist: the text form made from the older block form, the list form made
// from a text, and the page of an icon added to a text. The pages come
// from the picture manager, which the application installs as a view.

#include <cstdint>
#include <string>

class appfmt;
class pagedZemraPic;
class tqappfile;

namespace wrprops {

// Where icon pages are. The built-in answers know of none.
class iconpageview {
 public:
  virtual ~iconpageview() = default;
  // The pages of a source: 0 the library's own icons, 1 and 2 the
  // program's two icon files, 3 the user icon file named file; null when
  // there is none.
  virtual pagedZemraPic* pages(int32_t source, tqappfile* lib, const std::string& file) {
    (void)source;
    (void)lib;
    (void)file;
    return nullptr;
  }
  // The page an icon lies on: kIconNotFound, kIconUnpaged, or kIconOnPage
  // with its group (1 and 2 the program's icon files, 0 any other) and its
  // page's name.
  enum : int { kIconNotFound = 0, kIconUnpaged = 1, kIconOnPage = 2 };
  virtual int iconpage(uint32_t id, tqappfile* lib, int32_t& group, std::string& page) {
    (void)id;
    (void)lib;
    (void)group;
    (void)page;
    return kIconNotFound;
  }
};
iconpageview* seticonpageview(iconpageview* view);
// The installed view, else the built-in one (which knows of no pages).
iconpageview& geticonpageview();

// The text form of the block form (5-byte entries: a source byte, 1 the
// library, 2 and 4 the program's icon files, and a big-endian page id):
// the names of the pages that exist, source by source; false when the
// class keeps no block.
bool blockpagestext(appfmt& fmt, std::string& text);
// Replaces the class's icon pages with the list form of a text: each name
// that names a page of its group's source becomes a line, others go.
void setIconsFromChar(appfmt& fmt, const std::string& text);
// The text with the page of an icon added (result): false when the icon
// lies on no page; true, result the text unchanged, when there is no such
// icon.
bool addIconPages(uint32_t id, const std::string& text, std::string& result, tqappfile* lib);

}  // namespace wrprops
