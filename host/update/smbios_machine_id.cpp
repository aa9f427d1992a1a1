/*
 * Extracts a machine id from the raw SMBIOS firmware table. The header's length must match the
 * buffer. The structures are then walked, each a formatted part whose second byte gives its
 * length, followed by strings that end in a double NUL, until a type-1 structure yields its 16
 * UUID bytes. Those bytes are printed as upper-case hex groups, with byte order and dashes
 * depending on the table version. readMachineId fetches the table in two calls, first the size and
 * then the contents, and sends its console lines to stdout.
 */
#include "smbios_machine_id.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace velmora::host {
namespace {

void print(const char* line) {
  std::fputs(line, stdout);
}

}  // namespace

std::optional<std::string> machineIdFromSmbios(const std::uint8_t* raw, std::size_t size,
                                               void (*log)(const char* line)) {
  // A no-op logger, so later calls need no null check.
  if (log == nullptr) log = [](const char*) {};
  constexpr std::size_t kHeader = 8;
  if (raw == nullptr || size < kHeader) return std::nullopt;
  const std::uint32_t length =
      static_cast<std::uint32_t>(raw[4]) | (static_cast<std::uint32_t>(raw[5]) << 8) |
      (static_cast<std::uint32_t>(raw[6]) << 16) | (static_cast<std::uint32_t>(raw[7]) << 24);
  // The sum is taken in 64 bits so a length near 2^32 cannot wrap; a 27-byte structure table needs
  // a 35-byte buffer.
  if (static_cast<std::uint64_t>(length) + kHeader != size) {
    log("Smbios length error\n");
    return std::nullopt;
  }
  // Major and minor form one number, so 2.6 gives 0x206 and 3.0 gives 0x300.
  const unsigned version = raw[1] * 256u + raw[2];
  const std::uint8_t* table = raw + kHeader;
  std::size_t at = 0;
  while (at + 4 <= length) {
    const std::uint8_t type = table[at];
    const std::uint8_t formatted = table[at + 1];
    if (formatted < 4 || at + formatted > length) return std::nullopt;  // broken structure
    if (type == 1) {
      // The UUID arrived with SMBIOS 2.1; a shorter system structure has none.
      if (formatted < 8 + 16) return std::nullopt;
      const std::uint8_t* u = table + at + 8;
      bool allFF = true;
      bool allZero = true;
      for (int i = 0; i < 16; ++i) {
        allFF = allFF && u[i] == 0xFF;
        allZero = allZero && u[i] == 0;
      }
      if (allFF) return std::string("Not Present");
      if (allZero) return std::string("Not Settable");
      // An index of -1 writes a dash. kOld starts with one, so versions before 2.6 give 37
      // characters with a leading dash, while kNew gives 36.
      static constexpr int kOld[] = {-1, 0, 1, 2,  3,  -1, 4,  5,  -1, 6, 7,
                                     -1, 8, 9, -1, 10, 11, 12, 13, 14, 15};
      // From 2.6 on the first three groups are stored little-endian.
      static constexpr int kNew[] = {3,  2, 1, 0,  -1, 5,  4,  -1, 7,  6,
                                     -1, 8, 9, -1, 10, 11, 12, 13, 14, 15};
      std::string id;
      auto put = [&](int index) {
        if (index < 0) {
          id.push_back('-');
          return;
        }
        static constexpr char kDigits[] = "0123456789ABCDEF";
        id.push_back(kDigits[u[index] >> 4]);
        id.push_back(kDigits[u[index] & 0xF]);
      };
      if (version < 0x206)
        for (int index : kOld) put(index);
      else
        for (int index : kNew) put(index);
      return id;
    }
    if (type == 127) return std::nullopt;  // end of table
    // Skip the strings: they end with two NUL bytes.
    std::size_t next = at + formatted;
    while (next + 1 < length && !(table[next] == 0 && table[next + 1] == 0)) ++next;
    // No double NUL before the end means the string set is cut off.
    if (next + 1 >= length) return std::nullopt;
    at = next + 2;
  }
  return std::nullopt;
}

std::optional<std::string> readMachineId() {
  constexpr DWORD kProvider = 0x52534D42;  // 'RSMB'
  const UINT size = GetSystemFirmwareTable(kProvider, 0, nullptr, 0);
  if (size == 0) {
    print("Function failed!\n");
    return std::nullopt;
  }
  std::printf("get buffer size is %u\n", size);
  std::vector<std::uint8_t> table(size);
  if (GetSystemFirmwareTable(kProvider, 0, table.data(), size) != size) {
    print("Function failed!\n");
    return std::nullopt;
  }
  return machineIdFromSmbios(table.data(), table.size(), print);
}

}  // namespace velmora::host
