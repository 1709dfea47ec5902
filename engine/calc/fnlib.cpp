// The dispatcher of the built-in function library: sorts function numbers
// into their groups and hands each call to its group's function.

#include "engine/calc/fnlib.h"

#include "core/value/fldval.h"
#include "engine/calc/calcrec.h"

namespace {

enum class group {
  none, binary, difference, text, annuity, list, date, utc, timezone, format, style, env, external, bundle, message,
  system, sqlnames, picture
};

group groupof(int16_t number) {
  if ((number >= 128 && number <= 150) || number == 180) return group::binary;
  switch (number) {
    case 77: case 78:
      return group::annuity;
    case 85: case 86: case 160: case 161:
      return group::difference;
    case 20: case 27: case 28: case 29: case 34: case 35: case 36: case 73:
      return group::date;
    case 190: case 191:
      return group::utc;
    case 196: case 197: case 198:
      return group::timezone;
    case 181:
      return group::format;
    case 199: case 200: case 201:
      return group::env;
    case 84:
      return group::external;
    case 170: case 192: case 193: case 195:
      return group::bundle;
    case 173:
      return group::message;
    case 159:
      return group::style;
    case 40: case 41:
      return group::list;
    case 26: case 72: case 76: case 154: case 155: case 162: case 176: case 177:
    case 102: case 103: case 168: case 169:
      return group::text;
    case 101: case 151: case 152: case 153: case 163: case 178: case 179:
      return group::system;
    case 87: case 88: case 89: case 90: case 91: case 100:
      return group::sqlnames;
    case 164: case 165: case 166: case 167: case 171:
      return group::picture;
    default:
      return group::none;
  }
}

}  // namespace

bool islibfunc(int16_t number) { return groupof(number) != group::none; }

int16_t evallibfunc(calcrec& c, int16_t number, int16_t first) {
  switch (groupof(number)) {
    case group::binary:
      return fnbinary(c, number, first);
    case group::difference:
      return fnbindiff(c, number, first);
    case group::text:
      return fntext(c, number, first);
    case group::annuity:
      return c.evalann(first, number == 78 ? 1 : 0);
    case group::list:
      return c.evallist(number, first);
    case group::date:
      return c.evaldate(number, first);
    case group::utc:
      return c.evalUtcFunction(number, first);
    case group::timezone:
      return c.evalTzFunction(number, first);
    case group::format: {
      // A missing value formats as an empty one.
      exfldval args[2];
      args[0] = c.slot(first);
      if (c.gettop() >= first + 1) args[1] = c.slot(static_cast<int16_t>(first + 1));
      exfldval scratch;
      const int16_t err = c.evalFormatFunction(args, scratch);
      c.slot(first) = scratch;
      c.slot(first).makemine1();
      return err;
    }
    case group::style:
      return c.evalStyleFunction(first);
    case group::env:
      return c.evalEnvFunction(number, first);
    case group::external:
      return c.evalextfunc(number, first);
    case group::bundle:
      switch (number) {
        case 170: return c.readversionFunction(first);
        case 192: return c.compressBundleFunction(first);
        case 193: return c.extractBundleFunction(first);
        default: return c.getCompressedBundleFilenameFunction(first);
      }
    case group::message:
      return c.webmessageFunction(first);
    case group::system:
      return fnsystem(c, number, first);
    case group::sqlnames:
      return fnsqlnames(c, number, first);
    case group::picture:
      return fnpicture(c, number, first);
    case group::none:
      break;
  }
  return kErrCalcNoFunction;
}
