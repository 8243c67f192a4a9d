#include "Journey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <csignal>
#include <future>
#include <sys/resource.h>

#include "app/MainWnd.h"
#include "app/WindowTimers.h"
#include "ctl/RunningProgram.h"
#include "mouse/MouseImage.h"
#include "session/DeviceSession.h"
#include "session/KeyboardController.h"
#include "session/MouseController.h"
#include "session/MousepadController.h"
#include "mousepad/MousepadImage.h"
#include "sim/SimBus.h"
#include "sim/SimFirmware.h"
#include "sim/headset/SimulatedHeadsetChip.h"
#include "ui/Skin.h"
#include "ui/SkinWindow.h"

namespace korva::journey {

DiskFull::DiskFull() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  previous_ = limit.rlim_cur;
  // Writing past the limit raises SIGXFSZ, which ends the process unless ignored: then the write
  // fails with EFBIG, as a write to a full disk fails with ENOSPC.
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = 0;
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

DiskFull::~DiskFull() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(previous_);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previousHandler_);
}

void Journey::SetUp() {
  ASSERT_TRUE(home_.isValid() && runtime_.isValid());
  // The data folder comes from the environment, as for a user; a sub-folder, since the demo keeps
  // its devices' memory beside it.
  qputenv("KORVA_HOME", QString::fromStdString(DataFolder().string()).toUtf8());
  // No desktop backend: nothing here may change the desktop's pointer settings.
  qunsetenv("XDG_CURRENT_DESKTOP");
}

void Journey::TearDown() { Stop(); }

std::filesystem::path Journey::DataFolder() const {
  return std::filesystem::path(home_.path().toStdString()) / "KORVA";
}

app::AppOptions Journey::Options() {
  app::AppOptions options;
  options.commandLine.simulate = true;
  options.commandLine.noSimPanel = true;
  options.runtimeDir = runtime_.path();
  options.trayAvailable = true;
  options.watchSuspend = false;
  options.messageBox = [this](QWidget*, const QString& text) {
    boxes.append(text);
    if (answers.empty()) return 1;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  };
  options.chooseFile = [this](bool) -> std::optional<std::filesystem::path> {
    if (chosenFile.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosenFile.toStdString());
  };
  return options;
}

bool Journey::Start() {
  app_ = std::make_unique<app::Application>(Options());
  QString error;
  if (app_->Start(&error) != app::Application::StartResult::kRunning) {
    ADD_FAILURE() << "the program did not start: " << error.toStdString();
    return false;
  }
  // Arrivals: each device's tab shows and its read reached the session.
  const bool arrived = WaitFor(
      [this] {
        return Find("kb_tab").IsVisible() && Find("ms_tab").IsVisible() && Find("mp_tab").IsVisible() &&
               Find("hs_tab").IsVisible() && Session().Keyboard().Image().KeyCount() > 0 &&
               Session().Mouse().Model().image().info.bytes != mouse::MouseDeviceInfo{}.bytes;
      },
      20000);
  if (!arrived) {
    ADD_FAILURE() << "the simulated devices did not all arrive";
    return false;
  }
  // The start-up's own second reads of the keyboard and the mousepad (timers 11 and 12) replace
  // what the pages hold: a user's first click comes after them.
  const bool read = WaitFor(
      [this] { return !Window().IsTimerActive(app::kTimerKeyboardRead) && !Window().IsTimerActive(app::kTimerMousepadRead); },
      20000);
  if (!read) {
    ADD_FAILURE() << "the start-up reads did not run";
    return false;
  }
  return WritesSettled();
}

void Journey::Stop() {
  if (!app_) return;
  if (app::CMainWnd* window = app_->MainWindow()) {
    QSignalSpy finished(app_.get(), &app::Application::finished);
    window->MenuCommand(QStringLiteral("exit"), QStringLiteral("menu_exit_text"));
    EXPECT_EQ(finished.count(), 1) << "the program did not end from its menu";
  }
  app_.reset();
}

bool Journey::Restart() {
  Stop();
  return Start();
}

app::CMainWnd& Journey::Window() { return *app_->MainWindow(); }
session::DeviceSession& Journey::Session() { return Window().Session(); }
sim::SimBus& Journey::Bus() { return *app_->SimulatedBus(); }
sim::SimulatedHeadsetChip& Journey::Headset() { return *app_->SimulatedHeadset(); }

int Journey::DeviceId(sim::SimDeviceKind kind) {
  for (int id = 1; Bus().IsPlugged(id); ++id)
    if (Bus().Firmware(id).Kind() == kind) return id;
  ADD_FAILURE() << "no simulated device of that kind";
  return 1;
}

sim::SimFirmware& Journey::Firmware(sim::SimDeviceKind kind) { return Bus().Firmware(DeviceId(kind)); }

ui::Control Journey::Find(const QString& name) { return Window().FindControl(name); }

namespace {

// Where a click takes effect: a check box or an option reacts on its box and its text only, which
// may end well before the middle of a control stretched across its row.
QPoint ClickPoint(const QWidget& widget) {
  QStyleOption option;
  option.initFrom(&widget);
  if (qobject_cast<const QCheckBox*>(&widget))
    return widget.style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, &widget).center();
  if (qobject_cast<const QRadioButton*>(&widget))
    return widget.style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, &widget).center();
  return widget.rect().center();
}

}  // namespace

void Journey::Click(const char* name) { Click(QString::fromLatin1(name)); }

void Journey::Click(const QString& name) {
  QWidget* widget = Find(name).Widget();
  ASSERT_NE(widget, nullptr) << "no control " << name.toStdString();
  ASSERT_TRUE(widget->isVisible()) << name.toStdString() << " is not on screen: the user cannot click it";
  ASSERT_TRUE(widget->isEnabled()) << name.toStdString() << " is disabled: the click does nothing";
  QTest::mouseClick(widget, Qt::LeftButton, {}, ClickPoint(*widget));
  Settle();
}

void Journey::Settle() {
  // What the click started and left for the event loop (zero timers, posted events) runs, as it
  // would before the user's next action.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

void Journey::AddClickMacro(const QString& prefix) {
  for (const char* stem : {"_macro_btn_name_add", "_macro_btn_shubiao", "_macro_inset_leftkey_btn", "_macro_btn_save"})
    Click(prefix + QLatin1String(stem));
}

bool Journey::OnScreen(const QString& name) {
  const QWidget* widget = Find(name).Widget();
  return widget && widget->isVisible();
}

void Journey::ClickInPopup(const char* name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<ui::SkinWindow*>(top);
    if (!window || window == &Window() || !window->isVisible()) continue;
    QWidget* widget = window->FindControl(QString::fromLatin1(name)).Widget();
    if (!widget) continue;
    ASSERT_TRUE(widget->isVisible() && widget->isEnabled()) << name << " cannot be clicked";
    QTest::mouseClick(widget, Qt::LeftButton, {}, ClickPoint(*widget));
    Settle();
    return;
  }
  FAIL() << "no window on screen shows " << name;
}

void Journey::Choose(const char* name, int item) {
  QWidget* widget = Find(name).Widget();
  ASSERT_NE(widget, nullptr) << "no control " << name;
  ASSERT_TRUE(widget->isVisible() && widget->isEnabled()) << name << " cannot be used";
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    ASSERT_LT(item, combo->count()) << name;
    combo->setCurrentIndex(item);
    Settle();
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    ASSERT_LT(item, list->count()) << name;
    QListWidgetItem* row = list->item(item);
    list->scrollToItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    Settle();
  } else {
    FAIL() << name << " is neither a combo nor a list";
  }
}

void Journey::Slide(const char* name, int value) {
  auto* slider = qobject_cast<QSlider*>(Find(name).Widget());
  ASSERT_NE(slider, nullptr) << "no slider " << name;
  ASSERT_TRUE(slider->isVisible() && slider->isEnabled()) << name << " cannot be used";
  slider->setValue(value);
  Settle();
}

void Journey::Type(const char* name, const QString& text) {
  auto* edit = qobject_cast<QLineEdit*>(Find(name).Widget());
  ASSERT_NE(edit, nullptr) << "no edit " << name;
  ASSERT_TRUE(edit->isVisible() && edit->isEnabled()) << name << " cannot be used";
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
  Settle();
}

void Journey::PressKey(Qt::Key key) {
  QWidget* target = QApplication::focusWidget();
  if (!target || target->window() != &Window()) target = &Window();
  QTest::keyClick(target, key);
  Settle();
}

bool Journey::WaitFor(const std::function<bool()>& done, int timeoutMs) { return QTest::qWaitFor(done, timeoutMs); }

bool Journey::WritesSettled() {
  Settle();
  const bool settled = WaitFor([this] {
    for (DeviceKind kind : kAllDeviceKinds)
      if (Session().DeferredWritePending(kind)) return false;
    return true;
  });
  EXPECT_TRUE(settled) << "a deferred settings write never went out";
  return settled;
}

ctl::CtlAnswer Journey::Korvactl(std::vector<std::string> arguments) {
  ctl::CtlRequest request;
  request.arguments = std::move(arguments);
  request.workingFolder = home_.path().toStdString();
  const std::filesystem::path socket = ctl::ProgramSocketPath(runtime_.path().toStdString());
  // The window answers on this thread: the client waits on its own.
  auto answer = std::async(std::launch::async, [socket, line = ctl::EncodeRequest(request)] {
    return ctl::ForwardRequest(socket, line, std::chrono::seconds(10));
  });
  WaitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 15000);
  const ctl::Forwarded forwarded = answer.get();
  EXPECT_EQ(forwarded.status, ctl::ForwardStatus::kAnswered) << "the running program did not answer";
  return forwarded.answer;
}

std::vector<std::uint8_t> Journey::HeldSettings(sim::SimDeviceKind kind) {
  const auto fromByte1 = [](const auto& bytes) { return std::vector<std::uint8_t>(bytes.begin() + 1, bytes.end()); };
  switch (kind) {
    case sim::SimDeviceKind::kMouse:
      return fromByte1(Session().Mouse().Model().image().active.bytes);
    case sim::SimDeviceKind::kMousepad:
      return fromByte1(Session().Mousepad().Image().active.bytes);
    default:
      return fromByte1(Session().Keyboard().Image().active.bytes);
  }
}

std::vector<std::uint8_t> Journey::StoredSettings(sim::SimDeviceKind kind) {
  const sim::SimFirmware& firmware = Firmware(kind);
  const auto record = firmware.Record(firmware.ActiveProfile());
  const std::size_t size = HeldSettings(kind).size();
  return {record.begin() + 1, record.begin() + 1 + static_cast<std::ptrdiff_t>(size)};
}

QString Journey::Text(const char* id) { return Window().GetSkin().Text(QString::fromLatin1(id)); }

}  // namespace korva::journey
