#pragma once
// The demo's devices remember like real ones: what the simulated keyboard, mouse and mousepad store
// is kept in a file beside the data folder (not in it, so the data folder holds only what a user's
// real setup holds) and given back to them at the next start, so settings written to a device are
// there after a restart, as they are on a device that keeps them in flash. A data folder that does
// not exist yet is a first start: the devices keep their factory memory.
//
// Changes are written a moment after they stop coming (a profile upload is many writes) and once
// more when the demo ends; nothing is written or woken while nothing changes.
//
// Built and destroyed on the UI thread; the bus may report changes from any thread.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <vector>

namespace korva::sim {
class SimBus;
}

namespace korva::app {

class DemoMemory : public QObject {
  Q_OBJECT

 public:
  // The file that keeps the memory of the demo whose data folder is `dataFolder`.
  static std::filesystem::path FileBeside(const std::filesystem::path& dataFolder);

  // Gives the devices `ids` what `file` holds (when `dataFolder` exists) and keeps the file
  // following their changes from now on.
  DemoMemory(sim::SimBus& bus, std::vector<int> ids, std::filesystem::path file,
             const std::filesystem::path& dataFolder);
  ~DemoMemory() override;
  DemoMemory(const DemoMemory&) = delete;
  DemoMemory& operator=(const DemoMemory&) = delete;

 private:
  void Save();

  sim::SimBus& bus_;
  const std::vector<int> ids_;
  const std::filesystem::path file_;
  QTimer pause_;
  std::atomic<bool> pending_{false};
  int listener_ = 0;
};

}  // namespace korva::app
