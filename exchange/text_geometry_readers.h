#pragma once
// The readers of plain-text geometry, each into a new zone named after the
// file: a Radiance scene (polygons, spheres, cylinders and cones, and the
// colours of its materials; metres to millimetres; radiance_scene_reader.cpp
// reads Radiance's free-form text and its command lines), an STL file
// (triangles, one group per solid; ASCII or binary), a segment file (2-D polylines) and an
// HP-GL plot (pen-down movements as lines). They run inside an import run
// (import_run.h) and return 1 when read, 0 after a message.
#include <string>

class ImportExportClass;

int ReadRadianceSceneFile(ImportExportClass& io, const std::string& path);
int ReadSTLFile(ImportExportClass& io, const std::string& path);
int ReadSegmentFile(ImportExportClass& io, const std::string& path);
int ReadHPGLFile(ImportExportClass& io, const std::string& path);

// The class of a character in an HP-GL token: 3 a letter; 2 a digit, '-'
// or '.'; 1 white space, ';' or ','; 0 anything else.
int ClassifyTokenChar(int c);
// The longest HP-GL token kept; longer runs of one class are cut there.
inline constexpr size_t kHpglTokenLength = 42;
