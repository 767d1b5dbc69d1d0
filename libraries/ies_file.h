#pragma once
// IES photometric data files (the LM-63 text format of luminaires) for the
// light distribution of a light element: property 0 holds the peak candela
// and profile values 0..18 the distribution at 0, 10, ... 180 degrees as
// fractions of the peak.
#include <cstddef>
#include <string>

#include "libraries/element_record.h"
#include "libraries/library_host.h"

// Largest angle counts a file may give; more is not photometry but garbage.
inline constexpr int kMaxIESVerticalAngles = 10000;
inline constexpr int kMaxIESHorizontalAngles = 10000;
inline constexpr int kMaxIESTiltAngles = 10000;
// Largest file read: the largest angle counts above, written out in full.
inline constexpr std::size_t kMaxIESFileSize = 64u << 20;

// The material editor's IES export and import call these with the element
// library's host (library.Host()).
// Writes the element's distribution as a one-lamp file of 19 vertical angles
// and one horizontal angle. A peak of 0 or less is first set to 100 in the
// element. 1 when written; 0 after a message when the file cannot be
// created or written (the file is replaced atomically, never half-written:
// an old file stays as it was).
int WriteIESFile(LibraryHost& host, const std::string& path, ElementRecord& element);

// Reads a file into the element: it becomes a Light named after the file's
// first line (words capitalised and run together), with the input watts as
// its electricity use and the first horizontal plane's candela values
// resampled at 0, 10, ... 180 degrees. The candela multiplier scales the
// peak; the photometric type is not applied. 1 when read; 1 with only the
// type and the name changed when the user declines reading only the first
// of several horizontal planes; 0 without a message when the file cannot be
// opened; 0 after a message when the path is no regular file (a pipe, a
// device, a folder) or is larger than kMaxIESFileSize; 0 after a message, with the element unchanged, for a file that is
// not photometric data (no "TILT=" line, numbers missing, counts out of
// range).
int ReadIESFile(LibraryHost& host, const std::string& path, ElementRecord& element);
