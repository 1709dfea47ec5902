// The toolbar class editor's window: its tools laid out and painted as the
// design toolbar shows them, and the presses and keys that select and
// delete them.

#include "menus/tooleditwindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "menus/qmenu.h"
#include "menus/dockwindow.h"
#include "menus/menutrack.h"
#include "menus/toolgroupinst.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/oswindow.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"

namespace {

// Edges are inclusive: at a height of 34 a tool spans rows 5 to 28. The selection frame reaches
// two pixels outside a tool, so kGap and kEdgeRoom must stay wide enough for it.
constexpr int32_t kPad = 8, kGap = 4, kEdgeRoom = 6, kTop = 5, kLeast = 36, kSeparator = 8, kLeastWidth = 120;
constexpr uint32_t kText = 0x000000, kInherited = 0x909090, kBack = 0xF4F4F4;
// The context menu's lines (their commands) and the options menu's.
constexpr int32_t kCmdInstall = 1, kCmdClose = 2, kCmdToolMethods = 4, kCmdClassMethods = 5, kCmdSave = 6,
                  kCmdProperties = 8, kCmdSuperclass = 9, kCmdDelete = 10, kCmdEvents = 11;
// These ids have the same numbers as the configuration keys below but serve another purpose: they
// name menu lines in fillcontextmenu and command.
constexpr int32_t kLineText = 1000, kLineLarge = 1001, kLineSelective = 1002;
// The configuration keys of the options, the text of the close line and
// the question before a tool is deleted.
constexpr int32_t kKeyText = 1000, kKeyLarge = 1001, kKeySelective = 1002;
// kResDelete is used twice, as the number of the question's text and as the first argument of
// noyesText.
constexpr int32_t kResClose = 4136, kResDelete = 1542;
// The class commands the lines run.
constexpr short kClassInstall = 45, kClassClose = 46, kClassEditor = 60, kClassMethods = 62;

// The editor's texts are drawn as the toolbars' are.
GDItextSpecStruct editspec() { return dockwindow::toolspec(); }

}  // namespace

tooleditwindow::tooleditwindow(std::unique_ptr<tooleditor> editor, const qpoint& at)
    : mEditor(std::move(editor)), mAt(at) {
  // The options come first, as the layout made by refresh depends on them.
  readoptions();
  refresh();
}

// Any stored value other than 0 turns an option on. The last arguments (1, 0, 0) agree with the
// initial values in displayoptions.
void tooleditwindow::readoptions() {
  int32_t v = 0;
  CFGgetConfigLong(cfgToolbarClassEditor, kKeyText, v, 1);
  mOptions.text = v != 0;
  CFGgetConfigLong(cfgToolbarClassEditor, kKeyLarge, v, 0);
  mOptions.large = v != 0;
  CFGgetConfigLong(cfgToolbarClassEditor, kKeySelective, v, 0);
  mOptions.selective = v != 0;
}

// With a host no OSwindow is made, so take returns false for every event and the host must call
// press, drag, release and key itself.
tooleditwindow::tooleditwindow(std::unique_ptr<tooleditor> editor, HWNDstruct* host, sizedproc sized,
                               std::function<void()> saved)
    : mEditor(std::move(editor)), mHost(host), mSized(std::move(sized)), mSaved(std::move(saved)) {
  readoptions();
  refresh();
}

tooleditwindow::~tooleditwindow() {
  if (mHost != nullptr) return;
  // The handle is cleared before the window is destroyed, so anything that comes back here
  // meanwhile finds no window. mOS is still alive at this point; it goes with the members
  // afterwards.
  HWNDstruct* const h = mHwnd;
  mHwnd = nullptr;
  if (WNDisValid(h)) WNDdestroyWindow(h);
}

// Fills mRects, mIcons and mNames in step with the editor's tools: index k means the same tool in
// all four lists. After a change to the tools the lists are out of step until this has run again,
// which refresh does.
void tooleditwindow::layout() {
  mRects.clear();
  mIcons.clear();
  mNames.clear();
  mHeight = mOptions.large ? kLargeHeight : kHeight;
  const int32_t side = mOptions.large ? dockwindow::kLargeIcon : dockwindow::kSmallIcon;
  const GDItextSpecStruct spec = editspec();
  int32_t x = kEdgeRoom;
  for (const tooleditor::tool& t : mEditor->tools()) {
    const bool icon = t.type != kToolSeparator && t.type <= kToolList && dockwindow::hasicon(t.icon, mEditor->cls().app);
    const bool marked = (t.platforms & toolgroupinst::kSelectiveTextPlatform) != 0;
    // A tool without an icon keeps its name whatever the options say, or its button would be
    // blank. With an icon, the name needs the text option and, under selective text, the tool's
    // mark.
    const bool name = !icon || (mOptions.text && (!mOptions.selective || marked));
    mIcons.push_back(icon);
    mNames.push_back(name);
    const int32_t textwidth = name ? menutextwidth(t.name, t.name.size(), spec) : 0;
    const int32_t iconwidth = icon ? side + (name ? kGap : 0) : 0;
    // A tool that holds a field is as wide as its box (the grip's drag
    // shows the width it would take).
    const int32_t box = mGripTool == t.unique && mWidening != 0 ? mWidening
                                                                : (t.width != 0 ? t.width : kToolBoxDefault);
    // A tool without an icon whose name is 50 wide takes 50 + 16 = 66; a name of 10 would give 26
    // and is raised to 36. A field's width is clamped here too, so a stored width out of range is
    // still drawn within the limits.
    const int32_t w = t.type == kToolSeparator ? kSeparator
                      : toolholdsfield(t.type) ? std::clamp(box, kToolBoxLeast, kToolBoxMost)
                      : !name                  ? std::max(kLeast, side + 2 * kPad)
                                               : std::max(kLeast, iconwidth + textwidth + 2 * kPad);
    // The right edge belongs to the tool: a first tool 36 wide covers 6 to 41, and the next starts
    // at 46.
    mRects.push_back(qrect{kTop, x, mHeight - 1 - kTop, x + w - 1});
    x += w + kGap;
  }
  // x already includes the gap after the last tool. One tool 36 wide gives 46 + 6 = 52, which is
  // raised to 120; a class without tools also gets 120.
  mWidth = std::max(kLeastWidth, x + kEdgeRoom);
}

void tooleditwindow::refresh() {
  // The layout must come first, since the sizes used below, by the host or by the window, are its
  // results.
  layout();
  if (mHost != nullptr) {
    mHwnd = mHost;
    // The host hears the size on every refresh, even an unchanged one, and before the repaint is
    // asked for.
    if (mSized) mSized(mWidth, mHeight);
    if (WNDisValid(mHost)) WNDinvalidateRect(mHost, nullptr);
    return;
  }
  if (mOS == nullptr) {
    const qrect r{mAt.v, mAt.h, mAt.v + mHeight - 1, mAt.h + mWidth - 1};
    mOS = std::make_unique<OSwindow>(r, 0);
    // The child window fills the OSwindow from its corner, so points of the two are the same;
    // onscreen and take rely on this.
    qrect local{0, 0, mHeight - 1, mWidth - 1};
    WNDborderStruct none;
    mHwnd = doCreateWindow(nullptr, mOS.get(), kWSvisible, 0, this, &local, &none);
    WNDshowTopLevel(mOS.get(), true);
  } else if (mGripTool == 0 && (mOS->width() != mWidth || mOS->height() != mHeight)) {
    // The window stays where it is now (it may have been moved since it
    // opened) and takes the tools' size; while a grip is dragged it keeps
    // its size (it holds the mouse) and the tool shows its width within.
    const qrect b = mOS->bounds();
    mOS->setbounds(qrect{b.top, b.left, b.top + mHeight - 1, b.left + mWidth - 1});
    if (WNDisValid(mHwnd)) WNDmoveWindow(mHwnd, 0, 0, mWidth, mHeight, 1);
  }
  if (WNDisValid(mHwnd)) WNDinvalidateRect(mHwnd, nullptr);
}

bool tooleditwindow::take(const SDL_Event& e) {
  if (mOS == nullptr) return false;
  // While a drag goes on, motion and button release are handled before anything else. Without a
  // drag both fall through and are not taken.
  const bool dragging = mGripTool != 0 || mMoveTool != 0;
  if (dragging && e.type == SDL_MOUSEMOTION && e.motion.windowID == mOS->id()) {
    // A qpoint takes the vertical part first, so SDL's y and x change places. The whole point is
    // stored here because drag sets the horizontal part alone.
    mMoveAt = qpoint{e.motion.y, e.motion.x};
    return drag(e.motion.x);
  }
  if (dragging && e.type == SDL_MOUSEBUTTONUP && e.button.windowID == mOS->id()) {
    mMoveAt = qpoint{e.button.y, e.button.x};
    return release();
  }
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.windowID == mOS->id())
    return press(qpoint{e.button.y, e.button.x}, e.button.button == SDL_BUTTON_RIGHT);
  if (e.type != SDL_KEYDOWN || e.key.windowID != mOS->id()) return false;
  switch (e.key.keysym.sym) {
    case SDLK_LEFT: return key(editkey::previous);
    case SDLK_RIGHT: return key(editkey::next);
    case SDLK_DELETE: return key(editkey::erase);
    default: return false;
  }
}

bool tooleditwindow::drag(int32_t x) {
  // A move shows nothing as it goes; the point is kept until release works out the place.
  if (mMoveTool != 0) {
    mMoveAt.h = x;
    return true;
  }
  if (mGripTool == 0) return false;
  // The width grows by the travel since the last call: 70 with the mouse going from 100 to 110
  // gives 80, if the limits allow. Travel past a limit is dropped, so coming back changes the
  // width at once.
  mWidening = std::clamp(mWidening + x - mGripFrom, kToolBoxLeast, kToolBoxMost);
  mGripFrom = x;
  refresh();
  return true;
}

bool tooleditwindow::release() {
  if (mMoveTool != 0) {
    // The drag is ended before any of the returns below, so no path leaves it running.
    const int32_t unique = std::exchange(mMoveTool, 0);
    // A release 3 pixels away or less counts as a plain press on the tool, which is selected
    // already. Vertical travel is ignored.
    if (std::abs(mMoveAt.h - mMoveFrom.h) <= kMoveSlop) return true;
    // The place before the tool itself or just past it leaves it where
    // it is.
    const int32_t place = insertplace(mMoveAt);
    const auto& tools = mEditor->tools();
    const auto at = std::find_if(tools.begin(), tools.end(), [&](const tooleditor::tool& t) { return t.unique == unique; });
    // Places count from 1 with the dragged tool still in the list: for the second tool, from is 2,
    // and a drop at place 2 or 3 changes nothing.
    const auto from = static_cast<int32_t>(at - tools.begin()) + 1;
    if (at == tools.end() || place == from || place == from + 1) return true;
    // The editor makes its list again after a change, so tools and at must not be read after this
    // call.
    if (!mEditor->movetool(unique, place)) bellp();
    mEditor->select(unique);
    refresh();
    return true;
  }
  if (mGripTool == 0) return false;
  const int32_t unique = mGripTool, width = mWidening;
  // Cleared before refresh, so the layout goes back to the stored width and the window, which kept
  // its size during the drag, may take the new one.
  mGripTool = mWidening = 0;
  // When the width is refused, the refresh below puts the tool back to the width the class holds.
  if (!mEditor->setwidth(unique, width)) bellp();
  refresh();
  return true;
}

// Goes by the rectangles of the last layout, both edges included. A point in the gap between two
// tools gives 0, so a press there selects the class.
int32_t tooleditwindow::toolat(const qpoint& at) const {
  int32_t picked = 0;
  for (size_t k = 0; k < mRects.size() && k < mEditor->tools().size(); k++) {
    const qrect& r = mRects[k];
    if (at.h >= r.left && at.h <= r.right && at.v >= r.top && at.v <= r.bottom) picked = mEditor->tools()[k].unique;
  }
  return picked;
}

bool tooleditwindow::openmethods(bool ofTool) {
  if (!ofTool) {
    // A command is run on a copy of the reference, as the editor hands its own out as const.
    fmtref(mEditor->cls()).dofcmd(kClassMethods, nullptr);
    return true;
  }
  const auto& tools = mEditor->tools();
  const auto t = std::find_if(tools.begin(), tools.end(),
                              [&](const tooleditor::tool& x) { return x.unique == mEditor->selected() && x.unique != 0; });
  fmtref owner;
  short number = 0;
  // definedin gives the defining class and the tool's number there, so for an inherited tool the
  // superclass's methods open, not this class's.
  if (t == tools.end() || t->type == kToolSeparator || !mEditor->definedin(owner, number)) return false;
  owner.dofcmd(kClassMethods, nullptr, number);
  return true;
}

bool tooleditwindow::press(const qpoint& at, bool right) {
  // A drag needs a tool that was selected before this press: the first press selects it, and a
  // second one can take hold of it.
  const int32_t picked = toolat(at);
  // The grip of the selected tool that holds a field, when the class
  // defines it, starts a drag of its width.
  if (!right && !mReadOnly && picked != 0 && picked == mEditor->selected()) {
    // With a right edge at 75 the grip is 72 to 75. The index is used on both lists, so they must
    // be in step, as refresh leaves them.
    for (size_t k = 0; k < mRects.size(); k++) {
      const tooleditor::tool& t = mEditor->tools()[k];
      if (t.unique != picked || t.inherited || !toolholdsfield(t.type) || at.h <= mRects[k].right - kGrip) continue;
      mGripTool = picked;
      mGripFrom = at.h;
      // The start is the width as drawn, so a tool with no stored width begins at the default
      // rather than at 0.
      mWidening = mRects[k].right - mRects[k].left + 1;
      return true;
    }
    const auto t = std::find_if(mEditor->tools().begin(), mEditor->tools().end(),
                                [&](const tooleditor::tool& x) { return x.unique == picked; });
    // An inherited tool is not dragged; it falls through to the plain selection below.
    if (t != mEditor->tools().end() && !t->inherited) {
      mMoveTool = picked;
      mMoveFrom = mMoveAt = at;
      return true;
    }
  }
  mEditor->select(picked);
  refresh();
  // The selection is made before the menu opens, because the menu's lines are enabled for the
  // selected tool.
  if (right) contextmenu(at);
  return true;
}

bool tooleditwindow::key(editkey k) {
  switch (k) {
    case editkey::previous: mEditor->selectprevious(); break;
    case editkey::next: mEditor->selectnext(); break;
    case editkey::erase: {
      if (mReadOnly) {
        bellp();
        return true;
      }
      // The tool after it is selected next, if there is one.
      const auto& tools = mEditor->tools();
      const auto at = std::find_if(tools.begin(), tools.end(),
                                   [&](const tooleditor::tool& t) { return t.unique == mEditor->selected(); });
      // Found before the deletion, which makes the list again. Of A, B and C, deleting B selects
      // C; deleting C gives 0, the class.
      const int32_t after = at != tools.end() && std::next(at) != tools.end() ? std::next(at)->unique : 0;
      // The test for the end must come first, as at is read in the second half. With the class
      // selected no tool is found, so the key just beeps.
      if (at == tools.end() || !mEditor->deletetool(at->unique)) {
        bellp();
        return true;
      }
      mEditor->select(after);
      break;
    }
  }
  refresh();
  return true;
}

// Inherited tools are passed over, so a drop on one gives the place of the next own tool. With own
// tools at 6 to 41 and 46 to 81, a point at 20 gives 1, at 41 gives 2 and at 90 gives 3.
int32_t tooleditwindow::insertplace(const qpoint& at) const {
  const auto& tools = mEditor->tools();
  for (size_t k = 0; k < tools.size() && k < mRects.size(); k++)
    if (!tools[k].inherited && mRects[k].right > at.h) return static_cast<int32_t>(k + 1);
  return static_cast<int32_t>(tools.size() + 1);
}

qpoint tooleditwindow::onscreen(const qpoint& at) const {
  if (mOS != nullptr) {
    const qrect b = mOS->bounds();
    return qpoint{b.top + at.v, b.left + at.h};
  }
  // A hosted window is mapped through its handle; without a valid one the point comes back
  // unchanged.
  qpoint global = at;
  if (WNDisValid(mHwnd)) WNDmapWindowPoint(mHwnd, kHWNDscreen, &global);
  return global;
}

bool tooleditwindow::fillcontextmenu(qmenu& menu, qmenu& options) const {
  const tooleditor::tool* const selected = mEditor->selectedtool();
  // The options menu is opened first, so a failure of the second open leaves it open. That is why
  // the caller closes both menus on failure too.
  if (!options.open(kMenuOptions, kMenuOptions)) return false;
  options.check(kLineText, mOptions.text ? 1 : 0);
  options.check(kLineLarge, mOptions.large ? 1 : 0);
  options.check(kLineSelective, mOptions.selective ? 1 : 0);
  if (!menu.open(kMenuContext, kMenuContext)) return false;
  // While an instance of the class is open the first line closes it.
  if (toolgroupinst::find(mEditor->cls(), 0) != nullptr) {
    str255 close;
    rstr(kResClose, close);
    menu.settext(kCmdInstall, close);
    // The new id makes command close the instances when this line is picked. It is set last, as
    // the text is set under the old id.
    menu.setid(kCmdInstall, kCmdClose);
  }
  menu.enable(kCmdToolMethods, selected != nullptr && selected->type != kToolSeparator ? 1 : 0);
  menu.enable(kCmdDelete, selected != nullptr && !selected->inherited && !mReadOnly ? 1 : 0);
  menu.enable(kCmdSuperclass, selected != nullptr && selected->inherited ? 1 : 0);
  if (!mEditor->cls().isQUorvelClass()) menu.delline(kCmdEvents);
  else menu.enable(kCmdEvents, selected != nullptr && selected->type != kToolSeparator ? 1 : 0);
  menu.sethier(kMenuOptions, options);
  return true;
}

void tooleditwindow::contextmenu(const qpoint& at) {
  qmenu options, menu;
  if (!fillcontextmenu(menu, options)) {
    menu.close();
    options.close();
    return;
  }
  const menupick pick = trackmenu(nullptr, onscreen(at), menu.index(), false, nullptr, -1);
  const mhantype* picked = qmenu::record(pick.record);
  // The id is read from the menu's record while the menu is still open. No pick, or a line of 0 or
  // less, gives 0 and runs nothing.
  const int32_t id = picked != nullptr && pick.line > 0 ? picked->lines[static_cast<size_t>(pick.line)].id : 0;
  menu.close();
  options.close();
  qmenu::checkdispose();
  // The command runs after both menus are closed, since it may ask a question, open another editor
  // or change the tools.
  if (id != 0) command(id);
}

void tooleditwindow::command(int32_t id) {
  fmtref cls = mEditor->cls();
  fmtref owner;
  short number = 0;
  // Worked out before the command runs; false when the class itself is selected.
  const bool tool = mEditor->definedin(owner, number);
  switch (id) {
    case kCmdInstall: cls.dofcmd(kClassInstall, nullptr); break;
    case kCmdClose: cls.dofcmd(kClassClose, nullptr); break;
    case kCmdToolMethods:
      if (!openmethods(true)) bellp();
      break;
    case kCmdClassMethods: openmethods(false); break;
    case kCmdProperties: {
      tqcmd* properties = new tqcGnum(kGnumShowProperties);
      properties->exec();  // consumed
      break;
    }
    case kCmdSave:
      CFGsetConfigLong(cfgToolbarClassEditor, kKeyText, mOptions.text ? 1 : 0);
      CFGsetConfigLong(cfgToolbarClassEditor, kKeyLarge, mOptions.large ? 1 : 0);
      CFGsetConfigLong(cfgToolbarClassEditor, kKeySelective, mOptions.selective ? 1 : 0);
      // Called before CFGsave, so whatever the host puts into the configuration here is written by
      // the same save.
      if (mSaved) mSaved();
      CFGsave();
      break;
    case kCmdSuperclass:
      // Both the app and the class number are compared, as either may differ. A tool of this very
      // class beeps, its editor being open already.
      if (tool && (owner.app != cls.app || owner.cls != cls.cls)) owner.dofcmd(kClassEditor, nullptr);
      else bellp();
      break;
    case kCmdDelete: {
      const tooleditor::tool* const selected = mEditor->selectedtool();
      // Checked again although the menu greys the line, because command is public and can be
      // called without the menu.
      if (selected == nullptr || selected->inherited || mReadOnly) {
        bellp();
        break;
      }
      // The user agrees to delete it, by name.
      str255 question;
      rstr(kResDelete, question);
      question.insertstr(str255(selected->name.c_str(), kCsetNative));
      if (!noyesText(kResDelete, question, 1)) break;
      const auto& tools = mEditor->tools();
      const auto at = std::find_if(tools.begin(), tools.end(),
                                   [&](const tooleditor::tool& t) { return t.unique == mEditor->selected(); });
      // As with the delete key, the following tool's ident is taken before the deletion and
      // selected after it.
      const int32_t after = std::next(at) != tools.end() ? std::next(at)->unique : 0;
      if (mEditor->deletetool(at->unique)) mEditor->select(after);
      break;
    }
    case kCmdEvents: {
      const tooleditor::tool* const selected = mEditor->selectedtool();
      if (selected == nullptr || selected->type == kToolSeparator || !mEvents) bellp();
      else mEvents();
      break;
    }
    // The switch lasts as long as this window unless command 6 stores it; the refresh at the end
    // lays the tools out by it.
    case kLineText: mOptions.text = !mOptions.text; break;
    case kLineLarge: mOptions.large = !mOptions.large; break;
    case kLineSelective: mOptions.selective = !mOptions.selective; break;
    default: break;
  }
  // Every command gets here, refused ones too, so the layout and the window's size follow whatever
  // changed.
  refresh();
}

void tooleditwindow::paint(HDCstruct* dc, const qrect& client) {
  theme::fill(dc, client, kBack);
  theme::line(dc, client.left, client.bottom, client.right, client.bottom, theme::kEdge);
  GDItextSpecStruct spec = editspec();
  GDIstartText(dc, &spec);
  // The font's height is needed to centre the names vertically in their buttons.
  const int32_t height = GDIfontPart(&spec.font, 0, kFontPartHeight);
  const auto& tools = mEditor->tools();
  // The bound on both lists keeps a paint that comes between a change and the next layout from
  // reading past the rectangles.
  for (size_t k = 0; k < tools.size() && k < mRects.size(); k++) {
    const qrect& r = mRects[k];
    const tooleditor::tool& t = tools[k];
    if (t.type == kToolSeparator) {
      const int32_t x = (r.left + r.right) / 2;
      theme::line(dc, x, r.top + 2, x, r.bottom - 2, theme::kEdge);
    } else {
      theme::button b;
      b.kind = theme::kSmallBevel;
      b.state = theme::kActive;
      theme::drawButton(dc, r, b);
      GDIsetTextColor(dc, t.inherited ? kInherited : kText);
      int32_t textleft = r.left + kPad;
      if (k < mIcons.size() && mIcons[k]) {
        // Before the name, or alone in the middle; greyed when inherited.
        const int32_t side = mOptions.large ? dockwindow::kLargeIcon : dockwindow::kSmallIcon;
        const bool named = k < mNames.size() && mNames[k];
        // Alone, an icon 16 wide in a tool from 6 to 41 starts at 6 + (36 - 16) / 2 = 16; beside a
        // name it starts at the padding, 14.
        const int32_t left = named ? r.left + kPad : r.left + (r.right - r.left + 1 - side) / 2;
        const int32_t top = r.top + (r.bottom - r.top + 1 - side) / 2;
        const qrect box{top, left, top + side - 1, left + side - 1};
        GDIdrawManagedIcon(dc, t.icon, box, 0, t.inherited, kJstCentre, kJstCentre, mEditor->cls().app);
        // The name moves right by the icon and the gap, the same room layout counted in iconwidth.
        textleft = box.right + 1 + kGap;
      }
      if (k < mNames.size() && mNames[k])
        GDIdrawText(dc, textleft, r.top + (r.bottom - r.top + 1 - height) / 2,
                    reinterpret_cast<const uchar*>(t.name.data()),
                    static_cast<int16_t>(std::min<size_t>(t.name.size(), INT16_MAX)), kJstLeft);
    }
    // The selected tool's design highlight.
    if (t.unique == mEditor->selected() && t.unique != 0)
      theme::frame(dc, qrect{r.top - 2, r.left - 2, r.bottom + 2, r.right + 2}, theme::kRing, 2);
  }
  // Ends the text begun before the loop, with the same spec, once all tools are drawn.
  GDIendText(dc, &spec);
}
