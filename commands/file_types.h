#pragma once
// The file-type codes the program's open, import and export dispatch, its
// file dialogs' filters and its peers share, and the readers and writers
// that subsystems add for the codes they handle (weather files, CAD,
// simulator exports). The program asks the registry at the moment a file
// is read or written, so a part installed later is heard as well.
#include <functional>
#include <string>
#include <vector>

#include "model/text_transfer.h"

namespace olx::app {

enum FileTypeCode : int {
  kFileModel = 1,
  kFileMaterialLibrary = 2,
  kFileScheduleLibrary = 3,
  kFileElementLibrary = 4,
  kFileRays = 5,
  kFileGrid = 6,
  kFileOldModel = 9,
  kFileAsciiModel = 10,
  kFileDxf = 11,
  kFile3ds = 12,
  kFileRadiance = 13,
  kFileEnergyPlus = 14,
  kFileVrml = 15,
  kFileIes = 16,
  kFilePovRay = 17,
  kFileOctree = 18,
  kFileStl = 19,
  kFileWeather = 20,
  kFileHourlySchedule = 21,
  kFileDayProfile = 22,
  kFileText = 30,
  kFileCsv = 31,
  kFileBitmap = 32,
  kFileMetafile = 33,
  kFileProgram = 34,
  kFileHtml = 35,
  kFileHpgl = 36,
  kFileJpeg = 37,
  kFileHtb2 = 41,
  kFileNatHers = 42,
  kFileEspr = 43,
  kFileCfdOutput = 50,
  kFileCfdGeometry = 51,
  kFileFormattedText = 60,
  kFileRadiancePoints = 61,
  kFileScript = 62,
  kFileAll = 99,
};

// One subsystem's readers and writers; each member may be empty.
struct ForeignFileHandlers {
  // Whether it reads (import) or writes the code.
  std::function<bool(int code, bool import)> handles;
  // Reads the file; 1 when read, 0 after a message.
  std::function<int(int code, const std::string& path, int mode)> read;
  // Writes the file; 1 when written, 0 after a message.
  std::function<int(int code, const std::string& path)> write;
  // The format's options dialog before an export; 0 when cancelled.
  std::function<int(int code, int browserFlag)> options;
  // Its options dialog before the file at the path is imported (which may
  // propose what the file says of itself); 0 when cancelled.
  std::function<int(int code, const std::string& path)> importOptions;
};

// The registry is also the importer that the text model reader hands the
// files it recognises as another program's (DXF, STL, Radiance scene,
// segments) to: it passes them on to the importer a subsystem set, and
// says the format is not read while there is none.
class ForeignFileRegistry : public ForeignImporter {
 public:
  // Adds a subsystem's handlers; the first added that handles a code wins.
  // The number to remove them with.
  int Add(ForeignFileHandlers handlers);
  void Remove(int id);

  bool Has(int code, bool import) const;
  // 0 when no handler reads (writes) the code.
  int Read(int code, const std::string& path, int mode) const;
  int Write(int code, const std::string& path) const;
  // 1 when no handler has an options dialog for the code.
  int Options(int code, int browserFlag) const;
  // Before importing the file: the reader's import options dialog, else
  // the format's options dialog (Options); 1 when there is neither.
  int ImportOptions(int code, const std::string& path) const;

  // The importer of foreign text files (null: none); it must outlive its
  // setting.
  void SetTextImporter(ForeignImporter* importer) { text_ = importer; }
  int Import(Model3DClass& model, Kind kind, const std::string& path, int mode) override;

 private:
  const ForeignFileHandlers* Find(int code, bool import) const;
  std::vector<std::pair<int, ForeignFileHandlers>> handlers_;
  int next_ = 1;
  ForeignImporter* text_ = nullptr;
};

}  // namespace olx::app
