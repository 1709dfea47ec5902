// The segment window of a data file.

#include "ide/segwindow.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "engine/notation/rootsvc.h"
#include "ide/fvalwindow.h"
#include "platform/tqwnd.h"
#include "platform/volumes.h"
#include "windows/ownwindow.h"

namespace {

// Runs two modal windows over a data file's segments: one sizes, adds and deletes them, the other
// picks the volume for a new one. Wanted sizes wait in mWanted and reach the engine in ok(), where
// they are compared with the present sizes; adding and deleting act at once, in single-user mode.
// An add to a local file goes from clickadd through doAdataexam and xaddseg back to the segment
// window's addseg. Both windows delete themselves when they close, so the code that waited for
// them looks them up again with find().
constexpr int32_t kResLine = 14008;
constexpr int32_t kMsgSizeTooSmall = 14009;
constexpr int32_t kMsgCannotDelete = 14010;
constexpr int32_t kMsgCannotAdd = 14011;
constexpr int32_t kMsgEnlarging = 14012;
constexpr int32_t kMsgSizeUnchanged = 14013;
constexpr int32_t kMsgSizeShort = 14014;
constexpr int32_t kMsgNoSingleUser = 1278;
constexpr int32_t kNewSegmentBlocks = 20;

segwindowanswer gAnswer = nullptr;
volwindowanswer gVolumeAnswer = nullptr;

str255 number(int32_t n) { return str255(std::to_string(n).c_str(), kCsetNative); }

void show(int32_t message, std::initializer_list<int32_t> inserted = {}) {
  str255 text;
  rstr(message, text);
  for (int32_t n : inserted) text.insertstr(number(n));
  okText(message, text);
}

// Codes below 100, 0 among them, show nothing. From 100 on the code is also the number of its
// text, so 14011 from addseg shows the cannot-add message.
void showcode(int16_t code) {
  if (code < 100) return;
  str255 text;
  rstr(code, text);
  okText(code, text);
}

// The engine's work in the thread's transaction, or one of its own.
struct work {
  // own has to stay declared before tr: members are initialised in that order, and tr may take its
  // transaction from own.
  ttrans own;
  tqtrans* tr = threadDMvars::current().currtrans ? threadDMvars::current().currtrans : own.trans();
};

// Single-user mode on the channel while it lives; refused: message 1278.
struct alone {
  // Construction succeeds either way, so the user of this object has to test granted before going
  // on.
  explicit alone(tqchan* c) : chan(c), granted(c->client()->setoneuser(c) == 0) {
    if (!granted) show(kMsgNoSingleUser);
  }
  ~alone() {
    if (granted) chan->client()->clearoneuser(chan, 0);
  }
  tqchan* chan;
  bool granted;
};

}  // namespace

void setsegwindowanswer(segwindowanswer answer) { gAnswer = answer; }

tqfSdataexam::tqfSdataexam(tqchan* chan) : tqwfld(kKind), mChannel(chan) {
  // The size the window's drawing is laid out for.
  setWind(new tqwnd(this, qrect{110, 180, 110 + 299, 180 + 419}, 0, 0));
  if (setupInWindow()) setBackgroundFill(0, 0, 0xECECEC);
  short err = 0;
  mLines = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype text;
  text.type = kCharacter;
  text.length = 255;
  mLines->addcol(1, text, nullptr);
  // readsegments ends in fill(), which writes to mLines, so the list and its column must exist by
  // now. Without segments setcf(1) does nothing.
  readsegments(0);
  setcf(1);
  mWnd->tofront(1, 1);
}

tqfSdataexam::~tqfSdataexam() {
  deleteownwindow(this);
  delete mLines;
}

tqfSdataexam* tqfSdataexam::find() {
  return findwindowfield<tqfSdataexam>();
}

int32_t tqfSdataexam::present(short n, uchar* deletable) const {
  int32_t size = 0;
  uchar last = 0;
  if (mChannel && mChannel->dbase()) {
    work w;
    mChannel->dbase()->getsegmentinfo(w.tr, n, size, last);
  }
  if (deletable) *deletable = last;
  return size;
}

bool tqfSdataexam::canadd() const {
  if (!mChannel || !mChannel->dbase()) return false;
  work w;
  return mChannel->dbase()->canaddsegment(w.tr);
}

bool tqfSdataexam::candelete() const {
  uchar deletable = 0;
  present(mCount, &deletable);
  // Segment 1 is never offered for deletion, whatever the engine says of it.
  return mCount > 1 && deletable;
}

// With keepwanted, sizes already entered survive the reread: going from 3 segments to 4 fills in
// mWanted[4] alone, going from 4 to 3 fills in none.
void tqfSdataexam::readsegments(uchar keepwanted) {
  const short before = mCount;
  short count = 0;
  if (mChannel && mChannel->dbase()) {
    work w;
    count = mChannel->dbase()->countsegments(w.tr);
  }
  // mWanted is indexed from 1 to kMaxShown, so a higher count is cut before it serves as an index.
  mCount = count > kMaxShown ? kMaxShown : count;
  for (short n = 1; n <= mCount; ++n)
    if (!keepwanted || n > before) mWanted[n] = present(n);
  fill();
}

void tqfSdataexam::fill() {
  mLines->delalllines();
  for (short n = 1; n <= mCount; ++n) {
    str255 text;
    rstr(kResLine, text);
    std::string nr = std::to_string(n);
    if (nr.size() == 1) nr += " ";
    text.insertstr(str255(nr.c_str(), kCsetNative));
    text.insertstr(number(mWanted[n]));
    int32_t line = 0;
    if (mLines->insline(line) != 0) break;
    fldval v;
    v.setchar(text, 0);
    mLines->putcval(line, 1, v);
  }
  // After a delete the current line may lie past the end; it moves to the new last one.
  if (mCurrent > mCount) mCurrent = mCount;
  mLines->setcurline(mCurrent);
}

void tqfSdataexam::setcf(short n) {
  if (n < 1 || n > mCount) return;
  mCurrent = n;
  mLines->setcurline(n);
  // This overwrites typed text that was not entered; key() and mouse() therefore have to call
  // leaveentry() before they change the line.
  mSizeText = std::to_string(mWanted[n]);
}

bool tqfSdataexam::leaveentry() {
  // The comparison is by text: with 512 wanted, "0512" counts as changed, goes through entersize
  // and comes back as "512". An emptied entry counts as changed too, and is refused.
  if (mCurrent < 1 || mSizeText == std::to_string(mWanted[mCurrent])) return true;
  return entersize(str255(mSizeText.c_str(), kCsetNative));
}

bool tqfSdataexam::entersize(const strxxx& text) {
  if (mCurrent < 1) return false;
  const std::string s(text.view());
  char* end = nullptr;
  // For empty text end stays null, which is why the test below asks s.empty() before it reads
  // *end.
  const long size = s.empty() ? -1 : std::strtol(s.c_str(), &end, 10);
  const int32_t now = present(mCurrent);
  // With 100 blocks present, 99 and 524289 are refused, 100 and 524288 taken. A refusal leaves
  // mWanted and the typed text as they were.
  if (s.empty() || *end != '\0' || size < now || size > kMaxBlocks) {
    show(kMsgSizeTooSmall, {now});
    return false;
  }
  mWanted[mCurrent] = static_cast<int32_t>(size);
  mSizeText = std::to_string(mWanted[mCurrent]);
  fill();
  return true;
}

void tqfSdataexam::clickadd() {
  alone one(mChannel);
  if (!one.granted) return;
  if (!canadd()) {
    show(kMsgCannotAdd);
    return;
  }
  if (mChannel->dbase()->segfile(1)->isremote()) {
    showcode(addseg(filevref_struct{}));
    return;
  }
  doAdataexam(this);
}

int16_t tqfSdataexam::addseg(filevref_struct folder) {
  if (!canadd()) return kMsgCannotAdd;
  short segment = 0;
  int16_t code = 0;
  {
    // The block ends this work before readsegments starts its own.
    work w;
    code = mChannel->dbase()->addsegment(w.tr, folder, kNewSegmentBlocks, segment, nullptr);
  }
  readsegments(1);
  setcf(mCount);
  fill();
  return code;
}

void tqfSdataexam::clickdelete() {
  alone one(mChannel);
  if (!one.granted) return;
  if (!candelete()) {
    show(kMsgCannotDelete);
    return;
  }
  int16_t code = 0;
  {
    work w;
    code = mChannel->dbase()->deletesegment(w.tr, mCount);
  }
  if (code) code = dmcFileerr(code);
  readsegments(1);
  // fill() has already brought mCurrent into range; setcf is still needed to load the size entry
  // for the segment now current.
  setcf(std::min(mCurrent, mCount));
  showcode(code);
}

void tqfSdataexam::ok() {
  bool working = false;
  for (short n = 1; n <= mCount; ++n) {
    const int32_t now = present(n);
    if (mWanted[n] <= now) continue;
    if (!working) {
      workwind(nullptr, 0, 0, kMsgEnlarging, nullptr, 0, 0, nullptr);
      working = true;
    }
    int32_t reached = 0;
    int16_t code = 0;
    {
      work w;
      code = mChannel->dbase()->setsegmentsize(w.tr, n, mWanted[n], reached);
    }
    // A failure or a shortfall is reported and the loop goes on. From 100 blocks with 300 wanted,
    // reaching 250 gives the short message, staying at 100 the unchanged one.
    if (code) {
      showcode(dmcFileerr(code));
    } else if (reached < mWanted[n]) {
      show(reached <= now ? kMsgSizeUnchanged : kMsgSizeShort, {n, reached});
    }
  }
  if (working) workclose();
  delete this;
}

void tqfSdataexam::cancel() { delete this; }

int16_t doSdataexam2(tqchan* chan) {
  auto* window = new tqfSdataexam(chan);
  // The window may be deleted by the time this returns, so the pointer is not used again.
  if (gAnswer) gAnswer(*window);
  else gWaitModal(window->getwnd());
  // Nobody closed it: it closes as cancelled.
  if (tqfSdataexam* open = tqfSdataexam::find()) open->cancel();
  return 0;
}

// ---------------------------------------------------------------------------
// The volume window

void setvolwindowanswer(volwindowanswer answer) { gVolumeAnswer = answer; }

tqfAdataexam::tqfAdataexam(tqfSdataexam* segments) : tqwfld(kKind), mSegments(segments) {
  // The size the window's drawing is laid out for.
  setWind(new tqwnd(this, qrect{140, 220, 140 + 239, 220 + 359}, 0, 0));
  if (setupInWindow()) setBackgroundFill(0, 0, 0xECECEC);
  short err = 0;
  mVolumes = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype text;
  text.type = kCharacter;
  text.length = 255;
  mVolumes->addcol(1, text, nullptr);
  for (int16_t vref = 0; nextvref(vref);) {
    std::string path;
    if (!fullfnam(vref, path)) continue;
    int32_t line = 0;
    if (mVolumes->insline(line) != 0) break;
    fldval v;
    v.setchar(str255(static_cast<short>(path.size() > 255 ? 255 : path.size()), path.data(), kCsetPlatform), 0);
    mVolumes->putcval(line, 1, v);
  }
  setcurrent(mVolumes->linecnt() ? 1 : 0);
  mWnd->tofront(1, 1);
}

tqfAdataexam::~tqfAdataexam() {
  deleteownwindow(this);
  delete mVolumes;
}

tqfAdataexam* tqfAdataexam::find() {
  return findwindowfield<tqfAdataexam>();
}

void tqfAdataexam::setcurrent(int32_t n) {
  mCurrent = n >= 1 && n <= mVolumes->linecnt() ? n : 0;
  mVolumes->setcurline(mCurrent);
}

void tqfAdataexam::ok() {
  if (mCurrent == 0) {
    bellp();
    return;
  }
  // The pointer is compared with the open segment window before it is followed, since that window
  // may be gone.
  if (mSegments && tqfSdataexam::find() == mSegments) {
    alone one(mSegments->channel());
    if (one.granted) {
      // xaddseg leaves result alone when it returns early; starting from 0 makes showcode stay
      // silent then.
      int16_t result = 0;
      xaddseg(result, mVolumes, mCurrent);
      showcode(result);
    }
  }
  delete this;
}

void tqfAdataexam::xaddseg(int16_t& result, lsttype* list, int32_t line) {
  if (list == nullptr || mSegments == nullptr || line < 1 || line > list->linecnt()) return;
  fldval v;
  list->getcval(line, 1, kCharacter, 0, v);
  str255 text;
  if (!v.isnull()) v.getchar(text, 0);
  qfile::FSRef ref;
  if (qfile::getFsRefFromPath(ref, text.view()) != 0) return;
  result = mSegments->addseg(qfile::getVrefFromFsRef(ref, false));
}

void tqfAdataexam::cancel() { delete this; }

int16_t doAdataexam(tqfSdataexam* segments) {
  delete tqfAdataexam::find();
  auto* window = new tqfAdataexam(segments);
  if (gVolumeAnswer) gVolumeAnswer(*window);
  else gWaitModal(window->getwnd());
  if (tqfAdataexam* open = tqfAdataexam::find()) open->cancel();
  return 0;
}
