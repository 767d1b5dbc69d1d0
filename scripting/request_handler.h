#pragma once
// The answers to other programs' requests: on the topic "request" (any
// letter case), eight items send a record raw (solardata, graphdata,
// zonedata, objectdata, nodelist, nodedata, matdata, griddata), the item
// internal.script sends the model script kept in the project notes, and
// every other item goes to the property queries, whose text answer is the
// whole 260-byte buffer, zero after the answer's NUL ("nil" when nothing
// answered). Another topic gets no data.
#include <QByteArray>

#include <optional>

namespace olx::scripting {

class ScriptInterpreter;

// The longest item text read (the query buffer's 256 bytes with its NUL).
inline constexpr int kRequestItemLength = 255;

// `modelHeld`: a command of the program waits for a dialog, which may hold
// the very records an "add." item would move; such an item then makes
// nothing and answers "nil", with the reason in the error log. Every other
// item is answered as at any other time.
std::optional<QByteArray> AnswerRequest(ScriptInterpreter& interpreter, const QByteArray& topic,
                                        const QByteArray& item, bool modelHeld = false);

// The item text as the server reads it: cut at a NUL and to
// kRequestItemLength bytes; "DDE Error." when there is nothing to read.
QByteArray RequestItemText(const QByteArray& item);

// The lines between "!#SCRIPT-Start" and "!#SCRIPT-Stop" lines of the
// notes, each ended by CR LF; empty when there are none.
QByteArray ScriptLinesOfNotes(const std::string& notes);

}  // namespace olx::scripting
