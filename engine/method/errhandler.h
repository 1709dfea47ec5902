#pragma once
// Error handlers: methods registered to take the errors of other methods,
// for every error code or for a range of codes, for errors of their own
// library or (global handlers) of every library.
//
// A method stack owns one list of registered handlers (listhead) and one
// list of the handlers running now (activelisthead); a method that runs as a
// handler owns a registered list of its own. A snapshot (hblock) keeps a
// copy of a registered list so that registrations made by a method can be
// undone when it ends. The command group sqcErrors registers and removes
// handlers, raises errors and ends handlers.

#include <cstdint>
#include <vector>

#include "core/iface/classref.h"
#include "core/text/strxxx.h"
#include "platform/types.h"

class sqctype;
class tqappfile;
class tqcSstack;
struct locptype;

// Errors of this group.
inline constexpr int16_t kErrNoHandlerList = 8226;        // 468/469 without a list
inline constexpr int16_t kErrHandlerRefused = 8223;       // registration refused
inline constexpr int16_t kErrHandlerCount = 8224;         // inconsistent active list (fatal)
inline constexpr int16_t kErrNoSnapshot = 8129;           // snapshot could not be made

// The opcodes of the group.
enum : uint16_t {
  kOpRegisterHandler = 468,
  kOpRemoveHandler = 469,
  kOpRaiseError = 480,
  kOpHandlerGoOn = 481,
  kOpHandlerReport = 482,
  kOpHandlerRepeat = 483,
};

// One handler method and the codes it takes.
struct errorhandler {
  tqappfile* app = nullptr;  // library of the handler method
  int32_t cls = 0;           // class number of the handler method
  int16_t list = 0;          // method list (0: the class's own methods)
  int16_t index = 0;         // the method in that list
  uchar global = 0;          // also takes errors of other libraries
  int32_t from = 0;          // first code of the range
  int32_t to = 0;            // last code of the range

  errorhandler() = default;
  errorhandler(const classref& ref, short list, short index);
  errorhandler(const classref& ref, short list, short index, uchar global);
  // A `to` of 0 takes the value of `from` (exactly one code).
  errorhandler(const classref& ref, short list, short index, int32_t from, int32_t to, uchar global);

  // True when the handler takes the code: all codes for the range 0..0.
  bool testrange(int32_t code) const;
  // The class reference of the handler method.
  classref getfref() const { return classref{app, cls}; }
  // Same handler method (library, class, list, index).
  bool samemethod(const classref& ref, short l, short i) const {
    return app == ref.app && cls == ref.cls && list == l && index == i;
  }
};

// A registered entry.
struct listeh : errorhandler {
  listeh* next = nullptr;
};

// An active entry: the handler and the error it is handling.
struct activeeh : errorhandler {
  activeeh* next = nullptr;
  int32_t code = 0;
  str255 text;
};

// The list of registered handlers. New entries go in front; iteration runs
// from the first entry, so the most recent registration is asked first.
class listhead {
 public:
  static constexpr int16_t kMaxEntries = 32767;

  listhead();
  ~listhead();
  listhead(const listhead&) = delete;
  // Makes this list a copy of the other list's entries (empty for null).
  // Each list owns its entries, so the copy never shares them.
  listhead& operator=(const listhead* other);

  // Answers 1 without adding when the same handler with the same range is
  // registered; 0 when the list is full or memory ran out; else adds in
  // front and answers 1.
  uchar registerhandler(const classref& ref, short list, short index, int32_t from, int32_t to,
                        uchar global);
  // Removes every entry of the handler method whatever its range; answers
  // whether any was removed.
  uchar unregisterhandler(const classref& ref, short list, short index);
  // Removes the entries of a library, or every entry for null.
  void unregisterall(tqappfile* app);
  // Unlinks and frees one entry (previous null: the entry is the first).
  void removeOneHandler(listeh* entry, listeh* previous);
  // Iteration: position 0 starts at the first entry; false at the end (the
  // position is then reset to 0).
  bool getnexthandler(classref& ref, short& list, short& index, int32_t& position);
  // The first handler (in list order) that takes the code and belongs to
  // the failing library or is global; global handlers of another library
  // are not asked when refuseOutside is set (the failing library's task
  // refuses outside handlers). None: the empty reference and zeros.
  void test_error(int32_t code, tqappfile* app, classref& ref, short& list, short& index,
                  uchar refuseOutside = 0);
  // Given the handler now handling the error (ref, list, index), the next
  // handler after it that takes the code (same library or global). None:
  // the empty reference and zeros.
  void getfollowonhandler(int32_t code, tqappfile* app, classref& ref, short& list, short& index);

  int16_t count() const { return mCount; }
  listeh* first() const { return mFirst; }
  bool empty() const { return mFirst == nullptr; }
  // The identity number of a live list, 0 when the pointer names none.
  static int32_t identof(const listhead* list);

 private:
  friend struct hblock;
  static bool takes(const errorhandler& h, int32_t code, tqappfile* app, uchar refuseOutside);
  // The first handler from `from` on that takes the code, into ref, list
  // and index (all cleared when there is none).
  static bool firsttaking(listeh* from, int32_t code, tqappfile* app, uchar refuseOutside, classref& ref,
                          short& list, short& index);

  listeh* mCursor = nullptr;  // the entry last delivered by iteration
  int16_t mCount = 0;
  listeh* mFirst = nullptr;
  int32_t mPosition = 0;
};

// The list of handlers running now, each with the error it handles.
class activelisthead {
 public:
  activelisthead() = default;
  ~activelisthead();
  activelisthead(const activelisthead&) = delete;
  activelisthead& operator=(const activelisthead&) = delete;

  uchar registerhandler(const classref& ref, short list, short index, int32_t code, const strxxx& text);
  // Whether the handler method is active now.
  uchar iserror(const classref& ref, short list, short index) const;
  // Removes the first entry of the handler method and gives back the error
  // it saved; answers whether one was found.
  uchar unregisterhandler(const classref& ref, short list, short index, int32_t& code, strxxx& text);
  // Frees every entry; a count left over means the list was inconsistent:
  // fatal error 8224.
  void unregisterall();
  bool getnexthandler(classref& ref, short& list, short& index, int32_t& position);

  int16_t count() const { return mCount; }
  bool empty() const { return mFirst == nullptr; }

 private:
  activeeh* mCursor = nullptr;
  int16_t mCount = 0;
  activeeh* mFirst = nullptr;
  int32_t mPosition = 0;
};

// A snapshot of a registered list, to put the list back as it was.
struct hblock {
  listhead* list = nullptr;            // the list it was taken from
  int32_t listident = 0;               // its identity number (the list may end first)
  std::vector<errorhandler> entries;   // in list order

  // The snapshot of a list; null for a null list (or when memory ran out).
  static hblock* makeblock(listhead* list);
  // Re-creates the snapshot's entries, in their order, in front of the
  // snapshot's list; when an entry cannot be made the list's entries are
  // freed and 0 answered; else 1. A list that no longer exists is not
  // touched (0).
  static uchar makelist(hblock* snapshot);
};

// The command group: 468 register, 469 remove, 480 raise an error, 481 to
// 483 end a handler (answers 15, 16, 17).
int16_t sqcErrors(sqctype& line, const locptype& loc, tqcSstack* stack);
// The termination action of a registration made with undo at the method's
// end: for opcode 468 the snapshot (its address held in the payload) is put
// back into its list and freed; 1109 without a snapshot or list.
int16_t sqcErrors(const locptype& loc, tqcSstack* stack, int32_t opcode, int32_t arg2, uchar* payload,
                  int32_t length);
