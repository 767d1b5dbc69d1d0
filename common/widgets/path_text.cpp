/*
 * Decodes a path as strict UTF-8 and, after any decoding error, takes the whole text as Latin-1
 * instead.
 */
#include "common/widgets/path_text.h"

#include <QStringDecoder>

QString PathText(std::string_view text) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = utf8(QByteArrayView(text.data(), qsizetype(text.size())));
  return utf8.hasError() ? QString::fromLatin1(text.data(), qsizetype(text.size())) : decoded;
}
