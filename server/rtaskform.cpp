// Sending forms and class data to the web client: the lines a reply
// carries for a form (the dates, the font and style tables of the client's
// platform, the icon pages, the class data plain or compressed with the
// form's instance variables, and the control download list), opening a
// form for a task, and the OpenAnotherForm and OpenSubform handlers.

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "engine/method/instfmt.h"
#include "fields/fieldstyles.h"
#include "fields/tqfpush.h"
#include "icons/iconstore.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/fonttab.h"
#include "library/inherit.h"
#include "library/wrhead.h"
#include "server/formcache.h"
#include "server/rform.h"
#include "server/rtask.h"
#include "server/tqiremoteformopen.h"
#include "server/webtext.h"
#include "server/wirelist.h"
#include "windows/iconpages.h"
#include "windows/wrprops.h"

namespace {

constexpr int32_t kCompressedFrom = 65541;   // client versions that take compressed class data
constexpr int32_t kNoControlListFrom = 65536;
constexpr short kClassMethodsColumn = 5;
constexpr short kCompressedRow = eTWEXparamClassCompressed;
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

// A subform field's record as the client takes it: column 28, the class
// calculation, holds the class's name instead (the calculation's text as a
// length byte and at most 255 bytes of the text; none: no bytes).
constexpr int32_t kSubformType = 13;
constexpr short kObjSubformClass = 28;

void subformclasses(crbtype& row, const locptype& at) {
  fldval* held = nullptr;
  row.getfvalp(kFmtColFields, held, 0);
  lsttype* fields = held && held->gettype() == kList ? held->getlist(0, 1, 0) : nullptr;
  if (!fields) return;
  short err = 0;
  auto copy = std::make_unique<lsttype>(fields, err);
  if (err) return;
  bool changed = false;
  for (int32_t line = 1; line <= copy->linecnt(); ++line) {
    crbtype* rec = convrec::definitionrow(copy.get(), line, convrec::objectdef(), convrec::kObjColumns);
    if (!rec || rec->getlong(convrec::kObjType) != kSubformType) continue;
    fldval* calc = nullptr;
    rec->getfvalp(kObjSubformClass, calc, 0);
    fldval text;
    str255 name;
    if (calc && FLDtextcalctext(*calc, at, text)) text.getchar(name, 0);
    const std::string utf8 = webtext::utf8(name);
    std::vector<uchar> bytes;
    if (!utf8.empty()) {
      const size_t n = std::min<size_t>(utf8.size(), 255);
      bytes.push_back(static_cast<uchar>(n));
      bytes.insert(bytes.end(), utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(n));
    }
    fldval value;
    value.setcalc(0, bytes.data(), static_cast<int32_t>(bytes.size()));
    rec->putfval(kObjSubformClass, value);
    changed = true;
  }
  if (!changed) return;
  fldval v;
  v.setlist(copy.release(), 1, 0);
  row.putfval(kFmtColFields, v);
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
  subformclasses(copy, form->getloc());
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

// ---------------------------------------------------------------- icon pages

// The classes whose icon pages a form takes: its own and at most nine
// superclasses.
constexpr int kMostIconClasses = 10;
// Where a page comes from: the source of a class's list form (0 the
// library, 1 and 2 the program's icon files, 3 a user icon file) and the
// kind the client is told (its bit).
constexpr int32_t kSourceUser = 3;
constexpr int32_t kKindOfSource[] = {1, 2, 4, 8};
constexpr uchar kBlockSourceBits = 0x0F;
constexpr int32_t kBlockEntry = 5;
// A page whose picture may carry an alpha channel.
constexpr int32_t kPageAlpha = 0x200;
// The page list's and a page's icon list's columns.
constexpr short kPageColumns = 6, kIconColumns = 5;

// The id of a store's page by name (ignoring case), 0 when none.
int32_t pageidof(pagedZemraPic* store, const str255& name) {
  qlist pages;
  if (pages.clear(listText) != 0) return 0;
  store->buildPageList(pages, 0, 0, 1);
  lsttype* list = pages.getlist();
  for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
    str255 text;
    int32_t id = 0;
    list->getline(line, &text, id);
    if (text.compare(name, 1) == 0) {
      pages = qnil;
      return id;
    }
  }
  pages = qnil;
  return 0;
}

// One row of the page list for a page of a store; false (nothing added)
// when the page cannot be fetched.
bool addiconpage(lsttype* out, pagedZemraPic* store, int32_t pageid, int32_t source, const std::string& file,
                 bool alpha) {
  BMPpagerow row;
  if (!store || pageid == 0 || store->fetchPage(pageid, row) != kIconFound) return false;
  BMPlookup entries[kIconCells];
  store->fetchIconIdArray(pageid, entries);
  lsttype* icons = wire::newlist(kIconColumns);
  for (const BMPlookup& e : entries) {
    const int32_t line = wire::addrow(icons, e.id);
    wire::setlong(icons, line, 2, e.defsize);
    wire::setlong(icons, line, 3, static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(e.width)) << 16) |
                                                        static_cast<uint16_t>(e.height)));
    wire::setlong(icons, line, 4, e.options);
    if (!e.hashotspots) continue;
    iconpoint points[4];
    for (int i = 0; i < 4; ++i) points[i] = {e.hotspots[i][1], e.hotspots[i][0]};
    fldval hot;
    makeHotSpotsFval(&hot, points);
    wire::set(icons, line, 5, hot);
  }
  const std::vector<uchar>& picture = alpha && (row.flags & kPageAlpha) && !row.alpha.empty() ? row.alpha : row.picture;
  const int32_t line = wire::addrow(out, pageid);
  wire::setlong(out, line, 2, row.flags);
  wire::setbinary(out, line, 3, picture.data(), static_cast<int32_t>(picture.size()));
  wire::setlist(out, line, 4, icons);
  wire::setlong(out, line, 5, kKindOfSource[source]);
  if (source == kSourceUser) wire::settext(out, line, 6, file);
  return true;
}

// The pages one class names, in either of its stored forms.
void addclasspages(lsttype* out, appfmt& fmt, bool alpha) {
  crbtype* h = wrhead::head(fmt);
  if (!h) return;
  wrprops::iconpageview& view = wrprops::geticonpageview();
  tqappfile* lib = fmt.getfref().app;
  fldval* held = nullptr;
  h->getfvalp(wrprops::kColIconPages, held, 0);
  if (!held || held->isnull()) return;
  if (held->gettype() == kList) {
    lsttype* list = held->getlist(0, 1, 0);
    for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
      const int32_t source = wire::getlong(list, line, 1);
      if (source < 0 || source > kSourceUser) continue;
      fldval cell = wire::get(list, line, 2);
      str255 name;
      cell.getchar(name, 0);
      std::string text(name.view()), file;
      if (source == kSourceUser) {
        const size_t dot = text.find('.');
        if (dot == std::string::npos) continue;
        file = text.substr(0, dot);
        text = text.substr(dot + 1);
      }
      pagedZemraPic* store = view.pages(source, lib, file);
      const str255 page(text.c_str(), kCsetNative);
      if (store) addiconpage(out, store, pageidof(store, page), source, file, alpha);
    }
    return;
  }
  if (held->gettype() != kBinary) return;
  // The older block: a source bit and a big-endian page id per entry.
  const std::vector<uchar> block = appfmt::binaryof(held);
  for (size_t at = 0; at + kBlockEntry <= block.size(); at += kBlockEntry) {
    const uchar bits = block[at] & kBlockSourceBits;
    const auto* found = std::find(std::begin(kKindOfSource), std::end(kKindOfSource), bits);
    const auto source = static_cast<int32_t>(found - std::begin(kKindOfSource));
    if (found == std::end(kKindOfSource) || source == kSourceUser) continue;
    const auto id = static_cast<int32_t>(uint32_t{block[at + 1]} << 24 | uint32_t{block[at + 2]} << 16 |
                                         uint32_t{block[at + 3]} << 8 | uint32_t{block[at + 4]});
    addiconpage(out, view.pages(source, lib, {}), id, source, {}, alpha);
  }
}

// The icon pages of the form's class and its superclasses, the class first.
lsttype* iconpages(const fmtref& formClass, bool alpha) {
  lsttype* out = wire::newlist(kPageColumns);
  fmtref cls = formClass;
  for (int depth = 0; depth < kMostIconClasses && cls.app && cls.cls; ++depth) {
    {
      classholder held(cls);
      if (appfmt* fmt = held.get()) addclasspages(out, *fmt, alpha);
    }
    fmtref next;
    if (!cls.app->getsuperclass(cls.cls, next, nullptr) || (next.app == cls.app && next.cls == cls.cls)) break;
    cls = next;
  }
  return out;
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

// The line of a reply that holds the class data.
constexpr int32_t kClassDataLine = 6;

// The class data line of a reply (line): the class data of the form's
// class (compressed for index kCacheClassCompressed) unless the client's
// copy is current, kept in the class's cache entry when there is one, and
// the form's instance variables with their list.
void sResultAddClassData(cacheArrClass* cache, lsttype* clientDates, lsttype* reply, int32_t line, rforminst* form,
                         eCacheIndex index) {
  const bool compress = index == kCacheClassCompressed;
  wire::setlong(reply, line, 1, compress ? int32_t{kCompressedRow} : int32_t{eTWEXparamClass});
  if (!form) return;
  wire::setlong(reply, line, 2, form->formident);
  const bool current = cache && cache->compModDates(clientDates, index) == 0;
  if (current) {
    wire::setlong(reply, line, 1, eTWEXparamClassCached);
    wire::setbinary(reply, line, 5, nullptr, 0);
  } else if (const handle* kept = cache ? cache->block(index) : nullptr) {
    wire::setbinary(reply, line, 3, kept->data(), kept->used());
  } else {
    std::vector<uchar> data;
    if (classdata(form, data)) {
      std::vector<uchar> packed;
      if (compress && !compressed(data, packed)) rtaskinst::setRemoteGerror(kErrNoMemory);
      const std::vector<uchar>& sent = compress ? packed : data;
      wire::setbinary(reply, line, 3, sent.data(), static_cast<int32_t>(sent.size()));
      if (cache) {
        handle h;
        if (!h.alloc(static_cast<int32_t>(sent.size()))) rtaskinst::setRemoteGerror(kErrNoMemory);
        if (!sent.empty() && h.data()) std::memcpy(h.data(), sent.data(), sent.size());
        h.setused(static_cast<int32_t>(sent.size()));
        cache->cacheHandle(index, h);
        h.alloc(0);
      }
    }
  }
  handle vars;
  form->getInstVarsData(vars);
  wire::setbinary(reply, line, 4, vars.data(), vars.used());
  vars.alloc(0);
  if (current) return;
  if (lsttype* kept = cache ? cache->list(kCacheVarList) : nullptr) {
    lsttype* copy = wire::newlist(0);
    copy->dup(kept);
    wire::setlist(reply, line, 5, copy);
  } else {
    lsttype* list = form->getInstVars();
    if (cache && list) cache->cacheList(kCacheVarList, list);
    wire::setlist(reply, line, 5, list);
  }
}

}  // namespace

void rtaskinst::addFormToResult(rforminst* form, const fmtref& formClass, uchar platform, uchar unicode,
                                lsttype* reply, int32_t clientValue, lsttype* clientDates) {
  while (reply->linecnt() < 7) wire::addrow(reply, 0);
  // The class's cache entry in runtime mode; the reference this takes goes
  // back when the task closes.
  cacheArrClass* cache = cacheArrClass::enabled() && formClass.app ? cacheArrClass::getCache(formClass) : nullptr;
  // Line 3: the font table of the platform.
  listline(reply, 3, eTWEXparamFonts, cache, clientDates, fontslot(platform), [&]() -> lsttype* {
    fldval fonts;
    gGetFontTable(formClass.app, platform, fonts);
    lsttype* l = fonts.isnull() ? nullptr : fonts.getlist(0, 1, 0);
    if (!l) return nullptr;
    lsttype* copy = wire::newlist(0);
    copy->dup(l);
    return copy;
  });
  // Line 4: the icon pages the class and its superclasses name.
  listline(reply, 4, eTWEXparamIconPages, cache, clientDates, alphaIcons ? kCacheIconsAlpha : kCacheIcons,
           [&] { return iconpages(formClass, alphaIcons != 0); });
  // Line 5: the style table of the platform.
  listline(reply, 5, eTWEXparamStyles, cache, clientDates, styleslot(platform), [&]() -> lsttype* {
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
  sResultAddClassData(cache, clientDates, reply, kClassDataLine, form,
                      compress ? kCacheClassCompressed : kCacheClassData);
  if (form) {
    // What the client now holds is what later changes are told against.
    if (!explicitSending) form->autoClearModifiedVarsStates();
  }
  // Line 2: the dates, with the cache a copy of the dates of its sources.
  wire::setlong(reply, 2, 1, eTWEXparamCacheDates);
  wire::setlong(reply, 2, 2, 0);
  wire::setlong(reply, 2, 3, 0);
  if (cache && cache->dates()) {
    lsttype* copy = wire::newlist(0);
    copy->dup(cache->dates());
    wire::setlist(reply, 2, 4, copy);
  }
  // Line 7: the control download list of the platform.
  if (clientValue < kNoControlListFrom) {
    wire::setlong(reply, 7, 1, eTWEXparamControlList);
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

namespace {

// The low bits of a subform item's field that number the field.
constexpr int32_t kSubformFieldBits = 0x1FFF;
// The kind a subform's parameters are compiled as.
constexpr short kParmsCalcKind = 9;

// Whether form sits, itself or through the subforms holding it, in a
// form of the set.
bool within(rforminst* form, const std::vector<rforminst*>& set) {
  for (int depth = 0; form && depth < 256; ++depth) {
    if (std::find(set.begin(), set.end(), form) != set.end()) return true;
    form = form->parentItem() ? form->parentItem()->form() : nullptr;
  }
  return false;
}

// Closes every form of the task opened in a subform field of parent (the
// form the field shows among them), with the forms inside them, innermost
// first. Only forms that sit in that field close: the form the client
// names as shown there (column 4) closes when it does, never one elsewhere.
void closeSubformForms(rtaskinst* task, rforminst* parent, int32_t field) {
  std::vector<rforminst*> roots;
  for (rforminst* f : task->forms)
    if (f && f->parentItem() && f->parentItem()->form() == parent &&
        (f->parentItem()->field() & kSubformFieldBits) == (field & kSubformFieldBits))
      roots.push_back(f);
  std::vector<rforminst*> doomed;
  for (rforminst* f : task->forms)
    if (f && within(f, roots)) doomed.push_back(f);
  // Each pass closes one form that holds no other; a form that refuses
  // stays open, and so do the forms that hold it.
  for (;;) {
    const auto next = std::find_if(doomed.begin(), doomed.end(), [&](rforminst* f) { return !task->formHasSubForms(f); });
    if (next == doomed.end()) break;
    rforminst* f = *next;
    doomed.erase(next);
    f->close(1, 0, 0);
  }
}

}  // namespace

void rtaskinst::execOpenAnotherForm(COMMmsgInfo* info, lsttype* request, uchar subform) {
  TSKdisableTimeoutHandler handler;
  rtaskinst* task = nullptr;
  int32_t clientValue = 0;
  str255 library, className;
  uchar platform = 'W', unicode = 0;
  rforminst* parent = nullptr;
  int32_t parentField = 0;
  bool keepShown = false;
  fldval subformParms;
  std::unique_ptr<lsttype> paramRow(sCreateMethodParams());
  fldval clientDates;
  for (int32_t line = 1; request && line <= request->linecnt() && !haveRemoteError(); ++line) {
    const int32_t kind = wire::kind(request, line);
    if (kind == eTWEXparamConnection) {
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
      case eTWEXparamConnectParam: {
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
      case eTWEXparamSubform:
        if (subform) {
          parent = task->findForm(wire::getlong(request, line, 2), false);
          parentField = wire::getlong(request, line, 3);
          keepShown = wire::getlong(request, line, 6) != 0;
          subformParms = wire::get(request, line, 5);
          if (!parent) setRemoteError(kErrFormNotFound);
        }
        break;
      case eTWEXparamVarValue:
      case eTWEXparamVarLine:
      case eTWEXparamVarSelection:
      case eTWEXparamVarSingleLine:
        if (rforminst* f = task->findForm(wire::getlong(request, line, 2), false)) setOneInstVarData(kind, f, request, line);
        break;
      case eTWEXparamAlphaIcons:
        task->alphaIcons = wire::getlong(request, line, 2) == 1 ? 1 : 0;
        break;
      case eTWEXparamCacheDates:
        clientDates = wire::get(request, line, 4);
        break;
      default:
        break;
    }
  }
  if (!haveRemoteError() && !task) setRemoteError(kErrRemoteNoConnection);
  if (!haveRemoteError() && subform && !parent) setRemoteError(kErrFormNotFound);
  if (!haveRemoteError() && subform && !keepShown) closeSubformForms(task, parent, parentField);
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
    // A subform's parameters: a text is a calculation where the form that
    // holds the field stands, any other value goes as it is.
    bool parmsOk = true;
    if (subform && subformParms.gettype() == kCharacter) {
      uchar* text = nullptr;
      int32_t n = 0;
      uchar cs = 0;
      hptrlock lock;
      subformParms.getchar(text, n, lock, cs, 0);
      parmsOk = rowvalue.toksetcalc(parent->getloc(), kParmsCalcKind, cs, text, n) == 0;
    } else if (subform && !subformParms.isnull() && subformParms.gettype() != fftNone) {
      rowvalue = subformParms;
    }
    if (parmsOk) {
      // A subform's parent item names the field of the form that holds it.
      tqiRemoteFormopen* holder =
          subform ? tqiRemoteFormopen::make(parent, nullptr, 0, static_cast<short>(parentField)) : nullptr;
      form = sConnectToForm(task, reply.get(), &rowvalue, formClass, holder);
    }
    if (!form && !haveRemoteError()) setRemoteError(kErrFormNotOpened);
  }
  if (haveRemoteError()) {
    sendRemoteError(info, 1);
    return;
  }
  if (subform) {
    wire::setlong(reply.get(), 1, 1, eTWEXparamSubform);
    wire::setlong(reply.get(), 1, 2, parent->formident);
    wire::setlong(reply.get(), 1, 3, parentField);
    wire::setlong(reply.get(), 1, 4, form->formident);
  } else {
    task->currentForm = form;
  }
  task->addFormToResult(form, formClass, platform, unicode, reply.get(), clientValue,
                        clientDates.isnull() ? nullptr : clientDates.getlist(0, 1, 0));
  task->addFormRowsToResult(form, reply.get());
  task->sendResult(subform ? eTWEXmessROpenSubform : eTWEXmessROpenAnotherForm, info, reply.get());
}
