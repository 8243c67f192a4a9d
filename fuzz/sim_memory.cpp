// The demo's kept device memory (a file beside the data folder that anything may have written):
// decoded from the bytes, and anything decoded encodes back to the same bytes; loaded from a file
// into a bus of every device kind, which must keep working memory either way.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "sim/SimBus.h"
#include "sim/SimMemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korva::sim;
  const std::span<const std::uint8_t> bytes(data, size);
  const korva::Result<std::vector<SimDeviceMemory>> decoded = DecodeSimMemory(bytes);
  if (decoded && EncodeSimMemory(decoded.value()) != std::vector<std::uint8_t>(bytes.begin(), bytes.end()))
    __builtin_trap();

  const std::filesystem::path file = korva::fuzz::ScratchFolder() / "fuzz.simulated-devices";
  korva::fuzz::WriteBytes(file, korva::fuzz::AsText(data, size));
  SimBus bus;
  const std::vector<int> ids{bus.Plug(SimDeviceKind::kKeyboard), bus.Plug(SimDeviceKind::kMouse),
                             bus.Plug(SimDeviceKind::kMousepad)};
  const korva::Result<int> loaded = LoadSimMemory(file, bus, ids);
  if (loaded && (loaded.value() < 0 || loaded.value() > 3)) __builtin_trap();
  for (int id : ids)
    if (bus.Firmware(id).MacroMemory().size() != bus.Firmware(id).MacroCapacity()) __builtin_trap();
  return 0;
}
