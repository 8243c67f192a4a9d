// Journeys through the mouse's performance page: sensitivity stages, report rate, lift height,
// indicator colour and the device profile, set with the page's controls, are what the mouse stores
// and what a restart shows.

#include "Journey.h"
#include "mouse/MouseImage.h"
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

}  // namespace
}  // namespace korva::journey
