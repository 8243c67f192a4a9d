// Journeys through the profile panel of every store: a profile added, renamed, exported, copied,
// deleted, chosen and imported with the panel's buttons; what is chosen is on the device, and the
// list is the same after a restart. One table row per store.

#include <QFile>
#include <algorithm>
#include <filesystem>

#include "Journey.h"
#include "keyboard/KeyboardImage.h"
#include "mouse/MouseImage.h"
#include "session/DeviceSession.h"
#include "session/KeyboardController.h"
#include "session/MouseController.h"
#include "sim/SimFirmware.h"

namespace korva::journey {
namespace {

struct StoreRow {
  const char* name;
  const char* deviceTab;
  const char* subTab;  // the page that shows the store's panel (none on the mousepad)
  const char* device;  // "kb", "ms", "mp"
  const char* kind;    // "deng" (light) or "key"
  const char* extension;
  sim::SimDeviceKind sim;
};
constexpr StoreRow kStores[] = {
    {"keyboard_light", "kb_tab", "kb_deng_Op_tab", "kb", "deng", "led", sim::SimDeviceKind::kKeyboard},
    {"keyboard_key", "kb_tab", "kb_key_Op_tab", "kb", "key", "pro", sim::SimDeviceKind::kKeyboard},
    {"mouse_light", "ms_tab", "ms_deng_Op_tab", "ms", "deng", "led", sim::SimDeviceKind::kMouse},
    {"mouse_key", "ms_tab", "ms_key_Op_tab", "ms", "key", "pro", sim::SimDeviceKind::kMouse},
    {"mousepad_light", "mp_tab", nullptr, "mp", "deng", "led", sim::SimDeviceKind::kMousepad},
};

void PrintTo(const StoreRow& row, std::ostream* out) { *out << row.name; }

class ProfileJourney : public Journey, public ::testing::WithParamInterface<StoreRow> {
 protected:
  // "<device>_<kind><stem>", "<device>_pro_<kind><stem>" and "<device><stem>" names of the panel.
  QString Own(const char* stem) const {
    return QStringLiteral("%1_%2%3").arg(QLatin1String(GetParam().device), QLatin1String(GetParam().kind),
                                         QLatin1String(stem));
  }
  QString Button(const char* stem) const {
    return QStringLiteral("%1_pro_%2%3").arg(QLatin1String(GetParam().device), QLatin1String(GetParam().kind),
                                             QLatin1String(stem));
  }
  ui::Control Combo() { return Find(Own("_profile_combo")); }
  void OpenPanel() {
    Click(GetParam().deviceTab);
    if (GetParam().subTab) Click(GetParam().subTab);
    Click(QString::fromLatin1(GetParam().device) + QStringLiteral("_profile_fun_spread_btn"));
  }
  void ChooseProfile(int index) { Choose(Own("_profile_combo").toLatin1().constData(), index); }
  // What the chosen profile put into the program is what the device holds.
  void ExpectDeviceHoldsTheProfile() {
    ASSERT_TRUE(WritesSettled());
    if (QLatin1String(GetParam().kind) == QLatin1String("deng")) {
      EXPECT_EQ(StoredSettings(GetParam().sim), HeldSettings(GetParam().sim));
      return;
    }
    const auto onDevice = Firmware(GetParam().sim).Bank(0);
    if (GetParam().sim == sim::SimDeviceKind::kKeyboard) {
      const auto& bank = Session().Keyboard().Image().banks[0];
      const std::size_t sent = 3 * Session().Keyboard().Image().KeyCount();
      EXPECT_TRUE(std::equal(bank.begin(), bank.begin() + static_cast<std::ptrdiff_t>(sent), onDevice.begin()));
    } else {
      EXPECT_EQ(Session().Mouse().Model().image().banks[0].bytes, onDevice);
    }
  }
};

TEST_P(ProfileJourney, ThePanelsButtonsWorkOnTheListTheDeviceAndAfterARestart) {
  ASSERT_TRUE(Start());
  OpenPanel();
  ASSERT_EQ(Combo().ItemCount(), 1);

  Click(Button("_add_btn"));
  ASSERT_EQ(Combo().ItemCount(), 2);
  EXPECT_EQ(Combo().CurSel(), 1);
  ExpectDeviceHoldsTheProfile();

  // The rename row shows after a switch of sub-page; otherwise its pencil button opens it.
  if (!Find(Own("_profile_edit")).IsVisible()) Click(Button("_edit_btn"));
  Type(Own("_profile_name_edit").toLatin1().constData(), QStringLiteral("FPS"));
  Click(Own("_profile_edit_save_btn"));
  EXPECT_EQ(Combo().ItemText(1), QStringLiteral("FPS"));

  const QString exported = QString::fromStdString((DataFolder().parent_path() / "exported.").string()) +
                           QLatin1String(GetParam().extension);
  chosenFile = exported;
  Click(Button("_export_btn"));
  EXPECT_TRUE(QFile::exists(exported));

  Click(Button("_copy_btn"));
  ASSERT_EQ(Combo().ItemCount(), 3);
  EXPECT_EQ(Combo().CurSel(), 2);
  Click(Button("_sub_btn"));
  EXPECT_EQ(boxes, QStringList{QStringLiteral("message_text_12")}) << "the delete is not confirmed first";
  ASSERT_EQ(Combo().ItemCount(), 2);

  ChooseProfile(0);
  ExpectDeviceHoldsTheProfile();
  boxes.clear();
  Click(Button("_import_btn"));
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char(' ')).toStdString();
  ExpectDeviceHoldsTheProfile();

  ASSERT_TRUE(Restart());
  OpenPanel();
  ASSERT_EQ(Combo().ItemCount(), 2);
  EXPECT_EQ(Combo().ItemText(1), QStringLiteral("FPS"));
  ChooseProfile(1);
  ExpectDeviceHoldsTheProfile();
}

// An application linked with the panel's check box (the program chosen in the file dialog) is
// named on the row and kept over a restart; the cross removes the link. A file that cannot be run
// is refused with a message.
TEST_P(ProfileJourney, AnApplicationIsLinkedKeptAndUnlinked) {
  ASSERT_TRUE(Start());
  OpenPanel();
  const QString check = Own("_profile_link_check");
  chosenFile = QString::fromStdString((DataFolder().parent_path() / "notes.txt").string());
  QFile notes(chosenFile);
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.close();
  boxes.clear();
  Click(check);
  EXPECT_EQ(boxes, QStringList{QStringLiteral("message_text_link_not_executable")});
  EXPECT_FALSE(Find(check).IsSelected());

  chosenFile = QStringLiteral("/bin/sh");
  boxes.clear();
  Click(check);
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(Find(check).IsSelected());
  EXPECT_TRUE(OnScreen(Own("_profile_link_edit")));
  EXPECT_EQ(Find(Own("_profile_link_edit")).Text(), QStringLiteral("sh"));

  ASSERT_TRUE(Restart());
  OpenPanel();
  EXPECT_TRUE(Find(check).IsSelected()) << "the link was not kept";
  EXPECT_EQ(Find(Own("_profile_link_edit")).Text(), QStringLiteral("sh"));
  Click(Own("_profile_link_btn"));
  EXPECT_FALSE(Find(check).IsSelected());
  ASSERT_TRUE(Restart());
  OpenPanel();
  EXPECT_FALSE(Find(check).IsSelected()) << "the removed link came back";
}

// A full disk: adding, renaming and copying are refused with the store's message and the list and
// its files stay as they were.
TEST_P(ProfileJourney, AFullDiskRefusesTheChangeAndKeepsTheList) {
  ASSERT_TRUE(Start());
  OpenPanel();
  const QString first = Combo().ItemText(0);
  const std::filesystem::path folder = DataFolder() / GetParam().device;
  const auto listing = [&folder] {
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file()) files.emplace_back(entry.path().filename().string(), entry.file_size());
    std::sort(files.begin(), files.end());
    return files;
  };
  const auto before = listing();
  const QStringList refused{QStringLiteral("message_text_profile_write_failed")};
  {
    DiskFull full;
    boxes.clear();
    Click(Button("_add_btn"));
    EXPECT_EQ(boxes, refused) << "add";
    boxes.clear();
    Click(Button("_copy_btn"));
    EXPECT_EQ(boxes, refused) << "copy";
    if (!Find(Own("_profile_edit")).IsVisible()) Click(Button("_edit_btn"));
    Type(Own("_profile_name_edit").toLatin1().constData(), QStringLiteral("FPS"));
    boxes.clear();
    Click(Own("_profile_edit_save_btn"));
    EXPECT_EQ(boxes, refused) << "rename";
  }
  EXPECT_EQ(Combo().ItemCount(), 1);
  EXPECT_EQ(Combo().ItemText(0), first);
  EXPECT_EQ(listing(), before);
}

INSTANTIATE_TEST_SUITE_P(Stores, ProfileJourney, ::testing::ValuesIn(kStores),
                         [](const ::testing::TestParamInfo<StoreRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva::journey
