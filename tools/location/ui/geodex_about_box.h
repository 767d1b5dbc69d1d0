#pragma once
// The place search's About window: the suite's scrolling About window with
// the world map seen as a globe for its side picture.
#include <QImage>
#include <QStringList>

#include "common/widgets/scrolling_about_box.h"

class GeodexAboutBox : public ScrollingAboutBox {
  Q_OBJECT

 public:
  // `credits`: the lines of the scrolling picture (a line starting with '#'
  // is a heading); `mapPicture`: the world map the side picture is made of.
  GeodexAboutBox(const QStringList& credits, const QImage& mapPicture, QWidget* parent = nullptr);
};
