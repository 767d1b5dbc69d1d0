/*
 * Holds the command language's vocabulary as constant tables and looks words up in them. A row
 * gives a word, how many of its letters count, an enumeration value as an int, and texts on
 * arguments, effect and result. FindCommandWord walks a table from the top and the first match
 * wins, so row order matters wherever one word begins with another. The accessors in words hand
 * the tables out for lookup, and FamilyReferences hands out the same arrays grouped with headings
 * and notes, so an edited row changes both.
 */
#include "scripting/command_words.h"

#include "common/text_compare.h"

namespace olx::scripting {

// Looks for the first `significant` letters of the word at the start of the text and does not
// check what follows them: {"test", 3} accepts "tes", "test" and "testing" but not "te". The text
// may therefore still carry its arguments or a further dotted part.
bool MatchesWord(std::string_view text, std::string_view word, int significant) {
  // A count above the word's length means the whole word; so does a negative one, which becomes a
  // huge unsigned value.
  const std::size_t n = std::size_t(significant) < word.size() ? std::size_t(significant) : word.size();
  return StartsWithIgnoringCase(text, word.substr(0, n));
}

// Returns a pointer into the table given, not a copy. There is no search for the longest match: a
// row whose significant letters begin another row's must stand below it, or the longer word cannot
// be reached.
const CommandWord* FindCommandWord(CommandWords words, std::string_view text) {
  for (const CommandWord& w : words)
    if (MatchesWord(text, w.word, w.significant)) return &w;
  // Null need not mean a mistake in the script: by the group notes below, an unmatched key after
  // set.zone., set.object., set.material. or set.selection. is a value word with a number, and an
  // unmatched verb after opengl. is a view key.
  return nullptr;
}

namespace {

// Short form for the last column, marking a command that test mode skips. A row without it
// compiles just as well, so a mark forgotten on a new row that changes the model gives no warning.
constexpr TestMode S = TestMode::kSkips;

// Lets tables with different enumerations share one row type by storing the value as a plain int.
// The enumeration is lost on the way, so an id means something only together with its table: one
// found in kObject has to be cast back to ObjectVerb, not to SelectionVerb, even where both have a
// verb of the same name.
template <class E>
constexpr int I(E e) {
  return static_cast<int>(e);
}

// clang-format off
constexpr CommandWord kControl[] = {
  {"script", 6, I(ControlWord::kScript), "", "Begins an automation run: empties the error log and drops the sketch pen.", "1"},
  {"test", 3, I(ControlWord::kTest), "", "Starts test mode, the dry run: every later command that would change the model, a library or a file skips that change and answers as done, until abort, done or end.", "1"},
  {"paus", 4, I(ControlWord::kPause), "milliseconds (paus... only; \"paused\" just shows the message)", "Shows \"Script paused...\" in the status bar and keeps the program responsive for the time given.", "1"},
  {"abort", 5, I(ControlWord::kAbort), "", "Ends an automation run: shows \"Automation aborted.\", ends test mode and drops the sketch pen.", "1"},
  {"done", 4, I(ControlWord::kDone), "", "Ends an automation run quietly: puts the model's file name in the status bar, ends test mode and drops the sketch pen.", "1"},
  {"end", 3, I(ControlWord::kEnd), "", "Ends an automation run: shows \"Automation complete.\", ends test mode, drops the sketch pen and refreshes the information panels.", "1"},
};

// The site words "set.locn", "set.loca" and "set.pos" must stand above "set.", which would
// otherwise take them: "set.location 51 0" gives kSitePosition, while "set.zone.name" runs on down
// to kSet. The dot that ends a prefix keeps near neighbours apart in whatever order they stand:
// "select." does not begin "selection.link", nor does "grid." begin "grid3d.".
constexpr CommandWord kFamilies[] = {
  {"app.", 4, I(Family::kApp), "", "The program's window and synthetic input.", ""},
  {"menu.", 5, I(Family::kMenu), "", "Any menu command by its path or number.", ""},
  {"weather.", 8, I(Family::kWeather), "", "The climate: weather files and names.", ""},
  {"model.", 6, I(Family::kModel), "", "Model files: new, load, revert, save, export.", ""},
  {"grid.", 5, I(Family::kGrid), "", "The analysis grid. grid.shade.set, grid.shade.run and grid.shade.end run the cellular shading method: shade.set once (clears the grid, names its channels, tags what can shade the selected surfaces), shade.run once per sun position with the script moving the sun between the runs, its number the weight given to the current sun (not an hour: none, or below 0.000001, adds nothing), and shade.end once (forms the means and shows the grid); result 1.", ""},
  {"grid3d.", 7, I(Family::kGrid3D), "", "The analysis grid's volume.", ""},
  {"ray.", 4, I(Family::kRay), "", "Single rays.", ""},
  {"rays.", 5, I(Family::kRays), "", "Acoustic rays.", ""},
  {"view.", 5, I(Family::kView), "", "The model view.", ""},
  {"opengl.", 7, I(Family::kOpenGL), "", "The OpenGL view.", ""},
  {"sunpath.", 8, I(Family::kSunPath), "", "The sun-path window.", ""},
  {"graph.", 6, I(Family::kGraph), "", "The results-graph window.", ""},
  {"set.locn", 8, I(Family::kSiteName), "", "The site's name.", ""},
  {"setlocn", 7, I(Family::kSiteName), "", "The site's name.", ""},
  {"set.loca", 8, I(Family::kSitePosition), "", "The site's position.", ""},
  {"set.pos", 7, I(Family::kSitePosition), "", "The site's position.", ""},
  {"setloca", 7, I(Family::kSitePosition), "", "The site's position.", ""},
  {"set.", 4, I(Family::kSet), "", "Values of the model, its objects, nodes and materials.", ""},
  {"object.", 7, I(Family::kObject), "", "One object by its index.", ""},
  {"select.", 7, I(Family::kSelect), "", "The selection.", ""},
  {"display.", 8, I(Family::kDisplay), "", "The model view's display mode.", ""},
  {"selection.", 10, I(Family::kSelection), "", "Editing operations on the selected objects.", ""},
  {"redr", 4, I(Family::kRedraw), "", "Redraws the model view.", ""},
  {"calc.", 5, I(Family::kCalc), "", "The analyses.", ""},
};

// None of these prefixes begins another, so the order of the rows is free. Longer spellings are
// read by the letters that count: "minimise" by "min", "mouse" by "mou". No row has the test mode
// mark, so nothing in this table tells test mode to skip a verb.
constexpr CommandWord kApp[] = {
  {"act", 3, I(AppVerb::kActivate), "", "Brings the program's window to the front.", "1"},
  {"menu", 4, I(AppVerb::kMenu), "menu path, argument", "Runs a menu command as menu. does, taking the path and the argument from the argument text (a missing argument counts as 0).", "1 when a command ran, -1 when it ran and failed (the error log says why), else 0"},
  {"cen", 3, I(AppVerb::kCentre), "width height", "Centres the main window on the screen at that size (each defaults to the window's own and is held to the screen's).", "1"},
  {"win", 3, I(AppVerb::kWindow), "left top width height", "Sets the main window's place and size; a value left out, a negative left or top or a size of 0 or less keeps the window's own. A size larger than the screen's is held to it, and a place keeps the window on the screen.", "1"},
  {"min", 3, I(AppVerb::kMinimise), "truth value (default true)", "Minimises the main window (true) or restores it (false).", "1"},
  {"status", 6, I(AppVerb::kStatus), "text", "Shows \"Script message:\" and the text in the status bar.", "1"},
  {"mou", 3, I(AppVerb::kMouse), "mouse action (mov, leftdo, leftu, rightdo, rightu, leftdb, rightdb or a number), x y", "A mouse action at the point of the main window's client area (below its menu bar), given to the program's own widget there (never to the desktop).", "1"},
  {"cha", 3, I(AppVerb::kCharacters), "text", "Types the characters of the text into the widget of the program that has the keyboard focus.", "1"},
  {"key", 3, I(AppVerb::kKey), "virtual-key code", "Presses and releases that key in the widget of the program that has the keyboard focus.", "1 when a key was sent, else 0"},
};

// "coun" and "stat" both give kCountry, so "weather.country" and "weather.state" write the same
// climate text. A change to the texts of one row belongs in the other too.
constexpr CommandWord kWeather[] = {
  {"loa", 3, I(WeatherVerb::kLoad), "weather file name or path", "Loads the weather file (a bare name not found as given is looked for in the weather folder) and moves the site to it; a name shorter than 3 characters checks that a climate is loaded.", "1 when loaded (or a climate is loaded), else 0 (the error log says why when the file is not there)", S},
  {"name", 4, I(WeatherVerb::kName), "text", "The climate's place name (31 characters at most).", "1", S},
  {"coun", 4, I(WeatherVerb::kCountry), "text", "The climate's country or state (31 characters at most).", "1", S},
  {"stat", 4, I(WeatherVerb::kCountry), "text", "The climate's country or state (31 characters at most).", "1", S},
};

// "save" begins the two save-as words and so must stay below them. "model.saveas" stops at "savea"
// and "model.save.as" at "save.a"; with "save" on top both would give kSave and write the model's
// current file, not the path named. "export" counts six letters, so "export.dxf" matches and its
// file type is still in the text to be read.
constexpr CommandWord kModel[] = {
  {"new", 3, I(ModelVerb::kNew), "", "Starts a new, empty model; unsaved changes are first kept in a recovery file named in the error log.", "1", S},
  {"loa", 3, I(ModelVerb::kLoad), "model file path", "Opens the model file; unsaved changes are first kept in a recovery file named in the error log.", "1 when opened, -1 when the file could not be read", S},
  {"rev", 3, I(ModelVerb::kRevert), "", "Reads the model's file again (a model without a file starts a new one); unsaved changes are first kept in a recovery file named in the error log.", "1, -1 when the file could not be read", S},
  {"export", 6, I(ModelVerb::kExport), "file type after \"export.\" (model.export.dxf ...), then the output path", "Writes the model in that file type.", "1 when written, -1 when the writer failed, 0 for an unknown type or no path", S},
  {"savea", 5, I(ModelVerb::kSaveAs), "model file path", "Saves the model under a new name and goes on with that file.", "1 when saved, -1 when the save failed (the error log says why)", S},
  {"save.a", 6, I(ModelVerb::kSaveAs), "model file path", "As model.savea.", "1 when saved, -1 when the save failed", S},
  {"save", 4, I(ModelVerb::kSave), "", "Saves the model to its file.", "1 when saved, -1 when the save failed, 0 without a file name (the error log says so)", S},
  {"dump", 4, I(ModelVerb::kDump), "model file path", "Writes a copy of the model to the path; the model keeps its own file and its unsaved mark.", "1 when written, -1 when the write failed (the error log says why)", S},
};

// Repeats the site rows of kFamilies, with the same Family values and lengths and no verb
// enumeration of its own. There the words choose the family; here they carry the arguments,
// results and test mode mark. Change the two lists together: a word beginning with "set." that is
// added only here would be sent to kSet by the family table.
constexpr CommandWord kSite[] = {
  {"set.locn", 8, I(Family::kSiteName), "place name", "The site's name (31 characters at most).", "1", S},
  {"setlocn", 7, I(Family::kSiteName), "place name", "As set.locn (setlocname, the place search's word).", "1", S},
  {"set.loca", 8, I(Family::kSitePosition), "latitude longitude meridian redraw (degrees; meridian 15 an hour, east positive)", "Moves the site (numbers left out keep the site's own); while the model settings dialog is open, fills its latitude, longitude and time zone instead. A redraw flag above 0 redraws the shadow display and the sun-path window.", "1", S},
  {"set.pos", 7, I(Family::kSitePosition), "latitude longitude meridian redraw", "As set.loca.", "1", S},
  {"setloca", 7, I(Family::kSitePosition), "latitude longitude meridian redraw", "As set.loca (setlocation, the place search's word).", "1", S},
};

// "rotate" begins "rotaterev" and "rotateaxi" and must stay below them, or "rotatereverse 0 0 90"
// would turn the object the ordinary way. Both longer words count nine letters, so a spelling cut
// short of that, such as "rotateax", falls through to the plain rotation.
constexpr CommandWord kObject[] = {
  {"link", 4, I(ObjectVerb::kLink), "other object index", "Links the other object to this one as its child.", "2", S},
  {"orient", 6, I(ObjectVerb::kOrient), "azimuth altitude (degrees)", "Turns the object so that its normal points there.", "2", S},
  {"normal", 6, I(ObjectVerb::kNormal), "preset: 0 the sun, 1 the x axis, 2 the y axis, 3 up", "Turns the object to the preset orientation.", "2", S},
  {"spin", 4, I(ObjectVerb::kSpin), "angle (degrees)", "Spins the object about its normal.", "2", S},
  {"xform", 5, I(ObjectVerb::kXform), "transform kind (word or number), three values", "One transform of that kind about the transform origin.", "2", S},
  {"move", 4, I(ObjectVerb::kMove), "dx dy dz", "Moves the object.", "2", S},
  {"scale", 5, I(ObjectVerb::kScale), "fx fy fz", "Scales the object about the transform origin.", "2", S},
  {"extrude", 7, I(ObjectVerb::kExtrude), "height, or dx dy dz", "Extrudes the object.", "2", S},
  {"rotaterev", 9, I(ObjectVerb::kRotateReverse), "three angles (degrees)", "Rotates the object the other way about the transform origin.", "2", S},
  {"rotateaxi", 9, I(ObjectVerb::kRotateAxis), "three angles (degrees)", "Rotates the object about the axis.", "2", S},
  {"rotate", 6, I(ObjectVerb::kRotate), "three angles (degrees)", "Rotates the object about the transform origin.", "2", S},
  {"nudg", 4, I(ObjectVerb::kNudge), "1 x, 2 y, 3 z (negative: backwards)", "Moves the object by the nudge step along the axis.", "2", S},
  {"revolve", 7, I(ObjectVerb::kRevolve), "value angle value (angle in degrees)", "Revolves the object.", "2", S},
  {"dupl", 4, I(ObjectVerb::kDuplicate), "dx dy dz link", "Duplicates the object moved by the offset (a linked child when link is set).", "2", S},
};

// Shares many spellings with kObject but not always their meaning: "link" takes a link kind here
// and an object's index there, and the rotations answer 1 here and 2 there. The two longer rotate
// words must stay above "rotate", as in kObject. "reverse" and "revolve" part only at the fourth
// letter, so neither can be cut to three. "update" is the one row without the test mode mark; it
// refreshes panels and changes no object.
constexpr CommandWord kSelection[] = {
  {"update", 6, I(SelectionVerb::kUpdate), "", "Refreshes the information panels.", "1"},
  {"unlink", 6, I(SelectionVerb::kUnlink), "", "Unlinks the selected objects.", "1", S},
  {"link", 4, I(SelectionVerb::kLink), "link kind", "Links the selected objects.", "1", S},
  {"delete", 6, I(SelectionVerb::kDelete), "", "Deletes the selected objects.", "2", S},
  {"reverse", 7, I(SelectionVerb::kReverse), "", "Reverses the normals of the selected objects.", "2", S},
  {"group", 5, I(SelectionVerb::kGroup), "restore flag", "Groups the selected objects.", "1", S},
  {"ungroup", 7, I(SelectionVerb::kUngroup), "", "Ungroups the selected objects.", "1", S},
  {"equ", 3, I(SelectionVerb::kGeometry), "", "Recomputes the geometry of every object.", "1", S},
  {"inflate", 6, I(SelectionVerb::kInflate), "", "Turns every selected polyline into a tube of facets whose radius at each node is that node's value (one undo step).", "2", S},
  {"morph", 5, I(SelectionVerb::kMorph), "steps (0: the last count)", "Morphs between the two selected objects.", "2", S},
  {"interp", 6, I(SelectionVerb::kInterpolate), "object A, object B, fraction (default 0.5)", "Adds an object between A and B.", "2", S},
  {"flatt", 5, I(SelectionVerb::kFlatten), "mode", "Flattens every selected object into its plane.", "2", S},
  {"orient", 6, I(SelectionVerb::kOrient), "azimuth altitude (degrees)", "Turns every selected object so that its normal points there.", "2", S},
  {"normal", 6, I(SelectionVerb::kNormal), "preset", "Sets the normals of the selection now (menu command 5060).", "2", S},
  {"spin", 4, I(SelectionVerb::kSpin), "angle (degrees)", "Spins every selected object about its normal.", "2", S},
  {"xform", 5, I(SelectionVerb::kXform), "transform kind (word or number), three values", "Transforms the selection about the transform origin.", "2", S},
  {"rotaterev", 9, I(SelectionVerb::kRotateReverse), "three angles (degrees)", "Rotates the selection the other way.", "1", S},
  {"rotateaxi", 9, I(SelectionVerb::kRotateAxis), "three angles (degrees)", "Rotates the selection about the axis.", "1", S},
  {"rotate", 6, I(SelectionVerb::kRotate), "three angles (degrees)", "Rotates the selection about the transform origin.", "1", S},
  {"move", 4, I(SelectionVerb::kMove), "dx dy dz", "Moves the selection.", "2", S},
  {"scale", 5, I(SelectionVerb::kScale), "fx fy fz", "Scales the selection about the transform origin.", "2", S},
  {"extrude", 7, I(SelectionVerb::kExtrude), "height, or dx dy dz", "Extrudes the selection.", "2", S},
  {"revolve", 7, I(SelectionVerb::kRevolve), "value angle value (angle in degrees)", "Revolves the selection.", "2", S},
  {"nudg", 4, I(SelectionVerb::kNudge), "1 x, 2 y, 3 z (negative: backwards)", "Nudges the selection one snap step.", "2", S},
  {"dupl", 4, I(SelectionVerb::kDuplicate), "dx dy dz", "Duplicates the selection moved by the offset.", "2", S},
};

// "red" and "res" part at the third letter, so three is the least that tells redraw from reset.
// "camera." and "draw." each stand for a group of words: the match ends at the dot and the rest,
// such as "index 2 1", is still to be read. "save" also matches "save.jpg", so the match alone
// does not tell a JPEG from a bitmap. View keys are reached when no row here matches, so one that
// began with "max" or "red" could not be used.
constexpr CommandWord kOpenGL[] = {
  {"red", 3, I(OpenGLVerb::kRedraw), "", "One full frame of the OpenGL view when its window exists.", "1; -1 when Esc stopped the frame"},
  {"sho", 3, I(OpenGLVerb::kShow), "truth value, default 1", "True opens the OpenGL window as Display > OpenGL does and waits (at most 10 x 500 ms, the program answering meanwhile) until it has shown itself; false closes it. Then waits another 500 ms.", "1"},
  {"min", 3, I(OpenGLVerb::kMinimise), "truth value, default 1", "Minimises the visible OpenGL window (false: normal).", "1"},
  {"max", 3, I(OpenGLVerb::kMaximise), "truth value, default 1", "Maximises the visible OpenGL window (false: normal).", "1"},
  {"res", 3, I(OpenGLVerb::kReset), "", "Fits the view to the model, fits its field of view and recomputes its clipping distances.", "1"},
  {"mou", 3, I(OpenGLVerb::kMouse), "mouse action (the mouse actions table), x y", "A mouse action at that point of the visible view's panel, posted to the panel only.", "1 when sent, else 0"},
  {"camera.", 7, I(OpenGLVerb::kCamera), "camera.index tab force, camera.store, camera.reset", "index selects a camera tab (the same tab again restores its stored camera when it was moved, or is selected anew with force 1); store keeps the current view in the tab's camera; reset puts the tab's stored camera back.", "1; 0 for a tab the view does not have or while it is not open (the error log says so), or for another word"},
  {"draw.", 5, I(OpenGLVerb::kDraw), "draw.title on|off, draw.pixel x y z, draw.point x y z size, draw.node x y z size, draw.move x y z, draw.line x y z, draw.arrow x y z head, draw.sphere x y z radius, draw.text2 x y z text, draw.text x y z size alignment text", "Sketches over the view's last frame in the sketch colour; the drawing shows at once and goes with the next frame. The view's context stays held until abort, done or end.", "1; 0 for another word or without a view"},
  {"save", 4, I(OpenGLVerb::kSave), "opengl.save.jpg path or opengl.save path", "Saves the view's picture: .jpg after save makes a JPEG file, anything else a bitmap, the extension forced.", "1; 0 without a path or when the file could not be written"},
  {"copy", 4, I(OpenGLVerb::kCopy), "", "Copies the view's picture to the clipboard.", "1; 0 when it could not be copied"},
};

// Four subjects end in a dot and are followed by a kind, as in "thermal.temp"; without the dot
// they do not match, so "calc.thermal 2" finds no row. The other six are followed by their
// arguments, if they take any. Results differ between rows: for volumes -1 means stopped, for
// adjacencies it means failed, and the insolation analysis answers 0 whether it was refused or
// stopped.
constexpr CommandWord kCalc[] = {
  {"thermal.", 8, I(CalcSubject::kThermal), "kind after \"thermal.\" (temp ... inter), zone", "The results window's thermal page: the graph type and zone chosen, then Recalculate.", "1 when calculated; 0 with nothing to calculate with (the model has no zones, no climate is loaded, loads asked of a model without a thermal zone: the error log says which) or without the results window; -1 when it stopped", S},
  {"resources.", 10, I(CalcSubject::kResources), "resource kind after \"resources.\"", "The results window's resource page: the resource chosen, then Recalculate.", "1 when calculated; 0 with nothing to calculate with (the model has no zones, no climate is loaded: the error log says which) or without the results window; -1 when it stopped", S},
  {"solar.", 6, I(CalcSubject::kSolar), "solar kind after \"solar.\", then overshadowing, ground and direct flags", "The results window's solar exposure page: the period and options set (kept without numbers), then Recalculate on the selected objects.", "1 when calculated; 0 with nothing to calculate (no object selected, no climate loaded: the error log says which) or without the results window; -1 when it stopped", S},
  {"shading.", 8, I(CalcSubject::kShading), "shading kind after \"shading.\": per, tot, dif, dir", "The shading of the selected surface on the sun-path diagram, with the kind shown.", "1 when calculated, 0 without a single selected surface, -1 when stopped", S},
  {"acous", 5, I(CalcSubject::kAcoustics), "method band", "The results window's acoustic response page: the method (0 Estimated Reverberation, 1 Existing Rays/Particles, 2 Distributed Response) and frequency band set (kept without numbers), then Recalculate.", "1 when calculated; 0 without the results window, for a method or band not in its lists, or when it found nothing to work on (no sound source, no grid); the error log says which", S},
  {"insol", 5, I(CalcSubject::kInsolation), "first day, last day (0..364), 3-D flag", "The insolation analysis over those days, on the analysis grid when it is shown, else on the surfaces.", "the analysis' result: 1 done, 0 refused or stopped", S},
  {"rever", 5, I(CalcSubject::kReverberation), "", "The results window's reverberation page: Recalculate (the zone's times from its volume and surfaces).", "1 when calculated, 0 when refused or without the results window", S},
  {"vol", 3, I(CalcSubject::kVolumes), "", "The zone volumes.", "1 when calculated, 0 when the model has no zones (the error log says so), -1 when stopped", S},
  {"adj", 3, I(CalcSubject::kAdjacencies), "", "The inter-zonal adjacencies and shading tables (menu command 9001).", "1 when calculated, 0 when the model has no zones (the error log says so), -1 when it failed", S},
  {"plume", 5, I(CalcSubject::kPlume), "truth value: add to the current channel (default false)", "Plume shadowing on the analysis grid at the sun's position.", "1 when calculated, -1 when stopped", S},
};

// "inter" begins "intern" and must stay below it, or "calc.thermal.internal" would show the
// inter-zonal gains. "interzonal" fails "intern" at its sixth letter and goes on to "inter". The
// rows follow the type numbers in their texts, 0 to 9, but a lookup gives the ThermalKind value,
// not the row's position.
constexpr CommandWord kThermalKinds[] = {
  {"temp", 4, I(ThermalKind::kTemperatures), "", "temperatures (type 0)", ""},
  {"gain", 4, I(ThermalKind::kGains), "", "gains (type 1)", ""},
  {"load", 4, I(ThermalKind::kLoads), "", "loads (type 2)", ""},
  {"dist", 4, I(ThermalKind::kDistribution), "", "distribution (type 3)", ""},
  {"fabr", 4, I(ThermalKind::kFabric), "", "fabric gains (type 4)", ""},
  {"indi", 4, I(ThermalKind::kIndirect), "", "indirect solar (type 5)", ""},
  {"dire", 4, I(ThermalKind::kDirect), "", "direct solar (type 6)", ""},
  {"vent", 4, I(ThermalKind::kVentilation), "", "ventilation (type 7)", ""},
  {"intern", 6, I(ThermalKind::kInternal), "", "internal gains (type 8)", ""},
  {"inter", 5, I(ThermalKind::kInterZonal), "", "inter-zonal gains (type 9)", ""},
};

// "daylight" has to come before "day", which counts three letters: otherwise "set.daylight 1"
// would set the day of the year to 1. Two pairs are synonyms, "jul" with "day" and "abo" with
// "ori", so their rows should change together. kFamilies takes "set.loca", "set.locn" and
// "set.pos" before this table is tried, so a subject added here that begins with "pos" would not
// be reached.
constexpr CommandWord kSetSubjects[] = {
  {"project.", 8, I(SetSubject::kProject), "", "The project information.", ""},
  {"model.", 6, I(SetSubject::kModel), "", "The folder relative paths resolve against.", ""},
  {"zone.", 5, I(SetSubject::kZone), "", "One zone.", ""},
  {"object.", 7, I(SetSubject::kObject), "", "One object.", ""},
  {"node.", 5, I(SetSubject::kNode), "", "One node.", ""},
  {"grid.", 5, I(SetSubject::kGrid), "", "The analysis grid.", ""},
  {"grid3d.", 7, I(SetSubject::kGrid3D), "", "The grid's volume.", ""},
  {"graph.", 6, I(SetSubject::kGraph), "", "The results-graph window: tab shows a page, siz sizes the graph (width height; a side left out or not above 0 is kept, a side larger than the screen's is held to it).", ""},
  {"sunpath.", 8, I(SetSubject::kSunPath), "", "The sun-path window's size (held to the screen's).", ""},
  {"material.", 9, I(SetSubject::kMaterial), "", "One element of the material library.", ""},
  {"selection.", 10, I(SetSubject::kSelection), "", "The selected objects.", ""},
  {"shading.", 8, I(SetSubject::kShading), "", "The shading masks and options.", ""},
  {"attribute.", 10, I(SetSubject::kAttribute), "", "The attribute display.", ""},
  {"weather.", 8, I(SetSubject::kWeather), "", "Hourly climate values.", ""},
  {"view.", 5, I(SetSubject::kView), "", "The model view: siz (held to the screen's size), align, grid.min, grid.max, pen, font.", ""},
  {"opengl.", 7, I(SetSubject::kOpenGL), "", "The OpenGL view: eye, targ, angl, near, far, siz (held to the screen's size), clip, ptsi, camer, flag, opti, align, grid.min, grid.max, colo, pen, font.", ""},
  {"ray.", 4, I(SetSubject::kRay), "", "Single rays: src, maxd, dept, pos, obj.", ""},
  {"rays.", 5, I(SetSubject::kRays), "", "Acoustic rays: incr, dist, flag, refl, rand, prec, angl, azi, alt, sour (values out of range are ignored).", ""},
  {"shadow.", 7, I(SetSubject::kShadow), "truth value (default true)", "A flag of the shadow display, named after the dot (set.shadow.outlines 0).", ""},
  {"north", 5, I(SetSubject::kNorth), "degrees", "The north angle.", "1; 0 without a number"},
  {"daylight", 8, I(SetSubject::kDaylight), "truth value (default true)", "Daylight saving.", "1"},
  {"dat", 3, I(SetSubject::kDate), "day of the month, month, hour", "The date (and hour).", "1"},
  {"jul", 3, I(SetSubject::kDay), "day of the year, hour", "The day of the year (and hour).", "1; 0 without a day"},
  {"day", 3, I(SetSubject::kDay), "day of the year, hour", "The day of the year (and hour).", "1; 0 without a day"},
  {"tim", 3, I(SetSubject::kTime), "hour", "The time of day.", "1; 0 without a number"},
  {"abo", 3, I(SetSubject::kOrigin), "x y z", "The transform origin.", "1"},
  {"ori", 3, I(SetSubject::kOrigin), "x y z", "The transform origin.", "1"},
  {"internal.script", 15, I(SetSubject::kScript), "the script's lines", "The model script in the project notes (one from another program waits for the user's permission before it runs).", "1; 0 without a project"},
};

// "notes" stands above "note" because they do different things: the first replaces the project
// notes, the second adds a line to them. With the rows swapped, "set.project.notes" would match
// "note" and append.
constexpr CommandWord kProject[] = {
  {"title", 5, I(ProjectKey::kTitle), "text", "The project's title (63 characters at most).", "1", S},
  {"refer", 5, I(ProjectKey::kReference), "text", "The project's reference (31 characters at most).", "1", S},
  {"descr", 5, I(ProjectKey::kDescription), "text", "The project's description (127 characters at most).", "1", S},
  {"clien", 5, I(ProjectKey::kClient), "text", "The project's client (31 characters at most).", "1", S},
  {"notes", 5, I(ProjectKey::kNotes), "text", "Replaces the project notes by the text.", "1", S},
  {"note", 4, I(ProjectKey::kNote), "text", "Adds the text as a line to the project notes.", "1", S},
  {"type", 4, I(ProjectKey::kType), "whole number", "The project's building type.", "1", S},
  {"partl", 5, I(ProjectKey::kPartL), "Part L option word, truth value (default true)", "Sets or clears the Part L report option.", "1", S},
};

// The key follows the dot while the zone's index opens the argument text, as in "set.zone.name 3
// Kitchen". A key in no row is taken as a zone property word, so a new row here hides any property
// word that starts with its letters. "randomcolo" counts four letters, so "rand" is enough.
// Colours come in the order first, third, second, with red in the lowest byte: FF is pure red and
// FF0000 pure blue.
constexpr CommandWord kZone[] = {
  {"cur", 3, I(ZoneKey::kCurrent), "", "Makes the zone the current zone.", "1", S},
  {"sel", 3, I(ZoneKey::kSelect), "truth value (default true)", "Selects the zone's objects (true) or makes the zone current for selection (false).", "2"},
  {"hidd", 4, I(ZoneKey::kHidden), "truth value (default true)", "Hides or shows the zone (zone flag 128).", "2", S},
  {"lock", 4, I(ZoneKey::kLocked), "truth value (default true)", "Locks or unlocks the zone (zone flag 32).", "2", S},
  {"ther", 4, I(ZoneKey::kThermal), "truth value (default true)", "Makes the zone a thermal zone or not (zone flag 64).", "1", S},
  {"off", 3, I(ZoneKey::kOff), "truth value (default true)", "Freezes or thaws the zone (zone flag 16).", "2", S},
  {"name", 4, I(ZoneKey::kName), "text", "The zone's name (39 characters at most; zone 0 stays \"Outside\").", "1", S},
  {"colo", 4, I(ZoneKey::kColour), "three colours 0x00BBGGRR in hexadecimal", "The zone's first, third and second colours.", "2", S},
  {"randomcolo", 4, I(ZoneKey::kRandomColour), "", "Gives the zone a random pale colour.", "2", S},
  {"acti", 4, I(ZoneKey::kActivity), "activity: sed, wal, exe, str", "The zone's occupant activity.", "1", S},
  {"syst", 4, I(ZoneKey::kSystem), "system: non, nat, mix, air, hea, coo", "The zone's HVAC system.", "1", S},
  {"occu", 4, I(ZoneKey::kOccupancy), "three whole numbers", "The zone's occupants, percentage full and seating type.", "1", S},
  {"sche", 4, I(ZoneKey::kSchedules), "three whole numbers", "The zone's occupancy, ventilation and sensible-gain schedules.", "1", S},
  {"oper", 4, I(ZoneKey::kOperation), "four hours 0..24", "The zone's system operation hours: weekday start, weekday stop, weekend start, weekend stop.", "1", S},
};

constexpr CommandWord kObjectKeys[] = {
  {"curr", 4, I(ObjectKey::kCurrent), "", "Makes the object the current object.", "1", S},
  {"select", 6, I(ObjectKey::kSelect), "truth value (default true)", "Selects or deselects the object.", "1"},
  {"type", 4, I(ObjectKey::kType), "element type (word or number), truth value for materials (default true)", "The object's element type.", "1", S},
  {"mat", 3, I(ObjectKey::kMaterial), "material name or index, truth value for both (default false)", "The object's material (and its alternate material too).", "1", S},
  {"alt", 3, I(ObjectKey::kAlternate), "material name or index", "The object's alternate material.", "1", S},
  {"flag", 4, I(ObjectKey::kFlag), "flag bits, truth value (default true)", "Sets or clears the bits of the object's flags.", "1; 0 for bits of 0 or less", S},
  {"tag", 3, I(ObjectKey::kTag), "state bits, truth value (default true)", "Sets or clears the bits of the object's state word.", "1; 0 for bits of 0 or less", S},
  {"vect", 4, I(ObjectKey::kVector), "dx dy dz", "Extrudes the object by the vector.", "2", S},
  {"equ", 3, I(ObjectKey::kGeometry), "", "Finishes an object being drawn and recomputes the object's geometry.", "1", S},
  {"done", 4, I(ObjectKey::kDone), "", "Finishes the object being drawn (the index may be left out).", "1", S},
  {"node.p", 6, I(ObjectKey::kNodePosition), "node number of the object, x y z", "Moves that node of the object.", "2; 0 for a node number outside the object's nodes", S},
};

// "type" takes a link value for the types con to bou. "pos" keeps the coordinates left out, so
// "set.node.pos 12 5" gives node 12 the x value 5 and leaves its y and z. Selecting a node is the
// one row without the test mode mark.
constexpr CommandWord kNode[] = {
  {"select", 6, I(NodeKey::kSelect), "truth value (default true)", "Selects or deselects the node.", "2"},
  {"type", 4, I(NodeKey::kType), "node type: edi, con, lin, loc, bou, fil, arc, bez, spl; for con to bou a link value", "The node's type (and link).", "1", S},
  {"pos", 3, I(NodeKey::kPosition), "x y z (values left out keep theirs)", "Moves the node.", "2", S},
};

// Some words are written longer than they are compared: "descr" counts as "desc", "default" as
// "defa" and "costt" as "cost". "set.material.cost" therefore means the cost unit and does not
// reach the material value words behind this table, while "refl" does, because "reflect" counts
// all seven letters. The data index starts at 0, so 37 is the last of the 38 values.
constexpr CommandWord kMaterial[] = {
  {"type", 4, I(MaterialKey::kType), "element type (word or number)", "The element's type.", "1", S},
  {"name", 4, I(MaterialKey::kName), "text", "The element's name (63 characters at most).", "1", S},
  {"descr", 4, I(MaterialKey::kDescription), "text", "The element's description (255 characters at most).", "1", S},
  {"default", 4, I(MaterialKey::kDefault), "", "Makes the element the default of its type.", "1", S},
  {"costt", 4, I(MaterialKey::kCostUnit), "cost unit: perm2, perm, peri", "The element's cost unit.", "1", S},
  {"reflect", 7, I(MaterialKey::kReflectance), "two reflectances 0..1", "Rescales the element's two colours to those reflectances.", "1", S},
  {"colo", 4, I(MaterialKey::kColour), "two colours 0x00BBGGRR in hexadecimal", "The element's two colours.", "1", S},
  {"data", 4, I(MaterialKey::kData), "index 0..37, value", "One of the element's 38 data values.", "1", S},
};

// Works on whatever is selected, so the arguments start with the value and not with an index. Keys
// other than these three go on to the object value words, the same list that set.object. uses.
constexpr CommandWord kSelectedWords[] = {
  {"type", 4, I(SelectedKey::kType), "element type, truth value for materials (default true)", "The element type of every selected object.", "1", S},
  {"mat", 3, I(SelectedKey::kMaterial), "material name or index, truth value for both (default true)", "The material of every selected object.", "1", S},
  {"alt", 3, I(SelectedKey::kAlternate), "material name or index", "The alternate material of every selected object.", "1", S},
};

// "flags" must stand above "flag": the first writes the whole word, the second changes only the
// flag named. In the other order "set.attribute.flags 0" would be read as setting flag 0, with the
// truth value defaulting to true, and the word would not be cleared.
constexpr CommandWord kAttribute[] = {
  {"type", 4, I(AttributeKey::kType), "slot 0..2, value", "The attribute display type of the slot; hides the legend.", "2; 0 for a slot outside 0..2"},
  {"scale", 5, I(AttributeKey::kScale), "two values", "The two attribute scale values; hides the legend.", "2"},
  {"flags", 5, I(AttributeKey::kFlags), "whole number", "The whole attribute flags word.", "2"},
  {"flag", 4, I(AttributeKey::kFlag), "tex, vec, col or a number, truth value (default true)", "Sets or clears the attribute flag.", "2"},
};
// clang-format on

}  // namespace

namespace words {
// Each accessor gives a view of a constant array in this file. The arrays last for the whole run,
// so a row pointer found through one can be kept. A new table needs an accessor here for the
// lookup and a WordGroup below for the reference; neither follows from the other.
CommandWords ControlWords() { return kControl; }
CommandWords Families() { return kFamilies; }
CommandWords AppVerbs() { return kApp; }
CommandWords WeatherVerbs() { return kWeather; }
CommandWords ModelVerbs() { return kModel; }
CommandWords SiteWords() { return kSite; }
CommandWords ObjectVerbs() { return kObject; }
CommandWords SelectionVerbs() { return kSelection; }
CommandWords CalcSubjects() { return kCalc; }
CommandWords OpenGLVerbs() { return kOpenGL; }
// For the text after "thermal.", once the lookup in CalcSubjects has given kThermal.
CommandWords ThermalKinds() { return kThermalKinds; }
CommandWords SetSubjects() { return kSetSubjects; }
CommandWords ProjectKeys() { return kProject; }
CommandWords ZoneKeys() { return kZone; }
CommandWords ObjectKeys() { return kObjectKeys; }
CommandWords NodeKeys() { return kNode; }
CommandWords MaterialKeys() { return kMaterial; }
// Keys that follow "set.selection."; the verbs that follow "selection." are in SelectionVerbs.
CommandWords SelectedKeys() { return kSelectedWords; }
CommandWords AttributeKeys() { return kAttribute; }
}  // namespace words

namespace {

// clang-format off
constexpr WordGroup kControlGroups[] = {
  {"Control words", "", "They begin and end an automation run; every command also runs on its own.", kControl},
  {"Families", "", "The prefixes, in the order they are tried; the first that begins the text takes the command.", kFamilies},
};
// A group is a heading, the prefix its words are used with, a note and the table. The tables leave
// the prefix out because a lookup compares from the start of its text: "savea" is found in
// "saveas", not in "model.saveas".
constexpr WordGroup kAppGroups[] = {
  {"app.", "app.", "", kApp},
  {"weather.", "weather.", "The climate of the thermal engine and of the site.", kWeather},
  {"model.", "model.", "Paths are taken as written (no shell, no expansion); relative paths resolve against the model folder (set.model.dir).", kModel},
};
// The prefix is empty because kSite already holds the full words; with "set." here, "set.locn"
// would become "set.set.locn".
constexpr WordGroup kSiteGroups[] = {
  {"Site", "", "Tried after graph. and before the other set. subjects.", kSite},
};
// The two tables share words such as "move" and "spin", and the prefix tells them apart. The note
// adds what the rows of kObject leave out: they all list the result 2, but an invalid index
// answers 0.
constexpr WordGroup kObjectGroups[] = {
  {"object.", "object.", "The argument text begins with the object's index (0 for an invalid index, and nothing changes).", kObject},
  {"selection.", "selection.", "On the selected objects.", kSelection},
};
// The note holds rules that no single row shows: a verb such as "res" answers 1 even when there is
// no window and nothing was done. It names the exceptions by hand, so a verb added to kOpenGL that
// works without the window has to be named here as well.
constexpr WordGroup kOpenGLGroups[] = {
  {"opengl.", "opengl.", "Every verb but sho, camera., draw., save, copy and the view keys needs the OpenGL window; without it they do nothing and answer 1 (min, max and mou need it visible). Any other verb is a view key (the view keys table): opengl.persp azimuth altitude in degrees, the others a step (1 as with Shift, more as with Ctrl); result 2.", kOpenGL},
};
// The kinds have the longer prefix because they are used after the subject's own dot: "temp"
// stands for "calc.thermal.temp".
constexpr WordGroup kCalcGroups[] = {
  {"calc.", "calc.", "", kCalc},
  {"calc.thermal. kinds", "calc.thermal.", "", kThermalKinds},
};
// The subjects come first, then a group for each subject that has a key table. The others have
// only their row in kSetSubjects, so a key added to view., for one, has to be written into that
// row's text by hand. A prefix here must equal "set." plus the subject's word; nothing checks that
// the two agree.
constexpr WordGroup kSetGroups[] = {
  {"set. subjects", "set.", "Tried in this order.", kSetSubjects},
  {"set.project.", "set.project.", "", kProject},
  {"set.zone.", "set.zone.", "The argument text begins with the zone's index; any other key is a zone property word (the zone properties table) and a number.", kZone},
  {"set.object.", "set.object.", "The argument text begins with the object's index; any other key is an object value word (the object values table) and a number.", kObjectKeys},
  {"set.node.", "set.node.", "The argument text begins with the node's index.", kNode},
  {"set.material.", "set.material.", "The argument text begins with the element's index in the library; any other key is a material value word (the material values table) and a number.", kMaterial},
  {"set.selection.", "set.selection.", "Any other key is an object value word (the object values table) and a number.", kSelectedWords},
  {"set.attribute.", "set.attribute.", "", kAttribute},
};
// clang-format on

constexpr FamilyReference kReferences[] = {
    {"control", "Control words and families",
     "Every command is one line of text: a word, then its arguments. Words are compared on their first letters "
     "(the significant length) without regard to case, so longer spellings work too.",
     kControlGroups},
    {"app", "app., weather. and model.", "The program's window, the climate and the model's files.", kAppGroups},
    {"site", "set.locn and set.loca", "The site's name and position, as the place search sends them.", kSiteGroups},
    {"objects", "object., select., display., selection. and redraw",
     "Editing one object by its index, or the selected objects. select.<mode> changes the selection by a "
     "word of the selection modes (select.all, select.none, select.invert, select.index 1 4 7, ...; any other "
     "word clears it), with the number after it where the mode takes one: result 1; select.index and "
     "select.object with an index of no object change nothing and answer 0, the error log naming it. display.<mode> switches "
     "the model view's display mode by a word of the display modes (display.shadows, display.model, ...): "
     "result 1, 0 for another word. redraw redraws the model view: result 1. The keyword tables page lists "
     "both tables.",
     kObjectGroups},
    {"opengl", "opengl.", "The OpenGL view: its window, camera, camera tabs, pictures and sketching.", kOpenGLGroups},
    {"calc", "calc.", "The analyses.", kCalcGroups},
    {"set", "set.", "Values of the model, its zones, objects, nodes and materials.", kSetGroups},
};

}  // namespace

// The span points at constants whose groups refer to the word tables in turn, so no row is copied
// and the result can be kept for the whole run. Entries and families do not match one to one: the
// "app" entry also covers weather. and model., and a new row in kFamilies gets no entry unless one
// is added to kReferences.
std::span<const FamilyReference> FamilyReferences() { return kReferences; }

}  // namespace olx::scripting
