// HTML requests: the form text a web client or a browser posts, decoded
// into a parameter row for a remote task's construct method (or for the
// post event of an existing connection), the files uploaded with a framed
// post, and the reply: the text the task made, or the returned values.
//
// Uploaded files are written only into the upload folder (a private folder
// of the server unless a setting names one), under names the server makes;
// the client's file name stays data in the files list. They are removed
// when their request ends. Only framed posts carry uploads: a post of the
// ultra-thin client is form text and nothing else.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/tstack.h"
#include "server/comm.h"
#include "server/rtask.h"
#include "server/rvalue.h"
#include "server/webtext.h"
#include "server/websettings.h"
#include "server/wirelist.h"

namespace {

constexpr int32_t kResFilesColumn = 20800;
constexpr int32_t kResFileColumnFirst = 20801;
constexpr int32_t kInMemoryMost = 16384;
constexpr int32_t kMostRemoteParms = 63;
constexpr int32_t kRowTextLength = 10000000;
constexpr int32_t kResUploadFailed = 17239;
constexpr size_t kFileEntryLeast = 13;  // the flag and three length words
const char* const kErrorPrefix = "503 ";

int hexdigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One decoded field of the form text.
struct formfield {
  std::string name, value;
  bool hasvalue = false;
};

// Decodes URL-encoded form text: "+" a blank, "%" and two hexadecimal
// digits their byte ("%" without two digits stays as it is), a decoded
// byte never separates; "=" starts the value, "&" ends the field.
std::vector<formfield> decodeform(const uchar* p, size_t n) {
  std::vector<formfield> out;
  formfield f;
  bool invalue = false, any = false;
  for (size_t i = 0; i < n; ++i) {
    const uchar c = p[i];
    if (c == '&') {
      out.push_back(f);
      f = formfield();
      invalue = any = false;
      continue;
    }
    any = true;
    if (c == '=' && !invalue) {
      invalue = true;
      f.hasvalue = true;
      continue;
    }
    char d = static_cast<char>(c);
    if (c == '+') {
      d = ' ';
    } else if (c == '%' && i + 2 < n && hexdigit(p[i + 1]) >= 0 && hexdigit(p[i + 2]) >= 0) {
      d = static_cast<char>(hexdigit(p[i + 1]) * 16 + hexdigit(p[i + 2]));
      i += 2;
    }
    (invalue ? f.value : f.name).push_back(d);
  }
  if (any) out.push_back(f);
  return out;
}

// Text from the peer as a platform string: UTF-8 when it almost certainly
// is, else the platform's own set.
std::string peertext(const std::string& bytes) {
  if (bsfldval::isAlmostCertainlyUtf8(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size())))
    return webtext::platform(bytes);
  return bytes;
}

bool addcolumn(lsttype* row, const std::string& platformName, const finfotype& type, fldval& value) {
  str255 name(platformName.c_str(), kCsetPlatform);
  return rtaskinst::addParameterToRowVariable(row, type, name, value);
}

bool addtext(lsttype* row, const std::string& platformName, const std::string& platformValue) {
  finfotype t;
  t.type = kCharacter;
  t.length = kRowTextLength;
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(platformValue.data()),
            static_cast<int32_t>(platformValue.size()), 0);
  return addcolumn(row, platformName, t, v);
}

// --- the upload folder ---
std::mutex sUploadLock;
std::string sPrivateFolder;

std::string uploadfolder() {
  const websettings& s = webSettings();
  if (!s.uploadFolder.empty()) return s.uploadFolder;
  std::lock_guard<std::mutex> g(sUploadLock);
  if (sPrivateFolder.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zemra-uploads-XXXXXX";
    if (char* made = ::mkdtemp(pattern.data())) {
      sPrivateFolder = made;
      // The folder goes with the program (it is empty between requests).
      std::atexit([] { ::rmdir(sPrivateFolder.c_str()); });
    }
  }
  return sPrivateFolder;
}

// Writes one uploaded file into the upload folder under a name of the
// server's own; its path, or empty when it could not be written.
std::string writeupload(const uchar* bytes, size_t length) {
  const std::string folder = uploadfolder();
  if (folder.empty()) return {};
  std::string path = folder + "/upload-XXXXXX";
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return {};
  size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(fd, bytes + done, length - done);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      ::close(fd);
      ::unlink(path.c_str());
      return {};
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return path;
}

// The files list of an upload.
lsttype* newfileslist() {
  lsttype* files = wire::newlist(0);
  const ffttype types[] = {kCharacter, kCharacter, kInteger, kBoolean, kCharacter, kBinary, kCharacter};
  for (short c = 1; c <= 7; ++c) {
    finfotype t;
    t.type = types[c - 1];
    t.length = t.type == kCharacter || t.type == kBinary ? kRowTextLength : 0;
    str255 name;
    rstr(kResFileColumnFirst + c - 1, name);
    short col = c;
    fldfnxn none;
    files->addcol(col, none, t, nullptr, &name, 1);
  }
  return files;
}

void deleteTempFiles(lsttype* files) {
  for (int32_t line = 1; files && line <= files->linecnt(); ++line) {
    const std::string path = webtext::utf8(str255(wire::text(files, line, 7).c_str(), kCsetPlatform));
    if (!path.empty()) ::unlink(path.c_str());
  }
}

// Unpacks the multipart block: data and length become the form text. The
// files list (owned by the caller), or null with the remote error set.
lsttype* extractMultiPartFormFiles(const uchar*& data, int32_t& length, std::unique_ptr<lsttype>& files) {
  const uchar* p = data + 2;
  int64_t left = length - 2;
  int32_t textLength = 0;
  if (!getLongFromBuffer(p, left, textLength, true)) return nullptr;
  const uchar* text = p;
  p += textLength;
  left -= textLength;
  int32_t count = 0;
  if (!getLongFromBuffer(p, left, count, false)) return nullptr;
  if (count < 0 || static_cast<uint64_t>(count) * kFileEntryLeast > static_cast<uint64_t>(left)) {
    rtaskinst::setRemoteError(kErrUploads);
    return nullptr;
  }
  files.reset(newfileslist());
  for (int32_t i = 0; i < count; ++i) {
    if (left < 1) {
      rtaskinst::setRemoteError(kErrUploads);
      break;
    }
    const bool istext = *p == 1;
    ++p;
    --left;
    int32_t n = 0;
    if (!getLongFromBuffer(p, left, n, true)) break;
    const std::string field(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    p += n;
    left -= n;
    if (!getLongFromBuffer(p, left, n, true)) break;
    const std::string filename(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    p += n;
    left -= n;
    int32_t size = 0;
    if (!getLongFromBuffer(p, left, size, true)) break;
    int32_t line = 0;
    files->insline(line);
    wire::settext(files.get(), line, 1, webtext::platform(field));
    wire::settext(files.get(), line, 2, webtext::platform(filename));
    wire::setlong(files.get(), line, 3, size);
    fldval flag;
    flag.setbool(istext ? kBoolTrue : kBoolFalse, 0);
    wire::set(files.get(), line, 4, flag);
    if (size > kInMemoryMost) {
      const std::string path = writeupload(p, static_cast<size_t>(size));
      if (path.empty()) {
        rtaskinst::setRemoteError(kResUploadFailed);
        break;
      }
      wire::settext(files.get(), line, 7, webtext::platform(path));
    } else if (size > 0) {
      if (istext) {
        fldval v;
        v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(webtext::platform(std::string(
                                     reinterpret_cast<const char*>(p), static_cast<size_t>(size))).data()),
                  0, 0);
        wire::settext(files.get(), line, 5,
                      webtext::platform(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(size))));
      } else {
        wire::setbinary(files.get(), line, 6, p, size);
      }
    }
    p += size;
    left -= size;
  }
  if (rtaskinst::haveRemoteError()) {
    deleteTempFiles(files.get());
    files.reset();
    return nullptr;
  }
  data = text;
  length = textLength;
  return files.get();
}

// The reply with returned values: the header lines and the parts.
std::string returnedvalues(rtaskinst* task, lsttype* row, short rsrval, const std::vector<short>& parms) {
  auto encoded = [&](short col) {
    fldval v = wire::get(row, 1, col);
    RVdatavar d;
    d.fromFldVal(&v);
    return d.toBase64();
  };
  std::string body = "ConnectionID=" + std::to_string(task ? task->connection : -1) + "." +
                     std::to_string(task ? task->token() : 0) + "@RSrval=" + encoded(rsrval);
  for (size_t i = 0; i < parms.size(); ++i)
    body += "@RSparm" + std::to_string(i + 1) + "=" + encoded(parms[i]);
  body += "@";
  return "Content-type: text/html\r\nContent-length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

bool getLongFromBuffer(const uchar*& position, int64_t& remaining, int32_t& out, bool checkLength) {
  if (remaining < 4) {
    rtaskinst::setRemoteError(kErrUploads);
    return false;
  }
  const uint32_t v = (static_cast<uint32_t>(position[0]) << 24) | (static_cast<uint32_t>(position[1]) << 16) |
                     (static_cast<uint32_t>(position[2]) << 8) | position[3];
  const auto value = static_cast<int32_t>(v);
  if (checkLength && (value < 0 || value > remaining - 4)) {
    rtaskinst::setRemoteError(kErrUploads);
    return false;
  }
  out = value;
  position += 4;
  remaining -= 4;
  return true;
}

void rtaskinst::execRemoteHTML(COMMmsgInfo* info) {
  const bool fromUltra = info->connection && (info->connection->request & kReqFromUltra);
  std::unique_ptr<lsttype> row(sCreateMethodParams());
  const uchar* data = info->body;
  int32_t length = info->bodylength;
  std::unique_ptr<lsttype> files;
  if (!fromUltra && length > 2 && data[0] == '&' && data[1] == '&') {
    if (!extractMultiPartFormFiles(data, length, files)) {
      prefixRemoteError(kErrorPrefix);
      sendRemoteError(info, 1);
      return;
    }
  }
  str255 library, className;
  short rsrval = 0;
  std::vector<short> remoteParms;
  std::string connectionText;
  bool existing = false;
  const std::vector<formfield> fields = decodeform(data, static_cast<size_t>(length > 0 ? length : 0));
  for (const formfield& f : fields) {
    const std::string name = peertext(f.name);
    const std::string value = peertext(f.value);
    if (name.rfind("RSparm", 0) == 0) {
      if (static_cast<int32_t>(remoteParms.size()) >= kMostRemoteParms) continue;
      RVdatavar d;
      fldval v;
      if (!d.fromBase64(reinterpret_cast<const uchar*>(f.value.data()), static_cast<long>(f.value.size())) ||
          !d.toFldVal(&v))
        v.setchar(qnil, 0);
      finfotype t;
      t.type = v.gettype();
      t.subtype = v.getsubtype();
      t.length = t.type == kCharacter ? kRowTextLength : 0;
      if (addcolumn(row.get(), name, t, v)) remoteParms.push_back(row->colcnt());
      continue;
    }
    if (name == "ZemraLibrary") library.set(value.data(), static_cast<short>(std::min<size_t>(value.size(), 255)), kCsetPlatform);
    if (name == "ZemraClass") className.set(value.data(), static_cast<short>(std::min<size_t>(value.size(), 255)), kCsetPlatform);
    if (name == "ConnectionID") {
      int32_t c = 0, t = 0;
      if (int16_t e = parseConnectionId(f.value, c, t)) setRemoteError(e);
      connectionText = f.value;
      existing = true;
    }
    if (!addtext(row.get(), name, value)) continue;
    if (name == "RSrval") rsrval = row->colcnt();
  }
  if (files) {
    finfotype t;
    t.type = kList;
    str255 cname;
    rstr(kResFilesColumn, cname);
    fldval v;
    v.setlist(files.get(), 0, 0);
    addcolumn(row.get(), std::string(cname.view()), t, v);
  }
  fldval rowvalue;
  rowvalue.setlist(row.get(), 0, 1);
  fldval result;
  rtaskinst* task = nullptr;
  TSKdisableTimeoutHandler handler;
  int32_t taskid = 0;
  if (!haveRemoteError()) {
    if (existing) {
      task = findByConnectionId(connectionText, handler);
      if (!task) {
        setRemoteError(kErrRemoteNoConnection);
      } else {
        taskid = task->ident();
        str255 err;
        task->inMessage = 1;
        if (!task->sendPostEvent(rowvalue, result, err) && !err.empty()) setRemoteError(err);
        if (appinst::isvalid(task, taskid, 1, 0)) task->inMessage = 0;
      }
    } else {
      task = sConnectToTask(info, library, className, &rowvalue, &result, nullptr, 0, 0);
      if (task) taskid = task->ident();
    }
  }
  // The reply is made, then the task closes and the uploaded files go:
  // the client has its answer only once nothing of its request is left.
  const bool failed = haveRemoteError();
  std::string reply;
  if (failed) {
    prefixRemoteError(kErrorPrefix);
    reply = remoteError();
  } else if (rsrval) {
    reply = returnedvalues(task, row.get(), rsrval, remoteParms);
  } else if (!result.isnull()) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    result.getchar(kCsetPlatform, p, n, lock, 0);
    // The text as the program's platform set holds it: a method that
    // makes its own header lines counts its own bytes.
    reply.assign(reinterpret_cast<const char*>(p), p && n > 0 ? static_cast<size_t>(n) : 0);
  }
  if (task && appinst::isvalid(task, taskid, 1, 0)) {
    task->busy = 0;
    handler.task = nullptr;
    task->close(1, 0, 0);
  }
  deleteTempFiles(files.get());
  if (failed) {
    setRemoteErrorText(reply);
    sendRemoteError(info, 1);
  } else {
    sendResponse(info, eTWEXmessRHTML, reinterpret_cast<const uchar*>(reply.data()), static_cast<int32_t>(reply.size()));
  }
}

bool rtaskinst::addParameterToRowVariable(lsttype* row, const finfotype& info, const strxxx& name, fldval& value) {
  short col = static_cast<short>(row->colcnt() + 1);
  fldfnxn none;
  finfotype t = info;
  str255 n(name);
  if (row->addcol(col, none, t, nullptr, &n, 1) != 0 || col < 1) return false;
  row->putcval(1, col, value);
  return true;
}
