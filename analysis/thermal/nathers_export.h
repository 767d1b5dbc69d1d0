#pragma once
// The NatHERS export: the model as one fixed-column card file of the house
// energy rating program (version 2 cards). Every card keeps its columns: a
// value that does not fit them (a zone or element number above 99, a long
// site name, a huge area or gain), like a zone of more than 20 cards, stops
// the export with a message, rather than shifting the columns the program
// reads; the file then ends with the cards written so far and the abort
// trailer "XXX - OUTPUT ABORTED!", never with the end card.
#include <cstdint>
#include <string>

#include "analysis/thermal/export_text.h"

// One of the four orientations the program rates walls by.
struct NatHERSOrientation {
  float wallFactor = 0.0f;      // sum of cos(angle) x area of the walls facing it
  float absorptance = 0.0f;     // their mean solar absorptance
  float shadingRatio = 28.0f;
  std::int32_t azimuth = 0;     // whole degrees 0..359
};

// One surface or adjacency card of a zone.
struct NatHERSCard {
  std::int32_t type = -1;          // element type, or kNatHERSAdjacency
  std::int32_t adjacentZone = -1;
  std::int32_t material = -1;      // element library index
  std::int32_t orientation = 0;    // 0..3
  std::int32_t altitude = 0;       // whole degrees of the normal above the horizontal
  std::int32_t object = -1;
  std::int32_t zone = 0;
  float area = 0.0f;               // m2
};
inline constexpr std::int32_t kNatHERSAdjacency = 16;
inline constexpr int kNatHERSMaxCards = 20;

struct NatHERSSettings {
  std::int32_t cardCount = 0;           // cards of the zone being written
  std::string folder = "C:\\NATHERS";  // the program's folder on its own machine
  NatHERSOrientation orientations[4];
  std::int32_t climate = 13;            // climate file 1..28 ("NAT_Climate")
  std::int32_t description = 0;         // building description flag 0 or 1
  std::int32_t header = 0;
  float roofEmissivity = 0.9f;          // recomputed by every export
  float roofAbsorptance = 0.62f;
};

// The program's settings of the NatHERS export.
NatHERSSettings& TheNatHERSSettings();

// The folder as the card file names it to NatHERS, a program of another
// system that reads paths with backslashes: a folder of this system
// ("/opt/nathers") becomes the drive that shows this system's root to such
// programs ("Z:\opt\nathers"); a folder already in that form is kept;
// trailing separators and control characters go; empty gives "C:\NATHERS".
std::string NatHERSFolderText(const std::string& folder);
// The stored "NAT_Folder" and "NAT_Header" values applied: the folder as
// given (trimmed; empty keeps the default), the header number when it is a
// whole number of at most four columns (else 0). False when either was
// refused.
bool ApplyNatHERSStoredSettings(NatHERSSettings& settings, const std::string& folder, const std::string& header);

// Writes the card file for `path` (its extension dropped: the file has
// none). 1 when written; 0 after a refused check (adjacencies not current,
// surfaces without material: no file) or an abort (the message shown, the
// file closed by the abort trailer).
int WriteNatHERSFile(ThermalExportRun& run, NatHERSSettings& settings, std::string path);
