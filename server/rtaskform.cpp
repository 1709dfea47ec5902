// Sending forms and class data to the web client: the lines a reply
// carries for a form (the dates, the font and style tables of the client's
// platform, the icon pages, the class data plain or compressed with the
// form's instance variables, and the control download list), opening a
// form for a task, and the OpenAnotherForm and OpenSubform handlers.

#include <zlib.h>

#include <cstring>
#include <memory>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "engine/method/instfmt.h"
#include "fields/fieldstyles.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/fonttab.h"
#include "server/formcache.h"
#include "server/rform.h"
#include "server/rtask.h"
#include "server/tqiremoteformopen.h"
#include "server/webtext.h"
#include "server/wirelist.h"

namespace {

constexpr int32_t kCompressedFrom = 65541;   // client versions that take compressed class data
constexpr int32_t kNoControlListFrom = 65536;
constexpr short kClassMethodsColumn = 5;
constexpr short kCompressedRow = kParmClassCompressed;
constexpr int16_t kErrNoMemory = 1109;

// The control list a client of a platform letter and Unicode flag takes.
short controllist(uchar letter, uchar unicode) {
  switch (letter) {
    case 'W':
      return unicode ? 4 : 0;
    case 'M':
      return unicode ? 0 : 1;
    case 'X':
      return unicode ? 5 : 2;
    case 'U':
      return unicode ? 6 : 3;
    default:
      return 0;
  }
}

// The form's class record as the client takes it: a copy whose column 5
// is the list of the class's client-executed methods (an empty binary value
// when there are none), in its stored form.
bool classdata(rforminst* form, std::vector<uchar>& out) {
  crbtype* row = form->getfmtcrb();
  if (!row) return false;
  short err = 0;
  crbtype copy(row, err);
  if (err) return false;
  lsttype* methods = nullptr;
  instfmt view(form->getfref());
  fldval v;
  if (view.makeClientMethodsList(methods) == 0 && methods && methods->linecnt() > 0) {
    v.setlist(methods, 1, 0);
  } else {
    delete methods;
    v.setbinary(kBinary, qnil, 0);
  }
  copy.putfval(kClassMethodsColumn, v);
  copy.recunset(0, 0);
  handle h;
  copy.swaprechan(h);
  out.assign(h.data(), h.data() + h.used());
  h.alloc(0);
  return true;
}

// A four-byte big-endian length and the zlib stream.
bool compressed(const std::vector<uchar>& in, std::vector<uchar>& out) {
  uLongf room = static_cast<uLongf>(in.size() + in.size() / 1000 + 17);
  out.resize(4 + room);
  const uint32_t n = static_cast<uint32_t>(in.size());
  out[0] = static_cast<uchar>(n >> 24);
  out[1] = static_cast<uchar>(n >> 16);
  out[2] = static_cast<uchar>(n >> 8);
  out[3] = static_cast<uchar>(n);
  if (compress(out.data() + 4, &room, in.data(), static_cast<uLong>(in.size())) != Z_OK) return false;
  out.resize(4 + room);
  return true;
}

tqappfile* findlibrary(const strxxx& name) {
  for (tqappfile* lib = nullptr; gNextApp(lib);)
    if (lib->getinternalname().compare(name, 1) == 0) return lib;
  return nullptr;
}

}  // namespace

namespace {

// The cache slots of a platform letter's font and style tables (-1: not
// cached).
short fontslot(uchar letter) {
  switch (letter) {
    case 'W': return kCacheFontsW;
    case 'M': return kCacheFontsM;
    case 'X': return kCacheFontsX;
    case 'U': return kCacheFontsU;
    default: return -1;
  }
}
short styleslot(uchar letter) {
  switch (letter) {
    case 'W': return kCacheStylesW;
    case 'M': return kCacheStylesM;
    case 'X': return kCacheStylesX;
    case 'U': return kCacheStylesU;
    default: return -1;
  }
}

// One line of a list piece: -kind when the client's copy is current, else
// the cached list or the one built (and then cached).
template <typename Build>
void listline(lsttype* reply, int32_t line, int32_t kind, cacheArrClass* cache, lsttype* clientDates, short slot,
              Build build) {
  const auto index = static_cast<eCacheIndex>(slot);
  if (cache && slot >= 0 && cache->compModDates(clientDates, index) == 0) {
    wire::setlong(reply, line, 1, -kind);
    return;
  }
  wire::setlong(reply, line, 1, kind);
  if (cache && slot >= 0 && cache->list(index)) {
    lsttype* copy = wire::newlist(0);
    copy->dup(cache->list(index));
    wire::setlist(reply, line, 2, copy);
    return;
  }
  lsttype* built = build();
  if (cache && slot >= 0 && built) cache->cacheList(index, built);
  if (built) wire::setlist(reply, line, 2, built);
}

}  // namespace

void rtaskinst::addFormToResult(rforminst* form, const fmtref& formClass, uchar platform, uchar unicode,
                                lsttype* reply, int32_t clientValue, lsttype* clientDates) {
  while (reply->linecnt() < 7) wire::addrow(reply, 0);
  // The class's cache entry in runtime mode; the reference this takes goes
  // back when the task closes.
  cacheArrClass* cache = cacheArrClass::enabled() && formClass.app ? cacheArrClass::getCache(formClass) : nullptr;
  // Line 3: the font table of the platform.
  listline(reply, 3, kParmFonts, cache, clientDates, fontslot(platform), [&]() -> lsttype* {
    fldval fonts;
    gGetFontTable(formClass.app, platform, fonts);
    lsttype* l = fonts.isnull() ? nullptr : fonts.getlist(0, 1, 0);
    if (!l) return nullptr;
    lsttype* copy = wire::newlist(0);
    copy->dup(l);
    return copy;
  });
  // Line 4: the icon pages (none listed by the class are sent).
  listline(reply, 4, kParmIconPages, cache, clientDates, alphaIcons ? kCacheIconsAlpha : kCacheIcons,
           [] { return wire::newlist(6); });
  // Line 5: the style table of the platform.
  listline(reply, 5, kParmStyles, cache, clientDates, styleslot(platform), [&]() -> lsttype* {
    if (!formClass.app) return nullptr;
    fldval styles;
    gGetStyleTable(formClass.app, platform, &styles);
    lsttype* l = styles.getlist(0, 1, 0);
    if (!l) return nullptr;
    lsttype* copy = wire::newlist(0);
    copy->dup(l);
    return copy;
  });
  // Line 6: the class data and the instance variables.
  const bool compress = clientVersion >= kCompressedFrom;
  const eCacheIndex dataslot = compress ? kCacheClassCompressed : kCacheClassData;
  wire::setlong(reply, 6, 1, compress ? int32_t{kCompressedRow} : int32_t{kParmClass});
  if (form) {
    wire::setlong(reply, 6, 2, form->formident);
    const bool current = cache && cache->compModDates(clientDates, dataslot) == 0;
    if (current) {
      wire::setlong(reply, 6, 1, kParmClassCached);
      wire::setbinary(reply, 6, 5, nullptr, 0);
    } else if (const handle* kept = cache ? cache->block(dataslot) : nullptr) {
      wire::setbinary(reply, 6, 3, kept->data(), kept->used());
    } else {
      std::vector<uchar> data;
      if (classdata(form, data)) {
        std::vector<uchar> packed;
        if (compress && !compressed(data, packed)) setRemoteGerror(kErrNoMemory);
        const std::vector<uchar>& sent = compress ? packed : data;
        wire::setbinary(reply, 6, 3, sent.data(), static_cast<int32_t>(sent.size()));
        if (cache) {
          handle h;
          if (!h.alloc(static_cast<int32_t>(sent.size()))) setRemoteGerror(kErrNoMemory);
          if (!sent.empty() && h.data()) std::memcpy(h.data(), sent.data(), sent.size());
          h.setused(static_cast<int32_t>(sent.size()));
          cache->cacheHandle(dataslot, h);
          h.alloc(0);
        }
      }
    }
    handle vars;
    form->getInstVarsData(vars);
    wire::setbinary(reply, 6, 4, vars.data(), vars.used());
    vars.alloc(0);
    if (!current) {
      if (lsttype* kept = cache ? cache->list(kCacheVarList) : nullptr) {
        lsttype* copy = wire::newlist(0);
        copy->dup(kept);
        wire::setlist(reply, 6, 5, copy);
      } else {
        lsttype* list = form->getInstVars();
        if (cache && list) cache->cacheList(kCacheVarList, list);
        wire::setlist(reply, 6, 5, list);
      }
    }
    // What the client now holds is what later changes are told against.
    if (!explicitSending) form->autoClearModifiedVarsStates();
  }
  // Line 2: the dates, with the cache a copy of the dates of its sources.
  wire::setlong(reply, 2, 1, kParmCacheDates);
  wire::setlong(reply, 2, 2, 0);
  wire::setlong(reply, 2, 3, 0);
  if (cache && cache->dates()) {
    lsttype* copy = wire::newlist(0);
    copy->dup(cache->dates());
    wire::setlist(reply, 2, 4, copy);
  }
  // Line 7: the control download list of the platform.
  if (clientValue < kNoControlListFrom) {
    wire::setlong(reply, 7, 1, kParmControlList);
    const handle& block = controlDownloadBlock(controllist(platform, unicode));
    wire::setbinary(reply, 7, 2, block.data(), block.used());
  }
}

rforminst* rtaskinst::sConnectToForm(rtaskinst* task, lsttype* reply, fldval* paramRow, const fmtref& formClass,
                                      tqiRemoteFormopen* parent) {
  fmtty type = 0;
  if (formClass.app) formClass.app->getty(formClass.cls, type);
  if (!formClass.app || type != kInstRemoteForm) {
    delete parent;
    setRemoteError(kErrNotRemoteForm);
    return nullptr;
  }
  taskinst::checkcurtask(task, 0);
  rforminst* form = nullptr;
  if (int16_t r = rforminst::open(task, formClass, paramRow, form, reply, parent)) {
    setRemoteGerror(r);
    return nullptr;
  }
  return form;
}

void rtaskinst::execOpenAnotherForm(COMMmsgInfo* info, lsttype* request, uchar subform) {
  TSKdisableTimeoutHandler handler;
  rtaskinst* task = nullptr;
  int32_t clientValue = 0;
  str255 library, className;
  uchar platform = 'W', unicode = 0;
  rforminst* parent = nullptr;
  int32_t parentField = 0;
  std::unique_ptr<lsttype> paramRow(wire::newlist(0));
  paramRow->setrow(1);
  fldval clientDates;
  for (int32_t line = 1; request && line <= request->linecnt() && !haveRemoteError(); ++line) {
    const int32_t kind = wire::kind(request, line);
    if (kind == kParmConnection) {
      task = connArrClass::getConnectionTask(wire::getlong(request, line, 2), wire::getlong(request, line, 3), handler);
      if (!task) {
        setRemoteError(kErrRemoteNoConnection);
        break;
      }
      clientValue = wire::getlong(request, line, 5);
      continue;
    }
    if (!task) continue;
    switch (kind) {
      case kParmConnectParam: {
        const std::string name = wire::text(request, line, 2);
        const std::string value = wire::text(request, line, 3);
        if (name == "ZemraLibrary") library.set(value.data(), static_cast<short>(value.size()), kCsetPlatform);
        if (name == "ZemraClass") className.set(value.data(), static_cast<short>(value.size()), kCsetPlatform);
        if (name == "ZemraPlatform" && !value.empty()) {
          platform = static_cast<uchar>(value[0]);
          unicode = value.size() > 1 && value.back() == 'U';
        }
        break;
      }
      case kParmSubform:
        if (subform) {
          parent = task->findForm(wire::getlong(request, line, 2), false);
          parentField = wire::getlong(request, line, 3);
          if (!parent) setRemoteError(kErrFormNotFound);
        }
        break;
      case kParmVarValue:
      case kParmVarLine:
      case kParmVarSelection:
      case kParmVarSingleLine:
        if (rforminst* f = task->findForm(wire::getlong(request, line, 2), false)) setOneInstVarData(kind, f, request, line);
        break;
      case kParmAlphaIcons:
        task->alphaIcons = wire::getlong(request, line, 2) == 1 ? 1 : 0;
        break;
      case kParmCacheDates:
        clientDates = wire::get(request, line, 4);
        break;
      default:
        break;
    }
  }
  if (!haveRemoteError() && !task) setRemoteError(kErrRemoteNoConnection);
  if (!haveRemoteError() && subform && !parent) setRemoteError(kErrFormNotFound);
  fmtref formClass;
  if (!haveRemoteError()) {
    // "library/class" in a subform's class name names another library.
    std::string cname(className.view());
    tqappfile* lib = findlibrary(library);
    const size_t slash = cname.find('/');
    if (subform && slash != std::string::npos && slash > 0) {
      lib = findlibrary(str255(cname.substr(0, slash).c_str(), kCsetPlatform));
      cname = cname.substr(slash + 1);
    }
    int32_t n = 0;
    fmtty type = 0;
    if (!lib || !lib->find(str255(cname.c_str(), kCsetPlatform), n, type, 1, 0) || type != kInstRemoteForm)
      setRemoteError(kErrRemoteNoClass);
    else
      formClass = fmtref{lib, n};
  }
  std::unique_ptr<lsttype> reply(wire::newlist());
  for (int i = 0; i < 7; ++i) wire::addrow(reply.get(), 0);
  rforminst* form = nullptr;
  if (!haveRemoteError()) {
    fldval rowvalue;
    rowvalue.setlist(paramRow.get(), 0, 1);
    // A subform's parent item names the field of the form that holds it.
    tqiRemoteFormopen* holder =
        subform ? tqiRemoteFormopen::make(parent, nullptr, 0, static_cast<short>(parentField)) : nullptr;
    form = sConnectToForm(task, reply.get(), &rowvalue, formClass, holder);
    if (!form && !haveRemoteError()) setRemoteError(kErrFormNotOpened);
  }
  if (haveRemoteError()) {
    sendRemoteError(info, 1);
    return;
  }
  if (subform) {
    wire::setlong(reply.get(), 1, 1, kParmSubform);
    wire::setlong(reply.get(), 1, 2, parent->formident);
    wire::setlong(reply.get(), 1, 3, parentField);
    wire::setlong(reply.get(), 1, 4, form->formident);
  } else {
    task->currentForm = form;
  }
  task->addFormToResult(form, formClass, platform, unicode, reply.get(), clientValue,
                        clientDates.isnull() ? nullptr : clientDates.getlist(0, 1, 0));
  task->addFormRowsToResult(form, reply.get());
  task->sendResult(subform ? kMsgROpenSubform : kMsgROpenForm, info, reply.get());
}
