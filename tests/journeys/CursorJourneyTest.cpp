// Journeys through the mouse's cursor-macro page: shots stepped through with the arrows, edited,
// saved to the mouse and found again after a restart.

#include <filesystem>

#include "Journey.h"
#include "sim/SimBus.h"
#include "sim/SimFirmware.h"

namespace korva::journey {
namespace {

using CursorJourney = Journey;

// The arrows step from the shot last shown, also after its editor was closed by a click on it.
TEST_F(CursorJourney, TheArrowsStepOnAfterTheEditorWasClosed) {
  ASSERT_TRUE(Start());
  Click("ms_tab");
  Click("ms_cursor_Op_tab");
  Click("ms_bullet_op_3");
  EXPECT_EQ(Find("bullet_select_index").Text(), QStringLiteral("4"));
  Click("ms_bullet_op_3");  // the shot in the editor: the editor closes
  EXPECT_FALSE(Find("cursor_edit_layout").IsEnabled());

  Click("bullet_selected_next");
  EXPECT_EQ(Find("bullet_select_index").Text(), QStringLiteral("5"));
  EXPECT_TRUE(Find("cursor_edit_layout").IsEnabled());
  EXPECT_TRUE(Find("ms_bullet_op_4").IsSelected());
  Click("bullet_selected_prev");
  Click("bullet_selected_prev");
  EXPECT_EQ(Find("bullet_select_index").Text(), QStringLiteral("3"));
}

// A shot's delay typed and saved reaches the mouse's cursor-macro memory and is shown again after
// a restart.
TEST_F(CursorJourney, AnEditedShotIsOnTheMouseAndBackAfterARestart) {
  ASSERT_TRUE(Start());
  Click("ms_tab");
  Click("ms_cursor_Op_tab");
  Click("ms_bullet_op_2");
  const std::vector<std::uint8_t> before = Firmware(sim::SimDeviceKind::kMouse).CursorMacroMemory();
  Type("ms_cursor_delay_eidt", QStringLiteral("120"));
  // A save the mouse refuses says so.
  constexpr std::uint8_t kWriteCursorMacros = 0x17;
  Bus().RefuseCommand(DeviceId(sim::SimDeviceKind::kMouse), kWriteCursorMacros, 0xFF, 1000);
  boxes.clear();
  Click("ms_bulletdate_save_btn");
  EXPECT_EQ(boxes, QStringList{QStringLiteral("message_text_upload_failed")});
  EXPECT_EQ(Firmware(sim::SimDeviceKind::kMouse).CursorMacroMemory(), before);
  Bus().RefuseCommand(DeviceId(sim::SimDeviceKind::kMouse), kWriteCursorMacros, 0xFF, 0);

  boxes.clear();
  Click("ms_bulletdate_save_btn");
  EXPECT_TRUE(OnScreen(QStringLiteral("setting_progress"))) << "no \"Writing to the device\" notice";
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(WaitFor([&] { return Firmware(sim::SimDeviceKind::kMouse).CursorMacroMemory() != before; }))
      << "the save sent nothing the mouse stored";

  ASSERT_TRUE(Restart());
  Click("ms_tab");
  Click("ms_cursor_Op_tab");
  Click("ms_bullet_op_2");
  EXPECT_EQ(Find("ms_cursor_delay_eidt").Text(), QStringLiteral("120"));
  EXPECT_NE(Firmware(sim::SimDeviceKind::kMouse).CursorMacroMemory(), before);
}


using CursorImportJourney = Journey;

// A pattern exported and imported into another pattern brings its shots there; after a restart
// the other pattern still has them.
TEST_F(CursorImportJourney, AnExportedPatternImportedIntoAnotherBringsItsShots) {
  ASSERT_TRUE(Start());
  Click("ms_tab");
  Click("ms_cursor_Op_tab");
  Click("ms_bullet_op_1");
  Type("ms_cursor_delay_eidt", QStringLiteral("80"));
  chosenFile = QString::fromStdString((DataFolder().parent_path() / "pattern.cur").string());
  Click("ms_bulletdate_export_btn");
  ASSERT_TRUE(std::filesystem::is_regular_file(chosenFile.toStdString()));

  Click("ms_gun_op_2");
  Click("ms_bullet_op_1");
  ASSERT_NE(Find("ms_cursor_delay_eidt").Text(), QStringLiteral("80"));
  boxes.clear();
  Click("ms_bulletdate_import_btn");
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char(' ')).toStdString();
  Click("ms_bullet_op_1");
  EXPECT_EQ(Find("ms_cursor_delay_eidt").Text(), QStringLiteral("80"));

  ASSERT_TRUE(Restart());
  Click("ms_tab");
  Click("ms_cursor_Op_tab");
  Click("ms_gun_op_2");
  Click("ms_bullet_op_1");
  EXPECT_EQ(Find("ms_cursor_delay_eidt").Text(), QStringLiteral("80"));
}

}  // namespace
}  // namespace korva::journey
