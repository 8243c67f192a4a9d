#include "app/DemoMemory.h"

#include <system_error>

#include "common/Log.h"
#include "sim/SimBus.h"
#include "sim/SimMemoryFile.h"

namespace korva::app {
namespace {
// How long the devices' changes must pause before they are written: a keyboard upload is a few
// dozen writes within a second.
constexpr int kPauseMs = 300;
}  // namespace

std::filesystem::path DemoMemory::FileBeside(const std::filesystem::path& dataFolder) {
  std::filesystem::path folder = dataFolder;
  if (!folder.has_filename()) folder = folder.parent_path();  // "…/KORVA/" names the same folder
  return folder.parent_path() / (folder.filename().string() + ".simulated-devices");
}

DemoMemory::DemoMemory(sim::SimBus& bus, std::vector<int> ids, std::filesystem::path file,
                       const std::filesystem::path& dataFolder)
    : bus_(bus), ids_(std::move(ids)), file_(std::move(file)) {
  std::error_code ec;
  if (std::filesystem::is_directory(dataFolder, ec)) {
    const Result<int> loaded = sim::LoadSimMemory(file_, bus_, ids_);
    if (!loaded) Trace("simulated devices start from factory memory: " + loaded.error().ToString());
  }
  pause_.setSingleShot(true);
  pause_.setInterval(kPauseMs);
  connect(&pause_, &QTimer::timeout, this, &DemoMemory::Save);
  listener_ = bus_.AddStateListener([this] {
    // Called with the bus's locks held, on any thread: only note it and wake the UI thread once.
    if (!pending_.exchange(true)) QMetaObject::invokeMethod(&pause_, qOverload<>(&QTimer::start), Qt::QueuedConnection);
  });
}

DemoMemory::~DemoMemory() {
  bus_.RemoveStateListener(listener_);
  if (pending_) Save();
}

void DemoMemory::Save() {
  pending_ = false;
  if (const Result<void> saved = sim::SaveSimMemory(file_, bus_, ids_); !saved)
    Trace("simulated devices' memory not kept: " + saved.error().ToString());
}

}  // namespace korva::app
