#pragma once
// The toolbar class editor's window: the design toolbar, a strip showing
// the class's tools as buttons (inherited ones in grey), the selected one
// framed. A press selects the tool under it (none: the class), the arrow
// keys step the selection and the forward delete key deletes the
// selected tool when the class defines it. The selected tool that holds a
// field is widened or narrowed by dragging its right edge (its grip).

#include <memory>
#include <vector>

#include "menus/paintedwindow.h"
#include "menus/tooledit.h"
#include "platform/types.h"

class OSwindow;
union SDL_Event;

class tooleditwindow final : public paintedwindow {
 public:
  static constexpr int32_t kHeight = 34;
  // The window's height with large icons.
  static constexpr int32_t kLargeHeight = 48;

  // A window at the screen point at showing the editor's class.
  tooleditwindow(std::unique_ptr<tooleditor> editor, const qpoint& at);
  ~tooleditwindow();

  tooleditor& editor() { return *mEditor; }
  OSwindow* oswindow() const { return mOS.get(); }
  // Each tool's rectangle in the window, in the editor's order.
  const std::vector<qrect>& rects() const { return mRects; }
  // The window made again after a change (its size follows the tools).
  void refresh();
  // A press, move, release or key of the window: true when it was the
  // window's. A right press selects the tool under it and opens the
  // context menu there; a press on the grip of the selected tool that
  // holds a field drags its width (kept within kToolBoxLeast to
  // kToolBoxMost, shown as it goes) and the release stores it.
  bool take(const SDL_Event& e);
  // The grip: the right kGrip pixels of a tool that holds a field.
  static constexpr int32_t kGrip = 4;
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
  void contextmenu(const qpoint& at);
  // The commands of the menu's lines: 1 installs the toolbar, 2 closes its
  // instances, 4 opens the selected tool's methods, 5 the class's, 6
  // saves the options in the configuration, 9 opens the class that
  // defines a selected inherited tool, 10 deletes the selected tool once
  // the user agrees, 8 shows the properties of what is being designed,
  // 1000 to 1002 switch the options.
  void command(int32_t id);
  static constexpr int32_t kMenuContext = 4138, kMenuOptions = 23010;

 private:
  void layout();
  void paint(HDCstruct* dc, const qrect& client) override;
  std::unique_ptr<tooleditor> mEditor;
  std::unique_ptr<OSwindow> mOS;
  std::vector<qrect> mRects;
  qpoint mAt;
  int32_t mWidth = 0, mHeight = kHeight;
  displayoptions mOptions;
  // Per tool: whether it shows its icon and its name.
  std::vector<bool> mIcons, mNames;
  // A drag of a grip: the tool's unique ident, where it started and the
  // width shown.
  int32_t mGripTool = 0, mGripFrom = 0, mWidening = 0;
};
