// The toolbar class editor's window: its tools laid out and painted as the
// design toolbar shows them, and the presses and keys that select and
// delete them.

#include "menus/tooleditwindow.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "core/util/resources.h"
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

constexpr int32_t kPad = 8, kGap = 4, kEdgeRoom = 6, kTop = 5, kLeast = 36, kSeparator = 8, kLeastWidth = 120;
constexpr uint32_t kText = 0x000000, kInherited = 0x909090, kBack = 0xF4F4F4;

// The editor's texts are drawn as the toolbars' are.
GDItextSpecStruct editspec() { return dockwindow::toolspec(); }

}  // namespace

tooleditwindow::tooleditwindow(std::unique_ptr<tooleditor> editor, const qpoint& at)
    : mEditor(std::move(editor)), mAt(at) {
  refresh();
}

tooleditwindow::~tooleditwindow() {
  HWNDstruct* const h = mHwnd;
  mHwnd = nullptr;
  if (WNDisValid(h)) WNDdestroyWindow(h);
}

void tooleditwindow::layout() {
  mRects.clear();
  const GDItextSpecStruct spec = editspec();
  int32_t x = kEdgeRoom;
  for (const tooleditor::tool& t : mEditor->tools()) {
    const int32_t w = t.type == kToolSeparator
                          ? kSeparator
                          : std::max(kLeast, menutextwidth(t.name, t.name.size(), spec) + 2 * kPad);
    mRects.push_back(qrect{kTop, x, kHeight - 1 - kTop, x + w - 1});
    x += w + kGap;
  }
  mWidth = std::max(kLeastWidth, x + kEdgeRoom);
}

void tooleditwindow::refresh() {
  layout();
  const qrect r{mAt.v, mAt.h, mAt.v + kHeight - 1, mAt.h + mWidth - 1};
  if (mOS == nullptr || mOS->bounds().right != r.right) {
    HWNDstruct* const h = mHwnd;
    mHwnd = nullptr;
    if (WNDisValid(h)) WNDdestroyWindow(h);
    mOS = std::make_unique<OSwindow>(r, 0);
    qrect local{0, 0, kHeight - 1, mWidth - 1};
    WNDborderStruct none;
    mHwnd = doCreateWindow(nullptr, mOS.get(), kWSvisible, 0, this, &local, &none);
    WNDshowTopLevel(mOS.get(), true);
  }
  if (WNDisValid(mHwnd)) WNDinvalidateRect(mHwnd, nullptr);
}

bool tooleditwindow::take(const SDL_Event& e) {
  if (mOS == nullptr) return false;
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.windowID == mOS->id()) {
    int32_t picked = 0;
    for (size_t k = 0; k < mRects.size(); k++) {
      const qrect& r = mRects[k];
      if (e.button.x >= r.left && e.button.x <= r.right && e.button.y >= r.top && e.button.y <= r.bottom)
        picked = mEditor->tools()[k].unique;
    }
    mEditor->select(picked);
    refresh();
    return true;
  }
  if (e.type != SDL_KEYDOWN || e.key.windowID != mOS->id()) return false;
  switch (e.key.keysym.sym) {
    case SDLK_LEFT: mEditor->selectprevious(); break;
    case SDLK_RIGHT: mEditor->selectnext(); break;
    case SDLK_DELETE: {
      // The tool after it is selected next, if there is one.
      const auto& tools = mEditor->tools();
      const auto at = std::find_if(tools.begin(), tools.end(),
                                   [&](const tooleditor::tool& t) { return t.unique == mEditor->selected(); });
      const int32_t after = at != tools.end() && std::next(at) != tools.end() ? std::next(at)->unique : 0;
      if (at == tools.end() || !mEditor->deletetool(at->unique)) {
        bellp();
        return true;
      }
      mEditor->select(after);
      break;
    }
    default: return false;
  }
  refresh();
  return true;
}

void tooleditwindow::paint(HDCstruct* dc, const qrect& client) {
  theme::fill(dc, client, kBack);
  theme::line(dc, client.left, client.bottom, client.right, client.bottom, theme::kEdge);
  GDItextSpecStruct spec = editspec();
  GDIstartText(dc, &spec);
  const int32_t height = GDIfontPart(&spec.font, 0, kFontPartHeight);
  const auto& tools = mEditor->tools();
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
      GDIdrawText(dc, r.left + kPad, r.top + (r.bottom - r.top + 1 - height) / 2,
                  reinterpret_cast<const uchar*>(t.name.data()),
                  static_cast<int16_t>(std::min<size_t>(t.name.size(), INT16_MAX)), kJstLeft);
    }
    // The selected tool's design highlight.
    if (t.unique == mEditor->selected() && t.unique != 0)
      theme::frame(dc, qrect{r.top - 2, r.left - 2, r.bottom + 2, r.right + 2}, theme::kRing, 2);
  }
  GDIendText(dc, &spec);
}
