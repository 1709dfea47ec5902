// The print dialog extension's factory, its instance's reference counting
// and the extension interface's operations over the pane.

#include "externals/zemrapde/pdeplugin.h"

#include <new>

namespace pde {

namespace {

// Gives a print dialog two separately counted objects: the instance from the exported factory and,
// through its QueryInterface, an extension with a table of operations. Prologue makes a pane that
// the caller holds as its context; Initialize, Sync, GetSummaryText and Terminate check that
// context and pass the work to it, and Terminate also deletes it. Neither object refers to the
// other, so they can be released in either order.
constexpr uint32_t kMaxWidth = pane::kMaxWidth, kMaxHeight = pane::kMaxHeight;

// ---------------------------------------------------------------- the extension interface

int32_t Retain(extension* self) {
  if (self) ++self->count;
  return kNoError;
}

// Takes the caller's pointer away even while other references remain: at count 2 the first call
// leaves 1 and the object stays, the second reaches 0 and deletes it.
int32_t Release(extension** self) {
  if (!self || !*self) return kNoError;
  extension* object = *self;
  *self = nullptr;
  if (object->count > 0 && --object->count == 0) {
    // makeextension allocates a table for each extension, so no other object uses this one.
    delete object->table;
    delete object;
  }
  return kNoError;
}

int32_t GetAPIVersion(extension*, apiversion* version) {
  if (version) *version = apiversion{1, 0, 1, 0};
  return kNoError;
}

int32_t Prologue(pane** context, uint32_t* creator, std::string* kind, std::string* title, uint32_t* width,
                 uint32_t* height) {
  if (!context) return kNoContext;
  *context = new (std::nothrow) pane();
  if (!*context) return kNoContext;
  if (creator) *creator = kCreator;
  if (kind) *kind = kOptionKind;
  if (title) *title = pane::kTitle;
  if (width) *width = kMaxWidth;
  if (height) *height = kMaxHeight;
  return kNoError;
}

int32_t Initialize(pane* context, uint32_t* flags, uint32_t, dialog* parent, session* s) {
  if (!context || !s || !parent) return kNoContext;
  const int32_t result = context->Initialize(s, *parent);
  // Cleared even when the pane reports an error.
  if (flags) *flags = 0;
  return result;
}

// The session is only checked here; the pane gets just the flag.
int32_t Sync(pane* context, session* s, bool reinitialize) {
  if (!context || !s) return kNoContext;
  return context->Sync(reinitialize);
}

int32_t GetSummaryText(pane* context, std::vector<std::string>** titles, std::vector<std::string>** summaries) {
  if (!context) return kNoContext;
  // Nulled before the pane is asked, so on its error the caller finds no stale list to delete.
  if (titles) *titles = nullptr;
  if (summaries) *summaries = nullptr;
  if (!titles || !summaries) return kNoError;
  std::string title, summary;
  const int32_t result = context->GetSummaryText(title, summary);
  if (result != kNoError) return result;
  *titles = new std::vector<std::string>{title};
  *summaries = new std::vector<std::string>{summary};
  return kNoError;
}

int32_t OpenOrClose(pane* context) { return context ? kNoError : kNoContext; }

int32_t Terminate(pane* context, int32_t) {
  if (!context) return kNoContext;
  const int32_t result = context->Terminate();
  // Deleted whatever the result, so the caller's context is dead after this call.
  delete context;
  return result;
}

extension* makeextension() {
  auto* object = new (std::nothrow) extension();
  auto* table = new (std::nothrow) extensiontable{Retain,     Release,    GetAPIVersion, Prologue,  Initialize,
                                                  Sync,       GetSummaryText, OpenOrClose, OpenOrClose, Terminate};
  // One allocation may have succeeded alone; deleting a null pointer does nothing.
  if (!object || !table) {
    delete object;
    delete table;
    return nullptr;
  }
  object->table = table;
  object->count = 1;
  return object;
}

// ---------------------------------------------------------------- the instance

uint32_t AddRef(void* self) {
  if (!self) return 0;
  return ++static_cast<instance*>(self)->count;
}

uint32_t ReleaseInstance(void* self) {
  auto* i = static_cast<instance*>(self);
  if (!i || i->count == 0) return 0;
  const uint32_t count = --i->count;
  // The count was copied first because the instance may be gone before the return.
  if (count == 0) delete i;
  return count;
}

int32_t QueryInterface(void* self, uuid iid, void** result) {
  if (!result) return kNoInterface;
  *result = nullptr;
  if (iid == kUnknownInterface) {
    auto* i = static_cast<instance*>(self);
    i->table->AddRef(i);
    *result = i;
    return kNoError;
  }
  // Each request makes a new extension with a count of 1, leaving the instance's count as it was.
  if (iid == kExtensionInterface) {
    *result = makeextension();
    return kNoError;
  }
  return kNoInterface;
}

}  // namespace

}  // namespace pde

// The factory the print dialog calls by name: an instance for the print
// dialog extension type, none for any other type.
extern "C" __attribute__((visibility("default"))) void* ZemraPDEPluginFactory(void*, pde::uuid type) {
  if (!(type == pde::kPrintDialogExtensionType)) return nullptr;
  auto* i = new (std::nothrow) pde::instance();
  if (!i) return nullptr;
  // Points into the instance itself, so a bytewise copy would still use the original's table.
  i->table = &i->functions;
  i->functions = pde::unknowntable{nullptr, pde::QueryInterface, pde::AddRef, pde::ReleaseInstance};
  i->factory = pde::kFactoryID;
  i->count = 1;
  return i;
}
