// The demo's devices keep their memory across runs: what a device stored goes to the file and comes
// back into the devices of a new bus; a damaged file gives nothing and says where it went wrong.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "sim/SimBus.h"
#include "sim/SimMemoryFile.h"

namespace korva::sim {
namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint8_t> list) { return list; }

class SimMemoryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "korva-simmem-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path File() const { return dir_ / "devices.bin"; }

 private:
  std::filesystem::path dir_;
};

TEST_F(SimMemoryFileTest, WhatEachDeviceStoredComesBackIntoANewBus) {
  std::vector<int> ids;
  {
    SimBus bus;
    ids = {bus.Plug(SimDeviceKind::kKeyboard), bus.Plug(SimDeviceKind::kMouse), bus.Plug(SimDeviceKind::kMousepad)};
    bus.Firmware(ids[1]).SetRecord(2, Bytes({7, 8, 9}));
    bus.Firmware(ids[1]).SetActiveProfile(3);
    bus.Firmware(ids[0]).SetBank(4, Bytes({0x10, 0x04, 0x00}));
    bus.Firmware(ids[2]).SetRecord(0, Bytes({0, 5, 5, 5}));
    ASSERT_TRUE(SaveSimMemory(File(), bus, ids).ok());
  }
  SimBus fresh;
  // Plugged in another order: each device takes the memory of its own kind.
  const std::vector<int> again{fresh.Plug(SimDeviceKind::kMousepad), fresh.Plug(SimDeviceKind::kMouse),
                               fresh.Plug(SimDeviceKind::kKeyboard)};
  const Result<int> loaded = LoadSimMemory(File(), fresh, again);
  ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
  EXPECT_EQ(loaded.value(), 3);
  EXPECT_EQ(fresh.Firmware(again[1]).ActiveProfile(), 3);
  EXPECT_EQ(fresh.Firmware(again[1]).Record(2)[1], 8);
  EXPECT_EQ(fresh.Firmware(again[2]).Bank(4)[0], 0x10);
  EXPECT_EQ(fresh.Firmware(again[0]).Record(0)[2], 5);
  EXPECT_EQ(fresh.Firmware(again[1]).MacroMemory().size(), fresh.Firmware(again[1]).MacroCapacity());
}

TEST_F(SimMemoryFileTest, NoFileRestoresNothing) {
  SimBus bus;
  const std::vector<int> ids{bus.Plug(SimDeviceKind::kMouse)};
  const auto factory = bus.Firmware(ids[0]).Stored().settings;
  const Result<int> loaded = LoadSimMemory(File(), bus, ids);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.value(), 0);
  EXPECT_EQ(bus.Firmware(ids[0]).Stored().settings, factory);
}

// Every damage is refused whole, with the place named, and the devices keep their memory.
TEST_F(SimMemoryFileTest, ADamagedFileIsRefusedAndChangesNoDevice) {
  SimBus source;
  const std::vector<int> sourceIds{source.Plug(SimDeviceKind::kMouse)};
  source.Firmware(sourceIds[0]).SetRecord(1, Bytes({1, 2, 3}));
  ASSERT_TRUE(SaveSimMemory(File(), source, sourceIds).ok());
  std::vector<std::uint8_t> good;
  {
    std::ifstream in(File(), std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(good.size(), 400u);

  struct Row {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  const Row rows[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"other magic", [](auto& b) { b[0] = 'X'; }},
      {"other version", [](auto& b) { b[8] = 2; }},
      {"too many devices", [](auto& b) { b[12] = 200; }},
      {"unknown kind", [](auto& b) { b[16] = 9; }},
      {"settings of the wrong length", [](auto& b) { b[17] = 1; }},
      {"cut in the banks", [](auto& b) { b.resize(1000); }},
      {"cut in the last section", [](auto& b) { b.pop_back(); }},
      {"trailing bytes", [](auto& b) { b.push_back(0); }},
      {"a section length past the end", [](auto& b) { b[b.size() - 3072 - 2] = 0x7F; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<std::uint8_t> bytes = good;
    row.damage(bytes);
    const Result<std::vector<SimDeviceMemory>> decoded = DecodeSimMemory(bytes);
    EXPECT_FALSE(decoded.ok());
    {
      std::ofstream out(File(), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    SimBus bus;
    const std::vector<int> ids{bus.Plug(SimDeviceKind::kMouse)};
    const auto before = bus.Firmware(ids[0]).Stored().settings;
    const Result<int> loaded = LoadSimMemory(File(), bus, ids);
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().ToString().find("devices.bin"), std::string::npos) << loaded.error().ToString();
    EXPECT_EQ(bus.Firmware(ids[0]).Stored().settings, before);
  }
}

// Memory of another model (a macro memory of another size) is not taken.
TEST_F(SimMemoryFileTest, MemoryOfAnotherSizeIsNotTaken) {
  SimBus bus;
  const int mouse = bus.Plug(SimDeviceKind::kMouse);
  SimStoredMemory memory = bus.Firmware(mouse).Stored();
  memory.settings[70] = 0x42;
  memory.macros.resize(memory.macros.size() + 1);
  EXPECT_FALSE(bus.Firmware(mouse).SetStored(memory));
  EXPECT_NE(bus.Firmware(mouse).Stored().settings[70], 0x42);
}

TEST_F(SimMemoryFileTest, AFolderInPlaceOfTheFileIsRefused) {
  std::filesystem::create_directory(File());
  SimBus bus;
  const std::vector<int> ids{bus.Plug(SimDeviceKind::kMouse)};
  EXPECT_FALSE(LoadSimMemory(File(), bus, ids).ok());
}

}  // namespace
}  // namespace korva::sim
