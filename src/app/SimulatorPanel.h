#pragma once
// SimulatorPanel: the "Simulated devices" window of the demo mode (--simulate). It stands in for the
// user at the USB port and at the devices: it plugs and unplugs the simulated keyboard, mouse,
// mousepad and headset and presses their buttons. It talks only to the simulated bus and headset
// chip; the program's watchers and synchronisation readers notice every change by themselves, as
// they would with real devices, so the panel never reaches into the main window.
//
// A plain Qt tool window, not built from the skin: it belongs to the demo, not to the product. It
// has no parent, so it stays on screen while the main window is hidden (the watchers hide the main
// window when the last device is unplugged, and the panel is then the way to plug one again).
//
// The status lines follow the bus and the chip by their change reports, not by looking: a panel
// whose devices change nothing wakes nothing, and a lighting effect that streams to the headset
// (whose LEDs the panel shows) refreshes it at most every kRefreshMs.
//
// UI thread only. The bus and the chip must outlive the panel.

#include <QWidget>
#include <array>
#include <atomic>
#include <functional>

#include "sim/SimDeviceKind.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace korva::sim {
class SimBus;
class SimulatedHeadsetChip;
}  // namespace korva::sim

namespace korva::app {

// The bus ids of the devices plugged at start-up.
struct SimulatedDeviceIds {
  int keyboard = 0;
  int mouse = 0;
  int mousepad = 0;
};

class SimulatorPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr char kTitle[] = "KORVA \u2014 simulated devices";
  static constexpr int kRefreshMs = 500;  // the shortest time between two refreshes for changes

  // `devices.keyboard` may be either keyboard model; the other model gets a device of its own when
  // it is first chosen and plugged.
  SimulatorPanel(sim::SimBus& bus, sim::SimulatedHeadsetChip& headset, SimulatedDeviceIds devices,
                 QWidget* parent = nullptr);
  ~SimulatorPanel() override;

  // Moves the panel next to `window`'s frame: to its right, else to its left, kept on the window's
  // screen.
  void PlaceBeside(const QWidget& window);

  // The bus id of the keyboard the panel plugs and unplugs now (it changes with the model).
  int KeyboardId() const { return keyboardId_; }

  // Reads the bus and the chip into the check boxes, buttons and status lines. Changes reported
  // while the panel is on screen bring it about (a hidden or minimised panel wakes nothing, and
  // catches up when it is shown again); every action of the panel calls it at once.
  void Refresh();
  // Whether reported changes refresh the panel (it is on screen).
  bool IsFollowing() const { return following_; }
  // How many times the panel was refreshed.
  int Refreshes() const { return refreshes_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildRows();
  void PlugKeyboard(bool plugged);
  void PlugDevice(int id, bool plugged);
  // `press` acts on the bus when `button` is clicked; the panel then shows the outcome.
  void OnClick(QPushButton* button, std::function<void()> press);
  // Follows changes while the panel is on screen, catching up when it comes back.
  void FollowWhileOnScreen();
  // A change of the bus or the chip, from any thread. After a refresh on screen the panel watches
  // for kRefreshMs and then refreshes once if anything changed meanwhile; a change outside such a
  // watch asks the UI thread for a refresh at once.
  void NoteChange();
  void RefreshForChange();  // UI thread, posted by NoteChange
  void LookForChanges();    // the watch's end

  sim::SimBus& bus_;
  sim::SimulatedHeadsetChip& headset_;
  // One device per keyboard model, indexed by the model number (0: 0x8901, 1: 0x7680); 0 = none yet.
  std::array<int, 2> keyboards_{};
  int keyboardId_ = 0;
  int mouseId_ = 0;
  int mousepadId_ = 0;

  QCheckBox* keyboardPlugged_ = nullptr;
  QComboBox* keyboardModel_ = nullptr;
  QPushButton* keyboardProfile_ = nullptr;
  QPushButton* keyboardSettings_ = nullptr;
  QLabel* keyboardStatus_ = nullptr;
  QCheckBox* mousePlugged_ = nullptr;
  QPushButton* mouseProfile_ = nullptr;
  QPushButton* mouseStage_ = nullptr;
  QPushButton* mouseSettings_ = nullptr;
  QPushButton* mouseClick_ = nullptr;
  QLabel* mouseStatus_ = nullptr;
  QCheckBox* mousepadPlugged_ = nullptr;
  QLabel* mousepadStatus_ = nullptr;
  QCheckBox* headsetPlugged_ = nullptr;
  QLabel* headsetStatus_ = nullptr;
  QTimer* watch_ = nullptr;  // single shot, kRefreshMs after a refresh on screen
  int busListener_ = 0;
  std::atomic<bool> watching_{false};
  std::atomic<bool> changeNoted_{false};
  bool following_ = false;
  int refreshes_ = 0;
};

}  // namespace korva::app
