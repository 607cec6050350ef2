#pragma once
// The device's advertising identifier: a random identifier made once and kept in the data folder
// ("advertising_id.json"), with the user's tracking-enabled flag. Asked on a worker thread; the
// answer arrives on the main thread through MainThreadQueue.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace rt {

class BackgroundJob;

struct AdvertisingIdAnswer {
    std::string id;
    bool trackingEnabled = false;
    std::string error; // empty when the identifier could be read or made
};

// Reads the identifier, making and storing it the first time. Blocking; any thread.
AdvertisingIdAnswer ReadOrCreateAdvertisingId(const std::filesystem::path& dataDir);
// Stores the tracking-enabled flag next to the identifier.
bool SetAdvertisingTracking(const std::filesystem::path& dataDir, bool enabled);
// The identifier as it may be logged: every character but the last four replaced by '*'.
std::string MaskIdentifier(const std::string& id);

// One asynchronous request; the destructor waits for the worker, never for the answer's delivery.
class AdvertisingIdRequest {
public:
    using Answer = std::function<void(const AdvertisingIdAnswer&)>;
    AdvertisingIdRequest(std::filesystem::path dataDir, Answer answer);
    ~AdvertisingIdRequest();
    AdvertisingIdRequest(const AdvertisingIdRequest&) = delete;
    AdvertisingIdRequest& operator=(const AdvertisingIdRequest&) = delete;

private:
    std::unique_ptr<BackgroundJob> worker_;
};

} // namespace rt
