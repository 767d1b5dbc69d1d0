// Requests of other programs: the raw record blocks, the model script of the
// project notes and the property queries. A record that an index does not
// name is sent zero-filled at its size; a node list never reads past the
// node table nor beyond what one answer frame can carry.
#include "scripting/request_handler.h"

#include <algorithm>
#include <cstring>

#include "analysis/grid/base_grid.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "common/dde_frame.h"
#include "common/dde_server.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "model/project_info.h"
#include "commands/status_progress.h"
#include "scripting/command_text.h"
#include "scripting/command_words.h"
#include "scripting/property_query.h"
#include "scripting/record_layouts.h"
#include "scripting/script_interpreter.h"

namespace olx::scripting {

namespace {

template <class Record>
QByteArray Block(const Record* record) {
  QByteArray out(int(sizeof(Record)), '\0');
  if (record) std::memcpy(out.data(), record, sizeof(Record));
  return out;
}

// atol over a word: leading blanks, a sign and digits; 0 when none. Large
// values stay large (the checks below refuse them), not wrapped.
long long WholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min(v * 10 + (text[i] - '0'), 1LL << 40);
  return negative ? -v : v;
}

// An index read the same way, kept within int (an index too large for it
// names nothing).
int Whole(std::string_view text) { return int(std::clamp<long long>(WholeNumber(text), -1, 0x7FFFFFFF)); }

// The record blocks: the item word after "get." (9 letters compared for
// solardata, ...), in the order they are tested.
enum class Item { kSolar, kGraph, kZone, kScript, kObject, kNodeList, kNode, kMaterial, kGrid, kNone };

Item FindItem(std::string_view word) {
  static constexpr struct {
    const char* name;
    int letters;
    Item item;
  } kItems[] = {
      {"solardata", 9, Item::kSolar},   {"graphdata", 9, Item::kGraph},  {"zonedata", 8, Item::kZone},
      {"internal.script", 15, Item::kScript}, {"objectdata", 10, Item::kObject}, {"nodelist", 8, Item::kNodeList},
      {"nodedata", 8, Item::kNode},     {"matdata", 7, Item::kMaterial}, {"griddata", 8, Item::kGrid},
  };
  for (const auto& i : kItems)
    if (MatchesWord(word, i.name, i.letters)) return i.item;
  return Item::kNone;
}

std::optional<QByteArray> RecordBlock(ScriptInterpreter& s, Item item, std::string_view args) {
  Model3DClass& m = s.Program().Model();
  switch (item) {
    case Item::kSolar: {
      int v[2] = {-1, SunPosition.dayOfYear};
      ReadInts(args, v, 2);
      std::string block;
      if (!m.IsValidObject(v[0]) || !s.queryWindow.solarExposure || !s.queryWindow.solarExposure(v[0], v[1], block))
        return std::nullopt;
      return QByteArray(block.data(), qsizetype(block.size()));
    }
    case Item::kGraph: {
      const float* array = s.queryWindow.graphArray ? s.queryWindow.graphArray() : nullptr;
      if (!array) return std::nullopt;
      return QByteArray(reinterpret_cast<const char*>(array), 365 * 24 * int(sizeof(float)));
    }
    case Item::kZone: return Block(m.GetZone(Whole(args)));
    case Item::kObject: return Block(m.GetObject(Whole(args)));
    case Item::kNode: return Block(m.GetNode(Whole(args)));
    case Item::kMaterial: return Block(s.Program().Library().GetElement(Whole(args)));
    case Item::kGrid: return Block(&TheGrid.header);
    case Item::kNodeList: {
      const long long first = WholeNumber(args);
      const std::string_view countWord = NextWord(args) == args ? std::string_view() : NextWord(args);
      long long count = WholeNumber(countWord);
      if (count < 1) count = 1;
      if (first < 0 || first >= m.GetNodeCount()) return std::nullopt;
      // Within the node table and within one answer.
      count = std::min<long long>(count, m.GetNodeCount() - first);
      count = std::min<long long>(count, olx::dde::kMaxAnswerData / qsizetype(sizeof(NodeData)));
      QByteArray out(int(count * qsizetype(sizeof(NodeData))), '\0');
      for (long long k = 0; k < count; ++k)
        std::memcpy(out.data() + k * qsizetype(sizeof(NodeData)), &m.nodes[int(first + k)], sizeof(NodeData));
      return out;
    }
    case Item::kScript:
    case Item::kNone: break;
  }
  return std::nullopt;
}

// A text answer as it travels: the 260-byte buffer holding the answer and
// its NUL, zero after it. What a query wrote there before its last write
// (a longer text it then replaced) goes no further.
QByteArray TextAnswer(const char* answer) {
  QByteArray out(int(kAnswerSize), '\0');
  std::memcpy(out.data(), answer, strnlen(answer, kAnswerSize - 1));
  return out;
}

}  // namespace

QByteArray RequestItemText(const QByteArray& item) {
  QByteArray text = item.left(kRequestItemLength);
  if (const qsizetype nul = text.indexOf('\0'); nul >= 0) text.truncate(nul);
  if (text.isEmpty()) return QByteArrayLiteral("DDE Error.");
  return text;
}

QByteArray ScriptLinesOfNotes(const std::string& notes) {
  QByteArray out;
  bool collecting = false;
  std::string_view rest = notes;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find("!#SCRIPT-Start") != std::string_view::npos) {
      collecting = true;
    } else if (line.find("!#SCRIPT-Stop") != std::string_view::npos) {
      collecting = false;
    } else if (collecting) {
      out.append(line.data(), qsizetype(line.size()));
      out.append("\r\n");
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return out;
}

std::optional<QByteArray> AnswerRequest(ScriptInterpreter& s, const QByteArray& topic, const QByteArray& item,
                                        bool modelHeld) {
  Model3DClass& m = s.Program().Model();
  const QByteArray text = RequestItemText(item);
  // Message boxes on the way go to the error log with their default answer.
  struct Automation {
    Model3DClass& m;
    int saved;
    explicit Automation(Model3DClass& model) : m(model), saved(model.remoteCommand) { m.remoteCommand = kRemoteCommand; }
    ~Automation() { m.remoteCommand = saved; }
  } automation(m);
  s.Program().Status().ShowStatus("Processing Request...", text.constData());

  char answer[kAnswerSize] = "nil";
  if (!BaseDDEClass::MatchesString(topic, "request")) return std::nullopt;
  const std::string_view query(text.constData(), std::size_t(text.size()));
  const QByteArray argsBytes = BaseDDEClass::SkipFirstWord(text);
  const std::string_view args(argsBytes.constData(), std::size_t(argsBytes.size()));

  if (MatchesWord(query, "get.", 4)) {
    const Item found = FindItem(query.substr(4));
    if (found == Item::kScript) {
      const ProjectInfo* info = s.Program().ProjectInformation();
      QByteArray lines = info ? ScriptLinesOfNotes(info->notes) : QByteArray();
      if (!lines.isEmpty()) {
        if (lines.size() > olx::dde::kMaxAnswerData) lines.truncate(olx::dde::kMaxAnswerData);
        return lines;
      }
      return TextAnswer(answer);
    }
    if (found != Item::kNone) return RecordBlock(s, found, args);
  }
  if (modelHeld && MatchesWord(query, "add.", 4)) {
    s.Program().Messages().LogMessage(olx::app::AddHeldByDialogText(query));
    return TextAnswer(answer);
  }
  AnswerPropertyQuery(s, query, answer);
  return TextAnswer(answer);
}

}  // namespace olx::scripting
