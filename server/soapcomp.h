#pragma once
// The web-services server component: reads a SOAP request for a service of
// a library's web-service index into the parameter values of the method it
// calls, writes the SOAP response of the method's result, and writes a
// service's WSDL document. The server finds it by the name of text 17271
// and calls it through its two operations ("$parse" and "$buildresp"); it
// is built into the program, over libxml2, because component bundles
// cannot be loaded yet.
//
// Requests are parsed without network access, external entities or a DTD,
// and within the parser's limits on depth and entity expansion; a request
// that is not a SOAP envelope holding one known operation is a client
// fault.
//
// The connection of a method of type 3 travels in the SOAP header element
// "ConnectionID"; a method of type 2 answers its new connection there.

#include <cstdint>
#include <string>
#include <vector>

#include "core/value/fldval.h"
#include "library/wsindex.h"
#include "platform/types.h"

class wsComponent {
 public:
  // The component of the name (text 17271); null when none has it.
  static wsComponent* find(const std::string& name);
  static const std::string& name();

  // "$parse": fills values[1..] from the request; the number of parameters
  // (the method's parameter count), or -1 with error (a text starting
  // "c:" when the fault lies with the client). methodRow: the index of the
  // called method in service.methods.
  int32_t parseSoapRequest(const uchar* body, int32_t length, const WSindex::service& service,
                           const std::string& libraryText, fldval* values, int32_t valueCount, int32_t clientType,
                           int32_t& methodRow, std::string& connection, std::string& error);
  // "$buildresp": the response document of a method's result; false with
  // error (as for parseSoapRequest).
  bool buildSoapResponse(fldval& result, const WSindex::service& service, const WSindex::method& method,
                         const std::string& connection, int32_t clientType, std::string& response, std::string& error);
  // The WSDL document of a service (form 0 or 1; both the same here).
  std::string wsdl(const WSindex::service& service, tqappfile* library, int form);
};
