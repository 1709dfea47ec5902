#pragma once
// The toolbar class editor's window: the design toolbar, a strip showing
// the class's tools as buttons (inherited ones in grey), the selected one
// framed. A press selects the tool under it (none: the class), the arrow
// keys step the selection and the forward delete key deletes the
// selected tool when the class defines it.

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

  // A window at the screen point at showing the editor's class.
  tooleditwindow(std::unique_ptr<tooleditor> editor, const qpoint& at);
  ~tooleditwindow();

  tooleditor& editor() { return *mEditor; }
  OSwindow* oswindow() const { return mOS.get(); }
  // Each tool's rectangle in the window, in the editor's order.
  const std::vector<qrect>& rects() const { return mRects; }
  // The window made again after a change (its size follows the tools).
  void refresh();
  // A press or key of the window: true when it was the window's.
  bool take(const SDL_Event& e);

 private:
  void layout();
  void paint(HDCstruct* dc, const qrect& client) override;
  std::unique_ptr<tooleditor> mEditor;
  std::unique_ptr<OSwindow> mOS;
  std::vector<qrect> mRects;
  qpoint mAt;
  int32_t mWidth = 0;
};
