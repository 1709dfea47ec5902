#pragma once
// The web-service log: SOAP exchanges recorded in a native data file of the
// program's folder (its name is text 17296), one record per logged call in
// the slot "WSSLOG" (seqno, datetime, library, service, soapfault, request,
// response, clientip), with a slot "WSSTEST" for web-service test data.
// The level (configuration item 1040: 0 nothing, 1 faults, 2 and above
// all) and the most records kept (item 1041; 0 or less means 100) come
// from the configuration; the oldest records go first.
//
// What is logged never holds a secret: the values of elements and
// attributes whose names say they carry one (password, passwd, secret,
// token, session, credential, auth, apikey) and every connection text are
// replaced by "***" before a request or response is written.

#include <cstdint>
#include <string>

struct COMMmsgInfo;

void openWebServiceLogFile();
void closeWebServiceLogFile();
bool webServiceLogOpen();
// Sets the most records kept (0 or less: 100); with ask, the user is asked
// before records are removed (no restores the previous maximum).
void setWebServiceMaxLogRecords(int32_t maximum, bool ask);
int32_t webServiceMaxLogRecords();
void deleteWebServiceLogRecords(int32_t count);
// The number of records the log holds (0 when it is closed).
int32_t webServiceLogCount();
// Logs one exchange of a message record: the path "/library/service", the
// request and the response.
void logWebServiceMessage(const COMMmsgInfo* record, bool fault, const std::string& path, const uint8_t* request,
                          int32_t requestLength, const uint8_t* response, int32_t responseLength);
// Decides by the reply kind (28 success, 29 fault) and the level whether
// to log the exchange of a message record, and logs it.
void doLogWebServiceMessage(const COMMmsgInfo* record, int32_t kind, const uint8_t* reply, int32_t length);
// The logging level (item 1040).
int32_t webServiceLogLevel();
// The text with the values that look like secrets replaced (see above).
std::string redactSecrets(const std::string& text);

// The newest record of the log (false when it is closed or empty): what an
// exchange left there, as stored.
struct wslogrecord {
  std::string library, service, clientip;
  bool fault = false;
  std::string request, response;
};
bool webServiceLogNewest(wslogrecord& out);
