#pragma once
// The program's settings: text values under one key per program, kept as an
// INI file per key in the user's configuration folder. Nothing here
// interprets a value; each caller owns its value names and defaults.
#include <string>

// The running program's settings key, set once at start-up before any
// setting is read. Starts as the key the suite's tools share.
extern char SettingsKey[256];
void SetSettingsKey(const char* key);

// The INI file that holds the values of a key:
//   "SOFTWARE\Vantrel\Orielux\5.00" -> <config>/Vantrel/Orielux-5.00.ini
//   "SOFTWARE\Vantrel\Tools"        -> <config>/Vantrel/Tools.ini
// A leading "SOFTWARE" is dropped; the first remaining part names the
// folder and the others, joined by '-', the file. A key of one part gives
// <config>/<part>.ini. <config> is $XDG_CONFIG_HOME (or ~/.config).
std::string SettingsFileForKey(const std::string& key);
// The same file name relative to the configuration folder ("Vantrel/Tools.ini").
std::string SettingsFileNameForKey(const std::string& key);

// Value names may hold '/' and '\' (paths of located files and programs);
// they are escaped so that the INI file keeps them as one flat name.
std::string EscapeValueName(const std::string& name);
std::string UnescapeValueName(const std::string& escaped);

// Reads a value of a key into the buffer: 1 when read. A missing key or
// value, or a value that does not fit the buffer (bufferSize counts the
// terminating NUL), copies the default (cut to fit) and gives 0.
int ReadRegistryValue(const char* keyPath, const char* valueName, char* buffer,
                      const char* defaultText, int bufferSize);
// Writes a text value: 1 when written, 0 when the file could not be written.
int WriteRegistryValue(const char* keyPath, const char* valueName, const char* text);

// The same on the running program's key (SettingsKey).
int ReadSettingString(const char* valueName, char* buffer, const char* defaultText, int bufferSize);
int WriteSettingString(const char* valueName, const char* text);
// Convenience for new code: the value, or the default when it is missing.
std::string ReadSettingText(const std::string& valueName, const std::string& defaultText);
// 1 when the value exists on the running program's key.
int HasSetting(const std::string& valueName);

// Floats are stored as "%f" text (six decimals, always with a '.').
float ReadSettingFloat(const char* valueName, float defaultValue);
int WriteSettingFloat(const char* valueName, float value);

// "%f" in the C locale whatever the process locale is.
std::string FormatFloatFixed6(double value);
// The standard text-to-number conversion in the C locale: leading white
// space skipped, the longest number prefix converted, 0.0 when there is none.
double TextToDouble(const char* text);
