#pragma once
// The texts of an SVG picture in drawing order, each closed by '|' and the
// whole opened by one ("|N|E|S|"), so that a test can look for "|12|" and
// be sure it found a whole label.
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace olx::testing {

inline QString SvgTexts(const QByteArray& svg) {
  QString texts;
  QXmlStreamReader xml(svg);
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
      texts += "|" + xml.readElementText().simplified();
  return texts + "|";
}

}  // namespace olx::testing
