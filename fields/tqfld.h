#pragma once
// The field base class, as far as fields stand without the window layer: a
// field's kind and number, its place in the field tree of its window
// (parent, siblings, children), its state flags, and the validity test
// that tells a live field from one that is gone. The field's own window,
// its painting, focus, keys and mouse come with the window layer.

#include <cstdint>

#include "platform/types.h"

class tqfld;

// The creation parameters of a field (those a field without a window
// takes).
struct FLDcreateStruct {
  uint32_t kind = 0;              // 0: 1025
  int32_t fieldnumber = 0;
  tqfld* parent = nullptr;        // the field to insert under
  tqfld* insertafter = nullptr;   // the sibling to follow; null: first child
  uchar flags = 0;                // 0x01 design mode
};

class tqfld {
 public:
  // The record may be null. Links the field under the record's parent.
  explicit tqfld(FLDcreateStruct* create);
  // Unlinks the field and destroys its children.
  virtual ~tqfld();
  tqfld(const tqfld&) = delete;
  tqfld& operator=(const tqfld&) = delete;

  // True for a live field; false for null and for a field that is gone.
  static bool isValid(const tqfld* field);

  int32_t kind() const { return mKind; }
  int32_t fieldnumber() const { return mNumber; }
  int32_t uniqueid() const { return mUnique; }
  tqfld* parent() const { return mParent; }
  tqfld* firstchild() const { return mFirstChild; }
  tqfld* lastchild() const { return mLastChild; }
  tqfld* nextsibling() const { return mNext; }
  tqfld* prevsibling() const { return mPrev; }

  // Links the field under parent after the sibling (null: as the first
  // child); with neither the field stands alone.
  void insert(tqfld* parent, tqfld* after);
  // Unlinks the field from its siblings; every ancestor forgets it. The
  // field keeps its parent.
  void remove();

  // The nearest field, this one included, that stands for a field of a
  // user window class; null when none.
  tqfld* getUdField();

  // State flag bytes 1 to 6.
  uchar& state(int byte) { return mState[byte - 1]; }
  uchar state(int byte) const { return mState[byte - 1]; }

  // State bits used outside the field layer.
  static constexpr uchar kState3UserDefined = 0x80;
  static constexpr uchar kState5KeyEvents = 0x01;
  static constexpr uchar kState5MouseEvents = 0x02;
  static constexpr uchar kState5RMouseEvents = 0x04;
  static constexpr uchar kState5StatusEvents = 0x08;

 protected:
  // The ancestor's side of remove: a first or last child that is the field
  // moves to its neighbour.
  virtual void remove(tqfld* field);

 private:
  static constexpr int32_t kDefaultKind = 1025;
  int32_t mKind;
  int32_t mNumber;
  int32_t mUnique;
  tqfld* mParent = nullptr;
  tqfld* mPrev = nullptr;
  tqfld* mNext = nullptr;
  tqfld* mFirstChild = nullptr;
  tqfld* mLastChild = nullptr;
  uchar mState[6] = {};
};
