#pragma once
// The object attribute file: for every visible object that holds attribute
// values, its value in the displayed attribute channel with its centre (and
// a surface's normal), tab-separated after four header lines, for a
// spreadsheet or text editor.
#include <cstdint>
#include <string>

class Model3DClass;

// The file's text; empty when no visible object holds attribute values.
std::string ObjectAttributesText(const Model3DClass& model, const std::string& source, const std::string& modelPath,
                                 std::int64_t now);

// Outcome of SaveObjectAttributes.
enum class AttributeFileResult { kWritten, kNothingVisible, kNotWritten };
// Saves the text whole at `path` (nothing created when there is nothing to
// list or the save fails).
AttributeFileResult SaveObjectAttributes(const Model3DClass& model, const std::string& path, const std::string& source,
                                         const std::string& modelPath, std::int64_t now);
