#pragma once
// Test support: content files read as JSON, and the level scene's level controller as authored.
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#ifndef QR_CONTENT_DIR
#error "QR_CONTENT_DIR names the content folder"
#endif

namespace qrtest {

// The file under content/, parsed; a discarded value when it is missing or not JSON.
inline nlohmann::json ReadContent(const std::string& rel) {
    std::ifstream in(std::string(QR_CONTENT_DIR) + "/" + rel);
    return nlohmann::json::parse(in, nullptr, false);
}

// The Level_manager component of scenes/level.json (its authored fields); null when there is none.
inline nlohmann::json LevelManagerInScene() {
    auto scene = ReadContent("scenes/level.json");
    if (scene.is_discarded()) return nullptr;
    for (auto& o : scene["objects"])
        for (auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "Level_manager") return c;
    return nullptr;
}

// The first stroke of a hint overlay template, as [x, y] points in world units; empty when it has none.
inline nlohmann::json HintStroke(const std::string& hintFile) {
    nlohmann::json hint = ReadContent(hintFile);
    for (auto& child : hint.value("children", nlohmann::json::array()))
        for (auto& c : child.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "LineRenderer") {
                nlohmann::json points = nlohmann::json::array();
                for (auto& p : c["positions"])
                    points.push_back({p[0], p[1]});
                return points;
            }
    return nlohmann::json::array();
}

// The first level's hint stroke, the one a new player is shown.
inline nlohmann::json FirstLevelHintStroke() {
    nlohmann::json sequence = ReadContent("levels/sequence.json");
    if (sequence.is_discarded()) return nlohmann::json::array();
    return HintStroke(sequence["levels"][0]["hint"].get<std::string>());
}

} // namespace qrtest
