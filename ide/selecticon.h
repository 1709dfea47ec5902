#pragma once
// The select-icon dialog the property inspector opens for an icon or
// cursor property: an icon source (the program's icon file, the user icon
// file, the library's own icons), one of its pages and, in the page's
// icons shown at the size chosen, the icon; it opens on the property's
// icon as it is. OK (or Return, or a double click on an icon) assigns the
// icon's id (with the bits of its size, but for a cursor) and closes,
// Cancel closes. The numbers shown, the size and the source are kept for
// the next dialog with its place.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/data/qlist.h"
#include "fields/tqwfld.h"
#include "ide/methpanes.h"

class pagedZemraPic;
class tqappfile;
class tqfIconArray;
class tqfCheck;
class tqfRadio;

// The whole-page view: a page kept whole shows its icon as one picture,
// scrolled in both directions, with the icon's number in a box over it
// while numbers show; a double click chooses it.
class tqfFullPage : public tqfld {
 public:
  static constexpr int32_t kKind = 1090;
  tqfFullPage(FLDcreateStruct* create, tqappfile* library, std::function<void()> chosen);
  // The icon shown; the scroll ranges follow its picture's size.
  void setIcon(int32_t id);
  int32_t icon() const { return mIcon; }
  // The picture's size (0 by 0 when it cannot be measured).
  int32_t picturewidth() const { return mWidth; }
  int32_t pictureheight() const { return mHeight; }
  void setshownumbers(bool on) {
    mShowNumbers = on;
    inval(nullptr);
  }
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 private:
  tqappfile* mLibrary;
  std::function<void()> mChosen;
  int32_t mIcon = 0;
  int32_t mWidth = 0, mHeight = 0;
  bool mShowNumbers = true;
};

class tqfSelectIconDlg : public tqwfld, public methpaneowner {
 private:
  void build(const qpoint& at);

 public:
 public:
  static constexpr int32_t kKind = 32007;
  enum : int32_t { kIcons = 1, kNumbers = 6, kPages = 8, kFiles = 10, kFirstSize = 21, kOK = 24, kCancel = 25 };
  // The pages offered: icon pages, pages marked for menu icons, cursor
  // pages.
  static constexpr int32_t kIconPages = 0, kMenuIconPages = 2, kCursorPages = 128;
  // The pages an attribute's icons come from (-1: no icon attribute).
  static int32_t filterfor(short attribute);
  // Opens at a point of the screen for the attribute of the inspector.
  tqfSelectIconDlg(short attribute, tqappfile* library, const qpoint& at);
  // Opens on an icon for the modal prompt: icon pages, nothing assigned,
  // the choice kept for the prompt.
  tqfSelectIconDlg(tqappfile* library, uint32_t current);
  // The library whose icons are offered (null: the program's own).
  tqappfile* library() const { return mLibrary; }
  // The last choice (with its size bits but for a cursor), 0 for none;
  // the dialog's work on the main thread alone touches it.
  static uint32_t gIconID;
  // The context menu's commands: the size kinds, the numbers shown.
  static constexpr int32_t kMenu = 21010;
  static constexpr int32_t kCmdSize16 = 1201, kCmdSize32 = 1202, kCmdSize48 = 1203, kCmdNumbers = 1204;
  // The context menu at a point of the icons (their client coordinates):
  // the numbers checked when shown, the size kind checked, 48 pixels
  // disabled for cursors; the line picked is carried out. Whether a menu
  // showed.
  bool contextmenu(const qpoint& at);
  void command(int32_t id);
  ~tqfSelectIconDlg() override;
  void windowDeleted() override;

  // The sources as listed (their names) and the one shown; a line of the
  // source list shown.
  const std::vector<std::string>& sourcenames() const { return mSourceNames; }
  void showsource(int32_t line);
  // The current source's pages (names) and a line of them shown.
  std::vector<std::string> pagenames();
  void showpage(int32_t line);
  // The icons of the page shown at the size kind into the icon array,
  // the first selected.
  void populateList();
  // The icon array's view: small icons for 16 pixels, large ones else,
  // with or without the numbers (nothing for a page kept whole).
  void setIconArrayState();
  // The size kind (1 16, 2 32, 3 48 pixels) the icons are shown and
  // chosen at.
  int32_t sizekind() const { return mSizeKind; }
  void setsizekind(int32_t kind);
  tqfIconArray* icons() const { return mIcons; }
  // The whole-page view, shown in the icons' place for a page kept whole.
  tqfFullPage* fullpage() const { return mFullPage; }
  bool wholepage() const { return mWhole; }
  // The icons' numbers shown under them (kept for the next dialog).
  bool shownumbers() const { return mShowNumbers; }
  void setshownumbers(bool on);
  // The icon chosen, with the bits of its size (none for a cursor); 0 for
  // none.
  uint32_t chosen();
  // OK: the chosen icon assigned, the window closed (without a choice it
  // only closes).
  void ok();

  // The lists and buttons report here.
  void paneLine(tqfld* pane, int32_t line, bool twice) override;
  void paneEntered(tqfld* pane, const std::string& text) override { (void)pane, (void)text; }
  void paneEscaped(tqfld* pane) override { (void)pane; }
  void paneTab(tqfld* pane, int32_t tab) override { (void)pane, (void)tab; }
  void paneCell(tqfld* pane, int32_t row, short column) override { (void)pane, (void)row, (void)column; }
  void paneTyped(tqfld* pane, uchar c) override { (void)pane, (void)c; }
  bool paneMenu(tqfld* pane, const qpoint& at) override;

 private:
  void clicked(int32_t number);
  // Shows the property's icon as it is: its size, source, page and icon
  // (else the size and source kept from the last dialog).
  void preselect();
  // The sources' lines of the source list.
  void buildIcnFileList();
  // Whether the numbers show, as the last dialog left it.
  void loadConfig();
  // The numbers shown, the size kind, the source and the window's place
  // kept (as the window closes).
  void saveConfig();
  pagedZemraPic* store() const;
  short mAttribute;
  int32_t mFilter;
  tqappfile* mLibrary;
  bool mNoAssign = false;
  uint32_t mPreset = 0;  // the modal prompt's current icon
  int32_t mSizeKind = 1;
  bool mShowNumbers = true;
  std::vector<std::string> mSourceNames;
  std::vector<int32_t> mSources;  // the icon page view's source of each line
  int32_t mSource = 0;            // the line shown
  int32_t mPage = 0;              // the page id shown
  qlist mIconList;
  tqfMethList* mFileList = nullptr;
  tqfMethList* mPageList = nullptr;
  tqfIconArray* mIcons = nullptr;
  tqfFullPage* mFullPage = nullptr;
  bool mWhole = false;  // the page shown is kept whole
  tqfRadio* mSizes[3] = {};
  tqfCheck* mNumbers = nullptr;
};

// The modal icon prompt: the select-icon dialog over library's icons,
// opened on currentIcon, waited for until it closes; the icon chosen (0:
// none). (The dialog's layout flag picks no other layout here.)
uint32_t gSelectIconID(tqappfile* library, uchar dialogLayout, int32_t currentIcon);
