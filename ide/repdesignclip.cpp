// The report design fields' clipboard: the selected objects copied with
// their places and the class they come from, cut, and pasted into the
// current section; the Edit menu's commands on them; and objects dropped
// from another report class editor, put in the same way.

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "core/util/handle.h"
#include "engine/classtypes.h"
#include "fields/editcmds.h"
#include "fields/flddrag.h"
#include "ide/repdesign.h"
#include "ide/repdesignparts.h"
#include "ide/repmove.h"
#include "ide/repsections.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "platform/clipboard.h"
#include "platform/hwnd.h"
#include "windows/wrlink.h"
#include "windows/wrrecords.h"

using namespace repdesignparts;

namespace {

// The report objects on the clipboard: their count, then each one's
// record number and its top below the first line (big-endian), then the
// bytes of the class they come from.
constexpr clipflavour kClipReportObjects = clipcode('Z', 'R', 'O', 'B');
void putnumber(std::string& bytes, uint32_t v, int size) {
  for (int k = size - 1; k >= 0; --k) bytes.push_back(static_cast<char>(v >> (8 * k)));
}
uint32_t getnumber(const std::string& bytes, size_t at, int size) {
  uint32_t v = 0;
  for (int k = 0; k < size; ++k) v = (v << 8) | static_cast<uchar>(bytes[at + static_cast<size_t>(k)]);
  return v;
}

}  // namespace

namespace {

// The bytes of cls with the copied objects carrying a copy of their field
// style, so that a paste into another library takes the style along.
bool carriedclass(const std::vector<std::pair<short, int32_t>>& copied, handle& out, const fmtref& cls) {
  handle h;
  if (cls.getbinary(h) != 0) return false;
  short err = 0;
  ownedhandle owned;
  owned.h = h;
  appfmt view(owned.h, cls.app, kFmtReport, &err);
  if (err != 0) return false;
  for (const auto& [number, top] : copied)
    if (crbtype* record = wrrec::recordof(view, number, 1)) wrlinkstyle::embedStyle(cls.app, record);
  return view.getfmthan(out);
}

}  // namespace

bool tqfRepModClient::doCopy() {
  std::vector<std::pair<short, int32_t>> copied;
  for (const int32_t i : mSelected) {
    const object& o = mObjects[static_cast<size_t>(i)];
    if (!o.section) copied.emplace_back(o.number, o.shown().top - linetop(0));
  }
  handle h;
  if (copied.empty() || !carriedclass(copied, h, mClass)) {
    h.alloc(0);
    return false;
  }
  std::string bytes;
  putnumber(bytes, static_cast<uint32_t>(copied.size()), 2);
  for (const auto& [number, top] : copied) {
    putnumber(bytes, static_cast<uint16_t>(number), 2);
    putnumber(bytes, static_cast<uint32_t>(top), 4);
  }
  bytes.append(reinterpret_cast<const char*>(h.data()), static_cast<size_t>(h.used()));
  h.alloc(0);
  return clipboardclear() && clipboardput(kClipReportObjects, bytes) && clipboardfinish();
}

bool tqfRepModClient::doCut() { return doCopy() && doClear(); }

bool tqfRepModClient::doPaste() {
  constexpr size_t kEach = 6;
  const int32_t current = currentsection();
  std::string bytes;
  if (current < 0 || mClass.cls == 0 || readonly() || mObjects[static_cast<size_t>(current)].inherited() ||
      !clipboardget(kClipReportObjects, bytes) || bytes.size() < 2)
    return false;
  const size_t count = getnumber(bytes, 0, 2), head = 2 + kEach * count;
  if (count == 0 || bytes.size() <= head) return false;
  // The objects' class data, read into a row of its own and then freed.
  ownedhandle owned;
  handle& h = owned.h;
  if (!h.alloc(static_cast<int64_t>(bytes.size() - head))) return false;
  std::memcpy(h.data(), bytes.data() + head, bytes.size() - head);
  h.setused(static_cast<int32_t>(bytes.size() - head));
  short err = 0;
  appfmt from(h, mClass.app, kFmtReport, &err);
  if (err != 0) return false;
  // The block keeps its places to one another, its top at the body's top.
  const int32_t bodytop = linetop(mObjects[static_cast<size_t>(current)].recline + 1);
  int32_t least = INT32_MAX;
  for (size_t k = 0; k < count; ++k) least = std::min(least, static_cast<int32_t>(getnumber(bytes, 4 + kEach * k, 4)));
  std::vector<placement> pieces;
  for (size_t k = 0; k < count; ++k)
    pieces.push_back(placement{static_cast<short>(getnumber(bytes, 2 + kEach * k, 2)),
                               bodytop + static_cast<int32_t>(getnumber(bytes, 4 + kEach * k, 4)) - least, kKeepLeft});
  return putobjects(from, pieces, current);
}

bool tqfRepModClient::putobjects(appfmt& from, const std::vector<placement>& given, int32_t section) {
  // The body of the section: from the line below its bar to the next
  // section's line (none: no end).
  const int32_t first = mObjects[static_cast<size_t>(section)].recline + 1;
  int32_t next = -1;
  for (const object& o : mObjects)
    if (o.section && o.marker.sectionType() != REPfmtObjInfo::kPosition && o.recline >= first && (next < 0 || o.recline < next))
      next = o.recline;
  const int32_t bodytop = linetop(first);
  const int32_t nexttop = next >= 0 ? linetop(next) : INT32_MAX;
  std::vector<placement> pieces;
  int32_t most = INT32_MIN;
  for (placement p : given) {
    crbtype* model = wrrec::recordof(from, p.number, 0);
    if (model == nullptr) continue;
    p.top = std::max(p.top, bodytop);
    most = std::max(most, p.top + std::max(heightof(*model, mClass.app), 1));
    pieces.push_back(p);
  }
  if (pieces.empty()) return false;
  // Too short: empty lines go in above the next section.
  const int32_t grow = next >= 0 && most > nexttop ? (most - nexttop + kEmptyLineHeight - 1) / kEmptyLineHeight : 0;
  // Where a top below the body's top lands, the lines past the old body
  // being those put in.
  const auto place = [&](int32_t y, int32_t& line, int32_t& offset) {
    if (next < 0 || y < nexttop) return getLineAndOffsetFromPt(y, line, offset);
    line = next + (y - nexttop) / kEmptyLineHeight;
    offset = (y - nexttop) % kEmptyLineHeight;
  };
  std::vector<int32_t> idents;
  {
    classholder c(mClass);
    appfmt* fmt = c.get();
    if (fmt == nullptr) return false;
    // A group put in is a group of its own, not one with the objects it
    // was copied from.
    wrrec::correctGroupIDs(from, *fmt, false);
    for (int32_t k = 0; k < grow; ++k) wrrec::insertline(*fmt, next);
    for (const placement& p : pieces) {
      const short made = wrrec::copyOneLine(*fmt, from, p.number, wrrec::stylemode::takenback);
      crbtype* record = made != 0 ? wrrec::recordof(*fmt, made, 1) : nullptr;
      if (record == nullptr) break;
      int32_t line = 0, offset = 0;
      place(p.top, line, offset);
      record->setlong(convrec::kObjTop, std::clamp(line, 0, kLastLine));
      record->setlong(kColOffset, repmove::floating(*record) ? offset : 0);
      if (p.left != kKeepLeft)
        record->setlong(convrec::kObjLeft, repmove::thousandths(std::max(p.left - marginrect().left, 0)));
      idents.push_back(fmt->getfldident(made));
    }
  }
  if (idents.empty()) return false;
  wrrec::store(mClass);
  mSelected.clear();
  reload();
  for (size_t i = 0; i < mObjects.size(); i++)
    if (std::find(idents.begin(), idents.end(), mObjects[i].ident) != idents.end())
      mSelected.push_back(static_cast<int32_t>(i));
  inval(nullptr);
  return true;
}

int32_t tqfRepModClient::sectionindexat(int32_t y) const {
  int32_t found = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(mObjects.size()); i++) {
    const object& o = mObjects[static_cast<size_t>(i)];
    if (!o.section || o.hidden || o.marker.sectionType() == REPfmtObjInfo::kPosition || o.shown().bottom >= y) continue;
    if (found < 0 || o.shown().bottom > mObjects[static_cast<size_t>(found)].shown().bottom) found = i;
  }
  return found;
}

tqfRepModClient* tqfRepModClient::draggedobjects(FLDdragDrop* drag) const {
  if (!FLDdragDrop::isValid(drag) || !tqfld::isValid(drag->sourcefield)) return nullptr;
  auto* source = dynamic_cast<tqfRepModClient*>(drag->sourcefield);
  if (source == nullptr || source == this || source->mClass.cls == 0) return nullptr;
  for (const int32_t i : source->mSelected)
    if (!source->mObjects[static_cast<size_t>(i)].section) return source;
  return nullptr;
}

bool tqfRepModClient::dropobjects(tqfRepModClient& source, FLDdragDrop* drag, const qpoint& at) {
  const int32_t section = sectionindexat(at.v);
  if (section < 0) return false;
  // Where the drag was grabbed, in the source's own coordinates.
  qpoint grab = drag->source;
  if (drag->sourcewnd != nullptr && WNDisValid(drag->sourcewnd) && source.haswindow())
    WNDmapWindowPoint(drag->sourcewnd, source.hwnd(), &grab);
  std::vector<std::pair<short, int32_t>> copied;
  std::vector<placement> pieces;
  for (const int32_t i : source.mSelected) {
    const object& o = source.mObjects[static_cast<size_t>(i)];
    if (o.section) continue;
    copied.emplace_back(o.number, 0);
    pieces.push_back(placement{o.number, at.v + o.shown().top - grab.v, at.h + o.shown().left - grab.h});
  }
  ownedhandle owned;
  if (copied.empty() || !carriedclass(copied, owned.h, source.mClass)) return false;
  short err = 0;
  appfmt from(owned.h, mClass.app, kFmtReport, &err);
  return err == 0 && putobjects(from, pieces, section);
}

bool tqfRepModClient::hasobjects() const {
  return std::any_of(mObjects.begin(), mObjects.end(), [](const object& o) { return !o.section; });
}

void tqfRepModClient::editstate(FLDeditFlags& flags) const {
  std::fill(std::begin(flags.on), std::end(flags.on), uchar{0});
  const bool writable = mClass.cls != 0 && !readonly();
  bool objects = false, going = false;
  for (const int32_t i : mSelected) {
    const object& o = mObjects[static_cast<size_t>(i)];
    objects = objects || !o.section;
    going = going || (!o.section && !fixed(o));
  }
  // A selected position section may be cleared too.
  const bool position = sectionselected() &&
                        mObjects[static_cast<size_t>(mSelected.front())].marker.sectionType() == REPfmtObjInfo::kPosition &&
                        !mObjects[static_cast<size_t>(mSelected.front())].inherited();
  flags.on[FLDeditFlags::kCopy] = objects ? 1 : 0;
  flags.on[FLDeditFlags::kCut] = writable && going ? 1 : 0;
  flags.on[FLDeditFlags::kClear] = writable && (going || position) ? 1 : 0;
  flags.on[FLDeditFlags::kPaste] = writable && currentsection() >= 0 && clipboardhas(kClipReportObjects) ? 1 : 0;
  flags.on[FLDeditFlags::kSelectAll] = hasobjects() ? 1 : 0;
  flags.on[FLDeditFlags::kEditable] = writable ? 1 : 0;
}

void tqfRepModClient::selectall() {
  mSelected.clear();
  for (size_t i = 0; i < mObjects.size(); i++)
    if (!mObjects[i].section && !mObjects[i].hidden) mSelected.push_back(static_cast<int32_t>(i));
  clearSelectedLines();
  inval(nullptr);
}

bool tqfRepModClient::editcommand(intptr_t command) {
  // The Edit menu's commands: 2 cut, 3 paste, 4 copy, 5 clear, 6 select
  // all (1, undo, is the class editor's).
  enum : intptr_t { kCut = 2, kPaste = 3, kCopy = 4, kClear = 5, kSelectAll = 6 };
  switch (command) {
    case kCut: return doCut();
    case kPaste: return doPaste();
    case kCopy: return doCopy();
    case kClear: return doClear();
    case kSelectAll:
      selectall();
      return true;
    default: return false;
  }
}
