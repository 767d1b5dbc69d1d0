/*
 * Holds the main menu bar as constant tables, one flat array per menu. Nesting comes from order
 * alone: a submenu entry opens a level, the entries after it belong to it, and the next unmatched
 * end entry closes it. Ordinary items carry a command number, an argument, an optional name and a
 * check flag, while submenus and a few special kinds bring their own caption. MainMenus hands out
 * the whole table, and SnapMenuItems cuts one submenu out of the Select array, so both views share
 * the same entries.
 */
#include "app/menu_layout.h"

#include <string_view>

namespace olx::app {
namespace {

using K = MenuItemSpec;
constexpr K Sep{K::kSeparator};
// Closes the innermost open submenu. Each Sub needs exactly one End, or the items after it land on
// the wrong level; the top level of a menu has none.
constexpr K End{K::kEnd};
// The caption stays empty here. The argument lets one command serve several items, as 3010 does
// with 0 to 4, so the number alone does not identify an entry.
constexpr K Item(int c, int a = 0, const char* n = "", bool check = false) {
  return K{K::kItem, c, a, n, "", check};
}
// Takes the caption first and the name second, the reverse of the order in the struct. Command and
// argument are 0, since a submenu runs nothing itself.
constexpr K Sub(const char* caption, const char* n = "") { return K{K::kSubmenu, 0, 0, n, caption}; }

// clang-format off
const K kFile[] = {
  Item(1000), Item(1001), Item(1010), Item(1011), Item(1012), Item(1013), Sep,
  Item(1020), Item(1021), Sep, Item(1031), Item(1030), Sep, Item(1040), Item(1041), Sep, Item(1090)};
// Linking and grouping sit here with numbers from the 4000 range, so a command's number does not
// tell which menu holds it. The last two entries are checkable.
const K kEdit[] = {
  Item(2000, 0, "MenuEditUndo"), Item(2002, 0, "MenuEditRedo"), Item(2001, 0, "MenuEditRepeat"), Sep,
  Item(2010, 0, "MenuEditCut"), Item(2011, 0, "MenuEditCopy"), Item(2012, 0, "MenuEditPaste"),
  Item(2013, 0, "MenuEditDelete"), Sep,
  Item(2020, 0, "MenuEditDuplicate"), Item(2021, 0, "MenuEditOffset"), Sep,
  Item(4040, 0, "MenuEditLink"), Item(4041, 0, "MenuEditUnLink"), Item(4042, 0, "MenuEditFix"),
  Item(4051, 0, "MenuEditGroup"), Item(4050, 0, "MenuEditUngroup"), Sep,
  Item(2030, 0, "MenuEditNoLinking", true), Item(2031, 0, "MenuEditNoUndo", true)};
// Recall and store address the same five places by arguments 0 to 4, while the recall names count
// from 1: MenuViewRecall1 carries argument 0. Keep the two lists in step when changing the number
// of places.
const K kView[] = {
  Item(3000, 0, "MenuViewUndo"), Sep,
  Item(3010, 0, "MenuViewMyPlan", true), Item(3010, 1, "MenuViewMySide", true),
  Item(3010, 2, "MenuViewMyFront", true), Item(3010, 3, "MenuViewMyPersp", true),
  Item(3010, 4, "MenuViewMyAxon", true), Sep,
  Item(3019), Item(3020), Item(3021), Sep, Item(3022), Item(3023), Item(3024), Sep,
  Sub("&Recall View", "MenuViewRecall"),
    Item(3040, 0, "MenuViewRecall1"), Item(3040, 1, "MenuViewRecall2"), Item(3040, 2, "MenuViewRecall3"),
    Item(3040, 3, "MenuViewRecall4"), Item(3040, 4, "MenuViewRecall5"), End,
  Sub("S&tore View"), Item(3041, 0), Item(3041, 1), Item(3041, 2), Item(3041, 3), Item(3041, 4), End,
  Item(3042), Sep,
  Sub("&Copy View"), Item(3031), Item(3032), End, Item(3030)};
// The snap arguments of 4060 are single bits (1, 2, 4, 8, 32 and on to 256), so a new snap needs a
// bit of its own. SnapMenuItems finds that submenu by the name "MenuSnap" and stops at its first
// End, so the name must stay and no submenu may be nested in it.
const K kSelect[] = {
  Item(4010, -1), Item(4010, -2), Item(4010, -3), Item(4010, -15, "MenuSelectEnabledCells"), Sep,
  Item(4011, 0, "MenuSelectAdjacent"), Item(4013, -12, "MenuSelectPrevious"),
  Item(4012, -4, "MenuSelectChildren"), Item(4012, -5, "MenuSelectParent"), Sep,
  Item(4020, 0, "MenuSelectZone"), Item(4021, 0, "MenuSelectIndex"), Item(4022, 0, "MenuSelectMaterial"),
  Item(4024, 0, "MenuSelectSchedule"),
  Sub("By &Type", "MenuSelectElement"),
    Item(4023, 0), Item(4023, 1), Item(4023, 2), Item(4023, 3), Item(4023, 4), Item(4023, 5),
    Item(4023, 6), Item(4023, 7), Item(4023, 8), Item(4023, 9), Item(4023, 10), Item(4023, 11),
    Item(4023, 12), Item(4023, 13), Item(4023, 14), Item(4023, 15), Sep, Item(4023, -17), End,
  Sub("By &Orientation", "MenuSelectOrientation"),
    Item(4025, 0), Item(4025, 1), Item(4025, 2), Item(4025, 3), Item(4025, 4), Item(4025, 5), End,
  Sub("By &Attributes", "MenuSelectAttributes"),
    Sub("S&haded Surfaces"), Item(4038, 32), End,
    Sub("Solar &Reflectors"), Item(4038, 256), End,
    Sub("A&coustic Reflectors"), Item(4038, 512), End, End, Sep,
  Item(4000, 0, "MenuSelectMode"), Item(4001), Item(4002, 0, "MenuSelectPolar", true), Sep,
  Sub("S&naps", "MenuSnap"),
    Item(4061, 0, "MenuSnapNone"), Sep,
    Item(4060, 1, "MenuSnapGrid", true), Item(4060, 2, "MenuSnapAlign", true),
    Item(4060, 4, "MenuSnapOrtho", true), Item(4060, 8, "MenuSnapCentre", true),
    Item(4060, 32, "MenuSnapEndPoints", true), Item(4060, 64, "MenuSnapMidPoints", true),
    Item(4060, 128, "MenuSnapIntersections", true), Item(4060, 256, "MenuSnapLines", true), Sep,
    Item(4062), End};
// Commands 4035 to 4039 appear three times, told apart only by the argument 32, 256 or 512, the
// same values the Select menu gives 4038. The tag submenu closes with an End of its own after the
// three inner ones; without it the zone items would fall inside it.
const K kModify[] = {
  Item(5001, 0, "MenuModifyInsertNode"), Item(5002, 0, "MenuModifyDeleteNode"), Sep,
  Sub("&Transform", "MenuModifyTransform"),
    Item(5009), Item(5010), Item(5011), Item(5013), Item(5014), Item(5015), Item(5016), Sep,
    Item(5005), Item(5006), Item(5007), Sep, Item(5018), Sep,
    Item(12241, 0, "MenuModifyCapExtrusions", true), Item(12240, 0, "MenuModifyVectors", true), End,
  Sub("Ta&g Objects", "MenuModifyTagObjects"),
    Item(4031), Item(4032), Item(4033), Item(4034), Sep,
    // The tag items work on one kind of tag each (the tag buttons' menu
    // gives them the button's kind).
    Sub("S&haded Surfaces"),
      Item(4035, 32), Item(4036, 32), Item(4037, 32), Item(4038, 32), Item(4039, 32), End,
    Sub("Solar Re&flectors"),
      Item(4035, 256), Item(4036, 256), Item(4037, 256), Item(4038, 256), Item(4039, 256), End,
    Sub("Acoustic Refl&ectors"),
      Item(4035, 512), Item(4036, 512), Item(4037, 512), Item(4038, 512), Item(4039, 512), End,
    End, Sep,
  Item(5049, 0, "MenuModifyMoveZone"), Item(5050, 0, "MenuModifyMoveCurrent"),
  Item(5051, 0, "MenuModifyMakeCurrent"), Item(5052, 0, "MenuModifyIsolateZones"),
  Item(5053, 16, "MenuModifyZonesOff"), Item(5053, 32, "MenuModifyZonesLock"), Item(5053, 128, "MenuModifyZonesHide"), Sep,
  Item(5030, 0, "MenuModifyReverseNormals"), Item(5020, 0, "MenuModifyAlign"),
  Item(5022, 0, "MenuModifyMerge"),
  Sub("Si&mplify", "MenuModifySimplify"), Item(5023, 0), Item(5023, 1), End,
  Sub("S&ubdivide", "MenuModifySubdivision"), Item(5032), Item(5033), End,
  Item(5035, 0, "MenuModifyMorph"), Item(5036, 0, "MenuModifyFacets"), Sep,
  Sub("&Cutting Plane"),
    Item(4030, 0, "MenuCuttingPlaneAssign"), Item(5040, 0, "MenuCuttingPlaneApply"),
    Item(5041, 0, "MenuCuttingPlaneExtend"), End,
  Item(5042, 0, "MenuModifyBreak"), Item(5043, 0, "MenuModifyIntersect"), Item(5044, 0, "MenuModifyJoin"),
  Item(2052, 0, "MenuModifyRenderCurve"), Sep,
  Sub("S&pecial", "MenuModifySpecial"), Item(5045, 0), Item(5045, 1), Item(5046), Item(5047), End};
// The child object items pass an argument matching the last digit of their command, 6021 with 1 up
// to 6023 with 3, and 6020 keeps the default 0.
const K kDraw[] = {
  Item(6000), Item(6001), Item(6002), Item(6003), Item(6004), Sep,
  Item(6010), Item(6011), Item(6012), Item(6016), Sep,
  Sub("C&hild Objects", "MenuDrawChildren"), Item(6020), Item(6021, 1), Item(6022, 2), Item(6023, 3), End, Item(6013), Sep,
  Item(6015), Item(6014)};
const K kModel[] = {Item(7000), Item(7010), Item(7011), Item(7020)};
// Command 8001 takes 0 to 2 for the attributes and -1, -2 and -4 for the other display choices, so
// the sign separates the two groups. The animate entry shares command 8200 and argument 0 with the
// item that shows the grid; only its kind, name and caption set it apart, so a search by command
// must check the kind too.
const K kDisplay[] = {
  Item(8000, 0, "MenuDisplayModel", true), Item(8000, 1, "MenuDisplayShadows", true),
  Item(8000, 2, "MenuDisplayNormals", true), Item(8000, 3, "MenuDisplaySketch", true),
  Item(8033, 9, "MenuDisplayZoneTemperatures", true), Item(8110, 0, "MenuDisplayRays", true),
  Sub("Ob&ject Attribute Values", "MenuDisplayObjectValues"),
    Item(8001, 0, "MenuDisplayAttrib1", true), Item(8001, 1, "MenuDisplayAttrib2", true),
    Item(8001, 2, "MenuDisplayAttrib3", true), Sep,
    Item(8001, -1, "MenuDisplayText", true), Item(8001, -2, "MenuDisplayVectors", true),
    Item(8001, -4, "MenuDisplayColours", true), Sep,
    Item(8002, 0, "MenuDisplayExport"), Item(8003), End,
  Sub("Show &Element Detail", "MenuDisplayElementDetail"),
    Item(8021, 0, "MenuDetailNone", true), Item(8021, 1, "MenuDetailPartial", true),
    Item(8021, 2, "MenuDetailFull", true), Item(8021, 9, "MenuDetailNodes", true), End, Sep,
  Item(8031), Item(8032), Sep,
  Item(8051), Item(8052), Item(8054), Item(8060, 0, "MenuDisplayShowOrigin", true),
  Item(3029, 0, "MenuDisplayBitmap", true), Sep,
  Sub("&Analysis Grid"), Item(8200, 0, "MenuAnalysisShow", true), Item(2043, 0, "MenuAnalysisExtents"),
    // Steps the grid's plane through its 3-D data, as the grid page's item does.
    K{K::kPartItem, 8200, 0, "MenuAnalysisAnimate", "&Animate Section"}, End,
  Item(8111), Item(8112), Sep,
  Item(8005, 4, "MenuDisplayOpenGLView"), Item(8010)};
// The entries follow the menu's grouping and not the numbers: 9024 comes after the submenu holding
// 9025 and 9026, and 9048 and 9049 come before 9045.
const K kCalculate[] = {
  Item(9000), Item(9001), Sep, Item(9010), Item(9011), Sep,
  Item(9020), Sub("Sun-&Paths"), Item(9021), Item(9022), Item(9025), Item(9026), End,
  Item(9024), Item(9027), Item(9028), Sep,
  Item(9029), Item(9030), Item(9031), Item(9032), Item(9033), Item(9034, 0, "MenuCalculateComfort"), Sep,
  Item(9035), Item(9036), Item(9037), Sep,
  Item(9040), Item(9041),
  Sub("Resources by &Kind", "MenuCalculateResourceKinds"),
    Item(9042), Item(9043), Item(9044), Item(9048), Item(9049), End,
  Item(9045), Item(9046, 0, "MenuCalculateAutonomy"), Item(9047), Sep,
  Item(9080), Sep, Item(9050), Item(9051), Item(9052, 0, "MenuCalculateScriptOutput")};
// The last entry is of kind kUserTools and has no caption, so code walking the table must test the
// kind before treating it as a plain command.
const K kTools[] = {
  Item(10020), Item(10101, 0, "MenuToolsCommandEntry", true), Item(10102, 0, "MenuToolsRunScript"),
  K{K::kUserTools, 10000, 0, "MenuToolsLine"}};
// The three web entries share command 11001 and argument 0, which leaves the name and caption as
// the only way to tell them apart.
const K kHelp[] = {
  Item(11000), Item(11005), Item(11003), Item(11004), Sep,
  K{K::kWeb, 11001, 0, "MenuHelpHomePage", "&ORIELUX Home Page"},
  K{K::kWeb, 11001, 0, "MenuHelpWebFourm", "ORIELUX Support Forums"},
  K{K::kWeb, 11001, 0, "MenuHelpVantrel", "&Vantrel Home Page"}, Sep,
  Item(11011)};
// clang-format on

const MenuSpec kMenus[] = {
    {"&File", "MenuFile", kFile},         {"&Edit", "MenuEdit", kEdit},
    {"&View", "MenuView", kView},         {"&Select", "MenuSelect", kSelect},
    {"&Modify", "MenuModify", kModify},   {"&Draw", "MenuDraw", kDraw},
    {"M&odel", "MenuModel", kModel},      {"Disp&lay", "MenuDisplay", kDisplay},
    {"&Calculate", "MenuCalculate", kCalculate}, {"&Tools", "MenuTools", kTools},
    {"&Help", "MenuHelp", kHelp},
};

}  // namespace

// The span points at static arrays, so it stays valid for the whole run and nothing is copied or
// owned by the caller.
std::span<const MenuSpec> MainMenus() { return kMenus; }

// The range is worked out once, on the first call, and later calls return the same view into the
// Select table.
std::span<const MenuItemSpec> SnapMenuItems() {
  // The snaps submenu of the Select menu, without its own begin and end.
  static const std::span<const MenuItemSpec> items = [] {
    std::span<const MenuItemSpec> all = kSelect;
    size_t first = 0, last = 0;
    // The kind is tested first, so only submenu names are read, and string_view compares the text
    // where comparing the pointers would compare addresses. The range starts one past the match,
    // which leaves out the opening entry.
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].kind == MenuItemSpec::kSubmenu && std::string_view(all[i].name) == "MenuSnap") first = i + 1;
    // The scan has no bound of its own and relies on an End following the start.
    for (last = first; all[last].kind != MenuItemSpec::kEnd; ++last) {
    }
    // The End at last is left out: the present table yields 12 entries, from 4061 through the
    // eight 4060 items to 4062, with two separators.
    return all.subspan(first, last - first);
  }();
  return items;
}

}  // namespace olx::app
