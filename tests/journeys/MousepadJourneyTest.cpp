// Journeys through the mousepad's page: its device profile chosen on the page is the mousepad's
// active profile, with that profile's lighting, and a restart finds it so.

#include "Journey.h"
#include "sim/SimFirmware.h"

namespace korva::journey {
namespace {

using MousepadJourney = Journey;

TEST_F(MousepadJourney, ADeviceProfileChosenOnThePageIsTheMousepadsActiveProfile) {
  ASSERT_TRUE(Start());
  Click("mp_tab");
  const int profile = Find("mp_deng_combo_profile").CurSel() == 2 ? 3 : 2;
  Choose("mp_deng_combo_profile", profile);
  ASSERT_TRUE(WritesSettled());
  EXPECT_TRUE(WaitFor([&] { return Firmware(sim::SimDeviceKind::kMousepad).ActiveProfile() == profile; }));
  Slide("mp_deng_light_slider", 4);
  ASSERT_TRUE(WritesSettled());
  EXPECT_EQ(StoredSettings(sim::SimDeviceKind::kMousepad), HeldSettings(sim::SimDeviceKind::kMousepad))
      << "the brightness went into another profile's record";

  ASSERT_TRUE(Restart());
  Click("mp_tab");
  EXPECT_EQ(Find("mp_deng_combo_profile").CurSel(), profile);
  EXPECT_EQ(Find("mp_deng_light_slider").Value(), 4);
}

}  // namespace
}  // namespace korva::journey
