#pragma once
// Fixed names and values of the application shell, in one place.

#include <QtGlobal>

namespace korva::app {

inline constexpr char kWindowTitle[] = "KORVA DRIVER";  // main window title and tray tip
inline constexpr char kMainWindowSkin[] = "XML_MAIN";
inline constexpr char kMenuSkin[] = "menu.xml";
inline constexpr char kChineseLanguageFile[] = "lan_cn.xml";  // the language at start
inline constexpr char kEnglishLanguageFile[] = "lan_en.xml";
inline constexpr char kTrayIconImage[] = "common/logo.png";  // skin-relative

// The maker's web site, opened by the skin picker's "menu_website".
inline constexpr char kMakerWebsite[] = "https://www.korva.example/";

// "main.ini" in the base data folder: the stored background choice.
inline constexpr char kMainIniFile[] = "main.ini";
inline constexpr char kSkinImageSection[] = "SKINIMAGE";

// Selected colour of every colour palette at start.
inline constexpr quint32 kPaletteStartColour = 0xFF0199CB;

// Firmware updates: the device makers ship their updaters for another system, so an updater is
// started only where one is installed in the program folder; otherwise the user is told plainly
// that this program does not update firmware.
inline constexpr char kUpdateUnavailableTextId[] = "message_text_firmware_update_unavailable";
// "Restore all defaults" asks before it resets anything.
inline constexpr char kRestoreAllConfirmTextId[] = "message_text_restore_all_confirm";
// An updater that is there but cannot be started ("%1" = file).
inline constexpr char kUpdaterFailedTextId[] = "message_text_updater_failed";

}  // namespace korva::app
