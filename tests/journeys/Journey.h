#pragma once
// The journey harness: the program as main() starts it with --simulate (the real Application, its
// window, wiring, watchers, readers and lighting threads, on the simulated keyboard, mouse, mousepad
// and headset), driven as a user drives it -- clicks on the skin's controls by name at their place on
// screen, items picked, sliders moved, text and keys typed, message boxes answered -- and checked
// against what the simulated devices then store and what a restart on the same data folder shows.
//
// The demo keeps its devices' memory beside the data folder, so a restart finds the devices as the
// last run left them, as a user re-starting the program with real devices would.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <filesystem>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "tests/QStringPrinter.h"
#include "ctl/CtlProtocol.h"
#include "sim/SimDeviceKind.h"
#include "ui/Control.h"

namespace korva::sim {
class SimBus;
class SimFirmware;
class SimulatedHeadsetChip;
}  // namespace korva::sim
namespace korva::session {
class DeviceSession;
}

namespace korva::app {
class CMainWnd;
}

namespace korva::journey {

// While one lives, every file this process writes can hold no byte: a full disk (the limit on a
// file's size is the one that holds for root too, which ignores permission bits).
class DiskFull {
 public:
  DiskFull();
  ~DiskFull();
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;

 private:
  unsigned long long previous_ = 0;
  void (*previousHandler_)(int) = nullptr;
};

class Journey : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program and waits until every simulated device has been found and read (its tab
  // shows) and what the arrivals write has gone out. False (with a failure added) otherwise.
  bool Start();
  // Ends the program as the user does (its menu's "Exit"), then starts it again on the same data
  // folder and the devices' kept memory.
  bool Restart();
  void Stop();

  app::CMainWnd& Window();
  session::DeviceSession& Session();
  sim::SimBus& Bus();
  sim::SimulatedHeadsetChip& Headset();
  sim::SimFirmware& Firmware(sim::SimDeviceKind kind);
  int DeviceId(sim::SimDeviceKind kind);
  std::filesystem::path DataFolder() const;

  ui::Control Find(const QString& name);
  ui::Control Find(const char* name) { return Find(QString::fromLatin1(name)); }
  // A left click at the middle of the control, where the user clicks: fails the test when the
  // control is hidden or disabled (the user could not click it).
  void Click(const char* name);
  void Click(const QString& name);
  // On the macro page of device `prefix` ("kb", "ms") that shows: a new macro holding a left click
  // (inserted with the editor's mouse buttons), saved.
  void AddClickMacro(const QString& prefix);
  // Whether the control is on screen: shown itself and inside shown parents (a control's own
  // IsVisible says only that it is not hidden itself).
  bool OnScreen(const QString& name);
  // A click on a control of another of the program's windows on screen (the skin picker, a menu).
  void ClickInPopup(const char* name);
  // Picks item `item` of a combo or row `item` of a list, as the user's pick does.
  void Choose(const char* name, int item);
  // Moves a slider to `value` (the keyboard's arrows and a drag end the same way).
  void Slide(const char* name, int value);
  // Replaces an edit's text by typing: selects all, then types `text` key by key.
  void Type(const char* name, const QString& text);
  // A key pressed and released while the main window has the focus.
  void PressKey(Qt::Key key);
  // Runs what the last action left for the event loop.
  void Settle();
  // Processes events until `done` holds (false after `timeoutMs`).
  bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);
  // Waits until no device has a settings write waiting (timer 2 has sent every deferred write).
  bool WritesSettled();
  // The active settings (active profile number aside) as the program holds them for the keyboard,
  // mouse or mousepad, and as the device stores them (its active profile's record from byte 1).
  std::vector<std::uint8_t> HeldSettings(sim::SimDeviceKind kind);
  std::vector<std::uint8_t> StoredSettings(sim::SimDeviceKind kind);
  // The text of text id `id` in the window's current language.
  QString Text(const char* id);
  // korvactl run beside the program with `arguments`: its request goes to the running window,
  // whose answer (exit code and output) comes back.
  ctl::CtlAnswer Korvactl(std::vector<std::string> arguments);

  // Every message box shown, as its text or text id; `answers` are taken in order (1 OK, 0
  // Cancel), OK when none is left.
  QStringList boxes;
  std::deque<int> answers;
  // The file the next file chooser returns (empty: the user cancels).
  QString chosenFile;

 private:
  app::AppOptions Options();

  QTemporaryDir home_;
  QTemporaryDir runtime_;
  std::unique_ptr<app::Application> app_;
};

}  // namespace korva::journey
