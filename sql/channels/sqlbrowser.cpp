// The SQL browser's events: queued as channels and sessions come and go
// and log on and off, delivered between commands to the browser task's
// methods by name. A password is never part of an event: its place is
// kept, empty.

#include "sql/channels/sqlbrowser.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sql/channels/sqlchan.h"

namespace {

constexpr size_t kMaxParameters = 5;

sqlbrowserservice*& browser() {
  static sqlbrowserservice* s = nullptr;
  return s;
}

using event = std::vector<std::string>;  // the name, then the texts

std::unique_ptr<std::vector<event>>& queue() { return SQLChannel::smEventList; }

// Modules queue events from their own threads while the main loop
// delivers them: the queue is only touched under this lock.
std::mutex& queuelock() {
  static std::mutex m;
  return m;
}

// Appends under the lock the caller holds.
void enqueue(event e) {
  if (!queue()) queue() = std::make_unique<std::vector<event>>();
  queue()->push_back(std::move(e));
}

bool gDelivering = false;

std::string platformname(const strxxx& s) {
  str255 p(s);
  p.convcset(kCsetPlatform);
  return std::string(p.view());
}

}  // namespace

sqlbrowserservice* setsqlbrowserservice(sqlbrowserservice* service) {
  sqlbrowserservice* before = browser();
  browser() = service;
  return before;
}

std::unique_ptr<std::vector<std::vector<std::string>>> SQLChannel::smEventList;

void SQLChannel::informBrowser(const char* name, const std::vector<std::string>& parameters) {
  sqlbrowserservice* b = browser();
  if (!b || !b->running() || b->iscurrenttask()) return;
  event e{name};
  for (size_t i = 0; i < parameters.size() && i < kMaxParameters; ++i) e.push_back(parameters[i]);
  const std::lock_guard<std::mutex> hold(queuelock());
  enqueue(std::move(e));
}

std::string sqlbrowser::sessionname(const SQLChannel* chan) {
  if (!chan) return {};
  std::string name;
  for (SQLChannel* c = fstChan; c; c = c->next)
    if (c->group == chan->group) name = platformname(c->name);
  return name.empty() ? platformname(chan->name) : name;
}

void SQLChannel::informBrowserChannelCreated(const SQLChannel* chan, const SQLChannel* reference) {
  using namespace sqlbrowser;
  informBrowser(kCreated, {platformname(chan->name), reference ? sessionname(reference) : platformname(chan->name)});
}

void SQLChannel::informBrowserChannelDeleted(const SQLChannel* chan) {
  informBrowser(sqlbrowser::kDeleted, {platformname(chan->name), sqlbrowser::sessionname(chan)});
}

void SQLGroup::informBrowserGroupLoggedOnOrOff(bool loggedon) const {
  using namespace sqlbrowser;
  for (SQLChannel* c = fstChan; c; c = c->next) {
    if (c->group != this) continue;
    if (loggedon)
      SQLChannel::informBrowser(kLoggedOn,
                                {platformname(c->name), sessionname(c), platformname(host), platformname(user), ""});
    else
      SQLChannel::informBrowser(kLoggedOff, {platformname(c->name), sessionname(c), "", "", ""});
  }
}

void SQLChannel::informBrowserAddedNewDamSession(const std::string& session, const std::string& host,
                                                 const std::string& user) {
  informBrowser(sqlbrowser::kNvLoggedOn, {session, host, user, ""});
}

void SQLChannel::informBrowserRemovedNewDamSession(const std::string& session) {
  using namespace sqlbrowser;
  sqlbrowserservice* b = browser();
  if (!b || !b->running() || b->iscurrenttask()) return;
  // A session that came and went between two deliveries is never told.
  const std::lock_guard<std::mutex> hold(queuelock());
  if (queue())
    for (auto it = queue()->rbegin(); it != queue()->rend(); ++it)
      if ((*it)[0] == kNvLoggedOn && it->size() > 1 && (*it)[1] == session) {
        queue()->erase(std::next(it).base());
        return;
      }
  enqueue(event{kNvLoggedOff, session});
}

void SQLChannel::sendBrowserMessages() {
  if (gDelivering) return;
  {
    const std::lock_guard<std::mutex> hold(queuelock());
    if (!queue() || queue()->empty()) return;
  }
  sqlbrowserservice* b = browser();
  if (!b || b->designmode() || !b->running()) return;
  gDelivering = true;
  std::vector<event> now;
  {
    // Taken whole: what is queued meanwhile waits for the next delivery.
    const std::lock_guard<std::mutex> hold(queuelock());
    if (queue()) now.swap(*queue());
  }
  for (const event& e : now) {
    const std::vector<std::string> parameters(e.begin() + 1, e.end());
    b->call(e[0], parameters);
  }
  gDelivering = false;
}

std::vector<std::vector<std::string>> sqlbrowser::queued() {
  const std::lock_guard<std::mutex> hold(queuelock());
  return queue() ? *queue() : std::vector<event>{};
}

void sqlbrowser::release() {
  const std::lock_guard<std::mutex> hold(queuelock());
  queue().reset();
}
