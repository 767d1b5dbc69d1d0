// The globals of the older script language that the suite's scripts use,
// over the libraries of the running one. Runs in every new script state
// after the libraries and the host functions are in place. Relative file
// names resolve against the script's folder (_olx_path), not the
// program's; chunks load as text only (a precompiled chunk could crash the
// interpreter); there is no execute, exit or popen: programs start only
// through the host's shell function and its prompt. Files open through the
// host's io.open, which takes regular files only (a pipe or a device would
// block where Esc cannot reach), and objects get no finalisers (the
// collector runs them with the hooks off): setmetatable refuses __gc and
// getmetatable does not give out the files' metatable. A reader function
// given to load is called through a function the hook reaches.
#include "scripting/script_prelude.h"

namespace olx::scripting {

// Returns a string literal, so the pointer stays valid for the whole program and nobody frees it;
// the caller has to compile and run the text. The text moves _olx_path, _olx_remove, _olx_rename
// and _olx_stopped into locals and then clears those globals, so the host must set them before
// each run of it: a second run in the same state without them would capture nil, and the first
// file name or failed pcall would then call nil. _ALERT is looked up only when write prints to the
// output window, so it must stay a global.
const char* ScriptPreludeText() {
  // Order matters in this text. Locals such as load_, open_ and sformat take the library's
  // functions before the globals of those names are replaced; taken later, open_ would be the
  // wrapper and path would be applied twice. The new tostring must stand as a global for write,
  // which joins its arguments through it: write(2.0) prints 2. format rounds toward zero, so for
  // %d 2.7 becomes 2 and -2.7 becomes -2, and a %% uses up no argument. Angles go in and out as
  // degrees: sin(30) gives 0.5. The sequence that closes the raw string must not occur inside the
  // text.
  return R"lua(
local string, table, math, io = string, table, math, io
local type, select, error, tostring_, load_ = type, select, error, tostring, load
local path, remove_, rename_, stopped = _olx_path, _olx_remove, _olx_rename, _olx_stopped
_olx_path, _olx_remove, _olx_rename, _olx_stopped = nil, nil, nil, nil

-- A stop (Esc) cannot be caught: a protected call that failed because the
-- run was stopped passes the failure on, up to the end of the run.
local pcall_, xpcall_ = pcall, xpcall
local function passed(ok, ...)
  if not ok and stopped() then error((...), 0) end
  return ok, ...
end
function pcall(f, ...) return passed(pcall_(f, ...)) end
-- The message handler is left out once stopped: the stop is raised where
-- hooks are off, and a handler that looped there could never be stopped.
function xpcall(f, handler, ...)
  local function handled(m)
    if stopped() then return m end
    return handler(m)
  end
  return passed(xpcall_(f, handled, ...))
end

-- Numbers print as the older language printed them: 2.0 is "2".
function tostring(v)
  if math.type(v) == "float" and v == v and v ~= math.huge and v ~= -math.huge then
    return string.format("%.14g", v)
  end
  return tostring_(v)
end

-- format truncates non-whole numbers for whole-number conversions.
local sformat = string.format
function format(f, ...)
  local n = select("#", ...)
  local args = {...}
  local i = 0
  for c in string.gmatch(f, "%%[-+ #0]*%d*%.?%d*([%a%%])") do
    if c ~= "%" then
      i = i + 1
      local v = args[i]
      if i <= n and math.type(v) == "float" and string.find("dicoxX", c, 1, true) then
        if v >= 0 then v = math.floor(v) else v = math.ceil(v) end
        args[i] = math.tointeger(v) or v
      end
    end
  end
  return sformat(f, table.unpack(args, 1, n))
end

strlen, strsub, strlower, strupper, strrep = string.len, string.sub, string.lower, string.upper, string.rep
strchar, strbyte, strfind, gsub = string.char, string.byte, string.find, string.gsub

function getn(t)
  if type(t.n) == "number" then return t.n end
  return #t
end
function tinsert(t, ...)
  if select("#", ...) == 1 then table.insert(t, (...)) else table.insert(t, ...) end
end
function tremove(t, pos)
  if pos then return table.remove(t, pos) end
  return table.remove(t)
end
sort = table.sort
function foreach(t, f)
  for k, v in pairs(t) do
    local r = f(k, v)
    if r ~= nil then return r end
  end
end
function foreachi(t, f)
  for i = 1, getn(t) do
    local r = f(i, t[i])
    if r ~= nil then return r end
  end
end
function call(f, args) return f(table.unpack(args, 1, getn(args))) end
function dostring(s)
  local chunk, message = load_(s, "=(dostring)", "t")
  if not chunk then error(message, 2) end
  return chunk()
end
function getglobal(name) return _G[name] end
function setglobal(name, value) _G[name] = value end

-- Chunks load as text only; relative names resolve against the script's
-- folder; files are read through io.open (regular files only), never the
-- standard input.
local open_ = io.open
local function readwhole(name)
  if name == nil then return nil, "no file name given (scripts do not read the standard input)" end
  local f, message = open_(path(name), "rb")
  if not f then return nil, message end
  local text, readerror = f:read("a")
  f:close()
  if not text then return nil, readerror end
  -- A first line starting with '#' is skipped, as the language does.
  if string.sub(text, 1, 1) == "#" then text = "--" .. text end
  return text
end
-- The environment passes on only when given (a nil given would be taken as
-- the chunk's environment). A reader function is called by the library's
-- lexer, where no hook fires: it is called through a function of the
-- script's, which the hook reaches, so that a reader that never gives nil
-- (a library function such as clock) can still be stopped.
function load(chunk, name, mode, ...)
  if type(chunk) == "function" then
    local read = chunk
    chunk = function()
      local piece = read()
      return piece
    end
  end
  return load_(chunk, name, "t", ...)
end
function loadfile(name, mode, ...)
  local text, message = readwhole(name)
  if not text then return nil, message end
  return load_(text, "@" .. name, "t", ...)
end
function dofile(name)
  local chunk, message = loadfile(name)
  if not chunk then error(message, 2) end
  return chunk()
end

-- A finaliser would run where nothing can stop it (hooks are off while the
-- collector runs it), so objects get none; the files' metatable, whose
-- finaliser every file handle has, is not given out either.
local setmetatable_, getmetatable_, rawget_, iotype = setmetatable, getmetatable, rawget, io.type
function setmetatable(t, mt)
  if type(mt) == "table" and rawget_(mt, "__gc") ~= nil then
    error("finalisers (__gc) are not available to scripts", 2)
  end
  return setmetatable_(t, mt)
end
function getmetatable(v)
  if iotype(v) then error("the metatable of files is not available to scripts", 2) end
  return getmetatable_(v)
end

-- Mathematics: the older library's angles are degrees.
local rad, deg = math.rad, math.deg
abs, ceil, floor, sqrt, exp, min, max = math.abs, math.ceil, math.floor, math.sqrt, math.exp, math.min, math.max
function sin(x) return math.sin(rad(x)) end
function cos(x) return math.cos(rad(x)) end
function tan(x) return math.tan(rad(x)) end
function asin(x) return deg(math.asin(x)) end
function acos(x) return deg(math.acos(x)) end
function atan(x) return deg(math.atan(x)) end
function atan2(y, x) return deg(math.atan(y, x)) end
function log(x) return math.log(x) end
function log10(x) return math.log(x, 10) end
function mod(a, b) return math.fmod(a, b) end
function rad2deg(x) return deg(x) end
PI = math.pi
random, randomseed = math.random, math.randomseed

-- Files: the current input and output, as the older library kept them.
-- Every name is opened through io.open (regular files only).
io.popen = nil
function io.open(name, mode) return open_(path(name), mode) end
local lines_ = io.lines
local function closing(f, ...)
  if (...) == nil then f:close() end
  return ...
end
function io.lines(name, ...)
  if name == nil then return lines_() end
  local f, message = open_(path(name), "r")
  if not f then error(message, 2) end
  local each = f:lines(...)
  return function() return closing(f, each()) end
end
local input_, output_ = io.input, io.output
local function opened(name, mode)
  local f, message = open_(path(name), mode)
  if not f then error(message, 3) end
  return f
end
function io.input(f) if type(f) == "string" then return input_(opened(f, "r")) end return input_(f) end
function io.output(f) if type(f) == "string" then return output_(opened(f, "w")) end return output_(f) end
local current
function openfile(name, mode) return open_(path(name), mode) end
function closefile(f) return f:close() end
function readfrom(name)
  if name == nil then io.input(io.stdin) return true end
  local f, message = open_(path(name), "r")
  if not f then return nil, message end
  input_(f)
  return f
end
function writeto(name)
  if name == nil then
    if current then current:close() end
    current = nil
    return true
  end
  local f, message = open_(path(name), "w")
  if not f then return nil, message end
  current = f
  return f
end
function appendto(name)
  local f, message = open_(path(name), "a")
  if not f then return nil, message end
  current = f
  return f
end
-- write goes to the file of writeto, or else to the output window.
function write(...)
  local first = ...
  if io.type(first) == "file" then return first:write(select(2, ...)) end
  if current then return current:write(...) end
  local n = select("#", ...)
  local parts = {}
  for i = 1, n do parts[i] = tostring((select(i, ...))) end
  _ALERT(table.concat(parts))
  return true
end
function read(...)
  local first = ...
  if io.type(first) == "file" then return first:read(select(2, ...)) end
  return io.read(...)
end
function flush(f) if f then return f:flush() end if current then return current:flush() end return true end
function seek(f, whence, offset) return f:seek(whence, offset) end
function remove(name) return remove_(path(name)) end
function rename(a, b) return rename_(path(a), path(b)) end
)lua";
}

}  // namespace olx::scripting
