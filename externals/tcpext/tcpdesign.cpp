// The TCP/IP external's design texts: each function's declaration (its
// parameters up to the colon), shown as "Parms: " and the parameters, and
// "Return Code :" for its result.

#include <string>

#include "externals/tcpext/tcpext.h"

namespace tcpext {

namespace {

constexpr int16_t kFunctionBase = 6400;
// The declarations, by function number.
const char* const kDeclarations[] = {
    "NoOp():status",
    "About(optional logging switch):status",
    "CloseSession(session):status",
    "CloseConnection(session or transaction):status",
    "ReceiveFieldsToList(transaction, line count, optional decode):status",
    "ReceiveToFile(transaction, file path, optional replace, type, creator, decode):status",
    "ReceiveLine(transaction, out text, optional decode):status",
    "ReceiveAvailable(transaction, out text, maximum, optional decode):status",
    "BytesAvailable(transaction, in worker number out count):status",
    "ProcessEvents(session):status",
    "SendList(transaction, optional leading text):status",
    "SendFile(transaction, file path, optional leading text):status",
    "SendData(transaction, data):status",
    "HoldRequests(listener session, flag):status",
    "DeferResponse(transaction):status",
    "ConnectionStatus(session or transaction, in/out, optional out text):status",
    "Connect(session, out transaction, local port variable, remote address, remote port, optional):status",
    "RemoteAddress(transaction, out port, out address):status",
    "Listen(session, endpoint count, port, optional allowed address, allowed port, overflow procedure):status",
    "SetArgumentList(session, list name, optional decode):status",
    "SetRequestOptions(session, six flags):status",
    "SetHandlers(session, list, four field names, optional separator):status",
    "SetFieldLayout(session, list name, layout list, two column names):status",
    "SetSendSlice(session, ticks):status",
    "SetChunkSize(session, bytes):status",
    "SetSessionTimeout(session, kind letter, seconds):status",
    "OpenSession(out session, error number field, optional error text field):status",
    "ScheduleProcedure(procedure name, time of day):status",
    "ReadFile(path, out binary, optional offset, length):status",
    "WriteFile(path, binary, optional replace, type, creator):status",
    "CramMd5Response(challenge, user name, secret, out):status",
    "Md5Hex(text, out):status",
    "Base64DecodeBinary(value in and out):status",
    "Base64EncodeBinary(value in and out):status",
    "PercentDecodeBinary(value in and out, optional flag):status",
    "PercentEncodeBinary(value in and out, optional flag):status",
    "JoinBinaries(prefix, binary in and out, suffix):status",
    "ReplaceInBinary(value in and out, text to find, replacement):status",
    "DnsQuery(name, type, list, column variables):status",
    "MailExchangers(domain, list, two column variables):status",
    "PingHost(address, optional count, seconds, out ticks):status",
    "NameToAddress(host name, out address):status",
    "AddressToName(address, out name, optional keep final dot):status",
    "AddressToText(address, out text):status",
    "TextToAddress(dotted text, out address):status",
    "LocalConfiguration(out text, out address, optional further addresses):status",
    "NetworkVersion(out, optional out):status",
};
constexpr int kFunctions = static_cast<int>(sizeof kDeclarations / sizeof kDeclarations[0]);

}  // namespace

// The parameters of the declaration: from its opening parenthesis up to
// its colon.
std::string designParameters(int number) {
  if (number < 0 || number >= kFunctions) return "";
  const std::string d = kDeclarations[number];
  const size_t colon = d.find(':'), open = d.find('(');
  if (colon == std::string::npos || open == std::string::npos || open > colon) return "";
  return "Parms: " + d.substr(open, colon - open);
}

void design(int16_t message, extcode_table t) {
  const std::string parms = designParameters(GetPackageId(t) - kFunctionBase);
  designMode(message, t, true, 0, "Return Code :", parms.c_str());
}

}  // namespace tcpext
