/*
 * Adapts a LibraryClass to the ElementCatalog interface by forwarding calls to it. The library is
 * held by reference, so it must outlive the catalog.
 */
#pragma once
// The element library as the building model sees it.
#include <string>

#include "libraries/element_library.h"
#include "model/model_interface.h"

class LibraryElementCatalog : public ElementCatalog {
 public:
  explicit LibraryElementCatalog(LibraryClass& library) : library_(library) {}

  int GetDefaultElement(int type) override { return library_.GetDefaultElement(type); }
  int FindNextOfType(int element) override {
    // The search type comes from the element itself, so its index must be valid first.
    if (!library_.IsValidIndex(element)) return -1;
    return library_.FindNextOfType(element, library_.GetElementType(element));
  }
  std::string GetName(int element) override { return library_.GetName(element); }
  int DeleteElement(int element) override { return library_.DeleteElement(element); }

 private:
  LibraryClass& library_;
};
