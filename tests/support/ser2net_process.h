// A real ser2net for a test or a benchmark: started on 127.0.0.1 on a free port with a
// configuration of its own, in the foreground, serving one device (the simulator's
// pseudo-terminal). A missing ser2net fails the test with a message that says so.
#pragma once

#include <string>

namespace testing_support {

enum class Ser2netAccepter {
  Rfc2217,  // telnet with the line control of RFC 2217
  Telnet,   // telnet that declines the line control
  RawTcp,   // the bare connection
};

class Ser2netProcess {
 public:
  Ser2netProcess(const std::string& device, Ser2netAccepter accepter);
  ~Ser2netProcess();  // ends the server
  Ser2netProcess(const Ser2netProcess&) = delete;
  Ser2netProcess& operator=(const Ser2netProcess&) = delete;

  // Ends the server at once, as a site losing power would: no goodbye to its clients.
  void kill();

  int port() const { return port_; }
  // The link name that reaches it, e.g. "rfc2217://127.0.0.1:40123".
  std::string linkName() const;

 private:
  Ser2netAccepter accepter_;
  int port_ = 0;
  int pid_ = -1;
  std::string configPath_;
};

}  // namespace testing_support
