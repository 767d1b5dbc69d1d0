/*
 * Checks the message format and the naming of service sockets. Frames built by hand from length
 * words pin the byte layout, so that an error shared by encoder and decoder can't hide in a round
 * trip. An empty result is how both the encoder and the socket path lookup report a refusal. The
 * socket tests work on real folders below XDG_RUNTIME_DIR, and the last one deletes the orielux
 * folder there.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/dde_frame.h"

using namespace olx::dde;

namespace {

QByteArray FrameLe32(uint32_t value) {
  char bytes[4];
  qToLittleEndian<uint32_t>(value, bytes);
  return QByteArray(bytes, 4);
}

// A frame assembled by hand: length of the rest, kind, raw body.
QByteArray Raw(uint32_t length, char kind, const QByteArray& body) { return FrameLe32(length) + QByteArray(1, kind) + body; }

QByteArray Field(const QByteArray& bytes) { return FrameLe32(uint32_t(bytes.size())) + bytes; }

}  // namespace

// The length counts what follows it: kind 1, length word 4, "t" 1, length word 4, "ab" 2, so 12.
// The answer has 1 + 8 + 4 = 13, its data field being empty but still present.
TEST(DdeFrame, ExecuteFrameHasTheWireLayout) {
  const QByteArray expected = Raw(1 + 4 + 1 + 4 + 2, 'E', Field("t") + Field("ab"));
  EXPECT_EQ(EncodeFrame(kExecute, {"t", "ab"}), expected);
  EXPECT_EQ(EncodeAnswer(0x8000), Raw(1 + 8 + 4, 'A', Field(FrameLe32(0x8000)) + Field("")));
}

TEST(DdeFrame, EveryKindRoundTrips) {
  // The explicit size keeps the zero byte inside; without it the array would end after "a".
  const QByteArray binary("a\0b\xff", 4);
  const struct {
    char kind;
    QList<QByteArray> fields;
  } cases[] = {
      {kConnect, {"ORIELUX_v5", "any"}},
      {kExecute, {"", "setlocation 51.5 0.0 0.0 1"}},
      {kPoke, {"topic", "item", binary}},
      {kRequest, {"request", "get.nodelist 12"}},
      {kDisconnect, {}},
      {kAnswer, {FrameLe32(1), binary}},
  };
  for (const auto& c : cases) {
    const QByteArray bytes = EncodeFrame(c.kind, c.fields);
    ASSERT_FALSE(bytes.isEmpty()) << c.kind;
    const DecodeResult decoded = DecodeFrame(bytes);
    ASSERT_EQ(decoded.status, DecodeStatus::Complete) << c.kind;
    EXPECT_EQ(decoded.consumed, bytes.size());
    EXPECT_EQ(decoded.frame.kind, c.kind);
    EXPECT_EQ(decoded.frame.fields, c.fields) << c.kind;
  }
}

TEST(DdeFrame, EveryPrefixOfAFrameIsIncompleteAndFramesFollowEachOther) {
  const QByteArray first = EncodeFrame(kPoke, {"topic", "item", "data"});
  // Starts at empty input and stops one byte short of the 30-byte frame.
  for (qsizetype n = 0; n < first.size(); ++n)
    EXPECT_EQ(DecodeFrame(first.left(n)).status, DecodeStatus::Incomplete) << n;
  const QByteArray stream = first + EncodeFrame(kDisconnect, {});
  const DecodeResult one = DecodeFrame(stream);
  ASSERT_EQ(one.status, DecodeStatus::Complete);
  EXPECT_EQ(one.consumed, first.size());
  // The second frame is found only through the consumed count of the first.
  const DecodeResult two = DecodeFrame(QByteArrayView(stream).sliced(one.consumed));
  ASSERT_EQ(two.status, DecodeStatus::Complete);
  EXPECT_EQ(two.frame.kind, kDisconnect);
}

TEST(DdeFrame, MalformedInputsAreRefused) {
  // Where a frame is complete, its outer length is right, so just the named defect can cause the
  // refusal. Cases cut off early must give Malformed, not Incomplete, or a reader would wait for
  // bytes that can't help. A field length of 0xffffffff plus its 4-byte word would wrap to 3 in 32
  // bits and seem to fit.
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"zero length", FrameLe32(0)},
      {"length above 1 MiB, seen from the header alone", FrameLe32(kMaxFrameLength + 1)},
      {"length of 4 GiB", FrameLe32(0xffffffffu)},
      {"unknown kind, seen before the body", FrameLe32(100) + "Z"},
      {"kind byte 0", Raw(1, '\0', "")},
      {"field longer than the frame", Raw(1 + 4 + 3, 'E', FrameLe32(100) + "abc")},
      {"field length of 4 GiB", Raw(1 + 4 + 4, 'R', FrameLe32(0xffffffffu) + FrameLe32(0))},
      {"field length word cut short", Raw(1 + 4 + 1 + 2, 'E', Field("t") + QByteArray("\x01\x00", 2))},
      {"too few fields for the kind", Raw(1 + 4 + 1, 'E', Field("t"))},
      {"bytes left after the fields", Raw(1 + 4 + 1 + 4 + 1 + 1, 'C', Field("s") + Field("t") + "!")},
      {"disconnect with a field", Raw(1 + 4, 'X', Field(""))},
      {"poke with two fields", Raw(1 + 8, 'P', Field("") + Field(""))},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeFrame(c.bytes).status, DecodeStatus::Malformed) << c.what;
}

TEST(DdeFrame, LengthLimitIsOneMebibyteOfTheRest) {
  // kind + two field lengths + 4-byte result leave this much for the data.
  const QByteArray largest = EncodeAnswer(0, QByteArray(kMaxAnswerData, 'x'));
  // The limit leaves out the length word itself, hence the extra 4.
  ASSERT_EQ(largest.size(), 4 + kMaxFrameLength);
  EXPECT_EQ(DecodeFrame(largest).status, DecodeStatus::Complete);
  EXPECT_TRUE(EncodeAnswer(0, QByteArray(kMaxAnswerData + 1, 'x')).isEmpty());
}

TEST(DdeFrame, EncoderRefusesFramesItCouldNotSendWhole) {
  EXPECT_TRUE(EncodeFrame('Z', {}).isEmpty());
  EXPECT_TRUE(EncodeFrame(kExecute, {"only the topic"}).isEmpty());
  EXPECT_TRUE(EncodeFrame(kDisconnect, {"x"}).isEmpty());
  // The second field alone fills the limit; the kind and two length words take it 9 bytes over.
  EXPECT_TRUE(EncodeFrame(kExecute, {"", QByteArray(kMaxFrameLength, 'x')}).isEmpty());
}

TEST(DdeFrame, AnswerNeedsAFourByteResult) {
  int32_t result = 0;
  QByteArray data;
  ASSERT_TRUE(ParseAnswer(DecodeFrame(EncodeAnswer(-2, "xy")).frame, &result, &data));
  EXPECT_EQ(result, -2);
  EXPECT_EQ(data, "xy");
  EXPECT_FALSE(ParseAnswer(DecodeFrame(EncodeFrame(kAnswer, {"123", ""})).frame, &result, &data));
  // The first field has the right 4 bytes here, so the kind alone must cause the refusal.
  EXPECT_FALSE(ParseAnswer(DecodeFrame(EncodeFrame(kExecute, {FrameLe32(1), ""})).frame, &result, &data));
}

// The longest name is 63 bytes. A dot may stand inside a name but not lead it, which also shuts
// out "..".
TEST(DdeServiceName, OnlyPlainFileNamesAreServiceNames) {
  const struct {
    QByteArray name;
    bool valid;
  } cases[] = {
      {"ORIELUX_v5", true},  {"SKYVANE", true},      {"a.b-c_9", true},
      {QByteArray(63, 'N'), true},                   {QByteArray(64, 'N'), false},
      {"", false},           {"a/b", false},         {"..", false},
      {".hidden", false},    {"with space", false},  {QByteArray("a\0b", 3), false},
      {"caf\xe9", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidServiceName(c.name), c.valid) << c.name.constData();
}

TEST(DdeServiceName, SocketIsTheUpperCaseNameInThePrivateFolder) {
  const QString runtime = QString::fromLocal8Bit(std::getenv("XDG_RUNTIME_DIR"));
  EXPECT_EQ(ServiceSocketPath("orielux_V5"), runtime + "/orielux/ORIELUX_V5");
  // Spellings that differ only in case must meet at one socket.
  EXPECT_EQ(ServiceSocketPath("ORIELUX_v5"), ServiceSocketPath("Orielux_V5"));
  QString error;
  EXPECT_TRUE(ServiceSocketPath("../escape", &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

namespace {
// Looks at a link itself, not its target. The mask keeps the setuid, setgid and sticky bits, so
// comparing with 0700 also requires these to be clear. A failure gives -1, which equals no mode.
int Mode(const QString& path) {
  struct stat info;
  if (lstat(path.toLocal8Bit().constData(), &info) != 0) return -1;
  return int(info.st_mode & 07777);
}
}  // namespace

TEST(DdeServiceName, TheSocketFolderIsMadePrivate) {
  // Asking for the path is what creates the folder.
  const QString folder = QFileInfo(ServiceSocketPath("SKYVANE")).path();
  EXPECT_EQ(Mode(folder), 0700);
  // Loosens the existing folder, so the next call has to tighten it again and not merely create
  // it.
  ASSERT_EQ(chmod(folder.toLocal8Bit().constData(), 0755), 0);
  EXPECT_FALSE(ServiceSocketPath("SKYVANE").isEmpty());
  EXPECT_EQ(Mode(folder), 0700);
}

TEST(DdeServiceName, ALinkInPlaceOfTheFolderGivesNoSocket) {
  const QString runtime = QString::fromLocal8Bit(std::getenv("XDG_RUNTIME_DIR"));
  // The link needs this name to be free.
  QDir(runtime + "/orielux").removeRecursively();
  ASSERT_TRUE(QDir().mkpath(runtime + "/elsewhere"));
  ASSERT_TRUE(QFile::link(runtime + "/elsewhere", runtime + "/orielux"));
  QString error;
  // The link leads to a real, usable folder, so a check that followed it would wrongly accept it.
  EXPECT_TRUE(ServiceSocketPath("SKYVANE", &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
  // Removes the link and leaves its target, so a later lookup can make a real folder again.
  ASSERT_TRUE(QFile::remove(runtime + "/orielux"));
}
