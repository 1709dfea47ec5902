#pragma once
// The menu class editor's design view: the menu bar field with the menus'
// titles (tqfDesignMenubar) and the list field that drops down under the
// current title with the menu's lines (tqfMenuList). Each draws itself and
// finds what lies under a point of its window; what a click, a key or a
// drop does to the class is the editor's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fields/tqfld.h"
#include "library/fmtref.h"

class tqfMenuEdit;
class tqfPopupEdit;
class tqitemref;
struct locptype;

// The bar: the titles of up to 24 menu classes side by side, the first at
// 8 and each as wide as its text and 16 more, the current one selected.
// A double click opens the class's methods; a right press on the first
// title opens the editor's context menu.
class tqfDesignMenubar : public tqfld {
 public:
  static constexpr int32_t kKind = 1057;
  static constexpr int16_t kMostMenus = 24;
  tqfDesignMenubar(FLDcreateStruct* create, tqfMenuEdit* editor);

  // Appends a menu (false, nothing added, when 24 are there) and places
  // its title; setMenu puts another in place n and places all titles.
  bool addMenu(const fmtref& menu);
  void setMenu(short n, const fmtref& menu);
  short menucount() const { return static_cast<short>(mMenus.size()); }
  // The current menu (0: none) and its class.
  short curMenu() const { return mCurrent; }
  void setCurMenu(short n);
  bool getCurMenu(fmtref& menu) const;
  // The titles placed again from their texts; a title's rectangle in the
  // bar's window (false for no such menu) and the menu under a point (0:
  // none).
  void updateTitle();
  bool getTitleRect(short n, qrect& r) const;
  short titleat(const qpoint& at) const;
  std::string titletext(short n) const;
  // The edited menu's title in a pop-up over it (line 0 of the in-place
  // editor): false while one is open, for a read-only class or an
  // inherited title.
  bool editTitle();
  bool editingTitle() const;
  // Title n drawn in its place, the current one on its highlight.
  void drawTitle(HDCstruct* dc, short n);

  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 private:
  struct entry {
    fmtref menu;
    int32_t left = 0, right = 0;
  };
  tqfMenuEdit* mEditor;
  std::vector<entry> mMenus;
  short mCurrent = 0;
};

// The list of the current menu's lines (the combined view's, inherited
// ones in the inherited colour) and the empty line past them that takes a
// new one: a check mark, the text, a cascade's arrow or the shortcut at
// the right; a line without text is a separator. A press makes a line
// current, a right press too before the context menu; a double click on
// a line opens its methods. Lines are dragged from here: moved within the
// list, copied from another editor's, refused onto themselves or while
// the class is read-only.
class tqfMenuList : public tqfld {
 public:
  static constexpr int32_t kKind = 1058;
  tqfMenuList(FLDcreateStruct* create, tqfMenuEdit* editor);
  ~tqfMenuList() override;
  // A press further than this from the left on the current line edits it
  // in place, unless further than this past the end of its text.
  static constexpr int32_t kEditMargin = 18;
  // Line n's text edited in place in a pop-up over its row (an old one
  // goes first): false for an inherited line, a read-only class or no such
  // line.
  bool editLine(short n);
  // The in-place editor for line (0: the title) at a place of the screen
  // with text selected whole (an old one goes first); false when it could
  // not be made.
  bool openPopup(const qrect& screen, const std::string& text, short line);
  // The in-place editor while it is open (null: none).
  tqfPopupEdit* popupEdit() const;
  bool editing() const { return popupEdit() != nullptr; }
  // Line n's row in the list's window (the empty line is count + 1), as
  // wide as the menu was last measured, and the line under a point (0:
  // none).
  qrect linerect(short n) const;
  short lineat(const qpoint& at) const;
  // The window follows the lines: their height, and the widest line's
  // width with its check mark column, its shortcut and the frame.
  void resizeMenu();
  int32_t measureMenu() const;
  void drawSingleLine(HDCstruct* dc, short n, const qrect& r);
  // A line's shortcut at the right of its row r: the key, and before it
  // the signs of its modifiers (Ctrl as the command sign, Alt as the
  // option sign, Shift).
  static void drawShortcut(HDCstruct* dc, const qkey& key, const qrect& r, uint32_t colour);

  // The line a drag started on and the one a drop goes before (0: the
  // end).
  short dragLine() const { return mDragLine; }
  short dropLine() const { return mDropLine; }
  // The list of an editor a drag comes from (the list or its editor).
  static tqfMenuList* sourceof(tqfld* source);

  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // Keys are the editor's.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  tqfMenuEdit* editor() const { return mEditor; }

  // The notation item of line n (of number in the class owner that owns
  // it): its properties are asked and assigned through this list, so an
  // inherited line takes no assignment and a change shows at once.
  tqitemref* lineitem(const locptype& loc, const fmtref& owner, short number, short n);
  // An assignment (or the question whether one may be made) on an
  // inherited line is refused with 0; after one the line is redrawn (its
  // inspector line refreshed for 467, 900, 901 and 984) or, for another
  // property than those and 506 and 571, the menu measured again.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

 private:
  tqfMenuEdit* mEditor;
  // The menu's width, measured from its lines.
  int32_t mWidth = 0;
  short mDragLine = 0, mDropLine = 0;
  std::unique_ptr<tqfPopupEdit> mPopup;
};
