#pragma once
// The editor of a library's field styles: the development environment's
// window that adds, names, describes, duplicates and deletes styles and
// platforms, with copies of the table taken when it opens so that Cancel
// puts the table back as it was.

#include <cstdint>
#include <memory>

#include "core/text/strxxx.h"
#include "fields/tqwfld.h"

class lsttype;
class tqappfile;
class STYfieldstyles;

class tqfModStyles : public tqwfld {
 public:
  static constexpr int32_t kKind = 6007;
  // The message that refuses an empty name or one another style has.
  static constexpr int16_t kErrBadName = 19505;

  // The editor of lib's styles, with copies of its table as it is now.
  explicit tqfModStyles(tqappfile* lib);
  ~tqfModStyles() override;

  tqappfile* library() const { return mLib; }
  // A new style (style set) or platform under a name none has yet: "new
  // style", else with 2, 3, ... after it. The new line, 0 when none could
  // be added.
  int32_t insertStyle(uchar style);
  // A copy of the style on a line under the name "copy of" the style's,
  // else with " 1", " 2", ... after it: the new line, 0 for no such style.
  int32_t duplicateStyle(int32_t line);
  // The name typed into a row of the style grid: line 0 is the empty last
  // row, which adds a style of a new name (a name a style has adds
  // nothing); on a style's line it renames the style. 0, or kErrBadName
  // for an empty name or one another style has.
  int16_t storeName(int32_t line, const strxxx& text);
  // The description typed for the style on a line; the table is written
  // when it changed.
  void storeDescription(int32_t line, const strxxx& text);
  // Ends the editing: keep writes the table; otherwise the table is put
  // back as it was when the editor opened, written, and every window
  // takes its styles again.
  void closeSave(uchar keep);

 private:
  STYfieldstyles* table() const;

  tqappfile* mLib;
  std::unique_ptr<lsttype> mStyles;
  std::unique_ptr<lsttype> mPlatforms;
  int32_t mNextStyle = 0;
  int32_t mNextPlatform = 0;
};
