// Journeys through the mouse's performance page: sensitivity stages, report rate, lift height,
// indicator colour and the device profile, set with the page's controls, are what the mouse stores
// and what a restart shows.

#include "Journey.h"
#include "mouse/MouseImage.h"
#include "sim/SimBus.h"
#include "sim/SimFirmware.h"

namespace korva::journey {
namespace {

using MouseJourney = Journey;

TEST_F(MouseJourney, ThePerformanceSettingsAreOnTheMouseAndBackAfterARestart) {
  ASSERT_TRUE(Start());
  Click("ms_tab");
  Click("ms_rich_Op_tab");
  const int stage2 = Find("ms_DPI2_slider").Value() == 30 ? 31 : 30;
  Slide("ms_DPI2_slider", stage2);
  const int rate = Find("ms_report_fct_combo").CurSel() == 1 ? 2 : 1;
  Choose("ms_report_fct_combo", rate);
  const int lift = Find("ms_sensor_height_slider").Value() == 1 ? 2 : 1;
  Slide("ms_sensor_height_slider", lift);
  Click("ms_DPI_color_btn_3");
  ASSERT_TRUE(WritesSettled());
  EXPECT_EQ(StoredSettings(sim::SimDeviceKind::kMouse), HeldSettings(sim::SimDeviceKind::kMouse));
  const std::vector<std::uint8_t> held = HeldSettings(sim::SimDeviceKind::kMouse);

  ASSERT_TRUE(Restart());
  EXPECT_EQ(HeldSettings(sim::SimDeviceKind::kMouse), held);
  Click("ms_tab");
  Click("ms_rich_Op_tab");
  EXPECT_EQ(Find("ms_DPI2_slider").Value(), stage2);
  EXPECT_EQ(Find("ms_report_fct_combo").CurSel(), rate);
  EXPECT_EQ(Find("ms_sensor_height_slider").Value(), lift);
}

// Another device profile chosen on the page becomes the mouse's active profile; the page shows its
// stages, and a restart finds the mouse on it.
TEST_F(MouseJourney, ADeviceProfileChosenOnThePageIsTheMousesActiveProfile) {
  ASSERT_TRUE(Start());
  Click("ms_tab");
  Click("ms_rich_Op_tab");
  Click("ms_profile_2");
  ASSERT_TRUE(WritesSettled());
  EXPECT_TRUE(WaitFor([&] { return Firmware(sim::SimDeviceKind::kMouse).ActiveProfile() == 2; }));
  const int stage1 = Find("ms_DPI1_slider").Value() == 20 ? 21 : 20;
  Slide("ms_DPI1_slider", stage1);
  ASSERT_TRUE(WritesSettled());
  EXPECT_EQ(Firmware(sim::SimDeviceKind::kMouse).Record(2)[mouse::MouseActiveSettings::kStageOffsets[0]], stage1)
      << "the stage went into another profile's record";

  ASSERT_TRUE(Restart());
  Click("ms_tab");
  Click("ms_rich_Op_tab");
  EXPECT_TRUE(Find("ms_profile_2").IsSelected());
  EXPECT_EQ(Find("ms_DPI1_slider").Value(), stage1);
}


using MouseResetJourney = Journey;

// The mouse's factory reset asks first (Cancel sends nothing), then resets the mouse and says so,
// and the page shows the desktop values the reset set, also once the mouse was read again.
TEST_F(MouseResetJourney, TheFactoryResetAsksThenResetsAndShowsWhatItSet) {
  ASSERT_TRUE(Start());
  Click("ms_tab");
  Click("ms_rich_Op_tab");
  Click("ms_gunlun_speed_up_btn");
  ASSERT_TRUE(WritesSettled());
  const int resets = Firmware(sim::SimDeviceKind::kMouse).RestoreCount();

  answers = {0};
  boxes.clear();
  Click("ms_one_profile_default");
  EXPECT_EQ(boxes, QStringList{QStringLiteral("message_text_factory_reset_confirm")});
  EXPECT_EQ(Firmware(sim::SimDeviceKind::kMouse).RestoreCount(), resets) << "a cancelled reset reached the mouse";

  boxes.clear();
  Bus().ClearRequests(DeviceId(sim::SimDeviceKind::kMouse));
  Click("ms_one_profile_default");
  EXPECT_EQ(boxes, (QStringList{QStringLiteral("message_text_factory_reset_confirm"),
                                QStringLiteral("message_text_factory_reset_done")}));
  EXPECT_EQ(Firmware(sim::SimDeviceKind::kMouse).RestoreCount(), resets + 1);
  EXPECT_EQ(Find("ms_gunlun_speed_edit").Text(), QStringLiteral("3"));
  // The mouse announces its reset and is read again (its settings read, command 0x05, runs on the
  // UI thread with the page's refresh); the page still shows what the reset set.
  constexpr std::uint8_t kReadSettings = 0x05;
  ASSERT_TRUE(WaitFor([&] {
    for (const sim::SimRequest& request : Bus().Requests(DeviceId(sim::SimDeviceKind::kMouse)))
      if (request.bytes[3] == kReadSettings) return true;
    return false;
  })) << "the mouse was not read again after its reset";
  ASSERT_TRUE(WritesSettled());
  EXPECT_EQ(Find("ms_gunlun_speed_edit").Text(), QStringLiteral("3"));
}

}  // namespace
}  // namespace korva::journey
