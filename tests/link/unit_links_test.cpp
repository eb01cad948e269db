// Two units worked at once in one process, as orvane-cli works a batch: each link writes and
// reads the records it is handed, reports to the hooks it was given, and leaves the panel tool's
// link and records alone.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/area_image.h"
#include "core/unit_records.h"
#include "device/block_transfer.h"
#include "device/open_link.h"
#include "link/link.h"
#include "sim_process.h"

using testing_support::SimProcess;

namespace {

struct Unit {
  SimProcess sim;
  device::UnitLink link;
  UnitRecords records;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> progress;  // what its own hook saw
};

void Connect(Unit& unit) {
  std::unique_ptr<devlink::Link> link = devlink::OpenSerial(unit.sim.ptyPath());
  ASSERT_NE(link, nullptr);
  device::AdoptLink(unit.link, std::move(link), false);
  unit.link.hooks.progress = [&unit](std::uint32_t done, std::uint32_t total) {
    unit.progress.emplace_back(done, total);
  };
}

void FillParam(UnitRecords& records, int step) {
  for (std::size_t i = 0; i < PARAM_RECORD_SIZE; ++i)
    records.param[i] = static_cast<std::uint8_t>(i * step + 1);
  UpdateCheckSums(records);
}

// Runs both units' steps at the same time, each on a thread of its own.
template <typename Step>
void AtOnce(Unit& a, Unit& b, Step step) {
  std::thread other([&] { step(b); });
  step(a);
  other.join();
}

std::string ConfigNameOf(const UnitRecords& records) {
  char name[CONFIG_NAME_FIELD];
  ImageConfigName(records, name);
  return name;
}

TEST(UnitLinks, TwoLinksSendAndReadTheirOwnRecordsAtOnce) {
  Unit a, b;
  Connect(a);
  Connect(b);
  FillParam(a.records, 3);
  FillParam(b.records, 5);
  const std::array<std::uint8_t, PARAM_RECORD_SIZE> panelParam = std::to_array(ParamRecord);
  const bool panelLinkOpen = fCommOpen;

  bool writtenA = false, writtenB = false;
  AtOnce(a, b, [&](Unit& unit) {
    const bool written =
        device::WriteArea(unit.link, unit.records, AREA_PARAM, &unit == &a ? "unit A" : "unit B");
    (&unit == &a ? writtenA : writtenB) = written;
  });
  ASSERT_TRUE(writtenA);
  ASSERT_TRUE(writtenB);

  UnitRecords readA, readB;
  bool gotA = false, gotB = false;
  AtOnce(a, b, [&](Unit& unit) {
    UnitRecords& into = &unit == &a ? readA : readB;
    (&unit == &a ? gotA : gotB) = device::ReadArea(unit.link, into, AREA_PARAM, false);
  });
  ASSERT_TRUE(gotA);
  ASSERT_TRUE(gotB);

  EXPECT_EQ(std::to_array(readA.param), std::to_array(a.records.param));
  EXPECT_EQ(std::to_array(readB.param), std::to_array(b.records.param));
  EXPECT_NE(std::to_array(readA.param), std::to_array(readB.param));
  // The name each controller was sent came back in the image of the records it was read into.
  EXPECT_EQ(ConfigNameOf(readA), "unit A");
  EXPECT_EQ(ConfigNameOf(readB), "unit B");
  // Each hook heard only its own unit: a write and a read of the 1008-byte image, both ending
  // complete.
  for (const Unit* unit : {&a, &b}) {
    ASSERT_FALSE(unit->progress.empty());
    for (const auto& [done, total] : unit->progress) EXPECT_EQ(total, PARAM_IMAGE_SIZE);
    EXPECT_EQ(unit->progress.back(),
              std::make_pair(std::uint32_t{PARAM_IMAGE_SIZE}, std::uint32_t{PARAM_IMAGE_SIZE}));
  }
  // The panel tool's own link and records took no part.
  EXPECT_EQ(fCommOpen, panelLinkOpen);
  EXPECT_EQ(device::CurrentLink(), nullptr);
  EXPECT_EQ(std::to_array(ParamRecord), panelParam);
}

}  // namespace
