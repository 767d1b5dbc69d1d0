#pragma once
// The place database of the place search: one place a line,
//   latitude  longitude NAME...
// (degrees, north and east positive; only spaces separate the fields, the
// name is the rest of the line). Plain text as users write it, or the
// shipped compressed form: "GEODEXZ1", the text's length (4 bytes,
// little-endian), then the text compressed with zlib.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct LocationEntry {
  float latitude = 0.0f;
  float longitude = 0.0f;
  std::string name;  // upper case (a to z), at most kMaxNameLength characters
};

inline constexpr std::size_t kMaxNameLength = 63;
// Lines are read in pieces of at most this many characters; a longer line
// reads on as further lines.
inline constexpr std::size_t kMaxLineLength = 255;
// The compressed form's text is never larger than this (the shipped one is
// a tenth of it): a larger stated length is a damaged file.
inline constexpr std::size_t kMaxDatabaseText = 64u << 20;

// One line (leading white space already skipped): the latitude up to the
// first space, the longitude up to the next space after one or more spaces,
// exactly one space, then the name ("NULL" when there is none). A text that
// is not a number reads as 0.
LocationEntry ParseLocationLine(std::string_view line);

class PlaceDatabase {
 public:
  // Reads the database at `path`; on failure keeps what it held and gives a
  // message in `error`.
  bool Load(const std::string& path, std::string* error);
  // The places of a database file's bytes (plain or compressed); false with
  // a message for a damaged compressed file.
  bool LoadBytes(std::string_view bytes, std::string* error);

  const std::vector<LocationEntry>& Entries() const { return entries_; }
  std::size_t Size() const { return entries_.size(); }
  // The file the places were read from, and its change time when read.
  const std::string& Path() const { return path_; }
  bool IsCurrent(const std::string& path) const;

 private:
  std::vector<LocationEntry> entries_;
  std::string path_;
  bool loaded_ = false;
  long long stamp_ = 0;
  long long size_ = -1;
};

// The text of a plain or compressed database file's bytes; false with a
// message when the compressed form is damaged.
bool DatabaseText(std::string_view bytes, std::string* text, std::string* error);
