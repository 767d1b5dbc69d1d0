#pragma once
// The one entry that installs the exchange readers and writers in the
// program: the handlers of its import and export dispatch (by file-type
// code), the importer the text model reader hands foreign files to, and the
// DXF options dialog; the stored "DXF_Data" is applied to the file context
// when it is installed.
#include <functional>
#include <memory>
#include <string>

#include "commands/widgets/installed_part.h"
#include "exchange/exchange_entry.h"
#include "exchange/exchange_model_chunks.h"
#include "exchange/widgets/povray_export_run.h"
#include "exchange/widgets/radiance_export_run.h"
#include "exchange/widgets/vrml_export_run.h"

class QWidget;

namespace olx::app {
class CommandSet;
class ProgramInterface;
class WindowInterface;
}  // namespace olx::app

namespace olx::exchange {

struct ExchangeHooks {
  // The dispatch's hooks, each by file-type code.
  std::function<int(int code, const std::string& path, int mode)> foreignReader;
  std::function<int(int code, const std::string& path)> foreignWriter;
  std::function<bool(int code, bool import)> hasForeign;
  // The DXF options dialog for code 11 (0 cancelled, 1 OK); other codes 1.
  std::function<int(int code, int browserFlag)> optionsDialog;
  // The same before the drawing at the path is imported: the units its
  // header names proposed; while a command or script runs, no dialog and
  // the proposal taken. Other codes 1.
  std::function<int(int code, const std::string& path)> importOptions;
  // For the text model reader's context (TextTransferContext::importer).
  std::shared_ptr<ForeignImporter> importer;
};

struct ExchangeHost {
  Model3DClass* model = nullptr;      // required
  LibraryClass* library = nullptr;    // the element library
  QWidget* parent = nullptr;          // the dialog's owner
  // The sun-path layer of a DXF export: null when the view does not show
  // shadows with the sun path.
  std::function<const DxfSunPath*()> sunPath;
  // Opens a help topic.
  std::function<void(const std::string&)> help;
  // Tells the user a dialog's settings were saved as the defaults.
  std::function<void(const std::string&)> confirm;
  // Sets the date and time the Radiance sky is made for (the site dialog).
  std::function<void()> skyDate;
  // The Radiance exports' side of the program (none: they are not offered).
  std::shared_ptr<RadianceRunHooks> radiance;
  std::shared_ptr<PovRayRunHooks> povRay;
  // The VRML export's side of the program (none: not offered), and the
  // user's don't-ask word its dialog edits.
  std::shared_ptr<VrmlRunHooks> vrml;
  int32_t* dontAsk = nullptr;
};

// Applies "DXF_Data" to the program's file context and returns the hooks.
ExchangeHooks MakeExchangeHooks(const ExchangeHost& host);

// The exchange as installed in the program: its handlers in the program's
// file types until it goes.
class ExchangeParts : public olx::app::InstalledPart {
 public:
  ExchangeParts(olx::app::ProgramInterface& program, olx::app::WindowInterface& window);
  ~ExchangeParts() override;
  ExchangeParts(const ExchangeParts&) = delete;
  ExchangeParts& operator=(const ExchangeParts&) = delete;
  // Display > "As VRML Scene...".
  int PreviewVrml();
  // Where the VRML export reads the OpenGL view's record and sketch sizes
  // (unset: the view's defaults).
  void ReadOpenGLViewFrom(std::function<void(VrmlExportInputs&)> source) { *glView_ = std::move(source); }
  // The Radiance exports' side of the program (a test stands in for Lumora).
  RadianceRunHooks& RadianceHooks() { return *radiance_; }

 private:
  olx::app::ProgramInterface& program_;
  ExchangeHooks hooks_;
  ExchangeModelChunks chunks_{olx::app::TheRadianceSettings(), ThePovRaySettings()};
  VrmlModelChunks vrmlChunks_{TheVrmlSettings()};
  std::shared_ptr<std::function<void(VrmlExportInputs&)>> glView_ =
      std::make_shared<std::function<void(VrmlExportInputs&)>>();
  std::shared_ptr<VrmlRunHooks> vrml_;
  std::shared_ptr<RadianceRunHooks> radiance_;
  int handlers_ = 0;
};

std::unique_ptr<ExchangeParts> InstallExchangeParts(olx::app::ProgramInterface& program,
                                                    olx::app::WindowInterface& window,
                                                    olx::app::CommandSet& commands);

}  // namespace olx::exchange
