/*
 * Turns clock seconds into fixed-format English text: a local date with or without the time of
 * day, and a completion message for an elapsed span. GetElapsedText subtracts its start from
 * GetTimeSeconds and hands the difference to ElapsedText.
 */
#include "common/time_text.h"

#include <cstdio>
#include <cstring>
#include <ctime>

std::int64_t GetTimeSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::string GetDateTimeText(std::int64_t time, int dateOnly) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t t = time == 0 ? std::time(nullptr) : static_cast<std::time_t>(time);
  std::tm local{};
  // A time that cannot be converted gives an empty string, not a partial date.
  if (!localtime_r(&t, &local)) return std::string();
  char text[64];
  const char* month = kMonths[(local.tm_mon % 12 + 12) % 12];
  if (dateOnly)
    std::snprintf(text, sizeof(text), "%s %02d %04d", month, local.tm_mday, local.tm_year + 1900);
  else
    std::snprintf(text, sizeof(text), "%s %02d %02d:%02d:%02d %04d", month, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, local.tm_year + 1900);
  return text;
}

std::string ElapsedText(std::int64_t elapsed) {
  // A clock set back during the run gives a negative span, which is reported as 0 sec.
  if (elapsed < 0) elapsed = 0;
  char text[96];
  // 125 gives 2 min, 5 sec; exactly 60 gives 1 min, 0 sec.
  if (elapsed >= 60)
    std::snprintf(text, sizeof(text), "Calculation complete (%lld min, %lld sec).",
                  static_cast<long long>(elapsed / 60), static_cast<long long>(elapsed % 60));
  else
    std::snprintf(text, sizeof(text), "Calculation complete (%lld sec).", static_cast<long long>(elapsed));
  return text;
}

std::string GetElapsedText(std::int64_t startTime) { return ElapsedText(GetTimeSeconds() - startTime); }
