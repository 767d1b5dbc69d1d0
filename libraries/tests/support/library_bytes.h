#pragma once
// Small builders shared by the library tests: element records and the bytes
// of hand-made chunks.
#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "libraries/element_library.h"
#include "libraries/schedule_record.h"
#include "testing/test_folder.h"

inline ElementRecord MakeElement(int type, const char* name) {
  ElementRecord e;
  InitElementRecord(e);
  e.type = type;
  CopyTextField(e.name, sizeof(e.name), name);
  return e;
}

inline QByteArray Int32(std::int32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }

// A NUL-padded text field of `size` bytes.
inline QByteArray Field(const char* text, int size) {
  QByteArray f(size, '\0');
  std::memcpy(f.data(), text, std::min<std::size_t>(std::strlen(text), size - 1));
  return f;
}

// A chunk: 8-byte tag, int32 length, payload.
inline QByteArray Chunk(const char* tag, const QByteArray& payload) {
  return Field(tag, 8) + Int32(static_cast<std::int32_t>(payload.size())) + payload;
}

// A file of the test's own folder.
inline std::string PathIn(const std::string& name) { return olx::testing::TestFolder() + "/" + name; }

// The whole file, empty when it cannot be read.
inline QByteArray ReadAll(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The payload of an element chunk: the count, then a wall record a name.
inline QByteArray ElementPayload(std::initializer_list<const char*> names) {
  QByteArray payload = Int32(static_cast<std::int32_t>(names.size()));
  for (const char* name : names) {
    ElementRecord e = MakeElement(kElementWall, name);
    payload += QByteArray(reinterpret_cast<const char*>(&e), sizeof e);
  }
  return payload;
}

inline bool SameBytes(const ScheduleRecord& a, const ScheduleRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
