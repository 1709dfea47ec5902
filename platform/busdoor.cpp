// The session bus door: the connection and its name, the calls taken off
// the bus by the door's thread and run by the main loop, the caller check,
// events sent to other names, and descriptors as D-Bus values.

#include "platform/busdoor.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include "platform/ostext.h"
#include "platform/userbreak.h"

namespace {

// Carries events between programs as calls of one D-Bus method, Event, which takes a class, an id
// and a dictionary of parameters and answers with an error number, an error text and a value. An
// incoming call reaches onmethod on the door's thread, is turned into descriptors and queued under
// mLock; pump, on the thread that calls it, runs the handler and sends the answer. Outgoing events
// go through send, which blocks for the reply. The functions tovariant and fromvariant translate
// in the two directions. Sending and listing peers need a successful open, and close ends the
// thread before it answers what is still queued.
constexpr const char* kNamePrefix = "org.zemra.Zemra.p";
constexpr const char* kObjectPath = "/org/zemra/Zemra";
constexpr const char* kInterface = "org.zemra.Events";
constexpr const char* kIntrospection =
    "<node><interface name='org.zemra.Events'>"
    "<method name='Event'><arg type='s' name='class' direction='in'/><arg type='s' name='id' direction='in'/>"
    "<arg type='a{sv}' name='parameters' direction='in'/><arg type='i' name='errn' direction='out'/>"
    "<arg type='s' name='errs' direction='out'/><arg type='v' name='value' direction='out'/></method>"
    "</interface></node>";
constexpr const char* kBus = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";

std::string toutf8(const std::string& platform) {
  return ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(platform.data()), platform.size());
}
std::string toplatform(const char* utf8) {
  std::string out;
  ostext::utf8ToMacRoman(utf8, out, '?');
  return out;
}

// A four-character keyword from a bus key ("ID" is "ID  ").
uint32_t keyof(const char* key) { return fourcc(std::string_view(key, std::min<std::size_t>(std::strlen(key), 4))); }

// Returns a floating reference: the builder or g_variant_new call that receives it takes it over,
// and a caller that keeps it must sink it, as towire does.
GVariant* tovariant(const aedesc& d) {
  int32_t n = 0;
  switch (d.type) {
    case aetype::kText:
      return g_variant_new_string(toutf8(d.data).c_str());
    case aetype::kLong:
      d.aslong(n);
      return g_variant_new_int32(n);
    case aetype::kShort:
      d.aslong(n);
      return g_variant_new_int16(static_cast<int16_t>(n));
    case aetype::kBool:
      d.aslong(n);
      return g_variant_new_boolean(n != 0);
    case aetype::kDouble: {
      double v = 0;
      // Copied by bytes because the string's buffer need not be aligned for a double; data of
      // another length is sent as 0.
      if (d.data.size() == sizeof v) std::memcpy(&v, d.data.data(), sizeof v);
      return g_variant_new_double(v);
    }
    case aetype::kList: {
      GVariantBuilder b;
      g_variant_builder_init(&b, G_VARIANT_TYPE("av"));
      // Each item is boxed in a variant of its own, since a D-Bus array has one element type and a
      // list may mix texts, numbers and records.
      for (const aedesc& item : d.items) g_variant_builder_add(&b, "v", tovariant(item));
      return g_variant_builder_end(&b);
    }
    case aetype::kRecord:
    case aetype::kObject: {
      GVariantBuilder b;
      // An object specifier travels as a plain dictionary, so its own type is not on the wire;
      // fromvariant recovers it from the "want" key.
      g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
      for (const auto& [key, value] : d.fields)
        g_variant_builder_add(&b, "{sv}", fourccText(key).c_str(), tovariant(value));
      return g_variant_builder_end(&b);
    }
    default: {
      // Kinds without a D-Bus counterpart go as a pair of type code and raw bytes, signature
      // (say). A null descriptor takes this way too, as "null" with no bytes, and comes back from
      // fromvariant as null.
      GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, d.data.data(), d.data.size(), 1);
      GVariant* parts[2] = {g_variant_new_string(fourccText(d.type).c_str()), bytes};
      return g_variant_new_tuple(parts, 2);
    }
  }
}

// Borrows v and copies what it needs, so the caller still has to release v. The children fetched
// on the way are new references, which is why each one is released here.
aedesc fromvariant(GVariant* v) {
  const GVariantType* t = g_variant_get_type(v);
  if (g_variant_type_equal(t, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(v);
    aedesc d = fromvariant(inner);
    g_variant_unref(inner);
    return d;
  }
  if (g_variant_type_equal(t, G_VARIANT_TYPE_STRING)) return aedesc::text(toplatform(g_variant_get_string(v, nullptr)));
  if (g_variant_type_equal(t, G_VARIANT_TYPE_INT32)) return aedesc::longint(g_variant_get_int32(v));
  if (g_variant_type_equal(t, G_VARIANT_TYPE_INT16)) {
    const int16_t s = g_variant_get_int16(v);
    return aedesc::bytes(aetype::kShort, std::string(reinterpret_cast<const char*>(&s), sizeof s));
  }
  if (g_variant_type_equal(t, G_VARIANT_TYPE_BOOLEAN)) return aedesc::boolean(g_variant_get_boolean(v));
  if (g_variant_type_equal(t, G_VARIANT_TYPE_DOUBLE)) return aedesc::number(g_variant_get_double(v));
  if (g_variant_type_equal(t, G_VARIANT_TYPE_UINT32)) {
    const uint32_t u = g_variant_get_uint32(v);
    // A value above INT32_MAX becomes a double, which holds every 32-bit integer exactly:
    // 3000000000 arrives as the number 3000000000, not as a negative long.
    return u <= INT32_MAX ? aedesc::longint(static_cast<int32_t>(u)) : aedesc::number(u);
  }
  if (g_variant_type_equal(t, G_VARIANT_TYPE_INT64)) {
    const int64_t x = g_variant_get_int64(v);
    // Outside the 32-bit range the value becomes a double, exact up to 2^53; 9007199254740993
    // arrives as 9007199254740992.
    return x >= INT32_MIN && x <= INT32_MAX ? aedesc::longint(static_cast<int32_t>(x)) : aedesc::number(double(x));
  }
  if (g_variant_type_equal(t, G_VARIANT_TYPE_UNIT)) return aedesc();
  // Must come before the general array case below, because GLib counts a dictionary as an array
  // too and would turn it into a list.
  if (g_variant_type_equal(t, G_VARIANT_TYPE_VARDICT)) {
    aedesc d = aedesc::record();
    GVariantIter it;
    g_variant_iter_init(&it, v);
    const char* key = nullptr;
    GVariant* value = nullptr;
    while (g_variant_iter_next(&it, "{&sv}", &key, &value)) {
      // Keys are cut or padded to four characters, so "ID" and "ID  " name the same field; put
      // replaces, and the later one wins.
      d.put(keyof(key), fromvariant(value));
      g_variant_unref(value);
    }
    // A dictionary with a "want" field is taken for an object specifier at any depth; a caller
    // that needs a plain record sets the type back, as onmethod does.
    if (d.get(fourcc("want"))) d.type = aetype::kObject;
    return d;
  }
  // The (ss) form lets a sender write the data as a string: ("type", "prop") gives a descriptor of
  // type "type" with the data "prop".
  if (g_variant_type_equal(t, G_VARIANT_TYPE("(say)")) || g_variant_type_equal(t, G_VARIANT_TYPE("(ss)"))) {
    GVariant* code = g_variant_get_child_value(v, 0);
    GVariant* data = g_variant_get_child_value(v, 1);
    aedesc d;
    d.type = keyof(g_variant_get_string(code, nullptr));
    if (g_variant_is_of_type(data, G_VARIANT_TYPE_STRING)) {
      d.data = g_variant_get_string(data, nullptr);
    } else {
      gsize n = 0;
      const void* p = g_variant_get_fixed_array(data, &n, 1);
      // The bytes belong to the child value, so they are copied before it is released.
      d.data.assign(static_cast<const char*>(p), n);
    }
    g_variant_unref(code);
    g_variant_unref(data);
    return d;
  }
  if (g_variant_type_is_array(t)) {
    aedesc d = aedesc::list();
    const gsize n = g_variant_n_children(v);
    for (gsize k = 0; k < n; ++k) {
      GVariant* item = g_variant_get_child_value(v, k);
      d.items.push_back(fromvariant(item));
      g_variant_unref(item);
    }
    return d;
  }
  // Another kind of value has no descriptor: its text form, as a text.
  gchar* printed = g_variant_print(v, FALSE);
  aedesc d = aedesc::text(toplatform(printed));
  g_free(printed);
  return d;
}

// The platform result of a failed call.
int16_t resultof(const GError* e) {
  // Error codes have a meaning only within their domain, so the domain is tested first. A refusal
  // such as AccessDenied falls to the default and reads as not handled.
  if (e->domain == G_DBUS_ERROR) {
    switch (e->code) {
      case G_DBUS_ERROR_SERVICE_UNKNOWN:
      case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
      case G_DBUS_ERROR_UNKNOWN_METHOD:
      case G_DBUS_ERROR_UNKNOWN_OBJECT:
      case G_DBUS_ERROR_UNKNOWN_INTERFACE:
        return kAEErrProcNotFound;
      case G_DBUS_ERROR_TIMEOUT:
      case G_DBUS_ERROR_TIMED_OUT:
      case G_DBUS_ERROR_NO_REPLY:
        return kAEErrTimeout;
      default:
        return kAEErrNotHandled;
    }
  }
  // GDBus reports a wait that ran out on this side in the I/O domain, while timeouts reported over
  // the bus come in the D-Bus domain above.
  if (e->domain == G_IO_ERROR && e->code == G_IO_ERROR_TIMED_OUT) return kAEErrTimeout;
  if (e->domain == G_IO_ERROR && e->code == G_IO_ERROR_CLOSED) return kAEErrProcNotFound;
  return kAEErrNotHandled;
}

// Blocks, with the default timeout, and takes over floating params. Returns null on failure,
// including a reply of another type than replytype, and drops the error's text; otherwise the
// caller releases the result.
GVariant* buscall(GDBusConnection* conn, const char* method, GVariant* params, const char* replytype) {
  GError* err = nullptr;
  GVariant* r = g_dbus_connection_call_sync(conn, kBus, kBusPath, kBus, method, params, G_VARIANT_TYPE(replytype),
                                            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &err);
  if (err) g_error_free(err);
  return r;
}

// Leaves uid untouched when it returns false, as for a name that has left the bus.
bool unixuser(GDBusConnection* conn, const char* name, uint32_t& uid) {
  GVariant* r = buscall(conn, "GetConnectionUnixUser", g_variant_new("(s)", name), "(u)");
  if (!r) return false;
  g_variant_get(r, "(u)", &uid);
  g_variant_unref(r);
  return true;
}

std::string readfirstline(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Parsed at the first call and kept for the life of the process, because the interface returned is
// owned by the node.
const GDBusInterfaceInfo* interfaceinfo() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return node ? node->interfaces[0] : nullptr;
}

// Answers a call the program does not handle: -1708, no text, no value.
void declinecall(GDBusMethodInvocation* inv) {
  g_dbus_method_invocation_return_value(inv, g_variant_new("(isv)", kAEErrNotHandled, "", tovariant(aedesc())));
}

}  // namespace

busdoor::~busdoor() { close(); }

// For process 1234 the name ends in "p1234"; the letter is needed because a part of a bus name may
// not begin with a digit.
std::string busdoor::ownname() { return kNamePrefix + std::to_string(::getpid()); }

// Returns true at once when the door is already open, and then keeps the earlier name and handler.
// On failure it sets error and undoes what it had set up.
bool busdoor::open(const std::string& name, handler onevent, std::string& error) {
  if (mConn) return true;
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) {
    error = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
    return false;
  }
  GError* err = nullptr;
  // A connection of the door's own, not the shared one g_bus_get gives, so close can shut it
  // without cutting off other users in the process.
  GDBusConnection* conn = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &err);
  if (!conn) {
    error = err ? err->message : "the session bus does not answer";
    if (err) g_error_free(err);
    return false;
  }
  g_dbus_connection_set_exit_on_close(conn, FALSE);
  mName = name.empty() ? ownname() : name;
  mHandler = std::move(onevent);
  // The object's calls are dispatched in the door's own context, which its
  // thread runs.
  mContext = g_main_context_new();
  g_main_context_push_thread_default(mContext);
  static const GDBusInterfaceVTable vtable = {
      &busdoor::onmethod, nullptr, nullptr, {nullptr}};
  // The object is registered before the name is requested, so whoever finds the name finds the
  // object as well.
  mObject = g_dbus_connection_register_object(conn, kObjectPath, const_cast<GDBusInterfaceInfo*>(interfaceinfo()),
                                              &vtable, this, nullptr, &err);
  // Popped before the result is tested, so both outcomes leave the calling thread's default
  // context as it was.
  g_main_context_pop_thread_default(mContext);
  if (!mObject) {
    error = err ? err->message : "the object could not be registered";
    if (err) g_error_free(err);
    // Released by hand, since close does nothing while mConn is null.
    g_object_unref(conn);
    g_main_context_unref(mContext);
    mContext = nullptr;
    return false;
  }
  // The name: taken only when no one has it (4: do not queue).
  GVariant* r = buscall(conn, "RequestName", g_variant_new("(su)", mName.c_str(), 4u), "(u)");
  uint32_t answer = 0;
  if (r) {
    g_variant_get(r, "(u)", &answer);
    g_variant_unref(r);
  }
  // Set before the answer is tested so that close can undo everything, and before the thread
  // starts because peerallowed uses it there.
  mConn = conn;
  // 1 means this connection now owns the name; a name held by another gives 3, and a failed
  // request leaves 0.
  if (answer != 1) {
    error = "the name " + mName + " is taken";
    close();
    return false;
  }
  mStopping = false;
  mThread = std::thread([this] { run(); });
  return true;
}

// Runs the door's context until close asks it to stop (a flag, not the
// main loop's quit, which is lost when it comes before the loop runs).
void busdoor::run() {
  g_main_context_push_thread_default(mContext);
  while (!mStopping.load()) g_main_context_iteration(mContext, TRUE);
  g_main_context_pop_thread_default(mContext);
}

// May be called again without effect. It must not run on the door's thread, and so not from mWake,
// because it joins that thread.
void busdoor::close() {
  if (!mConn) return;
  if (mObject) g_dbus_connection_unregister_object(mConn, mObject);
  mObject = 0;
  // The flag goes up before the wakeup: in the other order the thread could wake, find the flag
  // still down and block again. A wakeup that comes before the thread blocks is not lost; its next
  // iteration returns.
  mStopping = true;
  if (mContext) g_main_context_wakeup(mContext);
  if (mThread.joinable()) mThread.join();
  mStopping = false;
  // Calls still waiting are answered: the program no longer handles them.
  std::deque<call> left;
  {
    std::lock_guard<std::mutex> hold(mLock);
    // Emptied only after the join, because a call being handled on the door's thread could still
    // enter the queue until then.
    left.swap(mQueue);
  }
  for (call& c : left) declinecall(c.invocation);
  // Sends the answers just given before the connection closes, so the waiting callers get them.
  g_dbus_connection_flush_sync(mConn, nullptr, nullptr);
  g_dbus_connection_close_sync(mConn, nullptr, nullptr);
  g_object_unref(mConn);
  mConn = nullptr;
  if (mContext) g_main_context_unref(mContext);
  mContext = nullptr;
  // The bus's unique names hold for one bus only, and a later open may reach another. The thread
  // has ended, so no lock is needed.
  mSenders.clear();
}

// Runs on the door's thread: only the same Unix user may reach the program.
bool busdoor::peerallowed(const char* sender) {
  if (!sender) return false;
  // The sender is a unique name such as ":1.42", which a bus does not give out twice, so the user
  // found for it stays right and the bus is asked once per sender.
  auto known = mSenders.find(sender);
  if (known == mSenders.end()) {
    uint32_t uid = 0;
    // A failed lookup refuses this call but is not remembered; the next call asks again.
    if (!unixuser(mConn, sender, uid)) return false;
    known = mSenders.emplace(sender, static_cast<uid_t>(uid)).first;
  }
  return known->second == ::getuid();
}

void busdoor::onmethod(GDBusConnection*, const char* sender, const char*, const char*, const char* method,
                       GVariant* params, GDBusMethodInvocation* inv, void* self) {
  busdoor* door = static_cast<busdoor*>(self);
  if (!door->peerallowed(sender)) {
    g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.AccessDenied",
                                               "the program takes events only from its own user");
    return;
  }
  if (std::strcmp(method, "Event") != 0) {
    g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.UnknownMethod", method);
    return;
  }
  // While a modal loop tracks the user nobody pumps the queue: the caller
  // is told at once that the event was not handled, not left to time out.
  if (gBlockCarbonEvents.load() != 0) {
    declinecall(inv);
    return;
  }
  const char* evclass = nullptr;
  const char* evid = nullptr;
  GVariant* dict = nullptr;
  // The two strings are borrowed from params, while the dictionary is a new reference, released
  // below once it is converted.
  g_variant_get(params, "(&s&s@a{sv})", &evclass, &evid, &dict);
  call c;
  c.event.evclass = keyof(evclass);
  c.event.evid = keyof(evid);
  c.event.params = fromvariant(dict);
  // An event with a "want" parameter would otherwise be marked as an object specifier by
  // fromvariant.
  c.event.params.type = aetype::kRecord;
  g_variant_unref(dict);
  // From here the queue carries the duty to answer: pump or close must reply to each invocation
  // exactly once, as replying gives it up.
  c.invocation = inv;
  {
    std::lock_guard<std::mutex> hold(door->mLock);
    door->mQueue.push_back(std::move(c));
  }
  // Called on the door's thread and after the lock is released, so a pump it sets off does not
  // wait for this call.
  if (door->mWake) door->mWake();
}

// Takes the whole queue at once and runs the handlers without the lock, so the door's thread can
// go on queueing; calls that arrive meanwhile wait for the next pump. Returns how many calls it
// answered.
int busdoor::pump() {
  std::deque<call> calls;
  {
    std::lock_guard<std::mutex> hold(mLock);
    calls.swap(mQueue);
  }
  for (call& c : calls) {
    aereply reply;
    const int16_t result = mHandler ? mHandler(c.event, reply) : kAEErrNotHandled;
    int32_t errn = result;
    // The handler's own result goes first; only when it is 0 does an "errn" field in the reply
    // count, so 0 with an errn of -1728 answers -1728.
    if (errn == 0)
      if (const aedesc* e = reply.params.get(fourcc("errn"))) e->aslong(errn);
    std::string errs;
    if (const aedesc* s = reply.params.get(fourcc("errs"))) s->astext(errs);
    const aedesc* value = reply.params.get(fourcc("----"));
    // The answer's signature demands a value, so a reply without a direct parameter sends the null
    // descriptor, which send leaves out again.
    GVariant* v = value ? tovariant(*value) : tovariant(aedesc());
    g_dbus_method_invocation_return_value(c.invocation, g_variant_new("(isv)", errn, toutf8(errs).c_str(), v));
  }
  return static_cast<int>(calls.size());
}

// Blocks until the answer or the timeout. The receiver answers from its pump, so a send to the
// program's own name from the pumping thread would wait in vain. When no answer comes, reply stays
// unchanged.
int16_t busdoor::send(const std::string& target, const aeevent& event, aereply& reply, int timeoutms) {
  if (!mConn) return kAEErrProcNotFound;
  GVariant* params = tovariant(event.params);
  // Parameters that are no record, such as a fresh null descriptor, become an empty dictionary,
  // since the method accepts nothing else. Sinking and then releasing frees the unused floating
  // value.
  if (!g_variant_is_of_type(params, G_VARIANT_TYPE_VARDICT)) {
    g_variant_unref(g_variant_ref_sink(params));
    params = g_variant_new("a{sv}", nullptr);
  }
  GError* err = nullptr;
  // Without auto-start the bus does not launch a program for an absent name; the call fails and
  // resultof gives kAEErrProcNotFound.
  GVariant* r = g_dbus_connection_call_sync(
      mConn, target.c_str(), kObjectPath, kInterface, "Event",
      g_variant_new("(ss@a{sv})", fourccText(event.evclass).c_str(), fourccText(event.evid).c_str(), params),
      G_VARIANT_TYPE("(isv)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutms, nullptr, &err);
  if (!r) {
    const int16_t result = err ? resultof(err) : kAEErrNotHandled;
    if (err) g_error_free(err);
    return result;
  }
  int32_t errn = 0;
  const char* errs = nullptr;
  GVariant* value = nullptr;
  g_variant_get(r, "(i&sv)", &errn, &errs, &value);
  reply.params = aedesc::record();
  if (errn != 0) reply.params.put(fourcc("errn"), aedesc::longint(errn));
  // The error text is borrowed from r, so it is converted before r is released.
  if (errs && *errs) reply.params.put(fourcc("errs"), aedesc::text(toplatform(errs)));
  aedesc direct = fromvariant(value);
  if (!direct.isnull()) reply.params.put(fourcc("----"), std::move(direct));
  g_variant_unref(value);
  g_variant_unref(r);
  // The wire carries 32 bits and the result 16: 40000 would wrap to -25536, so it is returned as
  // kAEErrNotHandled, while the reply's "errn" keeps 40000.
  return static_cast<int16_t>(errn < INT16_MIN || errn > INT16_MAX ? kAEErrNotHandled : errn);
}

// Asks the bus anew for each name, so it blocks for several round trips; a program that owns two
// names is listed twice.
std::vector<buspeer> busdoor::peers() {
  std::vector<buspeer> out;
  if (!mConn) return out;
  GVariant* r = buscall(mConn, "ListNames", nullptr, "(as)");
  if (!r) return out;
  GVariantIter* it = nullptr;
  g_variant_get(r, "(as)", &it);
  const char* name = nullptr;
  while (g_variant_iter_next(it, "&s", &name)) {
    // Names that begin with a colon are the connections' unique names, not ones a program chose.
    if (name[0] == ':' || std::strcmp(name, kBus) == 0) continue;
    uint32_t uid = 0;
    // A name may vanish after the list was made; its lookup then fails and it is passed over.
    if (!unixuser(mConn, name, uid) || uid != ::getuid()) continue;
    buspeer p;
    p.name = name;
    // When the process id cannot be had, the peer is still listed, by its name alone.
    if (GVariant* pid = buscall(mConn, "GetConnectionUnixProcessID", g_variant_new("(s)", name), "(u)")) {
      g_variant_get(pid, "(u)", &p.pid);
      g_variant_unref(pid);
      p.program = readfirstline("/proc/" + std::to_string(p.pid) + "/comm");
      char exe[4096];
      const ssize_t n = ::readlink(("/proc/" + std::to_string(p.pid) + "/exe").c_str(), exe, sizeof exe - 1);
      // The link's text comes without a closing zero, so its length is passed on; an unreadable
      // link leaves the path empty.
      if (n > 0) p.path.assign(exe, static_cast<std::size_t>(n));
    }
    out.push_back(std::move(p));
  }
  g_variant_iter_free(it);
  g_variant_unref(r);
  return out;
}

std::string busdoor::towire(const aedesc& d) {
  GVariant* v = g_variant_ref_sink(tovariant(d));
  // Printed with type annotations, so kinds that look alike stay apart: a short 5 reads "int16 5",
  // a long 5 just "5".
  gchar* printed = g_variant_print(v, TRUE);
  std::string out(printed);
  g_free(printed);
  g_variant_unref(v);
  return out;
}
