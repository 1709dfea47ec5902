// The built-in answers of the application shell's service and the functions
// that ask the installed one.

#include "core/iface/appsvc.h"

#include "core/util/service.h"

void appservice::seterrcode(int32_t) {}
int32_t appservice::geterrcode() { return 0; }
bool appservice::isdevelopment() { return false; }
bool appservice::noyes(int32_t, uchar) { return false; }
bool appservice::noyestext(int32_t message, const strxxx&, uchar icon) { return noyes(message, icon); }
void appservice::oktext(int32_t, const strxxx&) {}
void appservice::workwind(tqfld*, uchar, uchar, int32_t, strxxx*, int32_t, uchar, strxxx*) {}
bool appservice::isworkwind() { return false; }
void appservice::workinc(int32_t, uchar, uchar) {}
void appservice::workclose() {}

namespace {
serviceslot<appservice> gSlot;
appservice& service() { return gSlot.get(); }
}  // namespace

appservice* setappservice(appservice* s) { return gSlot.set(s); }

void setrterror(int32_t code) { service().seterrcode(code); }
int32_t getrterror() { return service().geterrcode(); }
bool isdevelopment() { return service().isdevelopment(); }
bool noyesWithIcon(int32_t message, uchar icon) { return service().noyes(message, icon); }
bool noyesText(int32_t message, const strxxx& text, uchar icon) { return service().noyestext(message, text, icon); }
void okText(int32_t message, const strxxx& text) { service().oktext(message, text); }
void workwind(tqfld* field, uchar breakAllowed, uchar a, int32_t messageNumber, strxxx* text, int32_t b, uchar c,
              strxxx* d) {
  service().workwind(field, breakAllowed, a, messageNumber, text, b, c, d);
}
bool isworkwind() { return service().isworkwind(); }
void workinc(int32_t step, uchar a, uchar b) { service().workinc(step, a, b); }
void workclose() { service().workclose(); }
