// Device reports: the process memory from its status file, the machine model, the audio route
// hook and setting, and the free space of a file system.
#include "Host/Foundation/DeviceReports.h"

#include <gtest/gtest.h>

#include "Host/Foundation/FileSystem.h"
#include "Host/Foundation/UserDefaults.h"
#include "tests/Support/TestHome.h"

namespace {

TEST(DeviceReports, MemoryFromTheProcessStatus) {
  const char* status =
      "Name:\ttarnwick\n"
      "VmPeak:\t  999999 kB\n"
      "VmSize:\t  204800 kB\n"
      "VmRSSX:\t 1 kB\n"
      "VmRSS:\t   51200 kB\n";
  // The VmRSSX line stands before VmRSS, so a reader that matched names by prefix would report 1
  // kB. The name has to match up to its colon.
  auto report = Foundation::MemoryReportFromStatus(status);
  ASSERT_TRUE(report);
  // The status file counts in kB of 1024 bytes: 51200 kB gives 52428800 bytes.
  EXPECT_EQ(report->residentBytes, 51200u * 1024);
  EXPECT_EQ(report->virtualBytes, 204800u * 1024);
  // With no VmRSS line there is no report at all, rather than one with a resident size of zero.
  EXPECT_FALSE(Foundation::MemoryReportFromStatus("Name:\tx\nVmSize:\t1 kB\n"));
  EXPECT_FALSE(Foundation::MemoryReportFromStatus(""));

  auto own = Foundation::ProcessMemoryReport();
  ASSERT_TRUE(own);
  EXPECT_GT(own->residentBytes, 0u);
  // Resident pages are part of the mapped address space, so the virtual size cannot be the smaller
  // one.
  EXPECT_GE(own->virtualBytes, own->residentBytes);
  EXPECT_FALSE(Foundation::MachineModel().empty());
}

TEST(DeviceReports, TheAudioRouteComesFromTheHookThenTheSetting) {
  auto& defaults = Foundation::UserDefaults::Standard();
  EXPECT_FALSE(Foundation::AudioOutputIsBuiltInSpeaker()) << "the desktop does not say";
  defaults.SetBool("AudioOutputIsBuiltInSpeaker", true);
  EXPECT_TRUE(Foundation::AudioOutputIsBuiltInSpeaker());
  // The setting still holds true here, so a false answer proves that the hook outranks it. Passing
  // nullopt takes the hook away and the setting shows through again.
  Foundation::SetAudioOutputIsBuiltInSpeakerForTesting(false);
  EXPECT_FALSE(Foundation::AudioOutputIsBuiltInSpeaker());
  Foundation::SetAudioOutputIsBuiltInSpeakerForTesting(std::nullopt);
  EXPECT_TRUE(Foundation::AudioOutputIsBuiltInSpeaker());
  // The setting goes first, so that the true expected below can come from the hook alone.
  defaults.Remove("AudioOutputIsBuiltInSpeaker");
  Foundation::SetAudioOutputIsBuiltInSpeakerForTesting(true);
  EXPECT_TRUE(Foundation::AudioOutputIsBuiltInSpeaker());
  // The hook is process-wide state and would otherwise decide the route in later tests.
  Foundation::SetAudioOutputIsBuiltInSpeakerForTesting(std::nullopt);
}

TEST(FileSystem, FreeSizeOfTheFileSystemHoldingAPath) {
  auto free = Foundation::FileSystemFreeSize(TestSupport::MakeTempFolder("space"));
  ASSERT_TRUE(free);
  EXPECT_GT(*free, 0u);
  // A path that does not exist gives no value, which a caller can tell apart from a full file
  // system with zero bytes free.
  EXPECT_FALSE(Foundation::FileSystemFreeSize("/no/such/folder/anywhere"));
}

TEST(FileSystem, TheDeviceTellsWhetherTwoPathsShareAFileSystem) {
  const auto one = Foundation::FileSystemDevice(TestSupport::MakeTempFolder("one"));
  const auto other = Foundation::FileSystemDevice(TestSupport::MakeTempFolder("other"));
  ASSERT_TRUE(one && other);
  EXPECT_EQ(*one, *other);
  const auto proc = Foundation::FileSystemDevice("/proc/self");
  ASSERT_TRUE(proc);
  EXPECT_NE(*proc, *one) << "the process file system is another";
  EXPECT_FALSE(Foundation::FileSystemDevice("/no/such/folder/anywhere"));
}

}  // namespace
