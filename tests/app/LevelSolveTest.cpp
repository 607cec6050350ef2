// Every level of the sequence played in the real level scene the way a player would: its hint traced
// with the pointer through the real drawing code, the vehicle riding with the real physics. Each must
// finish with three stars, for every vehicle.
#include "app/App.h"
#include "app/LevelDemo.h"
#include "game/economy/EndlessManager.h"
#include "runtime/core/Log.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

namespace {

struct Pair {
    int position;
    int vehicle;
};

nlohmann::json Sequence() {
    std::ifstream in(std::string(QR_CONTENT_DIR) + "/levels/sequence.json");
    return nlohmann::json::parse(in, nullptr, false);
}

std::vector<Pair> AllPairs() {
    std::vector<Pair> out;
    auto seq = Sequence();
    int levels = static_cast<int>(seq["levels"].size());
    int vehicles = static_cast<int>(seq["vehicles"].size());
    for (int v = 0; v < vehicles; ++v)
        for (int p = 0; p < levels; ++p) out.push_back({p, v});
    return out;
}

class LevelSolve : public ::testing::TestWithParam<Pair> {};

TEST_P(LevelSolve, TracingTheHintFinishesWithThreeStars) {
    rt::Log::SetEcho(false);
    qrtest::TempDir data;
    app::Options options;
    options.headless = true;
    options.dataDir = data.str();
    options.contentDir = QR_CONTENT_DIR;
    options.seed = 1234;
    app::App app(options);
    ASSERT_TRUE(app.Init());
    app.InitAudio(false);
    const int coinsBefore = game::EndlessManager::coins;
    auto run = app::PlayLevelWithHint(app, GetParam().position, GetParam().vehicle);
    ASSERT_TRUE(run.has_value());
    std::printf("position %d vehicle %d (%s): finished=%d stars=%d ink=%.2f time=%.2f s\n", GetParam().position,
                GetParam().vehicle, run->level.c_str(), run->finished, run->stars, run->ink, run->seconds);
    EXPECT_TRUE(run->finished) << run->level;
    EXPECT_EQ(run->stars, 3) << run->level << " used " << run->ink;
    EXPECT_EQ(game::EndlessManager::coins - coinsBefore, 30) << "a first finish pays three new stars";
}

INSTANTIATE_TEST_SUITE_P(Sequence, LevelSolve, ::testing::ValuesIn(AllPairs()),
                         [](const ::testing::TestParamInfo<Pair>& param) {
                             return "position" + std::to_string(param.param.position) + "_vehicle" +
                                    std::to_string(param.param.vehicle);
                         });

} // namespace
