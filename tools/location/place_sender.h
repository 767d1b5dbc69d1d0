#pragma once
// Sending a chosen place to the main program or the weather program over
// the suite's local-socket messages: "setlocname NAME", then
// "setlocation LAT LON MERIDIAN 1" with the time-zone meridian in degrees
// (15 an hour, east positive: the one unit of the exchange), then "end".
#include <QByteArray>
#include <QList>
#include <string>

#include "common/dde_client.h"
#include "tools/location/place_search.h"

// The three execute texts for a place.
QList<QByteArray> PlaceMessages(const PlaceRow& row);

// The service a "-dde NAME" command line names (the last one wins; a "-dde"
// with nothing after it changes nothing); the main program's by default.
QByteArray ServiceFromArguments(const QList<QByteArray>& arguments);
inline constexpr const char* kMainProgramService = "ORIELUX_v5";

class PlaceSender {
 public:
  static constexpr int kTimeoutMs = 200;

  explicit PlaceSender(QByteArray service) : service_(std::move(service)) {}
  const QByteArray& Service() const { return service_; }

  // Opens the conversation (topic "request"); false when no program serves
  // the name.
  bool Connect();
  bool IsConnected() const { return client_.IsConnected(); }
  void Disconnect() { client_.Disconnect(); }
  // Sends the place, connecting first when no conversation is open; the
  // number of its site texts the receiver acknowledged (kSiteTexts when all
  // went through), or -1 when no program serves the name. The closing "end"
  // is not counted: the weather program answers it 0 by design.
  int Send(const PlaceRow& row);
  static constexpr int kSiteTexts = 2;

 private:
  QByteArray service_;
  DDEClient client_;
};
