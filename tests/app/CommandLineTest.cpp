/*
 * Pins down how app::ParseCommandLine reports through its result: bad arguments leave a one-line
 * text in error, good ones leave error empty and fill options.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, RefusesBadInputWithOneLine) {
    // A following flag doesn't count as a value, so "--scene" before "--headless" is refused.
    // "1024x9000" must fail on its height, as ReadsEveryFlag accepts width 1024.
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--seed", "1.5"}, "--seed"},
        {{"--dt", "0"}, "--dt"},
        {{"--dt", "nan"}, "--dt"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--scene", "--headless"}, "--scene needs a value"},
        {{"--screenshot", "a.png"}, "needs --headless"},
        {{"--size", "1024"}, "--size"},
        {{"--size", "1024x768x2"}, "--size"},
        {{"--size", "0x768"}, "--size"},
        {{"--size", "1024x9000"}, "--size"},
        {{"--size"}, "--size"},
    };
    for (const auto& c : cases) {
        auto r = app::ParseCommandLine(c.args);
        // No fragment is empty, so input wrongly accepted with an empty error fails here too.
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.args[0] << " -> " << r.error;
        // Even a trailing newline fails.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(CommandLine, ReadsEveryFlag) {
    auto r = app::ParseCommandLine({"--headless", "--data-dir", "/tmp/x", "--scene", "4", "--frames", "30",
                                    "--seed", "7", "--dt", "0.02", "--screenshot", "s.png", "--demo",
                                    "--size", "1024x768"});
    // Stops the test here on a refusal, before the dereferences below touch values that may be
    // unset.
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.demo);
    EXPECT_EQ(*r.options.dataDir, "/tmp/x");
    // Stays text even when it looks like a number.
    EXPECT_EQ(*r.options.scene, "4");
    EXPECT_EQ(*r.options.frames, 30);
    EXPECT_EQ(*r.options.seed, 7u);
    EXPECT_FLOAT_EQ(r.options.dt, 0.02f);
    EXPECT_EQ(*r.options.screenshot, "s.png");
    EXPECT_EQ(r.options.width, 1024);
    EXPECT_EQ(r.options.height, 768);
}

} // namespace
