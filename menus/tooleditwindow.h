#pragma once
// The toolbar class editor's window: the design toolbar, a strip showing
// the class's tools as buttons (inherited ones in grey), the selected one
// framed. A press selects the tool under it (none: the class), the arrow
// keys step the selection and the forward delete key deletes the
// selected tool when the class defines it. The selected tool that holds a
// field is widened or narrowed by dragging its right edge (its grip).

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "menus/paintedwindow.h"
#include "menus/tooledit.h"
#include "platform/types.h"

class OSwindow;
class qmenu;
union SDL_Event;

class tooleditwindow final : public paintedwindow {
 public:
  static constexpr int32_t kHeight = 34;
  // The window's height with large icons.
  static constexpr int32_t kLargeHeight = 48;

  // A window at the screen point at showing the editor's class.
  tooleditwindow(std::unique_ptr<tooleditor> editor, const qpoint& at);
  // The design toolbar drawn in a window of the environment's (host, the
  // class editor's window): the window's field paints it (draw) and hands
  // it its presses and keys; sized hears the size the tools need after
  // every change.
  using sizedproc = std::function<void(int32_t width, int32_t height)>;
  // saved, when given, keeps the host window's place as the window
  // setup is saved (command 6).
  tooleditwindow(std::unique_ptr<tooleditor> editor, HWNDstruct* host, sizedproc sized,
                 std::function<void()> saved = nullptr);
  ~tooleditwindow();

  tooleditor& editor() { return *mEditor; }
  OSwindow* oswindow() const { return mOS.get(); }
  // Each tool's rectangle in the window, in the editor's order.
  const std::vector<qrect>& rects() const { return mRects; }
  // The tools laid out again after a change: the window keeps its place
  // and takes the size the tools need (made only the first time).
  void refresh();
  // The width and height the tools need.
  int32_t width() const { return mWidth; }
  int32_t height() const { return mHeight; }
  // The place (from 1) of a tool dropped at a point of the window: that
  // of the first tool of the class whose right edge lies past the point,
  // else one past the last tool.
  int32_t insertplace(const qpoint& at) const;
  // Paints the design toolbar into a host's drawing context.
  void draw(HDCstruct* dc, const qrect& client) { paint(dc, client); }
  // A press, move, release or key of the window: true when it was the
  // window's. A right press selects the tool under it and opens the
  // context menu there; a press on the grip of the selected tool that
  // holds a field drags its width (kept within kToolBoxLeast to
  // kToolBoxMost, shown as it goes) and the release stores it; a press
  // elsewhere on the selected tool of the class drags it, and a release
  // more than kMoveSlop pixels away moves it to the place there
  // (insertplace).
  bool take(const SDL_Event& e);
  // The same input by the window's own coordinates, as a host hands it
  // on: a press (the right button or the left), the mouse moved to x
  // while a grip is dragged, the button let go, and the keys that step
  // the selection and delete the selected tool. True when taken.
  bool press(const qpoint& at, bool right);
  bool drag(int32_t x);
  bool release();
  enum class editkey { previous, next, erase };
  bool key(editkey k);
  // The grip: the right kGrip pixels of a tool that holds a field.
  static constexpr int32_t kGrip = 4;
  static constexpr int32_t kMoveSlop = 3;
  // A read-only editor changes nothing: no tool is deleted, widened or
  // moved (a beep), and the context menu offers no delete.
  void setreadonly(bool on) { mReadOnly = on; }
  bool readonly() const { return mReadOnly; }
  // The tool being dragged to another place (0: none).
  int32_t moving() const { return mMoveTool; }
  // The width a drag of the grip shows (0: none goes on).
  int32_t widening() const { return mWidening; }

  // The design toolbar's display options, read from the configuration
  // (group 15, keys 1000 to 1002) when the window opens: a tool shows its
  // icon (large with that option) and its name beside it, without text no
  // name (a tool without an icon shows its name always), with selective
  // text only the names of the tools marked for it.
  struct displayoptions {
    bool text = true, large = false, selective = false;
  };
  const displayoptions& options() const { return mOptions; }
  // The context menu at a point of the window: its lines enabled for the
  // selection (tool methods for a tool that is no separator, delete for a
  // tool of this class, open superclass for an inherited one; close in
  // place of install while an instance is open), the options checked as
  // they are; the line chosen runs its command.
  // A Quorvel class's menu also has the events line (for a tool that is
  // no separator), which runs the events proc when one is set.
  void contextmenu(const qpoint& at);
  // The context menu and its options menu opened and set as they show
  // (false when a menu could not be opened); the caller closes them.
  bool fillcontextmenu(qmenu& menu, qmenu& options) const;
  void setevents(std::function<void()> proc) { mEvents = std::move(proc); }
  // The commands of the menu's lines: 1 installs the toolbar, 2 closes its
  // instances, 4 opens the selected tool's methods, 5 the class's, 6
  // saves the options in the configuration, 9 opens the class that
  // defines a selected inherited tool, 10 deletes the selected tool once
  // the user agrees, 8 shows the properties of what is being designed,
  // 11 the events of the selected tool (a beep without a tool that has
  // them, or without an events proc), 1000 to 1002 switch the options.
  void command(int32_t id);
  static constexpr int32_t kMenuContext = 4138, kMenuOptions = 23010;
  // Opens the methods of the selected tool (nothing for a separator or
  // with no tool selected) or, without ofTool, of the class; true when
  // methods were opened.
  bool openmethods(bool ofTool);
  // The tool under a point of the window (0: none).
  int32_t toolat(const qpoint& at) const;

 private:
  void layout();
  // The display options from the configuration.
  void readoptions();
  void paint(HDCstruct* dc, const qrect& client) override;
  // The screen point of a point of the window.
  qpoint onscreen(const qpoint& at) const;
  std::unique_ptr<tooleditor> mEditor;
  std::unique_ptr<OSwindow> mOS;
  // Hosted: the host's window (not the editor's to destroy) and its sizer.
  bool mReadOnly = false;
  HWNDstruct* mHost = nullptr;
  sizedproc mSized;
  std::function<void()> mSaved;
  std::function<void()> mEvents;
  std::vector<qrect> mRects;
  qpoint mAt;
  int32_t mWidth = 0, mHeight = kHeight;
  displayoptions mOptions;
  // Per tool: whether it shows its icon and its name.
  std::vector<bool> mIcons, mNames;
  // A drag of a grip: the tool's unique ident, where it started and the
  // width shown.
  int32_t mGripTool = 0, mGripFrom = 0, mWidening = 0;
  // A drag of the selected tool of the class: its unique ident, where the
  // press was and where the mouse is now.
  int32_t mMoveTool = 0;
  qpoint mMoveFrom{0, 0}, mMoveAt{0, 0};
};
