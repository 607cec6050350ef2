// One game context per run or fixture: what one leaves behind never reaches the next, and the static
// names the rest of the game uses read and write the current one.
#include "game/base/GameContext.h"
#include "game/base/ContextValue.h"
#include "game/base/PlayHost.h"
#include "game/base/PrefKeys.h"
#include "runtime/core/Log.h"
#include "runtime/storage/PrefStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

struct Probe {
    static inline game::InstanceSlot<Probe> instance;
    static inline game::ContextField<&game::GameContext::wallet, &game::Wallet::coins> coins;
    static inline game::ContextField<&game::GameContext::session, &game::SessionCounters::levels> levels;
    static inline game::ContextField<&game::GameContext::remote, &game::RemoteFlags::enableAds> enableAds;
};

class Host : public game::PlayHost {
public:
    Host() { BecomeCurrent(); }
    ~Host() override { StepDown(); }
    void Finish() override {}
    void Restart() override {}
    void StartVehicle() override {}
    void RegisterLine(rt::Object&) override {}
    std::optional<float> InkAllowance() const override { return 10.0f; }
    int& RestartCount() override { return restarts; }
    int restarts = 0;
};

// Leaves a mark on every part of the context a game session changes.
void Play(game::GameContext& ctx, Probe& probe) {
    Probe::instance = &probe;
    Probe::coins = 120;
    Probe::levels += 3;
    ++Probe::levels;
    Probe::enableAds = false;
    ctx.player.currentChar = 5;
    ctx.player.loadVehicleId = 5;
    ctx.shared.inkUsed = 7.5f;
    ctx.shared.wheelIsOpen = true;
    ctx.wallet.perkPercent = 20;
    ctx.prefs().SetInt(game::keys::kCoins, 120);
}

TEST(GameContext, TwoContextsInARowShareNothing) {
    Probe probe;
    {
        game::GameContext first(rt::PrefStore::InMemory());
        EXPECT_EQ(&game::GameContext::Current(), &first);
        Play(first, probe);
        EXPECT_EQ(Probe::instance.get(), &probe);
        EXPECT_EQ(first.wallet.coins, 120);
        EXPECT_EQ(first.session.levels, 4);
        EXPECT_FALSE(first.remote.enableAds);
        Host host;
        EXPECT_EQ(game::PlayHost::Current(), &host);
    }
    EXPECT_EQ(game::GameContext::CurrentOrNull(), nullptr);
    EXPECT_EQ(game::PlayHost::Current(), nullptr);

    game::GameContext second(rt::PrefStore::InMemory());
    EXPECT_EQ(Probe::instance.get(), nullptr);
    EXPECT_EQ(Probe::coins, 0);
    EXPECT_EQ(Probe::levels, 0);
    EXPECT_TRUE(Probe::enableAds);
    EXPECT_EQ(second.player.currentChar, 0);
    EXPECT_EQ(second.player.loadVehicleId, 0);
    EXPECT_EQ(second.shared.inkUsed, 0.0f);
    EXPECT_FALSE(second.shared.wheelIsOpen);
    EXPECT_EQ(second.shared.adTimeToLoad, 50);
    EXPECT_EQ(second.wallet.perkPercent, 0);
    EXPECT_FALSE(second.prefs().HasKey(game::keys::kCoins));
    EXPECT_EQ(second.playHost, nullptr);
}

TEST(GameContext, AnInnerContextGivesBackTheOuterOne) {
    game::GameContext outer(rt::PrefStore::InMemory());
    Probe::coins = 9;
    {
        game::GameContext inner(rt::PrefStore::InMemory());
        EXPECT_EQ(Probe::coins, 0);
        Probe::coins = 4;
    }
    EXPECT_EQ(&game::GameContext::Current(), &outer);
    EXPECT_EQ(Probe::coins, 9);
}

TEST(GameContext, AHostStepsDownOnlyForItself) {
    game::GameContext ctx(rt::PrefStore::InMemory());
    auto first = std::make_unique<Host>();
    Host second; // a new screen's host took over before the old one went
    first.reset();
    EXPECT_EQ(game::PlayHost::Current(), &second);
}

// The balance, with the perk and boost bonuses rounded half to even on each payment, never below 0,
// stored at once.
TEST(Wallet, PaysWithBonusesChargesAndStores) {
    game::GameContext ctx(rt::PrefStore::InMemory());
    game::Wallet& w = ctx.wallet;
    const struct {
        int32_t start, perk;
        float boost;
        int32_t change, after;
    } cases[] = {
        {0, 0, 0, 30, 30},     {0, 20, 0, 30, 36},   {0, 25, 0, 10, 12}, // 2.5 rounds to 2
        {0, 35, 0, 10, 14},    {0, 20, 100, 10, 22}, {50, 0, 0, -20, 30},
        {10, 20, 100, -30, 0}, {7, 20, 100, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.perk << " " << c.boost << " " << c.change);
        w.coins = c.start;
        w.perkPercent = c.perk;
        w.boostPercent = c.boost;
        w.Change(c.change);
        EXPECT_EQ(w.coins, c.after);
        EXPECT_EQ(ctx.prefs().GetInt(game::keys::kCoins, -1), c.after);
    }
    w.coins = 0;
    w.Store();
    ctx.prefs().SetInt(game::keys::kCoins, 77);
    w.Load();
    EXPECT_EQ(w.coins, 77);
}

// A balance near the 32-bit limit plus a payment used to wrap (and the release build stored 0);
// the bonus product itself overflowed for large payments. The balance saturates instead.
TEST(Wallet, SaturatesAtTheLargest32BitValue) {
    game::GameContext ctx(rt::PrefStore::InMemory());
    game::Wallet& w = ctx.wallet;
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const struct {
        int32_t start, perk;
        float boost;
        int32_t change, after;
    } cases[] = {
        {kMax - 10, 0, 0, 30, kMax}, {kMax, 20, 100, kMax, kMax}, {0, 100, 0, kMax, kMax},
        {kMax, 0, 0, -1, kMax - 1},  {5, 0, 0, kMin, 0},          {kMax - 50, 50, 0, 30, kMax - 5},
        {kMax, 100, 1e30f, 1, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.perk << " " << c.boost << " " << c.change);
        w.coins = c.start;
        w.perkPercent = c.perk;
        w.boostPercent = c.boost;
        w.Change(c.change);
        EXPECT_EQ(w.coins, c.after);
        EXPECT_EQ(ctx.prefs().GetInt(game::keys::kCoins, -1), c.after);
    }
    w.coins = kMax;
    w.AddOne();
    EXPECT_EQ(w.coins, kMax);
}

TEST(Wallet, StoredBalanceBelowZeroLoadsAsZeroWithOneLogLine) {
    rt::Log::SetEcho(false);
    game::GameContext ctx(rt::PrefStore::InMemory());
    ctx.prefs().SetInt(game::keys::kCoins, std::numeric_limits<int32_t>::min());
    const std::size_t since = rt::Log::Count();
    ctx.wallet.Load();
    EXPECT_EQ(ctx.wallet.coins, 0);
    std::size_t lines = 0;
    for (const auto& line : rt::Log::Lines(since))
        lines += line.find("coins") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

// A copy that could not read the store starts from 0 coins; once the store is read, the coins it
// earned meanwhile go onto the stored balance at once, and the next payment goes on from there.
TEST(Wallet, GoesOnFromTheStoredBalanceOnceTheStoreIsRead) {
    rt::Log::SetEcho(false);
    const auto dir = std::filesystem::temp_directory_path() / ("qr-wallet-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto file = dir / "prefs.db";
    rt::PrefStore::Open(file)->SetInt(game::keys::kCoins, 5000);
    auto holder = rt::PrefStore::Open(file);
    holder->SetInt("held", 1);
    ASSERT_TRUE(holder->Flush());
    {
        game::GameContext ctx(rt::PrefStore::Open(file));
        ctx.wallet.Load();
        EXPECT_EQ(ctx.wallet.coins, 0);
        ctx.wallet.Change(30);
        holder.reset();
        ASSERT_TRUE(ctx.prefs().Flush());
        EXPECT_EQ(ctx.wallet.coins, 5030) << "settled when the store is read, before any payment";
        EXPECT_FALSE(ctx.prefs().IsHeld(game::keys::kCoins));
        ctx.wallet.Change(30);
        EXPECT_EQ(ctx.wallet.coins, 5060);
        ctx.wallet.Change(-60);
        EXPECT_EQ(ctx.wallet.coins, 5000);
    }
    EXPECT_EQ(rt::PrefStore::Open(file)->GetInt(game::keys::kCoins), 5000);
    std::filesystem::remove_all(dir);
}

} // namespace
