/*
 * Feeds machineIdFromSmbios tables built by hand. table() writes the 8-byte header with the
 * version and a little-endian length, biosStructure() adds a structure to walk over, and
 * systemStructure() adds a type-1 structure holding a UUID. Each case pairs a table with the
 * expected id or with none. A second test reads the real firmware table and accepts any result of
 * a known shape.
 */
#include <gtest/gtest.h>

#include <vector>

#include "smbios_machine_id.h"

namespace velmora::host {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kUuid = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                     0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

// A type-1 structure with `length` formatted bytes (UUID at offset 8 when it fits) and one string.
Bytes systemStructure(const Bytes& uuid, std::uint8_t length = 27) {
  // The default length of 27 covers the 8 + 16 bytes a UUID needs; the loop copies only the UUID
  // bytes that fit, so length 8 holds none.
  Bytes s(length, 0);
  s[0] = 1;
  s[1] = length;
  for (std::size_t i = 0; i < 16 && 8 + i < length; ++i) s[8 + i] = uuid[i];
  for (char c : std::string("Maker")) s.push_back(static_cast<std::uint8_t>(c));
  s.push_back(0);
  s.push_back(0);
  return s;
}

// A BIOS structure (type 0) with two strings, to be walked over.
Bytes biosStructure() {
  Bytes s = {0, 4, 0, 0};
  for (char c : std::string("Vendor")) s.push_back(static_cast<std::uint8_t>(c));
  s.push_back(0);
  for (char c : std::string("1.0")) s.push_back(static_cast<std::uint8_t>(c));
  s.push_back(0);
  s.push_back(0);
  return s;
}

Bytes table(std::uint8_t major, std::uint8_t minor, const Bytes& structures, int lengthDelta = 0) {
  // lengthDelta makes the header claim more bytes than actually follow, as in the length disagrees
  // case.
  const std::uint32_t length = static_cast<std::uint32_t>(structures.size() + lengthDelta);
  Bytes raw = {0,
               major,
               minor,
               0,
               static_cast<std::uint8_t>(length),
               static_cast<std::uint8_t>(length >> 8),
               static_cast<std::uint8_t>(length >> 16),
               static_cast<std::uint8_t>(length >> 24)};
  raw.insert(raw.end(), structures.begin(), structures.end());
  return raw;
}

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SmbiosTest, MachineIds) {
  const Bytes ff(16, 0xFF);
  const Bytes zero(16, 0);
  const Bytes walk = concat(biosStructure(), systemStructure(kUuid));
  Bytes overrun = biosStructure();
  overrun[1] = 200;  // formatted part longer than the table
  // With kUuid, versions 2.6 and later reverse the first three groups, so bytes 00 11 22 33 print
  // as 33221100, while 2.4 keeps the byte order and leads with a dash. A structure of length 8 is
  // too short for a UUID, strings without a double NUL never end, and four bytes are shorter than
  // the header.
  const struct {
    const char* name;
    Bytes raw;
    std::optional<std::string> id;
  } cases[] = {
      {"SMBIOS 3.0", table(3, 0, walk), "33221100-5544-7766-8899-AABBCCDDEEFF"},
      {"SMBIOS 2.6", table(2, 6, walk), "33221100-5544-7766-8899-AABBCCDDEEFF"},
      {"SMBIOS 2.4", table(2, 4, walk), "-00112233-4455-6677-8899-AABBCCDDEEFF"},
      {"not present, new", table(3, 0, systemStructure(ff)), "Not Present"},
      {"not present, old", table(2, 4, systemStructure(ff)), "Not Present"},
      {"not settable", table(3, 0, systemStructure(zero)), "Not Settable"},
      {"short system structure", table(2, 0, systemStructure(kUuid, 8)), std::nullopt},
      {"no system structure", table(3, 0, biosStructure()), std::nullopt},
      {"length disagrees", table(3, 0, walk, 4), std::nullopt},
      {"structure overruns", table(3, 0, concat(overrun, systemStructure(kUuid))), std::nullopt},
      {"strings never end", table(3, 0, Bytes{0, 4, 0, 0, 'x', 'y'}), std::nullopt},
      {"header only", Bytes{0, 3, 0, 0}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(machineIdFromSmbios(c.raw.data(), c.raw.size()), c.id);
  }
}

TEST(SmbiosTest, SystemTableReadsWithoutFault) {
  // Whatever the firmware (or Wine) offers: an id of a known form, or none.
  const auto id = readMachineId();
  if (id) {
    // 36 characters is the form for 2.6 and later; 37 is the older form with its leading dash.
    EXPECT_TRUE(id->size() == 36 || id->size() == 37 || *id == "Not Present" ||
                *id == "Not Settable")
        << *id;
  }
}

}  // namespace
}  // namespace velmora::host
