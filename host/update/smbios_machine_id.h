// The machine id from the firmware's system UUID (SMBIOS type 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace velmora::host {

// `raw` is the whole 'RSMB' firmware table: the 8-byte header (calling method, major, minor,
// DMI revision, 32-bit length) and the structure table. Every read is bounds-checked; a table
// whose length disagrees with `size`, a broken structure, no type-1 structure or one too short to
// hold a UUID gives no id. Console lines go to `log` when given.
std::optional<std::string> machineIdFromSmbios(const std::uint8_t* raw, std::size_t size,
                                               void (*log)(const char* line) = nullptr);

// Reads the table from the system (GetSystemFirmwareTable) and applies the above.
std::optional<std::string> readMachineId();

}  // namespace velmora::host
