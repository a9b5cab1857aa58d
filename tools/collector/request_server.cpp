/*
 * Serves HTTP over nonblocking sockets with one epoll thread and a pool of workers. The epoll
 * thread accepts, reads, writes and closes; a connection goes from Reading to Handling, Writing
 * and Closing, and a request the reader refuses skips Handling. A whole request crosses to a
 * worker through `jobs` and its serialised answer comes back through `replies`, both under one
 * mutex, with an eventfd to wake epoll. The threads name connections by id, so the connection
 * table needs no lock. Listen sets everything up before it starts the threads, and Stop joins them
 * before the epoll and eventfd descriptors are closed.
 */
#include "tools/collector/request_server.h"

#include <netdb.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace Orvane {
namespace {

using Clock = std::chrono::steady_clock;

// Connections the kernel holds for the accept loop: a burst of games (or a load balancer)
// beyond a short queue would be dropped and wait a second for the client's retry.
constexpr int kListenBacklog = 1024;
// Whole requests waiting for a worker beyond this are answered 503 at once.
constexpr std::size_t kMaxWaiting = 1024;
// The most one recv takes, into a buffer on the loop thread's stack. A larger body comes in over
// several passes, with the other ready connections served in between.
constexpr std::size_t kReadBytes = 64 * 1024;
// How long a closed-for-writing connection is drained before it is closed: closing with
// unread bytes makes the kernel reset it, which can destroy the answer before it is read.
constexpr auto kLinger = std::chrono::seconds(1);
// A client that does not read its answer within this is cut off.
constexpr auto kWriteSeconds = std::chrono::seconds(10);
// How often deadlines are looked at when nothing else wakes the loop.
constexpr int kTickMs = 20;

// Codes not listed get a phrase by range: 202 gives "OK", 409 "Client Error" and 502 "Server
// Error".
const char* StatusText(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    case 417: return "Expectation Failed";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return status < 300 ? "OK" : status < 500 ? "Client Error" : "Server Error";
  }
}

// Type, length and close are written here, so a reply's own headers must not repeat them. The
// length is the body's size in bytes, which is what the client counts.
std::string Serialise(const ServerReply& reply) {
  std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + StatusText(reply.status) + "\r\n";
  text += "Content-Type: " + reply.contentType + "\r\n";
  text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  for (const auto& [name, value] : reply.headers) text += name + ": " + value + "\r\n";
  text += "Connection: close\r\n\r\n";
  return text + reply.body;
}

// `reason` goes between the JSON quotes as it stands, so it must hold nothing that JSON needs
// escaped, such as a quote or a backslash.
std::string Refusal(int status, const std::string& reason) {
  return Serialise({status, "application/json", R"({"ok":false,"error":")" + reason + "\"}", {}});
}

// Keeps fractions down to the clock's tick: 0.25 becomes 250 ms, where a cast to whole seconds
// would give 0.
std::chrono::steady_clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

struct RequestServer::Loop {
  // Decides what epoll watches and which limit Sweep applies. Reading waits for input, Handling is
  // out of the epoll set, Writing waits for room to send, and Closing has its sending side shut
  // and discards input until the client ends too.
  enum class Phase { Reading, Handling, Writing, Closing };

  // Three times for three limits: `arrived` never moves and bounds the whole request, `lastHeard`
  // moves with each read and finds silent clients, and `phaseSince` bounds the writing and the
  // closing.
  struct Connection {
    int fd = -1;
    Clock::time_point arrived;
    Clock::time_point lastHeard;
    Clock::time_point phaseSince;
    RequestReader reader;
    Phase phase = Phase::Reading;
    bool continueSent = false;
    std::string out;
    std::size_t sent = 0;
  };

  // Carries its own copy of `arrived`, so that a worker can check the deadline without touching
  // the connection table, which belongs to the loop's thread.
  struct Job {
    std::uint64_t id;
    Clock::time_point arrived;
    ServerRequest request;
  };

  // Workers read this without a lock: Listen makes its last change to it before any thread starts,
  // and it must stay unchanged after that.
  RequestServerOptions options;
  RequestHandler handler;
  int listener = -1;
  int epoll = -1;
  int wake = -1;
  // Atomic because Run reads it without the mutex, while the workers read it under the mutex as
  // part of their wait.
  std::atomic<bool> stopping = false;
  std::thread thread;
  std::vector<std::thread> workers;

  // Owned by the loop's thread alone.
  std::unordered_map<std::uint64_t, Connection> connections;
  // Starts at 1 because 0 marks the listener in epoll events, and UINT64_MAX the eventfd. Ids are
  // not reused as descriptors are: an event for a connection dropped earlier in the same batch
  // finds nothing, even if its descriptor number already belongs to a new client.
  std::uint64_t nextId = 1;
  // The sum of BufferedBytes() over connections in Phase::Reading. Whatever changes a reader's
  // size or takes a connection out of that phase must adjust it in the same step.
  std::size_t buffered = 0;  // by every connection still reading

  std::mutex mutex;  // guards the queues below
  std::condition_variable jobReady;
  std::deque<Job> jobs;
  std::vector<std::pair<std::uint64_t, std::string>> replies;

  Loop(RequestServerOptions o, RequestHandler h) : options(std::move(o)), handler(std::move(h)) {}

  // Run has closed the listener and set it to -1 by now if the server ever ran; it is still open
  // here when Listen failed after binding.
  ~Loop() {
    for (const int fd : {listener, epoll, wake}) {
      if (fd >= 0) close(fd);
    }
  }

  // Tries the resolved addresses in turn and keeps the first that both binds and listens. `error`
  // may hold an earlier address's failure even on success, so the result is what tells.
  bool Bind(std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(options.port);
    if (const int failed = getaddrinfo(options.bind.c_str(), port.c_str(), &hints, &found); failed != 0) {
      error = gai_strerror(failed);
      return false;
    }
    for (addrinfo* address = found; address && listener < 0; address = address->ai_next) {
      const int fd = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) continue;
      const int yes = 1;
      // Lets a restarted server bind its port again while connections of the previous run are
      // still in TIME_WAIT.
      setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      if (bind(fd, address->ai_addr, address->ai_addrlen) == 0 && listen(fd, kListenBacklog) == 0) {
        listener = fd;
      } else {
        error = std::strerror(errno);
        close(fd);
      }
    }
    freeaddrinfo(found);
    return listener >= 0;
  }

  // Asks the socket rather than the options, since with port 0 the kernel chose the number. Gives
  // 0 once the listener is closed.
  int BoundPort() const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }

  // Level-triggered, as EPOLLET is not set: input left unread is reported again by the next wait.
  // That is why Read and Drain can do with one recv per event.
  void Watch(int fd, std::uint64_t id, std::uint32_t events, int operation) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = id;
    epoll_ctl(epoll, operation, fd, &event);
  }

  // The wait lasts at most one tick, so a stop is noticed without anything having to wake the
  // loop.
  void Run() {
    std::vector<epoll_event> events(256);
    Clock::time_point lastSweep = Clock::now();
    while (!stopping) {
      const int ready = epoll_wait(epoll, events.data(), static_cast<int>(events.size()), kTickMs);
      for (int i = 0; i < ready; ++i) {
        const std::uint64_t id = events[static_cast<std::size_t>(i)].data.u64;
        if (id == 0) {
          Accept();
        } else if (id == UINT64_MAX) {
          // Reading sets the counter back to zero, so several finished jobs may share one wake. It
          // comes before TakeReplies: a reply queued after the swap then raises a fresh wake,
          // where the other order could wipe that wake out and leave the reply lying.
          std::uint64_t count = 0;
          [[maybe_unused]] const ssize_t got = read(wake, &count, sizeof count);
          TakeReplies();
        } else {
          Ready(id, events[static_cast<std::size_t>(i)].events);
        }
      }
      // Measured by the clock and not by an empty wait, so that deadlines also hold while events
      // keep coming without a pause.
      if (Clock::now() - lastSweep >= std::chrono::milliseconds(kTickMs)) {
        lastSweep = Clock::now();
        Sweep(lastSweep);
      }
    }
    for (auto& [id, connection] : connections) close(connection.fd);
    connections.clear();
    // At once, so that a stopped server's port refuses connections rather than leaving them
    // waiting in the accept queue.
    close(listener);
    listener = -1;
  }

  void Accept() {
    // Takes clients until accept4 has none left or fails. The listener stays readable while any
    // are queued, so returning early loses nobody.
    for (;;) {
      const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        // Out of descriptors: make room, and the next readiness takes the waiting client.
        if (errno == EMFILE || errno == ENFILE) ShedOldestReader();
        return;
      }
      // Done before the newcomer is in the table, so that it cannot be the one picked. With 8192
      // open and all of them still reading, one goes and the count is 8192 again.
      if (connections.size() >= options.maxConnections) ShedOldestReader();
      const Clock::time_point now = Clock::now();
      const std::uint64_t id = nextId++;
      Connection& connection = connections[id];
      connection.fd = fd;
      connection.arrived = connection.lastHeard = connection.phaseSince = now;
      connection.reader = RequestReader(options.limits);
      Watch(fd, id, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_ADD);
    }
  }

  // The id of the connection closed, 0 when none was reading.
  std::uint64_t ShedOldestReader() {
    // Goes by arrival and not by the last byte heard, so sending a little now and then does not
    // save an old connection. Requests already whole are passed over.
    auto oldest = connections.end();
    for (auto it = connections.begin(); it != connections.end(); ++it) {
      if (it->second.phase != Phase::Reading) continue;
      if (oldest == connections.end() || it->second.arrived < oldest->second.arrived) oldest = it;
    }
    if (oldest == connections.end()) return 0;
    const std::uint64_t id = oldest->first;
    Drop(oldest);
    return id;
  }

  // Erases the entry, so `it` and any reference into it are dead afterwards; callers return at
  // once or have already stepped past it. Outside Reading the bytes were subtracted by
  // LeaveReading.
  void Drop(std::unordered_map<std::uint64_t, Connection>::iterator it) {
    if (it->second.phase == Phase::Reading) buffered -= it->second.reader.BufferedBytes();
    close(it->second.fd);  // also takes it out of the epoll set
    connections.erase(it);
  }

  // The lookup can fail: an Accept or Read earlier in the same batch may have shed this
  // connection.
  void Ready(std::uint64_t id, std::uint32_t events) {
    const auto it = connections.find(id);
    if (it == connections.end()) return;
    Connection& connection = it->second;
    switch (connection.phase) {
      case Phase::Reading: return Read(it);
      case Phase::Handling: return;  // not watched; a reply from before it left the set
      case Phase::Writing:
        // The client is gone or the socket broken, so the rest of the answer has nobody to go to.
        if (events & (EPOLLERR | EPOLLHUP)) return Drop(it);
        return Write(it);
      case Phase::Closing: return Drain(it);
    }
  }

  void Read(std::unordered_map<std::uint64_t, Connection>::iterator it) {
    Connection& connection = it->second;
    char buffer[kReadBytes];
    const ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return Drop(it);  // the client went away
    if (got < 0) return;
    connection.lastHeard = Clock::now();
    // Taken out before Feed and put back after it, because Feed changes the size: a reader going
    // from 1,000 held bytes to 1,500 moves the total by 500.
    buffered -= connection.reader.BufferedBytes();
    const RequestReader::State state = connection.reader.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    buffered += connection.reader.BufferedBytes();
    // Over the bound the oldest go first, this one too when it is the oldest.
    while (buffered > options.maxBufferedBytes) {
      if (ShedOldestReader() == it->first) return;
    }
    if (state == RequestReader::State::Refused) {
      const RequestReader::Refusal& why = connection.reader.Why();
      return Answer(it, Refusal(why.status, why.reason));
    }
    // The flag keeps the interim answer to one, since WantsContinue stays true for every piece of
    // the body that follows.
    if (connection.reader.WantsContinue() && !connection.continueSent) {
      connection.continueSent = true;
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      [[maybe_unused]] const ssize_t sent = send(connection.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL);
    }
    if (state != RequestReader::State::Complete) return;
    // Must come before TakeRequest: BufferedBytes includes the body, and once that is moved out
    // too little would be subtracted and the total would stay too high.
    LeaveReading(connection, Phase::Handling);
    bool queued = false;
    {
      const std::lock_guard lock(mutex);
      if (jobs.size() < kMaxWaiting) {
        jobs.push_back({it->first, connection.arrived, connection.reader.TakeRequest()});
        queued = true;
      }
    }
    if (!queued) return Answer(it, Refusal(503, "the collector is busy; try again"));
    // The worker may finish before the next step, but its reply is applied by this same thread in
    // TakeReplies, so the descriptor has left the epoll set by then.
    jobReady.notify_one();
    // Out of the set while a handler has it: a hang-up would otherwise be reported on every
    // wait until the answer is ready, whatever events are asked for.
    epoll_ctl(epoll, EPOLL_CTL_DEL, connection.fd, nullptr);
  }

  // What it held while reading no longer counts against the bound.
  void LeaveReading(Connection& connection, Phase next) {
    // Answer also comes here from Handling, where the bytes are already off the total. Subtracting
    // twice would wrap the unsigned count round to a huge value.
    if (connection.phase == Phase::Reading) buffered -= connection.reader.BufferedBytes();
    connection.phase = next;
    connection.phaseSince = Clock::now();
  }

  // Sends at once instead of waiting for EPOLLOUT, as a short answer usually fits the socket's
  // buffer. Write may drop the connection, so `it` must not be used after this returns.
  void Answer(std::unordered_map<std::uint64_t, Connection>::iterator it, std::string text) {
    Connection& connection = it->second;
    connection.out = std::move(text);
    connection.sent = 0;
    const bool handled = connection.phase == Phase::Handling;
    LeaveReading(connection, Phase::Writing);
    Watch(connection.fd, it->first, EPOLLOUT, handled ? EPOLL_CTL_ADD : EPOLL_CTL_MOD);
    Write(it);
  }

  // Sends until the answer is out or the socket is full, and `sent` remembers where to go on: if
  // 60,000 of 100,000 bytes went, the next call starts at 60,000. MSG_NOSIGNAL turns a vanished
  // client into an error here rather than a SIGPIPE that ends the process.
  void Write(std::unordered_map<std::uint64_t, Connection>::iterator it) {
    Connection& connection = it->second;
    while (connection.sent < connection.out.size()) {
      const ssize_t put = send(connection.fd, connection.out.data() + connection.sent,
                               connection.out.size() - connection.sent, MSG_NOSIGNAL);
      if (put < 0 && (errno == EAGAIN || errno == EINTR)) return;  // EPOLLOUT comes back
      if (put <= 0) return Drop(it);
      connection.sent += static_cast<std::size_t>(put);
    }
    // Tells the client the answer is complete while this side can still receive, which Drain
    // needs.
    shutdown(connection.fd, SHUT_WR);
    connection.out.clear();
    connection.phase = Phase::Closing;
    connection.phaseSince = Clock::now();
    Watch(connection.fd, it->first, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_MOD);
  }

  // Throws away what still arrives and closes when the client ends or the socket fails; Sweep
  // closes it after kLinger otherwise.
  void Drain(std::unordered_map<std::uint64_t, Connection>::iterator it) {
    char buffer[kReadBytes];
    const ssize_t got = recv(it->second.fd, buffer, sizeof buffer, 0);
    if (got <= 0 && !(got < 0 && (errno == EAGAIN || errno == EINTR))) Drop(it);
  }

  void Sweep(Clock::time_point now) {
    const Clock::duration deadline = Seconds(options.requestSeconds);
    const Clock::duration idle = Seconds(options.idleSeconds);
    std::unordered_set<std::uint64_t> late;  // whole requests past the deadline, waiting or handled
    // The iterator moves on before the entry is handled, because Drop, and Answer through Write,
    // may erase it. With the defaults, a client sending one byte a second is answered 503 after 10
    // seconds, and one that falls silent at second 3 is dropped just after second 5.
    for (auto it = connections.begin(); it != connections.end();) {
      const auto current = it++;
      Connection& connection = current->second;
      switch (connection.phase) {
        case Phase::Reading:
          // Silent clients go without an answer: nobody may be there to read one.
          if (now - connection.lastHeard > idle) {
            Drop(current);
          } else if (now - connection.arrived > deadline) {
            Answer(current, Refusal(503, "the request took too long; it was not stored"));
          }
          break;
        case Phase::Handling:
          // Only noted here. A job already with a worker is no longer in `jobs`, so AnswerLateJobs
          // leaves it to its handler's reply.
          if (now - connection.arrived > deadline) late.insert(current->first);
          break;
        case Phase::Writing:
          if (now - connection.phaseSince > kWriteSeconds) Drop(current);
          break;
        case Phase::Closing:
          if (now - connection.phaseSince > kLinger) Drop(current);
          break;
      }
    }
    if (!late.empty()) AnswerLateJobs(late);
  }

  // Those still waiting for a worker are answered here, without one: with every worker held,
  // nobody else would answer them.
  void AnswerLateJobs(const std::unordered_set<std::uint64_t>& late) {
    std::vector<std::uint64_t> taken;
    {
      // Workers pop under the same lock, so a late job goes either to a worker or to this list,
      // not to both, and gets one answer. The answers are sent after the lock is released.
      const std::lock_guard lock(mutex);
      const auto waiting = std::remove_if(jobs.begin(), jobs.end(), [&](const Job& job) {
        if (!late.contains(job.id)) return false;
        taken.push_back(job.id);
        return true;
      });
      jobs.erase(waiting, jobs.end());
    }
    for (const std::uint64_t id : taken) {
      const auto it = connections.find(id);
      if (it != connections.end()) Answer(it, Refusal(503, "the collector is busy; try again"));
    }
  }

  // Swaps the list out so that workers are not held up while the answers are sent.
  void TakeReplies() {
    std::vector<std::pair<std::uint64_t, std::string>> taken;
    {
      const std::lock_guard lock(mutex);
      taken.swap(replies);
    }
    for (auto& [id, text] : taken) {
      const auto it = connections.find(id);
      if (it != connections.end()) Answer(it, std::move(text));
    }
  }

  // Handlers run here without the lock. One must not let an exception out: leaving the thread's
  // function that way ends the process.
  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        jobReady.wait(lock, [&] { return !jobs.empty() || stopping; });
        // Checked before the queue, so jobs still waiting when the server stops are not run.
        if (stopping) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      // Waiting for a worker counts: its client may have given up and will send it again.
      std::string text = Clock::now() - job.arrived > Seconds(options.requestSeconds)
                             ? Refusal(503, "the collector is busy; try again")
                             : Serialise(handler(job.request));
      {
        // The reply is queued before the eventfd is written, so that the loop finds it when it
        // wakes.
        const std::lock_guard lock(mutex);
        replies.emplace_back(job.id, std::move(text));
      }
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t put = write(wake, &one, sizeof one);
    }
  }
};

RequestServer::RequestServer(RequestServerOptions options, RequestHandler handler)
    : loop_(std::make_unique<Loop>(std::move(options), std::move(handler))) {}

// The threads must be joined before the Loop goes: they refer to it, and destroying a joinable
// std::thread ends the process.
RequestServer::~RequestServer() { Stop(); }

// On a server already running it just gives the port again.
int RequestServer::Listen(std::string& error) {
  Loop& loop = *loop_;
  if (loop.thread.joinable()) return loop.BoundPort();
  if (!loop.Bind(error)) return 0;
  loop.epoll = epoll_create1(EPOLL_CLOEXEC);
  loop.wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (loop.epoll < 0 || loop.wake < 0) {
    error = std::strerror(errno);
    return 0;
  }
  rlimit files{};
  // Lowers the limit to what the process may open: a soft limit of 1024 leaves 896 connections,
  // and one of 128 or less leaves 16.
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
    // Room for the store's own files and connections.
    const std::size_t usable = files.rlim_cur > 128 ? static_cast<std::size_t>(files.rlim_cur) - 128 : 16;
    loop.options.maxConnections = std::min(loop.options.maxConnections, usable);
  }
  loop.Watch(loop.listener, 0, EPOLLIN, EPOLL_CTL_ADD);
  loop.Watch(loop.wake, UINT64_MAX, EPOLLIN, EPOLL_CTL_ADD);
  // At least one worker, or whole requests would wait with nobody to run them. The threads come
  // last, since they use all that was set up above.
  for (int i = 0; i < std::max(1, loop.options.workers); ++i) loop.workers.emplace_back([&loop] { loop.Work(); });
  loop.thread = std::thread([&loop] { loop.Run(); });
  return loop.BoundPort();
}

void RequestServer::Stop() {
  Loop& loop = *loop_;
  if (!loop.thread.joinable()) return;
  {
    // Set under the mutex although atomic: otherwise a worker that had just found it false, but
    // was not yet asleep, would miss the notification and wait forever.
    const std::lock_guard lock(loop.mutex);
    loop.stopping = true;
  }
  loop.jobReady.notify_all();
  // The loop goes first and closes the connections, so what a handler returns after that is queued
  // but not sent.
  loop.thread.join();
  for (std::thread& worker : loop.workers) worker.join();
  loop.workers.clear();
}

}  // namespace Orvane
