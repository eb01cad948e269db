/*
 * Resolves host:port into TCP addresses within a deadline. A numeric host is parsed at once; a
 * name is resolved on a detached worker that shares a Lookup with the caller. The caller waits on
 * its condition variable until the deadline and returns nullptr on time-out, leaving the worker's
 * late result to be freed with the Lookup.
 */
#include "link/name_lookup.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace devlink {
namespace {

addrinfo StreamHints(int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags | AI_NUMERICSERV;
  return hints;
}

// Shared by the caller and the worker: whichever leaves last frees it, and with it the result.
struct Lookup {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  addrinfo* result = nullptr;
  ~Lookup() {
    if (result != nullptr) freeaddrinfo(result);
  }
};

}  // namespace

AddressList LookUp(const std::string& host, const std::string& port, const Deadline& deadline) {
  const addrinfo numeric = StreamHints(AI_NUMERICHOST);
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &numeric, &list) == 0) return AddressList(list);

  auto lookup = std::make_shared<Lookup>();
  // host and port are captured by copy, since the worker may outlive the caller's strings.
  std::thread([lookup, host, port] {
    const addrinfo byName = StreamHints(0);
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &byName, &found) != 0) found = nullptr;
    const std::lock_guard<std::mutex> lock(lookup->mutex);
    lookup->result = found;
    lookup->finished = true;
    lookup->done.notify_one();
  }).detach();

  std::unique_lock<std::mutex> lock(lookup->mutex);
  if (!lookup->done.wait_for(lock, deadline.remaining(), [&] { return lookup->finished; }))
    return nullptr;
  // Clearing result keeps ~Lookup from freeing the list that the AddressList now owns.
  return AddressList(std::exchange(lookup->result, nullptr));
}

}  // namespace devlink
