// The icon editor window: its panes, the icon file or library table it
// shows, the page it edits (loaded into the page bitmap, stored back
// through the icon store), the twenty icons of the page, its commands with
// their enabled and checked states, its keys and its settings.

#include "ide/iconedit.h"

#include <algorithm>

#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/recentfiles.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/shellclasssvc.h"
#include "icons/iconcrb.h"
#include "icons/iconconvert.h"
#include "icons/iconnotation.h"
#include "icons/iconpixels.h"
#include "ide/iconeditdlg.h"
#include "ide/iconeditpanes.h"
#include "ide/idedialog.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/appstore.h"
#include "library/fmtref.h"
#include "platform/clipboard.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/navigate.h"
#include "platform/storedpict.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"
#include "windows/ownwindow.h"

namespace {

// The key in the picture editor's settings that holds mOptions, the bits for the bars, the grid
// and the shown ids. loadConfig reads it and saveConfig writes it.
constexpr int32_t kOptionsKey = 3;
constexpr int32_t kResClipboardPage = 14377, kResFirstPage = 14361, kResTitle = 14475, kResNoFile = 14476, kResLibraryTitle = 15320,
                  kResIconId = 14474, kResToolLetters = 14549;
constexpr int32_t kMsgRevert = 4002, kMsgTrueColourOn = 5050, kMsgTrueColourOff = 5048;
// The don't-ask-again answers of the true-colour question (turning it on,
// off) and the recent entries (paths, then their names).
constexpr int32_t kKeyAskTrueColourOn = 1003, kKeyAskTrueColourOff = 1005, kKeyRecentPaths = 1050,
                  kKeyRecentNames = 1070;
constexpr int32_t kMsgLibraryNotOpen = 14458;
constexpr int32_t kMsgSavePage = 14393, kMsgCannotOpen = 14456, kMsgDeletePage = 14455, kMsgReplaceCell = 14376;
constexpr int32_t kPromptOpen = 423, kPromptNew = 424, kPromptRebuild = 427, kFileFilter = 476;
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
// Rectangles are given as top, left, bottom, right, and the bottom and right edges belong to them,
// hence the minus one: a window of height h from top 60 ends at 60 + h - 1.
constexpr qrect kDefaultRect{60, 80, 60 + tqfZemraPicEditor::kHeight - 1, 80 + tqfZemraPicEditor::kWidth - 1};
// The flags of new pages: icons (16 pixels, true colour), free size,
// cursors.
constexpr int32_t kNewIconPage = kPage16 | kPageTrueColour, kNewFreePage = kPageSingle | kPageTrueColour,
                  kNewCursorPage = kPageCursors | kPageTrueColour;
// The tool letters select these tools.
// usefile's answer for a dialog cancelled.
constexpr int16_t kCancelled = -1;
// Paired by position with the letters in the text kResToolLetters: the first letter selects the
// first tool here, and so on. Change the order of one and the other must follow.
constexpr int32_t kLetterTools[] = {tqfPicView::kSelect, tqfPicView::kPencil, tqfPicView::kFreehand,
                                    tqfPicView::kPickColour, tqfPicView::kFill, tqfPicView::kEraser};
// The upper limit that the plus key in key() keeps the eraser size to; the lower one is 0.
constexpr int16_t kMostEraser = 10;
// The tool kind of the IDE's browser, which may keep icons itself.
constexpr short kBrowserTool = 9;

// Where the panes lie in the window's client area: the menu bar, the
// toolbar under it, then the panes.
constexpr int32_t kBar = tqfPicMenubar::kHeight, kTop = kBar + tqfPicTools::kHeight + 4;
constexpr qrect kMenuRect{0, 0, kBar - 1, tqfZemraPicEditor::kWidth - 1};
constexpr qrect kToolsRect{kBar, 0, kBar + tqfPicTools::kHeight - 1, tqfZemraPicEditor::kWidth - 1};
constexpr qrect kListRect{kTop, 6, tqfZemraPicEditor::kHeight - 26, 155};
// Five columns of four cells, which makes the twenty icons of a full page.
constexpr qrect kPageRect{kTop, 164, kTop + 4 * tqfPicPage::kCell, 164 + 5 * tqfPicPage::kCell};
constexpr qrect kViewRect{kTop, 470, kTop + 243, 470 + 243};
// The samples, the thumbnail and the cursor test area all start at this height and at the page's
// left edge. They overlap, so refreshAll must keep no more than one kind of them visible.
constexpr int32_t kSampleTop = kTop + 238, kSampleWidth = 62, kSampleHeight = 68;
constexpr qrect kIdTextRect{kSampleTop + 76, 164, kSampleTop + 94, 460};
constexpr qrect kPickerRect{kTop + 256, 470, kTop + 256 + 28 + tqfColorPicker::kRows * tqfColorPicker::kCell + 4,
                            470 + tqfColorPicker::kColumns * tqfColorPicker::kCell + 4};
constexpr qrect kStatusRect{tqfZemraPicEditor::kHeight - 20, 0, tqfZemraPicEditor::kHeight - 1,
                            tqfZemraPicEditor::kWidth - 1};

// The one editor, or null. The constructor sets it and the destructor clears it; doZemraPicEditor
// creates an editor when it is null.
tqfZemraPicEditor* sEditor = nullptr;

// The progress of a conversion or a rebuild in the editor's status bar:
// the step's text and how far along the count it is.
class statusprogress : public iconprogress {
 public:
  explicit statusprogress(tqfZemraPicEditor* editor) : mEditor(editor) {}
  // Sets the position back to 1 too, so one object can count several runs in turn, each from its
  // own beginning.
  void start(int32_t count) override {
    mCount = count;
    mAt = 1;
  }
  void step(const std::string& text) override {
    mEditor->setstatus(text + " (" + std::to_string(mAt) + "/" + std::to_string(mCount) + ")");
    // Counted after the text is shown, so the first of twelve steps reads (1/12) and the last
    // (12/12).
    ++mAt;
    // The work runs inside a single command, so the message loop gets no turn between steps;
    // without this call the status text would not be seen changing.
    wndevents::updateWindows();
  }
  void end() override { mEditor->setstatus(std::string()); }

 private:
  tqfZemraPicEditor* mEditor;
  int32_t mCount = 0, mAt = 1;
};

bool yes(int32_t message) { return noyesWithIcon(message, 0); }

// A library's icon table is read-only when the library is, or its #ICONS
// class is (under version control and not checked out).
bool tablereadonly(tqappfile* library) {
  // A library without a store counts as read-only, since nothing could be written to it.
  tqappfileStd* store = tqappfileStd::openstore(library);
  if (store == nullptr || store->isreadonly()) return true;
  // Number 0 means that the library has no #ICONS class yet. Then there is no class to be checked
  // in, and the state of the library alone decides.
  const int32_t number = gIconsClassNumber(library);
  return number != 0 && fmtref{library, number}.isReadOnlyClass();
}

std::string withnumber(int32_t resource, int32_t n) {
  return idedialog::text(resource) + " " + std::to_string(n);
}

}  // namespace

// The order matters: the window must exist before the panes are placed in it, and the panes before
// loadConfig hands them the grid, the shown ids and the visible bars.
tqfZemraPicEditor::tqfZemraPicEditor() : tqwfld(kKind) {
  sEditor = this;
  qrect r = kDefaultRect;
  setWind(new tqwnd(this, r, kWindowStyle, 0));
  makefields();
  loadConfig();
  setTitle();
  setToolbarState();
  mWnd->tofront(1, 1);
  // The window takes the keys: its panes are no tab stops.
  if (haswindow()) WNDsetCapture(hwnd(), kCaptureKey);
}

// Each kind of dialog is looked up and deleted until no window of that kind is found, so deleting
// the field must also take its window out of that search, or the loop would not end.
tqfZemraPicEditor::~tqfZemraPicEditor() {
  if (sEditor == this) sEditor = nullptr;
  // The dialogs work on the editor: they go first.
  for (int32_t kind : {tqfPageName::kKindIcons, tqfPageName::kKindFree, tqfSetIconID::kKind, tqfResizePage::kKind})
    while (tqwnd* w = tqwnd::findWindowOfgnum(kind)) delete w->wfld;
  mOwn.close();
  mTableStore.reset();
  deleteownwindow(this);
}

tqfZemraPicEditor* tqfZemraPicEditor::find() { return sEditor; }

namespace {
// The #ICONS class of the library whose table the editor shows was
// deleted: the table goes, and the editor lets it go first.
const bool gFollowsIconTables = [] {
  // A renewed table leaves the editor as it is. For a deleted one the file is closed with false:
  // no question to save is asked and unsaved drawing is dropped, because its table is going away.
  gAddIconTableNotifier([](tqappfile* lib, bool renewed) {
    if (tqfZemraPicEditor* e = tqfZemraPicEditor::find(); !renewed && e && e->needsApp(lib)) e->closeIconFile(false);
  });
  return true;
}();
}  // namespace

// Returns the editor, made if need be, and brings it to the front. A null library leaves the
// contents alone. A library already shown is not loaded again, so its current page and unsaved
// drawing stay; another one replaces what is open, after closeIconFile has offered to save.
tqfZemraPicEditor* tqfZemraPicEditor::doZemraPicEditor(tqappfile* library) {
  tqfZemraPicEditor* e = sEditor ? sEditor : new tqfZemraPicEditor();
  if (library) {
    if (!e->needsApp(library)) {
      e->closeIconFile();
      e->setFromAppfile(library);
    }
  }
  e->getwnd()->tofront(1, 1);
  return e;
}

// The browser takes the command if its tool is running, no library is named and shift is up. Shift
// therefore forces this editor, and so does a given library. The result is 0 either way.
int16_t tqfZemraPicEditor::runCommand(tqappfile* library, bool shift) {
  if (!library && !shift && shellclasses().tooltask(kBrowserTool) != nullptr) {
    fldval answer;
    shellclasses().callbrowser(str255("$v4_openicons", kCsetNative), answer, nullptr, nullptr, nullptr, nullptr,
                               kBrowserTool);
    return 0;
  }
  doZemraPicEditor(library);
  return 0;
}

void tqfZemraPicEditor::makefields() {
  // Leaving here means no pane is made, which is one reason why the other methods test the pane
  // pointers before they use them.
  if (!setupInWindow()) return;
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  FLDcreateStruct c = idedialog::child(this, kFieldMenuBar, 0, kMenuRect);
  mMenus = static_cast<tqfPicMenubar*>(idedialog::place(new tqfPicMenubar(&c, this), c));
  c = idedialog::child(this, kFieldTools, 0, kToolsRect);
  mTools = static_cast<tqfPicTools*>(idedialog::place(new tqfPicTools(&c, this), c));
  c = idedialog::child(this, kFieldPageList, 0, kListRect, 1);
  mPageList = static_cast<tqfPicPageList*>(idedialog::place(new tqfPicPageList(&c, this), c));
  c = idedialog::child(this, kFieldPage, 0, kPageRect);
  mPage = static_cast<tqfPicPage*>(idedialog::place(new tqfPicPage(&c, this), c));
  c = idedialog::child(this, kFieldPicker, 0, kPickerRect);
  mPicker = static_cast<tqfColorPicker*>(idedialog::place(new tqfColorPicker(&c, this), c));
  c = idedialog::child(this, kFieldView, 0, kViewRect, 1);
  // The view is handed the page and the colour picker, so both must have been made before it.
  mView = static_cast<tqfPicView*>(idedialog::place(new tqfPicView(&c, this, mPage, mPicker), c));
  for (int32_t i = 0; i < 3; i++) {
    // Samples stand 68 pixels apart (62 wide and a gap of 6), at 164, 232 and 300. The thumbnail
    // below spans all three: 164 + 3 * 62 + 11 = 361, the right edge of the last sample.
    const int32_t left = kPageRect.left + i * (kSampleWidth + 6);
    c = idedialog::child(this, kFieldSample16 + i, 0,
                         qrect{kSampleTop, left, kSampleTop + kSampleHeight - 1, left + kSampleWidth - 1});
    mSamples[i] = static_cast<tqfPicSample*>(idedialog::place(new tqfPicSample(&c, this, i + 1), c));
  }
  c = idedialog::child(this, kFieldThumbnail, 0,
                       qrect{kSampleTop, kPageRect.left, kSampleTop + kSampleHeight - 1, kPageRect.left + 3 * kSampleWidth + 11});
  mThumb = static_cast<tqfPicThumbNail*>(idedialog::place(new tqfPicThumbNail(&c, this), c));
  c = idedialog::child(this, kFieldCursorTest, 0,
                       qrect{kSampleTop, kPageRect.left, kSampleTop + kSampleHeight - 1, kPageRect.left + kSampleWidth - 1});
  mTestArea = static_cast<tqfCursorTestArea*>(idedialog::place(new tqfCursorTestArea(&c, this), c));
  c = idedialog::child(this, kFieldIconId, 0, kIdTextRect);
  mIdText = static_cast<tqfPicText*>(idedialog::place(new tqfPicText(&c, false), c));
  c = idedialog::child(this, kFieldStatus, 0, kStatusRect);
  mStatus = static_cast<tqfPicStatus*>(idedialog::place(new tqfPicStatus(&c, true), c));
  // A blank page comes first, so that the view and the samples set up next have a page to refer
  // to.
  if (mPage) mPage->createNewPage(kFullPageWidth, kFullPageHeight);
  if (mView) mView->setMode(kViewLarge, true);
  setCurrentSample(1, true);
}

bool tqfZemraPicEditor::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  theme::fill(ps->dc, idedialog::client(hwnd), dlgdraw::kBackground);
  return true;
}

// --- files ---

bool tqfZemraPicEditor::askpath(bool save, int32_t prompt, std::string& path) {
  tXNavInfo info;
  info.title = idedialog::text(prompt);
  if (!save) info.filter = idedialog::text(kFileFilter);
  // The dialog must both succeed and be confirmed. Otherwise path is left untouched and the caller
  // sees false.
  if (XNavigate(save ? kNavSave : kNavOpen, info, 0) != 0 || !(info.flags & tXNavInfo::kNavConfirmed)) return false;
  path = info.path;
  // Folder and name come separately: "/data" and "set" are joined to "/data/set", while a folder
  // that already ends in a slash gets no second one.
  if (!path.empty() && path.back() != '/') path += '/';
  path += info.name;
  // A new file named without an extension takes the icon files' own, so
  // that the open dialog lists it again.
  if (save && !info.name.empty() && info.name.find('.') == std::string::npos) path += idedialog::text(kFileFilter);
  return true;
}

// The common part of creating and opening a file. What was open is closed before the path is asked
// for, so a cancelled dialog leaves the editor with no file. Returns kCancelled, the store's
// error, or 0; mFileOpen and mPath are set in the last case alone, and path then holds the name
// used.
int16_t tqfZemraPicEditor::usefile(const std::string& given, bool make, std::string& path) {
  closeIconFile();
  // closeIconFile points mCurrent here just when something was open, so it is set again for the
  // other case.
  mCurrent = &mOwn;
  path = given;
  if (path.empty() && !askpath(make, make ? kPromptNew : kPromptOpen, path)) return kCancelled;
  const str255 name(path.c_str(), kCsetPlatform);
  if (const int16_t err = make ? mOwn.create(name) : mOwn.open(name, 0, 0, 0)) return err;
  mPath = path;
  mFileOpen = true;
  mReadOnly = false;
  // The name is what follows the last slash. With no slash, find_last_of gives npos and npos + 1
  // wraps to 0, so the whole path is taken.
  addrecent(path, path.substr(path.find_last_of('/') + 1));
  return 0;
}

// A new file gets a first page at once, so the editor has something to draw on. A cancelled dialog
// returns 1, and an error from the store is returned without a message here.
int16_t tqfZemraPicEditor::newIconFile(const std::string& given) {
  std::string path;
  int16_t err = usefile(given, true, path);
  if (err == kCancelled) err = 1;
  else if (!err) {
    createNewPage(idedialog::text(kResFirstPage), kViewSmall, 0, 0);
    setTitle();
  }
  setToolbarState();
  return err;
}

// Returns 0 when the file is open, 1 when the dialog was cancelled, else the store's error. With
// quiet the caller reports the error itself, as openrecent does by dropping the entry from its
// list.
int16_t tqfZemraPicEditor::openIconFile(const std::string& given, bool quiet) {
  std::string path;
  int16_t err = usefile(given, false, path);
  if (err == kCancelled) {
    err = 1;
  } else if (err == 0) {
    // The large sample first, then the first page shown in a size it
    // holds (choosing the sample after it left a 16 and 32 page on the
    // 48 view, drawn empty).
    setCurrentSample(kViewLarge, true);
    // No page is current after usefile, so this also selects the first page and loads it.
    rebuildPicPageList();
    setTitle();
  } else if (!quiet) {
    idedialog::message(kMsgCannotOpen, str255(idedialog::text(kMsgCannotOpen).c_str(), kCsetPlatform));
  }
  setToolbarState();
  return err;
}

// Call it with nothing open: it replaces the table, library and store pointers without offering to
// save. If the library yields no table it returns with the editor unchanged, that is, with no
// file.
void tqfZemraPicEditor::setFromAppfile(tqappfile* library) {
  iconCRB* table = gGetIconTable(library);
  if (!table) return;
  // A table that has no store yet gets one of the editor's own.
  if (!table->store()) mTableStore = std::make_unique<pagedZemraPic>(table);
  mTable = table;
  mLibrary = library;
  // Read from the table in both cases, so a store made just above must have attached itself to the
  // table by now.
  mCurrent = table->store();
  mReadOnly = tablereadonly(library);
  mFileOpen = true;
  rebuildPicPageList();
  // Asks for the large size once the first page is loaded; checkSupportMode falls back to the
  // smallest size held if that page has no 48 pixel icons.
  setPageMode(kViewLarge);
  setTitle();
  // A library table has no path, so its title stands in for one. openrecent recognises such
  // entries by the start of this title.
  addrecent(getTitle(), getTitle());
  setToolbarState();
}

// Number 0 has to be ruled out: gIconsClassNumber gives 0 for a library without an #ICONS class,
// and a notice about class 0 would otherwise match it.
void tqfZemraPicEditor::classReadOnlyChanged(const fmtref& cls) {
  if (needsApp(cls.app) && cls.cls != 0 && cls.cls == gIconsClassNumber(cls.app))
    setReadOnlyControls(tablereadonly(cls.app));
}

// Meant for a real library: an icon file leaves mLibrary null, so a null argument would match any
// open file.
bool tqfZemraPicEditor::needsApp(const tqappfile* library) const { return mFileOpen && mLibrary == library; }

// Closes what is open, whether a file or a library's table, and empties the panes. With offer
// unset, changes are dropped without a question. With nothing open it just refreshes the toolbar.
void tqfZemraPicEditor::closeIconFile(bool offer) {
  if (mFileOpen) {
    if (offer)
      offersave();
    else
      setmodified(false);
    // The offer to save is over by now, as savePage writes through mCurrent and needs the store
    // open. A library's table is not closed here, just let go of.
    if (mCurrent == &mOwn) mOwn.close();
    gReloadIconPictures();
    mFileOpen = false;
    mReadOnly = false;
    mPageId = 0;
    mEntries = {};
    mTable = nullptr;
    mLibrary = nullptr;
    // Moved off the table's store before mTableStore is reset, since mCurrent may point at that
    // very object and would be left dangling.
    mCurrent = &mOwn;
    mTableStore.reset();
    mPath.clear();
    if (mPageList) mPageList->setlines({});
    if (mPage) mPage->createNewPage(kFullPageWidth, kFullPageHeight);
    refreshAll(true);
    setTitle();
  }
  setToolbarState();
}

// --- pages ---

void tqfZemraPicEditor::flagsToPane(int32_t flags) {
  // The counterpart of setPageFlags. The alpha and disabled-grey bits have no field in the pane,
  // so they are not taken over here; setPageFlags gets them from the store when the page is
  // written.
  tqfPicPage& p = *mPage;
  p.multistate = flags & kPageStates;
  p.holds16 = flags & kPage16;
  p.holds32 = flags & kPage32;
  p.holds48 = flags & kPage48;
  // The bit and the field have opposite senses: a set bit means that system colours are allowed,
  // so standardonly is false.
  p.standardonly = !(flags & kPageSysColours);
  p.green = flags & kPageGreenKey;
  p.freesize = flags & kPageSingle;
  p.truecolour = flags & kPageTrueColour;
  p.supportCursors(flags & kPageCursors);
}

// Builds the flags from the pane's fields. The fetch at the end moves the store to the stored page
// and so overwrites mCurrent->flags; callers assign the result to that field afterwards, which
// puts the new value back.
int32_t tqfZemraPicEditor::setPageFlags() const {
  const tqfPicPage& p = *mPage;
  int32_t flags = (p.multistate ? kPageStates : 0) | (p.holds16 ? kPage16 : 0) | (p.holds32 ? kPage32 : 0) |
                  (p.holds48 ? kPage48 : 0) | (p.standardonly ? 0 : kPageSysColours) |
                  (p.green ? kPageGreenKey : 0) | (p.freesize ? kPageSingle : 0);
  if (p.cursors) flags |= kPageCursors;
  if (p.truecolour) flags |= kPageTrueColour;
  // The alpha bits the store set stay with the page.
  if (mPageId && mCurrent->fetchPage(mPageId) == kIconFound)
    flags |= mCurrent->flags & (kPageAlpha | kPageGrayDisabled);
  return flags;
}

void tqfZemraPicEditor::loadEntries() {
  BMPlookup entries[kIconCells];
  mCurrent->fetchIconIdArray(mPageId, entries);
  std::copy(std::begin(entries), std::end(entries), mEntries.begin());
}

// Loads a page from the store into the page bitmap and makes it current. Unsaved drawing is
// dropped without a question, so callers that may have some call offersave first. Returns false,
// with the shown page unchanged, if the store has no such page.
bool tqfZemraPicEditor::setPage(int32_t pageid) {
  if (!mPage || mCurrent->fetchPage(pageid) != kIconFound) return false;
  const int32_t flags = mCurrent->flags;
  flagsToPane(flags);
  fldval picture;
  mCurrent->getPageFvals(picture, 0);
  HBITMAP full = gExpandStoredPage(picture, flags);
  // A free-size page is as large as its picture, or 128 by 128 if no picture could be expanded.
  // Icon and cursor pages have fixed sizes whatever the picture measures.
  const int32_t w = flags & kPageSingle ? (full ? full->width : 128)
                    : flags & kPageCursors ? kCursorPageWidth : kFullPageWidth;
  const int32_t h = flags & kPageSingle ? (full ? full->height : 128)
                    : flags & kPageCursors ? kCursorPageHeight : kFullPageHeight;
  // The edges are inclusive: a page 64 wide gets right = 63, and the resize dialog adds the 1
  // back.
  mBounds = qrect{0, 0, h - 1, w - 1};
  mPage->createNewPage(w, h);
  if (full) {
    // Source and target rectangles are the same, so the pixels are copied one to one, even if the
    // page is larger than the stored picture.
    gStretchPixels(full, qrect{0, 0, full->height - 1, full->width - 1}, mPage->bitmap(),
                   qrect{0, 0, full->height - 1, full->width - 1});
    GDIdeleteBitmap(full);
  }
  mPageId = pageid;
  // Uses mPageId, so it must follow the assignment above; everything refreshed below reads the
  // entries it loads.
  loadEntries();
  mPage->viewtype = flags & kPageSingle ? kViewFree : flags & kPageCursors ? kViewCursor : mPage->viewtype;
  // Coming from a free-size or cursor page, the old view type does not suit an icon page. It
  // starts at the small size, and checkSupportMode then moves it to a size the page holds.
  if (mPage->viewtype >= kViewFree && !(flags & (kPageSingle | kPageCursors))) mPage->viewtype = kViewSmall;
  mPage->choose(1, 1);
  if (mView) mView->setMode(mPage->viewtype, true);
  checkSupportMode();
  updateEditArea();
  refreshAll(true);
  // Comes last, so that nothing done while loading leaves the page marked as changed.
  setmodified(false);
  if (mPageList) mPageList->setcurrent(mPageList->lineof(pageid));
  return true;
}

int32_t tqfZemraPicEditor::pagemode() const { return mPage ? mPage->viewtype : kViewLarge; }

void tqfZemraPicEditor::setPageMode(int32_t mode) {
  if (!mPage) return;
  mPage->viewtype = mode;
  mPage->inval(nullptr);
  checkSupportMode();
}

// Brings the view type in line with the sizes the page holds. A held size is kept. Otherwise an
// icon page goes to its smallest held size: on a page with 16 and 32, a view type of 3 (48)
// becomes 1 (16). Free-size and cursor pages keep their view type.
void tqfZemraPicEditor::checkSupportMode() {
  if (!mPage) return;
  const int32_t mode = mPage->viewtype;
  // Indexed by view type, where 1, 2 and 3 stand for 16, 32 and 48 pixels; entry 0 is a filler.
  const bool held[4] = {false, mPage->holds16, mPage->holds32, mPage->holds48};
  if (mode >= kViewSmall && mode <= kViewLarge && held[mode]) {
    setCurrentSample(mode, true);
    return;
  }
  if (mPage->freesize || mPage->cursors) {
    refreshAll(true);
    return;
  }
  for (int32_t size = kViewSmall; size <= kViewLarge; size++)
    if (held[size]) {
      mPage->viewtype = size;
      setCurrentSample(size, true);
      refreshAll(true);
      return;
    }
  // No size held: the mode stays.
  refreshAll(true);
}

// Adds a page to the open file and shows it. Width and height count for free-size pages alone and
// are clamped there, so 0 becomes 1. Returns the id of the new page, or 0 if no file is open or
// the page could not be stored.
int32_t tqfZemraPicEditor::createNewPage(const std::string& name, int32_t mode, int32_t width, int32_t height) {
  if (!mFileOpen) return 0;
  offersave();
  int32_t flags = kNewIconPage;
  int32_t w = kFullPageWidth, h = kFullPageHeight;
  if (mode == kViewCursor) {
    flags = kNewCursorPage;
    w = kCursorPageWidth;
    h = kCursorPageHeight;
  } else if (mode == kViewFree) {
    flags = kNewFreePage;
    w = std::clamp(width, 1, kLargestFreePage);
    h = std::clamp(height, 1, kLargestFreePage);
  }
  mCurrent->newPage(static_cast<int16_t>(w), static_cast<int16_t>(h), static_cast<uint32_t>(flags));
  mCurrent->flags = flags;
  int32_t page = 0;
  uchar fresh = 1;
  // Called with page 0 and fresh set; the store fills in the new id and clears fresh once the page
  // is in. A fresh still set therefore means failure.
  mCurrent->savePage(page, str255(name.c_str(), kCsetPlatform), 0, fresh);
  if (fresh) return 0;
  rebuildPicPageList();
  // A new icon page holds just the 16 pixel size, so the view has to start there.
  if (mode <= kViewLarge) mPage->viewtype = kViewSmall;
  setPage(page);
  return page;
}

// Writes the bitmap and flags of the current page. It returns silently if there is no file or
// page, or if the file is read-only; the changed mark then stays.
void tqfZemraPicEditor::savePage() {
  if (!mFileOpen || !mPageId || mReadOnly || !mPage) return;
  mCurrent->flags = setPageFlags();
  // The store gets a copy of the id, so mPageId cannot be altered by the call.
  int32_t page = mPageId;
  mCurrent->updatePage(mPage->bitmap(), page, 1, 0);
  setmodified(false);
}

// The question comes up just when there is something that could be saved. The changed mark is
// cleared whatever the answer, so answering no gives the changes up even though the bitmap still
// shows them.
void tqfZemraPicEditor::offersave() {
  if (mFileOpen && mPageId && !mReadOnly && modified() && yes(kMsgSavePage)) savePage();
  setmodified(false);
}

bool tqfZemraPicEditor::modified() const { return mView && mView->modified(); }
void tqfZemraPicEditor::setmodified(bool on) {
  if (mView) mView->setmodified(on);
}

// Fills the list from the store. If the current page is not in it, as after opening a file or
// deleting a page, the first page is selected and loaded. If it is, the page stays loaded and
// marking its line is left to the caller.
void tqfZemraPicEditor::rebuildPicPageList() {
  if (!mPageList) return;
  if (!mFileOpen) {
    mPageList->setlines({});
    return;
  }
  qlist list;
  list.clear(listText);
  mCurrent->buildPageList(list, 0, 0, 1);
  std::vector<std::pair<std::string, int32_t>> lines;
  // Lines count from 1, and each yields its name first and then its id, so the two reads must keep
  // this order.
  for (int32_t l = 1; l <= list.linecnt(); l++) {
    str255 name;
    int32_t id = 0;
    list.getline(l, &name);
    list.getline(l, id);
    lines.emplace_back(idedialog::platform(name), id);
  }
  list = qnil;
  const bool had = mPageList->lineof(mPageId) != 0;
  mPageList->setlines(std::move(lines));
  if (!mPageList->lines().empty() && !had) {
    mPageList->setcurrent(1);
    setPage(mPageList->lines()[0].second);
  }
}

void tqfZemraPicEditor::deleteCurrentPage() {
  if (!mFileOpen || !mPageId || mReadOnly || !yes(kMsgDeletePage)) return;
  mCurrent->deletePage(mPageId);
  // For a library the table itself has to be saved as well; an icon file has no mTable.
  if (mTable) mTable->savetable();
  // With no current page, rebuildPicPageList selects the first of those left. Clearing the changed
  // mark goes with it, as the drawing belonged to the deleted page.
  mPageId = 0;
  setmodified(false);
  rebuildPicPageList();
  // The last page is gone, so nothing was loaded in its place and the old icons must be cleared
  // away here.
  if (mPageList && mPageList->lines().empty()) {
    mEntries = {};
    mPage->createNewPage(kFullPageWidth, kFullPageHeight);
    refreshAll(true);
  }
}

void tqfZemraPicEditor::renamePage(int32_t pageid, const std::string& name) {
  if (!mFileOpen || mReadOnly || mCurrent->fetchPage(pageid) != kIconFound) return;
  int32_t page = pageid;
  mCurrent->updatePageName(str255(name.c_str(), kCsetPlatform), page);
  rebuildPicPageList();
  // Any page may be renamed, not just the shown one, and the list has been refilled, so the
  // current page's line is marked again.
  if (mPageList) mPageList->setcurrent(mPageList->lineof(mPageId));
}

// Resizes a free-size page and stores it at once, unsaved drawing included. With scale the picture
// is stretched: 32 by 32 made 64 by 64 doubles each pixel. Without it the picture keeps its size
// in the upper left corner.
void tqfZemraPicEditor::resizePage(int32_t width, int32_t height, bool scale) {
  if (!mFileOpen || !mPageId || !mPage || !mPage->freesize || width < 1 || height < 1) return;
  width = std::min(width, kLargestFreePage);
  height = std::min(height, kLargestFreePage);
  HBITMAP made = GDIcreateBitmap(width, height, 32);
  if (!made) return;
  // Made white first, so that the area beyond an unscaled picture is not left undefined.
  sClearBitmap(made, kIconWhite, 0, 0, static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1));
  HBITMAP old = mPage->bitmap();
  const qrect from{0, 0, old->height - 1, old->width - 1};
  if (scale) gStretchPixels(old, from, made, qrect{0, 0, height - 1, width - 1});
  else gCopyHPIXMAPPixels(old, made, from, from);
  mCurrent->flags = setPageFlags();
  int32_t page = mPageId;
  mCurrent->updatePage(made, page, 0, 0);
  GDIdeleteBitmap(made);
  // Loaded again from the store, which brings the page bitmap, mBounds and the view to the new
  // size and clears the changed mark.
  setPage(mPageId);
}

// --- icons ---

int32_t tqfZemraPicEditor::currentindex() const {
  // Gives the place in mEntries that the selection stands for. A free-size page has one icon,
  // entry 0. On a cursor page a row is one cursor, so every column of row 3 gives entry 2. An icon
  // page uses the cell's own index.
  if (!mPage || mPage->freesize) return 0;
  if (mPage->cursors) return mPage->row() - 1;
  return mPage->getCurrentIndex();
}

int32_t tqfZemraPicEditor::getIconDefault() const { return mEntries[static_cast<size_t>(currentindex())].defsize; }

// The size is a view type, 1 to 3. A cell without an id has no lookup entry to store it in, so it
// is left alone. The same id is passed as old and new, so the entry is not renumbered.
void tqfZemraPicEditor::setIconDefault(int32_t size) {
  BMPlookup& e = mEntries[static_cast<size_t>(currentindex())];
  if (size < kViewSmall || size > kViewLarge || !e.id || mReadOnly) return;
  e.defsize = size;
  mCurrent->updateLookup(e.id, size, e.id, nullptr);
  refreshAll(false);
}

// The lowest bit of the options means opaque: setting transparent turns options 3 into 2, and
// clearing it turns 2 into 3. The other bits are kept. The change goes to the store at once, not
// with savePage.
void tqfZemraPicEditor::setIconTransparent(bool transparent) {
  BMPlookup& e = mEntries[static_cast<size_t>(currentindex())];
  if (!e.id || mReadOnly) return;
  e.options = transparent ? e.options & ~1 : e.options | 1;
  mCurrent->updateLookupOptions(e.id, e.options, nullptr);
  refreshAll(false);
}

bool tqfZemraPicEditor::isIconTransparent() const {
  return !(mEntries[static_cast<size_t>(currentindex())].options & 1);
}

// Gives the selected cell an id. A cell that has one is renumbered in the store. An empty cell
// gets a new lookup entry of the small default size, in a slot counted from 1: index 6 goes to
// slot 7.
void tqfZemraPicEditor::setNewIconID(int32_t id) {
  const int32_t index = currentindex();
  BMPlookup& e = mEntries[static_cast<size_t>(index)];
  if (e.id) {
    mCurrent->updateLookup(e.id, e.defsize, id, nullptr);
  } else {
    int32_t page = mPageId;
    mCurrent->updateLookupSlot(1, id, page, static_cast<int16_t>(index + 1), nullptr, -1, -1);
    e.defsize = 1;
  }
  e.id = id;
  mIconIndex = index;
  updateAllImages();
}

bool tqfZemraPicEditor::validateIconID(int32_t id) const {
  if (id == 0) return false;
  if (id == mEntries[static_cast<size_t>(mIconIndex)].id) return true;
  int32_t page = 0;
  return mCurrent->fetchLookup(id, page) == kIconFound;
}

// Looks the icon up before offering to save, so an unknown id returns false without disturbing the
// shown page. After that the icon's page is loaded and its cell selected.
bool tqfZemraPicEditor::findAndSetIcon(int32_t id) {
  int32_t page = 0;
  if (mCurrent->fetchLookup(id, page) != kIconFound) return false;
  offersave();
  if (!setPage(page)) return false;
  int32_t index = 0;
  for (int32_t i = 0; i < kIconCells; i++)
    if (mEntries[static_cast<size_t>(i)].id == id) index = i;
  const int32_t columns = mPage->columns();
  // Turns the index into a column and row counted from 1: with five columns, index 7 gives column
  // 3 (7 % 5 + 1) and row 2 (7 / 5 + 1).
  mPage->choose(index % columns + 1, index / columns + 1);
  updateEditArea();
  return true;
}

// Copies or moves an icon from one cell to another, asking first if the target already has an id.
// The pixels change in the page bitmap and wait for savePage, whereas a move writes the ids to the
// store straight away.
void tqfZemraPicEditor::duplicateEntries(int32_t from, int32_t to, bool copy) {
  if (from == to || mReadOnly || !mPage) return;
  if (from < 0 || to < 0 || from >= kIconCells || to >= kIconCells) return;
  BMPlookup& target = mEntries[static_cast<size_t>(to)];
  BMPlookup& source = mEntries[static_cast<size_t>(from)];
  if (target.id && !yes(kMsgReplaceCell)) return;
  mPage->copyImagePosition(from, to, !copy);
  // On a cursor page an entry covers a whole row rather than a cell, so just the pixels are copied
  // and the entries stay as they are.
  if (!mPage->cursors) {
    if (copy) {
      // Ids identify icons, so a copy takes over the other values but keeps the target's own id,
      // which may be 0. The hot spots are not taken along.
      const int32_t keep = target.id;
      target = source;
      target.id = keep;
      target.hashotspots = false;
    } else {
      const int32_t moved = source.id, held = target.id;
      // The moved id is released first, so that it is free when the target's entry takes it.
      // Moving id 100 onto id 200 renumbers entry 100 to 0, then entry 200 to 100, and id 200 is
      // gone.
      if (moved) mCurrent->updateLookup(moved, source.defsize, 0, nullptr);
      if (held) {
        mCurrent->updateLookup(held, source.defsize, moved, nullptr);
      } else if (moved) {
        // The target had no entry to renumber, so one is made for the moved id in the target's
        // slot, counted from 1.
        int32_t page = mPageId;
        mCurrent->updateLookupSlot(source.defsize, moved, page, static_cast<int16_t>(to + 1), nullptr, -1, -1);
      }
      target = source;
      source = BMPlookup();
    }
  }
  setmodified(true);
  refreshAll(true);
}

void tqfZemraPicEditor::editIconID(int32_t index) {
  if (!mFileOpen || mReadOnly || !mPageId || index < 0 || index >= kIconCells) return;
  // Remembers the cell the dialog is for; validateIconID accepts that cell's present id.
  mIconIndex = index;
  new tqfSetIconID(this, mEntries[static_cast<size_t>(index)].id, true);
}

void tqfZemraPicEditor::setHotSpotDefault(const qpoint& point) {
  if (!mPage || !mPage->cursors) return;
  BMPlookup& e = mEntries[static_cast<size_t>(mPage->row() - 1)];
  if (!e.id) return;
  // The first hot spot set on this cursor clears those of all four columns, so the others start at
  // 0, 0 instead of holding stray values.
  if (!e.hashotspots) {
    e.hashotspots = true;
    for (auto& h : e.hotspots) h[0] = h[1] = 0;
  }
  e.hotspots[mPage->column() - 1][0] = point.h;
  e.hotspots[mPage->column() - 1][1] = point.v;
  iconpoint points[4];
  // The entry keeps each point as horizontal, vertical, while iconpoint takes the vertical one
  // first. A point h = 5, v = 7 in column 3 is kept as {5, 7} in hotspots[2] and passed on as {7,
  // 5}.
  for (int k = 0; k < 4; k++) points[k] = iconpoint{e.hotspots[k][1], e.hotspots[k][0]};
  mCurrent->updateLookup(e.id, e.defsize, e.id, points);
  refreshAll(false);
}

// --- panes ---

void tqfZemraPicEditor::updateEditArea() {
  if (!mPage) return;
  for (tqfPicSample* s : mSamples)
    if (s) s->setIndex(mPage->getCurrentIndex(), true);
  // The samples and the view must follow the same cell; every change of the selection therefore
  // ends in this method.
  if (mView) mView->setPageIndex(mPage->getCurrentIndex());
  mIconIndex = currentindex();
  refreshAll(false);
}

// Marks one sample as current and, if that is a change or force is set, brings the page and the
// view to its size. A size outside 1 to 3 selects the 48 pixel sample. Free-size and cursor pages
// keep their view type.
void tqfZemraPicEditor::setCurrentSample(int32_t size, bool force) {
  const int32_t which = size >= kViewSmall && size <= kViewLarge ? size - 1 : 2;
  // Worked out before the loop below clears all the marks, after which it could no longer be told.
  const bool changed = mSamples[which] && !mSamples[which]->current;
  for (tqfPicSample* s : mSamples)
    if (s) {
      s->current = false;
      s->inval(nullptr);
    }
  if (mSamples[which]) mSamples[which]->current = true;
  if ((changed || force) && mView && mPage) {
    if (!mPage->freesize && !mPage->cursors) {
      mPage->viewtype = which + 1;
      mView->setMode(which + 1, true);
    }
    updateEditArea();
  }
}

// Marks the panes for repainting and shows those that suit the kind of page. The page pane is
// included on request, for changes to more than the selected icon.
void tqfZemraPicEditor::refreshAll(bool invalPage) {
  for (tqfPicSample* s : mSamples)
    if (s) s->inval(nullptr);
  if (mIdText) {
    // Valid without an open file too: closeIconFile empties the entries but keeps the array, and
    // currentindex gives 0 if there is no page pane.
    const int32_t id = mEntries[static_cast<size_t>(currentindex())].id;
    mIdText->settext(mFileOpen && mPageId ? withnumber(kResIconId, id) : std::string());
  }
  if (invalPage && mPage) mPage->inval(nullptr);
  if (mView) mView->inval(nullptr);
  if (mTools) mTools->inval(nullptr);
  // The samples on icon pages, the thumbnail on free-size pages, the
  // cursor test area on cursor pages.
  const bool freesize = mPage && mPage->freesize && mPageId, cursors = mPage && mPage->cursors && mPageId;
  for (tqfPicSample* s : mSamples)
    if (s) s->setVisible(!freesize && !cursors);
  if (mThumb) {
    mThumb->setVisible(freesize);
    mThumb->inval(nullptr);
  }
  if (mTestArea) mTestArea->setVisible(cursors);
}

void tqfZemraPicEditor::updateAllImages() {
  if (mPage) mPage->inval(nullptr);
  refreshAll(false);
}

void tqfZemraPicEditor::setToolbarState() {
  if (mTools) mTools->inval(nullptr);
}

void tqfZemraPicEditor::setstatus(const std::string& text) {
  if (mStatus) mStatus->settext(text);
}

const std::string& tqfZemraPicEditor::statustext() const {
  // The method returns a reference, so the empty text for a missing status bar has to outlive the
  // call.
  static const std::string none;
  return mStatus ? mStatus->text() : none;
}

// Turning read-only on also selects the selection tool, so that no drawing tool stays active.
// Turning it off does not bring the former tool back.
void tqfZemraPicEditor::setReadOnlyControls(bool readonly) {
  mReadOnly = readonly;
  if (mPage) mPage->editable = !readonly;
  if (mView && readonly) mView->setPicMode(tqfPicView::kSelect);
  setTitle();
  setToolbarState();
}

// Also the key under which setFromAppfile puts a library in the recent list, so a change to the
// library form must be matched in openrecent.
std::string tqfZemraPicEditor::getTitle() const {
  std::string title;
  if (mTable && mLibrary) {
    str255 t;
    rstr(kResLibraryTitle, t, kCsetPlatform);
    t.insertstr(mLibrary->getinternalname());
    title = idedialog::platform(t);
  } else if (mFileOpen) {
    std::string name = mPath.substr(mPath.find_last_of('/') + 1);
    title = idedialog::text(kResTitle) + " - " + name;
  } else {
    title = idedialog::text(kResTitle) + " - " + idedialog::text(kResNoFile);
  }
  return title;
}

void tqfZemraPicEditor::setTitle() {
  if (mWnd) mWnd->settitle(getTitle());
}

// --- commands ---

void tqfZemraPicEditor::togglesize(int32_t flag) {
  bool& held = flag == kPage16 ? mPage->holds16 : flag == kPage32 ? mPage->holds32 : mPage->holds48;
  held = !held;
  setmodified(true);
  checkSupportMode();
  mPage->inval(nullptr);
}

// Answers whether a command can be used and whether it shows a check mark. doLocMenu asks here
// before it acts, so a condition added here also governs the command itself.
tqfZemraPicEditor::linestate tqfZemraPicEditor::state(int32_t command) const {
  const bool open = mFileOpen, writable = open && !mReadOnly;
  // True for a loaded icon page; the sizes, the states and the default size have no meaning on
  // free-size and cursor pages.
  const bool icons = mPage && !mPage->freesize && !mPage->cursors && mPageId;
  const bool pages = mPageList && !mPageList->lines().empty();
  const int32_t mode = pagemode();
  const tqfPicPage* p = mPage;
  switch (command) {
    case kCmdNewFile: case kCmdOpenFile: case kCmdConvertOlder: case kCmdRebuild: return {!open, false};
    case kCmdCloseFile: return {open, false};
    case kCmdSave: return {writable, false};
    case kCmdRevertPage: return {open && modified(), false};
    case kCmdNewPage: case kCmdNewFreePage: case kCmdNewCursorPage: return {writable, false};
    case kCmdStandardColours: return {writable, p && p->standardonly};
    case kCmdSystemColours: return {writable, p && !p->standardonly};
    case kCmdMultiState: return {writable && icons, p && p->multistate};
    case kCmdHolds16: return {writable && icons, p && p->holds16};
    case kCmdHolds32: return {writable && icons, p && p->holds32};
    case kCmdHolds48: return {writable && icons, p && p->holds48};
    case kCmdRenamePage: case kCmdDeletePage: return {writable && pages, false};
    case kCmdGreenTransparent: return {writable, p && p->green};
    case kCmdResizePage: return {writable && p && p->freesize && mPageId, false};
    case kCmdNewClipboardPage: return {writable, false};
    case kCmdTrueColour: return {writable, p && p->truecolour};
    case kCmdClearImage: case kCmdClearTransparent: case kCmdSetIconId: return {writable && mPageId, false};
    case kCmdDefault16: case kCmdDefault32: case kCmdDefault48:
      // The three commands follow each other, so the offset plus 1 is the view type: the second
      // gives 2, which is 32 pixels.
      return {writable && icons, mPageId && getIconDefault() == command - kCmdDefault16 + 1};
    case kCmdFindIcon: return {open, false};
    case kCmdOpaque: return {writable && mPageId, mPageId && !isIconTransparent()};
    case kCmdView16: case kCmdView32: case kCmdView48: {
      const int32_t size = command - kCmdView16 + 1;
      const bool held = p && (size == 1 ? p->holds16 : size == 2 ? p->holds32 : p->holds48);
      return {held && icons, held && mode == size};
    }
    case kCmdShowIds: return {open && p && !p->freesize, p && p->showids};
    case kCmdMenuBar: return {true, (mOptions & kOptMenuBar) != 0};
    case kCmdToolbar: return {true, (mOptions & kOptToolbar) != 0};
    case kCmdStatusBar: return {true, (mOptions & kOptStatusBar) != 0};
    case kCmdGrid: return {open, mView && mView->grid()};
    default: break;
  }
  if (command >= kCmdFirstTool && command <= kCmdLastTool) {
    // The hot spot tool needs a cursor page, while the other tools need just a file that can be
    // written.
    const bool enabled = command == static_cast<int32_t>(kCmdFirstTool) + static_cast<int32_t>(tqfPicView::kHotSpot) ? writable && p && p->cursors : writable;
    return {enabled, mView && mView->picmode() == command - kCmdFirstTool};
  }
  // What is not listed above is enabled whenever the window exists, as closing it, saving the
  // settings and the recent entries are.
  return {true, false};
}

void tqfZemraPicEditor::doLocMenu(int32_t command) {
  // Keys come through here as well, so the letter of a tool that is disabled changes nothing.
  if (!state(command).enabled) return;
  switch (command) {
    case kCmdNewFile: newIconFile(""); return;
    case kCmdOpenFile: openIconFile(""); return;
    case kCmdCloseFile: closeIconFile(); return;
    case kCmdConvertOlder: {
      statusprogress progress(this);
      iconconvert::convertWithDialogs(&progress);
      return;
    }
    case kCmdRebuild: {
      std::string from, to;
      // Both paths are asked for before any file is touched; cancelling either dialog ends the
      // command without a trace.
      if (!askpath(false, kPromptRebuild, from) || !askpath(true, kPromptNew, to)) return;
      pagedZemraPic source, target;
      // The target is created after the source has opened, so an unreadable source leaves no new
      // file behind. Neither becomes the editor's own file.
      if (source.open(str255(from.c_str(), kCsetPlatform), 1, 1, 0) == 0 &&
          target.create(str255(to.c_str(), kCsetPlatform)) == 0) {
        statusprogress progress(this);
        source.copyLookups(&progress, &target);
        source.copyPages(&progress, &target);
      }
      return;
    }
    case kCmdSave:
      savePage();
      // Savings are followed by a reload of the icon pictures, so that icons already in use take
      // up the new page.
      gReloadIconPictures();
      return;
    case kCmdRevertPage:
      if (yes(kMsgRevert)) {
        // Clears the mark first and then loads the stored page over the changed one.
        setmodified(false);
        setPage(mPageId);
      }
      return;
    case kCmdCloseWindow: idedialog::closesoon(this); return;
    case kCmdSaveConfig: saveConfig(); return;
    case kCmdNewPage: new tqfPageName(this, true, kViewSmall); return;
    case kCmdNewFreePage: new tqfPageName(this, true, kViewFree); return;
    case kCmdNewCursorPage: new tqfPageName(this, true, kViewCursor); return;
    case kCmdRenamePage: new tqfPageName(this, false, kViewSmall); return;
    case kCmdNewClipboardPage: {
      // A free-size page of the clipboard picture's size, the picture
      // pasted into it.
      std::string held;
      if (!clipboardget(kClipPicture, held)) return;
      std::vector<uchar> bytes(held.begin(), held.end());
      HBITMAP pm = nullptr;
      // Decoded here for its size alone; the picture is freed again and paste receives the
      // original bytes.
      if (GDIdecodePicture(bytes.data(), static_cast<int32_t>(bytes.size()), pm) != pictdecode::done || !pm) return;
      const int32_t w = pm->width, h = pm->height;
      GDIdeleteBitmap(pm);
      // No page id means that no page was made, and pasting then would land on the page shown
      // before.
      if (createNewPage(idedialog::text(kResClipboardPage), kViewFree, w, h)) mView->paste(false, &bytes);
      return;
    }
    case kCmdSetIconId: editIconID(currentindex()); return;
    case kCmdFindIcon: new tqfSetIconID(this, 0, false); return;
    case kCmdResizePage:
      new tqfResizePage(this, mBounds.right - mBounds.left + 1, mBounds.bottom - mBounds.top + 1);
      return;
    case kCmdStandardColours: mPage->standardonly = true; setmodified(true); return;
    case kCmdSystemColours: mPage->standardonly = false; setmodified(true); return;
    case kCmdMultiState:
      mPage->multistate = !mPage->multistate;
      setmodified(true);
      mPage->inval(nullptr);
      return;
    case kCmdHolds16: togglesize(kPage16); return;
    case kCmdHolds32: togglesize(kPage32); return;
    case kCmdHolds48: togglesize(kPage48); return;
    case kCmdDeletePage: deleteCurrentPage(); return;
    case kCmdGreenTransparent: mPage->green = !mPage->green; setmodified(true); mView->inval(nullptr); return;
    case kCmdTrueColour: {
      // Asked first unless the user said not to ask again.
      const int32_t key = mPage->truecolour ? kKeyAskTrueColourOff : kKeyAskTrueColourOn;
      int32_t dontask = 0;
      CFGgetConfigLong(cfgPictureEditor, key, dontask, 0);
      if (!dontask && !yes(mPage->truecolour ? kMsgTrueColourOff : kMsgTrueColourOn)) return;
      mPage->truecolour = !mPage->truecolour;
      setmodified(true);
      mView->inval(nullptr);
      return;
    }
    case kCmdMenuBar: case kCmdToolbar: case kCmdStatusBar: {
      const int32_t bit = command == kCmdMenuBar ? kOptMenuBar : command == kCmdToolbar ? kOptToolbar : kOptStatusBar;
      // Flips the one bit and leaves the rest. The change holds for this window until saveConfig
      // writes it.
      mOptions ^= bit;
      showbars();
      return;
    }
    case kCmdClearImage: mView->clearImage(0); return;
    case kCmdClearTransparent: mView->clearImage(-1); return;
    case kCmdDefault16: case kCmdDefault32: case kCmdDefault48: setIconDefault(command - kCmdDefault16 + 1); return;
    case kCmdOpaque: setIconTransparent(!isIconTransparent()); return;
    case kCmdView16: case kCmdView32: case kCmdView48:
      mPage->viewtype = command - kCmdView16 + 1;
      setCurrentSample(mPage->viewtype, true);
      refreshAll(true);
      return;
    case kCmdShowIds: mPage->showids = !mPage->showids; mPage->inval(nullptr); return;
    case kCmdGrid: mView->setgrid(!mView->grid()); mView->inval(nullptr); setToolbarState(); return;
    default: break;
  }
  if (command >= kCmdFirstTool && command <= kCmdLastTool) {
    mView->setPicMode(command - kCmdFirstTool);
    setToolbarState();
  }
  // The first recent command stands for index 0 of recents().
  if (command >= kCmdFirstRecent && command <= kCmdLastRecent) openrecent(command - kCmdFirstRecent);
}

void tqfZemraPicEditor::showbars() {
  if (mMenus) mMenus->setVisible(mOptions & kOptMenuBar);
  if (mTools) mTools->setVisible(mOptions & kOptToolbar);
  if (mStatus) mStatus->setVisible(mOptions & kOptStatusBar);
}

void tqfZemraPicEditor::addrecent(const std::string& path, const std::string& name) {
  addToRecentFilesMenu(str255(name.c_str(), kCsetPlatform), str255(path.c_str(), kCsetPlatform), cfgPictureEditor,
                       kKeyRecentPaths, kKeyRecentNames);
}

std::vector<std::pair<std::string, std::string>> tqfZemraPicEditor::recents() const {
  std::vector<std::pair<std::string, std::string>> out;
  // Paths and names lie in two runs of keys, 1050 and 1070, so there is room for 20 entries before
  // the paths would run into the names. The list ends at the first empty path; an entry without a
  // name shows its path.
  for (int32_t i = 0; i < kRecentEntries; i++) {
    str255 path, name;
    CFGgetConfigString(cfgPictureEditor, kKeyRecentPaths + i, path, str255());
    CFGgetConfigString(cfgPictureEditor, kKeyRecentNames + i, name, str255());
    if (path.empty()) break;
    out.emplace_back(idedialog::platform(path), name.empty() ? idedialog::platform(path) : idedialog::platform(name));
  }
  return out;
}

void tqfZemraPicEditor::openrecent(int32_t index) {
  const auto entries = recents();
  if (index < 0 || index >= static_cast<int32_t>(entries.size())) return;
  const std::string path = entries[static_cast<size_t>(index)].first;
  // A library's table is named by its title: the library must be open.
  str255 title;
  rstr(kResLibraryTitle, title, kCsetPlatform);
  std::string prefix(title.view());
  // Drops the last character of the title text, so the mark for the library's name has to be that
  // character. What remains is the part that all library titles share.
  if (!prefix.empty()) prefix.pop_back();
  if (!prefix.empty() && path.rfind(prefix, 0) == 0) {
    const std::string name = path.substr(prefix.size());
    // Only an open library can be shown, so the name is looked for among those; if none has it,
    // the message names the library and the entry stays in the list.
    for (tqappfile* lib = gFirstApp(); lib; lib = lib->getnextapp())
      if (idedialog::platform(lib->getinternalname()) == name) {
        closeIconFile();
        setFromAppfile(lib);
        return;
      }
    str255 text;
    rstr(kMsgLibraryNotOpen, text, kCsetPlatform);
    text.insertstr(str255(name.c_str(), kCsetPlatform));
    idedialog::message(kMsgLibraryNotOpen, text);
    return;
  }
  // Opened quietly, as a failure is reported here along with the removal of the entry. The list
  // counts its entries from 1, hence index + 1.
  if (openIconFile(path, true) != 0)
    reportErrorAndRemoveFromList(index + 1, cfgPictureEditor, kKeyRecentPaths, kKeyRecentNames);
}

// The view gets a key first, then the tool letters, then the eraser size; a key none of them takes
// goes on to the base class.
bool tqfZemraPicEditor::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k && mView && mView->takekey(*k)) return true;
  // Virtual keys carry no character, so they must not be compared with the letters.
  if (msg == kWMkeyDown && k && !(k->flags & qkey::kVirtual) && mView) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(k->character)));
    const std::string letters = idedialog::text(kResToolLetters);
    // Stops at the shorter of the two lists, so a text with more letters than tools does not read
    // past the array.
    for (size_t i = 0; i < letters.size() && i < std::size(kLetterTools); i++)
      if (c == std::toupper(static_cast<unsigned char>(letters[i]))) {
        // The key counts as used even if the tool is disabled at the moment.
        doLocMenu(kCmdFirstTool + kLetterTools[i]);
        return true;
      }
    // The equals sign and the underscore share keys with plus and minus on common keyboards, so
    // shift does not matter. At 10 a further plus leaves the size at 10, and at 0 a minus leaves
    // it at 0.
    if (c == '+' || c == '=') tqfPicView::sEraseSize = std::min<int16_t>(kMostEraser, tqfPicView::sEraseSize + 1);
    if (c == '-' || c == '_') tqfPicView::sEraseSize = std::max<int16_t>(0, tqfPicView::sEraseSize - 1);
    if (c == '+' || c == '=' || c == '-' || c == '_') return true;
  }
  return tqwfld::key(hwnd, msg, k, mayRunMethods);
}

// --- settings ---

void tqfZemraPicEditor::loadConfig() {
  CFGgetConfigLong(cfgPictureEditor, kOptionsKey, mOptions, kDefaultOptions);
  if (mView) mView->setgrid(mOptions & kOptGrid);
  if (mPage) mPage->showids = mOptions & kOptShowIds;
  showbars();
  qrect r;
  CFGgetConfigRect(cfgPictureEditor, r);
  // An empty rectangle means that no place was saved, and the window stays at its default one.
  if (r.right > r.left && r.bottom > r.top && mWnd) {
    qrect now;
    mWnd->getwrect(now);
    // Just the corner is taken from the settings; the size is that of the window now, as the panes
    // lie at fixed places.
    mWnd->setwrect(qrect{r.top, r.left, r.top + now.bottom - now.top, r.left + now.right - now.left}, 1);
  }
}

void tqfZemraPicEditor::saveConfig() {
  // The bits of the bars are kept up to date in mOptions by the commands. The grid and the shown
  // ids live in the panes, so they are collected from there.
  mOptions = (mOptions & (kOptToolbar | kOptStatusBar | kOptMenuBar)) | (mPage && mPage->showids ? kOptShowIds : 0) |
             (mView && mView->grid() ? kOptGrid : 0);
  CFGsetConfigLong(cfgPictureEditor, kOptionsKey, mOptions);
  if (mWnd) {
    qrect r;
    mWnd->getwrect(r);
    CFGsetConfigRect(cfgPictureEditor, r);
  }
  CFGsave();
}
