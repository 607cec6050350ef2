#include "runtime/storage/DataSync.h"

namespace rt {

// The data folder is on disk: nothing to copy.
void DataFolderChanged() {}
void DataFolderPersistNow() {}

} // namespace rt
