#pragma once
// The surface shading data file: a text export of the sky grid that the
// sun-path diagram holds for one surface, for people and outside tools. A
// short header (object, area, orientation, tilt and, in percent mode, the
// two visible-sky percentages), then "shading: C  R" and the grid as a
// cylindrical panorama: the band below the zenith first, and in each line
// the azimuth bands clockwise from the model's north. Values of 0 or less
// (patches behind the surface) are written as 0. Bytes are Windows-1252
// (the degree sign is 0xB0); lines end with "\n".
#include <string>

class Model3DClass;
struct SunPathDiagram;

// What the header says about where the file comes from.
struct SurfaceShadingSource {
  std::string applicationTitle;
  std::string modelPath;  // "" before the model was loaded or saved
  std::string dateTime;   // "" for now (GetDateTimeText)
  int skyModel = 0;       // the analysis settings' sky, for the weighted sky %
};

// The figures of the header for the shown object.
struct SurfaceShadingHeader {
  int object = -1;
  float area = 0.0f;
  float orientation = 0.0f;  // degrees
  float tilt = 90.0f;        // degrees
  float overcastSky = 100.0f;
  float uniformSky = 100.0f;
};

// The whole file's bytes.
std::string FormatSurfaceShadingData(const SunPathDiagram& diagram, const SurfaceShadingSource& source,
                                     const SurfaceShadingHeader& header);

// The weighted visible sky (the light of the given sky model on a horizontal
// plane, CalcGridVisibleSky) and the unweighted visible sky of the
// diagram's grid in percent, written to the record's weightedVisible and
// unweightedVisible. An all-0 grid gives 100 for both.
void CalcGridVisiblePercentages(SunPathDiagram& diagram, int skyModel);

// Writes the file for the diagram's shown object. The name gets ".txt"
// when it has none (the caller sees the change). In stress mode 0 the
// visible percentages are worked out first (the record keeps them). The
// text goes to a temporary file that replaces the target only when every
// write succeeded; on failure "Cannot create shading data file." goes
// through the model's message routine, the model's write-error flag is set
// and nothing is left behind. 1 written, 0 failed.
int WriteSurfaceShadingData(SunPathDiagram& diagram, std::string& fileName, Model3DClass& model,
                            const SurfaceShadingSource& source);
