/*
 * Passes an address to the desktop's URL handler and turns a refusal into a message for the
 * caller's callback.
 */
#include "common/widgets/web_address.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

std::string NoBrowserText(const std::string& address) {
  return "No web browser was found to open this page:\n\n" + address +
         "\n\nCopy the address into a browser, or set a default web browser in the desktop's settings.";
}

bool OpenWebAddress(const QString& address, const std::function<void(const std::string& text)>& report) {
  if (QDesktopServices::openUrl(QUrl(address))) return true;
  // Calling an empty std::function throws, so without a callback only false is returned.
  if (report) report(NoBrowserText(address.toStdString()));
  return false;
}
