#pragma once
// Icon pages of a client instance: the pictures of up to 20 icons each that
// the server sends with its forms, kept in a manager (pages added or
// reloaded in place, counted by the forms that hold them and the icon
// references that point into them), the search of an icon by id (kinds 1,
// 2, 4, 8 in that order), the size bits of icon ids, and the cells and
// placed rectangles of icons in a page's picture.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class lsttype;
typedef struct _cairo cairo_t;
struct GDIcursor;
struct HPIXMAPstruct;

// A rectangle with inclusive right and bottom (the empty one is 0, 0, -1, -1).
struct twexrect {
  int32_t left = 0, top = 0, right = -1, bottom = -1;
  int32_t width() const { return right - left + 1; }
  int32_t height() const { return bottom - top + 1; }
  bool operator==(const twexrect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// A picture value (PNG bytes or a stored picture) as premultiplied ARGB
// words, rows from the top; false, nothing, when it cannot be read.
bool twexPictureWords(const uint8_t* data, int32_t length, std::vector<uint32_t>& words, int32_t& width,
                      int32_t& height);

class tTWEXiconPages {
 public:
  // Picture sizes: the icon's default, 16, 32 and 48 pixels.
  enum : int32_t { kSizeDefault = 0, kSizeSmall = 1, kSizeLarge = 2, kSizeExtraLarge = 3 };
  // Page flags the client reads.
  enum : uint32_t {
    kFlagModes = 0x01,
    kFlagSmall = 0x02,
    kFlagLarge = 0x04,
    kFlagExtraLarge = 0x08,
    kFlagMarkers = 0x10,
    kFlagGreenTransparent = 0x20,
    kFlagWhole = 0x40,
    kFlagCursors = 0x80,
    kFlagAlpha = 0x200,
  };
  static constexpr int kPositions = 20;

  struct entry {
    int32_t id = 0, defaultSize = 0, flags = 0;
    int16_t width = 0, height = 0;
    std::vector<int32_t> hotSpots;  // four points, or none
  };
  struct page {
    int32_t id = 0;
    uint32_t flags = 0;
    int16_t kind = 0;
    std::string name;  // a user icon file's (kind 8)
    std::array<entry, kPositions> entries;
    std::vector<uint8_t> picture;
    twexrect bounds;
    int16_t references = 0, forms = 0;
    bool isNew = true;
    // The picture decoded on first drawing: premultiplied ARGB words, rows
    // from the top (empty until then, or when it cannot be read).
    std::vector<uint32_t> image;
    int32_t imageWidth = 0, imageHeight = 0;
    bool decoded = false;
  };
  // What an icon reference holds: its page (null: none), the entry's id,
  // position, default size, original size and flags.
  struct reference {
    page* at = nullptr;
    int32_t id = 0, position = 0, defaultSize = 0, flags = 0;
    int16_t width = 0, height = 0;
  };

  // Adds or reloads every page of a page list (from its last row to its
  // first, so that the pages of one reply keep their order).
  void addPages(lsttype* list);
  // A form takes every page with the new flag; a form that goes lets go of
  // its pages (a page neither a form nor a reference holds goes).
  std::vector<page*> newForm();
  void deleteForm(const std::vector<page*>& pages);
  // An icon by id (the low 28 bits); the page's reference count counts it.
  reference find(int32_t iconId);
  void release(reference& r);
  size_t pageCount() const { return mPages.size(); }

  // Size bits of an icon id.
  static int32_t getBmpSize(int32_t iconId);
  static int32_t addBmpSize(int32_t iconId, int32_t size);
  // The cell of a position at a size in a page's picture.
  static twexrect cell(const page& p, int32_t position, int32_t size);
  // The rectangle an icon of a size has (size 0: its default size).
  static twexrect rect(const reference& r, int32_t size);
  // The size an icon is drawn at: a size the page holds, else its default.
  static int32_t drawnSize(const reference& r, int32_t size);
  // The rectangle a source of a size takes in a destination, placed by
  // the justifications (0 left or top, 1 right or bottom, 2 centre).
  static twexrect place(const twexrect& destination, int32_t width, int32_t height, int32_t horizontal,
                        int32_t vertical);
  static uint32_t transparentColour(const reference& r);
  // Draws an icon at a size (its default when the page holds no such
  // size) with its top left at (x, y): its cell of the page's picture,
  // the page's transparent colour left out unless the icon is drawn
  // without its mask, at half strength when disabled. False when the
  // reference has no page or the page's picture cannot be read.
  // On a page with mode variants (kFlagModes) the mode picks the variant
  // after the icon's position: modes 1 to 3 the next three; disabled, mode
  // 0 the second and mode 1 the fourth, drawn as they are. A tint other
  // than kNoTint highlights the icon's pixels in that colour.
  static constexpr uint32_t kNoTint = 0xFFFFFFFFu;
  static bool draw(cairo_t* cr, const reference& r, int32_t size, double x, double y, bool disabled = false,
                   int32_t mode = 0, uint32_t tint = kNoTint);
  // The icon's mask drawn at x, y: black where the icon is, white around
  // it (the mode picks a variant as for drawing, with no disabled look).
  static bool drawMask(cairo_t* cr, const reference& r, int32_t size, double x, double y, int32_t mode = 0);
  // New bitmaps of the icon's size (the caller frees them with
  // GDIdeleteBitmap; null without a page): the icon over a colour
  // (0x00BBGGRR), and its one-bit mask.
  static HPIXMAPstruct* copyImage(const reference& r, int32_t size, uint32_t colour);
  static HPIXMAPstruct* copyMask(const reference& r, int32_t size);
  // The pixels of an icon's cell at a size and position, premultiplied
  // ARGB rows from the top, the transparent colour cleared unless the
  // icon has no mask.
  struct cellImage {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
  };
  static bool cellPixels(const reference& r, int32_t size, int32_t position, cellImage& out);
  // A new 16 x 16 colour cursor (the caller's, freed with
  // GDIdeleteCursor) of a library cursor id from a cursor page: the last
  // of the page's first four positions holding the id, its colour
  // variant's cell, the page's transparent colour outside the mask and
  // that variant's hot spot. Null for a built-in cursor (low 24 bits 0),
  // an id no cursor page holds, or a picture that cannot be read.
  GDIcursor* makeCursor(int32_t cursorId);

 private:
  page* findPage(int32_t id, int16_t kind, const std::string& name);
  void load(page& p, lsttype* lookup, const std::vector<uint8_t>& picture);
  void remove(page* p);
  std::vector<std::unique_ptr<page>> mPages;  // the head first
};
