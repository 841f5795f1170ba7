#include "rendering/DrawPass.h"

#include "rendering/View.h"
#include "simulation/Physics.h"

#include <array>
#include <cmath>
#include <limits>

namespace orvel {

float NarrowToFloat(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isinf(v)) return static_cast<float>(v);
    if (v > kMax) return static_cast<float>(kMax);
    if (v < -kMax) return static_cast<float>(-kMax);
    return static_cast<float>(v);
}

namespace {

constexpr std::size_t kBatch = 512; // items handed to the surface per call

void Send(DrawSurface& s, std::span<const PointItem> items) {
    s.DrawPoints(items);
}
void Send(DrawSurface& s, std::span<const LineItem> items) {
    s.DrawLines(items);
}

// Collects items in drawing order and hands them to the surface in batches.
template <class Item> class Batch {
public:
    explicit Batch(DrawSurface& surface) : surface_(surface) {}
    ~Batch() { Flush(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    void Add(const Item& item) {
        items_[n_++] = item;
        if (n_ == kBatch) Flush();
    }
    void Flush() {
        if (n_) Send(surface_, std::span<const Item>(items_.data(), n_));
        n_ = 0;
    }

private:
    DrawSurface& surface_;
    std::array<Item, kBatch> items_;
    std::size_t n_ = 0;
};

} // namespace

void DrawPass(ModSCR& m, DrawSurface& surface) {
    const int count = m.ObjectCount;
    if (count <= 0) return;
    if (m.RotateView) {
        m.Theta = m.FrameCounter / 5.0;
        m.Phi = 0;
    }
    const ViewFrame f = ViewFrame::FromAngles(m.Theta, m.Phi);
    const double extent = m.Extent;

    if (m.VelocityLines) {
        Batch<LineItem> batch(surface);
        for (int i = 0; i < count; ++i) {
            const ObjectRecord& o = m.Objects[i];
            const ViewPoint p = ProjectPosition(o.X, o.Y, o.Z, f, extent);
            const std::uint32_t c = DopplerPacked(LineOfSightFraction(o.VX, o.VY, o.VZ, f));
            const ViewPoint v = ProjectVelocity(o.VX, o.VY, o.VZ, f);
            const double du = (v.x / LightSpeed) / 5;
            const double dw = (v.y / LightSpeed) / 5;
            // The surface gets the start and the step as floats; the end is start + step.
            const float x1 = NarrowToFloat(p.x), y1 = NarrowToFloat(p.y);
            const float x2 = NarrowToFloat(static_cast<double>(x1) + NarrowToFloat(du));
            const float y2 = NarrowToFloat(static_cast<double>(y1) + NarrowToFloat(dw));
            batch.Add({x1, y1, x2, y2, c});
        }
    } else {
        Batch<PointItem> batch(surface);
        for (int i = 0; i < count; ++i) {
            const ObjectRecord& o = m.Objects[i];
            const ViewPoint p = ProjectPosition(o.X, o.Y, o.Z, f, extent);
            const std::uint32_t c = DopplerPacked(LineOfSightFraction(o.VX, o.VY, o.VZ, f));
            batch.Add({NarrowToFloat(p.x), NarrowToFloat(p.y), c});
        }
    }
}

} // namespace orvel
