#include "tools/location/place_database.h"

#include "common/file_helpers.h"
#include "common/text_compare.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::string_view kCompressedSignature = "GEODEXZ1";


// A number at the start of a word, as the C library reads it (0 when the
// word does not start with one; non-finite texts read as 0 too).
float WordNumber(std::string_view word) {
  char buffer[64];
  const std::size_t n = word.size() < sizeof(buffer) - 1 ? word.size() : sizeof(buffer) - 1;
  std::memcpy(buffer, word.data(), n);
  buffer[n] = '\0';
  char* end = nullptr;
  const double value = std::strtod(buffer, &end);
  if (end == buffer || !(value > -1e30 && value < 1e30)) return 0.0f;
  return float(value);
}

void Upper(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}

// The file's change time (any value; the file clock's epoch lies ahead) and
// size; false when the file cannot be looked at.
bool ChangeStamp(const std::string& path, long long* stamp, long long* size) {
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return false;
  const auto bytes = std::filesystem::file_size(path, ec);
  if (ec) return false;
  *size = (long long)bytes;
  *stamp = (long long)time.time_since_epoch().count();
  return true;
}

}  // namespace

LocationEntry ParseLocationLine(std::string_view line) {
  LocationEntry entry;
  std::size_t i = 0;
  const std::size_t first = line.find(' ');
  entry.latitude = WordNumber(line.substr(0, first));
  if (first == std::string_view::npos) {
    entry.name = "NULL";
    return entry;
  }
  i = first;
  while (i < line.size() && line[i] == ' ') ++i;
  const std::size_t second = line.find(' ', i);
  entry.longitude = WordNumber(line.substr(i, second == std::string_view::npos ? std::string_view::npos : second - i));
  if (second == std::string_view::npos || second + 1 >= line.size()) {
    entry.name = "NULL";
    return entry;
  }
  entry.name.assign(line.substr(second + 1, kMaxNameLength));
  Upper(entry.name);
  return entry;
}

bool DatabaseText(std::string_view bytes, std::string* text, std::string* error) {
  if (bytes.substr(0, kCompressedSignature.size()) != kCompressedSignature) {
    text->assign(bytes);
    return true;
  }
  if (bytes.size() < kCompressedSignature.size() + 4) {
    *error = "The place database is damaged (it ends in its header).";
    return false;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + kCompressedSignature.size());
  const std::size_t length = std::size_t(p[0]) | std::size_t(p[1]) << 8 | std::size_t(p[2]) << 16 |
                             std::size_t(p[3]) << 24;
  if (length > kMaxDatabaseText) {
    *error = "The place database is damaged (its stated size is too large).";
    return false;
  }
  // Deflate packs at most 1032 bytes into one: a stated size beyond that
  // for the bytes there is damage, refused before anything is allocated.
  const std::size_t packed = bytes.size() - (kCompressedSignature.size() + 4);
  if (length / 1032 > packed) {
    *error = "The place database is damaged (its compressed text is too short for its stated size).";
    return false;
  }
  // Inflated into a buffer of exactly the stated size: a stream that would
  // give more (or less) is damaged, however it was made.
  std::string plain(length, '\0');
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    *error = "The place database cannot be unpacked.";
    return false;
  }
  const std::size_t header = kCompressedSignature.size() + 4;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + header));
  stream.avail_in = uInt(bytes.size() - header);
  stream.next_out = reinterpret_cast<Bytef*>(plain.data());
  stream.avail_out = uInt(length);
  int status = inflate(&stream, Z_FINISH);
  const std::size_t produced = length - stream.avail_out;
  inflateEnd(&stream);
  if (status != Z_STREAM_END || produced != length) {
    *error = "The place database is damaged (its compressed text does not unpack).";
    return false;
  }
  *text = std::move(plain);
  return true;
}
bool PlaceDatabase::LoadBytes(std::string_view bytes, std::string* error) {
  std::string text;
  if (!DatabaseText(bytes, &text, error)) return false;
  std::vector<LocationEntry> entries;
  entries.reserve(text.size() / 40 + 1);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    // A long line reads on as further lines of at most kMaxLineLength.
    while (!line.empty()) {
      std::size_t skip = 0;
      while (skip < line.size() && IsBlank(line[skip])) ++skip;
      line.remove_prefix(skip);
      std::string_view piece = line.substr(0, kMaxLineLength);
      line.remove_prefix(piece.size());
      while (!piece.empty() && (piece.back() == '\r')) piece.remove_suffix(1);
      // Short or blank lines hold no place; they are skipped, not the end.
      if (piece.size() <= 2) continue;
      entries.push_back(ParseLocationLine(piece));
    }
  }
  entries_ = std::move(entries);
  return true;
}

bool PlaceDatabase::Load(const std::string& path, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    *error = "Could not open '" + path + "'...";
    return false;
  }
  long long size = -1, stamp = 0;
  if (!ChangeStamp(path, &stamp, &size) || size > (long long)kMaxDatabaseText) {
    *error = "'" + path + "' is too large to be a place database.";
    return false;
  }
  // Read only as a regular file of a database's size, whatever replaced it
  // since it was looked at.
  std::string bytes, why;
  if (!ReadUserFile(path, kMaxDatabaseText, bytes, &why)) {
    *error = why.empty() ? "Could not read '" + path + "'." : "'" + path + "' " + why + ".";
    return false;
  }
  std::string message;
  if (!LoadBytes(bytes, &message)) {
    *error = "'" + path + "': " + message;
    return false;
  }
  path_ = path;
  loaded_ = true;
  stamp_ = stamp;
  size_ = size;
  return true;
}

bool PlaceDatabase::IsCurrent(const std::string& path) const {
  if (!loaded_ || path != path_) return false;
  long long size = -1, stamp = 0;
  return ChangeStamp(path, &stamp, &size) && stamp == stamp_ && size == size_;
}
