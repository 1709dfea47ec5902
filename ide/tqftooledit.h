#pragma once
// The toolbar class editor (window 10150): the class's design toolbar
// drawn in the editor's window as it will show, its tools selected,
// widened and deleted there, its context menu's commands, the File menu's
// save, print, revert and properties, and tools dropped from the component
// store. Every change goes into the class at once; the window grows to the
// width its tools need.

#include <cstdint>
#include <memory>

#include "ide/tqffmtref.h"

class tooleditwindow;
struct FLDfileState;

class tqfToolEdit final : public tqfFmtref {
 public:
  static constexpr int32_t kKind = kEditToolbar;
  // The room kept right of the tools, and the least client width.
  static constexpr int32_t kRightRoom = 56, kLeastWidth = 320;

  explicit tqfToolEdit(const fmtref& cls);
  ~tqfToolEdit() override;
  // Opens the editor of cls or brings the open one forward: 0, or the class
  // command's error (1551 for a private class).
  static int16_t open(const fmtref& cls);
  static tqfToolEdit* find(const fmtref& cls);

  // The design toolbar (null when the class could not be opened).
  tooleditwindow* design() const { return mDesign.get(); }

  // The File menu (its state record and commands 1 to 4: save, print,
  // revert after the designer agrees, the property inspector).
  void filestate(FLDfileState& state) const;
  bool filecommand(int32_t command);
  // A component of the store's toolbar group dropped at a point of the
  // window: a new tool of its type where the point says, selected. False
  // for a read-only editor or a type that is no tool.
  bool dropcomponent(int32_t tooltype, const qpoint& at);

  int16_t dosave(uchar store) override;
  // The class changed (here or elsewhere): the design shows it again,
  // the selection kept while its tool is still there.
  void redraw(tqappfile* app, int32_t cls) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  using tqfFmtref::WndProc;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;

 private:
  // Before an editor is made: the note about the editor, with its box that
  // stops it being shown again, unless that box was once ticked.
  static void opening();
  // The property inspector, while it is open, shows what is selected:
  // the class with no tool selected (or an inherited one, which cannot be
  // changed here), else the selected tool's object. Only when the
  // selection changed since it was last shown (unless always).
  void showselection(bool always = false);
  // The IDE browser's events pop-up of the selected tool (the context
  // menu's events line); a superclass's tool is refused with a message.
  void showevents();
  // The presses and keys the design takes.
  bool designmouse(unsigned msg, const qpoint& at);
  bool designkey(const qkey& key);
  // The window's client size: the tools' width and kRightRoom past it,
  // never below the width it opened with.
  void sizewindow(int32_t width, int32_t height);
  std::unique_ptr<tooleditwindow> mDesign;
  bool mRedrawing = false;
  int32_t mShownSelection = -1;
  int32_t mOpenedWidth = kLeastWidth;
};
