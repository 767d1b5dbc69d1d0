// The pattern functions of the script states. Written as plain C: a Lua
// error leaves these functions by a long jump, so nothing here may own a
// resource or have a destructor. The rules are the language's (classes,
// sets, the four repetitions, %b, %f, captures and back references, the
// anchors); the matcher counts its steps and polls between them.
#include "scripting/lua_patterns.h"

#include <lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstring>

namespace olx::scripting {

namespace {

// Array size of the captures in MatchState; StartCapture raises an error before it would write a
// 33rd.
constexpr int kMaxCaptures = 32;   // the language's limit
// MatchState::matchDepth counts down from this: 200 nested calls of Match pass and the 201st
// raises, which bounds the use of the C stack.
constexpr int kMaxMatchDepth = 200;  // nested matches before "pattern too complex"
constexpr char kEscape = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
// Both marks are negative so that no real capture length, which is 0 or more, can be mistaken for
// them.
constexpr std::ptrdiff_t kCapUnfinished = -1;
constexpr std::ptrdiff_t kCapPosition = -2;

struct MatchState {
  const char* srcInit;
  const char* srcEnd;
  const char* pEnd;
  lua_State* L;
  void (*poll)(lua_State*);
  // Runs on over all start positions of a call: RePrepState leaves it alone, so many short tries
  // still reach a poll.
  int steps;
  // Nested calls of Match still allowed, not those made.
  int matchDepth;
  // Captures opened so far on the current path, closed or not; entries from this index on are
  // stale.
  int level;
  struct {
    const char* init;
    std::ptrdiff_t len;
  } capture[kMaxCaptures];
};

// The <cctype> functions take only unsigned char values (or EOF), and ranges in sets compare bytes
// as 0 to 255; a plain char may be negative.
unsigned char U(char c) { return static_cast<unsigned char>(c); }

// One step of the matcher; every kPatternStepsPerPoll steps the run is
// asked whether it is to stop.
void Step(MatchState* ms) {
  if (++ms->steps < kPatternStepsPerPoll) return;
  // Reset before the poll, which may leave by a long jump and not come back here.
  ms->steps = 0;
  if (ms->poll) ms->poll(ms->L);
}

// Turns the digit character of a back reference into an index: '1' gives 0. '0' gives -1 and is
// refused, as is a capture still open, such as the %1 in "(a%1)".
int CheckCapture(MatchState* ms, int l) {
  l -= '1';
  if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished)
    return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
  return l;
}

// Searches downwards, so a ')' closes the innermost open capture: in "((a)b)" the first ')' closes
// index 1 and the second index 0.
int CaptureToClose(MatchState* ms) {
  int level = ms->level;
  for (level--; level >= 0; level--)
    if (ms->capture[level].len == kCapUnfinished) return level;
  return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the place just after the single-character item at p, where a repetition sign may stand:
// for "[a-z]+" that is the '+'. Reading *p at pEnd is allowed, since Lua ends its strings with a
// NUL.
const char* ClassEnd(MatchState* ms, const char* p) {
  switch (*p++) {
    case kEscape:
      if (p == ms->pEnd) luaL_error(ms->L, "malformed pattern (ends with '%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      do {  // the first character of a set may be a ']'
        if (p == ms->pEnd) luaL_error(ms->L, "malformed pattern (missing ']')");
        // An escaped character is skipped, so the first ']' of "[%]]" does not end the set. The
        // test against pEnd keeps p from passing the end, where the next round raises the error.
        if (*(p++) == kEscape && p < ms->pEnd) p++;
      } while (*p != ']');
      return p + 1;
    default:
      return p;
  }
}

bool MatchClass(int c, int cl) {
  bool res;
  switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'g': res = std::isgraph(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = c == 0; break;  // the older class of the NUL byte, still read
    // Not a class letter: the character stands for itself, as in "%.". Returns directly, since the
    // inversion for capitals below must not apply to it.
    default: return cl == c;
  }
  if (std::isupper(cl)) res = !res;
  return res;
}

// `p` at the '[' of a set, `ec` at its closing ']'.
bool MatchBracketClass(int c, const char* p, const char* ec) {
  // The answer when a member of the set matches; '^' turns it round, and falling out of the loop
  // gives the opposite.
  bool sig = true;
  if (*(p + 1) == '^') {
    sig = false;
    p++;
  }
  while (++p < ec) {
    if (*p == kEscape) {
      p++;
      if (MatchClass(c, U(*p))) return sig;
    } else if (*(p + 1) == '-' && p + 2 < ec) {
      // A range: p moves on to its upper end. A '-' just before the closing bracket makes no
      // range, so "[a-]" holds 'a' and '-'.
      p += 2;
      if (U(*(p - 2)) <= c && c <= U(*p)) return sig;
    } else if (U(*p) == c) {
      return sig;
    }
  }
  return !sig;
}

bool SingleMatch(MatchState* ms, const char* s, const char* p, const char* ep) {
  // No item matches at the subject's end, not even '.'; this also ends the counting loop of
  // MaxExpand and the loop of MinExpand.
  if (s >= ms->srcEnd) return false;
  const int c = U(*s);
  switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, U(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return U(*p) == c;
  }
}

// Declared ahead because the recursion is mutual: Match calls the expansion and capture helpers,
// and these call it for the rest of the pattern.
const char* Match(MatchState* ms, const char* s, const char* p);

// p is at the two delimiters after "%b". For "()" on "(a(b)c)d" the count goes 1, 2, 1, 0, and the
// result is the place after the seventh character.
const char* MatchBalance(MatchState* ms, const char* s, const char* p) {
  if (p >= ms->pEnd - 1) luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
  if (s >= ms->srcEnd || *s != *p) return nullptr;
  const char b = *p, e = *(p + 1);
  int cont = 1;
  while (++s < ms->srcEnd) {
    Step(ms);
    // The closing delimiter is tested first, so that with two equal ones, as in "%b||", the second
    // occurrence closes the pair.
    if (*s == e) {
      if (--cont == 0) return s + 1;
    } else if (*s == b) {
      cont++;
    }
  }
  return nullptr;
}

// Counts the longest run without recursion, then gives characters back until the rest matches.
// "a*ab" on "aaab" counts 3, fails there, and succeeds with 2. For '+' the caller has already
// passed the one required character.
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
  std::ptrdiff_t i = 0;
  while (SingleMatch(ms, s + i, p, ep)) {
    Step(ms);
    i++;
  }
  // Tries the longest repetition first, one less each time.
  while (i >= 0) {
    const char* res = Match(ms, s + i, ep + 1);
    if (res) return res;
    i--;
  }
  return nullptr;
}

// The opposite order of MaxExpand: the rest is tried first and one more character is taken only
// when that fails. "a-b" on "aab" fails at 0 and 1 and matches from 2. The polls come from the
// Step in Match.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
  for (;;) {
    const char* res = Match(ms, s, ep + 1);
    if (res) return res;
    if (!SingleMatch(ms, s, p, ep)) return nullptr;
    s++;
  }
}

// `what` is kCapUnfinished for a capture that a ')' is to close, or kCapPosition for "()", which
// is complete at once. The level goes up before the rest is matched, as the rest may close the
// capture or refer to it, and down again if that fails.
const char* StartCapture(MatchState* ms, const char* s, const char* p, std::ptrdiff_t what) {
  const int level = ms->level;
  if (level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
  ms->capture[level].init = s;
  ms->capture[level].len = what;
  ms->level = level + 1;
  const char* res = Match(ms, s, p);
  if (!res) ms->level--;
  return res;
}

// Closes the capture for the rest of the match and opens it again on failure, so that another try
// can close it elsewhere. "(a*)ab" on "aab" first closes at length 2, fails, and then closes at
// length 1.
const char* EndCapture(MatchState* ms, const char* s, const char* p) {
  const int l = CaptureToClose(ms);
  ms->capture[l].len = s - ms->capture[l].init;
  const char* res = Match(ms, s, p);
  if (!res) ms->capture[l].len = kCapUnfinished;
  return res;
}

const char* MatchCapture(MatchState* ms, const char* s, int l) {
  l = CheckCapture(ms, l);
  // A position capture has the length -2, which becomes a huge size here: the comparison below
  // fails, and a back reference to it matches nothing.
  const std::size_t len = std::size_t(ms->capture[l].len);
  if (std::size_t(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0) return s + len;
  return nullptr;
}

// Returns the end of the match of p at s, or null. Items without a choice advance in the loop;
// repetitions and captures recurse so that they can be undone. Reaching the pattern's end is
// success.
const char* Match(MatchState* ms, const char* s, const char* p) {
  if (ms->matchDepth-- == 0) luaL_error(ms->L, "pattern too complex");
  Step(ms);
  while (p != ms->pEnd) {
    const char* ep = nullptr;
    switch (*p) {
      case '(':
        if (*(p + 1) == ')')
          s = StartCapture(ms, s, p + 2, kCapPosition);
        else
          s = StartCapture(ms, s, p + 1, kCapUnfinished);
        goto done;
      case ')':
        s = EndCapture(ms, s, p + 1);
        goto done;
      case '$':
        if (p + 1 != ms->pEnd) goto plain;  // not the pattern's end: a '$' of the subject
        s = s == ms->srcEnd ? s : nullptr;
        goto done;
      case kEscape:
        switch (*(p + 1)) {
          case 'b':
            s = MatchBalance(ms, s, p + 2);
            if (s) {
              p += 4;
              continue;
            }
            goto done;
          case 'f': {
            // The frontier consumes nothing: it passes where the character before is outside the
            // set and the current one inside. "%f[%a]" on "1ab" passes at 'a' but not at 'b'. Both
            // ends of the subject count as a NUL.
            p += 2;
            if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
            ep = ClassEnd(ms, p);
            const int previous = s == ms->srcInit ? '\0' : U(*(s - 1));
            const int current = s < ms->srcEnd ? U(*s) : '\0';
            if (!MatchBracketClass(previous, p, ep - 1) && MatchBracketClass(current, p, ep - 1)) {
              p = ep;
              continue;
            }
            s = nullptr;
            goto done;
          }
          case '0': case '1': case '2': case '3': case '4':
          case '5': case '6': case '7': case '8': case '9':
            s = MatchCapture(ms, s, U(*(p + 1)));
            if (s) {
              p += 2;
              continue;
            }
            goto done;
          // A '%' at the pattern's very end comes here too, by way of the terminating NUL;
          // ClassEnd then raises the error.
          default:
            goto plain;
        }
      default:
      plain:
        ep = ClassEnd(ms, p);
        if (!SingleMatch(ms, s, p, ep)) {
          if (*ep == '*' || *ep == '?' || *ep == '-') {  // accept empty
            p = ep + 1;
            continue;
          }
          s = nullptr;
        } else {
          switch (*ep) {
            case '?': {
              // Tries with the character first and, failing that, goes on without it in the same
              // call: "a?ab" on "ab" needs the second way.
              const char* res = Match(ms, s + 1, ep + 1);
              if (res) {
                s = res;
              } else {
                p = ep + 1;
                continue;
              }
              break;
            }
            case '+': s = MaxExpand(ms, s + 1, p, ep); break;
            case '*': s = MaxExpand(ms, s, p, ep); break;
            case '-': s = MinExpand(ms, s, p, ep); break;
            default:
              // A single item without repetition stays in the loop, so a long plain pattern uses
              // no match depth.
              s++;
              p = ep;
              continue;
          }
        }
        goto done;
    }
  }
// Each normal way out passes here to give its depth back. An error jumps past it, which is why
// RePrepState sets the depth afresh.
done:
  ms->matchDepth++;
  return s;
}

// The capture i of the match s..e: its length (kCapPosition for a
// position, pushed then), with its text in *cap.
std::ptrdiff_t GetOneCapture(MatchState* ms, int i, const char* s, const char* e, const char** cap) {
  if (i >= ms->level) {
    // Without captures, index 0 means the whole match, so "%1" in a gsub replacement works like
    // "%0", while "%2" raises the error.
    if (i != 0) luaL_error(ms->L, "invalid capture index %%%d", i + 1);
    *cap = s;
    return e - s;
  }
  const std::ptrdiff_t capl = ms->capture[i].len;
  *cap = ms->capture[i].init;
  if (capl == kCapUnfinished) luaL_error(ms->L, "unfinished capture");
  if (capl == kCapPosition) lua_pushinteger(ms->L, (ms->capture[i].init - ms->srcInit) + 1);
  return capl;
}

// Pushes one value in either case: a position was already pushed by GetOneCapture.
void PushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
  const char* cap = nullptr;
  const std::ptrdiff_t l = GetOneCapture(ms, i, s, e, &cap);
  if (l != kCapPosition) lua_pushlstring(ms->L, cap, std::size_t(l));
}

// A null `s` means that a match without captures pushes nothing. string.find passes it, since it
// has pushed the two indices already; the others get the whole match.
int PushCaptures(MatchState* ms, const char* s, const char* e) {
  const int n = (ms->level == 0 && s) ? 1 : ms->level;
  luaL_checkstack(ms->L, n, "too many captures");
  for (int i = 0; i < n; i++) PushOneCapture(ms, i, s, e);
  return n;
}

// strpbrk stops at a NUL, so the pattern is searched piece by piece. For the three bytes 'a', NUL,
// '%' the second search starts at 2 and finds the '%'.
bool NoSpecials(const char* p, std::size_t l) {
  std::size_t upto = 0;
  do {
    if (std::strpbrk(p + upto, kSpecials)) return false;
    upto += std::strlen(p + upto) + 1;  // may have more after a NUL
  } while (upto <= l);
  return true;
}

const char* MemFind(const char* s1, std::size_t l1, const char* s2, std::size_t l2) {
  if (l2 == 0) return s1;
  if (l2 > l1) return nullptr;
  const char* init;
  l2--;  // the first character is searched with memchr
  // Now the number of possible starts: "lo" in "hello" leaves 5 - 1 = 4. Each round lowers it by
  // the starts already passed.
  l1 = l1 - l2;
  while (l1 > 0 && (init = static_cast<const char*>(std::memchr(s1, *s2, l1))) != nullptr) {
    init++;
    if (std::memcmp(init, s2 + 1, l2) == 0) return init - 1;
    l1 -= std::size_t(init - s1);
    s1 = init;
  }
  return nullptr;
}

void (*PollOf(lua_State* L))(lua_State*) {
  return reinterpret_cast<void (*)(lua_State*)>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Reads the poll from upvalue 1, so it fits only the four registered functions, not the iterator
// of gmatch. A caller that skips a leading '^' must lower lp as well, or pEnd would lie one past
// the end.
void PrepState(MatchState* ms, lua_State* L, const char* s, std::size_t ls, const char* p, std::size_t lp) {
  ms->L = L;
  ms->poll = PollOf(L);
  ms->steps = 0;
  ms->matchDepth = kMaxMatchDepth;
  ms->srcInit = s;
  ms->srcEnd = s + ls;
  ms->pEnd = p + lp;
  ms->level = 0;
}

// To be called before each new start position, as a match that succeeded leaves its captures
// behind.
void RePrepState(MatchState* ms) {
  ms->level = 0;
  ms->matchDepth = kMaxMatchDepth;
}

// A position relative to the string (negative from its end) as 1..len+1.
std::size_t PositionFrom(lua_Integer pos, std::size_t len) {
  // Not cut to the length: the callers test for a start after the end themselves.
  if (pos > 0) return std::size_t(pos);
  if (pos == 0) return 1;
  if (pos < -lua_Integer(len)) return 1;
  // The unsigned sum wraps to the right value: -2 with length 5 gives 4.
  return len + std::size_t(pos) + 1;
}

int FindAux(lua_State* L, bool find) {
  std::size_t ls = 0, lp = 0;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  const std::size_t init = PositionFrom(luaL_optinteger(L, 3, 1), ls) - 1;
  // A start exactly at the end is allowed, since a pattern may match the empty string there.
  if (init > ls) {
    luaL_pushfail(L);
    return 1;
  }
  if (find && (lua_toboolean(L, 4) || NoSpecials(p, lp))) {
    const char* found = MemFind(s + init, ls - init, p, lp);
    if (found) {
      lua_pushinteger(L, (found - s) + 1);
      // The last index counts from 1 and is inclusive: "lo" in "hello" gives 4 and 5, and an empty
      // pattern gives an end one below its start.
      lua_pushinteger(L, lua_Integer((found - s) + lp));
      return 2;
    }
  } else {
    MatchState ms;
    const char* s1 = s + init;
    const bool anchor = *p == '^';
    if (anchor) {
      p++;
      lp--;
    }
    PrepState(&ms, L, s, ls, p, lp);
    // The subject's end is tried as a start too, for empty matches. An anchored pattern gets one
    // try, at init.
    do {
      RePrepState(&ms);
      const char* res = Match(&ms, s1, p);
      if (res) {
        if (find) {
          lua_pushinteger(L, (s1 - s) + 1);
          lua_pushinteger(L, res - s);
          return PushCaptures(&ms, nullptr, nullptr) + 2;
        }
        return PushCaptures(&ms, s1, res);
      }
    } while (s1++ < ms.srcEnd && !anchor);
  }
  luaL_pushfail(L);
  return 1;
}

int StrFind(lua_State* L) { return FindAux(L, true); }
int StrMatch(lua_State* L) { return FindAux(L, false); }

// The iterator's state between calls. It lies in a userdata of the Lua state, and its pointers
// lead into the two strings that the closure holds as upvalues 1 and 2.
struct GMatchState {
  const char* src;
  const char* p;
  const char* lastMatch;
  MatchState ms;
};

int GMatchAux(lua_State* L) {
  auto* gm = static_cast<GMatchState*>(lua_touserdata(L, lua_upvalueindex(3)));
  // The iterator may be called from another coroutine than the one that made it, so errors and
  // results must use the current state.
  gm->ms.L = L;
  gm->ms.poll = reinterpret_cast<void (*)(lua_State*)>(lua_touserdata(L, lua_upvalueindex(4)));
  for (const char* src = gm->src; src <= gm->ms.srcEnd; src++) {
    RePrepState(&gm->ms);
    const char* e = Match(&gm->ms, src, gm->p);
    // An empty match where the last one ended is passed over. "a*" on "ab" gives "a" and then, at
    // the end, "", but no empty match before the 'b'.
    if (e && e != gm->lastMatch) {
      gm->src = gm->lastMatch = e;
      return PushCaptures(&gm->ms, src, e);
    }
  }
  return 0;
}

int StrGMatch(lua_State* L) {
  std::size_t ls = 0, lp = 0;
  const char* s = luaL_checklstring(L, 1, &ls);
  const char* p = luaL_checklstring(L, 2, &lp);
  std::size_t init = PositionFrom(luaL_optinteger(L, 3, 1), ls) - 1;
  void* poll = lua_touserdata(L, lua_upvalueindex(1));
  lua_settop(L, 2);  // the string and the pattern stay alive as upvalues
  auto* gm = static_cast<GMatchState*>(lua_newuserdatauv(L, sizeof(GMatchState), 0));
  if (init > ls) init = ls + 1;  // starts after the end: no match
  // A leading '^' is not stripped here, so Match takes it as an ordinary character.
  PrepState(&gm->ms, L, s, ls, p, lp);
  gm->src = s + init;
  gm->p = p;
  gm->lastMatch = nullptr;
  lua_pushlightuserdata(L, poll);
  lua_pushcclosure(L, GMatchAux, 4);
  return 1;
}

void AddString(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = ms->L;
  std::size_t l = 0;
  // A number as replacement is turned into a string in its stack slot; StrGSub took the type
  // before, so `tr` stays the same for later matches.
  const char* news = lua_tolstring(L, 3, &l);
  const char* p;
  while ((p = static_cast<const char*>(std::memchr(news, kEscape, l))) != nullptr) {
    luaL_addlstring(b, news, std::size_t(p - news));
    p++;  // the escape
    // A '%' at the replacement's end reads the terminating NUL here and ends in the error below.
    if (*p == kEscape) {
      luaL_addchar(b, *p);
    } else if (*p == '0') {
      luaL_addlstring(b, s, std::size_t(e - s));
    } else if (std::isdigit(U(*p))) {
      const char* cap = nullptr;
      // Expands "%1" to "%9": "(%w)(%w)" with "%2%1" turns "ab" into "ba". A position capture
      // comes back as a pushed number, which luaL_addvalue takes off the stack.
      const std::ptrdiff_t resl = GetOneCapture(ms, *p - '1', s, e, &cap);
      if (resl == kCapPosition)
        luaL_addvalue(b);
      else
        luaL_addlstring(b, cap, std::size_t(resl));
    } else {
      luaL_error(L, "invalid use of '%c' in replacement string", kEscape);
    }
    l -= std::size_t(p + 1 - news);
    news = p + 1;
  }
  luaL_addlstring(b, news, l);
}

// Adds the replacement of the match s..e; false when the original text was
// kept (the function or table gave false or nil).
bool AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e, int tr) {
  lua_State* L = ms->L;
  switch (tr) {
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int n = PushCaptures(ms, s, e);
      lua_call(L, n, 1);
      break;
    }
    case LUA_TTABLE:
      // The key is the first capture, or the whole match when there is none.
      PushOneCapture(ms, 0, s, e);
      lua_gettable(L, 3);
      break;
    default:
      AddString(ms, b, s, e);
      return true;
  }
  // The replacement called out: whatever that cost, the run may stop now.
  if (ms->poll) ms->poll(L);
  if (!lua_toboolean(L, -1)) {
    // The false or nil must go before the original text is added, since the buffer needs the stack
    // as it left it.
    lua_pop(L, 1);
    luaL_addlstring(b, s, std::size_t(e - s));
    return false;
  }
  if (!lua_isstring(L, -1)) return luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1)) != 0;
  luaL_addvalue(b);
  return true;
}

int StrGSub(lua_State* L) {
  std::size_t srcl = 0, lp = 0;
  const char* src = luaL_checklstring(L, 1, &srcl);
  const char* p = luaL_checklstring(L, 2, &lp);
  const char* lastMatch = nullptr;
  const int tr = lua_type(L, 3);
  // The default limit is never in the way: an empty pattern matches before each character and at
  // the end, 4 times for "abc".
  const lua_Integer maxS = luaL_optinteger(L, 4, lua_Integer(srcl) + 1);
  const bool anchor = *p == '^';
  lua_Integer n = 0;
  bool changed = false;
  luaL_argexpected(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                   "string/function/table");
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  if (anchor) {
    p++;
    lp--;
  }
  MatchState ms;
  PrepState(&ms, L, src, srcl, p, lp);
  while (n < maxS) {
    RePrepState(&ms);
    const char* e = Match(&ms, src, p);
    // Same rule for empty matches as in GMatchAux: "a*" replaced by "-" turns "ab" into "-b-" with
    // a count of 2.
    if (e && e != lastMatch) {
      n++;
      changed = AddValue(&ms, &b, src, e, tr) || changed;
      src = lastMatch = e;
    } else if (src < ms.srcEnd) {
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (anchor) break;
  }
  // Nothing was replaced: the original string is returned. The count may still be above 0, as
  // matches whose text was kept are counted.
  if (!changed) {
    lua_pushvalue(L, 1);
  } else {
    // The rest of the subject, left when the limit or the anchor ended the loop early.
    luaL_addlstring(&b, src, std::size_t(ms.srcEnd - src));
    luaL_pushresult(&b);
  }
  lua_pushinteger(L, n);
  return 2;
}

}  // namespace

void RegisterPatternFunctions(lua_State* L, void (*poll)(lua_State* L)) {
  // Without a string table, as when the library was not opened, nothing is registered.
  if (lua_getglobal(L, LUA_STRLIBNAME) != LUA_TTABLE) {
    lua_pop(L, 1);
    return;
  }
  const struct {
    const char* name;
    lua_CFunction function;
  } functions[] = {{"find", StrFind}, {"match", StrMatch}, {"gmatch", StrGMatch}, {"gsub", StrGSub}};
  for (const auto& f : functions) {
    // Each function gets the poll as its upvalue 1, where PollOf and StrGMatch look for it; null
    // stays null.
    lua_pushlightuserdata(L, reinterpret_cast<void*>(poll));
    lua_pushcclosure(L, f.function, 1);
    lua_setfield(L, -2, f.name);
  }
  lua_pop(L, 1);
}

}  // namespace olx::scripting
