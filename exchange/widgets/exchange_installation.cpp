#include "exchange/widgets/exchange_installation.h"

#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "exchange/widgets/dxf_options_dialog.h"
#include "model/model3d.h"

namespace olx::exchange {

ExchangeHooks InstallExchange(const ExchangeHost& host) {
  ImportExport.ApplyDxfSettings(ReadSetting(orielux_settings::kDxfData));
  ExchangeHooks hooks;
  hooks.hasForeign = [](int code, bool import) { return ServesFileCode(code, import); };
  hooks.foreignReader = [host](int code, const std::string& path, int mode) {
    return ImportFileByCode(ImportExport, *host.model, host.library, code, path, mode, host.model->Feedback());
  };
  hooks.foreignWriter = [host](int code, const std::string& path) {
    const DxfSunPath* sun = host.sunPath ? host.sunPath() : nullptr;
    return ExportFileByCode(ImportExport, *host.model, code, path, sun, host.model->Feedback());
  };
  hooks.optionsDialog = [host](int code, int) {
    if (code != kDxfFileCode) return 1;
    return RunDxfOptionsDialog(ImportExport, host.parent, host.help);
  };
  hooks.importer = std::make_shared<ExchangeImporter>(ImportExport, host.library);
  return hooks;
}

}  // namespace olx::exchange
