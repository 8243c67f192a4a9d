// Walks every page and sub-page of the window, in Chinese and in English, the devices' runtime
// texts included (key legends, button labels, the profile lists), and fails on any text, item or
// tooltip that is a text id instead of the text it stands for.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "Journey.h"
#include "app/MainWnd.h"
#include "ui/Skin.h"

namespace korva::journey {
namespace {

using TextsJourney = Journey;

// The pages a user reaches: a device tab and, where it has them, its sub-pages.
struct Page {
  const char* deviceTab;
  const char* subTab;
};
constexpr Page kPages[] = {
    {"kb_tab", "kb_deng_Op_tab"}, {"kb_tab", "kb_macro_Op_tab"}, {"kb_tab", "kb_key_Op_tab"},
    {"ms_tab", "ms_rich_Op_tab"}, {"ms_tab", "ms_deng_Op_tab"},  {"ms_tab", "ms_key_Op_tab"},
    {"ms_tab", "ms_macro_Op_tab"}, {"ms_tab", "ms_cursor_Op_tab"}, {"mp_tab", nullptr},
    {"hs_tab", "hs_deng_Op_tab"}, {"hs_tab", "hs_voice_Op_tab"},
};

// Every text id shown by a widget on screen, with where it was seen.
QStringList TextIdsOnScreen(QWidget& window, const ui::Skin& skin, const char* page) {
  QStringList found;
  const auto check = [&](const QWidget* widget, const QString& text, const char* what) {
    if (!text.isEmpty() && skin.IsTextId(text))
      found.append(QStringLiteral("%1: %2 of %3 shows \"%4\"")
                       .arg(QLatin1String(page), QLatin1String(what),
                            widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                           : widget->objectName(),
                            text));
  };
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    check(widget, widget->toolTip(), "tooltip");
    if (auto* label = qobject_cast<QLabel*>(widget)) check(widget, label->text(), "text");
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) check(widget, button->text(), "text");
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) check(widget, edit->text(), "text");
    if (auto* combo = qobject_cast<QComboBox*>(widget))
      for (int i = 0; i < combo->count(); ++i) check(widget, combo->itemText(i), "item");
    if (auto* list = qobject_cast<QListWidget*>(widget))
      for (int i = 0; i < list->count(); ++i) check(widget, list->item(i)->text(), "row");
  }
  return found;
}

TEST_F(TextsJourney, NoPageShowsATextIdInEitherLanguage) {
  ASSERT_TRUE(Start());
  // A macro and a reassigned button: their names and labels are written at run time.
  Click("ms_tab");
  Click("ms_macro_Op_tab");
  Click("ms_macro_btn_name_add");
  Click("ms_key_Op_tab");
  Click("ms_key_3");
  Choose("ms_key_fct_combo", 6);
  PressKey(Qt::Key_F6);
  for (const char* language : {"Chinese", "English"}) {
    SCOPED_TRACE(language);
    for (const Page& page : kPages) {
      Click(page.deviceTab);
      if (page.subTab) Click(page.subTab);
      const QStringList found = TextIdsOnScreen(Window(), Window().GetSkin(), page.subTab ? page.subTab : page.deviceTab);
      EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    }
    Window().MenuCommand(QStringLiteral("lan"), QString());  // the menu's language item
  }
}

// The texts the pages write at run time follow a switch of language at once: button labels, the
// captured key's name, key legends and the macro's step rows.
TEST_F(TextsJourney, RuntimeTextsFollowALanguageSwitch) {
  ASSERT_TRUE(Start());
  Click("ms_tab");
  Click("ms_macro_Op_tab");
  AddClickMacro(QStringLiteral("ms"));
  Click("ms_key_Op_tab");
  Click("ms_key_3");
  Choose("ms_key_fct_combo", 6);
  PressKey(Qt::Key_Space);
  Click("kb_tab");
  Click("kb_key_Op_tab");
  Click("kb_key_64");
  Choose("kb_key_fct_combo", 1);
  PressKey(Qt::Key_Space);
  const QString chineseSpace = Text("keyboard_key_Space");

  Window().MenuCommand(QStringLiteral("lan"), QString());  // the menu's language item
  ASSERT_NE(Text("keyboard_key_Space"), chineseSpace) << "the language did not change";
  EXPECT_EQ(Find("kb_key_fct_edit_21").Text(), Text("keyboard_key_Space"));
  EXPECT_TRUE(Find("kb_key_64").ToolTip().contains(Text("keyboard_key_Space"))) << Find("kb_key_64").ToolTip().toStdString();
  Click("ms_tab");
  Click("ms_key_Op_tab");
  EXPECT_EQ(Find("ms_key_0").Text(), Text("mouse_key_left"));
  EXPECT_EQ(Find("ms_key_3").ToolTip(), Text("keyboard_key_Space"));
  EXPECT_EQ(Find("ms_key_fct_edit_21").Text(), Text("keyboard_key_Space"));
  Click("ms_macro_Op_tab");
  ASSERT_GT(Find("ms_Macro_list").ItemCount(), 0);
  EXPECT_TRUE(Find("ms_Macro_list").ItemText(0).startsWith(Text("mouse_key_left")))
      << Find("ms_Macro_list").ItemText(0).toStdString();
}


using NamesJourney = Journey;

// New profiles, copies, macros and headset profiles are named in the interface's language; the
// names given before stay; a long name shows its beginning in the rename field.
TEST_F(NamesJourney, NewNamesAreInTheInterfacesLanguage) {
  ASSERT_TRUE(Start());
  Window().MenuCommand(QStringLiteral("lan"), QString());  // English
  Click("ms_tab");
  Click("ms_deng_Op_tab");
  const QString first = Find("ms_deng_profile_combo").ItemText(0);
  Click("ms_profile_fun_spread_btn");
  Click("ms_pro_deng_add_btn");
  EXPECT_EQ(Find("ms_deng_profile_combo").ItemText(1), QStringLiteral("Profile 1"));
  Click("ms_pro_deng_copy_btn");
  EXPECT_EQ(Find("ms_deng_profile_combo").ItemText(2), QStringLiteral("Profile 1 copy"));
  auto* edit = qobject_cast<QLineEdit*>(Find("ms_deng_profile_name_edit").Widget());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->cursorPosition(), 0) << "the rename field shows the end of the name";
  EXPECT_EQ(Find("ms_deng_profile_combo").ItemText(0), first) << "a name given before changed";
  Click("ms_macro_Op_tab");
  Click("ms_macro_btn_name_add");
  EXPECT_EQ(Find("ms_MacroName_list").ItemText(0), QStringLiteral("Macro 1"));
  Click("hs_tab");
  Click("hs_voice_Op_tab");
  const int headsetProfiles = Find("head_device_profile_combo").ItemCount();
  Click("hs_pro_voice_add_btn");
  EXPECT_EQ(Find("head_device_profile_combo").ItemText(headsetProfiles), QStringLiteral("Profile 1"));

  Window().MenuCommand(QStringLiteral("lan"), QString());  // Chinese
  Click("kb_tab");
  Click("kb_macro_Op_tab");
  Click("kb_macro_btn_name_add");
  EXPECT_EQ(Find("kb_MacroName_list").ItemText(0), QStringLiteral("宏1"));
}

}  // namespace
}  // namespace korva::journey
