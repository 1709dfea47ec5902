// Fuzz target: SOAP requests of the web-services server component, read
// against a service of three methods (numbers, texts of every kind, a
// list), and the response written from each value read. The XML parser is
// the system's; what the component does with its tree must stay sound
// whatever the request holds, and a value it read must be answered.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/text/csetclass.h"
#include "core/value/fldval.h"
#include "library/wsindex.h"
#include "server/soapcomp.h"

namespace fuzzsoap {

WSindex::defline line(const char* name, ffttype type) {
  WSindex::defline d;
  d.name = str255(name, kCsetNative);
  d.type = type;
  return d;
}

WSindex::method method(const char* name, std::vector<WSindex::defline> parms) {
  WSindex::method m;
  m.name = str255(name, kCsetNative);
  m.parms = std::move(parms);
  return m;
}

const WSindex::service& service() {
  static const WSindex::service s = [] {
    WSindex::service made;
    made.name = str255("shop", kCsetNative);
    made.methods.push_back(method("$add", {line("", kInteger), line("a", kInteger), line("b", kNumber)}));
    made.methods.push_back(method("$echo", {line("", kCharacter), line("s", kCharacter), line("d", kDate),
                                            line("f", kBoolean), line("bin", kBinary)}));
    made.methods.push_back(method("$rows", {line("", kList), line("l", kList), line("r", kRow)}));
    return made;
  }();
  return s;
}

}  // namespace fuzzsoap

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzsoap;
  static const bool ready = csetclass::initialise() == 0;
  if (!ready) __builtin_trap();
  wsComponent* soap = wsComponent::find(wsComponent::name());
  if (soap == nullptr) __builtin_trap();
  // A copy of exactly the input's size, so that a read past it is caught.
  const std::vector<uchar> body(data, data + size);
  constexpr int32_t kValues = 8;
  fldval values[kValues + 1];
  int32_t row = -1;
  std::string connection, error;
  const int32_t n = soap->parseSoapRequest(body.data(), static_cast<int32_t>(body.size()), service(), "", values,
                                           kValues, 0, row, connection, error);
  if (n < 0) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (row < 0 || row >= static_cast<int32_t>(service().methods.size())) __builtin_trap();
  const WSindex::method& m = service().methods[static_cast<size_t>(row)];
  for (int32_t p = 1; p <= n; ++p) {
    std::string response;
    if (!soap->buildSoapResponse(values[p], service(), m, connection, 0, response, error) || response.empty())
      __builtin_trap();
  }
  return 0;
}
