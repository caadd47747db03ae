// Lower layers reach features that sit beside or above them through hooks they own; the
// application installs the real features into those hooks once its modules are registered.
#pragma once

namespace pelorim {

class FeatureWiring {
  public:
    static void Install();
};

}  // namespace pelorim
