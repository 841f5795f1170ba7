// Arbitrary bytes as an object file: load them, step a few frames with the literal and the
// shipped physics, and draw every frame. Whatever the bytes, nothing may crash, and a table
// that starts finite and below light speed must stay so.
#include "rendering/DrawSurface.h"
#include "rendering/Raster.h"
#include "run/FrameStep.h"
#include "simulation/Physics.h"
#include "state/ObjectFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace orvel;

namespace {

constexpr int kFrames = 3;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

// Every drawing call goes into a small raster with a guard frame around it; a write outside the
// raster changes the frame. Bodies that are not numbers reach the raster as NaN coordinates,
// which it must refuse by itself.
class FuzzSurface final : public DrawSurface {
public:
    static constexpr int W = 61, H = 37, Stride = W + 2;
    static constexpr std::uint32_t kGuard = 0x12345678u;
    FuzzSurface() : pixels_(static_cast<std::size_t>(Stride) * (H + 2), kGuard) {
        raster_ = {pixels_.data() + Stride + 1, W, H, Stride};
    }
    void Clear() override { RasterClear(raster_); }
    void SetPixel(float x, float y, Colour c) override {
        RasterSetPixel(raster_, x, y, PackColour(c));
    }
    void DrawLine(float x1, float y1, float x2, float y2, Colour c) override {
        RasterDrawLine(raster_, x1, y1, x2, y2, PackColour(c));
    }
    void DrawPoints(std::span<const PointItem> items) override { RasterDrawPoints(raster_, items); }
    void DrawLines(std::span<const LineItem> items) override { RasterDrawLines(raster_, items); }
    void SetLabels(const std::string& a, const std::string& b) override {
        Check(!a.empty() && !b.empty(), "empty label");
    }
    void CheckGuard() const {
        for (int x = 0; x < Stride; ++x)
            Check(pixels_[x] == kGuard &&
                      pixels_[static_cast<std::size_t>(H + 1) * Stride + x] == kGuard,
                  "raster wrote above or below its rows");
        for (int y = 1; y <= H; ++y)
            Check(pixels_[static_cast<std::size_t>(y) * Stride] == kGuard &&
                      pixels_[static_cast<std::size_t>(y) * Stride + W + 1] == kGuard,
                  "raster wrote beside its columns");
    }

private:
    std::vector<std::uint32_t> pixels_;
    Raster raster_;
};

// The object file of every input, in a folder of this process's own: in memory where the
// machine has /dev/shm (a save syncs the file, which a disk would make the slowest step), and
// removed at exit.
const std::string& TempPath() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                 : tmp && *tmp                   ? tmp
                                                                 : "/tmp";
        std::string folder = base + "/orvel-fuzz-XXXXXX";
        if (!::mkdtemp(folder.data())) std::abort();
        static std::string file = folder + "/objects.dat", dir = folder;
        std::atexit([] {
            ::unlink(file.c_str());
            ::rmdir(dir.c_str());
        });
        return file;
    }();
    return path;
}

// One engine of each kind for the whole session, as a run keeps its engine: Prepare resets it
// for each input's table. (Making the shipped one per input started a worker pool each time.)
PhysicsEngine& Engine(bool literal) {
    static LiteralPhysics literalEngine;
    static const std::unique_ptr<PhysicsEngine> shipped = MakeShippedPhysics();
    return literal ? static_cast<PhysicsEngine&>(literalEngine) : *shipped;
}

bool AllFiniteBelowLight(const ModSCR& m) {
    for (int i = 0; i < m.ObjectCount; ++i) {
        const ObjectRecord& o = m.Objects[i];
        for (int k = 1; k <= 3; ++k) {
            if (!std::isfinite(o.P(k)) || !std::isfinite(o.V(k))) return false;
            if (std::fabs(o.V(k)) > LightSpeed) return false;
        }
    }
    return true;
}

void Run(const std::vector<ObjectRecord>& objects, double timeStep, double mass, bool literal) {
    ModSCR m;
    m.Objects = objects;
    m.ObjectCount = static_cast<std::int16_t>(objects.size());
    m.TimeStep = timeStep;
    m.Mass = mass;
    const bool sane = AllFiniteBelowLight(m);
    PhysicsEngine* engine = &Engine(literal);
    engine->Prepare(m);
    FuzzSurface surface;
    const NumberLocale loc{","};
    for (int f = 0; f < kFrames; ++f) {
        if (literal) {
            StepPhysics(m, *engine);
        } else {
            // The whole frame as the saver runs it, drawn into a raster: points, then
            // velocity lines, then lines with the rotating view.
            m.VelocityLines = f > 0;
            m.RotateView = f > 1;
            StepFrame(m, *engine, surface, loc);
            surface.CheckGuard();
        }
        Check(m.ObjectCount == static_cast<std::int16_t>(objects.size()), "count changed");
        Check(!std::isnan(m.Extent) && m.Extent >= 0, "Extent not a distance");
        if (sane) Check(AllFiniteBelowLight(m), "finite table left finite or above light speed");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = TempPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    const LoadResult lr = LoadObjectFile(path);
    const std::size_t records = size == 0 ? 1 : (size + kRecordSize - 1) / kRecordSize;
    if (records > static_cast<std::size_t>(kMaxObjects)) {
        Check(lr.status == FileStatus::TooManyRecords, "oversized file accepted");
        return 0;
    }
    Check(lr.status == FileStatus::Ok, "readable file refused");
    Check(lr.objects.size() == records, "record count");

    // Saved and loaded again, the table is the same bits.
    Check(SaveObjectFile(path, lr.objects, static_cast<int>(lr.objects.size())).status ==
              FileStatus::Ok,
          "save failed");
    const LoadResult again = LoadObjectFile(path);
    Check(again.status == FileStatus::Ok && again.objects.size() == lr.objects.size(), "reload");
    Check(std::memcmp(again.objects.data(), lr.objects.data(), records * sizeof(ObjectRecord)) == 0,
          "round trip changed bits");

    // The defaults of a run, and a long step with a heavy mass that drives bodies to the
    // speed limit within a frame.
    Run(lr.objects, 1, 5e25, true);
    Run(lr.objects, 1, 5e25, false);
    Run(lr.objects, 1e6, 1e40, true);
    Run(lr.objects, 1e6, 1e40, false);
    return 0;
}
