/*
 * Gathers the facts by reading small system text files whole and picking fields out of them.
 * ReadMachineFacts drives everything: it loads each file, hands the text to a parser, and fills a
 * gap from a second source or a fixed value. The parsers share one line splitter and touch no
 * files themselves. A file that cannot be opened reads as empty text, which they treat as a
 * missing field.
 */
#include "platform/device/machine_facts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <thread>

namespace engine {
namespace {

std::string ReadText(const char* path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The result points into the caller's text, so it must not outlive it.
std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Calls `visit(key, value)` for every "key: value" (or key=value) line.
template <class Visit>
void ForEachField(std::string_view text, char separator, Visit visit) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline empties the view, which ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const size_t split = line.find(separator);
    if (split == std::string_view::npos) continue;
    visit(Trim(line.substr(0, split)), Trim(line.substr(split + 1)));
  }
}

// Digits are read up to the first other character, so "2400.123" gives 2400; text with no leading
// number, or one too large for long, leaves 0.
long LeadingNumber(std::string_view text) {
  long value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

CpuInfo ParseCpuInfo(std::string_view procCpuInfo) {
  CpuInfo info;
  std::string armName;
  ForEachField(procCpuInfo, ':', [&](std::string_view key, std::string_view value) {
    if (key == "model name" && info.type.empty()) info.type = value;
    // Keys match by case, so the lower-case "processor" index lines of x86 are not taken for a
    // name.
    if ((key == "Hardware" || key == "Processor") && armName.empty()) armName = value;
    if (key == "cpu MHz") info.frequencyMhz = std::max(info.frequencyMhz, static_cast<int>(LeadingNumber(value)));
  });
  if (info.type.empty()) info.type = armName;
  return info;
}

int ParseMemTotalMb(std::string_view procMemInfo) {
  int megabytes = 0;
  ForEachField(procMemInfo, ':', [&](std::string_view key, std::string_view value) {
    if (key == "MemTotal") megabytes = static_cast<int>(LeadingNumber(value) / 1024);  // the file says kB
  });
  return megabytes;
}

std::string ParseOsPrettyName(std::string_view osRelease) {
  std::string name;
  ForEachField(osRelease, '=', [&](std::string_view key, std::string_view value) {
    if (key != "PRETTY_NAME") return;
    // Needs two characters so that a lone quote is not taken as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    name = value;
  });
  return name;
}

MachineFacts ReadMachineFacts() {
  MachineFacts facts;
  facts.model = std::string(Trim(ReadText("/sys/devices/virtual/dmi/id/product_name")));
  if (facts.model.empty()) facts.model = "Desktop";

  utsname system{};
  const bool haveUname = uname(&system) == 0;
  const std::string kernel = haveUname ? std::string(system.sysname) + " " + system.release : "Linux";
  const std::string distribution = ParseOsPrettyName(ReadText("/etc/os-release"));
  facts.osDescription = distribution.empty() ? kernel : kernel + " (" + distribution + ")";

  facts.memoryMb = ParseMemTotalMb(ReadText("/proc/meminfo"));
  if (facts.memoryMb == 0) {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // Dividing between the multiplications keeps the product small: 4194304 pages of 4096 bytes
    // give 4096 * 4096 / 1024 = 16384 MB.
    if (pages > 0 && pageSize > 0) facts.memoryMb = static_cast<int>(pages / 1024 * pageSize / 1024);
  }

  // hardware_concurrency may return 0 when it cannot tell.
  facts.processorCount = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));

  const CpuInfo cpu = ParseCpuInfo(ReadText("/proc/cpuinfo"));
  // The rated maximum is steadier than "cpu MHz", which follows the current power state.
  const long maxKhz = LeadingNumber(Trim(ReadText("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")));
  facts.processorFrequencyMhz = maxKhz > 0 ? static_cast<int>(maxKhz / 1000) : cpu.frequencyMhz;
  facts.processorType = cpu.type;
  if (facts.processorType.empty()) facts.processorType = haveUname ? system.machine : "Unknown";
  return facts;
}

}  // namespace engine
