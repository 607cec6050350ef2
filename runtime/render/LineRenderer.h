#pragma once
// A thick line through world-space points with round joins and caps (drawn strokes, ground, trails).
#include "runtime/core/Colorable.h"
#include "runtime/render/Renderer.h"

#include <span>
#include <vector>

namespace rt {

class LineRenderer : public Renderer, public Colorable {
public:
    // Widths in world units.
    float startWidth() const { return startWidth_; }
    float endWidth() const { return endWidth_; }
    void SetWidths(float start, float end);
    Color startColor() const { return startColor_; }
    Color endColor() const { return endColor_; }
    void SetColors(Color start, Color end);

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
    Color GetColor() const override { return startColor_; }
    void SetColor(Color c) override { SetColors(c, c); }
    uint64_t DrawnStamp() override;
    // Points, widths and colours change only through the calls above.
    bool ReportsChanges() const override { return true; }

private:
    void PointsChanged();
    void LookChanged();

    std::vector<Vec3> positions_;
    float startWidth_ = 0.1f, endWidth_ = 0.1f;
    Color startColor_ = Color::White(), endColor_ = Color::White();
    // The triangles as kept between frames: positions, 8-bit colours (what every surface draws them
    // with) and indices, a third of the size of the vertices handed to the batch.
    std::vector<Vec2> cachePos_;
    std::vector<uint32_t> cacheRgba_;
    std::vector<int> cacheIndices_;
    // The triangles only change with the points, widths, colours or zoom.
    float cachePpu_ = 0;
    bool dirty_ = true;
    uint64_t stamp_ = 0; // renewed by any change: 0 until the first stamp asked for
    // The points' box, kept with the points: culling asks for it every frame.
    mutable Bounds2D pointBounds_{};
    mutable bool boundsDirty_ = true;
};

} // namespace rt
