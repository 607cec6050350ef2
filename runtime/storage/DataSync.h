#pragma once
// Where the data folder is only a copy of the platform's own storage (a browser page keeps it in
// IndexedDB), a write to it is copied back soon after; elsewhere the folder is the storage itself.
namespace rt {

// Something in the data folder was written; the copy back is queued (several writes make one).
void DataFolderChanged();
// Copies the data folder back now (the page is being hidden or closed).
void DataFolderPersistNow();

} // namespace rt
