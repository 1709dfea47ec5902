// The built-in web-services server component: SOAP requests read with
// libxml2 into parameter values, responses and WSDL documents written as
// text with every value escaped.

#include "server/soapcomp.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/globals.h>
#include <libxml/xmlerror.h>

#include <cstdlib>
#include <cstring>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "library/appfile.h"
#include "platform/ostext.h"
#include "platform/syslib.h"
#include "server/rvalue.h"
#include "server/webtext.h"
#include "server/wirelist.h"

namespace {

// These numbers are text resources, read through webtext::res. The same number 17260 answers three
// cases in parseSoapRequest: a Body without an element, an operation the service lacks, and a
// method with more parameters than the caller has values for. The last two add the operation's
// name.
constexpr int32_t kResComponentName = 17271;
constexpr int32_t kResNotSoap = 17240;
constexpr int32_t kResNoOperation = 17260;
constexpr int32_t kResBadValue = 17261;
const char* const kSoapEnv11 = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kSoapEnv12 = "http://www.w3.org/2003/05/soap-envelope";

// libxml2's calls, the library opened by the first request that needs it:
// a run that serves no SOAP request never loads it, nor the libraries
// under it. Null calls when it cannot be opened.
struct xmlcalls {
  // decltype only takes the type from libxml2's headers and makes no reference to the function
  // itself, so these declarations do not make the program link against the library.
  decltype(&::xmlReadMemory) readMemory = nullptr;
  decltype(&::xmlDocGetRootElement) rootElement = nullptr;
  decltype(&::xmlNodeGetContent) nodeContent = nullptr;
  decltype(&::xmlFreeDoc) freeDoc = nullptr;
  xmlFreeFunc* freeText = nullptr;  // the library's variable xmlFree

  // Callers must see this true before using any of the pointers. The freeing call needs two tests:
  // the symbol may be absent, or the variable it names may hold null.
  bool ok() const { return readMemory && rootElement && nodeContent && freeDoc && freeText && *freeText; }
};

// What the library would print on the program's stderr about a request
// (a text in an encoding it cannot convert, say) is dropped: the peer's
// bytes must not reach the terminal or the log; the request's fault says
// what was wrong with it.
void silent(void*, const char*, ...) {}

const xmlcalls& xml() {
  // A static initialiser runs once, so a failed load is remembered as well: later requests get the
  // same null calls and no new attempt is made.
  static const xmlcalls calls = [] {
    // Static, so that the library outlives this block: the pointers taken from it are used for as
    // long as the program serves requests.
    static qsyslib lib("libxml2.so.2");
    xmlcalls c;
    // Parser initialisation comes before the handlers are set and any document is read. Without
    // this symbol the empty set is returned and ok() answers false. The two handler setters below
    // are optional and do not count for ok().
    const auto init = reinterpret_cast<decltype(&::xmlInitParser)>(lib.symbol("xmlInitParser"));
    if (!init) return c;
    init();
    // This thread's handler, and the one every later thread starts with.
    if (const auto set = reinterpret_cast<decltype(&::xmlSetGenericErrorFunc)>(lib.symbol("xmlSetGenericErrorFunc")))
      set(nullptr, &silent);
    if (const auto def =
            reinterpret_cast<decltype(&::xmlThrDefSetGenericErrorFunc)>(lib.symbol("xmlThrDefSetGenericErrorFunc")))
      def(nullptr, &silent);
    c.readMemory = reinterpret_cast<decltype(c.readMemory)>(lib.symbol("xmlReadMemory"));
    c.rootElement = reinterpret_cast<decltype(c.rootElement)>(lib.symbol("xmlDocGetRootElement"));
    c.nodeContent = reinterpret_cast<decltype(c.nodeContent)>(lib.symbol("xmlNodeGetContent"));
    c.freeDoc = reinterpret_cast<decltype(c.freeDoc)>(lib.symbol("xmlFreeDoc"));
    // The symbol is the address of a variable that holds a function pointer, so it is cast to a
    // pointer to that type, and content() goes through it twice to make the call.
    c.freeText = static_cast<xmlFreeFunc*>(lib.symbol("xmlFree"));
    return c;
  }();
  return calls;
}

// libxml2 keeps the prefix apart from the name, so an element written soap:Body gives "Body". A
// null node or name gives an empty text.
std::string localname(const xmlNode* n) { return n && n->name ? reinterpret_cast<const char*>(n->name) : ""; }

// Compares byte by byte without regard to case, so "GetPrice" matches "getprice". The casts
// matter: tolower is undefined for a negative char, which a byte of a UTF-8 sequence can be.
bool same(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The search starts with n itself and passes over text and comments. To walk on, a caller must
// pass the found element's next; passing the element again would return it again.
const xmlNode* firstelement(const xmlNode* n) {
  for (; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) return n;
  return nullptr;
}

// Looks at direct children only and ignores their namespace. Where several have the name, the
// first in document order is the answer; a null parent gives null.
const xmlNode* child(const xmlNode* parent, const char* name) {
  for (const xmlNode* c = parent ? parent->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && same(localname(c), name)) return c;
  return nullptr;
}

std::string content(const xmlNode* n) {
  // libxml2 returns a newly allocated text that includes the text of nested elements. It is copied
  // into the string and then released with the library's own free function, which need not be the
  // program's.
  xmlChar* t = xml().nodeContent(n);
  std::string s = t ? reinterpret_cast<const char*>(t) : "";
  if (t) (*xml().freeText)(t);
  return s;
}

std::string strip(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  // The search from the end cannot fail here, since a character other than blank was found above.
  // For "  12 " a is 2, the last position is 3, and the length is 3 - 2 + 1 = 2.
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// The name a method has in XML: a leading "$" is dropped, so "$total" becomes "total". Requests
// are matched against this form, and the response and the WSDL write it, so the three must keep
// using this one function.
std::string methodname(const WSindex::method& m) {
  std::string n(m.name.view());
  if (!n.empty() && n[0] == '$') n.erase(0, 1);
  return webtext::utf8(str255(n.c_str(), kCsetPlatform));
}

// A date of the request, read exactly: the ISO form a SOAP client sends
// (xsd:date, xsd:dateTime) or the parameter's own format; a text read any
// other way would become another date, so it is refused.
bool datevalue(const std::string& stripped, const WSindex::defline& d, fldval& out) {
  const std::string p = webtext::platform(stripped);
  // A str255 holds at most 255 characters; a longer text would not fit whole in the one checked
  // below.
  if (p.size() > 255) return false;
  // The output value first holds the raw text, from which getchar and getdfstr then read. After a
  // refusal it still holds that text, so the caller must not use it.
  out.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(p.data()), static_cast<int32_t>(p.size()), 0);
  // An empty element is accepted and stays an empty character value; no date is set.
  if (p.empty()) return true;
  str255 text;
  out.getchar(text, 0);
  str80 format;
  out.getdfstr(format, static_cast<short>(d.subtype));
  datestamptype stamp{};
  if (!checkdateexact(text, static_cast<short>(d.subtype), format, stamp)) return false;
  out.setdate(stamp, static_cast<short>(d.subtype));
  return true;
}

// A text of the request as a value of a parameter's type.
bool textvalue(const std::string& utf8, const WSindex::defline& d, fldval& out) {
  // The stripped text serves the typed cases; the default case goes back to the unstripped one.
  const std::string t = strip(utf8);
  switch (d.type) {
    case kInteger:
    case kSequence: {
      char* end = nullptr;
      const long long v = std::strtoll(t.c_str(), &end, 10);
      // strtoll accepts a leading number, so the rest must be empty: "12x" stops at "x" and is
      // refused. Empty text needs its own test, because end then points at the terminator too.
      // 2147483648 fails the upper bound, and a number too large even for long long is clamped by
      // strtoll to a limit that fails as well.
      if (t.empty() || *end || v < INT32_MIN || v > INT32_MAX) return false;
      out.setlong(static_cast<int32_t>(v));
      return true;
    }
    case kNumber: {
      char* end = nullptr;
      const double v = std::strtod(t.c_str(), &end);
      // As for integers, anything left after the number refuses the text: "1.5x" stops at "x".
      if (t.empty() || *end) return false;
      out.setnum(v, static_cast<short>(d.subtype));
      return true;
    }
    case kBoolean:
      // Only these spellings, in lower case, are taken; "True" or an empty element is refused.
      if (t == "true" || t == "1") {
        out.setbool(kBoolTrue, 0);
        return true;
      }
      if (t == "false" || t == "0") {
        out.setbool(kBoolFalse, 0);
        return true;
      }
      return false;
    case kBinary:
    case kPicture: {
      std::vector<uchar> bytes;
      // Empty text skips the decoder and gives a binary value of no bytes.
      if (!t.empty() && !RVdatavar::decodeBase64(reinterpret_cast<const uchar*>(t.data()), static_cast<long>(t.size()),
                                                 bytes, nullptr))
        return false;
      out.setbinary(d.type, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
      return true;
    }
    case kDate:
      return datevalue(t, d, out);
    default: {
      // Taken from the unstripped text, since blanks are part of a character value: " ab " keeps
      // all four characters.
      const std::string p = webtext::platform(utf8);
      out.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(p.data()), static_cast<int32_t>(p.size()), 0);
      return true;
    }
  }
}

// A value as the text of a response element.
std::string valuetext(fldval& v) {
  switch (v.gettype()) {
    case kBoolean:
      // Whatever is not kBoolTrue is written as "false".
      return v.getbool() == kBoolTrue ? "true" : "false";
    case kBinary:
    case kPicture: {
      uchar* p = nullptr;
      int32_t n = 0;
      // The lock is declared outside the call so that it lasts until p has been encoded; the
      // default case does the same for its text.
      hptrlock lock;
      v.getbinary(p, n, lock);
      return RVdatavar::encodeBase64(p, n > 0 ? n : 0);
    }
    // Numbers and dates come here too and are written in their character form.
    default: {
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock lock;
      v.getchar(kCsetPlatform, p, n, lock, 0);
      return ostext::macRomanToUtf8(p, p && n > 0 ? static_cast<size_t>(n) : 0);
    }
  }
}

// A list as elements: one "item" per line, one element per column named
// by the column.
std::string listxml(lsttype* list, const std::string& indent) {
  std::string out;
  // The test of list in the loop condition makes a null list give an empty text.
  for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
    out += indent + "<item>";
    for (short c = 1; c <= list->colcnt(); ++c) {
      str255 name;
      list->getcol(c, 0, name);
      std::string tag = webtext::utf8(name);
      // An element must have a name, so a nameless column is named by its position: the second
      // becomes "c2".
      if (tag.empty()) tag = "c" + std::to_string(c);
      fldval v = wire::get(list, line, c);
      out += "<" + webtext::xml(tag) + ">" + webtext::xml(valuetext(v)) + "</" + webtext::xml(tag) + ">";
    }
    out += "</item>\r\n";
  }
  return out;
}

std::string xsdtype(int32_t type) {
  switch (type) {
    case kInteger:
    case kSequence:
      return "xsd:int";
    case kNumber:
      return "xsd:double";
    case kBoolean:
      return "xsd:boolean";
    case kBinary:
    case kPicture:
      return "xsd:base64Binary";
    // Declared as a string because datevalue also accepts the parameter's own format, which
    // xsd:date would not allow.
    case kDate:
      return "xsd:string";
    default:
      return "xsd:string";
  }
}

}  // namespace

const std::string& wsComponent::name() {
  static const std::string n = webtext::res(kResComponentName);
  return n;
}

wsComponent* wsComponent::find(const std::string& wanted) {
  // One shared object answers every call, so callers must not delete it.
  static wsComponent builtin;
  return wanted == name() ? &builtin : nullptr;
}

int32_t wsComponent::parseSoapRequest(const uchar* body, int32_t length, const WSindex::service& service,
                                      const std::string& libraryText, fldval* values, int32_t valueCount,
                                      int32_t clientType, int32_t& methodRow, std::string& connection,
                                      std::string& error) {
  (void)libraryText;
  (void)clientType;
  // Set before the first return, so a failure before the operation is found leaves -1 here. A
  // refused parameter value, however, returns -1 with methodRow and connection already set.
  methodRow = -1;
  connection.clear();
  if (!body || length <= 0) {
    error = "c:" + webtext::res(kResNotSoap);
    return -1;
  }
  const xmlcalls& calls = xml();
  // The name "request.xml" is only a label for the document; the bytes come from memory. Without
  // the library's calls doc is null, and the request is answered like one that cannot be parsed.
  xmlDocPtr doc = !calls.ok() ? nullptr
                              : calls.readMemory(reinterpret_cast<const char*>(body), length, "request.xml", nullptr,
                                                 XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) {
    error = "c:" + webtext::res(kResNotSoap);
    return -1;
  }
  // Frees the document on every return below. The nodes point into it, so whatever is kept from
  // them must be copied, as content() and localname() do.
  struct freedoc {
    xmlDocPtr d;
    ~freedoc() { xml().freeDoc(d); }
  } guard{doc};
  const xmlNode* env = calls.rootElement(doc);
  const std::string ns = env && env->ns && env->ns->href ? reinterpret_cast<const char*>(env->ns->href) : "";
  // The element name is compared without case but the namespace exactly. A root without a
  // namespace has ns empty and is refused.
  if (!env || !same(localname(env), "Envelope") || (ns != kSoapEnv11 && ns != kSoapEnv12)) {
    error = "c:" + webtext::res(kResNotSoap);
    return -1;
  }
  if (const xmlNode* header = child(env, "Header"))
    if (const xmlNode* c = child(header, "ConnectionID")) connection = strip(content(c));
  const xmlNode* bodyNode = child(env, "Body");
  // Only the first element of the Body counts as the operation.
  const xmlNode* op = bodyNode ? firstelement(bodyNode->children) : nullptr;
  if (!op) {
    error = "c:" + webtext::res(kResNoOperation);
    return -1;
  }
  const std::string opname = localname(op);
  // The loop does not stop at a match, so of two methods whose names differ only in case the later
  // one is called.
  for (size_t i = 0; i < service.methods.size(); ++i)
    if (same(methodname(service.methods[i]), opname)) methodRow = static_cast<int32_t>(i);
  if (methodRow < 0) {
    error = "c:" + webtext::res(kResNoOperation, opname);
    return -1;
  }
  const WSindex::method& m = service.methods[static_cast<size_t>(methodRow)];
  // Entry 0 describes the method's result, as wsdl() also reads it, so three entries mean two
  // parameters, filled into values[1] and values[2].
  const int32_t count = static_cast<int32_t>(m.parms.size()) - 1;
  if (count > valueCount) {
    // Without the "c:" prefix, since this fault does not lie with the client.
    error = webtext::res(kResNoOperation, opname);
    return -1;
  }
  for (int32_t p = 1; p <= count; ++p) {
    const WSindex::defline& d = m.parms[static_cast<size_t>(p)];
    const std::string pname = webtext::utf8(d.name);
    fldval& v = values[p];
    // Parameters are found by name, so their order in the request does not matter.
    const xmlNode* e = child(op, pname.c_str());
    if (!e) {
      // A parameter left out is no error: it becomes a null of its type, or of character type
      // where none is declared.
      v.setnull(d.type == 0 ? kCharacter : d.type, 0);
      continue;
    }
    if (d.type == kList || d.type == kRow) {
      // Lines as "item" elements, cells as their children in order.
      lsttype* list = wire::newlist(1);
      for (const xmlNode* item = firstelement(e->children); item; item = firstelement(item->next)) {
        int32_t line = 0;
        list->insline(line);
        short c = 0;
        // Cells are placed by position and their element names are ignored: in an item holding b
        // and then a, b goes to column 1. Their text is not stripped.
        for (const xmlNode* cell = firstelement(item->children); cell; cell = firstelement(cell->next)) {
          const std::string t = webtext::platform(content(cell));
          wire::settext(list, line, ++c, t);
        }
      }
      v.setlist(list, 1, d.type == kRow ? 1 : 0);
      continue;
    }
    if (!textvalue(content(e), d, v)) {
      error = "c:" + webtext::res(kResBadValue, pname);
      return -1;
    }
  }
  return count;
}

bool wsComponent::buildSoapResponse(fldval& result, const WSindex::service& service, const WSindex::method& method,
                                    const std::string& connection, int32_t clientType, std::string& response,
                                    std::string& error) {
  (void)service;
  (void)clientType;
  (void)error;
  // Escaped once here, because it goes into both the opening and the closing tag.
  const std::string op = webtext::xml(methodname(method));
  std::string r = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  r += "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n";
  if (!connection.empty())
    r += "\t<soap:Header><ConnectionID>" + webtext::xml(connection) + "</ConnectionID></soap:Header>\r\n";
  r += "\t<soap:Body>\r\n\t\t<" + op + "Response>\r\n";
  // Tested before null, so a list or row result is always written as items, with no item for an
  // empty list.
  if (result.gettype() == kList || result.gettype() == kRow) {
    lsttype* list = result.getlist(0, 1, 0);
    r += "\t\t\t<return>\r\n" + listxml(list, "\t\t\t\t") + "\t\t\t</return>\r\n";
  } else if (result.isnull()) {
    // The nil mark lets the client tell a null from an empty text, which is written as an empty
    // return element.
    r += "\t\t\t<return xsi:nil=\"true\"/>\r\n";
  } else {
    r += "\t\t\t<return>" + webtext::xml(valuetext(result)) + "</return>\r\n";
  }
  r += "\t\t</" + op + "Response>\r\n\t</soap:Body>\r\n</soap:Envelope>\r\n";
  // The caller's text is replaced only once the document is complete.
  response.swap(r);
  return true;
}

std::string wsComponent::wsdl(const WSindex::service& service, tqappfile* library, int form) {
  (void)form;
  str255 lname;
  if (library) lname = library->getinternalname();
  const std::string svc = webtext::xml(webtext::utf8(service.name));
  // Both names are escaped before they are joined, so tns can go into the attributes below as it
  // is. Without a library the middle part stays empty.
  const std::string tns = "urn:zemra:" + webtext::xml(webtext::utf8(lname)) + ":" + svc;
  std::string uri(service.uri.begin(), service.uri.end());
  while (!uri.empty() && uri.back() == '\0') uri.pop_back();
  // The address is the service's uri without the suffix: "/shop/orders.wsdl" gives "/shop/orders".
  // Trailing null characters had to go first, or the suffix would not be at the end. A uri of just
  // ".wsdl" is kept.
  if (uri.size() > 5 && uri.compare(uri.size() - 5, 5, ".wsdl") == 0) uri.resize(uri.size() - 5);
  // One pass over the methods fills four texts, since the document groups its content by kind:
  // types, then messages, operations and bindings.
  std::string types, messages, ops, bindings;
  for (const WSindex::method& m : service.methods) {
    const std::string op = webtext::xml(methodname(m));
    types += "<xsd:element name=\"" + op + "\"><xsd:complexType><xsd:sequence>";
    // Starts at 1 because entry 0 is the result, which is described by the Response element.
    for (size_t p = 1; p < m.parms.size(); ++p)
      types += "<xsd:element name=\"" + webtext::xml(webtext::utf8(m.parms[p].name)) + "\" type=\"" +
               xsdtype(m.parms[p].type) + "\"/>";
    types += "</xsd:sequence></xsd:complexType></xsd:element>\r\n";
    types += "<xsd:element name=\"" + op + "Response\"><xsd:complexType><xsd:sequence><xsd:element name=\"return\" "
             "type=\"" + (m.parms.empty() ? std::string("xsd:string") : xsdtype(m.parms[0].type)) +
             "\"/></xsd:sequence></xsd:complexType></xsd:element>\r\n";
    // The names tie the sections together: the "In" and "Out" messages point to the elements
    // above, and the operations point to the messages. A suffix changed in one place must change
    // in the others.
    messages += "<message name=\"" + op + "In\"><part name=\"parameters\" element=\"tns:" + op + "\"/></message>\r\n";
    messages += "<message name=\"" + op + "Out\"><part name=\"parameters\" element=\"tns:" + op +
                "Response\"/></message>\r\n";
    ops += "<operation name=\"" + op + "\"><input message=\"tns:" + op + "In\"/><output message=\"tns:" + op +
           "Out\"/></operation>\r\n";
    bindings += "<operation name=\"" + op + "\"><soap:operation soapAction=\"" + tns + "#" + op +
                "\"/><input><soap:body use=\"literal\"/></input><output><soap:body use=\"literal\"/></output>"
                "</operation>\r\n";
  }
  std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  d += "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:tns=\"" + tns + "\" targetNamespace=\"" + tns + "\">\r\n";
  d += "<types><xsd:schema targetNamespace=\"" + tns + "\" elementFormDefault=\"qualified\">\r\n" + types +
       "</xsd:schema></types>\r\n";
  d += messages;
  d += "<portType name=\"" + svc + "PortType\">\r\n" + ops + "</portType>\r\n";
  d += "<binding name=\"" + svc + "Binding\" type=\"tns:" + svc + "PortType\"><soap:binding style=\"document\" "
       "transport=\"http://schemas.xmlsoap.org/soap/http\"/>\r\n" + bindings + "</binding>\r\n";
  // The chain ends here: the port names the binding, which names the port type, each built from
  // svc with a fixed suffix.
  d += "<service name=\"" + svc + "\"><port name=\"" + svc + "Port\" binding=\"tns:" + svc +
       "Binding\"><soap:address location=\"" + webtext::xml(uri) + "\"/></port></service>\r\n";
  d += "</definitions>\r\n";
  return d;
}
