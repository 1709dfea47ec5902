#pragma once
// Object references: values that point at an object instance without
// owning it. A reference keeps the instance's ident beside the pointer, so a
// reference to an instance that has gone answers no instance. Stored rows
// and lists carry references as eight bytes that identify an instance of
// the running program only.
//
// Values and rows hold references by pointer and reach them through their
// own view (core/iface/objectview.h), which library/objectviewsvc.cpp fills
// in.

#include <cstdint>

#include "platform/types.h"

class lsttype;
class objectinst;

class objectref {
 public:
  // A reference to an instance; with check, an instance that is not live
  // gives an empty reference.
  objectref(objectinst* instance, uchar check);
  ~objectref() = default;
  objectref(const objectref&) = delete;
  objectref& operator=(const objectref&) = delete;

  // The referenced instance while it is live with the same ident (and, for a
  // pool member, lent out); null otherwise.
  objectinst* getInst() const;
  int32_t ident() const { return mIdent; }

  // Eight bytes: the instance's number as the running program writes it
  // (its ident mixed with a number drawn for the run, so that the bytes of
  // an earlier run name no instance of this one) and its ident, most
  // significant byte first; zeros for an empty or dead reference.
  static void flatten(const objectref* reference, uchar* bytes);
  // A new reference from eight bytes, or null when they name no live
  // instance of that ident. The bytes are only looked up, never followed.
  static objectref* unflatten(const uchar* bytes);

  // A new empty list of references (one column of object references), or
  // null when it cannot be made.
  static lsttype* newListrefsList();
  // Adds a reference to the instance as a new last line of the list, unless
  // the instance is not referenced.
  static void addToListrefsList(lsttype* list, objectinst* instance, uchar currentTaskOnly);

 private:
  objectinst* mInstance = nullptr;
  int32_t mIdent = 0;
};
