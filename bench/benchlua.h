#pragma once
// A Lua 5.4 chunk for the benchmarks that pair the method engine with Lua:
// loaded once into a state of its own and run as one batch, its globals
// standing for the class variables the methods use.

#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace benchlua {

class chunk {
 public:
  // With a prelude, the prelude runs once first (what every batch then
  // finds made, such as the classes of objects the chunk calls).
  explicit chunk(const std::string& text, const std::string& prelude = "") : L_(luaL_newstate()) {
    luaL_openlibs(L_);
    if (!prelude.empty() && luaL_dostring(L_, prelude.c_str()) != LUA_OK) return;
    if (luaL_loadstring(L_, text.c_str()) == LUA_OK) ref_ = luaL_ref(L_, LUA_REGISTRYINDEX);
  }
  ~chunk() { lua_close(L_); }
  chunk(const chunk&) = delete;
  chunk& operator=(const chunk&) = delete;

  bool ok() const { return ref_ != LUA_NOREF; }
  // Runs the chunk once to its end; false when it raised an error.
  bool call() {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, ref_);
    return lua_pcall(L_, 0, 0, 0) == LUA_OK;
  }
  // The number in a global (-1 when it holds none).
  double global(const char* name) {
    lua_getglobal(L_, name);
    const double x = lua_isnumber(L_, -1) ? lua_tonumber(L_, -1) : -1;
    lua_pop(L_, 1);
    return x;
  }

 private:
  lua_State* L_;
  int ref_ = LUA_NOREF;
};

}  // namespace benchlua
