// Journeys through the restore buttons: what the defaults hold reaches the device's memory (after
// the deferred write), so a re-plug or a restart shows the defaults, not the lighting before.

#include <algorithm>
#include <span>

#include "Journey.h"
#include "keyboard/KeyboardImage.h"
#include "mouse/MouseImage.h"
#include "session/DeviceSession.h"
#include "session/KeyboardController.h"
#include "session/MouseController.h"
#include "sim/SimBus.h"
#include "sim/SimFirmware.h"

namespace korva::journey {
namespace {

struct RestoreRow {
  const char* name;
  const char* deviceTab;
  const char* lightTab;
  const char* brightness;
  const char* moreButton;  // opens the panel's row of profile buttons
  const char* restoreButton;
  sim::SimDeviceKind device;
};
constexpr RestoreRow kRestoreRows[] = {
    {"keyboard", "kb_tab", "kb_deng_Op_tab", "kb_deng_light_slider", "kb_profile_fun_spread_btn",
     "kb_deng_profile_restore_btn", sim::SimDeviceKind::kKeyboard},
    {"mouse", "ms_tab", "ms_deng_Op_tab", "ms_deng_light_slider", "ms_profile_fun_spread_btn",
     "ms_deng_profile_restore_btn", sim::SimDeviceKind::kMouse},
};

class RestoreJourney : public Journey, public ::testing::WithParamInterface<RestoreRow> {
 protected:
  std::vector<std::uint8_t> HeldSettings() { return Journey::HeldSettings(GetParam().device); }
  std::vector<std::uint8_t> StoredSettings() { return Journey::StoredSettings(GetParam().device); }
};

TEST_P(RestoreJourney, TheRestoredLightingIsWhatTheDeviceStores) {
  ASSERT_TRUE(Start());
  Click(GetParam().deviceTab);
  Click(GetParam().lightTab);
  const std::vector<std::uint8_t> defaults = StoredSettings();
  const int brightness = Find(GetParam().brightness).Value();
  Slide(GetParam().brightness, brightness > 3 ? brightness - 3 : brightness + 3);
  ASSERT_TRUE(WritesSettled());
  ASSERT_NE(StoredSettings(), defaults) << "the brightness never reached the device";

  Click(GetParam().moreButton);
  // Asked first: Cancel changes nothing.
  answers = {0};
  boxes.clear();
  Click(GetParam().restoreButton);
  EXPECT_EQ(boxes, QStringList{QStringLiteral("message_text_restore_confirm")});
  ASSERT_TRUE(WritesSettled());
  EXPECT_NE(Find(GetParam().brightness).Value(), brightness) << "a cancelled restore restored";
  Click(GetParam().restoreButton);
  ASSERT_TRUE(WritesSettled());
  EXPECT_EQ(StoredSettings(), HeldSettings()) << "the restored settings were not written to the device";
  EXPECT_EQ(Find(GetParam().brightness).Value(), brightness);

  ASSERT_TRUE(Restart());
  Click(GetParam().deviceTab);
  Click(GetParam().lightTab);
  EXPECT_EQ(Find(GetParam().brightness).Value(), brightness) << "the lighting before the restore came back";
}

void PrintTo(const RestoreRow& row, std::ostream* out) { *out << row.name; }

INSTANTIATE_TEST_SUITE_P(Panels, RestoreJourney, ::testing::ValuesIn(kRestoreRows),
                         [](const ::testing::TestParamInfo<RestoreRow>& info) { return std::string(info.param.name); });

using RestoreAllJourney = Journey;

// "Restore all defaults" from the skin picker's menu: every device's memory holds its defaults.
TEST_F(RestoreAllJourney, EveryDeviceStoresItsDefaults) {
  ASSERT_TRUE(Start());
  const auto settingsOf = [this](sim::SimDeviceKind kind) {
    const sim::SimFirmware& firmware = Firmware(kind);
    return firmware.Record(firmware.ActiveProfile());
  };
  Click("kb_tab");
  Click("kb_deng_Op_tab");
  const int keyboardBrightness = Find("kb_deng_light_slider").Value();
  Slide("kb_deng_light_slider", keyboardBrightness > 3 ? keyboardBrightness - 3 : keyboardBrightness + 3);
  Click("ms_tab");
  Click("ms_deng_Op_tab");
  const int mouseBrightness = Find("ms_deng_light_slider").Value();
  Slide("ms_deng_light_slider", mouseBrightness > 3 ? mouseBrightness - 3 : mouseBrightness + 3);
  ASSERT_TRUE(WritesSettled());
  const auto keyboardChanged = settingsOf(sim::SimDeviceKind::kKeyboard);
  const auto mouseChanged = settingsOf(sim::SimDeviceKind::kMouse);

  // Asked first: Cancel changes nothing.
  answers = {0};
  boxes.clear();
  Click("skinbtn");
  ClickInPopup("menu_restore");
  ASSERT_TRUE(WritesSettled());
  EXPECT_EQ(boxes, QStringList{QStringLiteral("message_text_restore_all_confirm")});
  EXPECT_EQ(settingsOf(sim::SimDeviceKind::kKeyboard), keyboardChanged) << "a cancelled restore restored";
  EXPECT_EQ(settingsOf(sim::SimDeviceKind::kMouse), mouseChanged);
  Click("skinbtn");
  ClickInPopup("menu_restore");
  ASSERT_TRUE(WritesSettled());
  EXPECT_EQ(boxes.size(), 3) << "the result is told after the reset";
  EXPECT_NE(settingsOf(sim::SimDeviceKind::kKeyboard), keyboardChanged);
  EXPECT_NE(settingsOf(sim::SimDeviceKind::kMouse), mouseChanged);

  ASSERT_TRUE(Restart());
  Click("kb_tab");
  Click("kb_deng_Op_tab");
  EXPECT_EQ(Find("kb_deng_light_slider").Value(), keyboardBrightness);
  Click("ms_tab");
  Click("ms_deng_Op_tab");
  EXPECT_EQ(Find("ms_deng_light_slider").Value(), mouseBrightness);
}

}  // namespace
}  // namespace korva::journey
