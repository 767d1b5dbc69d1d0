/*
 * Turns the words of the command language into numbers, by keyword table or by dotted menu path.
 * Both lookups first measure the first word with FindFirstWord to decide whether the text is a
 * number, which ReadDecimal then reads, or a name to be matched against rows. Keyword matching
 * stops at the first row that fits, so row order matters there, while menu matching scans the
 * whole table for the longest fitting name. The matching itself runs on the whole text and not on
 * the measured word, so a name after leading blanks is not found though a number is. The tables
 * are constant and the functions keep no state between calls, so they can be called in any order.
 */
#include "scripting/word_tables.h"

#include <charconv>

#include "common/text_compare.h"

namespace olx::scripting {

namespace cmd = olx::app::cmd;

namespace {

// The menu paths ("modify.xform.mirror" runs Mirror: 5014, not Scale). A
// path takes the longest row that begins it, so "file.saveas" is Save As,
// not Save, and "file.new.window" a new window, not New.
// clang-format off
constexpr MenuCommandEntry kMenuCommands[] = {
    {"file.new", cmd::kNew, 0}, {"file.new.window", cmd::kNewWindow, 0}, {"file.open", cmd::kOpen, 0},
    {"file.save", cmd::kSave, 0}, {"file.saveas", cmd::kSaveAs, 0}, {"file.revert", cmd::kRevert, 0},
    {"file.import", cmd::kImport, 0}, {"file.export", cmd::kExport, 0}, {"file.preferences", cmd::kPreferences, 0},
    {"file.projectinfo", cmd::kProjectInfo, 0}, {"file.print.setup", cmd::kPrintSetup, 0},
    {"file.print", cmd::kPrint, 0}, {"file.recentfiles", cmd::kRecentFiles, 0}, {"file.exit", cmd::kExit, 0},
    {"save.results", cmd::kSaveResults, 0}, {"save.grid", cmd::kSaveGrid, 0}, {"import.grid", cmd::kImportGrid, 0},
    {"export.wrl", cmd::kQuickVrml, 0}, {"export.rad", cmd::kQuickRadiance, 0},
    {"export.pov", cmd::kQuickPovRay, 0}, {"export.dxf", cmd::kQuickDxf, 0}, {"export.htb2", cmd::kQuickHtb2, 0},
    {"export.doe", cmd::kQuickEnergyPlus, 0}, {"edit.undo", cmd::kUndo, 0}, {"edit.repeat", cmd::kRepeatLast, 0},
    {"edit.redo", cmd::kRedo, 0}, {"edit.cut", cmd::kCut, 0}, {"edit.copy", cmd::kCopy, 0},
    {"edit.paste", cmd::kPaste, 0}, {"edit.delete", cmd::kDelete, 0}, {"edit.duplicate", cmd::kDuplicate, 0},
    {"edit.offset", cmd::kOffset, 0}, {"edit.no.linking", cmd::kNoLinking, 0}, {"edit.no.undo", cmd::kNoUndo, 0},
    {"edit.grid.nodes", cmd::kGridNodes, 0}, {"edit.grid.hide", cmd::kHideDrawingGrid, 0},
    {"edit.grid.show", cmd::kShowDrawingGrid, 0}, {"edit.grid.extents", cmd::kDrawingGridExtents, 0},
    {"edit.grid.spacing", cmd::kDrawingGridSpacing, 0}, {"context.node.type", cmd::kNodeType, 0},
    {"context.node.smooth", cmd::kSmoothNodes, 0}, {"context.line.render", cmd::kRenderPolyline, 0},
    {"view.undo", cmd::kUndoViewChange, 0}, {"view.set", cmd::kViewKind, 0},
    {"view.zoom.obj", cmd::kZoomToObjects, 0}, {"view.zoom.all", cmd::kZoomToGrid, 0},
    {"view.zoom.win", cmd::kZoomWindow, 0}, {"view.fit.grid", cmd::kFitGridToModel, 0},
    {"view.drag.grid", cmd::kDragGrid, 0}, {"view.grid.settings", cmd::kGridSettings, 0},
    {"view.bitmap.show", cmd::kShowBackground, 0}, {"view.bitmap", cmd::kBackgroundSettings, 0},
    {"view.clipbd.emf", cmd::kCopyViewVector, 0}, {"view.clipbd.bmp", cmd::kCopyViewPicture, 0},
    {"view.clipbd.copy", cmd::kCopyView, 0}, {"view.save.current", cmd::kSaveViewImage, 0},
    {"view.recall.view", cmd::kRecallView, 0}, {"view.store.view", cmd::kStoreView, 0},
    {"view.edit", cmd::kViewSettings, 0}, {"select.mode", cmd::kNodeMode, 0}, {"select.measure", cmd::kMeasure, 0},
    {"select.polar", cmd::kPolarCoordinates, 0}, {"select.set", cmd::kSelectByRule, 0},
    {"select.adjacent", cmd::kSelectAdjacent, 0}, {"select.object", cmd::kSelectRelated, 0},
    {"select.zone.no", cmd::kSelectZone, 0}, {"select.by.zone", cmd::kSelectByZone, 0},
    {"select.by.index", cmd::kSelectByIndex, 0}, {"select.by.material", cmd::kSelectByMaterial, 0},
    {"select.by.element", cmd::kSelectByType, 0}, {"select.by.schedule", cmd::kSelectBySchedule, 0},
    {"select.by.orientation", cmd::kSelectByOrientation, 0}, {"select.tag.cutting", cmd::kCuttingPlane, 0},
    {"select.tag.shaded", cmd::kShadedSurface, 0}, {"select.tag.reflector", cmd::kSolarReflector, 0},
    {"select.tag.acoustic", cmd::kAcousticReflector, 0}, {"select.tag.source", cmd::kSoundSource, 0},
    {"edit.link", cmd::kLinkObjects, 0}, {"edit.unlink", cmd::kUnlinkObjects, 0},
    {"edit.fix.links", cmd::kFixLinks, 0}, {"edit.ungroup", cmd::kUngroup, 0},
    {"edit.group", cmd::kGroupObjects, 0}, {"snap.grid", cmd::kSnapFlags, 1}, {"snap.align", cmd::kSnapFlags, 2},
    {"snap.ortho", cmd::kSnapFlags, 4}, {"snap.centre", cmd::kSnapFlags, 8}, {"snap.point", cmd::kSnapFlags, 32},
    {"snap.midpt", cmd::kSnapFlags, 64}, {"snap.intersect", cmd::kSnapFlags, 128},
    {"snap.line", cmd::kSnapFlags, 256}, {"snap.none", cmd::kSnapsOff, 0}, {"snap.settings", cmd::kSnapSettings, 0},
    {"select.zone.group", cmd::kSelectZoneGroup, 0}, {"modify.properties", cmd::kSelectionProperties, 0},
    {"modify.add.node", cmd::kInsertNode, 0}, {"modify.del.node", cmd::kDeleteNodes, 0},
    {"modify.orientation", cmd::kOrientationChoice, 0}, {"modify.schedule", cmd::kScheduleChoice, 0},
    {"modify.about.origin", cmd::kOriginGlobal, 0}, {"modify.about.selection", cmd::kOriginSelectionCentre, 0},
    {"modify.about.centre", cmd::kOriginObjectCentre, 0}, {"modify.xform.origin", cmd::kTransformSetOrigin, 0},
    {"modify.xform.move", cmd::kTransformTool, 0}, {"modify.xform.rotate", cmd::kTransformRotate, 0},
    {"modify.xform.polar", cmd::kTransformPolar, 0}, {"modify.xform.scale", cmd::kTransformScale, 0},
    {"modify.xform.mirror", cmd::kTransformMirror, 0}, {"modify.xform.extrude", cmd::kTransformExtrude, 0},
    {"modify.xform.panel", cmd::kNumericTransform, 0}, {"modify.xform.revolve", cmd::kTransformRevolve, 0},
    {"modify.xform", cmd::kTransformMenu, 0}, {"modify.reset.origin", cmd::kResetWorldOrigin, 0},
    {"modify.align.grid", cmd::kAlignToGrid, 0}, {"modify.merge.triangles", cmd::kMergeTriangles, 0},
    {"modify.simplify", cmd::kSimplify, 0}, {"modify.rev.normals", cmd::kReverseNormals, 0},
    {"modify.orthonalise", cmd::kOrthogonalise, 0}, {"modify.surface.grid", cmd::kSensorPoints, 0},
    {"modify.surface.sub", cmd::kRectangularTiles, 0}, {"edit.morph", cmd::kMorphBetween, 0},
    {"edit.facet", cmd::kMorphFacets, 0}, {"modify.trim", cmd::kTrimSelection, 0},
    {"modify.extend", cmd::kExtendSelection, 0}, {"modify.break", cmd::kBreakLines, 0},
    {"modify.intersect", cmd::kIntersectLines, 0}, {"modify.join", cmd::kJoinLines, 0},
    {"modify.float.nodes", cmd::kFloatNodes, 0}, {"modify.orient.origin", cmd::kOrientTowardsOrigin, 0},
    {"modify.add.at.centre", cmd::kLightsAtCentres, 0}, {"modify.move.to.zone", cmd::kMoveToZone, 0},
    {"modify.move.to.current", cmd::kMoveToCurrentZone, 0},
    {"modify.zone.current", cmd::kMakeSelectedZoneCurrent, 0},
    {"modify.zone.isolate", cmd::kIsolateSelectedZones, 0}, {"modify.zone.on", cmd::kSelectedZonesFlag, -16},
    {"modify.zone.off", cmd::kSelectedZonesFlag, 16}, {"modify.zone.hide", cmd::kSelectedZonesFlag, 128},
    {"modify.zone.showall", cmd::kShowAllZones, 0}, {"modify.normal.now", cmd::kApplyOrientation, 0},
    {"modify.normal", cmd::kAlignWithSun, 0}, {"modify.time.inc", cmd::kTimeStep, 0},
    {"modify.date.inc", cmd::kDateStep, 0}, {"draw.point", cmd::kDrawPoint, 0}, {"draw.line", cmd::kDrawLine, 0},
    {"draw.plane", cmd::kDrawPlane, 0}, {"draw.partion", cmd::kDrawPartition, 0}, {"draw.zone", cmd::kDrawZone, 0},
    {"draw.light", cmd::kDrawLight, 0}, {"draw.speaker", cmd::kDrawSpeaker, 0},
    {"draw.appliance", cmd::kDrawAppliance, 0}, {"draw.lib.object", cmd::kInsertChildObject, 0},
    {"draw.math.function", cmd::kMathFunction, 0}, {"draw.roof", cmd::kPitchedRoof, 0},
    {"draw.camera", cmd::kDrawCamera, 0}, {"draw.child.object", cmd::kDrawChild, 0},
    {"draw.child.window", cmd::kDrawWindow, 0}, {"draw.child.void", cmd::kDrawVoid, 0},
    {"draw.child.panel", cmd::kDrawPanel, 0}, {"draw.child.door", cmd::kDrawDoor, 0},
    {"model.zone.dlg", cmd::kZoneManagement, 0}, {"model.materials", cmd::kMaterialLibrary, 0},
    {"model.schedules", cmd::kScheduleEditor, 0}, {"model.settings", cmd::kModelSettings, 0},
    {"display.set", cmd::kDisplayMode, 0}, {"display.attributes", cmd::kObjectValues, 0},
    {"display.attrib.export", cmd::kExportValues, 0}, {"display.attrib.scale", cmd::kColourScale, 0},
    {"display.opengl", cmd::kOpenGLView, 1}, {"display.vrml", cmd::kVrmlPreview, 0},
    {"display.shadow.options", cmd::kShadowOptions, 0}, {"display.element.detail.low", cmd::kElementDetail, 0},
    {"display.element.detail.partial", cmd::kElementDetail, 1},
    {"display.element.detail.full", cmd::kElementDetail, 2},
    {"display.element.detail.nodes", cmd::kElementDetail, 9}, {"display.zone.toggle", cmd::kToggleZone, 0},
    {"display.zone.current", cmd::kIsolateCurrentZone, 0}, {"display.zone.all.on", cmd::kShowAllZones, 0},
    {"display.shadows.item", cmd::kShadowDisplay, 0}, {"display.shadow.range", cmd::kShadowRange, 0},
    {"display.solar.rays", cmd::kSolarRays, 0}, {"display.solar.view", cmd::kSolarView, 0},
    {"display.solar.project", cmd::kSolarProjection, 0}, {"display.origin", cmd::kTransformOrigin, 0},
    {"rays.generate", cmd::kGenerateRays, 0}, {"rays.imagemethod", cmd::kImageMethod, 0},
    {"rays.export", cmd::kLoadSaveRays, 0}, {"rays.reset", cmd::kClearRays, 0},
    {"rays.display", cmd::kRayDisplay, 0}, {"rays.animate", cmd::kRayAnimation, 0},
    {"rays.save.animation", cmd::kAnimationFrames, 0}, {"display.analysis.grid", cmd::kAnalysisGrid, 0},
    {"calculate.volumes", cmd::kZoneVolumes, 0}, {"calculate.adjacencies", cmd::kInterZonalAdjacencies, 0},
    {"calculate.location", cmd::kDateTimeLocation, 0}, {"calculate.analysis.grid", cmd::kAnalysisGridSettings, 0},
    {"calculate.weather", cmd::kSelectWeatherFile, 0}, {"calculate.time", cmd::kDatePreset, 0},
    {"calculate.shading", cmd::kDesignShadingDevice, 0}, {"calculate.solar.hour", cmd::kProjectHourlySunPath, 0},
    {"calculate.solar.analema", cmd::kProjectHourlyAnalemma, 0}, {"calculate.solar.view", cmd::kViewFromSun, 0},
    {"calculate.solar.extrude", cmd::kExtrudeTowardsSun, 0},
    {"calculate.solar.annual", cmd::kProjectAnnualSunPath, 0}, {"calculate.solar.profile", cmd::kSolarProfile, 0},
    {"calculate.solar.rays", cmd::kShadingPotential, 0}, {"calculate.stereograph", cmd::kSunPathDiagram, 0},
    {"calculate.solar.exp", cmd::kSolarExposure, 0}, {"calculate.lighting", cmd::kLightingLevels, 0},
    {"calculate.thermal", cmd::kThermalAnalysis, 0}, {"calculate.winds", cmd::kPrevailingWinds, 0},
    {"calculate.solar.grid", cmd::kCumulativeInsolation, 0}, {"calculate.comfort", cmd::kSpatialComfort, 0},
    {"calculate.reverbtime", cmd::kReverberationTime, 0}, {"calculate.sprayrays", cmd::kSprayRays, 0},
    {"calculate.response", cmd::kAcousticResponse, 0}, {"calculate.materials", cmd::kMaterialsReport, 0},
    {"calculate.resources", cmd::kResourceAnalysis, 0}, {"calculate.part.l", cmd::kPartLReport, 0},
    {"calculate.autonomy", cmd::kDaylightAutonomy, 0}, {"calculate.summary", cmd::kModelSummary, 0},
    {"calculate.errors", cmd::kErrorLog, 0}, {"calculate.fit.area", cmd::kFitGridToSelection, 0},
    {"calculate.reset.area", cmd::kResetGridValues, 0}, {"calculate.colour.scale", cmd::kColourScaleChoice, 0},
    {"calculate.custom.scale", cmd::kCustomScaleChoice, 0}, {"help.menu", cmd::kHelpTopics, 0},
    {"help.howdoi", cmd::kHowDoI, 0}, {"help.tutorials", cmd::kHelpTutorials, 0},
    {"help.web.support", cmd::kWebPage, 0}, {"help.hints.tips", cmd::kHintsAndTips, 0},
    {"help.showarrow", cmd::kContextHelp, 0}, {"help.about", cmd::kAbout, 0},
};

// The rows are views of the arrays in the header, not copies, so an edit to a keyword array shows
// here by itself. The lookups never consult this list: LookupKeyword is handed its table directly.
// A new keyword array therefore works without a row here, but KeywordTables() will not report it.
// The last text of each row is a description only and has to be kept in step by hand when a table
// gains or loses a reader.
constexpr NamedKeywordTable kTables[] = {
    {"Truth words", words::kTruthWords, "every truth argument; queries"},
    {"Mouse actions", words::kMouseActions, "synthetic mouse commands"},
    {"Zone systems", words::kZoneSystems, "zone system setting"},
    {"Zone properties", words::kZoneProperties, "numeric zone settings; queries"},
    {"Zone activities", words::kZoneActivities, "zone activity setting"},
    {"Display modes", words::kDisplayModes, "display mode command"},
    {"Element types", words::kElementTypes, "object, selection and material type settings; queries"},
    {"Selection modes", words::kSelectionModes, "selection command"},
    {"View keys", words::kViewKeys, "view navigation of the model view, the OpenGL view, the sun-path and graph windows"},
    {"Shadow display flags", words::kShadowDisplayFlags, "shadow display switches"},
    {"Transform kinds", words::kTransformKinds, "transform commands"},
    {"Object values", words::kObjectValues, "numeric object and selection settings; queries"},
    {"Attribute flags", words::kAttributeFlags, "attribute display switches; queries"},
    {"Object classes", words::kObjectClasses, "queries only"},
    {"Node types", words::kNodeTypes, "node type setting"},
    {"Orientation values", words::kOrientationValues, "queries only"},
    {"Cost units", words::kCostUnits, "material cost unit setting"},
    {"Material values", words::kMaterialValues, "numeric material settings; queries"},
    {"File types", words::kFileTypes, "model export command; clipboard format of the copy commands"},
    {"Grid import modes", words::kGridImportModes, "grid import command"},
    {"Weather values", words::kWeatherValues, "hourly weather setting; queries"},
    {"Surface values", words::kSurfaceValues, "queries only"},
    {"Shading accuracy", words::kShadingAccuracy, "shading accuracy setting"},
    {"Resource kinds", words::kResourceKinds, "resource calculation"},
    {"Solar kinds", words::kSolarKinds, "solar calculation"},
    {"Shading kinds", words::kShadingKinds, "shading calculation"},
    {"Thermal gain kinds", words::kThermalGainKinds, "queries only"},
    {"Ray generation kinds", words::kRayGenerationKinds, "ray generation command"},
    {"Ray display flags", words::kRayDisplayFlags, "ray display switches; queries"},
    {"Ray trace kinds", words::kRayTraceKinds, "single-ray commands"},
    {"Part L options", words::kPartLOptions, "Part L option switches"},
    {"Grid display flags", words::kGridDisplayFlags, "grid display switches; queries"},
    {"OpenGL display flags", words::kOpenglDisplayFlags, "OpenGL display switches; queries"},
    {"OpenGL options", words::kOpenglOptions, "OpenGL option switches; queries"},
    {"Octave bands", words::kOctaveBands, "queries only"},
};
// clang-format on

// The first word of the text, looked at up to position 32 of the text:
// where it begins and ends, and whether it holds a letter.
struct WordSpan {
  // Offsets into the text that was searched, with end one past the last character; equal offsets
  // mean that no word was found.
  std::size_t begin = 0, end = 0;
  bool letter = false;
  std::size_t Size() const { return end - begin; }
};

// Only measures the text and copies nothing. Empty or wholly blank text gives a span of size 0,
// which both lookups treat as a number and not as a name. With thirty blanks before "wall" the
// span is 30 to 32, size 2, because the search stops at position 32.
WordSpan FindFirstWord(std::string_view text) {
  constexpr std::size_t kLimit = 32;
  // The smaller of the two bounds keeps both loops inside the text, since a string_view has no
  // terminator to stop at.
  const std::size_t limit = text.size() < kLimit ? text.size() : kLimit;
  WordSpan w;
  while (w.begin < limit && IsBlank(static_cast<unsigned char>(text[w.begin]))) ++w.begin;
  w.end = w.begin;
  // A word that runs past the limit is cut there, and a letter beyond it goes unseen: 32 digits
  // followed by "x" count as letterless.
  while (w.end < limit && !IsBlank(static_cast<unsigned char>(text[w.end]))) {
    // isalpha is undefined for negative values other than EOF, so a plain char above 127 has to be
    // made unsigned first. One letter anywhere in the word is enough: "3d" sets the flag, "12" and
    // "-5" do not.
    if (std::isalpha(static_cast<unsigned char>(text[w.end]))) w.letter = true;
    ++w.end;
  }
  return w;
}

// The text read as a decimal integer as atoi reads it (leading blanks and a
// sign; reading stops at the first non-digit; nothing readable is 0), held
// to the int range.
int ReadDecimal(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsBlank(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  // At most one sign is consumed, and the index moves on only when there is one. "+-5" therefore
  // gives 0, as the second sign is not a digit.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // Stops adding digits once the value has reached eleven digits, so the long long cannot
    // overflow however long the text is. Fourteen nines stop growing at 99999999999, still far
    // above the int range, and so end up as 2147483647. The remaining digits are stepped over
    // without effect.
    if (value < 10000000000LL) value = value * 10 + (text[at] - '0');
    ++at;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return 2147483647;
  // The lower bound is the negative of the upper one, one short of the smallest int, so
  // "-2147483648" gives -2147483647. Every result can thus be negated without overflow.
  if (value < -2147483647LL) return -2147483647;
  return int(value);
}

}  // namespace

// Returns either a row's value or the number written in the text, and a number is not checked
// against the table: "99" gives 99 even if no row has that value. Callers that need a known code
// must check the range themselves.
int LookupKeyword(std::string_view text, KeywordTable table) {
  // An empty table gives -1 before any number is read, so even "5" is unmatched there.
  if (text.empty() || table.empty()) return -1;
  const WordSpan w = FindFirstWord(text);
  // Decides between number and name. "12" and "-5" have no letter and are read as 12 and -5; "3d"
  // has one and goes to the rows. A single letter such as "t" is also read as a number and gives
  // 0, not -1, and so does text of blanks only.
  if (w.Size() < 2 || !w.letter) return ReadDecimal(text);
  // The first fitting row wins, so a longer name must stand before a shorter one that begins it.
  // In the zone properties "interz" precedes "int": "interzonal" gives 13 and "internal" gives 14,
  // but with the rows swapped both would give 14.
  for (const KeywordEntry& row : table)
    if (StartsWithIgnoringCase(text, row.name)) return row.value;
  // The same -1 can come from a row, such as "non" among the selection modes, or from the text
  // "-1", so the result alone does not tell an unknown word from those.
  return -1;
}

// The result is not limited to 0 and 1: "true" gives 1, "false" 0 and "5" gives 5, so test it for
// non-zero and do not compare it with 1. Empty text gives the default, but a lone letter or text
// of blanks only is read as the number 0 and so counts as false.
int ParseFlag(std::string_view text, int defaultValue) {
  const int value = LookupKeyword(text, words::kTruthWords);
  // One test covers the several ways to the default, because "non", an unmatched word and a
  // negative number all arrive here below zero.
  return value < 0 ? defaultValue : value;
}

// The rows are not sorted by length ("file.new" stands before "file.new.window", but
// "file.print.setup" before "file.print"), so the scan cannot stop at the first match. For
// "modify.xform.mirror" both "modify.xform" (12 characters) and the full name (19) fit, and the
// longer is kept. An unknown ending falls back to the shorter row: "modify.xform.other" finds
// "modify.xform". The pointer leads into the constant table, so it stays valid and must not be
// freed.
const MenuCommandEntry* MenuPathOfWord(std::string_view text) {
  const MenuCommandEntry* best = nullptr;
  for (const MenuCommandEntry& row : kMenuCommands)
    if (StartsWithIgnoringCase(text, row.name) &&
        (!best || std::string_view(row.name).size() > std::string_view(best->name).size()))
      best = &row;
  return best;
}

// The argument is written only when a row with a non-zero argument is found, so the caller must
// give it a value beforehand. "snap.ortho" sets it to 4 and "modify.zone.on" to -16, while
// "file.open", a number or a failed lookup leaves it as it was.
int LookupMenuCommand(std::string_view text, int& argument) {
  // Without this test empty text would be read as the number 0 below instead of being reported as
  // unmatched.
  if (text.empty()) return -1;
  const WordSpan w = FindFirstWord(text);
  // The size test comes first so that text[w.begin] is read only when the word has characters.
  // Unlike LookupKeyword, this looks at the first character alone: "12abc" gives 12, while "-5" is
  // taken for a path and gives -1. A number is returned without checking that the table has such a
  // command.
  if (w.Size() < 2 || (text[w.begin] >= '0' && text[w.begin] <= '9')) return ReadDecimal(text);
  const MenuCommandEntry* best = MenuPathOfWord(text);
  if (!best) return -1;
  if (best->argument != 0) argument = best->argument;
  return best->command;
}

// The span refers to the constant table itself, so it stays valid for the whole run. Its order is
// that of the rows, not alphabetical.
std::span<const MenuCommandEntry> MenuCommandTable() { return kMenuCommands; }

// Compares command numbers only and ignores the argument, so the several snap rows that share one
// command count as the same. It can tell a number that some menu path names from one that
// LookupMenuCommand merely read out of the text.
bool IsMenuTableCommand(int command) {
  for (const MenuCommandEntry& row : kMenuCommands)
    if (row.command == command) return true;
  return false;
}

// Titles and descriptions come with each table, in the order listed above, and the views stay
// valid for the whole run.
std::span<const NamedKeywordTable> KeywordTables() { return kTables; }

}  // namespace olx::scripting
