#pragma once
// Settings are declared, not spelled: each program declares every value it
// keeps between runs once (name, type, default text and the settings key,
// that is the INI file, holding it), and code reads and writes a value only
// through its declaration. This header holds the declaration type, the keys
// of the suite's programs and the names every program shares; a program's own
// values sit in one header per program (the main program's in
// common/orielux_settings_keys.h, beside this one, because its libraries and
// analyses read them too).
#include <string>

// What a value holds; the stored text is always plain text ("%f" floats,
// decimal integers, "%06lx" colours, "%d %d %d %d" places, paths).
enum class SettingType {
  kText,
  kInteger,
  kFloat,   // "%f" (WriteSettingFloat), or "%0.5f" where its writer says so
  kFlag,    // written as a float: "1.000000" or "0.000000"
  kColour,  // hexadecimal RGB
  kPlace,   // window or bar place: integers separated by blanks
  kPath,    // file or folder; "." or "" means none
};

struct SettingKey {
  const char* name;         // the value name in the INI file
  SettingType type;
  const char* defaultText;  // what a reader gets when the value is missing
  const char* file;         // the settings key path naming the INI file
};

namespace settings_keys {

// The key shared by the suite's tools (Tools.ini); every program starts on it
// and switches to its own key before it reads a setting.
inline constexpr const char* kTools = "SOFTWARE\\Vantrel\\Tools";
// The programs' own keys.
inline constexpr const char* kOrielux = "SOFTWARE\\Vantrel\\Orielux\\5.00";
inline constexpr const char* kSkyvane = "SOFTWARE\\Vantrel\\Skyvane\\1.10";
inline constexpr const char* kLumora = "SOFTWARE\\Vantrel\\Lumora\\1.10";
inline constexpr const char* kHeatlens = "SOFTWARE\\Vantrel\\Heatlens\\1.10";
inline constexpr const char* kGeodex = "SOFTWARE\\Vantrel\\Geodex\\5.00";

// Names every program keeps on its own key (written through common/):
// the recent-file list "RecentFile0" ... "RecentFile9" (default "."), a
// program's install folder under its registration name, and the path of a
// helper program or located file under the name it was asked for ("@" or ""
// meaning none).
inline constexpr const char* kRecentFilePrefix = "RecentFile";
inline constexpr const char* kRecentFileDefault = ".";
std::string RecentFileName(int index);

}  // namespace settings_keys

// Reading and writing through a declaration, on the declared key.
std::string ReadSetting(const SettingKey& key);
// For values whose default depends on the machine (folders under the install
// folder): the declared default is empty and the reader gives its own.
std::string ReadSetting(const SettingKey& key, const std::string& defaultText);
int WriteSetting(const SettingKey& key, const std::string& text);
// "%f" floats and flags, as ReadSettingFloat/WriteSettingFloat store them.
float ReadSettingFloat(const SettingKey& key);
int WriteSettingFloat(const SettingKey& key, float value);
// 1 when the value exists on its key.
int HasSetting(const SettingKey& key);
