// The built-in answers of the application shell's service and the functions
// that ask the installed one.

#include "core/iface/appsvc.h"

#include <algorithm>

#include "core/text/strxxx.h"
#include "core/util/service.h"

// Backs the plain functions that lower layers call with one replaceable appservice object, and
// supplies the base answers used when no other is installed. The forwarding functions fetch the
// service from the slot on every call, so a newly installed one answers from the next call on.
// Some base answers call a simpler virtual of the same object, so a service that overrides only
// the simple form is still reached through the richer ones. The working-message functions also
// maintain wwcmd, while getparmpos is a parser that asks the service nothing.
void appservice::seterrcode(int32_t) {}
void appservice::seterrcodetext(int32_t code, const strxxx&) { seterrcode(code); }
int32_t appservice::geterrcode() { return 0; }
bool appservice::isdevelopment() { return false; }
bool appservice::isquorvel() { return false; }
bool appservice::edwcoption() { return true; }
bool appservice::noyes(int32_t, uchar) { return false; }
bool appservice::noyestext(int32_t message, const strxxx&, uchar icon) { return noyes(message, icon); }
// Falls through noyestext to noyes, so overriding noyes alone answers all three forms; boxtext is
// dropped on the way. ticked is written before the question, so the caller can read it whatever
// the answer.
bool appservice::noyesbox(int32_t message, const strxxx& text, uchar icon, int32_t, bool& ticked) {
  ticked = false;
  return noyestext(message, text, icon);
}
void appservice::oktext(int32_t, const strxxx&) {}
void appservice::messtext(int32_t, const strxxx&, uchar) {}
void appservice::helpstring(const strxxx&) {}
// Clearing text keeps a caller that reuses one string over several lines from showing the previous
// line's text again.
bool appservice::menulinetext(uchar, const classref&, short, strxxx& text) {
  text.clear();
  return false;
}
bool appservice::builtinmenu(const strxxx&, classref&) { return false; }
bool appservice::builtinmenuline(const classref&, short, short&) { return false; }
void appservice::builtinmenuname(int32_t, strxxx& name) { name.clear(); }
bool appservice::usrmessage(short, const strxxx&, const strxxx&, uchar, uchar, uchar) { return false; }
bool appservice::usrmessagewhole(short kind, const strxxx& title, const std::string& text, uchar caution, uchar icon,
                                 uchar bell) {
  str255 shown;
  // The length is capped while it is still a size_t, because a short cannot hold every size: 40000
  // would turn negative in the cast. With the cap, 300 bytes give 255 and 20 bytes give 20.
  shown.set(text.data(), static_cast<short>(std::min<size_t>(text.size(), 255)), kCsetNative);
  return usrmessage(kind, title, shown, caution, icon, bell);
}
void appservice::workwind(tqfld*, uchar, uchar, int32_t, strxxx*, int32_t, uchar, strxxx*) {}
bool appservice::isworkwind() { return false; }
int32_t appservice::workinc(int32_t, uchar, uchar) { return 0; }
void appservice::workmess(const strxxx&, const strxxx*) {}
void appservice::workclose() {}

tqcmd* wwcmd = nullptr;

namespace {
// Private to this file, so setappservice is the only way to change which service answers.
serviceslot<appservice> gSlot;
appservice& service() { return gSlot.get(); }
}  // namespace

appservice* setappservice(appservice* s) { return gSlot.set(s); }

void setrterror(int32_t code) { service().seterrcode(code); }
void setrterror(int32_t code, const strxxx& text) { service().seterrcodetext(code, text); }
int32_t getrterror() { return service().geterrcode(); }
bool isdevelopment() { return service().isdevelopment(); }
bool isquorvel() { return service().isquorvel(); }
bool appedwcoption() { return service().edwcoption(); }
bool noyesWithIcon(int32_t message, uchar icon) { return service().noyes(message, icon); }
bool noyesText(int32_t message, const strxxx& text, uchar icon) { return service().noyestext(message, text, icon); }
bool noyesBox(int32_t message, const strxxx& text, uchar icon, int32_t boxtext, bool& ticked) {
  return service().noyesbox(message, text, icon, boxtext, ticked);
}
void okText(int32_t message, const strxxx& text) { service().oktext(message, text); }
void messText(int32_t message, const strxxx& text, uchar beep) { service().messtext(message, text, beep); }
void helpString(const strxxx& text) { service().helpstring(text); }
bool menulinetext(uchar lines, const classref& menu, short line, strxxx& text) {
  return service().menulinetext(lines, menu, line, text);
}
bool builtinmenu(const strxxx& name, classref& menu) { return service().builtinmenu(name, menu); }
bool builtinmenuline(const classref& menu, short line, short& id) { return service().builtinmenuline(menu, line, id); }
void builtinmenuname(int32_t number, strxxx& name) { service().builtinmenuname(number, name); }
bool usrMessageWindow(short kind, const strxxx& title, const strxxx& text, uchar caution, uchar icon, uchar bell) {
  return service().usrmessage(kind, title, text, caution, icon, bell);
}
bool usrMessageWindow(short kind, const strxxx& title, const std::string& text, uchar caution, uchar icon, uchar bell) {
  return service().usrmessagewhole(kind, title, text, caution, icon, bell);
}
void workwind(tqfld* field, uchar cancel, uchar count, int32_t messageNumber, strxxx* text, int32_t kind,
              uchar noTitle, strxxx* title) {
  // Cleared before the service opens the message, so the run that opened a replaced message is not
  // taken for the new one's opener. A caller must therefore set wwcmd after this returns; a value
  // set earlier is lost.
  wwcmd = nullptr;
  service().workwind(field, cancel, count, messageNumber, text, kind, noTitle, title);
}
bool isworkwind() { return service().isworkwind(); }
int32_t workinc(int32_t step, uchar add, uchar count) { return service().workinc(step, add, count); }
void workmess(const strxxx& text, const strxxx* title) { service().workmess(text, title); }
void workclose() {
  // Cleared whether or not a message is shown, so no pointer to a method run outlasts the close.
  wwcmd = nullptr;
  service().workclose();
}

// Looks only at the text's shape and converts no number. For "Copy/50,2" the last slash is at
// index 4, the text up to the comma is "50", and the result is 5.
short getparmpos(const strxxx& title) {
  const std::string_view t = title.view();
  const size_t slash = t.rfind('/');
  if (slash == std::string_view::npos) return 0;
  const std::string_view rest = t.substr(slash + 1);
  // The comma is required: "Copy/50" gives 0, so a title that merely ends in a slash and a number
  // is not split.
  const size_t comma = rest.find(',');
  if (comma == std::string_view::npos) return 0;
  std::string_view number = rest.substr(0, comma);
  // One leading minus is accepted, so "-5" passes; "-" alone leaves nothing and gives 0, and "--5"
  // fails at the second minus.
  if (!number.empty() && number[0] == '-') number.remove_prefix(1);
  if (number.empty()) return 0;
  // Testing digits for a non-zero one avoids overflow however long the number is; "000" leaves
  // this false and gives 0.
  bool nonzero = false;
  for (const char ch : number) {
    if (ch < '0' || ch > '9') return 0;
    if (ch != '0') nonzero = true;
  }
  // Adding 1 makes the position count from 1, which keeps 0 free to mean no parameters even when
  // the slash is the first character.
  return nonzero ? static_cast<short>(slash + 1) : 0;
}
