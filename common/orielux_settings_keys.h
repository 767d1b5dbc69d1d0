/*
 * Holds the settings as one macro table and expands it twice, so that a single row yields both a
 * typed constant and an entry in the list of all keys. ORIELUX_SETTINGS applies whatever macro it
 * is given as X to each row, and the two helper macros are undefined as soon as they have been
 * used. The table itself stays defined for files that include this one. Since it is one long
 * macro, every row but the last must end in a backslash, and comments inside it must use the
 * slash-star form: lines are joined before comments are removed, so a double-slash comment would
 * swallow the rows after it.
 */
#pragma once
// Every value the main program keeps between runs, on its own key
// (Orielux-5.00.ini). Read and write them through these declarations
// (ReadSetting/WriteSetting in common/settings_keys.h); no other file spells
// a value name. Add a value here, with its default, before using it.
#include "common/settings_keys.h"

namespace orielux_settings {

// X(identifier, value name, type, default text)
#define ORIELUX_SETTINGS(X)                                                        \
  /* the main window */                                                            \
  X(kStorePlaces, "StorePos", kFlag, "1")                                          \
  X(kMainWindow, "MainWindow", kPlace, "1 1 800 600")                              \
  X(kMainWindowMaximised, "MainWindowMaximised", kFlag, "0")                       \
  X(kMenuBarPlace, "PosMenubar", kPlace, "0 11 2 425 30")                          \
  X(kToolBarPlace, "PosToolbar", kPlace, "0 11 36 425 30")                         \
  X(kZoneBarPlace, "PosZonebar", kPlace, "0 450 2 340 30")                         \
  X(kSnapBarPlace, "PosSnapbar", kPlace, "0 450 36 340 30")                        \
  X(kTransformBarPlace, "PosTransformbar", kPlace, "")                             \
  X(kModelBarPlace, "PosModelbar", kPlace, "")                                     \
  X(kChildBarPlace, "PosChildbar", kPlace, "")                                     \
  X(kUndoListPlace, "PosUndoList", kPlace, "")                                     \
  X(kSunPathWindow, "PosStereo", kPlace, "")                                       \
  X(kGraphWindow, "PosGraph", kPlace, "")                                          \
  X(kGraphHeight, "GraphHeight", kInteger, "0")                                    \
  X(kGraphLegend, "GraphLegend", kFloat, "3.0")                                    \
  X(kZoneGroupHeight, "ZoneGroupHeight", kFloat, "84.000000")                      \
  X(kAutoApplySelection, "AutoApplySelection", kFlag, "1")                         \
  X(kAutoApplyMaterials, "AutoApplyMaterials", kFlag, "1")                         \
  X(kShowCommandEntry, "ShowCmdEntry", kFlag, "0")                                 \
  X(kColourScale, "ColourScale", kText, ".")                                       \
  /* user tools of the Tools menu */                                               \
  X(kToolsList1, "ToolsList1", kText, ".")                                         \
  X(kToolsList2, "ToolsList2", kText, ".")                                         \
  X(kToolsList3, "ToolsList3", kText, ".")                                         \
  X(kToolsList4, "ToolsList4", kText, ".")                                         \
  X(kToolsList5, "ToolsList5", kText, ".")                                         \
  X(kToolsList6, "ToolsList6", kText, ".")                                         \
  X(kToolsList7, "ToolsList7", kText, ".")                                         \
  X(kToolsList8, "ToolsList8", kText, ".")                                         \
  X(kToolsList9, "ToolsList9", kText, ".")                                         \
  /* preferences */                                                                \
  X(kMaterialLibrary, "User_MaterialLibrary", kPath, ".")                          \
  X(kExportMaterials, "User_ExportMaterials", kPath, "") /* <install>/Materials */  \
  X(kWeatherFolder, "User_WeatherDir", kPath, "") /* <install>/Weather Data */     \
  X(kModelFolder, "User_ModelDir", kPath, "")     /* the user's documents */       \
  X(kCurrency, "User_Currency", kText, "$")                                        \
  X(kSnap, "User_Snap", kInteger, "245")                                           \
  X(kOptions, "User_Settings", kInteger, "4099")                                   \
  X(kDontAsk, "User_DontAsk", kInteger, "0")                                       \
  X(kUnits, "User_Units", kInteger, "0")                                           \
  X(kSketch, "User_Sketch", kInteger, "1")                                         \
  X(kDefaultHeight, "User_DefHeight", kFloat, "2400.0")                            \
  X(kSnapTolerance, "User_DefTolerance", kFloat, "8.0")                            \
  X(kSampleSize, "User_DefSample", kFloat, "250.0")                                \
  X(kSelectPen, "User_SelectPen", kInteger, "2")                                   \
  X(kSnapAngle, "User_SnapAngle", kFloat, "0.00872664625997164788461845384244306") \
  X(kSnapGrid, "User_SnapGrid", kFloat, "100.0")                                   \
  X(kShadows, "User_Shadows", kInteger, "0")                                       \
  X(kRandomPoints, "User_RandomPts", kInteger, "0")                                \
  X(kCanvasColour, "User_CanvasColor", kColour, "0x000000")                        \
  X(kSunPatchColour, "User_SunPatchColor", kColour, "0xCCCCCC")                    \
  X(kShadowColour, "User_ShadowColor", kColour, "0x444444")                        \
  X(kGridColour, "User_GridColor", kColour, "0x808080")                            \
  X(kCursorColour, "User_CursorColor", kColour, "0x0000FF")                        \
  X(kDefaultColour, "User_DefaultColor", kColour, "0xFFFFFF")                      \
  X(kSelectedColour, "User_SelectedColor", kColour, "0x00FFFF")                    \
  X(kInvalidColour, "User_InvalidColor", kColour, "0x0000FF")                      \
  /* kept as text for the dialogs that own them */                                 \
  X(kGridSettings, "User_GridSettings", kText, "")                                 \
  X(kLocation, "User_Location", kText, "")                                         \
  X(kDateTime, "User_DateTime", kText, "")                                         \
  X(kRadianceData, "RAD_Data", kText, "")                                          \
  X(kDxfData, "DXF_Data", kText, "")                                               \
  X(kPovRayData, "POV_Data", kText, "")                                            \
  X(kVrmlData, "WRL_Data", kText, "")                                              \
  X(kHtb2Data, "HTB2_Data", kText, "")                                             \
  X(kNatClimate, "NAT_Climate", kFloat, "13.0")                                    \
  /* the Radiance folder (bin/ and lib/), its picture viewer and the CFD     */  \
  /* grid analysis settings */                                                     \
  X(kRadianceFolder, "RAYPATH", kPath, "")                                         \
  X(kRadianceViewer, "RAD_Viewer", kText, "ximage")                                \
  /* the last file of each quick export */                                         \
  X(kLastVrmlFile, "LastWRLFile", kPath, "")                                       \
  X(kLastRadianceFile, "LastRADFile", kPath, "")                                   \
  X(kLastPovRayFile, "LastPOVFile", kPath, "")                                     \
  X(kLastDxfFile, "LastDXFFile", kPath, "")                                        \
  X(kLastHtb2File, "LastHTB2File", kPath, "")                                      \
  X(kLastCfdFile, "LastVNTAFile", kPath, "")                                       \
  X(kLastEnergyPlusFile, "LastDOEFile", kPath, "")                                 \
  X(kLastEsprFile, "LastESPFile", kPath, "")                                       \
  /* the analysis grid panel */                                                    \
  X(kLastCfdFolder, "LastCFDDir", kPath, "")                                       \
  X(kLastFramesFile, "LastBMPFile", kPath, "")                                     \
  /* the library editors */                                                        \
  X(kAutoApplyMaterialDialog, "AutoApplyMaterialDlg", kFlag, "1")                  \
  X(kThermalValuesShown, "ThermalMatValues", kFlag, "0")                           \
  X(kScheduleWindow, "ScheduleWindow", kPlace, "10 10 627 402")                   \
  /* the shading-device and solar-profile dialogs */                               \
  X(kShadeData, "ShadeData", kText, "0 80 100.0 100.0 0.0 9.0 16.0 1")             \
  X(kShadeStart, "ShadeStart", kFloat, "353.0")                                    \
  X(kShadeStop, "ShadeStop", kFloat, "90.0")                                       \
  /* the find dialog of the zone and material pages: FindX holds its top and */  \
  /* FindY its left (the names are crossed; older settings hold them so) */      \
  X(kFindX, "FindX", kFloat, "")                                                   \
  X(kFindY, "FindY", kFloat, "")                                                   \
  /* the parametric objects page: each kind's remembered numbers */               \
  X(kCreateRoof, "CreateRoof", kText, "0 0 600 150 25 0 0")                        \
  X(kCreateZone, "CreateZone", kText, "8000 5000 2400 0 0 0 0")                    \
  X(kCreateCylinder, "CreateCylinder", kText, "2500 2500 5000 0 360 36 0")         \
  X(kCreateHemisphere, "CreateHemisphere", kText, "5000 0 360 12 6 0 0")           \
  X(kCreateDome, "CreateDome", kText, "5000 3 0 0 0 0 0")                          \
  X(kCreateGable, "CreateGable", kText, "8000 5000 2400 250 25 0 0")               \
  X(kCreateHip, "CreateHip", kText, "8000 5000 2400 250 25 0 0")                   \
  X(kCreateSpiral, "CreateSpiral", kText, "2500 3500 5000 0 720 72 0")             \
  /* the child-object dialog: each type's remembered sizes */                      \
  X(kInsertWindow, "InsertWindow", kText, "1200 1800 600 0")                       \
  X(kInsertVoid, "InsertVoid", kText, "1200 1800 600 0")                           \
  X(kInsertPanel, "InsertPanel", kText, "1200 1800 600 0")                         \
  X(kInsertDoor, "InsertDoor", kText, "2100 900 0 0 0 0")                          \
  /* the error log and the project information */                                 \
  X(kErrorDialogPlace, "ErrorDlg", kPlace, "-1 -1 -1 -1")                          \
  X(kProjectInfoPlace, "DlgProjInfo", kPlace, "-1 -1 445 255")                     \
  X(kNatData, "NAT_Data", kText, "")                                               \
  /* scripts: the report stylesheet, the output window, allowed model scripts */  \
  X(kUserReportCss, "User_Report_CSS", kText, ".")                                \
  X(kScriptOutputPlace, "DlgScriptOutput", kPlace, "-1 -1 450 350")              \
  X(kAllowedModelScripts, "AllowedModelScripts", kText, "")                      \
  /* the OpenGL view: its stored defaults, font, window place and the notice */  \
  X(kOpenGLSettings, "OpenGLSettings", kText, "")                                  \
  X(kOpenGLFont, "OpenGLFont", kText, "")                                          \
  X(kGLPanel, "GLPanel", kPlace, "-1 -1 -1 -1")                                    \
  X(kOpenGLWarning, "OpenGLWarning", kFlag, "0")

// Turns a row into a constant: X(kStorePlaces, "StorePos", kFlag, "1") becomes
// kStorePlaces{"StorePos", SettingType::kFlag, "1", settings_keys::kOrielux}. The third column is
// therefore written without its scope and must name a member of SettingType. The default is text
// whatever the type is, so a number or a flag is quoted too. The semicolon belongs to this macro
// and the comma to the address macro below, which is why the rows carry neither. Being inline,
// each constant has one address in the whole program, so the pointers in the lists below mean the
// same key in every file that includes this one.
#define ORIELUX_SETTING_DECLARE(id, name, type, text) \
  inline constexpr SettingKey id{name, SettingType::type, text, settings_keys::kOrielux};
// The constants must exist before the lists below can take their addresses, so this expansion
// comes first. A repeated identifier stops the build here as a redefinition, but two rows with the
// same value name would still compile, so check the second column when adding a row. The list of
// all keys follows the order of the rows and grows with them by itself. The list of user tools is
// written by hand with a fixed size of 9 and counts from 0, so kToolsList[0] is kToolsList1 and
// kToolsList[8] is kToolsList9; a tenth tool needs a row, a larger size and an entry there.
ORIELUX_SETTINGS(ORIELUX_SETTING_DECLARE)
#undef ORIELUX_SETTING_DECLARE

// Every declaration, for tests and tools that walk them.
#define ORIELUX_SETTING_ADDRESS(id, name, type, text) &id,
inline constexpr const SettingKey* kAll[] = {ORIELUX_SETTINGS(ORIELUX_SETTING_ADDRESS)};
#undef ORIELUX_SETTING_ADDRESS

// The user tools in menu order.
inline constexpr const SettingKey* kToolsList[9] = {&kToolsList1, &kToolsList2, &kToolsList3,
                                                    &kToolsList4, &kToolsList5, &kToolsList6,
                                                    &kToolsList7, &kToolsList8, &kToolsList9};

}  // namespace orielux_settings
