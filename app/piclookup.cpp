// Old picture lookup files read through the data manager.

#include "app/piclookup.h"

#include <string>

#include "app/prefs.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/util/resources.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/dmctables.h"
#include "data/tqchan.h"
#include "data/tqclf.h"
#include "icons/iconfile.h"
#include "platform/qfile.h"

namespace {
constexpr int32_t kGroupSlotName = 3296;
constexpr int32_t kPictureSlotName = 3297;
constexpr int32_t kOpenFailed = 8231;
}  // namespace

picFvals::picFvals() {
  for (fldval& v : pictures) v.setchar(qnil, 0);
}

// mOpen is set at the very end, so each early return leaves a lookup whose open() is false and
// whose other methods do nothing.
lookuppicture::lookuppicture(const strxxx& path) {
  mLoc.app = appPicLookup();
  if (mTrans.err()) return;
  settrans scope(mTrans);
  // The file is looked for, then tried in the preferences folder, unless
  // both name one file (a full path): that is opened once.
  std::string searched, inprefs;
  // Both searches must resolve, and to the same path, before the second attempt is skipped.
  const bool onefile = qfile::fullpath(path.view(), vrefSearch, searched) &&
                       qfile::fullpath(path.view(), vrefPref, inprefs) && searched == inprefs;
  if (dmcOpen(mChan, path, vrefSearch, 0, 0, 0, nullptr) != 0 &&
      (onefile || dmcOpen(mChan, path, vrefPref, 0, 0, 0, nullptr) != 0)) {
    // With no channel, closePicLookup returns at once, so the destructor has nothing to undo.
    mChan = nullptr;
    if (isdevelopment()) {
      // The path, a blank and the failure text.
      errstring.set(path);
      str255 text;
      rstr(kOpenFailed, text);
      errstring.concat(' ', kCsetPlatform);
      errstring.concat(text.chars(), text.len(), text.cset());
      mess(101, 0);
    }
    return;
  }
  // If either slot cannot be bound, the file is closed again, along with any binding already made.
  if (!bindslot(kPictureFile, kPictureSlotName) || !bindslot(kGroupFile, kGroupSlotName)) {
    closePicLookup();
    return;
  }
  mPicId.set(mLoc, kPictureFile, 1);
  mGroupOfPic.set(mLoc, kPictureFile, 2);
  mPicName.set(mLoc, kPictureFile, 3);
  // The four pictures are columns 4 to 7 of the picture slot: i = 0 gives 4, i = 3 gives 7.
  for (int16_t i = 0; i < 4; i++) mPics[i].set(mLoc, kPictureFile, static_cast<int16_t>(4 + i));
  mGroupId.set(mLoc, kGroupFile, 1);
  mGroupName.set(mLoc, kGroupFile, 2);
  mOpen = true;
}

lookuppicture::~lookuppicture() {
  closePicLookup();
  mOpen = false;
}

bool lookuppicture::bindslot(int32_t fileno, int32_t resource) {
  str255 name;
  rstr(resource, name);
  return gBindDataSlot(mChan, mLoc, fileno, name, kDmdReadOnly);
}

void lookuppicture::preparePicList() {
  if (!mOpen) return;
  settrans scope(mTrans);
  // Drops the table of an earlier call first, so the list can be prepared again.
  dmcDisposetable(mTable);
  mSearch.alloc(0);
  handle none;
  dmcBuildtable(0, mGroupOfPic, mGroupOfPic, 0, none, nullptr, mTable, 0, 0);
}

// Call preparePicList before this, then pass first as true once and false until the result is
// false. When no row is fetched, values keeps what it held.
bool lookuppicture::getNextImage(bool first, picFvals& values) {
  if (!mOpen || mTable == 0) return false;
  settrans scope(mTrans);
  if (dmcFetch(mTable, first ? 0 : 2, 0, 0) != 0) return false;
  values.count = 0;
  for (int i = 0; i < 4; i++) {
    // Cleared before the fetch so that no picture of the previous row can remain in a reused
    // values.
    values.pictures[i].setchar(qnil, 0);
    dmcGetfval(mPics[i], kPicture, 0, values.pictures[i]);
    // The count says how many are filled, not which: with pictures 0 and 2 present it is 2, so a
    // caller has to test all four entries.
    if (!values.pictures[i].isnull() && !values.pictures[i].isempty()) values.count++;
  }
  fldval id;
  dmcGetfval(mPicId, kInteger, 0, id);
  values.id = static_cast<int16_t>(id.getlong());
  return true;
}

void lookuppicture::closePicLookup() {
  // The channel marks whether there is anything to close, which makes a second call, such as the
  // destructor's after an explicit close, harmless.
  if (!mChan) return;
  settrans scope(mTrans);
  // The table and the two file numbers depend on the channel, so they are released before it is
  // closed.
  dmcDisposetable(mTable);
  mSearch.alloc(0);
  dmcDelclfno(mLoc, kPictureFile);
  dmcDelclfno(mLoc, kGroupFile);
  dmcClose(mChan);
  mChan = nullptr;
  mOpen = false;
}
