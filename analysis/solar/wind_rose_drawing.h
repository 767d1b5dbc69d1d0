#pragma once
// The wind rose drawn on the model canvas in plan: a ring of 16 direction
// sectors by 10 speed classes round the middle of the view, coloured by
// the rose's kind, with the compass axes turned by the site's north angle,
// labelled speed rings, the colour legend at the top right and the title
// block at the top left.
#include <string>

class Draw3DClass;
class WindRose;

struct WindRoseText {
  std::string climateName;  // "name - place" of the climate
  float northAngle = 0.0f;  // radians
  bool hideText = false;    // the canvas text option
  unsigned axisColour = 0x808080;
  unsigned textColour = 0;
  bool climateLoaded = true;
};

// The ring label of ring k (radius k steps): the lowest speed of the class
// that starts on it, 5 (k - 1) km/h.
int WindRoseRingSpeed(int ring);

// Draws the rose (calculated before when its maximum is 0); the count of
// cells drawn.
int DrawWindRose(WindRose& rose, Draw3DClass& d, const WindRoseText& text);
