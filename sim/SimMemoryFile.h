#pragma once
// The demo's simulated devices keep their memory across runs, as real devices keep theirs in flash:
// the stored memory of each plugged device goes to one file, written whole (temporary file, then
// rename), and is read back into the devices of the next run.
//
// File layout (little-endian):
//   bytes 0-7   "KORVASIM"
//   bytes 8-11  format version (1)
//   bytes 12-15 device count N (at most 8)
//   N times:    kind (1 byte, SimDeviceKind), then five sections, each a 4-byte length and its bytes:
//               settings area (320), key banks (5 x 512), default block (512), macro memory (the
//               device's capacity), cursor-macro memory (3072 or 0)
// A file that does not read whole under this layout is refused as a whole: nothing is taken from it.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "common/Result.h"
#include "sim/SimFirmware.h"

namespace korva::sim {

class SimBus;

struct SimDeviceMemory {
  SimDeviceKind kind = SimDeviceKind::kKeyboard;
  SimStoredMemory memory;
};

std::vector<std::uint8_t> EncodeSimMemory(std::span<const SimDeviceMemory> devices);
Result<std::vector<SimDeviceMemory>> DecodeSimMemory(std::span<const std::uint8_t> bytes);

// Writes the stored memory of the bus's devices `ids` to `file`.
Result<void> SaveSimMemory(const std::filesystem::path& file, const SimBus& bus, std::span<const int> ids);
// Gives each device of `ids` the memory the file holds for a device of its kind (the first such
// entry, each entry to one device). A missing file is not an error and restores nothing. Returns
// how many devices took memory from the file.
Result<int> LoadSimMemory(const std::filesystem::path& file, SimBus& bus, std::span<const int> ids);

}  // namespace korva::sim
