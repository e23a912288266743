// Pkg_fcm52000: the module's load and unload handling. It has nothing of its own: each unit
// initialises its globals when the library is loaded (static initialisation) and clears
// them when it is unloaded (static destruction), so loading needs no entry here.

#include "package/Exports.h"
