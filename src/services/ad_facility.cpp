// The desktop's ad facility: nothing to drive.
#include "services/ad_facility.h"

namespace spectra::services {

void DesktopAdFacility::initialise(std::string_view /*network*/, const std::string& /*unitId*/,
                                   Listener /*listener*/) {}

void DesktopAdFacility::showBanner(float /*x*/, float /*y*/, const std::string& /*unitId*/) {}

void DesktopAdFacility::hide() {}

}  // namespace spectra::services
