// The coin balance: payments with the perk and boost bonuses, charges, the single-coin pickup, the
// stored mirror under "coins", and the chest label the arithmetic refreshes.
#include "game/base/GameContext.h"
#include "game/economy/EndlessManager.h"
#include "game/economy/IdleCash.h"
#include "game/economy/MultiplyVariables.h"
#include "game/economy/PerksController.h"
#include "game/economy/Registration.h"
#include "game/services/Registration.h"
#include "game/ui/Registration.h"
#include "runtime/Registration.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using game::EndlessManager;
using game::IdleCash;
using game::MultiplyVariables;
using game::PerksController;

// Drives the static coin balance through payments, charges, pickups and loads, then compares the
// number in memory with the one in the preference store and, where a chest or manager was built,
// with its label. SetUp gives each test an empty in-memory store and a cleared log. The balance
// and both percentages are static and SetUp does not assign them, so set whatever a new case
// relies on before paying.
class Coins : public ::testing::Test {
protected:
    // First, so it outlives the engine and every object it holds.
    std::unique_ptr<game::GameContext> context;
    void SetUp() override {
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameUiTypes(rt::Registry::Get());
        game::RegisterGameServicesTypes(rt::Registry::Get());
        game::RegisterGameEconomyTypes(rt::Registry::Get());
        rt::Log::SetEcho(false);
        // Lines logged by an earlier test could otherwise satisfy the Log::Contains checks.
        rt::Log::Clear();
        context = std::make_unique<game::GameContext>(rt::PrefStore::InMemory());
        prefs = &context->prefs();
        rt::PrefStore::SetCurrent(prefs);
    }
    void TearDown() override {
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
        rt::PrefStore::SetCurrent(nullptr);
    }
    // A chest whose panel label starts with a text the arithmetic must overwrite.
    IdleCash* MakeChest() {
        engine.BeginBatch();
        rt::Object* chest = engine.CreateObject("IdleCash");
        rt::Object* label = engine.CreateObject("Coins", &chest->transform());
        chestLabel = label->AddComponent<rt::ui::Text>();
        chestLabel->text = "stale";
        auto* c = chest->AddComponent<IdleCash>();
        c->coinsText = chestLabel;
        engine.EndBatch();
        return c;
    }
    // The balance is never expected below zero, so -1 can only mean that the key is missing, not
    // that 0 was stored.
    int32_t Stored() const { return prefs->GetInt("coins", -1); }

    rt::PrefStore* prefs = nullptr;
    rt::ui::Text* chestLabel = nullptr;
    rt::Engine engine;
};

struct Payment {
    int32_t n;
    int32_t perk;
    float boost;
    int32_t after;
};

TEST_F(Coins, PaymentsFromAnEmptyBalanceAddBothBonusParts) {
    // 10 at 16 percent gives 1.6, rounded to 2, so 12; 10 at 4 percent gives 0.4 and adds nothing.
    // 25 with 4 and 100 adds 1 and 25 to reach 51, so both parts are taken from the base amount
    // and not from each other.
    const Payment cases[] = {
        {10, 4, 0, 10},   {10, 12, 0, 11}, {10, 16, 0, 12},     {25, 4, 0, 26},
        {25, 4, 100, 51}, {70, 20, 0, 84}, {100, 20, 100, 220}, {300, 20, 0, 360},
    };
    for (const Payment& c : cases) {
        EndlessManager::coins = 0;
        PerksController::percentagePerk = c.perk;
        MultiplyVariables::permanentPercentage = c.boost;
        EndlessManager::SetCoins(c.n);
        SCOPED_TRACE("n=" + std::to_string(c.n) + " perk=" + std::to_string(c.perk) +
                     " boost=" + std::to_string(c.boost));
        EXPECT_EQ(EndlessManager::coins, c.after);
        EXPECT_EQ(Stored(), c.after);
    }
}

// Each part is rounded on its own, half to even: 2.5 -> 2, 1.5 -> 2.
TEST_F(Coins, EachBonusPartRoundsHalfToEvenOnItsOwn) {
    // Rounding halves upward would give 128 in the first row, truncation would give 76 in the
    // second, and rounding one combined bonus would give 130 in the last.
    const Payment cases[] = {
        {125, 2, 0, 127}, // perk 2.5 -> 2
        {75, 2, 0, 77},   // perk 1.5 -> 2
        {125, 0, 2, 127}, // boost 2.5 -> 2
        {75, 0, 2, 77},   // boost 1.5 -> 2
        {125, 2, 2, 129}, // 2 + 2, not round(5.0)
    };
    for (const Payment& c : cases) {
        EndlessManager::coins = 0;
        PerksController::percentagePerk = c.perk;
        MultiplyVariables::permanentPercentage = c.boost;
        EndlessManager::SetCoins(c.n);
        EXPECT_EQ(EndlessManager::coins, c.after)
            << "n=" << c.n << " perk=" << c.perk << " boost=" << c.boost;
    }
}

TEST_F(Coins, ChargesTakeNoBonusAndNeverLeaveTheBalanceBelowZero) {
    // The bonuses are on so that a wrongly applied one would show: at 120 percent the charge of
    // 100 would become 220 and leave 80, not 200.
    PerksController::percentagePerk = 20;
    MultiplyVariables::permanentPercentage = 100;
    EndlessManager::coins = 300;
    EndlessManager::SetCoins(-100);
    EXPECT_EQ(EndlessManager::coins, 200);
    EXPECT_EQ(Stored(), 200);

    // 200 less 500 is -300; the clamp has to reach the stored copy too, or the next load would
    // bring the debt back.
    EndlessManager::SetCoins(-500);
    EXPECT_EQ(EndlessManager::coins, 0) << "not -300";
    EXPECT_EQ(Stored(), 0);
}

TEST_F(Coins, ZeroRewritesTheStoredBalanceAndRefreshesTheChestLabel) {
    IdleCash* chest = MakeChest();
    ASSERT_EQ(IdleCash::instance, chest);
    PerksController::percentagePerk = 20;
    EndlessManager::coins = 40;
    // A stored 7 that disagrees with the 40 in memory shows the direction: a zero payment copies
    // memory to the store, not the reverse.
    prefs->SetInt("coins", 7);

    EndlessManager::SetCoins(0);
    EXPECT_EQ(EndlessManager::coins, 40);
    EXPECT_EQ(Stored(), 40);
    EXPECT_EQ(chestLabel->text, "40");
    EXPECT_EQ(chest->coins, 40);

    EndlessManager::SetCoins(10);
    EXPECT_EQ(chestLabel->text, "52");
}

TEST_F(Coins, AGoneChestIsNoLongerRefreshed) {
    IdleCash* chest = MakeChest();
    // Destruction has to clear the instance pointer; SetCoins could otherwise refresh a label that
    // no longer exists.
    engine.DestroyImmediate(&chest->object());
    EXPECT_EQ(IdleCash::instance, nullptr);
    EndlessManager::SetCoins(5);
    EXPECT_EQ(EndlessManager::coins, 5);
}

TEST_F(Coins, AddCoinsCountsOneCoinWithoutBonusAndUpdateCoinsShowsTheBalance) {
    engine.BeginBatch();
    rt::Object* root = engine.CreateObject("Endless");
    auto* label = engine.CreateObject("Coins", &root->transform())->AddComponent<rt::ui::Text>();
    auto* manager = root->AddComponent<EndlessManager>();
    manager->coinsText = label;
    engine.EndBatch();
    EXPECT_EQ(EndlessManager::instance, manager);

    // With these bonuses a coin paid through SetCoins would add 2 (1, a perk of 0.2 rounded to 0,
    // and a boost of 1), and two pickups would end at 9 instead of 7.
    PerksController::percentagePerk = 20;
    MultiplyVariables::permanentPercentage = 100;
    EndlessManager::coins = 5;
    manager->AddCoins();
    manager->AddCoins();
    EXPECT_EQ(EndlessManager::coins, 7);
    EXPECT_EQ(manager->currentCoins, 2);
    EXPECT_EQ(Stored(), 7);
    // Pickups change the balance, the counter and the store; the label stays empty until
    // UpdateCoins.
    EXPECT_EQ(label->text, "") << "the pickup refreshes the label itself";

    manager->UpdateCoins();
    EXPECT_EQ(label->text, "7");

    engine.DestroyImmediate(root);
    EXPECT_EQ(EndlessManager::instance, nullptr);
}

TEST_F(Coins, LoadCoinsReadsTheStoredBalanceOrZero) {
    // A nonzero start proves that a missing key overwrites the balance with 0 rather than leaving
    // it alone.
    EndlessManager::coins = 55;
    EndlessManager::LoadCoins();
    EXPECT_EQ(EndlessManager::coins, 0) << "no \"coins\" key";

    prefs->SetInt("coins", 123);
    EndlessManager::LoadCoins();
    EXPECT_EQ(EndlessManager::coins, 123);
}

TEST_F(Coins, LoadResetsTheBoostAndLogsIt) {
    MultiplyVariables::permanentPercentage = 100;
    MultiplyVariables::Load();
    EXPECT_EQ(MultiplyVariables::permanentPercentage, 0.0f);
    EXPECT_TRUE(rt::Log::Contains("Loaded Percentage: 0"));
    // The check above would also accept "0.0" or "0.5", so this one rules out a decimal point
    // after the zero.
    EXPECT_FALSE(rt::Log::Contains("Loaded Percentage: 0."));
}

// Content and automation reach the coin components by these names.
TEST(CoinsContent, ComponentsAreRegisteredWithTheirFieldsAndOperations) {
    rt::RegisterRuntimeTypes(rt::Registry::Get());
    game::RegisterGameEconomyTypes(rt::Registry::Get());
    struct Expect {
        const char* type;
        std::vector<const char*> fields, methods;
    };
    // Only presence is checked, so extra members pass; for PerksController the empty lists mean
    // that just the type must be registered.
    const Expect expected[] = {
        {"EndlessManager", {"coinsText", "currentCoins"}, {"AddCoins", "UpdateCoins", "EnableAlarm"}},
        {"IdleCash",
         {"isFullCapacity", "addCoinsButton", "idleCashPanel", "coinsText", "idleChest"},
         {"UpdateText"}},
        {"PerksController", {}, {}},
    };
    for (const Expect& e : expected) {
        const rt::TypeInfo* info = rt::Registry::Get().Find(e.type);
        ASSERT_NE(info, nullptr) << e.type;
        for (const char* f : e.fields)
            EXPECT_NE(info->FindField(f), nullptr) << e.type << "." << f;
        for (const char* m : e.methods)
            EXPECT_NE(info->FindMethod(m), nullptr) << e.type << "." << m;
    }
}

} // namespace
