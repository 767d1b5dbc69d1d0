#pragma once
// The model's half of the property queries and the add. requests (private
// to the query files).
#include <string_view>

#include "scripting/query_answer.h"

namespace olx::scripting {
class ScriptInterpreter;
}

namespace olx::scripting::query {

// The keys from "model." on.
void ModelHalf(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a);
// The add. requests: `what` is the text after "add.".
void AddRequest(ScriptInterpreter& s, std::string_view what, std::string_view args, Answer& a);
// The shading keys (query_shading.cpp).
void ShadingKeys(ScriptInterpreter& s, std::string_view key, std::string_view args, Answer& a);

}  // namespace olx::scripting::query
