#pragma once
// SQLite's default file access, but a connection's map of the database file outlives other
// connections' commits.

namespace server {

// Registers, as SQLite's default, a file layer over the system one that differs in one point:
// when another connection has committed, SQLite drops the connection's whole map of the file
// and faults every page in again on the next read; this layer keeps the map while the file
// keeps its size. Under steady writes those drops took a fifth of a busy server's time (each
// one also interrupts every core that runs a thread of the process, to flush its address
// translations). Call it once, before the first connection opens; a second call does nothing.
// False when SQLite refused it.
bool installKeptMapVfs();

} // namespace server
