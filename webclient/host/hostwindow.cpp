// The host's window over the window layer's top-level window: its back
// buffer painted by the current form and shown, and SDL's mouse and key
// events turned into the framework's input calls.

#include "webclient/host/hostwindow.h"

#include <SDL.h>
#include <cairo.h>

#include <cctype>

#include "core/util/keys.h"
#include "platform/keyboard.h"
#include "platform/oswindow.h"
#include "webclient/twexdrag.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"

hostwindow::hostwindow(tTWEXinst* inst) : mInst(inst) {}
hostwindow::~hostwindow() = default;

bool hostwindow::refresh() {
  tTWEXform* form = mInst ? mInst->currentForm() : nullptr;
  if (!form) return false;
  const qrect r{40, 40, 40 + form->height - 1, 40 + form->width - 1};
  if (!mWindow) mWindow = std::make_unique<OSwindow>(r, 0);
  else if (mWindow->width() != form->width || mWindow->height() != form->height) mWindow->setbounds(r);
  mWindow->settitle(form->title().empty() ? "zemra-webclient" : form->title());
  cairo_t* cr = cairo_create(mWindow->backbuffer());
  form->paint(cr);
  cairo_destroy(cr);
  if (mWindow->visible()) mWindow->present();
  return true;
}

void hostwindow::show() {
  if (!mWindow) return;
  mWindow->show(true);
  mWindow->present();
}

bool hostwindow::handle(const SDL_Event& e) {
  // The Control key's state, which a drag reads to hover.
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_MOUSEMOTION)
    setkeystate(kKeyPhysicalControl, (SDL_GetModState() & KMOD_CTRL) != 0);
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED && mWindow) mWindow->present();
      // The keyboard comes to the window or goes.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        mInst->activate(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
      // A window made larger or smaller: the form's floating objects follow.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && mInst && mInst->currentForm())
        mInst->currentForm()->resize(e.window.data1, e.window.data2);
      break;
    case SDL_MOUSEMOTION:
      if ((e.motion.state & SDL_BUTTON_LMASK) && mInst->mouseDrag(e.motion.x, e.motion.y)) break;
      if (!mInst->mouseMoved(e.motion.x, e.motion.y, static_cast<int64_t>(SDL_GetTicks64()))) return true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_RIGHT) mInst->rightButton(e.button.x, e.button.y);
      if (e.button.button != SDL_BUTTON_LEFT) break;
      if (e.button.clicks == 2 && mInst->doubleClick(e.button.x, e.button.y)) break;
      mInst->click(e.button.x, e.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) mInst->mouseUp(e.button.x, e.button.y);
      break;
    case SDL_TEXTINPUT:
      mInst->typeText(e.text.text);
      break;
    case SDL_KEYDOWN: {
      // The editing keys the framework takes, by the key's symbol.
      static const struct {
        SDL_Keycode sym;
        int32_t key;
      } keys[] = {{SDLK_BACKSPACE, tTWEXinst::kKeyBackspace}, {SDLK_RETURN, tTWEXinst::kKeyReturn},
                  {SDLK_KP_ENTER, tTWEXinst::kKeyReturn},     {SDLK_ESCAPE, tTWEXinst::kKeyEscape},
                  {SDLK_LEFT, tTWEXinst::kKeyLeft},           {SDLK_RIGHT, tTWEXinst::kKeyRight},
                  {SDLK_UP, tTWEXinst::kKeyUp},               {SDLK_DOWN, tTWEXinst::kKeyDown}};
      // A letter or digit with the command key (Control), or the delete
      // key: perhaps an edit command of the current field.
      const SDL_Keycode sym = e.key.keysym.sym;
      const Uint16 mod = e.key.keysym.mod;
      if (sym == SDLK_DELETE) mInst->commandKey(vkDelete, qkey::kVirtual);
      if ((mod & KMOD_CTRL) && sym < 128 && std::isalnum(static_cast<int>(sym)))
        mInst->commandKey(static_cast<uint8_t>(std::toupper(static_cast<int>(sym))),
                          static_cast<uint16_t>(qkey::kPlatform | qkey::kControl | ((mod & KMOD_SHIFT) ? qkey::kShift : 0) |
                                                ((mod & KMOD_ALT) ? qkey::kOption : 0)));
      if (e.key.keysym.sym == SDLK_TAB)
        mInst->key((e.key.keysym.mod & KMOD_SHIFT) ? tTWEXinst::kKeyShiftTab : tTWEXinst::kKeyTab);
      for (const auto& k : keys)
        if (e.key.keysym.sym == k.sym) mInst->key(k.key);
      break;
    }
    default:
      break;
  }
  refresh();
  return true;
}

bool hostwindow::tick() {
  const auto now = static_cast<int64_t>(SDL_GetTicks64());
  const bool tip = mInst->tipTick(now);
  // (A drag resting at a pane's edge scrolls it.)
  if (!twexdrag::tick(now) && !tip) return false;
  refresh();
  return true;
}

bool hostwindow::writePng(const std::string& path) const {
  tTWEXform* form = mInst ? mInst->currentForm() : nullptr;
  if (!form) return false;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, form->width, form->height);
  cairo_t* cr = cairo_create(s);
  form->paint(cr);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}
