#pragma once
// Reading and writing model files as the program shell needs them. The
// model-file subsystem implements it; tests use a fake.
#include <string>

class Model3DClass;

namespace olx::app {

class ModelFileIO {
 public:
  virtual ~ModelFileIO() = default;
  // Reads the file into the model, replacing it only on success (after a
  // message otherwise); the model is not modified afterwards.
  virtual bool Read(const std::string& path, Model3DClass& model) = 0;
  // Writes the model; clears its modified flag on success.
  virtual bool Write(const std::string& path, Model3DClass& model) = 0;
};

}  // namespace olx::app
