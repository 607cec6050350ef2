/*
 * Reads number arrays, colours and asset paths from JSON into field values. Failures go through
 * ReadContext::Fail, which stores the message and returns false; a colour or asset path is
 * assigned only once the whole value has passed.
 */
#include "runtime/content/Codec.h"

#include <cctype>

namespace rt {

// `out` needs room for maxCount floats; entries past the array's length keep the defaults the
// caller put there.
bool ReadFloats(const Json& j, float* out, int minCount, int maxCount, ReadContext& c) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount)
        return c.Fail("expected an array of " + std::to_string(minCount) +
                      (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers");
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return c.Fail("expected numbers in the array");
        out[i] = j[i].get<float>();
    }
    return true;
}

bool Codec<Color>::Read(const Json& j, Color& v, ReadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        auto hex = [](char ch) -> int {
            if (std::isdigit(static_cast<unsigned char>(ch))) return ch - '0';
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : -1;
        };
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            return c.Fail("expected a colour like \"#RRGGBB\"");
        float comp[4] = {1, 1, 1, 1};
        // Each pair of digits gives one component: in "#FF8000", k = 1 reads "80", so 8 * 16 + 0 =
        // 128 and 128 / 255 is about 0.502. With six digits, alpha stays 1.
        for (std::size_t k = 0; k * 2 + 1 < s.size(); ++k) {
            int hi = hex(s[1 + 2 * k]), lo = hex(s[2 + 2 * k]);
            if (hi < 0 || lo < 0) return c.Fail("bad hexadecimal digit in colour '" + s + "'");
            comp[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        v = {comp[0], comp[1], comp[2], comp[3]};
        return true;
    }
    float f[4] = {1, 1, 1, 1};
    if (!ReadFloats(j, f, 3, 4, c)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

bool Codec<AssetPath>::Read(const Json& j, AssetPath& v, ReadContext& c) {
    if (j.is_null()) {
        v = {};
        return true;
    }
    if (!j.is_string()) return c.Fail("expected an asset path under content/");
    std::string p = j.get<std::string>();
    if (!p.empty()) {
        std::string why;
        // The file must exist in both passes, but the relative path is what gets stored.
        if (!ResolveAsset(p, &why)) return c.Fail(why);
    }
    v.path = std::move(p);
    return true;
}

} // namespace rt
