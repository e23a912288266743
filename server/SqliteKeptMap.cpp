#include "SqliteKeptMap.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace server {

namespace {

// What a main database file carries after the system layer's own file.
struct KeptMap
{
    const sqlite3_io_methods *base = nullptr;
    // The file's size when its map was last dropped: the next map covers that much.
    sqlite3_int64 sizeAtDrop = -1;
};

// What a log file carries after the system layer's own file: a frame's header, held back
// until the write of its page, which follows it, so that both go in one write.
struct HeldHeader
{
    static constexpr int kSize = 24; // a log frame's header
    const sqlite3_io_methods *base = nullptr;
    bool held = false;
    sqlite3_int64 offset = 0;
    unsigned char bytes[kSize]{};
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
std::array<Methods, 8> g_logMethods;

int stateOffset()
{
    return (g_system->szOsFile + 7) & ~7;
}

void *stateAt(sqlite3_file *file)
{
    return reinterpret_cast<char *>(file) + stateOffset();
}

KeptMap *stateOf(sqlite3_file *file)
{
    return static_cast<KeptMap *>(stateAt(file));
}

HeldHeader *heldOf(sqlite3_file *file)
{
    return static_cast<HeldHeader *>(stateAt(file));
}

// Writes the held header, if any; every operation on a log file but the write of the page
// that follows the header starts with it, so nothing else ever sees the file without it.
int writeHeld(sqlite3_file *file)
{
    HeldHeader *state = heldOf(file);
    if (!state->held)
        return SQLITE_OK;
    state->held = false;
    return state->base->xWrite(file, state->bytes, HeldHeader::kSize, state->offset);
}

int logWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    HeldHeader *state = heldOf(file);
    if (state->held && offset == state->offset + HeldHeader::kSize) {
        thread_local std::vector<unsigned char> joined;
        joined.resize(std::size_t(HeldHeader::kSize) + std::size_t(amount));
        std::memcpy(joined.data(), state->bytes, HeldHeader::kSize);
        std::memcpy(joined.data() + HeldHeader::kSize, data, std::size_t(amount));
        state->held = false;
        return state->base->xWrite(file, joined.data(), int(joined.size()), state->offset);
    }
    if (const int rc = writeHeld(file); rc != SQLITE_OK)
        return rc;
    if (amount == HeldHeader::kSize) {
        std::memcpy(state->bytes, data, HeldHeader::kSize);
        state->offset = offset;
        state->held = true;
        return SQLITE_OK;
    }
    return state->base->xWrite(file, data, amount, offset);
}

int logClose(sqlite3_file *file)
{
    const int held = writeHeld(file);
    const sqlite3_io_methods *base = heldOf(file)->base;
    heldOf(file)->~HeldHeader();
    const int rc = base->xClose(file);
    return held != SQLITE_OK ? held : rc;
}

// Any other method of a log file: the held header first, then the system layer's own.
template<auto Member>
struct AfterHeld;

template<typename... Args, int (*sqlite3_io_methods::*Member)(sqlite3_file *, Args...)>
struct AfterHeld<Member>
{
    static int call(sqlite3_file *file, Args... args)
    {
        if (const int rc = writeHeld(file); rc != SQLITE_OK)
            return rc;
        return (heldOf(file)->base->*Member)(file, args...);
    }
};

// Null stays null: SQLite tells a missing method by it.
template<auto Member, typename Fn>
void replaceIfPresent(sqlite3_io_methods &methods, Fn replacement)
{
    if (methods.*Member)
        methods.*Member = replacement;
}

void holdHeaders(sqlite3_io_methods &m)
{
    m.xClose = &logClose;
    m.xWrite = &logWrite;
    replaceIfPresent<&sqlite3_io_methods::xRead>(m, &AfterHeld<&sqlite3_io_methods::xRead>::call);
    replaceIfPresent<&sqlite3_io_methods::xTruncate>(
        m, &AfterHeld<&sqlite3_io_methods::xTruncate>::call);
    replaceIfPresent<&sqlite3_io_methods::xSync>(m, &AfterHeld<&sqlite3_io_methods::xSync>::call);
    replaceIfPresent<&sqlite3_io_methods::xFileSize>(
        m, &AfterHeld<&sqlite3_io_methods::xFileSize>::call);
    replaceIfPresent<&sqlite3_io_methods::xLock>(m, &AfterHeld<&sqlite3_io_methods::xLock>::call);
    replaceIfPresent<&sqlite3_io_methods::xUnlock>(
        m, &AfterHeld<&sqlite3_io_methods::xUnlock>::call);
    replaceIfPresent<&sqlite3_io_methods::xCheckReservedLock>(
        m, &AfterHeld<&sqlite3_io_methods::xCheckReservedLock>::call);
    replaceIfPresent<&sqlite3_io_methods::xFileControl>(
        m, &AfterHeld<&sqlite3_io_methods::xFileControl>::call);
    replaceIfPresent<&sqlite3_io_methods::xShmMap>(
        m, &AfterHeld<&sqlite3_io_methods::xShmMap>::call);
    replaceIfPresent<&sqlite3_io_methods::xShmLock>(
        m, &AfterHeld<&sqlite3_io_methods::xShmLock>::call);
    replaceIfPresent<&sqlite3_io_methods::xShmUnmap>(
        m, &AfterHeld<&sqlite3_io_methods::xShmUnmap>::call);
    replaceIfPresent<&sqlite3_io_methods::xFetch>(m, &AfterHeld<&sqlite3_io_methods::xFetch>::call);
    replaceIfPresent<&sqlite3_io_methods::xUnfetch>(
        m, &AfterHeld<&sqlite3_io_methods::xUnfetch>::call);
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

// The table of `base` changed by `change`, made once per kind of locking.
template<typename Change>
const sqlite3_io_methods *changedMethods(std::array<Methods, 8> &tables,
                                         const sqlite3_io_methods *base, Change change)
{
    std::lock_guard guard(g_lock);
    for (Methods &methods : tables) {
        if (methods.base == base)
            return &methods.kept;
        if (!methods.base) {
            methods.base = base;
            methods.kept = *base;
            change(methods.kept);
            return &methods.kept;
        }
    }
    return nullptr; // an unforeseen kind of locking keeps SQLite's own behaviour
}

int keptOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    const int rc = g_system->xOpen(g_system, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods || !file->pMethods->xWrite)
        return rc;
    const sqlite3_io_methods *base = file->pMethods;
    if (flags & SQLITE_OPEN_WAL) {
        // Each frame is written as its header and then its page: one write instead of two.
        if (const auto *held = changedMethods(g_logMethods, base, &holdHeaders)) {
            new (stateAt(file)) HeldHeader{base};
            file->pMethods = held;
        }
        return rc;
    }
    if (!(flags & SQLITE_OPEN_MAIN_DB) || base->iVersion < 3 || !base->xUnfetch)
        return rc;
    if (const auto *kept = changedMethods(g_methods, base, [](sqlite3_io_methods &m) {
            m.xUnfetch = &keptUnfetch;
        })) {
        new (stateAt(file)) KeptMap{base};
        file->pMethods = kept;
    }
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
        g_vfs.szOsFile = stateOffset() + int(std::max(sizeof(KeptMap), sizeof(HeldHeader)));
        g_vfs.zName = "keptmap";
        g_vfs.xOpen = &keptOpen;
        installed = sqlite3_vfs_register(&g_vfs, 1) == SQLITE_OK;
    });
    return installed;
}

} // namespace server
