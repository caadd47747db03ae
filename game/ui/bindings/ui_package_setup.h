// The start-up registration of the UI packages' binding classes, and our descriptors of those
// packages.
#pragma once

#include <string_view>

namespace engine {
class ResourceFolder;
}

namespace pelorim {

class UIPackageSetup {
  public:
    // Runs the binder of every UI package, so that every later creation of a package item (a
    // view's root, a child, a list item) yields its binding class. Call once before any view
    // opens.
    static void BindAll();
};

// The descriptors of the UI packages that the toolkit reads from "UI/{name}": every component
// with its controllers' pages, its transitions and its children, the bound ones of their kinds
// and filler children at the indexes that nothing binds.
class UIPackageDescriptors {
  public:
    // Puts every descriptor into the resource folder under "UI/{name}".
    static void Install(engine::ResourceFolder& resources);
    // The descriptor text of the package; empty when there is none.
    static std::string_view Get(std::string_view packageName);
};

}  // namespace pelorim
