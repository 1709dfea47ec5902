#include "platform/errors.h"

#include "core/text/strxxx.h"
#include "core/text/number.h"
#include "core/util/resources.h"

void gerror(int32_t code, const strxxx* text) {
  std::string extra;
  if (text) extra.assign(reinterpret_cast<const char*>(text->chars()), text->len());
  throw zmfatal(code, std::move(extra));
}

void merror() { gerror(kErrNoMemory); }

std::string fatalmessage(const zmfatal& err) {
  str255 s;
  if (!err.extra().empty())
    s.set(err.extra().data(), static_cast<short>(err.extra().size() > 255 ? 255 : err.extra().size()), kCsetPlatform);
  else
    rstr(err.code(), s);
  if (s.len() == 0) {
    s.set("error ", kCsetPlatform);
    str15 num;
    stri(err.code(), num);
    s.concat(num);
  }
  str255 msg;
  rstr(236, msg);
  if (msg.len() == 0 || msg.pos('$', kCsetNeutral) == 0) return std::string(reinterpret_cast<const char*>(s.chars()), s.len());
  msg.insertstr(s);
  return std::string(reinterpret_cast<const char*>(msg.chars()), msg.len());
}
