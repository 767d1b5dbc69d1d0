#pragma once
// The ray file ("*.ray"): the signature "tev_RAY_ver5.00" and one "RAYv501"
// chunk. The loader also takes a model file and reads only its ray chunk
// (the last one when several are stored); any other chunk is skipped by its
// length. A file that is not whole leaves the store as it was.
#include <string>

#include "analysis/acoustics/ray_store.h"

// Reads the file into the store; 1, or 0 with the message in `message`
// (the store unchanged).
int LoadRayFile(RayManagementClass& store, const std::string& path, std::string& message);
// Writes the store atomically, the extension made "ray" (`path` is changed
// in place); 1, or 0 with the message (an existing file stays as it was).
int SaveRayFile(const RayManagementClass& store, std::string& path, std::string& message);
