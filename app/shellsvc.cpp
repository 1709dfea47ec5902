// The application shell's answers to the layers below it (the runtime's
// error code, the development flag, questions to the user, the working
// message, the texts of menu lines), installed when the program is loaded.

#include <new>

#include "app/copyright.h"
#include "app/firstlibs.h"
#include "app/helpbar.h"
#include "app/menunames.h"
#include "app/menuref.h"
#include "app/prefs.h"
#include "app/qappn.h"
#include "app/qrtime.h"
#include "app/sqcrtime.h"
#include "app/workwind.h"
#include "core/iface/locptype.h"
#include "core/iface/appsvc.h"
#include "menus/messwind.h"

namespace {

// A method asking or telling the user while the first libraries still open
// is one of their start-up methods: the start-up window goes first, so that
// it does not stand behind the box the user is to answer.
void endstartupforbox() {
  if (!firstappndone) doEndStartupProgress();
}

class shellservice final : public appservice {
 public:
  void seterrcode(int32_t code) override { qrtime::seterrcode(code); }
  void seterrcodetext(int32_t code, const strxxx& text) override { qrtime::seterrcode(code, &text); }
  int32_t geterrcode() override { return qrtime::geterrcode(); }
  bool isdevelopment() override { return qrtime::isdevelopment(); }
  bool isquorvel() override { return qappn::quorvel != 0; }
  bool edwcoption() override { return ::edwcoption(); }
  bool noyes(int32_t message, uchar icon) override { return asknoyes(message, icon); }
  bool noyestext(int32_t message, const strxxx& text, uchar icon) override {
    return asknoyestext(message, text, icon);
  }
  bool noyesbox(int32_t message, const strxxx& text, uchar icon, int32_t boxtext, bool& ticked) override {
    return asknoyesbox(message, text, icon, boxtext, ticked);
  }
  // With a display a message is a drawn box; without one it goes to the
  // standard error stream.
  void oktext(int32_t, const strxxx& text) override {
    if (bool yes = false; !boxshown(kMessOk, str255(), text, 0, 0, yes)) askmessage(0, str255(), text);
  }
  void messtext(int32_t message, const strxxx& text, uchar beep) override {
    mess(text, static_cast<short>(message), beep);
  }
  // What a method shows or asks is a drawn box with a display; without one
  // it is its output and goes to the standard output.
  bool usrmessage(short kind, const strxxx& title, const strxxx& text, uchar, uchar icon, uchar bell) override {
    endstartupforbox();
    if (bool yes = false; boxshown(kind, title, text, icon, bell, yes)) return yes;
    return askmessage(kind, title, text, stdout);
  }
  // A box shows at most 255 characters; the terminal shows them all.
  bool usrmessagewhole(short kind, const strxxx& title, const std::string& text, uchar, uchar icon,
                        uchar bell) override {
    endstartupforbox();
    if (bool yes = false; boxshown(kind, title, text, icon, bell, yes)) return yes;
    return askmessage(kind, title, text, stdout);
  }
  // A kind names its animation in the kind table; kind 0 reads it from the
  // title.
  void workwind(tqfld*, uchar cancel, uchar count, int32_t messageNumber, strxxx* text, int32_t kind,
                uchar noTitle, strxxx* title) override {
    if (kind == 0) {
      workopen(cancel, messageNumber, text, noTitle ? nullptr : title, count);
      return;
    }
    const str255 spec(workspecforkind(kind, title, noTitle != 0).c_str(), kCsetNative);
    workopen(cancel, messageNumber, text, &spec, count);
  }
  bool isworkwind() override { return workshown(); }
  // Cancel reaches the running method through the break test, not here:
  // the answer is the animation's error.
  int32_t workinc(int32_t step, uchar add, uchar count) override {
    const int32_t error = workcount(step, add, count);
    workinv();
    return error;
  }
  void workmess(const strxxx& text, const strxxx* title) override { worktext(text, title); }
  void workclose() override { workshut(); }
  bool menulinetext(uchar lines, const classref& menu, short line, strxxx& text) override {
    short ref = 0;
    return getmenulinetext(lines, menu, line, text, ref);
  }
  bool builtinmenu(const strxxx& name, classref& menu) override {
    fmtref found = menu;
    const bool ok = name.len() > 1 && name[1] == '*' && findmenuname(locptype{}, name, nullptr, found);
    menu = found;
    return ok;
  }
  bool builtinmenuline(const classref& menu, short line, short& id) override {
    str255 text;
    id = 0;
    return menu.app == nullptr && getmenulinetext(menu, line, text, id);
  }
  void builtinmenuname(int32_t number, strxxx& name) override {
    str255 shown;
    getmenuname(fmtref{nullptr, number}, shown);
    name.set(shown);
  }
  void helpstring(const strxxx& text) override { helpbar::writeHelpString(text); }
};

// Before main runs: every layer may report errors from its first call on.
// The shell's service is built in place and never destroyed, so that it
// answers calls made while other statics go, and another service installed
// for a while does not leave it unreachable.
alignas(shellservice) unsigned char gShellService[sizeof(shellservice)];
const bool kInstalled = (setappservice(new (gShellService) shellservice), true);

}  // namespace
