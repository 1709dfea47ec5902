// A channel's life: linking it into its client's list of channels, closing
// the shared open data file when its last channel goes, and the change of
// multi-user mode made through one channel.

#include "data/tqchan.h"

#include "data/dbase.h"
#include "data/dmanager.h"

tqchan::tqchan(tqclient* client, tqdbase* db, uchar multiUser) : mClient(client), mDb(db), mMultiUser(multiUser) {
  if (mClient) {
    tqchan*& head = mClient->chans();
    mNext = head;
    if (head) head->mPrev = this;
    head = this;
  }
}

tqchan::~tqchan() {
  if (mClient) {
    if (mPrev) mPrev->mNext = mNext;
    else mClient->chans() = mNext;
    if (mNext) mNext->mPrev = mPrev;
    mNext = mPrev = nullptr;
  }
  if (!mDb) return;
  mDb->clearoneuser(this, 1);
  if (othersuse()) return;
  if (tqdmanager* man = mDb->manager()) man->deldbase(mDb, 0);
  mDb = nullptr;
}

bool tqchan::othersuse() const {
  if (!mDb || !mDb->manager()) return false;
  for (tqclient* c = mDb->manager()->firstclient(); c; c = c->next())
    for (tqchan* ch = c->chans(); ch; ch = ch->mNext)
      if (ch != this && ch->mDb == mDb) return true;
  return false;
}

short tqchan::muflagchanged(tqclient* client, uchar multiUser) {
  multiUser = multiUser ? 1 : 0;
  if (!mDb || mMultiUser == multiUser || othersuse()) return 0;
  // Leaving multi-user mode needs the file to itself first.
  if (!multiUser && mDb->ismultiuser() && mDb->setoneuser(client, this) != 0) return kErrChanLocked;
  const short err = mDb->muflagchanged(client, multiUser);
  mMultiUser = mDb->ismultiuser();
  return err;
}
