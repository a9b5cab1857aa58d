/*
 * Checks the device id stored in a data folder, the facts that DeviceInfo reports and the text
 * parsers behind the machine facts. Tests that need a data folder use temporary ones, so no id
 * from the real machine is read or replaced. The parsers get literal text, which keeps their
 * results independent of the host.
 */
#include "platform/device/device_info.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/device/device_id.h"
#include "platform/device/machine_facts.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

TEST(DeviceIdTest, KeptAcrossOpensOfOneDataFolderAndNewForAnother) {
  testing::TempDir first;
  testing::TempDir second;
  const std::string id = LoadOrCreateDeviceId(first.Path());
  EXPECT_TRUE(IsUuid(id)) << id;
  // A UUID is written in groups of 8-4-4-4-12 digits, so index 14 (8 + 1 + 4 + 1) is the first
  // digit of the third group, which holds the version.
  EXPECT_EQ(id[14], '4') << "a version-4 UUID";
  EXPECT_EQ(LoadOrCreateDeviceId(first.Path()), id);
  EXPECT_NE(LoadOrCreateDeviceId(second.Path()), id);
}

TEST(DeviceIdTest, DamagedFileIsReplacedAndTheReplacementKept) {
  testing::TempDir data;
  std::ofstream(data / kDeviceIdFileName) << "not-a-uuid\n";
  const std::string id = LoadOrCreateDeviceId(data.Path());
  EXPECT_TRUE(IsUuid(id));
  EXPECT_EQ(LoadOrCreateDeviceId(data.Path()), id);
}

TEST(DeviceInfoTest, AdvertisingIdArrivesOnTheNextUpdateAndIsEmptyOnDesktop) {
  testing::TempDir data;
  DeviceInfo device(data.Path(), BuildFacts::Current());
  int answers = 0;
  std::string received = "unset";
  device.RequestAdvertisingId([&](const std::string& id) {
    ++answers;
    received = id;
    // Asking again from inside a callback must queue the request for the next Update. If it were
    // answered in the same pass, the count below would be 2 instead of 1.
    device.RequestAdvertisingId([&](const std::string&) { ++answers; });  // answered a frame later
  });
  EXPECT_EQ(answers, 0) << "never answered inside the request";
  device.Update();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(received, "");
  device.Update();
  EXPECT_EQ(answers, 2);
}

TEST(DeviceInfoTest, FactsAreFilledOnThisMachine) {
  testing::TempDir data;
  const DeviceInfo device(data.Path(), BuildFacts::Current());
  // Both sides read the same folder, so the id that DeviceInfo created or loaded must be the one
  // stored there.
  EXPECT_EQ(device.DeviceId(), LoadOrCreateDeviceId(data.Path()));
  EXPECT_FALSE(device.Machine().model.empty());
  EXPECT_FALSE(device.Machine().osDescription.empty());
  EXPECT_FALSE(device.Machine().processorType.empty());
  EXPECT_GT(device.Machine().memoryMb, 0);
  EXPECT_GE(device.Machine().processorCount, 1);
  EXPECT_FALSE(device.Build().appVersion.empty());
}

TEST(MachineFactsTest, ParsersReadTheLinesTheyNeed) {
  const CpuInfo x86 = ParseCpuInfo(
      "processor\t: 0\nmodel name\t: Example CPU @ 3.00GHz\ncpu MHz\t\t: 2400.125\n\n"
      "processor\t: 1\nmodel name\t: Example CPU @ 3.00GHz\ncpu MHz\t\t: 3001.900\n");
  EXPECT_EQ(x86.type, "Example CPU @ 3.00GHz");
  // The highest "cpu MHz" of the listed cores counts, with its fraction dropped: 3001.900 gives
  // 3001.
  EXPECT_EQ(x86.frequencyMhz, 3001) << "the fastest core";

  const CpuInfo arm = ParseCpuInfo("processor\t: 0\nBogoMIPS\t: 48.00\nHardware\t: Example SoC\n");
  EXPECT_EQ(arm.type, "Example SoC");
  EXPECT_EQ(arm.frequencyMhz, 0);

  // 16303424 kB / 1024 is 15921.3, cut to whole megabytes. Text without a MemTotal line gives 0.
  EXPECT_EQ(ParseMemTotalMb("MemTotal:       16303424 kB\nMemFree:         1024 kB\n"), 15921);
  EXPECT_EQ(ParseMemTotalMb("MemFree: 1024 kB\n"), 0);
  EXPECT_EQ(ParseOsPrettyName("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            "Debian GNU/Linux 12 (bookworm)");
}

}  // namespace
}  // namespace engine
