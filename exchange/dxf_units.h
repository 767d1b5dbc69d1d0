#pragma once
// The drawing units a DXF file's header names ($INSUNITS) and the import
// scale each gives, the model being in millimetres.
#include <string>

class ImportExportClass;

struct DxfUnits {
  int code = 0;               // the $INSUNITS value
  const char* name = "";      // "Metres"
  double millimetres = 0.0;   // one drawing unit in millimetres
};

// The units of an $INSUNITS value; null for 0 (unitless) and values the
// format does not define.
const DxfUnits* FindDxfUnits(int code);

// The $INSUNITS value of the file's HEADER section: -1 when the file cannot
// be read or its header does not give one. Only the header is read.
int ReadDxfInsUnits(const std::string& path);

// What OK on the DXF options dialog as it opens for the drawing does to the
// import scale, taken where no person is asked (a command or script): the
// scale of the drawing's units when its header names them, else the scale
// in force. 1 when the header named units.
int ApplyDxfDrawingUnits(ImportExportClass& io, const std::string& path);
