#pragma once
// The notation items of instances: the instance item tqiAppinst (item kind
// 52), which answers an instance level's built-in attributes and offers
// every other name to the instance's class methods, and the custom
// attribute item tqiCustomatt (kind 53), one class method reached by name.
// Neither owns the instance: each use re-checks the level by its unique
// number, so an item that outlives its instance answers only what needs none.

#include <cstdint>

#include "engine/notation/messageitem.h"
#include "engine/notation/tqitemref.h"
#include "engine/seqpt.h"
#include "core/value/fldval.h"
#include "platform/types.h"

class appinst;
class instMVlist;
class set255;
class superinst;
struct walkmark;
class valpasstype;

class tqiAppinst : public tqitemref {
 public:
  // The attribute table of instance items (counted and sorted on first use).
  static short* attnum0();
  // The table of an object's own item: an instance's, and the object's
  // own attributes.
  static short* objattnum0();
  // The table of an item of level: an object's own, or attnum0.
  static short* tablefor(superinst* level);
  // A new table of the common numbers, an instance's and count more: for
  // the items of kinds of instances that answer more of their own. Built
  // once by each kind and never freed.
  static short* tablewith(const short* more, int count);

  // An instance item of level under parent at attribute number attnum; the
  // level's unique number is kept when the level is alive.
  tqiAppinst(superinst* level, tqitemref* parent, short attnum, int32_t* ident);
  // The same for items of another kind that stand for instances, with
  // their own attribute table.
  tqiAppinst(superinst* level, itemtype kind, tqitemref* parent, short attnum, short* table, int32_t* ident);
  ~tqiAppinst() override;

  // An item for level: a copy of a live top level's own notation item when
  // it has one (with attnum, when not 0, and parent, when given), else a new
  // instance item.
  static tqitemref* make(superinst* level, tqitemref* parent = nullptr, short attnum = 0);

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind and same level.
  bool isequal(const locptype& loc, tqitemref* other) override;
  // The location of the instance level (its class, in the instance) while
  // the level is alive.
  bool locp1(locptype& loc, uchar notask) override;
  // Always true (unless second): hands out the level (null once it is gone)
  // and, through where, its class.
  bool hascustomatt(superinst** inst = nullptr, seqpt* where = nullptr, uchar second = 0) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // An instance's task ($task) is the task's own item, so that the path
  // goes on to the task's attributes as well as its methods; the rest are
  // plain attribute items.
  tqitemref* makeattitem1(const locptype& loc, short anum) override;

  // The level while it is alive (a stale level is forgotten), else null.
  superinst* level();

  // Whether name is an instance (126) or class (121) variable of a
  // superclass of loc's class (loc's own class is not searched).
  static bool checkvariable(const locptype& loc, const strxxx& name);
  static bool checkvariable(const locptype& loc, bsfldval& name);

 protected:
  // Gives copy the level as this item holds it: a level gone stale here
  // stays stale in the copy.
  void keeplevel(tqiAppinst* copy) const {
    copy->mLevel = mLevel;
    copy->mUnique = mUnique;
  }

 private:
  // An instance item of a level make has found alive (or null).
  struct livelevel {};
  tqiAppinst(livelevel, superinst* level, tqitemref* parent, short attnum);
  // tablefor of a level known to be alive (or null).
  static short* tableoflive(superinst* level);

  superinst* mLevel;
  int32_t mUnique;
};

class tqiCustomatt : public messageitem {
 public:
  // The error a message nobody takes raises.
  static constexpr int16_t kErrNotTaken = 25207;
  static constexpr int16_t kErrNoComponent = 845;
  // The error of a name the component behind an object does not have.
  static constexpr int16_t kErrNoComponentName = 846;

  // A custom attribute item for the name text (at most 255 characters) in
  // character set cset, under parent at attribute number attnum.
  tqiCustomatt(uchar cset, const uchar* text, int32_t len, tqitemref* parent, short attnum, int32_t* ident);
  ~tqiCustomatt() override;
  static tqiCustomatt* make(uchar cset, const uchar* text, int32_t len, tqitemref* parent, short attnum = 0);

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  void name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  // The next custom attribute of item after previous (null: the first);
  // null when none is left. previous's methods list passes to the new item.
  static tqiCustomatt* next(tqitemref* item, tqitemref* previous);
  // Raises the error of a message nobody took (code 0: 845).
  void doerror(short code, short attnum, valpasstype& vp);

  const fldval& attname() const { return mName; }
  bool offer(superinst* level, short group, short a, short b, valpasstype& vp, fldval& result,
             walkmark* mark = nullptr) override;

 private:
  instMVlist* mList = nullptr;  // owned; only items made by enumeration have one
  fldval mName;
};

// The notation item of an open task (kind 55) belongs to the task layer,
// which installs its maker here at start-up. maketaskitem answers null
// while none is installed.
using taskitemmaker = tqitemref* (*)(appinst* task, tqitemref* parent, short attnum);
void settaskitemmaker(taskitemmaker make);
tqitemref* maketaskitem(appinst* task, tqitemref* parent, short attnum);
