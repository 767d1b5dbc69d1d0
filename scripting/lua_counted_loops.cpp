// The counted loops of the string and table libraries, as the language
// defines them (same argument checks, messages, order of element accesses
// and sorting algorithm), each loop polling after each of its steps (each
// may call the script back), string.rep after every few thousand copies. No
// C++ object with a destructor lives across a poll or an element access:
// both may raise the script's error.
#include "scripting/lua_counted_loops.h"

#include <lua.hpp>

#include <climits>
#include <cstring>
#include <ctime>

namespace olx::scripting {

// Named inside the file's own namespace: the folder builds as one unit.
namespace {
namespace counted {

using Poll = void (*)(lua_State*);

// string.rep's steps only copy bytes (a bounded cost, no call out): its
// poll is asked after this many.
constexpr int kCopyStepsPerPoll = 4096;

// A loop's poll, asked after every `stride` steps.
struct Steps {
  lua_State* L;
  Poll poll;
  int stride = 1;
  int count = 0;
  void Step() {
    if (++count < stride) return;
    count = 0;
    if (poll) poll(L);
  }
};

Steps StepsOf(lua_State* L, int stride = 1) {
  return Steps{L, reinterpret_cast<Poll>(lua_touserdata(L, lua_upvalueindex(1))), stride};
}

// --- string.rep ------------------------------------------------------------

// Strings longer than this are refused, as the language refuses them.
constexpr std::size_t kLargestRep = std::size_t(INT_MAX);

int Rep(lua_State* L) {
  std::size_t l = 0, lsep = 0;
  const char* s = luaL_checklstring(L, 1, &l);
  lua_Integer n = luaL_checkinteger(L, 2);
  const char* sep = luaL_optlstring(L, 3, "", &lsep);
  if (n <= 0 || l + lsep == 0) {
    // Nothing to copy however many times: the result is empty.
    lua_pushliteral(L, "");
    return 1;
  }
  if (l + lsep < l || l + lsep > kLargestRep / std::size_t(n)) return luaL_error(L, "resulting string too large");
  const std::size_t total = std::size_t(n) * l + std::size_t(n - 1) * lsep;
  Steps steps = StepsOf(L, kCopyStepsPerPoll);
  luaL_Buffer b;
  char* p = luaL_buffinitsize(L, &b, total);
  while (n-- > 1) {
    std::memcpy(p, s, l);
    p += l;
    if (lsep > 0) {
      std::memcpy(p, sep, lsep);
      p += lsep;
    }
    steps.Step();
  }
  std::memcpy(p, s, l);
  luaL_pushresultsize(&b, total);
  return 1;
}

// --- The table functions -----------------------------------------------------

constexpr int kRead = 1, kWrite = 2, kLength = 4;

bool HasField(lua_State* L, const char* key, int n) {
  lua_pushstring(L, key);
  return lua_rawget(L, -n) != LUA_TNIL;
}

// A table, or a value whose metatable gives what is asked of it.
void CheckTable(lua_State* L, int arg, int what) {
  if (lua_type(L, arg) == LUA_TTABLE) return;
  int n = 1;
  if (lua_getmetatable(L, arg) && (!(what & kRead) || HasField(L, "__index", ++n)) &&
      (!(what & kWrite) || HasField(L, "__newindex", ++n)) && (!(what & kLength) || HasField(L, "__len", ++n))) {
    lua_pop(L, n);
  } else {
    luaL_checktype(L, arg, LUA_TTABLE);
  }
}

lua_Integer Length(lua_State* L, int arg, int what) {
  CheckTable(L, arg, what | kLength);
  return luaL_len(L, arg);
}

int Insert(lua_State* L) {
  lua_Integer e = Length(L, 1, kRead | kWrite);
  e = lua_Integer(lua_Unsigned(e) + 1u);  // the first empty element
  lua_Integer pos = e;
  switch (lua_gettop(L)) {
    case 2: break;
    case 3: {
      pos = luaL_checkinteger(L, 2);
      luaL_argcheck(L, lua_Unsigned(pos) - 1u < lua_Unsigned(e), 2, "position out of bounds");
      Steps steps = StepsOf(L);
      for (lua_Integer i = e; i > pos; i--) {
        lua_geti(L, 1, i - 1);
        lua_seti(L, 1, i);
        steps.Step();
      }
      break;
    }
    default: return luaL_error(L, "wrong number of arguments to 'insert'");
  }
  lua_seti(L, 1, pos);
  return 0;
}

int Remove(lua_State* L) {
  const lua_Integer size = Length(L, 1, kRead | kWrite);
  lua_Integer pos = luaL_optinteger(L, 2, size);
  // The language's library names the first argument here.
  if (pos != size) luaL_argcheck(L, lua_Unsigned(pos) - 1u <= lua_Unsigned(size), 1, "position out of bounds");
  lua_geti(L, 1, pos);
  Steps steps = StepsOf(L);
  for (; pos < size; pos++) {
    lua_geti(L, 1, pos + 1);
    lua_seti(L, 1, pos);
    steps.Step();
  }
  lua_pushnil(L);
  lua_seti(L, 1, pos);
  return 1;
}

int Move(lua_State* L) {
  const lua_Integer f = luaL_checkinteger(L, 2);
  const lua_Integer e = luaL_checkinteger(L, 3);
  const lua_Integer t = luaL_checkinteger(L, 4);
  const int tt = !lua_isnoneornil(L, 5) ? 5 : 1;
  CheckTable(L, 1, kRead);
  CheckTable(L, tt, kWrite);
  if (e >= f) {
    luaL_argcheck(L, f > 0 || e < LUA_MAXINTEGER + f, 3, "too many elements to move");
    const lua_Integer n = e - f + 1;
    luaL_argcheck(L, t <= LUA_MAXINTEGER - n + 1, 4, "destination wrap around");
    Steps steps = StepsOf(L);
    if (t > e || t <= f || (tt != 1 && !lua_compare(L, 1, tt, LUA_OPEQ))) {
      for (lua_Integer i = 0; i < n; i++) {
        lua_geti(L, 1, f + i);
        lua_seti(L, tt, t + i);
        steps.Step();
      }
    } else {
      for (lua_Integer i = n - 1; i >= 0; i--) {
        lua_geti(L, 1, f + i);
        lua_seti(L, tt, t + i);
        steps.Step();
      }
    }
  }
  lua_pushvalue(L, tt);
  return 1;
}

void AddField(lua_State* L, luaL_Buffer* b, lua_Integer i) {
  lua_geti(L, 1, i);
  if (!lua_isstring(L, -1)) luaL_error(L, "invalid value (%s) at index %I in table for 'concat'", luaL_typename(L, -1), static_cast<LUAI_UACINT>(i));
  luaL_addvalue(b);
}

int Concat(lua_State* L) {
  lua_Integer last = Length(L, 1, kRead);
  std::size_t lsep = 0;
  const char* sep = luaL_optlstring(L, 2, "", &lsep);
  lua_Integer i = luaL_optinteger(L, 3, 1);
  last = luaL_optinteger(L, 4, last);
  Steps steps = StepsOf(L);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (; i < last; i++) {
    AddField(L, &b, i);
    luaL_addlstring(&b, sep, lsep);
    steps.Step();
  }
  if (i == last) AddField(L, &b, i);
  luaL_pushresult(&b);
  return 1;
}

// --- table.sort: the language's quicksort ------------------------------------

using Index = unsigned int;
// Below this many elements the pivot is the middle one.
constexpr Index kRandomLimit = 100u;

unsigned int RandomPivotSeed() {
  const std::clock_t c = std::clock();
  const std::time_t t = std::time(nullptr);
  unsigned int buffer[(sizeof c + sizeof t) / sizeof(unsigned int)];
  std::memcpy(buffer, &c, sizeof c);
  std::memcpy(reinterpret_cast<char*>(buffer) + sizeof c, &t, sizeof t);
  unsigned int seed = 0;
  for (unsigned int v : buffer) seed += v;
  return seed;
}

void Set2(lua_State* L, Index i, Index j) {
  lua_seti(L, 1, i);
  lua_seti(L, 1, j);
}

// a < b by the script's function (argument 2) or the language's order.
bool Less(lua_State* L, int a, int b) {
  if (lua_isnil(L, 2)) return lua_compare(L, a, b, LUA_OPLT) != 0;
  lua_pushvalue(L, 2);
  lua_pushvalue(L, a - 1);
  lua_pushvalue(L, b - 2);
  lua_call(L, 2, 1);
  const bool result = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return result;
}

Index Partition(lua_State* L, Index lo, Index up, Steps& steps) {
  Index i = lo;
  Index j = up - 1;
  for (;;) {
    while (lua_geti(L, 1, ++i), Less(L, -1, -2)) {
      if (i == up - 1) luaL_error(L, "invalid order function for sorting");
      lua_pop(L, 1);
      steps.Step();
    }
    while (lua_geti(L, 1, --j), Less(L, -3, -1)) {
      if (j < i) luaL_error(L, "invalid order function for sorting");
      lua_pop(L, 1);
      steps.Step();
    }
    if (j < i) {
      lua_pop(L, 1);
      Set2(L, up - 1, i);
      return i;
    }
    Set2(L, i, j);
    steps.Step();
  }
}

Index ChoosePivot(Index lo, Index up, unsigned int seed) {
  const Index r4 = (up - lo) / 4;
  return seed % (r4 * 2) + (lo + r4);
}

void SortRange(lua_State* L, Index lo, Index up, unsigned int seed, Steps& steps) {
  while (lo < up) {
    lua_geti(L, 1, lo);
    lua_geti(L, 1, up);
    if (Less(L, -1, -2))
      Set2(L, lo, up);
    else
      lua_pop(L, 2);
    if (up - lo == 1) break;
    Index p = up - lo < kRandomLimit || seed == 0 ? (lo + up) / 2 : ChoosePivot(lo, up, seed);
    lua_geti(L, 1, p);
    lua_geti(L, 1, lo);
    if (Less(L, -2, -1)) {
      Set2(L, p, lo);
    } else {
      lua_pop(L, 1);
      lua_geti(L, 1, up);
      if (Less(L, -1, -2))
        Set2(L, p, up);
      else
        lua_pop(L, 2);
    }
    if (up - lo == 2) break;
    lua_geti(L, 1, p);
    lua_pushvalue(L, -1);
    lua_geti(L, 1, up - 1);
    Set2(L, p, up - 1);
    p = Partition(L, lo, up, steps);
    Index n;
    if (p - lo < up - p) {
      SortRange(L, lo, p - 1, seed, steps);
      n = p - lo;
      lo = p + 1;
    } else {
      SortRange(L, p + 1, up, seed, steps);
      n = up - p;
      up = p - 1;
    }
    // A partition this lopsided: another pivot choice for the rest.
    if ((up - lo) / 128 > n) seed = RandomPivotSeed();
  }
}

int Sort(lua_State* L) {
  const lua_Integer n = Length(L, 1, kRead | kWrite);
  if (n > 1) {
    luaL_argcheck(L, n < INT_MAX, 1, "array too big");
    if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    Steps steps = StepsOf(L);
    SortRange(L, 1, Index(n), 0, steps);
  }
  return 0;
}

void SetField(lua_State* L, const char* name, lua_CFunction f, Poll poll) {
  lua_pushlightuserdata(L, reinterpret_cast<void*>(poll));
  lua_pushcclosure(L, f, 1);
  lua_setfield(L, -2, name);
}

}  // namespace counted
}  // namespace

void RegisterCountedLoops(lua_State* L, void (*poll)(lua_State* L)) {
  using namespace counted;
  lua_getglobal(L, LUA_STRLIBNAME);
  if (lua_istable(L, -1)) SetField(L, "rep", Rep, poll);
  lua_pop(L, 1);
  lua_getglobal(L, LUA_TABLIBNAME);
  if (lua_istable(L, -1)) {
    SetField(L, "insert", Insert, poll);
    SetField(L, "remove", Remove, poll);
    SetField(L, "move", Move, poll);
    SetField(L, "concat", Concat, poll);
    SetField(L, "sort", Sort, poll);
  }
  lua_pop(L, 1);
}

}  // namespace olx::scripting
