#pragma once
// A thick line through world-space points with round joins and caps (drawn strokes, ground, trails).
#include "runtime/core/Colorable.h"
#include "runtime/render/Renderer.h"

#include <span>
#include <vector>

namespace rt {

class LineRenderer : public Renderer, public Colorable {
public:
    float startWidth = 0.1f, endWidth = 0.1f; // world units
    Color startColor = Color::White(), endColor = Color::White();

    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int n); // new points start at the origin
    Vec3 GetPosition(int index) const;
    void SetPosition(int index, Vec3 p); // ignored outside 0..positionCount-1
    void SetPositions(std::span<const Vec3> points);
    void SetPositions(std::span<const Vec2> points);
    void AddPosition(Vec3 p);
    const std::vector<Vec3>& positions() const { return positions_; }

    bool GetBounds(Bounds2D& out) const override;
    void BuildMesh(Mesh2D& out, float pixelsPerUnit) override;
    // As one tint: reads the start colour, sets both ends.
    Color GetColor() const override { return startColor; }
    void SetColor(Color c) override { startColor = endColor = c; }
    uint64_t DrawnStamp() override;

private:
    std::vector<Vec3> positions_;
    // The triangles only change with the points, widths, colours or zoom.
    struct Key {
        float w0, w1, ppu;
        Color c0, c1;
        bool operator==(const Key&) const = default;
    };
    // The triangles as kept between frames: positions, 8-bit colours (what every surface draws them
    // with) and indices, a third of the size of the vertices handed to the batch.
    std::vector<Vec2> cachePos_;
    std::vector<uint32_t> cacheRgba_;
    std::vector<int> cacheIndices_;
    Key cacheKey_{};
    bool dirty_ = true;
    // The drawn stamp changes with the points (changed_) or the public widths and colours.
    Key stampKey_{};
    uint64_t stamp_ = 0;
    bool changed_ = true;
    // The points' box, kept with the points: culling asks for it every frame.
    mutable Bounds2D pointBounds_{};
    mutable bool boundsDirty_ = true;
};

} // namespace rt
