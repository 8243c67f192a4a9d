#include "sim/SimMemoryFile.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include "common/AtomicFile.h"
#include "sim/SimBus.h"

namespace korva::sim {
namespace {

constexpr std::string_view kMagic = "KORVASIM";
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kMaxDevices = 8;
// Far above what five devices store (the keyboard's macro memory is the largest part); a larger
// file is not one of ours.
constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;
constexpr std::uint8_t kLastKind = static_cast<std::uint8_t>(SimDeviceKind::kForeign);

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutSection(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  PutU32(out, static_cast<std::uint32_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Reads the file front to back; every read is checked against what is left.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Offset() const { return offset_; }
  bool Take(std::size_t n, std::span<const std::uint8_t>& out) {
    if (bytes_.size() - offset_ < n) return false;
    out = bytes_.subspan(offset_, n);
    offset_ += n;
    return true;
  }
  bool U8(std::uint8_t& value) {
    std::span<const std::uint8_t> b;
    if (!Take(1, b)) return false;
    value = b[0];
    return true;
  }
  bool U32(std::uint32_t& value) {
    std::span<const std::uint8_t> b;
    if (!Take(4, b)) return false;
    value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(b[i]) << (8 * i);
    return true;
  }
  // A section whose length must be `expected`.
  template <std::size_t N>
  bool Fixed(std::array<std::uint8_t, N>& out) {
    std::uint32_t length = 0;
    std::span<const std::uint8_t> b;
    if (!U32(length) || length != N || !Take(N, b)) return false;
    std::copy(b.begin(), b.end(), out.begin());
    return true;
  }
  bool Variable(std::vector<std::uint8_t>& out) {
    std::uint32_t length = 0;
    std::span<const std::uint8_t> b;
    if (!U32(length) || !Take(length, b)) return false;
    out.assign(b.begin(), b.end());
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

}  // namespace

std::vector<std::uint8_t> EncodeSimMemory(std::span<const SimDeviceMemory> devices) {
  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  PutU32(out, kVersion);
  PutU32(out, static_cast<std::uint32_t>(devices.size()));
  for (const SimDeviceMemory& device : devices) {
    out.push_back(static_cast<std::uint8_t>(device.kind));
    const SimStoredMemory& m = device.memory;
    PutSection(out, m.settings);
    PutU32(out, static_cast<std::uint32_t>(kSimProfileCount * kSimBankSize));
    for (const auto& bank : m.banks) out.insert(out.end(), bank.begin(), bank.end());
    PutSection(out, m.defaultBlock);
    PutSection(out, m.macros);
    PutSection(out, m.cursorMacros);
  }
  return out;
}

Result<std::vector<SimDeviceMemory>> DecodeSimMemory(std::span<const std::uint8_t> bytes) {
  Reader in(bytes);
  std::span<const std::uint8_t> magic;
  if (!in.Take(kMagic.size(), magic) || !std::equal(magic.begin(), magic.end(), kMagic.begin()))
    return Error::AtByte(0, "not a simulated devices' memory file");
  std::uint32_t version = 0;
  std::uint32_t count = 0;
  if (!in.U32(version) || version != kVersion) return Error::AtByte(kMagic.size(), "unknown format version");
  if (!in.U32(count) || count > kMaxDevices) return Error::AtByte(in.Offset(), "bad device count");
  std::vector<SimDeviceMemory> devices(count);
  for (SimDeviceMemory& device : devices) {
    const std::size_t start = in.Offset();
    std::uint8_t kind = 0;
    if (!in.U8(kind) || kind > kLastKind) return Error::AtByte(start, "unknown device kind");
    device.kind = static_cast<SimDeviceKind>(kind);
    SimStoredMemory& m = device.memory;
    std::uint32_t banksLength = 0;
    bool ok = in.Fixed(m.settings) && in.U32(banksLength) && banksLength == kSimProfileCount * kSimBankSize;
    for (auto& bank : m.banks) {
      std::span<const std::uint8_t> b;
      ok = ok && in.Take(kSimBankSize, b);
      if (ok) std::copy(b.begin(), b.end(), bank.begin());
    }
    ok = ok && in.Fixed(m.defaultBlock) && in.Variable(m.macros) && in.Variable(m.cursorMacros);
    if (!ok) return Error::AtByte(start, "truncated or malformed device memory");
  }
  if (in.Offset() != bytes.size()) return Error::AtByte(in.Offset(), "trailing bytes after the last device");
  return devices;
}

Result<void> SaveSimMemory(const std::filesystem::path& file, const SimBus& bus, std::span<const int> ids) {
  std::vector<SimDeviceMemory> devices;
  for (int id : ids) {
    const SimFirmware& firmware = bus.Firmware(id);
    devices.push_back({firmware.Kind(), firmware.Stored()});
  }
  return WriteFileAtomically(file, EncodeSimMemory(devices));
}

Result<int> LoadSimMemory(const std::filesystem::path& file, SimBus& bus, std::span<const int> ids) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return 0;
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(file, bytes, kMaxFileBytes))
    return Error::InFile(file.string(), "cannot be read (not a regular file, or too large)");
  Result<std::vector<SimDeviceMemory>> decoded = DecodeSimMemory(bytes);
  if (!decoded) return Error::InFile(file.string(), decoded.error().ToString());
  std::vector<SimDeviceMemory>& entries = decoded.value();
  std::vector<bool> taken(entries.size(), false);
  int restored = 0;
  for (int id : ids) {
    SimFirmware& firmware = bus.Firmware(id);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (taken[i] || entries[i].kind != firmware.Kind()) continue;
      taken[i] = true;
      if (firmware.SetStored(entries[i].memory)) ++restored;
      break;
    }
  }
  return restored;
}

}  // namespace korva::sim
