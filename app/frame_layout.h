#pragma once
// The main window's frame by screen resolution, and the site labels.
#include <string>

namespace olx::app {

// The sizes that screens of more than 100 pixels per inch take (Qt scales
// whole windows on high-resolution screens; these give the text room where
// the scale stays 1).
struct ScreenLayout {
  bool changed = false;        // false at 100 ppi or less: nothing changes
  int gridRowHeight = 0;       // the selection grid's rows
  int panelWidths[3] = {};     // status panels 0, 1, 2
  int progressHeight = 0;
  int statusHeight = 0;
  int barRowSize = 0;          // the tool bars' rows
  int barHeight = 30;          // each tool bar
};
ScreenLayout LayoutForScreenDpi(int ppi);

// "116.2° (+8.0)": the longitude in degrees and the time zone in hours
// (the meridian / 15) with its sign; angles in radians. Latin-1 text.
std::string LongitudeLabel(double longitude, double meridian);
// "-32.0°".
std::string LatitudeLabel(double latitude);

}  // namespace olx::app
