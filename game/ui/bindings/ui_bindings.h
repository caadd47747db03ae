// The binding classes of the UI packages (`G001_main::com_top`), their binders and their
// registration; generated from ui_bindings.json beside this file.
#pragma once

#include "game/ui/bindings/ui_bindings.gen.h"
#include "game/ui/bindings/ui_package_setup.h"
