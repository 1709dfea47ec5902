#pragma once
// The records a tree of fields is saved into: the window format of a
// class as the saving fields see it, given by the layer that holds class
// formats, so that each field writes its own record and its children's.

#include <cstdint>

class crbtype;
class fldval;
class strxxx;
class tqfld;

class FLDrecordStore {
 public:
  // The number of field records now.
  virtual int32_t fieldcount() = 0;
  // The record of a number, made when missing; null when it cannot be had.
  virtual crbtype* record(int32_t number) = 0;
  virtual void setfieldname(int32_t number, const strxxx& name) = 0;
  virtual void setfieldident(int32_t number, int32_t ident) = 0;
  virtual void setuserinfo(int32_t number, const fldval& info) = 0;
  // The methods of a field go with its record (a store that keeps no
  // methods keeps none).
  virtual void setmethods(int32_t number, tqfld* field) = 0;

 protected:
  ~FLDrecordStore() = default;
};
