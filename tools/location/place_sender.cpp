/*
 * Turns a chosen place into three texts and sends them in order over one conversation. Send opens
 * that conversation through Connect when needed and stops early if it is lost and cannot be
 * reopened. The service name comes from the command line or falls back to the main program's.
 */
#include "tools/location/place_sender.h"

#include <cstdio>

QList<QByteArray> PlaceMessages(const PlaceRow& row) {
  // The meridian with the decimals its zone needs: 120.0, 142.5, 86.25.
  char position[128];
  std::snprintf(position, sizeof(position), row.timeZoneMinutes % 30 == 0 ? "setlocation %0.2f %0.2f %0.1f 1"
                                                                            : "setlocation %0.2f %0.2f %0.2f 1",
                row.latitude, row.longitude, row.MeridianDegrees());
  return {QByteArray("setlocname ") + QByteArray::fromStdString(row.name), QByteArray(position), QByteArray("end")};
}

QByteArray ServiceFromArguments(const QList<QByteArray>& arguments) {
  QByteArray service;
  // Taking the name with ++i steps over it, so in "-dde -dde X" the second "-dde" is the name and
  // X is ignored.
  for (int i = 0; i < arguments.size(); ++i)
    if (arguments[i].compare("-dde", Qt::CaseInsensitive) == 0 && i + 1 < arguments.size()) service = arguments[++i];
  // A name of one byte counts as none and gives the default too.
  return service.size() < 2 ? QByteArray(kMainProgramService) : service;
}

bool PlaceSender::Connect() {
  if (client_.IsConnected()) return true;
  return client_.Connect(service_, "request", kTimeoutMs);
}

int PlaceSender::Send(const PlaceRow& row) {
  if (!Connect()) return -1;
  int acknowledged = 0;
  for (const QByteArray& text : PlaceMessages(row)) {
    if (client_.Execute(text, kTimeoutMs) == olx::dde::kAcknowledged && text != "end") ++acknowledged;
    // A lost connection is opened again once for the next text.
    if (!client_.IsConnected() && !Connect()) break;
  }
  return acknowledged;
}
