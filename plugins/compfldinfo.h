#pragma once
// The record that binds one user of a component (a component field, a
// background object, a notation item or an object instance) to its
// library and component, and the finder that answers an object's record.
// The layers above the plug-in host know the objects: each adds its
// finder at start-up, and the first that knows the object answers.

#include <cstdint>

class EXTCompElement;
class EXTCompItem;
class superinst;
class tqitemref;
struct qkey;
struct HWNDstruct;

struct EXTcompFldInfo {
  // Who owns a record.
  static constexpr uint8_t kOwnerField = 0, kOwnerBackground = 1, kOwnerItem = 2, kOwnerInstance = 4;

  superinst* instance = nullptr;       // an object instance's own instance
  int32_t object = 0;                  // the component's (or object's) id in its library
  int32_t line = 0;                    // an object instance's line in its component's list
  EXTCompItem* component = nullptr;    // its component library (null: not loaded)
  EXTCompElement* element = nullptr;   // the component's entry (null for object instances)
  void* owner = nullptr;               // the field, background object, item or instance
  uint8_t ownerKind = kOwnerField;
  int32_t kind = 0;                    // the built-in kind it stands in for (2 to 8), else 0
  bool report = false;                 // a report object
  bool webLibrary = false;             // its library holds web components
  // What the host's default window procedure needs while a field passes
  // a message to its component: the kind of input being passed (a
  // window message, the mouse or a key), the key record that came with
  // it, the last argument of the field's key or mouse handling, and the
  // fifth word of the window message; and the field's window the input
  // came to.
  static constexpr uint8_t kInputMessage = 0, kInputMouse = 1, kInputKey = 2;
  uint8_t inputKind = kInputMessage;
  qkey* currentKey = nullptr;
  HWNDstruct* inputWindow = nullptr;
  uint8_t lastInput = 0;
  unsigned long savedExtra = 0;
};

// A layer's finder: the record of an object (a field or background object,
// isBackground saying which) or, only when no object is given, of a
// notation item; null when the layer does not know it.
using fldinfofinder = EXTcompFldInfo* (*)(void* object, bool isBackground, tqitemref* item);
void addfldinfofinder(fldinfofinder finder);
void removefldinfofinder(fldinfofinder finder);

// The record of an object or item (the object first), null when none of
// the layers' finders knows one.
EXTcompFldInfo* gGetFldInfo(void* object, unsigned char isBackground, tqitemref* item);
inline EXTcompFldInfo* gGetFldInfo(tqitemref* item) { return gGetFldInfo(nullptr, 0, item); }

// The notation item whose component attributes are being read: the
// inspector's object, or a new class field's item while its component is
// made to give its first values. Set for a scope; the one before comes
// back when the scope ends.
tqitemref* EXTcurrentAttribItem();
class EXTattribItemScope {
 public:
  explicit EXTattribItemScope(tqitemref* item);
  ~EXTattribItemScope();
  EXTattribItemScope(const EXTattribItemScope&) = delete;
  EXTattribItemScope& operator=(const EXTattribItemScope&) = delete;

 private:
  tqitemref* mBefore;
};
