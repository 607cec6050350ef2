// The browser's twin of DataSync.cpp: the data folder is an IndexedDB-backed file system (mounted by
// the page before the game starts); writes live in memory until synced back.
#include "runtime/storage/DataSync.h"

#include <emscripten/emscripten.h>

namespace rt {

void DataFolderChanged() {
    // The page's quillrunPersist coalesces calls and keeps one sync in flight.
    EM_ASM({
        if (Module.quillrunPersist) Module.quillrunPersist(false);
    });
}

void DataFolderPersistNow() {
    EM_ASM({
        if (Module.quillrunPersist) Module.quillrunPersist(true);
    });
}

} // namespace rt
