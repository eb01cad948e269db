// Runs orvane-sim as a child process on a pseudo-terminal for a test or a benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

class SimProcess {
 public:
  // Starts orvane-sim with `args` (its command-line options) and waits until it reports the
  // pseudo-terminal it opened. Fails the running test (and aborts outside a test) if it does not.
  explicit SimProcess(const std::vector<std::string>& args = {});
  ~SimProcess();  // ends the simulator
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Ends the simulator at once, as a pulled cable or a dead controller would: no goodbye.
  void kill();

  // The slave side of the simulator's pseudo-terminal, e.g. /dev/pts/5.
  const std::string& ptyPath() const { return ptyPath_; }

  // Sends one line of the simulator's control language on its standard input and waits for its
  // answer line; returns that line ("ok ..." or "error ...").
  std::string command(const std::string& line);

  // Every frame the simulator has received so far, in order, as raw bytes (from its frame log).
  std::vector<std::vector<std::uint8_t>> receivedFrames();
  // Forgets the frames received so far.
  void clearReceivedFrames();

 private:
  int pid_ = -1;
  int toSim_ = -1;
  int fromSim_ = -1;
  std::string ptyPath_;
  std::string logPath_;
};

}  // namespace testing_support
