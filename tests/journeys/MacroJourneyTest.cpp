// Journeys through the keyboard's and the mouse's macro pages: a macro added, given steps through
// the editor's buttons, saved, and found again after a restart; a library that cannot be written
// says so and keeps what it held. Each journey runs on both pages (a row per device).

#include <QFile>

#include "Journey.h"
#include "common/DeviceKind.h"
#include "macro/MacroFiles.h"
#include "macro/MacroStepEdits.h"

namespace korva::journey {
namespace {

struct MacroPageRow {
  const char* name;
  const char* deviceTab;
  const char* macroTab;
  DeviceKind kind;
};
constexpr MacroPageRow kMacroPages[] = {
    {"keyboard", "kb_tab", "kb_macro_Op_tab", DeviceKind::kKeyboard},
    {"mouse", "ms_tab", "ms_macro_Op_tab", DeviceKind::kMouse},
};

// Mouse list items of the insert buttons: 2b is button b's press, 2b + 1 its release.
constexpr int kLeftPress = 0;
constexpr int kRightPress = 2;
constexpr int kRightRelease = 3;

class MacroJourney : public Journey, public ::testing::WithParamInterface<MacroPageRow> {
 protected:
  QString Name(const char* stem) const { return QString::fromLatin1(GetParam().deviceTab).left(2) + QString::fromLatin1(stem); }
  ui::Control Control(const char* stem) { return Find(Name(stem)); }
  void ClickOn(const char* stem) { Click(Name(stem)); }
  void OpenPage() {
    Click(GetParam().deviceTab);
    Click(GetParam().macroTab);
  }
  macro::MacroLibrary Library() const {
    return {DataFolder() / (GetParam().kind == DeviceKind::kKeyboard ? "kb" : "ms"), GetParam().kind};
  }
  std::filesystem::path IndexFile() const {
    return Library().folder / (GetParam().kind == DeviceKind::kKeyboard ? "kbMacro.ini" : "msMacro.ini");
  }
  std::vector<macro::MacroAction> SavedSteps(const std::string& name) {
    const Result<std::vector<macro::MacroAction>> steps = macro::LoadMacro(Library(), name);
    EXPECT_TRUE(steps.ok()) << steps.error().ToString();
    return steps ? steps.value() : std::vector<macro::MacroAction>{};
  }
  static QByteArray Contents(const std::filesystem::path& file) {
    QFile f(QString::fromStdString(file.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The mouse step of list item `item`, as an insert button makes it.
  static void ExpectStep(const macro::MacroAction& step, int item) {
    const std::optional<macro::MacroAction> expected = macro::InsertedMouseStep(item, 0);
    ASSERT_TRUE(expected);
    EXPECT_EQ(step.kind, expected->kind) << "item " << item;
    EXPECT_EQ(step.code, expected->code) << "item " << item;
  }
};

// "Click" on a button's row inserts the whole click (press, then release) and every row stays; a
// press inserted with a step selected goes right after that step; the steps are on disk after the
// save and in the editor after a restart.
TEST_P(MacroJourney, InsertedMouseStepsLandWhereChosenAndSurviveARestart) {
  ASSERT_TRUE(Start());
  OpenPage();
  ClickOn("_macro_btn_name_add");
  ASSERT_EQ(Control("_MacroName_list").ItemCount(), 1);
  const std::string name = Control("_MacroName_list").ItemText(0).toStdString();

  ClickOn("_macro_btn_shubiao");
  ASSERT_TRUE(Control("_MacroMouseEvent").IsVisible());
  EXPECT_FALSE(OnScreen(Name("_tab_macro_edit"))) << "the inserts take the step editor's place";
  ClickOn("_macro_inset_rightkey_btn");
  EXPECT_EQ(Control("_Macro_list").ItemCount(), 2) << "a click is a press and a release";
  for (const char* row : {"_macro_inset_leftkey_tab", "_macro_inset_rightkey_tab", "_macro_inset_moudlekey_tab",
                          "_macro_inset_forwardkey_tab", "_macro_inset_backkey_tab"})
    EXPECT_TRUE(Control(row).IsVisible()) << row << " was hidden by the click";

  Choose(Name("_Macro_list").toLatin1().constData(), 0);
  ClickOn("_macro_inset_leftkeydown_btn");
  ClickOn("_macro_btn_save");
  ClickOn("_macro_btn_shubiao");
  EXPECT_FALSE(OnScreen(Name("_MacroMouseEvent")));
  EXPECT_TRUE(OnScreen(Name("_tab_macro_edit"))) << "the step editor did not come back";
  const std::vector<macro::MacroAction> steps = SavedSteps(name);
  ASSERT_EQ(steps.size(), 3u);
  ExpectStep(steps[0], kRightPress);
  ExpectStep(steps[1], kLeftPress);
  ExpectStep(steps[2], kRightRelease);

  ASSERT_TRUE(Restart());
  OpenPage();
  Choose(Name("_MacroName_list").toLatin1().constData(), 0);
  EXPECT_EQ(Control("_Macro_list").ItemCount(), 3);
}

// A library that cannot be written (a full disk) refuses the change with a message and keeps
// every file as it was.
TEST_P(MacroJourney, AFailedWriteIsReportedAndChangesNothing) {
  ASSERT_TRUE(Start());
  OpenPage();
  ClickOn("_macro_btn_name_add");
  const QString first = Control("_MacroName_list").ItemText(0);
  const QByteArray index = Contents(IndexFile());
  ASSERT_FALSE(index.isEmpty());
  boxes.clear();
  {
    DiskFull full;
    ClickOn("_macro_btn_name_add");
    EXPECT_EQ(boxes, QStringList{QStringLiteral("message_text_macro_write_failed")});
    EXPECT_EQ(Control("_MacroName_list").ItemCount(), 1);

    boxes.clear();
    Type(Name("_macro_edit_macroname").toLatin1().constData(), QStringLiteral("Jump"));
    ClickOn("_macro_btn_savemacroname");
    EXPECT_EQ(boxes, QStringList{QStringLiteral("message_text_macro_write_failed")});
    EXPECT_EQ(Control("_MacroName_list").ItemText(0), first);
  }
  EXPECT_EQ(Contents(IndexFile()), index);
  EXPECT_EQ(macro::LoadMacroIndex(Library()).value(), std::vector<std::string>{first.toStdString()});
}

// Keys typed while recording become the macro's steps; a step moved down and another deleted, the
// macro renamed, all after a restart as left; then the macro deleted (after a confirmation).
TEST_P(MacroJourney, ARecordedMacroIsEditedRenamedAndDeleted) {
  ASSERT_TRUE(Start());
  OpenPage();
  ClickOn("_macro_btn_name_add");
  if (Control("_macro_mouse_click").IsSelected()) ClickOn("_macro_mouse_click");  // keys only
  ClickOn("_macro_btn_redio");
  PressKey(Qt::Key_A);
  PressKey(Qt::Key_B);
  ClickOn("_macro_btn_redio");
  ASSERT_EQ(Control("_Macro_list").ItemCount(), 4) << "A and B, each pressed and released";
  Choose(Name("_Macro_list").toLatin1().constData(), 0);
  ClickOn("_macro_btn_down");  // A's press after A's release
  Choose(Name("_Macro_list").toLatin1().constData(), 3);
  ClickOn("_macro_btn_delete");  // B's release
  ClickOn("_macro_btn_save");
  const std::string name = Control("_MacroName_list").ItemText(0).toStdString();
  const std::vector<macro::MacroAction> steps = SavedSteps(name);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].code, steps[1].code) << "A's release and press";
  EXPECT_EQ(steps[0].down, 0);
  EXPECT_NE(steps[1].down, 0);
  EXPECT_NE(steps[2].code, steps[0].code) << "B's press";

  Type(Name("_macro_edit_macroname").toLatin1().constData(), QStringLiteral("Reload"));
  ClickOn("_macro_btn_savemacroname");
  EXPECT_EQ(Control("_MacroName_list").ItemText(0), QStringLiteral("Reload"));

  ASSERT_TRUE(Restart());
  OpenPage();
  ASSERT_EQ(Control("_MacroName_list").ItemCount(), 1);
  EXPECT_EQ(Control("_MacroName_list").ItemText(0), QStringLiteral("Reload"));
  Choose(Name("_MacroName_list").toLatin1().constData(), 0);
  EXPECT_EQ(Control("_Macro_list").ItemCount(), 3);
  EXPECT_EQ(SavedSteps("Reload").size(), 3u);

  boxes.clear();
  ClickOn("_macro_btn_name_sub");
  EXPECT_EQ(boxes, QStringList{QStringLiteral("message_text_4")}) << "the delete is not confirmed first";
  EXPECT_EQ(Control("_MacroName_list").ItemCount(), 0);
  EXPECT_TRUE(macro::LoadMacroIndex(Library()).value().empty());
}

void PrintTo(const MacroPageRow& row, std::ostream* out) { *out << row.name; }

INSTANTIATE_TEST_SUITE_P(Pages, MacroJourney, ::testing::ValuesIn(kMacroPages),
                         [](const ::testing::TestParamInfo<MacroPageRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva::journey
