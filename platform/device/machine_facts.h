#pragma once
// What the machine says about itself, for the analytics session record. Read once at start
// from /proc and /sys on Linux; every fact has a fallback so a locked-down system still gives
// a complete record. The parsers are public so their rules can be checked against sample text.

#include <string>
#include <string_view>

namespace engine {

struct MachineFacts {
  std::string model;             // product name of the machine, "Desktop" when unknown
  std::string osDescription;     // distribution and kernel, "Linux 6.1.0 (Debian GNU/Linux 12)"
  int memoryMb = 0;              // installed memory, megabytes
  int processorCount = 1;        // logical cores
  int processorFrequencyMhz = 0;  // highest core clock, MHz; 0 when the system does not say
  std::string processorType;     // the processor's marketing name, else the architecture
};

MachineFacts ReadMachineFacts();

struct CpuInfo {
  std::string type;       // "model name" (x86) or "Hardware"/"Processor" (ARM); empty when absent
  int frequencyMhz = 0;   // the highest "cpu MHz" line, truncated
};
CpuInfo ParseCpuInfo(std::string_view procCpuInfo);
// MemTotal of /proc/meminfo in megabytes; 0 when absent.
int ParseMemTotalMb(std::string_view procMemInfo);
// PRETTY_NAME of /etc/os-release, quotes removed; empty when absent.
std::string ParseOsPrettyName(std::string_view osRelease);

}  // namespace engine
