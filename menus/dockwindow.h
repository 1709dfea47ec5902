#pragma once
// The program's toolbars: a strip for each of the docked toolbars 0 to 3
// (at the top under the main window's menu bar, at the bottom, left and
// right of the main screen) showing the built-in groups and toolbar
// instances standing on it, each group led by a grip, and a window of its
// own for each floating group (toolbar 4) with a title strip and a close
// box. Tools are bevel buttons with their text (check and radio buttons
// showing their state, menu buttons and lists their arrow), field boxes
// and pickers showing the value chosen; disabled tools are greyed. A click
// on an enabled tool runs its command or sends its click event. A group
// dragged by its grip (a floating one by its title strip) moves within its
// strip, to another edge or off the edges into a window of its own, and a
// double click floats or docks it again. A docked strip takes its edge off
// the working area of document windows while it shows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menus/grouprows.h"
#include "menus/menutrack.h"
#include "menus/paintedwindow.h"
#include "platform/screen.h"
#include "platform/textdraw.h"

class OSwindow;
class tqappfile;
class toolgroupinst;
union SDL_Event;

class dockwindow final : public paintedwindow {
 public:
  static constexpr int32_t kHeight = 30;

  // Shows each strip (made the first time) while its toolbar shows and
  // holds instances, hides it otherwise, and lays its tools out again.
  static void refresh();
  static void close();
  // The place an instance is wanted at on a toolbar (0 to 3 a strip, 4
  // floating), from a point (v, h): on a strip, h along a top or bottom
  // strip and v across it (rows from its edge), the other way round on a
  // side strip; a floating group's window at that point of the screen.
  // It takes it at the next layout, its neighbours making room.
  static void wantplace(int16_t toolbar, const toolgroupinst* inst, const qpoint& at);
  // The strip of a toolbar (0 top, 1 bottom, 2 left, 3 right), null
  // before it was first needed; for 4 the window of the first floating
  // group (null: none floats).
  static dockwindow* current(int16_t toolbar = 0);
  // The windows of the floating groups, one each, in the order they float.
  static const std::vector<dockwindow*>& floaters();

  // The shapes a floating group can be grown to: its size (v height, h
  // width) with so many tools a row, from one column (when it can be
  // vertical) to one row, each giving fewer rows than the one before.
  // across and down: each tool's size in a row and in a column; separator
  // marks the separators (which take only their thickness in a column).
  struct shape {
    qpoint size;
    int32_t perrow = 0;
  };
  static std::vector<shape> resizeshapes(const std::vector<qpoint>& across, const std::vector<qpoint>& down,
                                         const std::vector<bool>& separator, bool canvertical);
  // The shape a point x (from the window's left) chooses: the first whose
  // right side is nearer than the next one's, else the last.
  static size_t shapeat(const std::vector<shape>& list, int32_t x);
  std::vector<shape> shapes() const;
  // A floating group's title strip is this high; the box that closes it
  // and the corner that grows it (when it may be resized), in the window.
  static constexpr int32_t kTitleHeight = 16;
  qrect closebox() const;
  qrect growbox() const;

  // A tool's tip shows once the mouse rested over it this long.
  static constexpr unsigned long kTipDelayMs = 500;

  struct tool {
    toolgroupinst* inst = nullptr;
    // A tool of a built-in group: the group's number, the command it
    // runs (with menuflag: the built-in menu it pops up).
    int32_t builtin = 0;
    int32_t command = 0;
    bool menuflag = false;
    short n = 0;
    std::string text;
    std::string tip;
    bool enabled = false;
    int32_t type = 1;  // kToolButton and the other kinds of tool
    // A button's icon (0: none, or one the picture manager does not
    // have), drawn 16 pixels square before its text, of the library the
    // tool's class is in.
    int32_t icon = 0;
    tqappfile* library = nullptr;
    // The platforms the tool shows its text on (bit 2: with selective
    // text).
    int32_t platforms = -1;
    bool checked = false;
    // A separator that shows as blank space.
    bool blank = false;
    // A tool that chooses a value: its choices and the one chosen (-1:
    // none), shown in its box or sample.
    std::vector<std::string> choices;
    int32_t chosen = -1;
    // A list, drop list or combo tool bound to a variable: its choices
    // and the one chosen are the variable's.
    bool bound = false;
    qrect r;  // in the window
  };
  const std::vector<tool>& tools() const { return mTools; }
  // A tool of a built-in group enabled or disabled by the program (the
  // File and View menus' lines it follows); the strip shows it so.
  static void setbuiltinenabled(int32_t group, short n, bool on);
  // The value a tool that chooses chose last (-1: none yet).
  static int32_t chosen(const tool& t);
  // A group of the strip: its instance and its rectangle in the window,
  // the grip (kGrip along the strip) first.
  static constexpr int32_t kGrip = 9;
  struct group {
    toolgroupinst* inst = nullptr;
    int32_t builtin = 0;  // or a built-in group's number
    qrect r;
  };
  const std::vector<group>& groups() const { return mGroups; }
  int32_t rows() const { return mRows; }
  // Where a menu of a size (v height, h width) pops up from a tool's
  // rectangle r: its top left on the screen, below the tool on a top or
  // floating strip, above it on a bottom one, right of it on a left one
  // and left of it on a right one.
  qpoint popupat(const qrect& r, const qpoint& size) const;
  // An event of any strip, or of a drag that runs: true when it was taken.
  static bool takeany(const SDL_Event& e);
  // Whether a group is being dragged, and the outline of where it goes
  // (screen coordinates).
  static bool dragging();
  static qrect dragoutline();
  OSwindow* oswindow() const { return mOS.get(); }

  // A press on the strip: the tool under it clicked (a tip that shows
  // closes): a check button turns over, a radio button not yet checked
  // is checked instead of the others of its run (a checked one does
  // nothing), and the tool's click event is sent. The mouse moving over a tool with a tip starts its wait; over
  // none, or off the strip, the tip goes. True when the event was the
  // strip's.
  bool take(const SDL_Event& e);
  // The tip that shows (empty: none) and its window.
  const std::string& tiptext() const { return mTipText; }
  OSwindow* tipwindow() const;
  // The font and colour tools' texts are drawn in.
  static GDItextSpecStruct toolspec();
  // Whether the picture manager has icon id (of the library given) to
  // draw on a tool.
  static bool hasicon(int32_t id, tqappfile* library);
  // A tool's icon: small, or large with the large-icon option; a row of
  // tools with large icons is kLargeHeight high (the large button, 39, with
  // the strip's pixel and its gaps, as the small one's 25 gives kHeight).
  static constexpr int32_t kSmallIcon = 16, kLargeIcon = 32, kLargeHeight = 44;
  // A tip's box moved onto the usable screen.
  static qrect tiponscreen(const qrect& r);
  // Where a tip of a size (v height, h width) stands for a tool at r
  // (screen coordinates) of a toolbar: 4 pixels below it on a top or
  // floating strip, above it on a bottom one (its bottom left corner
  // there), right of it on a left one, left of it on a right one (its top
  // right corner there).
  static qrect tipbox(int16_t toolbar, const qrect& r, const qpoint& size);
  // How many lines the tip that shows wraps into (0: none shows).
  size_t tiplines() const;

  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;

  ~dockwindow();

 private:
  explicit dockwindow(int16_t toolbar, int32_t builtin = 0, toolgroupinst* inst = nullptr);
  static void refreshfloating();
  void layoutfloating();
  qpoint floatsize() const;
  std::string title() const;
  int32_t titlewidth() const;
  static bool resizable(toolgroupinst* inst);
  void closegroup();
  void startgrow(int32_t x);
  static bool grow(const SDL_Event& e);
  static int32_t eventpointx(uint32_t window, int32_t x);
  void paintframe(HDCstruct* dc, const qrect& client);
  void layout();
  void layoutrows(const std::vector<std::pair<int32_t, toolgroupinst*>>& sources);
  rowextent rowsextent() const;
  // The row (counted from the screen's edge; a side strip's column) of a
  // point of the strip.
  int16_t rowof(const qpoint& p) const;
  // A group dropped at an outline (screen) takes its place there (a side
  // strip's column the one under the mouse), the strip's groups making
  // room for it; answers how many instances stand before it.
  int32_t placedrop(int32_t builtin, toolgroupinst* inst, const qrect& outline, const qpoint& mouse);
  bool vertical() const;
  qrect frame() const;
  void place();
  void unmake();
  void show(bool on);
  void paint(HDCstruct* dc, const qrect& client) override;
  int32_t toolat(int32_t x, int32_t y) const;
  int32_t gripat(int32_t x, int32_t y) const;
  // How far a docked strip reaches into the screen: its rows' height, or
  // a side strip's width.
  int32_t thickness() const;
  qpoint toscreen(int32_t x, int32_t y) const;
  static void startdrag(dockwindow* from, int32_t group, const qpoint& at);
  static void dragto(const qpoint& at);
  static void drop();
  static void flip(dockwindow* from, int32_t group);
  static int16_t toolbarat(const qpoint& screen);
  static qrect band(int16_t toolbar);
  void hover(int32_t tool);
  void popmenu(const tool& t);
  // The built-in menu a menu tool of a built-in group pops up; the lines
  // a tool that chooses pops up, the line picked becoming its value.
  void popbuiltinmenu(const tool& t);
  void popchoices(const tool& t);
  // A click on a tool of a built-in group (the tool at index at).
  void clickbuiltin(const tool& t, size_t at);
  menupick popat(const tool& t, int16_t index) const;
  void paintbox(HDCstruct* dc, const tool& t, int32_t height);
  void paintsample(HDCstruct* dc, const tool& t);
  // A right press on a strip: its context menu, whose options line opens
  // the toolbar options.
  void contextmenu(const qpoint& at);
  // Runs a built-in tool's command.
  static void runcommand(const tool& t);
  // The tools of a built-in group and of an instance, laid out from along.
  void addtools(int32_t builtin, toolgroupinst* inst, int32_t& along, int32_t& widest);
  void showtip();
  void closetip();

  class tip;
  int16_t mToolbar = 0;
  // A floating window's one group.
  int32_t mBuiltin = 0;
  toolgroupinst* mInst = nullptr;
  bool mResizable = false;
  int32_t mExtent = 0;  // the tools' length along a strip, or a side strip's width
  std::unique_ptr<OSwindow> mOS;
  std::vector<tool> mTools;
  std::vector<group> mGroups;
  int32_t mRows = 1;  // of a top or bottom strip; a side strip's columns
  int32_t mPitch = 0;  // a side strip's column pitch
  // A row's height and an icon's side, by the strip's display options.
  int32_t mRowHeight = kHeight;
  int32_t mIconSide = kSmallIcon;
  bool mShown = false;
  int32_t mHover = -1;
  std::string mTipText;
  std::unique_ptr<tip> mTip;
};
