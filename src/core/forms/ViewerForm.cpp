#include "forms/ViewerForm.h"

#include "run/DataFile.h"
#include "simulation/Physics.h"
#include "state/ObjectFile.h"

namespace orvel {

bool LoadViewerObjects(ModSCR& m, Services& services) {
    const ProgramPlace& place = services.program;
    m.DataFilePath = ResolveDataFile(
        ReadSetting(services.settings, keys::Datei, place.RunDefaultDataFile()), place.dataFolder);
    if (!services.files.FileExists(m.DataFilePath)) {
        services.messages.Warn(kNoObjectsToShow);
        return false;
    }
    LoadResult r = LoadObjectFile(m.DataFilePath);
    if (r.status != FileStatus::Ok) {
        services.messages.Warn(DescribeFileError(r.status, r.error, m.DataFilePath, false));
        return false;
    }
    m.Extent = 0;
    m.ObjectCount = static_cast<std::int16_t>(r.objects.size());
    m.Objects = std::move(r.objects);
    m.Extent = LargestDistance(m);
    return true;
}

double FitViewerLabel(double designedPoints, int boxWidth,
                      const std::function<int(double points)>& widestWidth) {
    return LargestFittingSize(ViewerLabelSizes(designedPoints),
                              [&](double points) { return widestWidth(points) <= boxWidth; });
}

} // namespace orvel
