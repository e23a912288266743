#include "SqliteKeptMap.h"

#include <sqlite3.h>

#include <array>
#include <mutex>
#include <new>

namespace server {

namespace {

// What a main database file carries after the system layer's own file.
struct KeptMap
{
    const sqlite3_io_methods *base = nullptr;
    // The file's size when its map was last dropped: the next map covers that much.
    sqlite3_int64 sizeAtDrop = -1;
};

// The system layer's methods of a file, with the map drop replaced.
struct Methods
{
    const sqlite3_io_methods *base = nullptr;
    sqlite3_io_methods kept{};
};

sqlite3_vfs *g_system = nullptr;
sqlite3_vfs g_vfs{};
std::mutex g_lock;
// One table per kind of locking the system layer uses; a process meets one or two.
std::array<Methods, 8> g_methods;

int stateOffset()
{
    return (g_system->szOsFile + 7) & ~7;
}

KeptMap *stateOf(sqlite3_file *file)
{
    return reinterpret_cast<KeptMap *>(reinterpret_cast<char *>(file) + stateOffset());
}

// A null page asks to drop the whole map (SQLite does it whenever another connection has
// committed). A shared map stays coherent with the file through writes, truncation included;
// only reading past the end would fault, and SQLite never reads a page past the size it
// knows from the log. So the map is kept while the file has the size it had when mapped,
// and dropped as before when it grew or shrank.
int keptUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    KeptMap *state = stateOf(file);
    if (!page) {
        sqlite3_int64 size = -1;
        if (state->base->xFileSize(file, &size) != SQLITE_OK)
            size = -1;
        if (size >= 0 && size == state->sizeAtDrop)
            return SQLITE_OK;
        state->sizeAtDrop = size;
    }
    return state->base->xUnfetch(file, offset, page);
}

const sqlite3_io_methods *keptMethods(const sqlite3_io_methods *base)
{
    std::lock_guard guard(g_lock);
    for (Methods &methods : g_methods) {
        if (methods.base == base)
            return &methods.kept;
        if (!methods.base) {
            methods.base = base;
            methods.kept = *base;
            methods.kept.xUnfetch = &keptUnfetch;
            return &methods.kept;
        }
    }
    return base; // an unforeseen kind of locking keeps SQLite's own behaviour
}

int keptOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    const int rc = g_system->xOpen(g_system, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods || !(flags & SQLITE_OPEN_MAIN_DB)
        || file->pMethods->iVersion < 3 || !file->pMethods->xUnfetch) {
        return rc;
    }
    KeptMap *state = new (stateOf(file)) KeptMap;
    state->base = file->pMethods;
    file->pMethods = keptMethods(file->pMethods);
    return rc;
}

} // namespace

bool installKeptMapVfs()
{
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        g_system = sqlite3_vfs_find(nullptr);
        if (!g_system)
            return;
        g_vfs = *g_system;
        g_vfs.szOsFile = stateOffset() + int(sizeof(KeptMap));
        g_vfs.zName = "keptmap";
        g_vfs.xOpen = &keptOpen;
        installed = sqlite3_vfs_register(&g_vfs, 1) == SQLITE_OK;
    });
    return installed;
}

} // namespace server
