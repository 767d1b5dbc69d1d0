/*
 * Turns message fields into length-prefixed bytes and back, and maps a service name to its
 * socket's path. Encoder and decoder share one table of field counts per kind, so both agree on a
 * frame's shape. The decoder keeps no state: the caller holds the buffer, tries again with more
 * bytes after Incomplete and skips `consumed` bytes after Complete. An answer is read in two
 * steps, DecodeFrame and then ParseAnswer.
 */
#include "common/dde_frame.h"

#include <QtEndian>

#include <string>

#include "common/private_folder.h"

namespace olx::dde {
namespace {

void AppendLength(QByteArray& out, uint32_t value) {
  char bytes[4];
  qToLittleEndian<uint32_t>(value, bytes);
  out.append(bytes, 4);
}

uint32_t ReadLength(const char* at) { return qFromLittleEndian<uint32_t>(at); }

}  // namespace

int FieldCount(char kind) {
  switch (kind) {
    case kConnect:
    case kExecute:
    case kRequest:
    case kAnswer:
      return 2;
    case kPoke:
      return 3;
    case kDisconnect:
      return 0;
    default:
      return -1;
  }
}

QByteArray EncodeFrame(char kind, const QList<QByteArray>& fields) {
  // An unknown kind fails here too: its count of -1 equals no list size.
  if (FieldCount(kind) != fields.size()) return {};
  // Starts at 1 for the kind byte. A request with fields "a" and "bc" has length 1 + 5 + 6 = 12
  // and takes 16 bytes with its length word.
  int64_t length = 1;
  for (const QByteArray& field : fields) length += 4 + int64_t(field.size());
  if (length > kMaxFrameLength) return {};
  QByteArray out;
  out.reserve(4 + length);
  AppendLength(out, uint32_t(length));
  out.append(kind);
  for (const QByteArray& field : fields) {
    AppendLength(out, uint32_t(field.size()));
    out.append(field);
  }
  return out;
}

QByteArray EncodeAnswer(int32_t result, const QByteArray& data) {
  char bytes[4];
  qToLittleEndian<int32_t>(result, bytes);
  return EncodeFrame(kAnswer, {QByteArray(bytes, 4), data});
}

DecodeResult DecodeFrame(QByteArrayView bytes) {
  DecodeResult result;
  const int64_t size = bytes.size();
  if (size < 4) return result;
  // Widened from unsigned 32 bits, so it is never negative and the sums below cannot overflow.
  const int64_t length = ReadLength(bytes.data());
  if (length == 0 || length > kMaxFrameLength) {
    result.status = DecodeStatus::Malformed;
    return result;
  }
  if (size < 5) return result;
  const char kind = bytes[4];
  const int count = FieldCount(kind);
  if (count < 0) {
    result.status = DecodeStatus::Malformed;
    return result;
  }
  // Bytes past `end` belong to later frames, so the field checks below measure against it, not
  // `size`.
  const int64_t end = 4 + length;
  if (size < end) return result;

  Frame frame;
  frame.kind = kind;
  int64_t at = 5;
  for (int i = 0; i < count; ++i) {
    if (end - at < 4) {
      result.status = DecodeStatus::Malformed;
      return result;
    }
    const int64_t fieldLength = ReadLength(bytes.data() + at);
    at += 4;
    if (fieldLength > end - at) {
      result.status = DecodeStatus::Malformed;
      return result;
    }
    // Copies the bytes, so the frame stays valid when the caller changes its buffer.
    frame.fields.append(QByteArray(bytes.data() + at, fieldLength));
    at += fieldLength;
  }
  if (at != end) {  // bytes left over after the kind's fields
    result.status = DecodeStatus::Malformed;
    return result;
  }
  result.status = DecodeStatus::Complete;
  result.frame = std::move(frame);
  result.consumed = end;
  return result;
}

bool ParseAnswer(const Frame& frame, int32_t* result, QByteArray* data) {
  if (frame.kind != kAnswer || frame.fields.size() != 2 || frame.fields[0].size() != 4) return false;
  if (result) *result = qFromLittleEndian<int32_t>(frame.fields[0].constData());
  if (data) *data = frame.fields[1];
  return true;
}

bool IsValidServiceName(QByteArrayView name) {
  // The empty check must come before name[0] is read.
  if (name.isEmpty() || name.size() > kMaxServiceNameLength || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

QString ServiceSocketPath(QByteArrayView service, QString* error) {
  if (!IsValidServiceName(service)) {
    if (error) *error = QStringLiteral("Invalid service name \"%1\"").arg(QString::fromLatin1(service.toByteArray()));
    return {};
  }
  std::string reason;
  const std::string folder = PrivateBaseFolder(&reason);
  if (folder.empty()) {
    if (error) *error = QString::fromStdString(reason);
    return {};
  }
  // Upper case gives "Main" and "MAIN" the same socket.
  return QString::fromStdString(folder) + QLatin1Char('/') + QString::fromLatin1(service.toByteArray().toUpper());
}

}  // namespace olx::dde
