// Taking a reply apart: the reply checked against the message awaited, its
// body made a list and every row checked before anything of it is used
// (column kinds, packed lengths), then the rows handed to the forms, their
// objects and variables, the tables, the cache and the host, and after the
// pass the forms switched, closed and opened as the rows asked.

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "core/value/fldval.h"
#include "platform/errors.h"
#include "webclient/twexcache.h"
#include "webclient/twexexec.h"
#include "webclient/twexextlib.h"
#include "webclient/twexicons.h"
#include "webclient/twexrecord.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"
#include "webclient/twexreply.h"

namespace {

// What a column of a row may hold. A number 0 is stored as an empty cell,
// so an empty cell is a number too.
enum colkind : uchar { cAny, cInt, cText, cIntOrText, cBinary, cList, cBinaryOrEmpty, cListOrEmpty };

struct rowcheck {
  int32_t code;
  std::vector<std::pair<short, colkind>> columns;
};

bool isEmpty(const fldval& v) { return v.isnull() || v.gettype() == fftNone; }
bool isInt(const fldval& v) {
  const ffttype t = v.gettype();
  return !v.isnull() && (t == kInteger || t == kNumber || t == kBoolean || t == kSequence);
}
bool isList(const fldval& v) { return !v.isnull() && (v.gettype() == kList || v.gettype() == kRow); }
bool isBinary(const fldval& v) { return !v.isnull() && (v.gettype() == kBinary || v.gettype() == kPicture); }

bool fits(const fldval& v, colkind k) {
  switch (k) {
    case cAny: return true;
    case cInt: return isEmpty(v) || isInt(v);
    case cText: return !v.isnull() && v.gettype() == kCharacter;
    case cIntOrText: return isEmpty(v) || isInt(v) || (!v.isnull() && v.gettype() == kCharacter);
    case cBinary: return isBinary(v);
    case cList: return isList(v);
    case cBinaryOrEmpty: return isEmpty(v) || isBinary(v);
    case cListOrEmpty: return isEmpty(v) || isList(v);
  }
  return false;
}

// The rows the client reads, with the kinds of the columns it reads.
const std::vector<rowcheck>& rowchecks() {
  static const std::vector<rowcheck> table = {
      {eTWEXparamHeader, {{2, cInt}, {3, cInt}}},
      {eTWEXparamForm, {{2, cInt}, {3, cBinary}, {4, cBinaryOrEmpty}, {5, cListOrEmpty}}},
      {-eTWEXparamForm, {{2, cInt}, {4, cBinaryOrEmpty}}},
      {eTWEXparamPackedForm, {{2, cInt}, {3, cBinary}, {4, cBinaryOrEmpty}, {5, cListOrEmpty}}},
      {eTWEXparamSubform, {{2, cInt}, {3, cInt}}},
      {eTWEXparamInstVars, {{2, cInt}, {3, cBinaryOrEmpty}, {4, cListOrEmpty}}},
      {eTWEXparamIconPages, {{2, cListOrEmpty}}},
      {eTWEXparamFontTable, {{2, cListOrEmpty}}},
      {eTWEXparamStyleTable, {{2, cListOrEmpty}}},
      {eTWEXparamProperty, {{2, cInt}, {3, cInt}, {4, cIntOrText}}},
      {eTWEXparamRedraw, {{2, cInt}, {3, cInt}}},
      {eTWEXparamInstVar, {{2, cInt}, {3, cIntOrText}}},
      {eTWEXparamSetCurField, {{2, cInt}, {3, cInt}, {4, cBinaryOrEmpty}}},
      {eTWEXparamMessage, {{2, cText}}},
      {eTWEXparamRedirect, {{2, cText}}},
      {eTWEXparamMethodResult, {{2, cInt}, {3, cInt}, {4, cInt}, {5, cListOrEmpty}}},
      {eTWEXparamCoreDataReply, {{2, cIntOrText}}},
      {eTWEXparamOpenForm, {{2, cText}}},
      {eTWEXparamChangeForm, {{2, cText}}},
      {eTWEXparamCurrentForm, {{2, cInt}}},
      {eTWEXparamCloseForm, {{2, cInt}}},
      {eTWEXparamDownloadInfo, {{2, cBinaryOrEmpty}}},
      {eTWEXparamDownloadData, {{2, cBinary}}},
      // The debugger rows: method points, options, locals, the mode.
      {101, {{2, cInt}, {3, cInt}, {4, cInt}, {5, cInt}, {6, cInt}, {7, cInt}}},
      {102, {{2, cInt}, {3, cInt}, {4, cInt}, {5, cInt}, {6, cInt}, {7, cInt}}},
      {103, {{2, cInt}, {3, cInt}, {4, cInt}, {5, cInt}, {6, cInt}, {7, cInt}}},
      {104, {{2, cInt}, {3, cInt}, {4, cInt}, {5, cInt}, {6, cInt}, {7, cInt}}},
      {105, {{2, cInt}, {3, cInt}}},
      {106, {{2, cListOrEmpty}}},
      {107, {{2, cInt}}},
  };
  return table;
}

// The largest class data a packed row may unpack to.
constexpr uint32_t kMaxUnpacked = 64u << 20;

}  // namespace

int32_t takeCoreData(tTWEXinst& inst, lsttype* list, int32_t line) {
  fldval data = wire::get(list, line, 5);
  // Unchanged data the executor holds already (another instance's reply
  // brought them): nothing to read from the cache.
  tTWEXexec* exec = inst.executor();
  if (isEmpty(data) && (!exec || !exec->needsCoreData())) return 0;
  tTWEXcacheFile cache(inst, tTWEXcacheFile::kCoreDataId);
  if (isEmpty(data)) {
    if (!cache.copyColumn(list, line, eTWEXparamCoreDataReply, 5)) return 0;
    cache.copyColumn(list, line, eTWEXparamCoreDataReply, 2);
    wire::setlong(list, line, 1, eTWEXparamCoreDataReply);
    data = wire::get(list, line, 5);
  }
  if (!isList(data)) return 0;
  std::unique_ptr<lsttype> entry(wire::newlist(5));
  const int32_t r = wire::addrow(entry.get(), eTWEXparamCoreDataReply);
  for (short c = 2; c <= 5; ++c) {
    fldval v = wire::get(list, line, c);
    v.makemine1();
    wire::set(entry.get(), r, c, v);
  }
  cache.cacheList(entry.get());
  if (exec) {
    data.makemine1();
    exec->coreDataReturned(data);
    // The component libraries' constants join the core data's.
    gTWEXloadExtConstants(&inst);
  }
  fldval none;
  none.setchar(qnil, 0);
  wire::set(list, line, 5, none);
  return 0;
}

int32_t tTWEXreply::checkList(lsttype* list) {
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    const fldval kind = wire::get(list, line, 1);
    if (isEmpty(kind)) continue;
    if (!isInt(kind)) return kTWEXunknownReply;
    const int32_t code = wire::kind(list, line);
    for (const rowcheck& c : rowchecks()) {
      if (c.code != code) continue;
      for (const auto& [column, k] : c.columns)
        if (!fits(wire::get(list, line, column), k)) return kTWEXunknownReply;
    }
    if (code == eTWEXparamSetCurField) {
      const std::vector<uchar> record = wire::bytes(list, line, 4);
      if (!record.empty() && record.size() != tTWEXinst::kMessageRecordSize) return kTWEXunknownReply;
    }
    if (code == eTWEXparamPackedForm) {
      const std::vector<uchar> packed = wire::bytes(list, line, 3);
      if (packed.size() < 5) return kTWEXunknownReply;
      const uint32_t n = static_cast<uint32_t>(packed[0]) << 24 | static_cast<uint32_t>(packed[1]) << 16 |
                         static_cast<uint32_t>(packed[2]) << 8 | packed[3];
      if (n == 0 || n > kMaxUnpacked) return kTWEXunknownReply;
    }
  }
  return 0;
}

bool tTWEXreply::uncompressForm(lsttype* list, int32_t line) {
  const std::vector<uchar> packed = wire::bytes(list, line, 3);
  if (packed.size() < 5) return false;
  const uLongf n = static_cast<uLongf>(packed[0]) << 24 | static_cast<uLongf>(packed[1]) << 16 |
                   static_cast<uLongf>(packed[2]) << 8 | packed[3];
  if (n == 0 || n > kMaxUnpacked) return false;
  std::vector<uchar> out(n);
  uLongf got = n;
  if (uncompress(out.data(), &got, packed.data() + 4, static_cast<uLong>(packed.size() - 4)) != Z_OK || got != n)
    return false;
  wire::setlong(list, line, 1, eTWEXparamForm);
  wire::setbinary(list, line, 3, out.data(), static_cast<int32_t>(out.size()));
  return true;
}

int32_t tTWEXinst::result(int32_t message, const uchar* bytes, int32_t length, const char32_t* url) {
  criticalRegionClass region(this);
  mLastReplyLength = length;
  mFlags |= kFlagTakingApart;
  mFlags &= ~kFlagOutstanding;
  mResult = 0;
  if (message == eTWEXmessRConnect && url && *url) mUrl = twexFromHost(url);
  mState = kStateIdle;
  const int32_t awaited = mAwaited;
  mAwaited = 0;
  if (message == eTWEXmessError) {
    mServerError.clear();
    if (length < 0) {
      const std::string page = mCacheFolder + "/zemra_error.htm";
      std::error_code ec;
      std::filesystem::remove(page, ec);
      std::ofstream out(page, std::ios::binary);
      if (bytes) out.write(reinterpret_cast<const char*>(bytes), -static_cast<std::streamsize>(length));
      mServerError = twexText(kTWEXresErrorPage) + " " + page;
    } else if (bytes && length > 0) {
      mServerError.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    }
    mResult = kTWEXserverError;
    mFlags &= ~kFlagTakingApart;
    // A debugger report the server refused: the client goes on (its forms
    // would otherwise stay disabled for good).
    if (awaited == eTWEXmessDebug && mFormsDisabled) {
      const int32_t kept = mResult;
      execDebugParms(nullptr, 0);
      mResult = kept;
    }
    // Nor does a method wait for a class that will not come.
    if (awaited == eTWEXmessOpenSubform) classArrived();
    // Nor for the result of a call the server refused: it is given up, and
    // the instance's other client methods run again.
    if (awaited == eTWEXmessMethod && mExec) {
      const int32_t kept = mResult;
      mExec->callFailed();
      mResult = kept;
    }
    return mResult;
  }
  if (message == eTWEXmessNotice) {
    mFlags &= ~kFlagTakingApart;
    return 0;
  }
  try {
    takeApart(message, awaited, bytes, length);
  } catch (const zmfatal&) {
    // A value in the reply its reader cannot make raises a fatal error:
    // the reply is refused as one the client cannot read, and the client
    // goes on.
    mResult = kTWEXunknownReply;
  }
  mFlags &= ~kFlagFieldChange;
  if (mResult == 0 && mState != kStateWaiting) {
    mFlags &= ~kFlagTakingApart;
    popOpenForm();
  }
  if (onChanged) onChanged(this, changedData);
  return mResult;
}

void tTWEXinst::takeApart(int32_t message, int32_t awaited, const uchar* bytes, int32_t length) {
  int16_t err = 0;
  std::unique_ptr<lsttype> list(length > 0 ? wire::fromstored(bytes, length, err) : wire::newlist());
  if (mRecorder) {
    mRecorder->recordEvents(message, bytes, length, false);
    if (list && !err) mRecorder->checkPlaybackResponse(message, list.get());
  }
  mSaved.reset();
  if (!list || err) {
    mResult = kTWEXunknownReply;
  } else if (message % 2 == 1 && message < eTWEXmessNotice) {
    mResult = kTWEXwrongReply;
  } else if (message != awaited + 1) {
    const bool known = message == eTWEXmessRConnect || message == eTWEXmessRDisconnect ||
                       message == eTWEXmessREvent || message == eTWEXmessRReConnect || message == eTWEXmessRMethod ||
                       message == eTWEXmessRMethodError || message == eTWEXmessRDownloadControl ||
                       message == eTWEXmessROpenAnotherForm || message == eTWEXmessROpenSubform ||
                       message == eTWEXmessRDebug;
    mResult = known ? kTWEXwrongReply : kTWEXunknownReply;
  } else if (const int32_t bad = tTWEXreply::checkList(list.get())) {
    mResult = bad;
  } else {
    switch (message) {
      case eTWEXmessRReConnect:
        deleteOpenFormInstances();
        [[fallthrough]];
      case eTWEXmessRConnect:
      case eTWEXmessROpenAnotherForm:
      case eTWEXmessROpenSubform: {
        // Libraries the form needs come first; the reply waits for them.
        mResult = checkForAndStartDownload(message, list);
        if (mResult != 0) {
          if (mResult < 0) mResult = 0;
          break;
        }
        // The core data first, under their own cache entry: one cache
        // object at a time keeps the index whole.
        for (int32_t line = 1; line <= list->linecnt(); ++line)
          if (wire::kind(list.get(), line) == eTWEXparamCoreDataReply || wire::kind(list.get(), line) == -eTWEXparamCoreDataReply)
            takeCoreData(*this, list.get(), line);
        tTWEXcacheFile cache(*this, mPendingCacheId);
        mResult = tTWEXreply::execParms(*this, message, list.get(), &cache);
        if (mResult != 0) cache.deleteCache();
        else cache.cacheList(list.get());
        mPendingCacheId.clear();
        break;
      }
      case eTWEXmessRDisconnect:
        deleteOpenFormInstances();
        break;
      case eTWEXmessRDownloadControl:
        mResult = tTWEXreply::execParms(*this, message, list.get(), nullptr);
        // The next library; after the last or a failure, the held reply,
        // or, when the client itself is to be updated, the update handed
        // to the host once every library of it came whole.
        if (mResult == 0 && !mDownloads.empty() && requestNext()) break;
        if (mUpdateRequired) {
          if (mResult == 0 && mDownloads.empty()) doClientUpdate();
        } else if (mHeld) {
          const int32_t failed = mResult;
          mResult = dispatchHeld();
          if (mResult == 0) mResult = failed;
        }
        endDownload();
        break;
      case eTWEXmessREvent:
      case eTWEXmessRMethod:
      case eTWEXmessRMethodError:
        mResult = tTWEXreply::execParms(*this, message, list.get(), nullptr);
        break;
      case eTWEXmessRDebug:
        mResult = execDebugParms(list.get(), 0);
        break;
      default:
        mResult = kTWEXunknownReply;
        break;
    }
  }
}

int32_t tTWEXreply::execParms(tTWEXinst& inst, int32_t message, lsttype* list, tTWEXcacheFile* cache) {
  int32_t code = 0;
  tTWEXform* made = nullptr;
  tTWEXform* switchTo = nullptr;
  tTWEXsubform* subformTarget = nullptr;
  tTWEXform* madeSub = nullptr;
  // The top form by its number (a closed form's place may be taken by a
  // new one).
  const int32_t topBefore = inst.currentForm() ? inst.currentForm()->formNumber() : 0;
  std::vector<int32_t> toClose;
  struct result {
    tTWEXform* form;
    tTWEXobj* object;
    int32_t id;
    std::shared_ptr<fldval> list;
  };
  std::vector<result> pendingResults;
  for (int32_t line = 1; line <= list->linecnt() && code == 0; ++line) {
    int32_t kind = wire::kind(list, line);
    tTWEXform* form = inst.findForm(wire::getlong(list, line, 2));
    // A row for a class a subform keeps hidden reaches that class's lists.
    std::optional<tTWEXsubform::recordShown> keptShown;
    if (form && form->holder && form->formNumber() != wire::getlong(list, line, 2))
      if (tTWEXmultiForm* kept = form->holder->keptRecord(wire::getlong(list, line, 2)))
        keptShown.emplace(*form->holder, *kept);
    if (cache && kind < 0 && (kind == -eTWEXparamForm || kind == -eTWEXparamIconPages ||
                              kind == -eTWEXparamFontTable || kind == -eTWEXparamStyleTable)) {
      const short column = kind == -eTWEXparamForm ? 3 : 2;
      if (!cache->copyColumn(list, line, -kind, column)) return kTWEXunknownReply;
      if (kind == -eTWEXparamForm) cache->copyColumn(list, line, -kind, 5);
      kind = -kind;
      if (kind == eTWEXparamForm && !fits(wire::get(list, line, 3), cBinary)) return kTWEXunknownReply;
    }
    switch (kind) {
      case eTWEXparamHeader:
        inst.mConn[0] = wire::getlong(list, line, 2);
        inst.mConn[1] = wire::getlong(list, line, 3);
        inst.mServerFlag = wire::getlong(list, line, 4) != 0 ? 1 : 0;
        // Bits 1 and 2: the form and object options (a header row that
        // only tells of a changed server flag leaves them).
        if (!wire::get(list, line, 6).isnull())
          inst.mOptionBits = static_cast<uint32_t>(wire::getlong(list, line, 6)) & (tTWEXinst::kOptionFormErrors | tTWEXinst::kOptionObjects);
        // Bit 0 of the option bits: the server debugs the client's methods.
        if (inst.mExec && tTWEXexec::loaded() && (wire::getlong(list, line, 6) & 1)) {
          inst.mDebugMode = true;
          inst.mExec->debugSetExecMode(0);
        }
        break;
      case eTWEXparamSubform: {
        // The subform (the holding form's number and the field's) that
        // shows the form of the next form line.
        tTWEXobj* obj = form ? form->findObject(wire::getlong(list, line, 3)) : nullptr;
        if (!obj || !obj->asSubform()) return kTWEXformNotOpen;
        subformTarget = obj->asSubform();
        break;
      }
      case eTWEXparamFontTable:
      case eTWEXparamStyleTable:
      case eTWEXparamIconPages: {
        // A table the reply sends replaces the one kept (the form it comes
        // with may come first, and its styles are applied after the pass).
        fldval v = wire::get(list, line, 2);
        lsttype* table = isList(v) ? v.getlist(0, 1, 0) : nullptr;
        std::unique_ptr<lsttype> copy(wire::newlist(0));
        if (table) copy->dup(table);
        if (kind == eTWEXparamIconPages) inst.mIcons->addPages(copy.get());
        (kind == eTWEXparamFontTable ? inst.mFonts : kind == eTWEXparamStyleTable ? inst.mStyles : inst.mIconPages) =
            std::move(copy);
        break;
      }
      case eTWEXparamPackedForm:
        if (!uncompressForm(list, line)) return kTWEXunknownReply;
        [[fallthrough]];
      case eTWEXparamForm: {
        const int32_t number = wire::getlong(list, line, 2);
        if (inst.findForm(number)) return kTWEXunknownReply;
        const std::vector<uchar> data = wire::bytes(list, line, 3), values = wire::bytes(list, line, 4);
        fldval defs = wire::get(list, line, 5);
        int32_t r = 0;
        std::unique_ptr<tTWEXform> f =
            tTWEXform::make(&inst, number, data, values, isList(defs) ? defs.getlist(0, 1, 0) : nullptr, r);
        if (!f) return r;
        if (subformTarget) {
          // The class a subform shows: drawn in it, the current field and
          // the host's window those of the form that holds it.
          madeSub = subformTarget->setClass(std::move(f));
          subformTarget = nullptr;
          break;
        }
        inst.saveCurField();
        inst.mCurField = nullptr;
        made = f.release();
        inst.addForm(made);
        // The field the class names, else the first entry field.
        if (tTWEXobj* first = made->findObject(made->initialField & 0xFFFF); first && first->canFocus())
          inst.mCurField = first;
        for (size_t i = 0; !inst.mCurField && i < made->objects().size(); ++i)
          if (tTWEXobj* o = made->objects()[i]; o->canFocus() && o->type == kTWEXtypeEntry) inst.mCurField = o;
        const int32_t size[2] = {made->width, made->height};
        inst.sendHost(eTWEXhostFormSize, size, sizeof size);
        break;
      }
      case eTWEXparamProperty: {
        if (!form) break;
        const int32_t number = wire::getlong(list, line, 3);
        const fldval which = wire::get(list, line, 4), value = wire::get(list, line, 5);
        if (number == 0) {
          form->setProperty(which, value);
        } else if (tTWEXobj* obj = form->findObject(number)) {
          obj->setProperty(which, value);
        }
        break;
      }
      case eTWEXparamSetCurField: {
        // The record the server echoes names the field by form and ident.
        const std::vector<uchar> record = wire::bytes(list, line, 4);
        if (record.size() == tTWEXinst::kMessageRecordSize) {
          const auto get32 = [&](size_t at) {
            return static_cast<int32_t>(static_cast<uint32_t>(record[at]) << 24 | static_cast<uint32_t>(record[at + 1]) << 16 |
                                        static_cast<uint32_t>(record[at + 2]) << 8 | record[at + 3]);
          };
          tTWEXform* f = record[20] ? inst.findForm(get32(28)) : nullptr;
          for (size_t i = 0; f && i < f->objects().size(); ++i)
            if (f->objects()[i]->ident == get32(32)) inst.setCurField(f->objects()[i]);
        } else if (form) {
          inst.setCurField(form->findObject(wire::getlong(list, line, 3)));
        }
        break;
      }
      case eTWEXparamInstVars:
        if (form) {
          // New definitions may come with the values.
          const std::vector<uchar> values = wire::bytes(list, line, 3);
          fldval defs = wire::get(list, line, 4);
          form->setInstVarsData(values.data(), static_cast<int32_t>(values.size()),
                                isList(defs) ? defs.getlist(0, 1, 0) : nullptr);
        }
        break;
      case eTWEXparamInstVar:
        if (form) form->assignIvar(wire::get(list, line, 3), wire::get(list, line, 4));
        break;
      case eTWEXparamMessage:
        inst.showMessage(wire::text(list, line, 3), wire::text(list, line, 2));
        break;
      case eTWEXparamRedirect: {
        const std::u32string texts[3] = {twexHostString(wire::text(list, line, 2)),
                                         twexHostString(wire::text(list, line, 3)),
                                         twexHostString(wire::text(list, line, 4))};
        const char32_t* parts[3] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str()};
        if (!texts[0].empty() && !tTWEXinst::silentMode()) inst.sendHost(eTWEXhostRedirect, parts, sizeof parts);
        break;
      }
      case eTWEXparamMethodResult: {
        fldval v = wire::get(list, line, 5);
        lsttype* values = isList(v) ? v.getlist(0, 1, 0) : nullptr;
        inst.mMethodResult = values && values->linecnt() >= 1 ? wire::text(values, 1, 1) : std::string();
        // A call a client method made: its stack takes the result.
        const int32_t id = wire::getlong(list, line, 4);
        if (form && id > 0 && inst.mExec) {
          tTWEXobj* obj = form->findObject(wire::getlong(list, line, 3));
          std::shared_ptr<fldval> kept;
          if (values) {
            kept = std::make_shared<fldval>(v);
            kept->makemine1();
          }
          pendingResults.push_back({form, obj, id, kept});
        }
        break;
      }

      case eTWEXparamOpenForm:
      case eTWEXparamChangeForm:
        inst.queueOpenForm(wire::text(list, line, 2), {});
        break;
      case eTWEXparamCurrentForm:
        switchTo = form;
        break;
      case eTWEXparamCloseForm:
        toClose.push_back(wire::getlong(list, line, 2));
        break;
      case eTWEXparamDownloadData: {
        if (message != eTWEXmessRDownloadControl || inst.mDownloadName.empty()) break;
        const std::vector<uchar> packed = wire::bytes(list, line, 2);
        const std::string name = inst.mDownloadName;
        inst.mDownloadName.clear();
        code = inst.writeDownloadedFile(name, packed.data(), static_cast<int32_t>(packed.size()), inst.mDownloadSize,
                                        inst.mDownloaded);
        break;
      }
      case 102:
      case 103:
      case 104:
      case 105:
      case 107:
        // Debugger rows inside another reply.
        inst.execDebugParms(list, line);
        break;
      default:
        break;
    }
  }
  for (tTWEXform* f : {made, madeSub}) {
    if (!f) continue;
    for (tTWEXiconPages::page* page : inst.mIcons->newForm()) f->addBmpPage(page);
    f->applyStyles();
    f->ready = true;
    inst.openSubforms(f);
  }
  // A subform's class may name the field to focus once it came (negated).
  if (tTWEXobj* first = madeSub && madeSub->initialField < 0 ? madeSub->findObject(-madeSub->initialField) : nullptr)
    inst.setCurField(first);
  inst.mFormToHide = nullptr;
  // Results of client methods' calls, once the rest of the reply is in.
  for (result& r : pendingResults) {
    if (!inst.isOpen(r.form)) continue;
    inst.mState = tTWEXinst::kStateIdle;
    inst.mExec->methodReturned(r.form, r.object, r.id, r.list ? r.list->getlist(0, 1, 0) : nullptr);
  }
  // A client method halted for the class a subform switched to goes on
  // (also when the reply to the request brought no class).
  if (madeSub || message == eTWEXmessROpenSubform) inst.classArrived();
  inst.closeFormInstances(toClose);
  if (switchTo && inst.isOpen(switchTo)) inst.makeCurrent(switchTo);
  if (made && inst.isOpen(made)) {
    const void* window = made;
    inst.sendHost(eTWEXhostShowWindow, &window, sizeof window);
    inst.sendHost(eTWEXhostFormMade, nullptr, 0);
  }
  // A form that became the top form and asks for it is told so.
  if (tTWEXform* top = inst.currentForm(); top && top->formNumber() != topBefore && top->canSendEvent(tTWEXform::kEvBecameTop))
    inst.queueEvent(top, 0, -tTWEXform::kEvBecameTop);
  return code;
}
