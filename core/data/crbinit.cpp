// Values a row's fields get from outside their record bytes: the initial
// values of the definition, applied lazily, and the system values that the
// rows of the data manager's hash files hold above field 60.

#include <cstring>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clfview.h"
#include "core/iface/clientsettings.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/iface/objectview.h"
#include "core/iface/tqtrans.h"
#include "core/text/dates.h"
#include "core/util/fldfnxn.h"
#include "platform/errors.h"
#include "platform/locale.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Hash values: 61 to 63, 69 to 230 and 239 upwards.
bool ishashnumber(short n) { return (n >= 61 && n <= 63) || (n >= 69 && n <= 230) || n >= 239; }

// Which of the client's three hash texts a number names (-1: none).
short hashtext(short n) { return n == 109 ? 0 : n == 110 ? 1 : n == 121 ? 2 : -1; }

}  // namespace

// ---------------------------------------------------------------------------
// Initial values

void crbtype::initfval(const locptype& loc, short i) {
  if (i == 0) {
    if (!mApplyInit) return;
    for (short n = 1; n <= mFcnt; n++)
      if (!(mFlds[n].flags & (crbfld::kSet | crbfld::kAltered))) initfval(loc, n);
    return;
  }
  if (i < 1) return;
  if (i > mFcnt) extendfcnt(i);
  crbfld& f = mFlds[i];
  const ffttype type = f.type;
  // The field counts as initialised from here on, so that reading it while
  // its initial value is worked out does not start again.
  f.flags |= crbfld::kSet;
  short kind = 16;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  if (mRdef && i <= mRdef->fldcnt()) mRdef->getinitval(i, kind, tokens, len, lock);
  if (len <= 0 || !tokens) {
    if (type == kObject) {
      initobject(loc, i, 0, nullptr);
    } else if (type == kList || type == kRow) {
      initlist(loc, i, 0, nullptr, 0, nullptr);
    }
  } else {
    // Evaluate from a copy: the definition's block may move meanwhile.
    handle text;
    if (!text.alloc(len)) merror();
    std::memcpy(text.data(), tokens, static_cast<std::size_t>(len));
    fldval* result = nullptr;
    tqtrans* trans = transof(&loc);
    if (trans) trans->evalcalc(loc, kind, text.data(), len, result);
    text.alloc(0);
    if (result) {
      fldval copy;
      copy = *result;
      if (copy.getkind() > fvExstr) copy.makemine1();
      if (type == kObject) {
        initobject(loc, i, 0, &copy);
      } else if (type == kList || type == kRow) {
        initlist(loc, i, 0, &copy, 1, nullptr);
      } else {
        putfval(i, copy, 1, 1, 0, nullptr);
      }
    }
  }
  f.flags |= crbfld::kSet;
  f.setAlt();
}

void crbtype::initlist(const locptype& loc, short i, uchar construct, fldval* parm, uchar convert,
                       const locptype* loc2) {
  if (i < 1) return;
  if (i > mFcnt) extendfcnt(i);
  crbfld& f = mFlds[i];
  if (f.packed) settocrb(i, f, mVals[i]);
  decodefield(loc, i);
  if (f.type == kList || f.type == kRow) {
    // A list already held: its table instance is constructed, or keeps
    // the parameter for its construction.
    if (mVals[i].getkind() == fvList) {
      if (construct || parm) objects().initheldlist(mVals[i].getlist(0, 1, 0), parm, construct);
      return;
    }
    if (mRdef) f.flags |= crbfld::kSet;
    // A schema, query or table class the definition names defines the
    // list, which then carries a table instance constructed with the
    // initial parameter.
    str255 cls;
    if (mRdef && i <= mRdef->fldcnt()) mRdef->getclass(i, cls, 0);
    if (cls.len() > 0) {
      lsttype* list = mVals[i].getlist(0, 0, f.type == kRow ? 1 : 0);
      if (list && objects().initlist(list, cls, getinitapp(loc), parm, construct)) return;
    }
  }
  if (parm) putfval(i, *parm, 1, convert, 0, loc2);
}

void crbtype::initobject(const locptype& loc, short i, uchar construct, fldval* parm) {
  if (i < 1) return;
  if (i > mFcnt) extendfcnt(i);
  crbfld& f = mFlds[i];
  if (f.packed) settocrb(i, f, mVals[i]);
  decodefield(loc, i);
  if (f.type != kObject) return;
  fldval& v = mVals[i];
  if (v.getkind() != fvObject) {
    f.flags |= crbfld::kSet;
    str255 cls;
    if (mRdef && i <= mRdef->fldcnt()) mRdef->getclass(i, cls, 0);
    objectinst* made = nullptr;
    if (cls.len() > 0) {
      short err = 0;
      made = objects().make(cls, getinitapp(loc), err);
      if (err > 99) {
        if (made) objects().release(made);
        gerror(err);
      }
    }
    if (made == nullptr) {
      // No class, or none made: a given null parameter makes the field a
      // null object.
      if (parm && parm->isnull()) v.setnull(kObject, 0);
      return;
    }
    // An object made in a variable works for the task of the instance
    // whose variable it is. A group of variables keeps the variables'
    // number apart from the identity it is filed under.
    if (mClf != nullptr) {
      fldfnxn holder;
      holder.set(loc, clfs().fileof(mClf), i);
      if (holder.fn != 0) objects().setobjecttask(made, holder);
    }
    v.setobject(made, 1);
  }
  objectinst* inst = v.getobjectinst();
  if (inst == nullptr) return;
  if (construct) {
    if (objects().constructed(inst)) return;
    f.flags |= crbfld::kSet;
    objects().construct(inst, loc, parm);
  } else if (parm) {
    objects().setconstructparm(inst, *parm);
  }
}

void crbtype::initvalChanged(short i, const uchar* text, int32_t len, short kind) {
  if (i < 1 || i > mFcnt) return;
  if (mRdef && i <= mRdef->fldcnt()) mRdef->setinitval(i, text, len, kind);
  mFlds[i].flags &= static_cast<uchar>(~(crbfld::kAltered | crbfld::kSet));
}

tqappfile* crbtype::getinitapp(const locptype& loc) {
  // The file class's library comes first; rows have no file classes before
  // the data file engine exists, so the location's library answers.
  return loc.app;
}

// ---------------------------------------------------------------------------
// Hash values

bool crbtype::gethashval(clientsettings* client, const locptype& loc, short n, ffttype t, short sub, fldval& out) {
  if (!ishashnumber(n)) return false;
  if (!client) client = &ownclient();
  bool given = true;
  switch (n) {
    case 63:
    case 100: {
      datestamptype d{};
      todate(d);
      out.setdate(d, n == 63 ? 1 : 6);
      break;
    }
    case 109:
    case 110:
    case 121: {
      str80 text;
      client->getdatefmt(hashtext(n), text);
      fldval::convdfstr(text, 1);
      out.setchar(text, 0);
      break;
    }
    case 111:
      // A library with a data channel would answer from its data file; no
      // library has one before the data file engine exists.
      given = dmrGethashval(loc, n, out);
      break;
    case 113:
      out.setnum(kPi, 15);
      break;
    case 114:
      out.setlong(client->getsigdigits());
      break;
    case 115:
      out.setbool(static_cast<short>(client->getshort2() + 1), 0);
      break;
    case 116:
      out.setnum(client->gethashnum(), 15);
      break;
    case 118:
      out.setlong(static_cast<int32_t>(TickCount()));
      break;
    case 122:
    case 123:
    case 150:
    case 124:
    case 125:
      // 124 and 125 look at the running method stack's indicator; there is
      // no method stack before the method engine exists.
      return false;
    case 126:
    case 240:
      out.setnull(kCharacter, 0);
      break;
    default:
      given = dmrGethashval(loc, n, out);
      break;
  }
  if (given && t != fftAnyChar) out.conv(t, sub);
  return given;
}

bool crbtype::puthashval(clientsettings* client, const locptype& loc, short n, fldval& v) {
  if (!ishashnumber(n)) return false;
  if (!client) client = &ownclient();
  if (n >= 1 && n <= mFcnt) {
    finfotype info;
    getftyp(loc, n, info, 1);
    ffttype want = info.type;
    if (want == kSequence) want = kInteger;
    if (want == fftObjectReference) want = kObject;
    if (v.gettype() != want) v.conv(want, info.subtype);
  }
  switch (n) {
    case 109:
    case 110:
    case 121: {
      str255 text;
      v.getchar(text, 0);
      client->setdatefmt(hashtext(n), text);
      return true;
    }
    case 114: {
      const int32_t x = v.getlong();
      client->setsigdigits(static_cast<short>(x < -20 ? -20 : x > 20 ? 20 : x));
      return true;
    }
    case 115:
      client->setshort2(v.getbool() == kBoolTrue ? 1 : 0);
      return true;
    case 116: {
      double x = 0;
      short dp = 0;
      v.getnum(x, dp);
      if (x > -1 && x < 100) client->sethashnum(x);
      return true;
    }
    case 122:
    case 123:
    case 150:
    case 124:
    case 125:
      return false;
    case 126:
      return true;
    default:
      return dmrPuthashval(loc, n, v);
  }
}

short crbtype::sethashdp(int32_t fileno, short i) {
  const short dp = static_cast<short>(fileno == 124 ? kFloatdp : fileno - 101);
  if (i >= 1 && i <= mFcnt && mRdef && mFlds[i].subtype != dp) {
    mFlds[i].subtype = static_cast<uchar>(dp);
    if (i <= mRdef->fldcnt()) {
      finfotype info;
      mRdef->getfinfo(i, info);
      info.subtype = dp;
      mRdef->setfinfo(i, info);
    }
  }
  return dp;
}
