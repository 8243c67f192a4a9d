// Journeys through the keyboard's key page and the mouse's button page: a key or button opened on
// the picture, given a function on the panel, saved to the device, and found again after a restart.
// The two pages share the function panel, so each journey runs on both (a row per device).

#include <QTest>
#include <array>

#include "Journey.h"
#include "app/MainWnd.h"
#include "mouse/MouseImage.h"
#include "session/DeviceSession.h"
#include "session/MouseController.h"
#include "sim/SimBus.h"
#include "sim/SimFirmware.h"

namespace korva::journey {
namespace {

using sim::SimDeviceKind;

// What differs between the two pages for the same journey.
struct KeyPage {
  const char* name;
  const char* deviceTab;
  const char* macroTab;
  const char* keyTab;
  SimDeviceKind device;
  int picture;      // the key or button opened: kb_key_64 is A, ms_key_3 the forward button
  int bankEntry;    // its entry in the device's bank
  int keyKind;      // the kind combo's item that captures a key
  int macroKind;    // the kind combo's item of a macro
};

constexpr KeyPage kPages[] = {
    {"keyboard", "kb_tab", "kb_macro_Op_tab", "kb_key_Op_tab", SimDeviceKind::kKeyboard, 64, 64, 1, 9},
    {"mouse", "ms_tab", "ms_macro_Op_tab", "ms_key_Op_tab", SimDeviceKind::kMouse, 3, 3, 6, 9},
};

class KeyJourney : public Journey, public ::testing::WithParamInterface<KeyPage> {
 protected:
  QString Prefixed(const char* stem) const {
    return QString::fromLatin1(GetParam().deviceTab).left(2) + QString::fromLatin1(stem);
  }
  QString KeyName() const { return Prefixed("_key_") + QString::number(GetParam().picture); }
  void ClickPrefixed(const char* stem) { Click(Prefixed(stem)); }
  void ChoosePrefixed(const char* stem, int item) { Choose(Prefixed(stem).toLatin1().constData(), item); }
  std::array<std::uint8_t, 3> EntryOnDevice() {
    const sim::SimFirmware& firmware = Firmware(GetParam().device);
    const auto bank = firmware.Bank(firmware.ActiveProfile());
    const auto at = static_cast<std::size_t>(3 * GetParam().bankEntry);
    return {bank[at], bank[at + 1], bank[at + 2]};
  }
  void OpenKey() {
    Click(GetParam().deviceTab);
    Click(GetParam().keyTab);
    Click(KeyName());
    ASSERT_TRUE(Find(Prefixed("_tab_function")).IsVisible()) << "the function panel did not open";
  }
};

// The capture stays armed after an assignment: each further key typed reassigns the key, so a user
// who typed the wrong key types the right one next without clicking the key cap again.
TEST_P(KeyJourney, EveryKeyTypedWhileCapturingReassignsTheKey) {
  ASSERT_TRUE(Start());
  OpenKey();
  ChoosePrefixed("_key_fct_combo", GetParam().keyKind);
  PressKey(Qt::Key_F5);
  EXPECT_EQ(Find(KeyName()).Text(), Text("keyboard_key_F5"));
  PressKey(Qt::Key_F6);
  EXPECT_EQ(Find(KeyName()).Text(), Text("keyboard_key_F6")) << "the second key typed was not taken";
  EXPECT_EQ(Find(Prefixed("_key_fct_edit_21")).Text(), Text("keyboard_key_F6")) << "the key field shows a text id";
  ClickPrefixed("_key_butt_prosave");
  EXPECT_EQ(EntryOnDevice(), (std::array<std::uint8_t, 3>{0x20, 0x00, 0x3F})) << "F6's usage";
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char(' ')).toStdString();

  ASSERT_TRUE(Restart());
  Click(GetParam().deviceTab);
  Click(GetParam().keyTab);
  EXPECT_EQ(Find(KeyName()).Text(), Text("keyboard_key_F6"));
  EXPECT_EQ(EntryOnDevice(), (std::array<std::uint8_t, 3>{0x20, 0x00, 0x3F}));
}

// The play-back mode chosen for a macro is stored with the assignment.
TEST_P(KeyJourney, TheChosenPlaybackModeIsStoredWithTheMacro) {
  ASSERT_TRUE(Start());
  Click(GetParam().deviceTab);
  Click(GetParam().macroTab);
  AddClickMacro(Prefixed(""));
  OpenKey();
  ChoosePrefixed("_key_fct_combo", GetParam().macroKind);
  ChoosePrefixed("_key_fct_combo_23", 0);
  ChoosePrefixed("_key_fct_combo_24", 2);
  const std::vector<std::uint8_t> macrosBefore = Firmware(GetParam().device).MacroMemory();
  ClickPrefixed("_key_butt_prosave");
  EXPECT_EQ(EntryOnDevice(), (std::array<std::uint8_t, 3>{0x70, 0x00, 0x02}));
  EXPECT_NE(Firmware(GetParam().device).MacroMemory(), macrosBefore) << "the macro did not reach the device";

  ASSERT_TRUE(Restart());
  OpenKey();
  EXPECT_EQ(Find(Prefixed("_key_fct_combo_24")).CurSel(), 2);
  EXPECT_EQ(EntryOnDevice(), (std::array<std::uint8_t, 3>{0x70, 0x00, 0x02}));
}

void PrintTo(const KeyPage& page, std::ostream* out) { *out << page.name; }

INSTANTIATE_TEST_SUITE_P(Pages, KeyJourney, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<KeyPage>& info) { return std::string(info.param.name); });


using MouseKeyProfileJourney = Journey;

// Choosing another key profile while a button is open closes the editor and ends its key capture
// (its entry belonged to the bank that was replaced), and the buttons show the chosen profile,
// which is loaded into bank 0 whatever device profile the mouse has active.
TEST_F(MouseKeyProfileJourney, ChoosingAKeyProfileClosesTheEditorAndShowsTheProfile) {
  ASSERT_TRUE(Start());
  Click("ms_tab");
  Click("ms_key_Op_tab");
  const QString forward = Find("ms_key_3").Text();
  // The first profile: button 3 does the middle click.
  Click("ms_key_3");
  Choose("ms_key_fct_combo", 1);
  Choose("ms_key_fct_combo_11", 1);
  Click("ms_key_butt_prosave");
  const QString middle = Text("mouse_key_middle");
  ASSERT_EQ(Find("ms_key_3").Text(), middle);

  // A second profile starts from the defaults.
  Click("ms_profile_fun_spread_btn");
  Click("ms_pro_key_add_btn");
  ASSERT_TRUE(WaitFor([&] { return Find("ms_key_profile_combo").ItemCount() == 2; }));
  EXPECT_EQ(Find("ms_key_3").Text(), forward);

  // Button 3 open for a key typed: choosing the first profile closes it, and a key typed then
  // changes nothing.
  Click("ms_key_3");
  Choose("ms_key_fct_combo", 6);
  Choose("ms_key_profile_combo", 0);
  EXPECT_FALSE(Find("ms_tab_function").IsVisible()) << "the editor of the replaced bank stays open";
  PressKey(Qt::Key_F7);
  EXPECT_EQ(Find("ms_key_3").Text(), middle) << "the capture of the closed editor took a key";
  const auto bank0 = Firmware(sim::SimDeviceKind::kMouse).Bank(0);
  EXPECT_EQ(bank0[9], 0x10);
  EXPECT_EQ(bank0[10], 0x04);

  // With the mouse on its second device profile, a key profile still shows what it loads (bank 0).
  Choose("ms_key_profile_combo", 1);
  ASSERT_TRUE(Bus().PressProfileButton(DeviceId(sim::SimDeviceKind::kMouse)));
  ASSERT_TRUE(WaitFor([&] { return Session().Mouse().Model().image().active.bytes[0] == 1; }));
  Choose("ms_key_profile_combo", 0);
  EXPECT_EQ(Find("ms_key_3").Text(), middle) << "the buttons show the active bank, not the profile";
}


using MouseKeySaveJourney = Journey;

// A macro block the mouse refuses makes the save fail with a message: its buttons would play a
// macro it does not hold.
TEST_F(MouseKeySaveJourney, AMacroBlockTheMouseRefusedIsReported) {
  constexpr std::uint8_t kWriteMacroMemory = 0x15;
  ASSERT_TRUE(Start());
  Click("ms_tab");
  Click("ms_macro_Op_tab");
  AddClickMacro(QStringLiteral("ms"));
  Click("ms_key_Op_tab");
  Click("ms_key_3");
  Choose("ms_key_fct_combo", 9);
  Choose("ms_key_fct_combo_23", 0);
  boxes.clear();
  Bus().RefuseCommand(DeviceId(sim::SimDeviceKind::kMouse), kWriteMacroMemory, 0xFF, 1000);
  Click("ms_key_butt_prosave");
  EXPECT_EQ(boxes, QStringList{QStringLiteral("message_text_upload_failed")});
}

}  // namespace
}  // namespace korva::journey
