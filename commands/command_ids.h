/*
 * Gives plain int names to the command numbers, so that binding and dispatching code can use a
 * name where the menus and the command table carry a number. The thousands part puts most numbers
 * in a family (2 for Edit, 9 for Calculate), which CommandFamily reports. A number alone may not
 * say what is asked: some commands read an argument, and the command table looks up the (command,
 * argument) pair. The lists are not in numeric order and a few numbers have two names, so search
 * the whole header for a value before giving it to a new command.
 */
#pragma once
// The names of the command numbers that code binds or dispatches. The
// numbers are the suite's own (menus, the command language and peers'
// execute texts use them), so they never change; the command table
// (command_table.cpp) gives each its caption, key and ending.
namespace olx::app::cmd {

// File.
inline constexpr int kNew = 1000;
inline constexpr int kNewWindow = 1001;
inline constexpr int kOpen = 1010;
inline constexpr int kSave = 1011;
inline constexpr int kSaveAs = 1012;
inline constexpr int kRevert = 1013;
inline constexpr int kSaveAfterCalculation = 1014;
inline constexpr int kImport = 1020;
inline constexpr int kExport = 1021;
inline constexpr int kPreferences = 1030;
inline constexpr int kProjectInfo = 1031;
inline constexpr int kPrintSetup = 1040;
inline constexpr int kPrint = 1041;
inline constexpr int kExit = 1090;
inline constexpr int kSaveResults = 1101;
inline constexpr int kSaveGrid = 1102;
inline constexpr int kImportGrid = 1110;
// The quick exports come in pairs from here: the even number asks for the
// file, the odd one writes to the last file.
inline constexpr int kQuickVrml = 1200;
// The pair here is 1210, which asks for the file, and 1211, which writes to the last one. The odd
// partner has no name of its own, so it is reached as kQuickRadiance + 1 and must not be given to
// another command.
inline constexpr int kQuickRadiance = 1210;
inline constexpr int kQuickPovRay = 1220;
inline constexpr int kQuickDxf = 1230;
inline constexpr int kQuickHtb2 = 1240;
inline constexpr int kQuickCfd = 1245;
inline constexpr int kQuickEnergyPlus = 1250;
inline constexpr int kQuickEspr = 1260;

// Edit.
inline constexpr int kUndo = 2000;
// What gets repeated depends on the command table: an entry whose ending is kRecorded becomes the
// last command, while one marked kDirect returns without replacing it.
inline constexpr int kRepeatLast = 2001;
inline constexpr int kRedo = 2002;
inline constexpr int kCopy = 2011;
// Recorded for Repeat Last under another number: RecordedCommandNumber maps the quick duplicate to
// the duplicate dialog, so the number that ran and the number remembered differ.
inline constexpr int kQuickDuplicate = 2019;
inline constexpr int kDuplicate = 2020;
// 2010 stands after 2020 in this list, so the position of a line says nothing about which numbers
// are free.
inline constexpr int kCut = 2010;
inline constexpr int kPaste = 2012;
inline constexpr int kDelete = 2013;
inline constexpr int kOffset = 2021;
// The pair (2050, 7) asks for a Bezier node. The table also writes 0 for a caption without an
// argument, so a bare 2050 cannot be told from a request for a corner. The values 1 to 4 have no
// listed meaning.
inline constexpr int kNodeType = 2050;  // 0 corner, 5 fillet, 6 arc, 7 Bezier, 8 spline
inline constexpr int kSmoothNodes = 2051;
inline constexpr int kRenderPolyline = 2052;
inline constexpr int kNoLinking = 2030;
inline constexpr int kNoUndo = 2031;
// The analysis grid's editing tools.
inline constexpr int kSelectGridNodes = 2040;
inline constexpr int kHideGridNodes = 2041;
inline constexpr int kShowGridNodes = 2042;
inline constexpr int kAdjustGridExtents = 2043;
inline constexpr int kGridLineSpacingTool = 2044;
// Here 0 is a real choice, even spacing, and the interactive drag is the negative value, so a test
// for a non-zero argument would not separate the drag from the computed spacings.
inline constexpr int kSpaceGridLines = 2045;  // -1 elastic drag, 0 evenly, 1 a given spacing, 2 smoothly
inline constexpr int kGridProperties = 2046;

// View.
inline constexpr int kUndoViewChange = 3000;
inline constexpr int kViewKind = 3010;
inline constexpr int kZoomToObjects = 3019;
inline constexpr int kZoomToGrid = 3020;
inline constexpr int kZoomWindow = 3021;
inline constexpr int kFitGridToModel = 3022;
inline constexpr int kDragGrid = 3023;
// kGridSettings (3024), kGridProperties (2046) and kAnalysisGridSettings (9011) are three separate
// commands. As all of them are plain int, the compiler accepts one in place of another without a
// warning.
inline constexpr int kGridSettings = 3024;
inline constexpr int kShowBackground = 3029;
inline constexpr int kBackgroundSettings = 3030;
inline constexpr int kCopyViewVector = 3031;
inline constexpr int kCopyViewPicture = 3032;
inline constexpr int kCopyView = 3033;
inline constexpr int kSaveViewImage = 3034;
inline constexpr int kRecallView = 3040;
inline constexpr int kStoreView = 3041;
inline constexpr int kViewSettings = 3042;

// Selection, tags, links and snaps.
inline constexpr int kNodeMode = 4000;
inline constexpr int kMeasure = 4001;
inline constexpr int kPolarCoordinates = 4002;
inline constexpr int kSelectByRule = 4010;  // -1 none, -2 all, -3 invert
inline constexpr int kSelectAdjacent = 4011;
// The argument values carry on from those of kSelectByRule, -1 to -3, so no value means one thing
// under 4010 and another under 4012. A further rule for either command should keep them distinct.
inline constexpr int kSelectRelated = 4012;  // -4 children, -5 parent
inline constexpr int kSelectPrevious = 4013;
inline constexpr int kSelectZone = 4019;
inline constexpr int kSelectByZone = 4020;
inline constexpr int kSelectByIndex = 4021;
inline constexpr int kSelectByMaterial = 4022;
inline constexpr int kSelectByType = 4023;
inline constexpr int kSelectBySchedule = 4024;
inline constexpr int kSelectByOrientation = 4025;
inline constexpr int kCuttingPlane = 4030;
inline constexpr int kShadedSurface = 4031;
inline constexpr int kSolarReflector = 4032;
inline constexpr int kAcousticReflector = 4033;
inline constexpr int kSoundSource = 4034;
// Being bits, several tags can travel in one argument: tags 1 and 4 together are 5. Handle the
// argument as a mask, not as the index of a single tag.
inline constexpr int kTagSelected = 4035;  // argument: the tag bits
inline constexpr int kAddTag = 4036;
inline constexpr int kRemoveTag = 4037;
inline constexpr int kSelectTagged = 4038;
inline constexpr int kClearTag = 4039;
inline constexpr int kLinkObjects = 4040;
inline constexpr int kUnlinkObjects = 4041;
inline constexpr int kFixLinks = 4042;
inline constexpr int kUngroup = 4050;
inline constexpr int kGroupObjects = 4051;
inline constexpr int kSnapFlags = 4060;
inline constexpr int kSnapsOff = 4061;
inline constexpr int kSnapSettings = 4062;

// Modify.
inline constexpr int kSelectionProperties = 5000;
inline constexpr int kInsertNode = 5001;
inline constexpr int kDeleteNodes = 5002;
inline constexpr int kOriginGlobal = 5005;
inline constexpr int kOriginSelectionCentre = 5006;
inline constexpr int kOriginObjectCentre = 5007;
// The tool number is the base plus the kind, so scale is 5010 + 3 = 5013 and origin is 5010 - 1 =
// 5009. The span from 5009 to 5017 also holds kNumericTransform (5016), so a plain range test
// would take that command for a tool.
inline constexpr int kTransformTool = 5010;  // + kind: 5009 origin, 5011 rotate, 5013 scale,
                                             // 5014 mirror, 5015 extrude, 5017 revolve
inline constexpr int kNumericTransform = 5016;
inline constexpr int kResetWorldOrigin = 5018;
inline constexpr int kAlignToGrid = 5020;
inline constexpr int kSimplify = 5023;  // 0 by node count, 1 by angle
inline constexpr int kReverseNormals = 5030;
inline constexpr int kTrimSelection = 5040;
inline constexpr int kExtendSelection = 5041;
inline constexpr int kLightsAtCentres = 5047;
inline constexpr int kMoveToZone = 5049;
inline constexpr int kMoveToCurrentZone = 5050;
inline constexpr int kSensorPoints = 5032;
inline constexpr int kRectangularTiles = 5033;
inline constexpr int kMakeSelectedZoneCurrent = 5051;
inline constexpr int kIsolateSelectedZones = 5052;
inline constexpr int kSelectedZonesFlag = 5053;
inline constexpr int kAlignToNormal = 5056;
inline constexpr int kAlignWithSun = 5061;
// 5004 belongs numerically near the start of this family, beside kOrientationChoice (5003), which
// is named in the last block of the header.
inline constexpr int kScheduleChoice = 5004;
inline constexpr int kMergeTriangles = 5022;
inline constexpr int kMorphBetween = 5035;
inline constexpr int kMorphFacets = 5036;
inline constexpr int kBreakLines = 5042;
inline constexpr int kIntersectLines = 5043;
inline constexpr int kJoinLines = 5044;
inline constexpr int kFloatNodes = 5045;  // 0 float, 1 drop
inline constexpr int kOrientTowardsOrigin = 5046;
inline constexpr int kApplyOrientation = 5060;
inline constexpr int kTimeStep = 5100;
inline constexpr int kDateStep = 5101;

// Draw: each starts the drawing tool for one element type.
inline constexpr int kDrawPoint = 6000;
// The numbers run with gaps, such as 6005 to 6009, so they cannot be walked as one unbroken range
// of tools or used directly as a dense index.
inline constexpr int kDrawLine = 6001;
inline constexpr int kDrawPlane = 6002;
inline constexpr int kDrawPartition = 6003;
inline constexpr int kDrawZone = 6004;
inline constexpr int kDrawLight = 6010;
inline constexpr int kDrawSpeaker = 6011;
inline constexpr int kDrawAppliance = 6012;
inline constexpr int kInsertChildObject = 6013;
inline constexpr int kMathFunction = 6014;
inline constexpr int kPitchedRoof = 6015;
inline constexpr int kDrawCamera = 6016;
inline constexpr int kDrawChild = 6019;
inline constexpr int kDrawWindow = 6020;
inline constexpr int kDrawVoid = 6021;
inline constexpr int kDrawPanel = 6022;
inline constexpr int kDrawDoor = 6023;

// Model.
inline constexpr int kZoneManagement = 7000;
inline constexpr int kMaterialLibrary = 7010;
inline constexpr int kScheduleEditor = 7011;
inline constexpr int kModelSettings = 7020;

// Display.
inline constexpr int kDisplayMode = 8000;
inline constexpr int kObjectValues = 8001;
inline constexpr int kExportValues = 8002;
inline constexpr int kColourScale = 8003;
inline constexpr int kOpenGLView = 8005;
inline constexpr int kVrmlPreview = 8010;
inline constexpr int kElementDetail = 8021;
inline constexpr int kToggleZone = 8030;
inline constexpr int kIsolateCurrentZone = 8031;
inline constexpr int kShowAllZones = 8032;
inline constexpr int kZoneDisplayMode = 8033;
inline constexpr int kShadowDisplay = 8050;
inline constexpr int kShadowRange = 8051;
inline constexpr int kSolarRays = 8052;
inline constexpr int kSolarView = 8053;
inline constexpr int kSolarProjection = 8054;
inline constexpr int kTransformOrigin = 8060;
inline constexpr int kGenerateRays = 8100;
inline constexpr int kLoadSaveRays = 8102;
inline constexpr int kClearRays = 8103;
inline constexpr int kRayDisplay = 8110;
inline constexpr int kRayAnimation = 8111;
inline constexpr int kAnimationFrames = 8112;
inline constexpr int kAnalysisGrid = 8200;

// Calculate.
inline constexpr int kZoneVolumes = 9000;
inline constexpr int kInterZonalAdjacencies = 9001;
inline constexpr int kDateTimeLocation = 9010;
inline constexpr int kAnalysisGridSettings = 9011;
inline constexpr int kSelectWeatherFile = 9012;
// One number serves three groups of presets told apart by the argument: (9015, 2) picks a season,
// (9015, 5) the design date and (9015, 12) noon. The values 6 to 9 lie between the groups and have
// no listed meaning.
inline constexpr int kDatePreset = 9015;  // 0-3 seasons, 4 thermal date, 5 design date, 10-12 sunrise, sunset, noon
inline constexpr int kDesignShadingDevice = 9020;
inline constexpr int kViewFromSun = 9023;
inline constexpr int kExtrudeTowardsSun = 9024;
inline constexpr int kProjectHourlySunPath = 9021;
inline constexpr int kProjectHourlyAnalemma = 9022;
inline constexpr int kProjectAnnualSunPath = 9025;
inline constexpr int kSolarProfile = 9026;
inline constexpr int kSunPathDiagram = 9028;
inline constexpr int kLightingLevels = 9030;
inline constexpr int kShadingPotential = 9027;
inline constexpr int kCumulativeInsolation = 9033;
inline constexpr int kSpatialComfort = 9034;
inline constexpr int kAcousticResponse = 9037;
inline constexpr int kDaylightAutonomy = 9046;
inline constexpr int kSpatialAnalysis = 9080;
inline constexpr int kErrorLog = 9051;
// 9032 stands after 9051, well away from its neighbours 9031 and 9033, which are named elsewhere
// in the header.
inline constexpr int kPrevailingWinds = 9032;
inline constexpr int kColourScaleChoice = 9070;  // argument: the current kind
inline constexpr int kCustomScaleChoice = 9071;  // the same with the shared range
inline constexpr int kCfdGrid = 9055;
inline constexpr int kFitGridToSelection = 9060;  // 0 2-D, -1 3-D, 1 form fit
// The sign of the argument is the switch, so a bare command, which carries 0, does not ask to keep
// the titles.
inline constexpr int kResetGridValues = 9061;     // negative: keep the titles
// Two requests share this number, so the sign has to be tested before the argument is taken as a
// key.
inline constexpr int kOpenGLViewKey = 9500;  // a view key of the OpenGL view; negative: repaint it
inline constexpr int kImportScale = 9600;

// Tools.
inline constexpr int kUserTool = 10000;
inline constexpr int kClearTemporaryFiles = 10020;
// The family comes from whole thousands, not from the first digit: 10100 / 1000 is 10, while a
// leading 1 would wrongly suggest the File family.
inline constexpr int kScriptEditor = 10100;
inline constexpr int kCommandEntry = 10101;
inline constexpr int kRunScriptFile = 10102;

// Help.
inline constexpr int kHelpTopics = 11000;
inline constexpr int kWebPage = 11001;
inline constexpr int kHelpTutorials = 11003;
inline constexpr int kContextHelp = 11004;
inline constexpr int kHowDoI = 11005;
inline constexpr int kAbout = 11011;
inline constexpr int kSelectToolHelp = 11100;  // the select tool button's help (context-help mode)
inline constexpr int kApplyToCopyHelp = 12005;  // the transform page's "Apply to Copy" box
inline constexpr int kProportionalHelp = 12006;  // the transform bar's "Proportional" box
inline constexpr int kPanelHelp = 12010;
// The Modify menu's transform options (model option bits 2 and 1).
inline constexpr int kTransformVectors = 12240;
// Counted by thousands, 12240 and 12241 fall under 12 beside the panel help numbers, not under 5
// with the other Modify commands, so a test by family does not group them with their menu.
inline constexpr int kCapExtrusions = 12241;

// Numbers the command language's menu table names (menu.<path>) that no
// other code binds or dispatches by name.
inline constexpr int kRecentFiles = 1050;
// 2040 to 2044 are second names for numbers given in the Edit block: kGridNodes equals
// kSelectGridNodes, kHideDrawingGrid equals kHideGridNodes, and so on. A switch that has a case
// for both names of a pair does not compile, and binding both binds one command twice.
inline constexpr int kGridNodes = 2040;
inline constexpr int kHideDrawingGrid = 2041;
inline constexpr int kShowDrawingGrid = 2042;
inline constexpr int kDrawingGridExtents = 2043;
inline constexpr int kDrawingGridSpacing = 2044;
inline constexpr int kSelectZoneGroup = 4070;
inline constexpr int kOrientationChoice = 5003;
inline constexpr int kTransformMenu = 5008;
// This and the transform names below spell out the sums described at kTransformTool, so moving
// that base would break the match: kTransformMirror is 5010 + 4.
inline constexpr int kTransformSetOrigin = 5009;
inline constexpr int kTransformRotate = 5011;
inline constexpr int kTransformPolar = 5012;
inline constexpr int kTransformScale = 5013;
inline constexpr int kTransformMirror = 5014;
inline constexpr int kTransformExtrude = 5015;
inline constexpr int kTransformRevolve = 5017;
inline constexpr int kOrthogonalise = 5031;
inline constexpr int kShadowOptions = 8020;
inline constexpr int kImageMethod = 8101;
inline constexpr int kSolarExposure = 9029;
inline constexpr int kThermalAnalysis = 9031;
inline constexpr int kReverberationTime = 9035;
inline constexpr int kSprayRays = 9036;
inline constexpr int kMaterialsReport = 9040;
inline constexpr int kResourceAnalysis = 9041;
// The resource page opened on one kind of use.
inline constexpr int kResourceEnergyUse = 9042;
inline constexpr int kResourceLoadMatching = 9043;
inline constexpr int kResourceSolarCollection = 9044;
// The kinds of use are not contiguous: 9045 to 9047 are the Part L report, daylight autonomy and
// the SAP rating, so test for the five names and not for the range 9042 to 9049.
inline constexpr int kResourceElectricityUse = 9048;
inline constexpr int kResourceWaterUse = 9049;
inline constexpr int kPartLReport = 9045;
inline constexpr int kSapRating = 9047;
inline constexpr int kModelSummary = 9050;
inline constexpr int kScriptOutput = 9052;
inline constexpr int kHintsAndTips = 11002;

}  // namespace olx::app::cmd
