#pragma once
// Calls through the program's Java bridge: argument lists of (value, type
// name) rows, and the helper objects of the library's Java core archive.

#include <string>

#include "components/beanhall/beanhall.h"

namespace beanhall {

// Data types of the program.
inline constexpr int32_t kTypeNone = 20, kTypeCharacter = 21, kTypeBoolean = 22, kTypeDate = 23, kTypeNumber = 25,
                         kTypeInteger = 26, kTypePicture = 27, kTypeBinary = 28, kTypeList = 29, kTypeConstant = 35,
                         kTypeObject = 37, kTypeObjectRef = 38;
inline constexpr int32_t kLongText = 10000000;
// The bridge's type names.
inline constexpr const char* kTypeString = "CSTRING";
inline constexpr const char* kTypeArray = "ARRAY";

class arglist {
 public:
  arglist();
  void add(EXTfldval& value, const char* type);
  void add(const std::string& text, const char* type);
  void addHandle(intptr_t handle);
  EXTqlist* list() { return &mList; }

 private:
  EXTqlist mList;
};

// An object of a class of the Java core archive (JavaCore.jar of the java
// folder), made with its constructor of no arguments.
class jhelper {
 public:
  jhelper(intptr_t session, const char* className);
  ~jhelper();
  jhelper(const jhelper&) = delete;
  jhelper& operator=(const jhelper&) = delete;
  intptr_t object() const { return mObject; }
  // A call whose reply is a value: true when it returned one.
  bool call(const char* method, arglist& args, EXTfldval& result);

 private:
  intptr_t mSession;
  intptr_t mObject = 0;
};

}  // namespace beanhall
