// The TCP/IP external: its entry, the shared state under the atom
// "WIRELOP", the dispatcher with its common exit (network errors to
// statuses and to the session's error fields) and the table of functions.

#include "externals/tcpext/tcpext.h"

#include <cstring>
#include <iterator>

#include "sdk/zemrasdk.h"

namespace tcpext {

namespace {

// Function numbers are this base plus 0 to 46 (Externals.strings).
constexpr int16_t kFunctionBase = 6400;
constexpr const char kAtom[] = "WIRELOP";
constexpr int32_t kMagic = 0x434f4f4c;  // 'COOL'
// A function that answered through its parameters leaves 200 alone.
constexpr int16_t kNoStatus = -100;

state* gState = nullptr;

int16_t NoOp(call&) { return kOK; }

constexpr fn kFunctions[] = {
    NoOp,           About,             CloseSession,       CloseConnection,    ReceiveFieldsToList,
    ReceiveToFile,  ReceiveLine,       ReceiveAvailable,   BytesAvailable,     ProcessEvents,
    SendList,       SendFile,          SendData,           HoldRequests,       DeferResponse,
    ConnectionStatus, Connect,         RemoteAddress,      Listen,             SetArgumentList,
    SetRequestOptions, SetHandlers,    SetFieldLayout,     SetSendSlice,       SetChunkSize,
    SetSessionTimeout, OpenSession,    ScheduleProcedure,  ReadFile,           WriteFile,
    CramMd5Response, Md5Hex,           Base64DecodeBinary, Base64EncodeBinary, PercentDecodeBinary,
    PercentEncodeBinary, JoinBinaries, ReplaceInBinary,    DnsQuery,           MailExchangers,
    PingHost,       NameToAddress,     AddressToName,      AddressToText,      TextToAddress,
    LocalConfiguration, NetworkVersion,
};
static_assert(std::size(kFunctions) == 47);

int16_t mapped(int32_t error, const transaction* tr) {
  const auto e = static_cast<int16_t>(error);
  if (e == -23016 || e == kErrTimedOut || (tr && tr->lastresult == kErrTimedOut)) return kTimeout;
  if (e == -23015 || e == -23012 || e == -23010 || e == -23008) return kBadRef;
  return kNetError;
}

void exit(call& c, int16_t status) {
  if (c.neterror) status = mapped(c.neterror, c.tr);
  if (c.tr && c.ses && c.ses->errorfield) {
    long double n = c.neterror;
    SetFldVal(c.ses->errorfield, kXNumber, &n, c.t);
    if (c.ses->textfield) {
      std::string text = TCPErrorString(c.neterror);
      SetFldVal(c.ses->textfield, kXCString, text.data(), c.t);
    }
  }
  SetFldNVal(kOldRefCommandField, status, c.t);
}

void dispatch(extcode_table t) {
  xext::readascommands(true);
  const int16_t count = xext::paramcount(t);
  const int n = GetPackageId(t) - kFunctionBase;
  if (count == 0 && n != 1) return SetFldNVal(kOldRefCommandField, kBadParams, t);
  if (GetZmAtom(kAtom, t) != kMagic || !gState) return SetFldNVal(kOldRefCommandField, kNoState, t);
  call c{t, *gState, count};
  const fn f = n >= 0 && n < static_cast<int>(std::size(kFunctions)) ? kFunctions[n] : NoOp;
  const int16_t status = f(c);
  if (status != kNoStatus) exit(c, status);
}

}  // namespace

long double call::number(int n) const {
  long double x = 0;
  if (count >= n) GetFldVal(ref(n), kXNumber, 10, &x, t);
  return x;
}

std::string call::text(int n, int max) const { return xext::readtext(n, max, t); }

void call::setnumber(int n, long double x) const { SetFldVal(ref(n), kXNumber, &x, t); }

void call::settext(int n, const std::string& v) const {
  xext::cblock b;
  if (b.assign(v)) SetFldVal(ref(n), kXCharHandle, b.handle(), t);
}

bool call::resolve() {
  const auto r = static_cast<int32_t>(number(1));
  const int si = r / 256 - 1, ti = r % 256;
  if (si < 0 || si >= kSessions || s.sessions[si].free) return false;
  ses = &s.sessions[si];
  namedsession = ti == 0;
  const size_t at = namedsession ? 0 : static_cast<size_t>(ti - 1);
  if (at >= ses->transactions.size()) return namedsession;
  tr = &ses->transactions[at];
  return true;
}

int32_t sessionref(const state& s, const session* ses) { return static_cast<int32_t>((ses - s.sessions) + 1) * 256; }
int32_t transactionref(const state& s, const session* ses, const transaction* tr) {
  return sessionref(s, ses) + static_cast<int32_t>(tr - ses->transactions.data()) + 1;
}

// ---------------------------------------------------------------- the utilities

namespace {

std::string bytesof(int n, const call& c) {
  xext::cblock b;
  return xext::readchar(n, b, c.t) ? b.str() : std::string();
}

}  // namespace

int16_t CramMd5Response(call& c) {
  if (c.count < 4) return kBadParams;
  const std::string challenge = c.text(1, 255), user = c.text(2, 200), secret = c.text(3, 200);
  if (challenge.empty() || user.empty() || secret.empty()) return kBadParams;
  c.settext(4, xext::crammd5(challenge, user, secret));
  return kNoStatus;
}

int16_t Md5Hex(call& c) {
  if (c.count < 2) return kBadParams;
  const std::string text = c.text(1, 32010);
  uint8_t d[xext::kDigestBytes];
  if (!xext::md5(reinterpret_cast<const uint8_t*>(text.data()), text.size(), d)) return kNoMemory;
  c.settext(2, xext::hexdigits(d, sizeof d, xext::hexcase::lower));
  return kNoStatus;
}

int16_t Base64DecodeBinary(call& c) {
  xext::cblock b;
  if (!xext::readchar(1, b, c.t)) return kBadParams;
  c.settext(1, xext::unbase64(b.str()));
  return kOK;
}

int16_t Base64EncodeBinary(call& c) {
  xext::cblock b;
  if (!xext::readchar(1, b, c.t)) return kBadParams;
  c.settext(1, xext::base64(b.data(), b.length()));
  return kOK;
}

int16_t PercentDecodeBinary(call& c) {
  xext::cblock b;
  if (!xext::readchar(1, b, c.t) || b.length() == 0) return kBadParams;
  xext::ConvertHex2(b, c.number(2) != 0);
  SetFldVal(c.ref(1), kXCharHandle, b.handle(), c.t);
  return kOK;
}

int16_t PercentEncodeBinary(call& c) {
  xext::cblock b;
  if (!xext::readchar(1, b, c.t)) return kBadParams;
  const bool breaks = c.number(2) != 0;
  const std::string in = b.str();
  auto hex = [](uint8_t byte) {
    char two[2] = {static_cast<char>(byte), 0};
    xext::CharToHex(two, xext::hexcase::upper);
    return std::string("%") + two[0] + two[1];
  };
  std::string out;
  if (in.size() == 1) {
    out = hex(static_cast<uint8_t>(in[0]));
    if (breaks && in[0] == '\r') out += "%0A";
  } else {
    for (size_t i = 0; i < in.size(); ++i) {
      const auto ch = static_cast<uint8_t>(in[i]);
      if (ch == '\r') out += breaks && (i + 1 == in.size() || in[i + 1] != '\n') ? "\r\n" : "\r";
      else if (ch == ' ') out += "%20";
      else if (ch == '%') out += i + 2 < in.size() && xext::IsHex(in[i + 1]) && xext::IsHex(in[i + 2]) ? "%" : "%25";
      else if (ch == '&') out += "%26";
      else if (ch >= 0x80) out += hex(ch);
      else out += static_cast<char>(ch);
    }
  }
  c.settext(1, out);
  return kOK;
}

int16_t JoinBinaries(call& c) {
  if (c.count < 3) return kBadParams;
  const std::string prefix = bytesof(1, c), suffix = bytesof(3, c);
  xext::cblock middle;
  xext::readbinary(2, middle, c.t);
  if (prefix.empty() && suffix.empty()) return kBadParams;
  if (!middle.assign(prefix + middle.str() + suffix)) return kNoMemory;
  SetFldVal(c.ref(2), kXBinary, middle.handle(), c.t);
  return kOK;
}

int16_t NetworkVersion(call& c) {
  c.settext(1, "BSD sockets");
  if (c.count >= 2) c.settext(2, "IPv4");
  return kOK;
}

// ---------------------------------------------------------------- error texts

const char* TCPErrorString(int32_t number) {
  struct text {
    int16_t number;
    const char* text;
  };
  static constexpr text kTexts[] = {
      {0, "No error."},
      {1, "I/O in progress (inProgress)"},
      {-23048, "Not enough memory for DNR (outOfMemory)"},
      {-23047, "Domain name server returned error (dnrErr)"},
      {-23046, "Known name servers not responding (noAnsErr)"},
      {-23045, "Domain name does not exist (authNameErr)"},
      {-23044, "Can't find a name server (noNameServer)"},
      {-23043, "No result procedure for name resolver (noResultProc)"},
      {-23042, "Specified name not found in cache (cacheFault)"},
      {-23041, "Host name syntax error (nameSyntaxErr)"},
      {-23009, "Insufficient resources to perform request (insufficientResources)"},
      {-23006, "Buffer too small (invalidLength)"},
      {-23004, "Error in getting address (ipBadAddr)"},
      {-23003, "Error in MacTCP load (ipLoadErr)"},
      {-23002, "Missing IP or LAP configuration (ipNoCnfgErr)"},
      {-23001, "Bad IP configuration (ipBadCnfgErr)"},
      {-23000, "Bad network configuration (ipBadLapErr)"},
      {-3264, "No route to host"},
      {-3263, "Host is down"},
      {-3260, "Connection refused"},
      {-3259, "Connection timed out"},
      {-3258, "Too many references: can't splice"},
      {-3257, "Socket problem"}, {-3256, "Socket problem"}, {-3255, "Socket problem"}, {-3243, "Socket problem"},
      {-3254, "Not enough space"}, {-3211, "Not enough space"},
      {-3253, "Connection reset by peer"},
      {-3252, "Software caused connection abort"},
      {-3251, "Network dropped connection on reset"},
      {-3250, "Network is unreachable"},
      {-3249, "Network is down"},
      {-3248, "Can't assign requested address"},
      {-3247, "Address requested is already in use"}, {-3172, "Address requested is already in use"},
      {-3244, "Protocol problem"}, {-3242, "Protocol problem"}, {-3241, "Protocol problem"},
      {-3240, "Protocol problem"},
      {-3239, "Message too long"}, {-3233, "Message too long"},
      {-3231, "Broken pipe"},
      {-3224, "Not a character device"},
      {-3221, "Invalid argument"},
      {-3218, "No such device or address"}, {-3205, "No such device or address"},
      {-3215, "Device or resource busy"},
      {-3213, "Bad address"},
      {-3212, "Permission denied"}, {-3200, "Permission denied"},
      {-3210, "Try operation again later"},
      {-3208, "Bad file number"},
      {-3204, "I/O error"},
      {-3203, "Interrupted system service"},
      {-3202, "No such resource"},
      {-3201, "No such file or directory"},
      {-3180, "The command was cancelled"},
      {-3178, "An unspecified provider error occurred"},
      {-3174, "Tried to accept on incompatible endpoint"},
      {-3173, "Accept failed because of pending listen"},
      {-3170, "A bad endpoint name was supplied"},
      {-3168, "State is changing - try again later"},
      {-3167, "Command is not supported"},
      {-3166, "No orderly release indication available"},
      {-3163, "No disconnect indication available"},
      {-3162, "No data available for reading"},
      {-3159, "An illegal amount of data was specified"},
      {-3157, "A system error occurred"},
      {-3156, "Sequence (i.e. endpoint) does not exist"},
      {-3155, "Call issued in wrong state"},
      {-3154, "No address was specified"},
      {-3153, "Bad provider reference"},
      {-3152, "Missing access permission"},
      {-3151, "Bad option was specified"},
      {-3150, "Bad address was specified"},
  };
  const auto n = static_cast<int16_t>(number);
  for (const text& t : kTexts)
    if (t.number == n) return t.text;
  return "Unidentified error";
}

}  // namespace tcpext

ZEMRA_EXPORT int32_t tcpextmain(int16_t message, int32_t* slot, void* const* table) __asm__("main");
int32_t tcpextmain(int16_t message, int32_t*, void* const* table) {
  using namespace tcpext;
  if (!table || reinterpret_cast<intptr_t>(table[0]) != kOldSlots) return 0;
  switch (message) {
    // The shared state is made and published as the external is loaded,
    // and closed with its connections as it goes.
    case kOldLoad:
      if (!gState) gState = new (std::nothrow) state;
      if (gState && GetZmAtom(kAtom, table) != kMagic) SetZmAtom(kAtom, kMagic, table);
      return 0;
    case kOldCall: dispatch(table); return 0;
    case kOldDesign3:
    case kOldDesign4: design(message, table); return 0;
    case kOldUnload:
      if (gState)
        for (session& ses : gState->sessions) closesession(ses);
      delete gState;
      gState = nullptr;
      while (DeleteZmAtom(kAtom, table)) {
      }
      return 0;
    default: return 0;
  }
}
