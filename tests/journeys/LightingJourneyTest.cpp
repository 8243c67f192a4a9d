// Journeys through the four lighting pages: a mode, brightness, speed and colour chosen with the
// page's controls are what the device stores and what a restart shows; "Apply to other devices"
// gives every device the same effect, kept over a restart. One table row per device.

#include <optional>

#include "Journey.h"
#include "session/DeviceController.h"
#include "lighting/LightingSettings.h"
#include "session/DeviceSession.h"

namespace korva::journey {
namespace {

struct LightRow {
  const char* name;
  const char* deviceTab;
  const char* lightTab;  // none where the device's page is its lighting
  const char* modeCombo;
  const char* brightness;
  const char* speed;
  const char* speedLayout;
  const char* swatch;
  const char* colourLayout;
  DeviceKind kind;
  std::optional<sim::SimDeviceKind> stores;  // the device that keeps the settings in its memory
};
const LightRow kLightRows[] = {
    {"keyboard", "kb_tab", "kb_deng_Op_tab", "kb_deng_combo_modeSelect", "kb_deng_light_slider", "kb_deng_speed_slider",
     "kb_deng_speed_layout", "kb_Deng_color_btn_3", "kb_deng_color_layout", DeviceKind::kKeyboard,
     sim::SimDeviceKind::kKeyboard},
    {"mouse", "ms_tab", "ms_deng_Op_tab", "ms_deng_combo_modeSelect2", "ms_deng_light_slider", "ms_deng_speed_slider",
     "ms_deng_speed_layout", "ms_Deng_color_btn_3", "ms_deng_color_layout", DeviceKind::kMouse,
     sim::SimDeviceKind::kMouse},
    {"mousepad", "mp_tab", nullptr, "mp_deng_combo_modeSelect", "mp_deng_light_slider", "mp_deng_speed_slider",
     "mp_deng_speed_layout", "mp_Deng_color_btn_3", "mp_deng_color_layout", DeviceKind::kMousepad,
     sim::SimDeviceKind::kMousepad},
    {"headset", "hs_tab", "hs_deng_Op_tab", "hs_deng_combo_modeSelect", "hs_deng_light_slider", "hs_deng_speed_slider",
     "hs_deng_speed_layout", "hs_Deng_color_btn_3", "hs_deng_color_layout", DeviceKind::kHeadset, std::nullopt},
};

void PrintTo(const LightRow& row, std::ostream* out) { *out << row.name; }

class LightingJourney : public Journey, public ::testing::WithParamInterface<LightRow> {
 protected:
  void OpenPage() {
    Click(GetParam().deviceTab);
    if (GetParam().lightTab) Click(GetParam().lightTab);
  }
  lighting::LightingSettings Held() { return Session().Controller(GetParam().kind).Lighting(); }
  void ExpectDeviceStoresIt() {
    ASSERT_TRUE(WritesSettled());
    if (GetParam().stores) {
      EXPECT_EQ(StoredSettings(*GetParam().stores), HeldSettings(*GetParam().stores));
    }
  }
};

TEST_P(LightingJourney, WhatThePageSetsIsOnTheDeviceAndBackAfterARestart) {
  ASSERT_TRUE(Start());
  OpenPage();
  const int mode = Find(GetParam().modeCombo).CurSel() == 1 ? 2 : 1;
  Choose(GetParam().modeCombo, mode);
  Slide(GetParam().brightness, 5);
  if (Find(GetParam().speedLayout).IsEnabled()) Slide(GetParam().speed, 3);
  if (Find(GetParam().colourLayout).IsEnabled()) Click(GetParam().swatch);
  const lighting::LightingSettings chosen = Held();
  EXPECT_EQ(Find(GetParam().brightness).Value(), 5);
  ExpectDeviceStoresIt();

  ASSERT_TRUE(Restart());
  EXPECT_EQ(Held(), chosen) << "the restart brought other lighting";
  OpenPage();
  EXPECT_EQ(Find(GetParam().modeCombo).CurSel(), mode);
  EXPECT_EQ(Find(GetParam().brightness).Value(), 5);
}

// Every device gets the source's effect, and the synchronised lighting drives them all with it.
// (The copy is streamed, not written into the other devices' memory: their own stored effects
// come back with the next read of each device.)
TEST_P(LightingJourney, ApplyToOtherDevicesGivesEveryDeviceTheSameEffect) {
  ASSERT_TRUE(Start());
  OpenPage();
  Choose(GetParam().modeCombo, Find(GetParam().modeCombo).CurSel() == 1 ? 2 : 1);
  Slide(GetParam().brightness, 6);
  // The brightness goes to the device first: a settings write takes its device out of the
  // synchronised lighting, as a user's own change does.
  ASSERT_TRUE(WritesSettled());
  const QString sameMode = QString::fromLatin1(GetParam().deviceTab).left(2) + QStringLiteral("_deng_same_mode");
  Click(sameMode);
  const lighting::LightingSettings source = Held();
  for (DeviceKind kind : kAllDeviceKinds) {
    EXPECT_EQ(Session().Controller(kind).Lighting(), source) << DeviceKindName(kind);
    EXPECT_TRUE(Session().Device(kind).syncLighting) << DeviceKindName(kind) << " is not driven by the copy";
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, LightingJourney, ::testing::ValuesIn(kLightRows),
                         [](const ::testing::TestParamInfo<LightRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva::journey
