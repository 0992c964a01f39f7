#pragma once
// Named points between the file-changing steps of the changes that must
// survive a kill (company creation and deletion, the parameter save). In a
// normal run nothing is installed and a point does nothing; the crash-safety
// test installs a hook that ends the process at one point after another.

#include <functional>

using GanchoPuntoControl = std::function<void(const char *paso)>;

void fijaGanchoPuntoControl(GanchoPuntoControl gancho);
void PuntoControl(const char *paso);
