#include "platform/ForegroundProviders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <cmath>
#include <filesystem>

#include "tests/platform/PrivateBus.h"

namespace korva::platform {
namespace {

// Calls SetActiveWindow(pid) as a desktop helper does, from its own connection; the answer is
// dispatched by this thread's event loop, which runs while waiting.
bool CallSetActiveWindow(const QDBusConnection& helper, const QVariant& pid) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kForegroundService), QString::fromLatin1(kForegroundObject),
      QString::fromLatin1(kForegroundInterface), QStringLiteral("SetActiveWindow"));
  call << pid;
  QDBusPendingCall pending = helper.asyncCall(call, 10000);
  QElapsedTimer timer;
  timer.start();
  while (!pending.isFinished() && timer.elapsed() < 15000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return pending.isFinished() && !pending.isError();
}

TEST(DBusForegroundApplication, HelpersReportTheActiveWindowOverTheSessionBus) {
  PrivateBus bus;
  if (bus.Address().isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
  const QDBusConnection program =
      QDBusConnection::connectToBus(bus.Address(), QStringLiteral("korva-program"));
  const QDBusConnection helper = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("korva-helper"));
  ASSERT_TRUE(program.isConnected());
  ASSERT_TRUE(helper.isConnected());

  DBusForegroundApplication provider;
  ASSERT_TRUE(provider.Register(program));
  EXPECT_EQ(provider.ForegroundApplication(), "") << "nothing reported yet";

  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const auto pid = static_cast<uint>(getpid());
  const struct {
    const char* name;
    QVariant pid;
    std::string expected;
  } rows[] = {
      {"a window of this process", QVariant(pid), self},
      {"the desktop itself (pid 0)", QVariant(0u), ""},
      {"a process that does not exist", QVariant(0x7FFFFFF0u), ""},
      {"a window again", QVariant(pid), self},
      // Script engines (a KWin script) send their numbers as int32 or double.
      {"as int32", QVariant(static_cast<int>(pid)), self},
      {"negative int32", QVariant(-1), ""},
      {"as double", QVariant(static_cast<double>(pid)), self},
      {"a fraction", QVariant(pid + 0.5), ""},
      {"not a number", QVariant(std::nan("")), ""},
      {"as double again", QVariant(static_cast<double>(pid)), self},
  };
  for (const auto& row : rows) {
    ASSERT_TRUE(CallSetActiveWindow(helper, row.pid)) << row.name;
    EXPECT_EQ(provider.ForegroundApplication(), row.expected) << row.name;
  }

  // A second program on the same bus cannot take the name.
  DBusForegroundApplication second;
  const QDBusConnection other = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("korva-second"));
  EXPECT_FALSE(second.Register(other));
  QDBusConnection::disconnectFromBus(QStringLiteral("korva-second"));
}

TEST(DBusForegroundApplication, NoBusNoProvider) {
  DBusForegroundApplication provider;
  EXPECT_FALSE(provider.Register(QDBusConnection(QStringLiteral("korva-no-such-connection"))));
}

}  // namespace
}  // namespace korva::platform

namespace korva::platform {
namespace {

// Which provider a session tries first: the X11 display on X11, the desktop helpers' D-Bus
// interface on Wayland (where the X11 display sees only XWayland's windows), or what
// KORVA_FOREGROUND forces.
TEST(ForegroundProviderChoice, EachSessionTriesItsProvidersInItsOrder) {
  using enum ForegroundKind;
  struct Row {
    const char* what;
    ForegroundSession session;
    std::vector<ForegroundKind> order;
  };
  const Row rows[] = {
      {"X11 session", {QString(), false}, {kX11, kDBus}},
      {"Wayland session (GNOME, KDE, sway)", {QString(), true}, {kDBus, kX11}},
      {"forced x11 on Wayland", {QStringLiteral("x11"), true}, {kX11}},
      {"forced dbus on X11", {QStringLiteral("dbus"), false}, {kDBus}},
      {"forced none", {QStringLiteral("none"), false}, {}},
      {"an unknown forced value is ignored", {QStringLiteral("sway"), true}, {kDBus, kX11}},
  };
  for (const Row& row : rows) EXPECT_EQ(ForegroundProviderOrder(row.session), row.order) << row.what;
}

TEST(ForegroundProviderChoice, TheSessionIsReadFromTheEnvironment) {
  struct Row {
    const char* what;
    const char* sessionType;     // XDG_SESSION_TYPE, null: unset
    const char* waylandDisplay;  // WAYLAND_DISPLAY, null: unset
    const char* forced;          // KORVA_FOREGROUND, null: unset
    bool wayland;
    const char* expectedForced;
  };
  const Row rows[] = {
      {"plain X11", "x11", nullptr, nullptr, false, ""},
      {"Wayland by session type", "wayland", nullptr, nullptr, true, ""},
      {"Wayland by its display alone", nullptr, "wayland-0", nullptr, true, ""},
      {"forced, any letter case", "x11", nullptr, "DBus", false, "dbus"},
  };
  const auto set = [](const char* name, const char* value) {
    if (value)
      qputenv(name, value);
    else
      qunsetenv(name);
  };
  const QByteArray saved[] = {qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"), qgetenv("KORVA_FOREGROUND")};
  for (const Row& row : rows) {
    set("XDG_SESSION_TYPE", row.sessionType);
    set("WAYLAND_DISPLAY", row.waylandDisplay);
    set("KORVA_FOREGROUND", row.forced);
    const ForegroundSession session = ForegroundSession::FromEnvironment();
    EXPECT_EQ(session.wayland, row.wayland) << row.what;
    EXPECT_EQ(session.forced, QString::fromLatin1(row.expectedForced)) << row.what;
  }
  set("XDG_SESSION_TYPE", saved[0].isEmpty() ? nullptr : saved[0].constData());
  set("WAYLAND_DISPLAY", saved[1].isEmpty() ? nullptr : saved[1].constData());
  set("KORVA_FOREGROUND", saved[2].isEmpty() ? nullptr : saved[2].constData());
}

}  // namespace
}  // namespace korva::platform
