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


using HeadsetVoiceJourney = Journey;

// Volumes, the microphone, virtual 7.1 and a scene set on the voice page reach the headset and
// are kept in the selected headset profile: after a restart the headset gets them again.
TEST_F(HeadsetVoiceJourney, TheVoiceSettingsReachTheHeadsetAndComeBackAfterARestart) {
  ASSERT_TRUE(Start());
  Click("hs_tab");
  Click("hs_voice_Op_tab");
  // Virtual 7.1 is kept with the next change that saves the voice settings.
  const bool surround = !Find("hs_virtual_check").IsSelected();
  Click("hs_virtual_check");
  const int master = Find("hs_master_slider").Value() == 40 ? 41 : 40;
  Slide("hs_master_slider", master);
  const int mic = Find("hs_mic_vol_slider").Value() == 30 ? 31 : 30;
  Slide("hs_mic_vol_slider", mic);
  Click("hs_scenes_btn_2");
  EXPECT_TRUE(Find("hs_scenes_btn_2").IsSelected());
  const sim::SimHeadsetAudioState state = Headset().AudioState();
  EXPECT_EQ(state.masterVolume, master);
  EXPECT_EQ(state.micVolume, mic);
  EXPECT_EQ(state.virtual71On, surround);

  ASSERT_TRUE(Restart());
  EXPECT_TRUE(WaitFor([&] { return Headset().AudioState().masterVolume == master; }))
      << "the new run did not send the kept volume";
  EXPECT_EQ(Headset().AudioState().micVolume, mic);
  EXPECT_EQ(Headset().AudioState().virtual71On, surround);
  Click("hs_tab");
  Click("hs_voice_Op_tab");
  EXPECT_EQ(Find("hs_master_slider").Value(), master);
  EXPECT_EQ(Find("hs_virtual_check").IsSelected(), surround);
  EXPECT_TRUE(Find("hs_scenes_btn_2").IsSelected());
}

// A headset profile added and renamed on the voice page is listed again after a restart.
TEST_F(HeadsetVoiceJourney, AnAddedAndRenamedProfileIsListedAfterARestart) {
  ASSERT_TRUE(Start());
  Click("hs_tab");
  Click("hs_voice_Op_tab");
  const int count = Find("head_device_profile_combo").ItemCount();
  Click("hs_pro_voice_add_btn");
  ASSERT_EQ(Find("head_device_profile_combo").ItemCount(), count + 1);
  Type("hs_voice_profile_name_edit", QStringLiteral("Quiet"));
  Click("hs_voice_profile_edit_save_btn");
  EXPECT_EQ(Find("head_device_profile_combo").ItemText(count), QStringLiteral("Quiet"));

  ASSERT_TRUE(Restart());
  Click("hs_tab");
  Click("hs_voice_Op_tab");
  ASSERT_EQ(Find("head_device_profile_combo").ItemCount(), count + 1);
  EXPECT_EQ(Find("head_device_profile_combo").ItemText(count), QStringLiteral("Quiet"));
  EXPECT_EQ(Find("head_device_profile_combo").CurSel(), count) << "the selection was not kept";
}

}  // namespace
}  // namespace korva::journey
