#pragma once
// The frames of the suite's inter-program messages and the place of each
// service's socket. A frame is a 4-byte little-endian length of the rest of
// the frame, a 1-byte kind, then the kind's fields, each a 4-byte
// little-endian length and its bytes. Every frame a client sends is answered
// by an 'A' frame (result, data).
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>

namespace olx::dde {

// Frame kinds.
inline constexpr char kConnect = 'C';     // service, topic
inline constexpr char kExecute = 'E';     // topic, text
inline constexpr char kPoke = 'P';        // topic, item, data
inline constexpr char kRequest = 'R';     // topic, item
inline constexpr char kDisconnect = 'X';  // no fields
inline constexpr char kAnswer = 'A';      // result (int32 LE), data

// Answers to execute and poke transactions.
inline constexpr int32_t kAcknowledged = 0x8000;
inline constexpr int32_t kBusy = 0x4000;
inline constexpr int32_t kNotProcessed = 0;

// The largest length a frame may give for the bytes after its length word.
inline constexpr int64_t kMaxFrameLength = 1 << 20;
// The most data an answer frame can carry within that length.
inline constexpr int64_t kMaxAnswerData = kMaxFrameLength - 1 - 4 - 4 - 4;

// The longest service name (the name also names a socket file).
inline constexpr int kMaxServiceNameLength = 63;

struct Frame {
  char kind = 0;
  QList<QByteArray> fields;
};

// Number of fields a frame of this kind carries; -1 for an unknown kind.
int FieldCount(char kind);

// The frame as bytes; empty when the kind is unknown, the number of fields
// does not fit the kind, or the frame would be longer than kMaxFrameLength.
QByteArray EncodeFrame(char kind, const QList<QByteArray>& fields);
QByteArray EncodeAnswer(int32_t result, const QByteArray& data = {});

enum class DecodeStatus {
  Incomplete,  // more bytes are needed; nothing is consumed
  Complete,    // `frame` holds the first frame; `consumed` bytes are used
  Malformed,   // the bytes can never become a valid frame
};

struct DecodeResult {
  DecodeStatus status = DecodeStatus::Incomplete;
  Frame frame;
  int64_t consumed = 0;
};

// Decodes the first frame at the start of `bytes`. A length of zero or above
// kMaxFrameLength, or an unknown kind, is malformed as soon as it is seen, so
// a reader never waits for (or buffers) a frame it would refuse anyway.
DecodeResult DecodeFrame(QByteArrayView bytes);

// Reads an 'A' frame; false when it is not a well-formed answer.
bool ParseAnswer(const Frame& frame, int32_t* result, QByteArray* data);

// 1 to 63 characters of letters, digits, '_', '-' and '.', not starting with
// '.': the name becomes a file name, so nothing a peer names may climb out
// of the private folder.
bool IsValidServiceName(QByteArrayView name);

// <private folder>/<SERVICE NAME IN UPPER CASE>, in the user's private
// folder ($XDG_RUNTIME_DIR/orielux or /tmp/orielux-<uid>, see
// common/private_folder.h), which is made when missing. Empty, with the
// reason in `error`, for an invalid name or a private folder that is not a
// real folder of this user closed to others: a client never talks to a
// socket someone else could have put there.
QString ServiceSocketPath(QByteArrayView service, QString* error = nullptr);

}  // namespace olx::dde
