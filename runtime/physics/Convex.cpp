#include "runtime/physics/detail/Convex.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace rt::physics_detail {

namespace {
float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return 0.5f * a;
}

// Drops points closer than minEdge to the last kept one, then vertices on a straight run.
std::vector<Vec2> Clean(const std::vector<Vec2>& in, float minEdge, float eps) {
    std::vector<Vec2> p;
    for (Vec2 v : in)
        if (p.empty() || Vec2::Distance(p.back(), v) >= minEdge) p.push_back(v);
    while (p.size() > 1 && Vec2::Distance(p.front(), p.back()) < minEdge)
        p.pop_back();
    bool removed = true;
    while (removed && p.size() >= 3) {
        removed = false;
        for (std::size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            std::size_t prev = (i + p.size() - 1) % p.size(), next = (i + 1) % p.size();
            if (std::fabs(Cross(p[prev], p[i], p[next])) <= eps) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                break;
            }
        }
    }
    return p;
}

// Inside or on the boundary of the counter-clockwise triangle abc.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float eps) {
    return Cross(a, b, p) >= -eps && Cross(b, c, p) >= -eps && Cross(c, a, p) >= -eps;
}

using Piece = std::vector<std::size_t>; // indices into the cleaned outline

std::vector<Piece> Triangulate(const std::vector<Vec2>& p, float eps) {
    std::vector<std::size_t> left(p.size());
    for (std::size_t i = 0; i < p.size(); ++i)
        left[i] = i;
    std::vector<Piece> tris;
    while (left.size() > 3) {
        const std::size_t n = left.size();
        std::size_t ear = n, fallback = n;
        float best = 0;
        for (std::size_t k = 0; k < n && ear == n; ++k) {
            std::size_t a = left[(k + n - 1) % n], b = left[k], c = left[(k + 1) % n];
            float turn = Cross(p[a], p[b], p[c]);
            if (turn <= eps) continue; // reflex or straight: not an ear
            if (turn > best) {
                best = turn;
                fallback = k;
            }
            bool empty = true;
            for (std::size_t m : left)
                if (m != a && m != b && m != c && InTriangle(p[m], p[a], p[b], p[c], eps)) {
                    empty = false;
                    break;
                }
            if (empty) ear = k;
        }
        // No clean ear means a nearly self-touching outline: clip the sharpest convex corner anyway.
        if (ear == n) ear = fallback;
        if (ear == n) break; // nothing convex left (degenerate)
        tris.push_back({left[(ear + n - 1) % n], left[ear], left[(ear + 1) % n]});
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    if (left.size() == 3 && Cross(p[left[0]], p[left[1]], p[left[2]]) > eps) tris.push_back(left);
    return tris;
}

// The union of two pieces sharing the edge u-v (u->v in a, v->u in b), or empty when not convex
// or too big.
Piece Merge(const Piece& a, const Piece& b, const std::vector<Vec2>& p, std::size_t maxVertices, float eps) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::size_t u = a[i], v = a[(i + 1) % a.size()];
        for (std::size_t j = 0; j < b.size(); ++j) {
            if (b[j] != v || b[(j + 1) % b.size()] != u) continue;
            Piece m;
            // a from v round to u, then b's vertices strictly between u and v.
            for (std::size_t k = 0; k < a.size(); ++k)
                m.push_back(a[(i + 1 + k) % a.size()]);
            for (std::size_t k = 2; k < b.size(); ++k)
                m.push_back(b[(j + k) % b.size()]);
            // Joins that come out straight are dropped; every corner left must turn left.
            for (std::size_t k = 0; k < m.size() && m.size() > 3;) {
                std::size_t prev = m[(k + m.size() - 1) % m.size()], next = m[(k + 1) % m.size()];
                if (std::fabs(Cross(p[prev], p[m[k]], p[next])) <= eps)
                    m.erase(m.begin() + static_cast<std::ptrdiff_t>(k));
                else
                    ++k;
            }
            if (m.size() > maxVertices) return {};
            for (std::size_t k = 0; k < m.size(); ++k)
                if (Cross(p[m[(k + m.size() - 1) % m.size()]], p[m[k]], p[m[(k + 1) % m.size()]]) <= eps)
                    return {};
            return m;
        }
    }
    return {};
}
} // namespace

std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline, int maxVertices,
                                            float minEdge) {
    if (outline.size() < 3 || maxVertices < 3) return {};
    float minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
    for (Vec2 v : outline) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    float extent = std::max(maxX - minX, maxY - minY);
    // Turns and areas below this are rounding, relative to the polygon's size.
    const float eps = 1e-6f * extent * extent;
    std::vector<Vec2> p = Clean(outline, minEdge, eps);
    if (p.size() < 3) return {};
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    if (SignedArea(p) <= eps) return {};

    std::vector<Piece> pieces = Triangulate(p, eps);
    const auto limit = static_cast<std::size_t>(maxVertices);
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < pieces.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                Piece m = Merge(pieces[i], pieces[j], p, limit, eps);
                if (m.empty()) continue;
                pieces[i] = std::move(m);
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
    }
    std::vector<std::vector<Vec2>> out;
    for (const Piece& piece : pieces) {
        std::vector<Vec2> v;
        for (std::size_t i : piece)
            v.push_back(p[i]);
        out.push_back(std::move(v));
    }
    return out;
}

} // namespace rt::physics_detail
