#pragma once
// The notation item base class. Every object a calculation can reach through
// notation is addressed through an item. A notation path is held as a chain
// of items: the last item (the leaf) points to its parent, the parent to its
// parent, up to the top, and the leaf owns the whole chain. Holders never
// trust an item pointer alone: every live item's identity (check) number is
// kept where it can be read without reading the item (beside an item made
// with new, in a registry for any other), so that a pointer whose item has been
// deleted (or whose memory now holds another item) is recognised without
// reading the freed memory. Every walk up a chain stops at the first item
// without a valid parent link.
//
// Item classes derive from this one: they construct the base with their
// kind and attribute table, copy their own fields in dup1, compare their
// identifying fields in isequal, answer their attributes in value1 (passing
// the rest to the base), and override the other slots where they differ.
//
// Values, field references, rows and lists hold items by pointer and ask
// them what they need through their own view (core/iface/itemview.h), which
// the notation layer fills in (engine/notation/itemviewsvc.cpp); the kinds'
// numbers are the value layer's (core/iface/itemkinds.h).

#include <cstddef>
#include <cstdint>
#include <new>

#include "core/iface/itemkinds.h"
#include "engine/notation/attnums.h"
#include "platform/types.h"

class bsfldval;
class fldfnxn;
class fldval;
class handle;
class linktabtype;
class lsttype;
class str255;
class strxxx;
class superinst;
class tqappfile;
class tqchan;
struct finfotype;
struct hptr;
class valpasstype;
struct locptype;
struct seqpt;

// A data type code (as in core/value/fldval.h).
using ffttype = int32_t;

// Set while the attribute group of an item answers (attribute 27), so that
// the group's code knows it runs on behalf of the base.
// Only touched by the stack that holds the execution turn (see threadCritical).
extern uchar inattribs;
// The row-variable switch: while set, a value pointer asked for through an
// item reference resolves an unresolved item or list cell first, as though
// the caller had asked for resolution. Set by the development environment
// through the modes item; read by the transaction's value pointers. Only
// touched by the stack that holds the execution turn.
extern uchar gResolveRowVars;

class tqitemref : public itemkinds {
public:
  // The validity tag of a live item, the characters ITEM.
  static constexpr uint32_t kTag = 0x4954454D;

  // Attribute numbers the base gives a meaning.
  enum : short {
    kAttParmref = attnums::kRef,          // the item whose call is evaluating its parameters
    kAttBuiltinonly = attnums::kBuiltin,  // the path asks for built-in attributes only
    kAttAttribs = attnums::kAttribs,      // the attribute group of an item
    kAttSendallMember =
        57,               // the group member visited by the send-to-all method
    kAttRoot = 60,        // the root
    kAttCurrentChan = 65, // the current data channel of the running thread
  };

  // True for the kinds of items that stand for instances.
  static bool isinstkind(itemtype kind);

  // An item of a kind under a parent (which the new item then owns), with an
  // attribute number and the attribute table that number selects; the new
  // check number is stored through ident when given. With no arguments: the
  // empty item.
  explicit tqitemref(itemtype kind = kPlainItem, tqitemref *parent = nullptr,
                     short anum = 0, int32_t *ident = nullptr);
  // The same with an attribute table of the class (null: chosen from anum).
  // The table is counted and sorted on first use.
  tqitemref(itemtype kind, tqitemref *parent, short anum, short *table,
            int32_t *check);
  // Deletes the parent chain as far as its links are valid.
  virtual ~tqitemref();
  tqitemref(const tqitemref &) = delete;
  tqitemref &operator=(const tqitemref &) = delete;
  // Items live on the heap; running out of memory while making one is the
  // fatal out-of-memory error, for every item class.
  static void *operator new(size_t size);
  static void *operator new(size_t size, const std::nothrow_t &) noexcept;
  static void operator delete(void *p) noexcept;

  // --- virtual operations ---
  // A copy of this one item without parent: a plain item of the same kind
  // and attribute number with the common attribute table, and the hidden and
  // by-ident flags (not the UTF-8 flag).
  virtual tqitemref *dup1(int32_t *ident) const;
  // Whether two chains designate the same thing at a location: the same
  // kind and attribute number, and both without valid parent or with equal
  // parents.
  virtual bool isequal(const locptype &loc, tqitemref *other);
  // Whether the chain stands for a numbered variable or field, giving its
  // location, number and column. The base answers false with 0 and 0.
  virtual bool issimplefnxn(uchar sameLocation, uchar parentsImplicit,
                            uchar noInherited, locptype &loc, int32_t &fn,
                            int16_t &xn);
  // Whether the object has custom attributes (methods of its class whose
  // names begin with $), giving the instance and method place that hold them
  // when asked. The base answers false.
  virtual bool hascustomatt(superinst **inst = nullptr, seqpt *where = nullptr,
                            uchar flag = 0);
  // A custom attribute of the object that no method of an instance took:
  // the properties and methods of the component behind the object (a
  // component field). The base answers false.
  virtual bool componentatt1(const fldval &name, short a, short b,
                             valpasstype &vp, fldval &result);
  // The error of a custom attribute nothing took (0: the common one).
  virtual short componentfault(const fldval &) { return 0; }
  // Answers an attribute request addressed to this object. The base sends
  // attribute 27 to attribs (with inattribs set meanwhile) and everything
  // else to defaultvalue.
  virtual bool value1(short a, short b, short c, valpasstype &vp,
                      fldval &result);
  // Makes the attribute item anum of this item: a plain item under this one
  // with the attribute table the number selects.
  virtual tqitemref *makeattitem1(const locptype &loc, short anum);
  // The item's own part of the path text. For an attribute item its
  // attribute's name (separate set, check clear); otherwise the value of its
  // attribute 1 (both set).
  virtual void name1(const locptype &loc, fldval &name, uchar &separate,
                     uchar &check, uchar opt);
  // Whether this one item is resolved.
  virtual bool isresolved1(uchar flag) const;
  // Resolves this one item given its already resolved parent chain; the new
  // item owns the parent chain, null with error and errtext set.
  virtual tqitemref *resolve1(const locptype &loc, tqitemref *&parent,
                              short &error, str255 &errtext);
  // Writes the token of this one item at len.
  virtual bool token1(const locptype &loc, int32_t capacity, uchar *buf,
                      int32_t &len);
  // Whether the web client can run what this one item asks (the chain check
  // isCEvalid walks the parents). The base has nothing to refuse.
  virtual bool isCEvalid1(const locptype &loc, strxxx &errortext);
  // The location this item names of its own (a library, class, class member
  // or instance item); false for an item that names none, whose parent is
  // then asked.
  virtual bool locp1(locptype &loc, uchar notask);

  // Whether the web client can run the chain: every attribute number on the
  // whitelist (custom attributes excepted) and every item's own check.
  // False with the error text of the first thing refused.
  bool isCEvalid(const locptype &loc, strxxx &errortext);

  // --- validity ---
  // The identity number of a live item, 0 when the pointer names none.
  // Never reads the memory the pointer points to.
  static int32_t liveident(const tqitemref *item);
  // True when the pointer names a live item with that (non-zero) identity.
  static bool isvaliditem(const tqitemref *item, int32_t ident);
  // What a path asks beyond an attribute whose value is an item (x.$group.$count):
  // made (freed here; null answers nothing) is asked attribute b with the
  // operation c, through an attribute item of b under it, as a path written
  // from made itself goes.
  static bool askbeyond(tqitemref *made, short b, short c, valpasstype &vp, fldval &result);
  // True when the parent pointer names the live item it named when it was
  // attached. A parent still to be made (setparentlater) is made first.
  bool valparent() const;
  // The parent when the link is valid, else null.
  tqitemref *validparent() const { return valparent() ? mParent : nullptr; }

  // --- the chain ---
  // Makes newparent the parent. No change when it already is. With freeold
  // and a valid old link, the old upper chain is freed up to (not including)
  // newparent; without, the caller has taken the old chain over.
  void setparent(tqitemref *newparent, uchar freeold);
  // Called on the item where deletion stops: deletes from, its parent and so
  // on up to (not including) this item, each cut from its parent first.
  void deletechild(tqitemref *from);
  // Gives an item without parent the class item of class cls of type type,
  // a class of library lib (open now), as its parent, made only when a walk
  // first reaches it: the chain the class service makes for the class (the
  // class under its library's group of classes, the library item, the group
  // of libraries, the root), made of the same library and class numbers
  // whether or not the library is still open by then. Copies carry the
  // parent still to be made; setparent gives it up. Until it is made the
  // walks that only ask what the chain holds answer for it: it is resolved,
  // stands for objects and names no attribute 26 (isresolved, operator!,
  // builtinonly).
  void setparentlater(tqappfile *lib, int32_t cls, short type);
  // True while the parent set by setparentlater is still to be made.
  bool parentlater() const { return mLater != 0; }
  // Duplicates the item with its chain of valid parents; null (nothing
  // leaked) when a copy fails.
  tqitemref *dup(int32_t *ident) const;
  // The first item from this one up whose attribute number lies in lo..hi.
  tqitemref *findparent(short lo, short hi);
  // The first item from this one up of the kind.
  tqitemref *findparent(itemtype kind);
  // True when every item of the chain is a plain item (stands for no object).
  bool operator!() const;
  // True for the empty item: kind 0, attribute 0 and no valid parent.
  bool isemptyitem(const locptype &loc) const;
  // Makes the attribute item anum under this item. With check set (and
  // unless this item is a reference name, 13 or 57, or has custom
  // attributes) anum must be in the item's attribute table, else null.
  tqitemref *makeattitem(const locptype &loc, short anum, uchar check);
  // True when any item of the chain has attribute number 26.
  bool builtinonly() const;

  // --- attribute requests ---
  // The entry point of every attribute request: (a, b, c) is an attribute
  // path relative to the object that finally answers. Plain attribute items
  // shift their number into the path and pass the request up.
  bool value(short a, short b, short c, valpasstype &vp, fldval &result);
  // The same with a call record made for the purpose (the running thread's
  // data manager state set to loc first).
  bool value(short a, short b, short c, const locptype &loc, ffttype type,
             short subtype, uchar *parms, int32_t parmlen, fldval &result,
             uchar opt);
  // That call record: the item's, at loc, for a value of type and subtype
  // with the parameters given (the running thread's data manager state set
  // to loc, as for any request of it).
  valpasstype passing(const locptype &loc, ffttype type, short subtype,
                      uchar *parms, int32_t parmlen, uchar opt);
  // The value of what the item stands for, resolving first; converted to
  // type and subtype unless type is 127.
  bool value(const locptype &loc, ffttype type, short subtype, uchar *parms,
             int32_t parmlen, fldval &result, uchar opt);
  // The field type of the item's value (its attributes 4, 5 and 6).
  void valuetype(const locptype &loc, finfotype &info, uchar opt);
  // Assigns a value to what the item stands for (its attribute 9).
  void setvalue(const locptype &loc, fldval &value, uchar opt);
  // Stores an item reference into a variable, field or list cell; a value
  // that is not an item reference is first wrapped in a value item.
  static bool setreference(const locptype &loc, fldfnxn &target, fldval &value);
  // A new value item holding a copy of the value.
  static tqitemref *makefldval(fldval &value);
  // A new value item referring to the value held at that place, copying on get.
  static tqitemref *makefldval(fldval **valueptr);

  // --- field-type attributes (type 4/441/630, subtype 5/600/631, length
  // 6/601/632) ---
  static void finfotofval(short att, ffttype type, short subtype,
                          int32_t length, strxxx &classname, fldval &result);
  static void finfotofval(short att, ffttype type, short subtype,
                          int32_t length, fldval &result);
  // Applies a field-type attribute's value to info; false (info unchanged)
  // when the value is not acceptable or att is no field-type attribute.
  static bool fvaltofinfo(short att, fldval &value, finfotype &info,
                          strxxx &classname, tqappfile *lib);

  // --- names ---
  // The item's own name, checked with checkgoodname when asked.
  void name(const locptype &loc, fldval &name, uchar check, uchar opt);
  // The text form of the path, built from the top down. A path with a
  // shown item that has no name (an attribute or class that no longer
  // exists) reads "#???": leaving the item out would give text that reads
  // back to a different path.
  void fullname(const locptype &loc, fldval &text, uchar opt, uchar showhidden,
                uchar clear);
  // Encloses a name that cannot stand unquoted in notation text in the
  // quote marker.
  static void checkgoodname(fldval &name);
  // True when the name is good unquoted (the test checkgoodname applies).
  static bool isgoodname(const uchar *p, int32_t n);
  // Set while the ident of a by-ident item is asked for its full name.
  // Only touched by the stack that holds the execution turn (see threadCritical).
  static uchar canshowfldno;
  // Set while paths are written for another library: a file class item
  // under a library item is then written by name, not by class number.
  // Only touched by the stack that holds the execution turn.
  static uchar untokextfiles;

  // --- services that read the chain ---
  // The data channel the path designates; null for none.
  tqchan *getchan() const;
  // The execution location implied by the path: the one the nearest item
  // from this one up names (locp1); cleared when no item names one.
  void getLocp(locptype &loc, uchar notask);
  // Re-binds the variable items of the chain that name task or instance
  // variables to the instance the location gives.
  void setinstlocp(const locptype &loc);
  // The variable kind and library behind the path (0 and null when none).
  void getFnAndApp(int32_t &fn, tqappfile *&lib);
  // Sets the task's current parameter-reference item; answers the previous.
  static tqitemref *setparmrefitem(tqitemref *item);
  // The list cell (or column or row) the item names. False (list null, 0, 0):
  // list items come with lists.
  bool getlstelem(lsttype *&list, short &column, int32_t &row);
  // The list element path (variable, cells) the chain walks to; false with
  // an empty variable and no steps while the list items do not exist.
  bool getlststuff(uchar skipOwnCell, uchar mustBeCell, fldfnxn &var,
                   short &steps, short *cols, int32_t *rows);

  // --- attribute names (the tables and their lookup are in attnums.h) ---
  // The name of attribute n: its resource text (26000 + n) up to the first
  // colon (the whole text when it has none or starts with one).
  static void getanumtext(short n, strxxx &out);
  void doPropListSqlClasses(fldval &list, tqappfile *lib);

  // --- common attributes and groups ---
  void defaultvalue(short a, short b, short c, valpasstype &vp, fldval &result);
  void attribs(short a, short op, short f, valpasstype &vp, fldval &result);
  void group1(short memberkind, short parmcounts, uchar handled, short descid,
              short groupanum, short op, short f, valpasstype &vp,
              fldval &result);
  // The list methods 50 to 53 over the members the group has when the call
  // begins; members a calculation adds meanwhile are not visited.
  void makelist(short op, valpasstype &vp, fldval &result);
  // The group of open libraries (attribute 68 of the root, and of data file
  // items); engine/notation/rootgroups.cpp.
  bool apps(short a, short b, short c, valpasstype &vp, fldval &result);
  void sendall(valpasstype &vp, fldval &result);
  // A group of variables of a kind at loc (100 hash variables, 119 event
  // parameters, 120 the current file class's fields, 121 class, 125 task,
  // 126 instance and 127 local variables), called on the group's owner with
  // the group's attribute a, the operation b and the question c: the group
  // itself, find by name (class, task and instance variables also in up to
  // nine superclasses), by number and the walk, each member a variable
  // item. For kind 127 mfield and mnum name the method. With defs the
  // stored definitions are read; engine/notation/varsgroup.cpp.
  bool vars(const locptype &loc, int32_t kind, short mfield, short mnum,
            uchar defs, short a, short b, short c, valpasstype &vp,
            fldval &result);

  // --- parameters of a call ---
  // Called on the item that answers the request.
  bool hasparms(valpasstype &vp);
  short getparmcount(valpasstype &vp);
  bool getparmval(short i, valpasstype &vp, fldval &result);
  // Parameter i as a name to assign: its text in the native character set,
  // blanks at both ends dropped when the text would not fit otherwise.
  // False (and name empty) when the name is longer than 255 characters: a
  // name is refused, never cut. nametext does the same for a value.
  bool getparmname(short i, valpasstype &vp, str255 &name);
  static bool nametext(fldval &value, str255 &name);
  bool getparmcalc(short i, valpasstype &vp, handle &calc, short &kind);
  int16_t getparmval(short i, valpasstype &vp, const locptype &loc, short kind,
                     handle &calc, uchar allowempty);
  int16_t getparmval(short i, valpasstype &vp, const locptype &loc,
                     fldfnxn &ref);
  bool getparmfnxn(short i, valpasstype &vp, fldfnxn &ref);
  // The thread's parameter reference item (the item attribute 13 stands for).
  static tqitemref *getparmrefitem();

  // --- link tables ---
  static void getitemfnxn(const locptype &loc, tqitemref *item,
                          tqitemref *parent, int32_t &fn, int16_t &xn);
  static void setitemfnxn(const locptype &loc, tqitemref *item,
                          tqitemref *parent, int32_t fn, int16_t xn,
                          uchar mark);
  static void applylinktab(tqitemref *&chain, const locptype &loc,
                           linktabtype &tab, uchar &changed);
  static void toolbar_applylinktab(tqitemref *&chain, const locptype &loc,
                                   linktabtype &tab, uchar &changed);

  // --- resolution ---
  // True when every item from this one up answers isresolved1.
  bool isresolved(uchar flag) const;
  // Resolves the chain into a new chain in result; false with error set.
  bool resolve(const locptype &loc, tqitemref *&result, short &error,
               str255 &errtext) const;
  // The same, reporting a failure when report is set.
  bool resolve(const locptype &loc, tqitemref *&result, uchar report) const;

  // --- token and text forms ---
  // Writes the token of the whole chain. With trySimple set and a chain
  // that stands for a numbered variable, the field reference token.
  bool fulltoken(const locptype &loc, int32_t capacity, uchar *buffer,
                 int32_t &length, uchar trySimple);
  static bool addtoken(const locptype &loc, int32_t capacity, uchar *buf,
                       int32_t &len, ntytype kind, const uchar *data,
                       int32_t datalen, uchar hidden, uchar byident);
  static bool addtoken(const locptype &loc, int32_t capacity, uchar *buf,
                       int32_t &len, ntytype kind, int32_t number, uchar hidden,
                       uchar byident);
  // Builds a chain from a notation token (first byte 0x7E) at a position,
  // advancing end past it.
  static bool setfromtoken(tqitemref *&out, const locptype &loc,
                           const uchar *text, int32_t position, int32_t &end);
  static void examtoken(const locptype &loc, const uchar *buf, int32_t pos,
                        int32_t &end, hptr &exam);
  // Reads the next token of a notation path.
  static bool nexttoken(const locptype &loc, const uchar *tokens, int32_t &pos,
                        int32_t n, ntytype &type, uchar &flag, uchar &b,
                        int32_t &off, int32_t &len);
  // Re-encodes one notation token with its literal text as UTF-8 into out;
  // 0 or an error code.
  static int16_t reencodeToken(const locptype &loc, ntytype type,
                               const uchar *token, int32_t len, uchar flag,
                               uchar b, const uchar *classes, bsfldval *out);
  static int16_t outputToken(ntytype kind, uchar hidden, uchar byident,
                             const uchar *data, int32_t datalen, bsfldval &out);
  // Parses notation text into a chain; end is where parsing stopped.
  static int16_t setfromfullname(tqitemref *start, tqitemref *&result,
                                 const locptype &loc, uchar charset,
                                 const uchar *text, int32_t pos, int32_t &end,
                                 const strxxx *terminators, int32_t &errstart,
                                 int32_t &errend, uchar needsdollar);
  // The older form used by the tokeniser: position ends where parsing stopped.
  static int16_t setfromfullname(tqitemref *parent, tqitemref *&out,
                                 const locptype &loc, uchar cset,
                                 const uchar *text, int32_t start,
                                 int32_t &position, int32_t &errpos,
                                 int32_t &errlen, uchar simpleDone);
  static tqitemref *findfromname(tqitemref *&parent, const locptype &loc,
                                 fldval &name, uchar searchomitted,
                                 uchar quoted, uchar flag);
  static tqitemref *findfromname(tqitemref *&parent, const locptype &loc,
                                 bsfldval &name, uchar searchomitted,
                                 uchar quoted, uchar flag);
  static bool isrootname(fldval &name);
  static short isrefname(fldval &name);
  // Replaces the item by the next one whose name matches the text; false
  // when there is none.
  static bool nextmatchname(tqitemref *&item, const locptype &loc, uchar flag1,
                            const uchar *text, int32_t length, uchar flag2);
  // Makes a variable item for a simple field reference; false (out null)
  // when none can be made.
  static bool setsimplefnxn(tqitemref *&out, const locptype &loc, int32_t fn,
                            int16_t xn);
  // The root item (null when it cannot be made), and the variable item for
  // a location, number and column under an optional parent (null while
  // variable items cannot be made; the parent then stays with the caller).
  // The notation layer makes them (engine/notation/tqiroot.cpp, tqivar.cpp).
  static tqitemref *makeroot();
  static tqitemref *makevar(const locptype &loc, int32_t fn, int16_t xn,
                            tqitemref *parent, short flags);

  // --- fields ---
  itemtype kind() const { return mKind; }
  int32_t ident() const { return mIdent; }
  uint32_t tag() const { return mTag; }
  // The parent link as it stands (a parent still to be made is made first).
  tqitemref *parent() const {
    if (mLater)
      makelater();
    return mParent;
  }
  int32_t parentident() const {
    if (mLater)
      makelater();
    return mParentIdent;
  }
  short anum() const { return mAnum; }
  short *attnumtable() const { return mTable; }
  void setanum(short anum) { mAnum = anum; }
  // The hidden flag: the item is left out of the text form of the path.
  uchar implied() const { return mImplied; }
  void setimplied(uchar on) { mImplied = on; }
  // The by-ident flag: the item is shown and stored by its ident number.
  uchar bynumber() const { return mBynumber; }
  void setbynumber(uchar on) { mBynumber = on; }
  uchar utf8() const { return mUtf8; }
  void setutf8(uchar on) { mUtf8 = on; }

  // Sets the identity counter, so that the next item takes the number after
  // n (tests of the counter's wrap only).
  static void setlastident(int32_t n);

protected:
  // Copies the hidden and by-ident flags to a copy (for subclasses' dup1).
  void copyflags(tqitemref *copy) const {
    copy->mImplied = mImplied;
    copy->mBynumber = mBynumber;
  }

private:
  // fullname's walk; false when a shown item has no name.
  bool fullname1(const locptype &loc, fldval &text, uchar opt,
                 uchar showhidden, uchar clear);

  void init(short *table, int32_t *check);

  // Makes the parent still to be made (setparentlater) and links it.
  void makelater() const;
  // Cuts the parent link (a parent still to be made is given up).
  void cutlink() const {
    mLater = 0;
    mParent = nullptr;
    mParentIdent = 0;
  }
  // Whether the link names a live parent, without making one still to be
  // made.
  bool linkvalid() const {
    return !mLater && isvaliditem(mParent, mParentIdent);
  }

  // The resolution of this chain kept for the calls after the second one,
  // with what it was made from (engine/notation/resolve.cpp); freed with
  // the item. Touched only by the stack that holds the execution turn.
  struct resolvememo;
  mutable resolvememo *mMemo = nullptr;
  mutable uchar mResolvedBefore = 0;
  mutable uchar mLater = 0;      // the parent is still to be made
  mutable short mLaterType = 0;  // the class type of that parent
  void forgetresolution() const;
  // A copy, equal in every field, of the resolved chain whose items from
  // the leaf up are given, with whether each is of this class itself (not
  // a derived one); null when an item cannot be copied.
  static tqitemref *copyresolved(tqitemref *const *items, const bool *base,
                                 int count);

  itemtype mKind;
  int32_t mIdent = 0;
  short *mTable = nullptr;
  // The parent link. While a parent is still to be made (mLater set) the
  // two slots hold what it is made from instead: the library and the class
  // number (and mLaterType the class type). Only makelater, cutlink, dup and
  // setparentlater read or write them then.
  union {
    mutable tqitemref *mParent;
    mutable tqappfile *mLaterLib;
  };
  union {
    mutable int32_t mParentIdent;
    mutable int32_t mLaterCls;
  };
  short mAnum;
  uchar mImplied = 0;  // hidden: a parent the token and full name may leave out
  uchar mBynumber = 0; // by-ident: the full name shows the item's number
  uchar mUtf8 = 0;     // name tokens are written in UTF-8
  uchar mPooled = 0;   // made with new: the identity is kept beside the item
  uint32_t mTag = 0;
};
