#pragma once
#include "rendering/DrawBatch.h"
#include "rendering/View.h"
#include "state/ModSCR.h"

#include <cstddef>
#include <cstdint>

namespace orvel {

// The loop of the saver's and the viewer's drawing: every object of the table in index order,
// seen through f, in its Doppler colour, handed to the surface in batches. With VelocityLines
// each object is the line item toLine(position, velocity, colour), otherwise the point item
// toPoint(position, colour); the position is in units of m.Extent (ProjectPosition), the
// velocity in m/s across the screen (ProjectVelocity). A template, so that the callers' item
// arithmetic is inlined into the loop.
template <class ToPoint, class ToLine>
void DrawEachObject(const ModSCR& m, const ViewFrame& f, DrawSurface& surface, ToPoint toPoint,
                    ToLine toLine) {
    const int count = m.ObjectCount;
    const double extent = m.Extent;
    if (m.VelocityLines) {
        DrawBatch<LineItem> batch(surface);
        for (int i = 0; i < count; ++i) {
            const ObjectRecord& o = m.Objects[static_cast<std::size_t>(i)];
            const ViewPoint p = ProjectPosition(o.X, o.Y, o.Z, f, extent);
            const std::uint32_t c = DopplerPacked(LineOfSightFraction(o.VX, o.VY, o.VZ, f));
            batch.Add(toLine(p, ProjectVelocity(o.VX, o.VY, o.VZ, f), c));
        }
    } else {
        DrawBatch<PointItem> batch(surface);
        for (int i = 0; i < count; ++i) {
            const ObjectRecord& o = m.Objects[static_cast<std::size_t>(i)];
            const ViewPoint p = ProjectPosition(o.X, o.Y, o.Z, f, extent);
            batch.Add(toPoint(p, DopplerPacked(LineOfSightFraction(o.VX, o.VY, o.VZ, f))));
        }
    }
}

} // namespace orvel
