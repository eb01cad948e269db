// Shared by the tests of the panel tool's service history: the program started once, a fresh
// history beside dati/ for each test, and the PARAM panel connected to orvane-sim as the operator
// connects.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/connect_sequence.h"
#include "app/send_request_par.h"
#include "app/service_history.h"
#include "device/block_transfer.h"
#include "history/history_recorder.h"
#include "param_gui_env.h"
#include "port_choice.h"
#include "recording_popups.h"
#include "sim_process.h"

namespace history_env {

using namespace param_env;
using testing_support::RecordingPopups;
using testing_support::SimProcess;
namespace fs = std::filesystem;

class HistoryGuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    StartOnce();
    SetReplyWaitSecondsForTesting(1.0);  // the failed send waits for a reply that never comes
  }
  static void TearDownTestSuite() { FinishOnce(); }
  void SetUp() override {
    ResetRecords();
    for (const char* name : {"history.sqlite", "history.sqlite-wal", "history.sqlite-shm"})
      fs::remove(Dir()->file(name));
    InstallServiceHistory();  // a fresh run as far as the history goes
    // Connected as the operator connects: the unit is known by its identification record.
    ASSERT_TRUE(testing_support::ChoosePort(*Dir(), 7, sim.ptyPath()));
    ASSERT_TRUE(ConnectQuietly("COM7"));
    popups.clear();
  }
  void TearDown() override {
    if (fCommOpen) CloseCommPort();
  }

  // The unit's entries, oldest first.
  std::vector<history::Entry> Entries(std::int32_t serial = 1234) {
    std::string error;
    auto store = history::OpenHistory(&error);
    EXPECT_NE(store, nullptr) << error;
    std::vector<history::Entry> entries;
    if (store == nullptr) return entries;
    for (const auto& line : store->Timeline(serial)) entries.push_back(*store->Find(line.id));
    return entries;
  }

  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const auto& p : popups.seen()) titles.push_back(p.title + ": " + p.text);
    return titles;
  }

  SimProcess sim;
  RecordingPopups popups;
};

}  // namespace history_env
