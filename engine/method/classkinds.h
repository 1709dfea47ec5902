#pragma once
// Which class types keep methods: window, report, menu, task, code,
// toolbar, table, object, remote task and remote form classes. File,
// search, schema and query classes, system tables and the rest have none.

inline bool keepsmethods(short type) {
  switch (type) {
    case 2: case 3: case 5: case 6: case 7: case 8: case 10: case 11: case 32: case 33:
      return true;
    default:
      return false;
  }
}
