// Journeys through the headset's voice and lighting pages and korvactl beside the running window.

#include <QFile>

#include "Journey.h"
#include "sim/headset/SimulatedHeadsetChip.h"

namespace korva::journey {
namespace {

using HeadsetJourney = Journey;

// The notice of settings the headset did not take follows the latest sends: it goes once the same
// setting is taken, and a headset plugged in again, which takes everything, shows none.
TEST_F(HeadsetJourney, TheNotAppliedNoticeClearsWhenTheHeadsetTakesTheSettings) {
  ASSERT_TRUE(Start());
  Click("hs_tab");
  Click("hs_voice_Op_tab");
  const int master = Find("hs_master_slider").Value();
  Headset().SetRefuseCall("SetSpeakerMasterVolume", true);
  Slide("hs_master_slider", master > 10 ? master - 5 : master + 5);
  EXPECT_TRUE(Find("hs_voice_unapplied_layout").IsVisible()) << "a refused volume is not reported";
  Headset().SetRefuseCall("SetSpeakerMasterVolume", false);
  Slide("hs_master_slider", master);
  EXPECT_FALSE(Find("hs_voice_unapplied_layout").IsVisible()) << "the notice stays once the volume was taken";

  Headset().SetRefuseCall("SetSpeakerMasterVolume", true);
  Slide("hs_master_slider", master > 10 ? master - 5 : master + 5);
  ASSERT_TRUE(Find("hs_voice_unapplied_layout").IsVisible());
  Headset().SetPresent(false);
  ASSERT_TRUE(WaitFor([&] { return !Find("hs_tab").IsVisible(); }));
  Headset().SetRefuseCall("SetSpeakerMasterVolume", false);
  Headset().SetPresent(true);
  ASSERT_TRUE(WaitFor([&] { return Find("hs_tab").IsVisible(); }));
  Click("hs_tab");
  Click("hs_voice_Op_tab");
  EXPECT_FALSE(Find("hs_voice_unapplied_layout").IsVisible());
}

// korvactl's headset lighting goes through the running window into the selected headset profile;
// a profile that cannot be written is a failure, not a success.
TEST_F(HeadsetJourney, KorvactlReportsAHeadsetLightingTheProfileCouldNotKeep) {
  ASSERT_TRUE(Start());
  const ctl::CtlAnswer done = Korvactl({"--simulate", "set", "headset", "lighting", "2"});
  EXPECT_EQ(done.exitCode, 0) << done.err;
  ctl::CtlAnswer refused;
  {
    DiskFull full;
    refused = Korvactl({"--simulate", "set", "headset", "lighting", "3"});
  }
  EXPECT_NE(refused.exitCode, 0) << "a lighting the profile did not keep was reported as set: " << refused.out;
  EXPECT_FALSE(refused.err.empty());

  ASSERT_TRUE(Restart());
  const ctl::CtlAnswer shown = Korvactl({"--simulate", "show", "headset", "--json"});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_NE(shown.out.find("\"mode\" : 2"), std::string::npos) << shown.out;
}

}  // namespace
}  // namespace korva::journey
