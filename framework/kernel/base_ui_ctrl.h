// The base of a controller that owns one view; the module manager drives it like any controller.
#pragma once

#include "framework/kernel/base_ctrl.h"

namespace pelorim {

class BaseUICtrl : public BaseCtrl {};

}  // namespace pelorim
