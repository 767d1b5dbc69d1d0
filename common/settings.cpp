/*
 * Keeps settings as text in INI files, one file for each registry-style key path. A call turns the
 * key into a file name and the value name into an escaped one, then opens its own QSettings on
 * that file. Functions that take only a value name use the process-wide SettingsKey, so
 * SetSettingsKey must come before them if another file is wanted; those taking a SettingKey carry
 * their own path and ignore it. Floats pass through the same text functions, written with six
 * decimals.
 */
#include "common/settings.h"
#include "common/c_number_text.h"
#include "common/settings_keys.h"
#include "common/text_compare.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

char SettingsKey[256] = "SOFTWARE\\Vantrel\\Tools";  // settings_keys::kTools

// Keys are cut to 255 characters; strncpy adds no terminator when the source fills the space,
// hence the explicit one. A null key becomes empty, which selects Settings.ini.
void SetSettingsKey(const char* key) {
  std::strncpy(SettingsKey, key ? key : "", sizeof(SettingsKey) - 1);
  SettingsKey[sizeof(SettingsKey) - 1] = '\0';
}

namespace {

// A key part made safe as one file-name component.
std::string SafePart(const std::string& part) {
  std::string out;
  for (unsigned char c : part) {
    // Different keys can end up as the same name: "a:b" and "a*b" both give "a_b".
    out += (std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ' ' || c == '+') ? char(c) : '_';
  }
  // As path components these two would mean the folder itself and its parent.
  if (out == "." || out == "..") out = "_";
  return out;
}

std::string ConfigFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // Without a location from Qt the folder is .config under HOME, or under the current folder when
  // HOME is unset.
  if (dir.isEmpty()) {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config";
  }
  return dir.toStdString();
}

// Latin-1 maps each byte to one character and back, so names pass through unchanged whatever bytes
// they hold.
QString QtValueName(const char* valueName) {
  return QString::fromLatin1(EscapeValueName(valueName ? valueName : ""));
}

}  // namespace

// The first part becomes a folder and the others are joined with '-': "SOFTWARE\A\B\C" gives
// "A/B-C.ini", while "A" alone gives "A.ini".
std::string SettingsFileNameForKey(const std::string& key) {
  std::vector<std::string> parts;
  std::string part;
  // The added separator ends the last part, so it is stored inside the loop like the others.
  // Doubled separators make empty parts, which are skipped.
  for (char c : key + "\\") {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(SafePart(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!parts.empty() && EqualsIgnoringCase(parts.front(), "SOFTWARE")) parts.erase(parts.begin());
  if (parts.empty()) return "Settings.ini";
  if (parts.size() == 1) return parts[0] + ".ini";
  std::string file = parts[1];
  for (size_t i = 2; i < parts.size(); ++i) file += "-" + parts[i];
  return parts[0] + "/" + file + ".ini";
}

std::string SettingsFileForKey(const std::string& key) {
  return ConfigFolder() + "/" + SettingsFileNameForKey(key);
}

// '%' starts an escape so that '/' and '\' never reach QSettings, which
// would read them as group separators. An empty name (a key's default
// value) becomes a lone "%", which no other name escapes to.
std::string EscapeValueName(const std::string& name) {
  if (name.empty()) return "%";
  std::string out;
  for (char c : name) {
    switch (c) {
      case '%': out += "%25"; break;
      case '/': out += "%2F"; break;
      case '\\': out += "%5C"; break;
      default: out += c;
    }
  }
  return out;
}

// Reverses EscapeValueName in one pass, so decoded text is not decoded again: "%252F" becomes
// "%2F" and not "/". A '%' that starts none of the three codes is kept as it stands.
std::string UnescapeValueName(const std::string& escaped) {
  if (escaped == "%") return "";
  std::string out;
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '%' && i + 2 < escaped.size()) {
      const std::string code = escaped.substr(i + 1, 2);
      if (code == "25") { out += '%'; i += 2; continue; }
      if (code == "2F") { out += '/'; i += 2; continue; }
      if (code == "5C") { out += '\\'; i += 2; continue; }
    }
    out += escaped[i];
  }
  return out;
}

// Answers 1 when the stored text was copied and 0 when the default was used. A stored text that
// does not fit is replaced by the default and not cut, whereas the default itself is cut to fit.
int ReadRegistryValue(const char* keyPath, const char* valueName, char* buffer,
                      const char* defaultText, int bufferSize) {
  if (!buffer || bufferSize < 1) return 0;
  auto useDefault = [&] {
    std::strncpy(buffer, defaultText ? defaultText : "", bufferSize - 1);
    buffer[bufferSize - 1] = '\0';
    return 0;
  };
  QSettings settings(QString::fromStdString(SettingsFileForKey(keyPath ? keyPath : "")),
                     QSettings::IniFormat);
  const QString name = QtValueName(valueName);
  // Testing for presence first keeps a stored empty text apart from a missing value.
  if (!settings.contains(name)) return useDefault();
  const QVariant value = settings.value(name);
  // Whatever was stored: a hand-edited "a, b" reads back as a list.
  const QString text = value.typeId() == QMetaType::QStringList
                           ? value.toStringList().join(QStringLiteral(", "))
                           : value.toString();
  const QByteArray bytes = text.toLatin1();
  // The terminator needs a byte of its own: with a 64-byte buffer 63 characters fit and 64 do not.
  if (bytes.size() >= bufferSize) return useDefault();
  std::memcpy(buffer, bytes.constData(), bytes.size());
  buffer[bytes.size()] = '\0';
  return 1;
}

int WriteRegistryValue(const char* keyPath, const char* valueName, const char* text) {
  QSettings settings(QString::fromStdString(SettingsFileForKey(keyPath ? keyPath : "")),
                     QSettings::IniFormat);
  settings.setValue(QtValueName(valueName), QString::fromLatin1(text ? text : ""));
  // Writing out now lets the status below report a failed write; left to the destructor, the
  // failure would come too late for the answer.
  settings.sync();
  return settings.status() == QSettings::NoError ? 1 : 0;
}

int ReadSettingString(const char* valueName, char* buffer, const char* defaultText, int bufferSize) {
  return ReadRegistryValue(SettingsKey, valueName, buffer, defaultText, bufferSize);
}

int WriteSettingString(const char* valueName, const char* text) {
  return WriteRegistryValue(SettingsKey, valueName, text);
}

namespace {

// The same lookup as ReadRegistryValue, but without a buffer, so a stored text of any length is
// returned whole.
std::string ReadKeyText(const char* keyPath, const char* valueName, const std::string& defaultText) {
  QSettings settings(QString::fromStdString(SettingsFileForKey(keyPath ? keyPath : "")), QSettings::IniFormat);
  const QString name = QtValueName(valueName);
  if (!settings.contains(name)) return defaultText;
  const QVariant value = settings.value(name);
  const QString text = value.typeId() == QMetaType::QStringList
                           ? value.toStringList().join(QStringLiteral(", "))
                           : value.toString();
  return text.toLatin1().toStdString();
}

// Tells whether the name is stored, whatever its text; an empty one counts.
int KeyHasValue(const char* keyPath, const char* valueName) {
  QSettings settings(QString::fromStdString(SettingsFileForKey(keyPath ? keyPath : "")), QSettings::IniFormat);
  return settings.contains(QtValueName(valueName)) ? 1 : 0;
}

}  // namespace

std::string ReadSettingText(const std::string& valueName, const std::string& defaultText) {
  return ReadKeyText(SettingsKey, valueName.c_str(), defaultText);
}

int HasSetting(const std::string& valueName) { return KeyHasValue(SettingsKey, valueName.c_str()); }

std::string settings_keys::RecentFileName(int index) { return kRecentFilePrefix + std::to_string(index); }

std::string ReadSetting(const SettingKey& key) { return ReadKeyText(key.file, key.name, key.defaultText); }

std::string ReadSetting(const SettingKey& key, const std::string& defaultText) {
  return ReadKeyText(key.file, key.name, defaultText);
}

int WriteSetting(const SettingKey& key, const std::string& text) {
  return WriteRegistryValue(key.file, key.name, text.c_str());
}

int HasSetting(const SettingKey& key) { return KeyHasValue(key.file, key.name); }

std::string FormatFloatFixed6(double value) { return FormatFixed(value, 6); }

// from_chars ignores the locale, so the decimal sign is always a point, but it accepts neither
// leading spaces nor '+', which are therefore skipped first. Text after the number is ignored: "
// +2.5 mm" gives 2.5 and "2,5" gives 2. Null, unreadable or out-of-range text gives 0.
double TextToDouble(const char* text) {
  if (!text) return 0.0;
  while (*text && std::isspace((unsigned char)*text)) ++text;
  if (*text == '+') ++text;
  double value = 0.0;
  auto result = std::from_chars(text, text + std::strlen(text), value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) return 0.0;
  return result.ec == std::errc() ? value : 0.0;
}

float ReadSettingFloat(const char* valueName, float defaultValue) {
  char text[64];
  // The default travels as text too, so it comes back rounded to six decimals even when nothing is
  // stored: 0.12345678 returns as 0.123457.
  ReadSettingString(valueName, text, FormatFloatFixed6(defaultValue).c_str(), sizeof(text));
  return static_cast<float>(TextToDouble(text));
}

int WriteSettingFloat(const char* valueName, float value) {
  // Values smaller than half a millionth are lost: 0.0000004 is stored as zero.
  return WriteSettingString(valueName, FormatFloatFixed6(value).c_str());
}

// As ReadSettingFloat: a value longer than 63 characters reads as the default.
float ReadSettingFloat(const SettingKey& key) {
  char text[64];
  // The key's default is parsed and formatted again, so a default text that is not a number yields
  // 0.
  const std::string fallback = FormatFloatFixed6(TextToDouble(key.defaultText));
  ReadRegistryValue(key.file, key.name, text, fallback.c_str(), sizeof(text));
  return static_cast<float>(TextToDouble(text));
}

int WriteSettingFloat(const SettingKey& key, float value) {
  return WriteRegistryValue(key.file, key.name, FormatFloatFixed6(value).c_str());
}
