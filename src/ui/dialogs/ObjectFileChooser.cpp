#include "dialogs/ObjectFileChooser.h"

namespace orvel {

bool ChooseObjectFile(Services& services) {
    FormServices forms = services.Forms();
    return ChooseObjectFile(forms, services.paths.DefaultFolder(),
                            services.paths.ChooserDefaultDataFile())
               .outcome == ChooserResult::Outcome::Stored;
}

} // namespace orvel
