#pragma once
// A list that one call of a busy path builds and drops (the blocks of a
// cache write-out, the pieces of a batched write), kept with its room for
// the next call on the same thread: such lists hold a few items, and
// getting and freeing their memory cost more than filling them.

#include <cstddef>
#include <vector>

// One list per item type, Tag and thread, empty when a call takes it. A
// call made while the list is taken (the same path entered again from
// inside) gets a list of its own. A list that grew past kKeepBytes gives
// its room back when its call ends, so that one large write-out does not
// hold its memory for the life of the thread.
template <class T, int Tag>
class scratchlist {
 public:
  scratchlist() {
    held& h = slot();
    if (!h.taken) {
      h.taken = true;
      mList = &h.list;
      mList->clear();
    }
  }
  ~scratchlist() {
    if (mList == &mOwn) return;
    if (mList->capacity() * sizeof(T) > kKeepBytes) std::vector<T>().swap(*mList);
    mList->clear();
    slot().taken = false;
  }
  scratchlist(const scratchlist&) = delete;
  scratchlist& operator=(const scratchlist&) = delete;

  std::vector<T>& operator*() { return *mList; }
  std::vector<T>* operator->() { return mList; }

 private:
  static constexpr std::size_t kKeepBytes = 64 * 1024;
  struct held {
    std::vector<T> list;
    bool taken = false;
  };
  static held& slot() {
    thread_local held h;
    return h;
  }
  std::vector<T> mOwn;
  std::vector<T>* mList = &mOwn;
};
