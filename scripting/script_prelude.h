#pragma once
// The compatibility globals every script state gets (Lua text).
namespace olx::scripting {
const char* ScriptPreludeText();
}
