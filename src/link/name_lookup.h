// Turning a host name into addresses without ever waiting on the resolver past a deadline.
#pragma once

#include <netdb.h>

#include <memory>
#include <string>

#include "link/deadline.h"

namespace devlink {

struct AddrInfoFree {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddrInfoFree>;

// The TCP addresses of host:port. A numeric address is taken at once; a name is looked up on a
// worker thread, and when the deadline comes first the lookup is left to finish on its own and
// nullptr is returned (a resolver may wait far longer than any link time-out).
AddressList LookUp(const std::string& host, const std::string& port, const Deadline& deadline);

}  // namespace devlink
