// The objects of a report section turned into print objects: the value of
// each field (calculations, totals, value maps, null and empty rules,
// number formatting), the text, picture and shape objects made of them,
// and the placing of an object on its line.

#include <string>

#include "core/iface/calcsvc.h"
#include "core/iface/tqtrans.h"
#include "core/iface/dmc.h"
#include "core/text/dispfmt.h"
#include "core/text/machine.h"
#include "core/text/number.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "print/prijob.h"
#include "fields/linestyle.h"
#include "print/tqprintrep.h"

namespace {

constexpr int32_t kResNullText = 25015;
constexpr size_t kMapKeyMax = 240;
// The character a positive number takes in place of the closing
// parenthesis, so that it lines up with the negative ones.
constexpr char kParenSpace = static_cast<char>(202);

std::string textof(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetNative, p, n, lock, 0);
  return p != nullptr && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

void settext(fldval& v, const std::string& s) {
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
}

// A text that reads as a number: optional sign, digits, one decimal point,
// an exponent.
bool readsasnumber(const std::string& s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == static_cast<char>(dpch) && !point) {
      point = true;
    } else if ((c == 'e' || c == 'E') && digits) {
      size_t j = i + 1;
      if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
      if (j == s.size()) return false;
      for (; j < s.size(); ++j)
        if (s[j] < '0' || s[j] > '9') return false;
      return true;
    } else {
      return false;
    }
  }
  return digits;
}

// Options 20 and 21 on a number's text.
std::string formatnumber(std::string s, bool thousands, bool parentheses) {
  std::string t;
  for (char c : s)
    if (c != ' ') t += c;
  if (!readsasnumber(t)) return s;
  const bool negative = !t.empty() && t[0] == '-';
  std::string body = negative || (!t.empty() && t[0] == '+') ? t.substr(1) : t;
  if (thousands) {
    size_t end = body.find(static_cast<char>(dpch));
    if (end == std::string::npos) end = body.find_first_of("eE");
    if (end == std::string::npos) end = body.size();
    std::string out = body.substr(end);
    size_t count = 0;
    for (size_t i = end; i-- > 0;) {
      out.insert(out.begin(), body[i]);
      if (++count % 3 == 0 && i > 0) out.insert(out.begin(), static_cast<char>(coch));
    }
    body = out;
  }
  if (parentheses) return negative ? "(" + body + ")" : body + kParenSpace;
  return negative ? "-" + body : body;
}

// A value map "default/key=value/...": the value of key, else the default.
std::string mapvalue(const std::string& map, std::string key) {
  if (key.size() > kMapKeyMax) key.resize(kMapKeyMax);
  const std::string want = "/" + key + "=";
  const size_t at = map.find(want);
  if (at != std::string::npos) {
    const size_t from = at + want.size();
    const size_t to = map.find('/', from);
    return map.substr(from, to == std::string::npos ? std::string::npos : to - from);
  }
  return map.substr(0, map.find('/'));
}

// Null or empty for the suppression of lines and sections.
bool isblank(fldval& v) {
  if (v.isnull()) return true;
  switch (v.gettype()) {
    case kNumber: {
      double x = 0;
      short dp = 0;
      v.getnum(x, dp);
      return zerocmp(x, dp) == 0;
    }
    case kInteger: return v.getlong() == 0;
    case kPicture: return v.getbinlen() == 0;
    default: return textof(v).empty();
  }
}

}  // namespace

short tqprintRep::getf(int32_t object, uchar format, fldval& value, int32_t* colour) {
  value = qnil;
  if (colour != nullptr) *colour = 0;
  wrinfotype& o = mObjs.objs[static_cast<size_t>(object)];
  const locptype& loc = instloc();
  const int32_t n = static_cast<int32_t>(o.calc.size());
  switch (o.type) {
    case kRepField: case kRepFieldNoWrap: break;
    case kRepText:
      if (n > 0)
        calcsvc::evalcalc(transof(&loc), loc, o.calckind, o.calc.data(), n, kCharacter, 0, value);
      else
        value.setchar(qnil, 0);
      return 0;
    default:
      return 0;
  }
  if (o.opt(kOptCalculated)) {
    if (o.data.isempty1()) {
      if (n > 0) calcsvc::evalcalc(transof(&loc), loc, o.calckind, o.calc.data(), n, 127, 255, value);
    } else {
      if (n > 0 && calcsvc::evalcalc(transof(&loc), loc, o.calckind, o.calc.data(), n, 127, 255, value) == 0)
        dmcPutfval(o.data, value);
      value = qnil;
      dmcGetfval(o.data, 127, 255, value);
    }
  } else {
    if (o.data.isempty1()) {
      value.setchar(qnil, 0);
    } else {
      const bool total = o.opt(kOptTotalled) && ((mPrintKind >= kSecSubtotal9 && mPrintKind <= kSecSubtotal1) ||
                                                 mPrintKind == kSecTotals);
      if (!total || !gettotalvalue(&o.data, static_cast<short>(o.totalfn > 0 ? o.totalfn : 1), 0, value)) {
        value = qnil;
        dmcGetfval(o.data, 127, 255, value);
      }
    }
    if (n > 0) {
      fldval map;
      if (calcsvc::evalcalc(transof(&loc), loc, o.calckind, o.calc.data(), n, kCharacter, 0, map) == 0) {
        const std::string m = textof(map);
        if (m.find('/') != std::string::npos && m.find('=') != std::string::npos)
          settext(value, mapvalue(m, textof(value)));
        else
          value = map;
        value.makemine1();
      }
    }
  }
  value.makemine1();
  if (mParms.flags & grttype::kExport) return 0;
  if (value.isnull() && o.opt(kOptNullText)) {
    str255 text;
    rstr(kResNullText, text);
    value.setchar(text, 0);
  }
  const short code = static_cast<short>((o.opt(kOptSuppressLine) ? 1 : 0) + (o.opt(kOptSuppressSection) ? 2 : 0));
  if (code != 0 && isblank(value)) return code;
  if (format) {
    // The display format turns the value into its text (and may name the
    // colour it shows in); an invalid format leaves the value as it is.
    int32_t named = 0;
    if (!o.format.empty()) {
      fldval work = value;
      work.makemine1();
      str255 text;
      uchar formatted = 0;
      getchar(work, text, o.format, o.formatmode, formatted, named, 0);
      if (formatted) value.setchar(text, 0);
    }
    if (colour != nullptr) *colour = named;
    if (named == 0 && (o.opt(kOptThousands) || o.opt(kOptParentheses))) {
      const std::string t = textof(value);
      if (readsasnumber(t) || readsasnumber(std::string(t.begin(), t.end())))
        settext(value, formatnumber(t, o.opt(kOptThousands), o.opt(kOptParentheses)));
    }
    if (o.opt(kOptNoRepeat)) {
      for (short level = 1; level <= grttype::kLevels; ++level) {
        const fldfnxn& ref = mParms.sortfields.items[level].ref;
        if (ref.isempty1() || !(mBreakFlags[level] & 0x04)) continue;
        fldfnxn a(ref), b(o.data);
        if (fldfnxn::fnequal(a.loc, a.getfn1(), b.loc, b.getfn1()) && a.getxn1() == b.getxn1()) value.setchar(qnil, 0);
      }
    }
    if (o.opt(kOptHidden)) value.setchar(qnil, 0);
  }
  return 0;
}

short tqprintRep::addfield(const qpripos& line, int32_t object, qpripos& objectPos) {
  const wrinfotype& o = mObjs.objs[static_cast<size_t>(object)];
  qpripos pos = line;
  pos.rect.left = line.rect.left + repThouToUnits(o.left);
  pos.rect.top = line.rect.top + repPointsToUnits(o.offset);
  pos.rect.right = line.rect.left + repThouToUnits(o.left) + repThouToUnits(o.width) - 1;
  if (o.height > 0 || o.type == kRepLine)
    pos.rect.bottom = pos.rect.top + repPointsToUnits(o.height) - 1;
  else
    pos.rect.bottom = pos.rect.top + o.height - 1;  // minus the lines, resolved by the font
  fldval value;
  int32_t colour = 0;
  if (o.isdata() || o.type == kRepPicture) {
    if (const short code = getf(object, 1, value, &colour)) return code;
  }
  // The object's own print method, given its place and value, may print
  // it itself.
  if (hasprintmethod(object)) {
    fldval where;
    positionrow(pos, where);
    fldval* parms[2] = {&where, &value};
    fldval answer;
    const bool ran = customattrib(object, kMsgPrintObject, parms, 2, &answer);
    if (!isvalid(this)) return 0;
    if (ran && answer.getbool() == kBoolTrue) {
      objectPos = pos;
      return 0;
    }
  }
  objectPos = pos;
  addfield(object, value, objectPos, colour);
  return 0;
}

void tqprintRep::addfield(int32_t object, fldval& value, qpripos& pos, int32_t colour) {
  const wrinfotype& o = mObjs.objs[static_cast<size_t>(object)];
  if (o.opt(kOptHidden)) return;
  PRIobjectStruct p;
  p.ref = static_cast<uint32_t>(o.ident);
  p.value = &value;
  p.pos = pos;
  if (o.type == kRepComponentField || o.type == kRepComponent) {
    // Drawn by its component when the device outputs it.
    if (o.component.get() == nullptr) return;
    p.flags2 |= PRIobjectStruct::k2KeepOnPage;
    if (!prepExtObj(o, p) || !isvalid(this)) return;
    seterror(static_cast<int32_t>(PRIaddObject(jobParms.job, &p)));
    pos = p.pos;
    return;
  }
  switch (o.type) {
    case kRepField: case kRepFieldNoWrap: case kRepText: {
      p.kind = kPriText;
      p.spec.font = o.font;
      p.spec.style = o.style;
      p.spec.just = static_cast<uchar>(o.just == 3 ? 0 : o.just);
      // A display format's colour, else the object's own.
      if (colour != 0) p.spec.colour = static_cast<uint32_t>(colour);
      else if (o.textcolour != 0) p.spec.colour = o.textcolour;
      const int32_t fh = fontHeight(&o.font);
      const bool wrapAsked = o.opt(kOptWraps) || o.just == 3;
      bool wraps = false;
      if (pos.rect.bottom < pos.rect.top) {
        // A height of minus n: n lines of the font.
        const int32_t lines = pos.rect.top - pos.rect.bottom - 1;
        wraps = o.type != kRepFieldNoWrap && (lines > 1 || wrapAsked);
        pos.rect.bottom = pos.rect.top + (lines > 0 ? lines : 1) * fh - 1;
        p.pos = pos;
      } else {
        wraps = o.type != kRepFieldNoWrap && (wrapAsked || pos.rect.height() * 2 >= fh * 3);
        if (!wraps) p.pos.rect.bottom = p.pos.rect.top + fh - 1;
      }
      if (wraps) p.flags1 |= PRIobjectStruct::k1Wrap;
      if (o.opt(kOptSlides)) p.flags1 |= PRIobjectStruct::k1Slides;
      if (!o.opt(kOptFixedWidth)) p.flags1 |= PRIobjectStruct::k1WidthFromContent;
      if (wrapAsked) p.flags1 |= PRIobjectStruct::k1HeightFromContent;
      p.flags2 |= PRIobjectStruct::k2KeepOnPage | PRIobjectStruct::k2SectionGrows;
      break;
    }
    case kRepRoundRect: p.kind = kPriRoundRect; break;
    case kRepOval: p.kind = kPriOval; break;
    case kRepRect: p.kind = kPriRect; break;
    case kRepLine: p.kind = kPriLine; break;
    case kRepBorder: p.kind = kPriBorder; break;
    default: return;  // pictures are not drawn on these devices
  }
  if (o.isshape()) {
    p.fillpattern = o.fill.pattern;
    p.fillfore = o.fill.fore;
    p.fillback = o.fill.back;
    p.border = o.fill.border;
    // Drawn off screen first, but for a plain line.
    const bool dashed = o.fill.border.penpattern >= kPenDashFirst && o.fill.border.penpattern <= kPenDashLast;
    if (p.kind != kPriLine || dashed) p.flags1 |= PRIobjectStruct::k1Offscreen;
    if ((p.kind == kPriRect || p.kind == kPriRoundRect || p.kind == kPriOval) && o.fill.border.units) {
      // A hairline outline goes straight onto the device: the fill first,
      // with a pen that draws nothing, then the outline over it.
      PRIobjectStruct fill = p;
      fill.border.penwidth = 1;
      fill.border.penpattern = kPenNone;
      fill.border.pencolour = 0;
      fill.border.units = 0;
      seterror(static_cast<int32_t>(PRIaddObject(jobParms.job, &fill)));
      p.fillpattern = kFillNone;
      p.flags1 &= static_cast<uchar>(~PRIobjectStruct::k1Offscreen);
    }
  }
  seterror(static_cast<int32_t>(PRIaddObject(jobParms.job, &p)));
  pos = p.pos;
}
