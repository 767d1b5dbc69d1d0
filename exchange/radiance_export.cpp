// The Radiance export's sequence, materials, luminaires, sky, run file,
// views and grid points. The zone geometry is radiance_zones.cpp.
#include "exchange/radiance_export.h"
#include "common/angles.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/atomic_file.h"
#include "common/c_number_text.h"
#include "common/numeric_edit.h"
#include "common/file_helpers.h"
#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "exchange/radiance_names.h"
#include "exchange/radiance_writer.h"
#include "libraries/element_library.h"
#include "model/model3d.h"

namespace olx::exchange {

using namespace olx::app;

namespace {


// Words for rad's VARIABILITY, QUALITY and DETAIL lines. A value outside 0 to 2 becomes MEDIUM, so
// the run file gets a word rad accepts.
const char* Level(int v) {
  static const char* kWords[3] = {"LOW", "MEDIUM", "HIGH"};
  return kWords[v >= 0 && v <= 2 ? v : 1];
}

// Maps the sky type to gensky's switch: clear or intermediate sky with (+) or without (-) the sun,
// uniform, else overcast. Types 0 and 5 and unknown values end at "-c"; WriteRadianceFiles writes
// no sky file for type 0 or below.
const char* SkyOption(int sky) {
  switch (sky) {
    case 1: return "+s";
    case 2: return "-s";
    case 3: return "+i";
    case 4: return "-i";
    case 6: return "-u";
    default: return "-c";
  }
}

// The daylight image flag wins when both flags are set. gensky's -B takes diffuse horizontal
// irradiance in watts, hence lux over 179: 8950 lux gives 50, and the fixed 0.558659 is what 100
// lux would give. With neither flag gensky works out its own brightness.
std::string Brightness(const RadianceExportSettings& s, float designSkyLux) {
  if (s.flags & kRadImageDaylight) return FormatInCLocale(" -B %f", 0.558659);
  if (s.flags & kRadDesignSky) return FormatInCLocale(" -B %f", double(designSkyLux) / 179.0);
  return "";
}

// Both glows take skyfunc as their modifier, the pattern gensky's output defines, so this text
// must follow the gensky line. The two 180 degree sources cover the upper and lower halves of the
// surroundings.
std::string SkyGlow() {
  return "\nskyfunc glow sky_mat\n0\n0\n4\n     1 1 1 0\n"
         "\nsky_mat source sky\n0\n0\n4\n     0 0 1 180\n"
         "\nskyfunc glow ground_glow\n0\n0\n4\n     1 .8 .5 0\n"
         "\nground_glow source ground\n0\n0\n4\n     0 0 -1 180\n";
}

std::string Header(const std::string& title) { return "#\n# Created by: " + title + "\n#\n"; }

std::string Join(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).string();
}

// Colours hold red in the low byte, green from bit 8 and blue from bit 16: 0x0000FF gives 1.0 for
// shift 0 and 0.0 for the other two.
double Channel(int32_t colour, int shift) { return double((colour >> shift) & 0xFF) / 255.0; }

}  // namespace

// Radiance's glass wants transmissivity, the part that survives one pass inside the pane, not the
// measured transmittance; this is the usual conversion for it. A transmittance of 0.88 gives about
// 0.958.
float GlassTransmissivity(float t) {
  // Written as a negated test so that a NaN is turned away along with zero and negatives, before
  // the division by t below.
  if (!(t > 0.0f) || t > 1.0f) return 0.0f;
  const double d = double(t);
  return float((std::sqrt(0.8402528435 + 0.0072522239 * d * d) - 0.9166530661) / 0.0036261119 / d);
}

// The sky from date, hour and site. The site's angles are in radians and its month counts from 0,
// so January goes out as 1 and a longitude of 15 degrees east as -15.000.
std::string GenskyDateLine(const RadianceExportSettings& s, const SunPositionClass& sun, float designSkyLux) {
  // gensky takes longitude and meridian in degrees west; the site holds
  // them east-positive.
  std::string line = FormatInCLocale("!gensky %d %d %0.2f %s -a %0.3f -o %0.3f -m %0.3f", sun.month + 1, sun.dayOfMonth,
                            double(sun.hour), SkyOption(s.skyType), double(sun.latitude) * kDegreesPerRadian,
                            -double(sun.longitude) * kDegreesPerRadian, -double(sun.meridian) * kDegreesPerRadian);
  // The brightness has to come before the pipe added next; after it, -B would become an argument
  // of xform instead of gensky.
  line += Brightness(s, designSkyLux);
  if (s.northAngle != 0.0f) line += FormatInCLocale(" | xform -rz %0.3f", -double(s.northAngle));
  return line;
}

// The sky from the sun's own position, without date or site. The north angle goes into the azimuth
// here, where GenskyDateLine turns the finished sky with xform.
std::string GenskyAnglesLine(const RadianceExportSettings& s, const SunPositionClass& sun, float designSkyLux) {
  // gensky's azimuth is degrees west of south; ours a bearing from north,
  // east positive. The north angle turns the model against the compass.
  double azimuth = double(sun.azimuth) * kDegreesPerRadian - 180.0 + double(s.northAngle);
  // Folds the angle into -180 to 180: a bearing of 350 with a north angle of 30 gives 200, written
  // as -160. A sun due east with no north angle gives -90.
  azimuth = std::remainder(azimuth, 360.0);
  std::string line = FormatInCLocale("!gensky -ang %0.3f %0.3f %s", double(sun.altitude) * kDegreesPerRadian, azimuth, SkyOption(s.skyType));
  return line + Brightness(s, designSkyLux);
}

// ---- The writer's shared state.

RadianceWriter::RadianceWriter(ImportExportClass& io, Model3DClass& model, RadianceExportSettings& settings,
                               const RadianceExportInputs& inputs, const std::string& folder)
    : io_(io),
      model_(model),
      s_(settings),
      in_(inputs),
      folder_(folder),
      names_(model, inputs.library, (settings.flags & kRadShortNames) != 0) {}

RadianceWriter::~RadianceWriter() = default;

// Appends to whichever file io_ has open at the moment, so the order of Open and Put decides where
// text lands. With no file open the text is dropped.
void RadianceWriter::Put(const std::string& text) {
  if (std::FILE* f = io_.OutputFile()) std::fwrite(text.data(), 1, text.size(), f);
}

// Makes `name` in the export folder the target of later Put calls, starting with the header. The
// path joins the result's list only once the file is open, so a failed one is not reported as
// produced.
bool RadianceWriter::Open(const std::string& name) {
  const std::string path = Join(folder_, name);
  if (!io_.OpenOutputFile(path, Header(in_.applicationTitle))) return false;
  if (result_) result_->files.push_back(path);
  return true;
}

// Counts even when no callback is set. The sequences below send code -1 at the start and code 0 at
// the end only if this count is still zero.
void RadianceWriter::Warn(int code, int object) {
  ++warnings_;
  if (in_.warn) in_.warn(code, object);
}

const ElementRecord* RadianceWriter::Element(int e) const {
  return in_.library ? in_.library->GetElement(e) : nullptr;
}

// Writes an opaque surface. Above a specularity of 0.75 it becomes a mirror, which has no
// roughness argument; otherwise the value is scaled by 0.2, so plastic gets at most 0.15.
void RadianceWriter::Plastic(const std::string& name, int32_t colour, float spec, float rough) {
  const double r = Channel(colour, 0), g = Channel(colour, 8), b = Channel(colour, 16);
  if (spec > 0.75f) {
    Put(FormatInCLocale("\n\nvoid mirror %s\n0\n0\n", name.c_str()));
    Put(FormatInCLocale("3 \t%0.3f %0.3f %0.3f\n", r, g, b));
  } else {
    Put(FormatInCLocale("\n\nvoid plastic %s\n0\n0\n", name.c_str()));
    Put(FormatInCLocale("5 \t%0.3f %0.3f %0.3f   %0.5f %0.5f\n", r, g, b, 0.2 * double(spec), double(rough)));
  }
}

// Defines the modifier that surfaces of element `e` refer to. The order of choice is the user's
// own material file, then the light's treatment, then glass, trans or opaque by transparency.
void RadianceWriter::WriteMaterial(int e) {
  const ElementRecord* el = Element(e);
  if (!el || !io_.OutputFile()) return;
  const std::string& name = names_.Modifier(e);
  if ((s_.flags & kRadMaterialFiles) &&
      io_.IncludeUserFile(in_.modelFile, in_.materialsFolder, el->name, "rad", "#"))
    return;
  // Lights leave here before the surface properties are read. Mode 3 draws the fitting as plain
  // plastic, modes 1 and 2 write just the distribution file, since the light itself depends on
  // each lamp's area and aim; other modes write nothing.
  if (el->type == kLight) {
    if (s_.lightMode == 3) Plastic(name, el->internalColour, 0.0f, 0.0f);
    else if (s_.lightMode == 1 || s_.lightMode == 2) WriteLuminaireDataFile(e);
    return;
  }
  // Three bands: above 0.25 is clear glass, above 0.01 up to 0.25 is trans, and the rest is
  // opaque. An exterior view takes the outside colour, specularity and roughness instead of the
  // inside ones.
  const float t = el->properties[3];
  const bool exterior = s_.viewType == 1;
  const int32_t colour = exterior ? el->externalColour : el->internalColour;
  const float spec = el->properties[exterior ? 14 : 13];
  const float rough = el->properties[exterior ? 16 : 15];
  const double r = Channel(colour, 0), g = Channel(colour, 8), b = Channel(colour, 16);
  if (t > 0.25f) {
    const double tr = GlassTransmissivity(t);
    Put(FormatInCLocale("\n\nvoid glass %s\n0\n0\n", name.c_str()));
    Put(FormatInCLocale("3 \t%0.3f %0.3f %0.3f\n", tr * r, tr * g, tr * b));
  } else if (t > 0.01f) {
    const double tr = GlassTransmissivity(t);
    Put(FormatInCLocale("\n\nvoid trans %s\n0\n0\n", name.c_str()));
    // The last two of the seven numbers are the transmitted share and the part of it that passes
    // straight through, set to 80 percent. A transparency of 0.2 gives a share of about 0.218.
    Put(FormatInCLocale("7 \t%0.3f %0.3f %0.3f\n   %0.3f %0.3f   %0.3f %0.3f\n", tr * r, tr * g, tr * b, double(spec),
               double(rough), tr, 0.8 * tr));
  } else {
    Plastic(name, colour, spec, rough);
  }
}

// Writes the lamp's distribution as a Radiance data file: one dimension, 19 values from 0 to 180
// degrees, so one every 10 degrees. It is a file of its own and leaves the open output file alone.
void RadianceWriter::WriteLuminaireDataFile(int e) {
  const ElementRecord* el = Element(e);
  if (!el || (s_.lightMode != 1 && s_.lightMode != 2)) return;
  double sum = 0.0;
  for (int i = 0; i < 19; ++i) sum += double(el->profile[i]);
  // Keeps the division below defined for an empty profile, which then comes out as 19 zeros.
  if (sum < 1e-6) sum = 1e-6;
  std::string text = "1\n0 180 19\n\n";
  for (int i = 0; i < 19; ++i) {
    if (i % 5 == 0) text += "\n\t";
    // Scales the values to add up to 4 pi, so the profile carries only the shape and the strength
    // comes from WriteLuminaireModifiers. An even profile gives 4 pi / 19, or 0.6613879, at each
    // angle.
    text += FormatInCLocale("%0.7f  ", double(el->profile[i]) * 4.0 * kPi / sum);
  }
  text += "\n";
  const std::string path = Join(folder_, names_.DataFile(e));
  // A data file that cannot be written is left out, as Radiance will say.
  if (WriteFileAtomically(path, text) && result_) result_->files.push_back(path);
}

// Writes the pattern and then the light that uses it, in that order because Radiance needs a
// modifier defined before it is named. `altitude` and `azimuth` are radians; the data file must be
// the one WriteLuminaireDataFile names for the same element.
void RadianceWriter::WriteLuminaireModifiers(int e, float area, float azimuth, float altitude, int kind, int object) {
  const ElementRecord* el = Element(e);
  if (!el || (s_.lightMode != 1 && s_.lightMode != 2)) return;
  if (area < 1e-6f) area = 1e-6f;
  const std::string& name = names_.Modifier(e);
  // Lumens to radiance: over 179 to watts, over pi and the area for an evenly emitting surface. An
  // output of 1000 on an area of 0.01 gives about 177.8. The floor on the area above prevents a
  // division by zero.
  const double L = double(el->properties[4]) / 179.0 / kPi / double(area);
  Put(FormatInCLocale("\n\nvoid brightdata %s_dist\n", name.c_str()));
  // The 8 counts the words that follow, down to the -rz angle, and must change with them. flatcorr
  // is source.cal's form for flat emitters, which allows for the cosine.
  Put(kind == 1 ? "8 corr " : "8 flatcorr ");
  // Zero degrees of the profile points straight down before turning. An altitude of -pi/2
  // therefore needs no tilt, and a level lamp gives -90 about Y, which aims it along +X before the
  // azimuth turns it about Z.
  Put(FormatInCLocale("%s source.cal src_theta -ry %0.5f -rz %0.5f\n0\n1 1\n", names_.DataFile(e).c_str(),
             -(double(altitude) + kPi / 2.0) * kDegreesPerRadian, double(azimuth) * kDegreesPerRadian));
  // A weak lamp is reported with its object but still written.
  if (L < 1.0) Warn(3020, object);
  // The lamp's light: its luminous output as white light. The element's
  // colours are how the fitting is drawn (a downlight shows yellow), not
  // the colour it shines.
  Put(FormatInCLocale("\n\n%s_dist light %s\n0\n0\n", name.c_str(), name.c_str()));
  Put(FormatInCLocale("3 \t%0.3f %0.3f %0.3f\n", L, L, L));
}

// Marks the materials in use on shown zones, then writes each marked one once, in library order.
// It must run before the geometry, which refers to these modifiers by name.
void RadianceWriter::WriteMaterials(bool appliancesToo) {
  if (!(s_.flags & kRadMaterials)) return;
  const int elements = in_.library ? in_.library->GetCount() : 0;
  std::vector<char> used(size_t(std::max(elements, 0)), 0);
  // With material files in use, appliances do not mark their material unless the caller asks. The
  // material is still written when some other kind of object uses it.
  const bool skipAppliances = !appliancesToo && (s_.flags & kRadMaterialFiles);
  for (int i = 0; i < model_.objects.Count(); ++i) {
    const ObjectData& o = model_.objects[i];
    // The range test comes first because the material number indexes `used` below; objects with no
    // material or a stale number are passed over.
    if (o.material < 0 || o.material >= elements || !model_.IsZoneShown(o.zone)) continue;
    if (skipAppliances && o.type == kAppliance) continue;
    used[size_t(o.material)] = 1;
  }
  for (int e = 0; e < elements; ++e)
    if (used[size_t(e)]) WriteMaterial(e);
}

void RadianceWriter::WriteSky() {
  Put("\n\n# Sky definition.\n");
  Put(s_.flags & kRadSunAngles ? GenskyAnglesLine(s_, in_.sun, in_.designSkyLux)
                               : GenskyDateLine(s_, in_.sun, in_.designSkyLux));
  Put("\n");
  Put(SkyGlow());
}

// Builds one view line of the run file. `h` and `v` are the view's two sizes: degrees for a
// perspective, scene units for a parallel view; `h` of 0 or less asks for sizes taken from the
// picture.
std::string RadianceWriter::View(const std::string& name, const Vector3D& eye, const Vector3D& target, int type,
                                 int h, int v, float fore, float aft) const {
  const double sc = double(s_.scale);
  std::string line = "view= " + name + " ";
  switch (type) {
    case 1: line += " -vtl "; break;
    case 2: line += " -vth "; break;
    case 3: line += " -vtc "; break;
    case 4: line += " -vta "; break;
    default: line += " -vtv "; break;
  }
  line += FormatInCLocale("-vp %0.3f %0.3f %0.3f ", eye.x * sc, eye.y * sc, eye.z * sc);
  line += FormatInCLocale("-vd %0.3f %0.3f %0.3f ", (target.x - eye.x) * sc, (target.y - eye.y) * sc, (target.z - eye.z) * sc);
  const Vector3D d = target - eye;
  const double distance = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
  // The up vector must not be parallel to the line of sight. When the distance exceeds its
  // vertical part by 100 model units or less, Y is up: looking 3000 down and 500 across gives
  // 3041, a difference of 41.
  line += std::fabs(distance - std::fabs(double(d.z))) <= 100.0 ? "-vu 0 1 0 " : "-vu 0 0 1 ";
  if (h > 0) line += FormatInCLocale("-vh %d -vv %d ", h, v);
  else line += FormatInCLocale("-vh %0.3f -vv %0.3f ", s_.imageWidth * 0.04, s_.imageHeight * 0.04);
  // Clipping planes of 5 or less count as unset and are left out; 2000 is written as 2.000.
  if (fore > 5.0f) line += FormatInCLocale("-vo %0.3f ", double(fore) * 0.001);
  if (aft > 5.0f) line += FormatInCLocale("-va %0.3f ", double(aft) * 0.001);
  return line + "-vs 0 -vl 0\n";
}

// Writes the control file for rad. WriteRadianceFiles calls it after the scene files, having set
// viewCount to 0, and reads the count back afterwards. If the file cannot be opened, the result's
// runFile stays empty.
void RadianceWriter::WriteRunFile(const std::string& runName, const std::string& base) {
  if (!Open(runName)) return;
  if (result_) result_->runFile = Join(folder_, runName);
  const bool zoneFiles = s_.flags & kRadZoneFiles;
  if (zoneFiles && (s_.flags & kRadMaterials)) Put("\n# Materials file.\nmaterials= mats.rad\n");
  Put("\n# Scene file.\n");
  if (zoneFiles) {
    std::string list;
    for (int z = 0; z < model_.GetZoneCount(); ++z)
      if (model_.IsZoneShown(z) && model_.zones[z].name[0] != '#') list += names_.ZoneStem(z) + ".rad ";
    Put("scene= " + list);
  } else {
    Put("scene= " + base + ".rad");
  }
  // The same test decides in WriteRadianceFiles whether sky.rad is written; the two must agree or
  // rad would look for a file that is not there.
  if (s_.skyType > 0) Put(" sky.rad");
  Put("\n");
  const double sc = double(s_.scale);
  const Vector3D& lo = in_.extentsMin;
  const Vector3D& hi = in_.extentsMax;
  Put("\n# Model extents.\n");
  // rad expects the extents in pairs by axis, low then high, not as two corners.
  Put(FormatInCLocale("ZONE = %s %0.3f %0.3f %0.3f %0.3f %0.3f %0.3f\n", s_.viewType == 1 ? "Exterior" : "Interior", lo.x * sc,
             hi.x * sc, lo.y * sc, hi.y * sc, lo.z * sc, hi.z * sc));
  Put("\n# Associated files.\n");
  Put("AMBFILE= " + base + ".amb\n");
  Put("OCTREE= " + base + ".oct\n");
  Put("\n# Misc. Paramaters.\n");
  Put(FormatInCLocale("RESOLUTION= %d %d\n", s_.imageWidth, s_.imageHeight));
  Put(FormatInCLocale("VARIABILITY= %s\nQUALITY= %s\nDETAIL= %s\n", Level(s_.variability), Level(s_.quality), Level(s_.detail)));
  Put(FormatInCLocale("INDIRECT= %d\nREPORT= 2\n", s_.indirect));
  Put(s_.flags & kRadImageIlluminance ? "\nrender= -i\n" : "\nrender= \n");
  Put("\n# View definition(s).\n");
  // Numbers the views c1, c2 and so on without gaps. The batch script rebuilds the picture names
  // from viewCount alone, so each view written must take its name here.
  auto name = [&] { return "c" + std::to_string(++s_.viewCount); };
  if (s_.flags & kRadCurrentView) {
    const Vector3D t = in_.viewTarget;
    const float W = hi.x - lo.x, D = hi.y - lo.y, H = hi.z - lo.z;
    // Cuts to whole units: 5400 at a scale of 0.001 gives 5. A size that falls to 0 makes View use
    // the picture's proportions instead.
    auto whole = [&](float v) { return int(v * s_.scale); };
    // Kinds 0 to 2 are parallel views from above, from +X and from -Y, with the eye one model
    // extent away from the target and the window as large as the model. Other kinds are a
    // perspective from the real eye.
    switch (in_.viewKind) {
      case 0: Put(View(name(), t + Vector3D{0, 0, H}, t, 1, whole(W), whole(D), 0, 0)); break;
      case 1: Put(View(name(), t + Vector3D{W, 0, 0}, t, 1, whole(D), whole(H), 0, 0)); break;
      case 2: Put(View(name(), t - Vector3D{0, D, 0}, t, 1, whole(W), whole(H), 0, 0)); break;
      default: Put(View(name(), in_.viewEye, t, 0, -1, -1, 0, 0)); break;
    }
  }
  if (s_.flags & kRadCameraViews) {
    for (int i = 0; i < model_.objects.Count(); ++i) {
      const ObjectData& o = model_.objects[i];
      // A camera needs two nodes, the eye and then the target, so the node count is tested before
      // the second is read below. Cameras in hidden zones get no view.
      if (o.type != kCamera || !(o.flags & kObjLine) || !model_.IsZoneShown(o.zone) || o.NodeCount() < 2) continue;
      const ElementRecord* el = Element(o.material);
      const float* p = el ? el->properties : nullptr;
      // A camera whose element is not found still gets a view: a perspective with the picture's
      // proportions and no clipping.
      Put(View(name(), model_.nodes[o.firstNode].position, model_.nodes[o.firstNode + 1].position,
               p ? int(p[0]) : 0, p ? int(p[3]) : 0, p ? int(p[4]) : 0, p ? p[5] : 0.0f, p ? p[6] : 0.0f));
    }
  }
  io_.CloseOutputFile("\n\n");
}

// ---- The sequences.

namespace {

std::string LowerName(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

const char kRadianceBlanksWarning[] =
    "Complex output pathnames that contains spaces are likely to cause RADIANCE some problems.\n\n"
    "Continue anyway ?";

// Tests the whole path, folders included, and counts tabs as blanks. The unsigned char keeps
// isspace defined for bytes above 127.
bool RadiancePathHasBlanks(const std::string& path) {
  for (unsigned char c : path)
    if (std::isspace(c)) return true;
  return false;
}

// Writes materials, zones, sky, run file and grid points in that order. Returns 0 when the user
// declines or cancels or when the first file or the last scene file fails; `result` may be null.
int WriteRadianceFiles(ImportExportClass& io, Model3DClass& model, RadianceExportSettings& s,
                       const RadianceExportInputs& in, const std::string& path, WorkFeedback& feedback,
                       RadianceExportResult* result) {
  // Held until the function returns, covering the number output of the whole export.
  CNumericLocale cLocale;
  if (!(in.dontAsk & kDontAskRadianceBlanks) && RadiancePathHasBlanks(path) &&
      model.ShowMessage(kRadianceBlanksWarning, MessageSink::kButtonsOkCancel, MessageSink::kIconWarning) !=
          MessageSink::kResultOk)
    return 0;
  std::string folder = path;
  GetFileDirectory(folder, 0);
  if (folder.empty()) folder = ".";
  std::string scene = path;
  StripPath(scene);
  SetFileExtension(scene, "rad", 1);
  scene = LowerName(scene);
  // Drops the four characters of ".rad" set above: "office.rad" gives "office", the stem shared by
  // the run, octree, ambient and points files.
  std::string base = scene.substr(0, scene.size() - 4);
  // The scene's own name goes into the run file and the script: keep it to
  // characters that need no quoting anywhere.
  RadianceExportResult local;
  RadianceExportResult& out = result ? *result : local;
  out = {};
  out.folder = folder;
  out.baseName = base;

  RadianceWriter w(io, model, s, in, folder);
  // Has to precede the first Open, or that file would be missing from the result's list.
  w.SetResult(&out);
  feedback.Status("Saving Radiance Files", "Please wait...");
  if (in.warn) in.warn(-1, 0);
  const bool zoneFiles = (s.flags & kRadZoneFiles) != 0;
  const bool mats = zoneFiles && (s.flags & kRadMaterials);
  if (!w.Open(mats ? "mats.rad" : scene)) {
    feedback.Status(nullptr, "");
    model.ShowErrorMessage("Could not create RAD file.\n\n" + Join(folder, mats ? "mats.rad" : scene) + "\n\n(" + io.OutputError() + ")", 0);
    return 0;
  }
  io.writtenCount = 0;
  // The run file counts upwards from here, so a count left from an earlier export would shift the
  // view names.
  s.viewCount = 0;
  // The sky lines read this in degrees, while the site holds radians; it must be set before
  // WriteSky.
  s.northAngle = float(double(in.sun.northAngle) * kDegreesPerRadian);
  w.WriteMaterials(false);
  // With zone files but no materials the scene file still exists, holding
  // only its header; without zone files everything goes into it.
  if (zoneFiles && mats) {
    io.CloseOutputFile("\n\n");
    if (s.action != kRadSubstituteZones) w.Open(scene);
  }
  const int zones = model.GetZoneCount();
  for (int z = 0; z < zones; ++z) {
    if (model.IsZoneShown(z)) {
      const std::string name = model.zones[z].name;
      const bool hash = !name.empty() && name[0] == '#';
      // The substitute action writes only shown zones whose name starts with "#", each to its own
      // file and under the name without that sign.
      if (s.action == kRadSubstituteZones) {
        if (hash && w.Open(w.Names().SubstituteFile(z))) w.WriteZone(z, CleanRadianceName(name.substr(1), "zone"));
      } else if (hash && (s.flags & kRadZoneRadFiles)) {
        // A marked zone is replaced rather than drawn: first by the user's file, else by an octree
        // already in the folder. If neither exists, the zone adds nothing to the scene.
        if (!io.IncludeUserFile(in.modelFile, in.materialsFolder, name, "rad", "#")) {
          // The instance is named by the zone, "#" and all (Radiance takes
          // it within a word), as the octree is.
          const std::string stem = w.Names().SubstituteFile(z);
          const std::string zone = stem.substr(0, stem.size() - 4), oct = zone + ".oct";
          if (FileExists(Join(folder, oct)))
            w.Put(FormatInCLocale("\n\nvoid instance %s_subst\n1 %s\n0\n0\n", zone.c_str(), oct.c_str()));
        }
      } else {
        const std::string& stem = w.Names().ZoneStem(z);
        if (zoneFiles) w.Open(stem + ".rad");
        w.WriteZone(z, stem);
      }
    }
    // The loop body runs only with at least one zone, so the division is defined; the second of
    // four zones reports 0.5.
    model.SetProgress(float(z + 1) / float(zones));
    // Checked once per zone. The file being written is abandoned, and the function returns before
    // any sky or run file is made.
    if (feedback.Cancelled()) {
      io.AbandonOutputFile();
      feedback.Status(nullptr, "");
      return 0;
    }
  }
  if (s.skyType > 0 && w.Open("sky.rad")) w.WriteSky();
  // Closes whichever file was opened last, sky.rad or the last scene or zone file, and must come
  // before WriteRunFile opens another.
  if (!io.CloseOutputFile("\n\n")) {
    feedback.Status(nullptr, "");
    model.ShowErrorMessage("Could not write the Radiance files; check the disk space.\n\n" + folder, 0);
    return 0;
  }
  if (s.action != kRadSubstituteZones && (s.flags & kRadRunFile)) w.WriteRunFile(base + ".rif", base);
  // Read only now because WriteRunFile does the counting; without a run file it stays 0.
  out.viewCount = s.viewCount;
  if (((s.flags & kRadRunFile) || s.action == kRadSubstituteZones) && s.action == kRadGridPoints) {
    feedback.Status("Saving Grid Points", "Please wait...");
    const std::string pts = Join(folder, base + ".pts");
    // A failure here is shown to the user but does not fail the export, as the scene files are
    // already complete; pointsFile then stays empty.
    if (WriteRadianceGridPoints(s, in, pts)) {
      out.pointsFile = pts;
      out.files.push_back(pts);
    } else {
      model.ShowErrorMessage("Could not create PTS file.\n\n" + pts, 0);
    }
  }
  feedback.Status(nullptr, "");
  model.SetProgress(-1.0f);
  if (in.warn && w.Warnings() == 0) in.warn(0, 0);
  return 1;
}

// Writes the shown zones and their materials to one file for oconv. Unlike WriteRadianceFiles it
// keeps the case of the name, asks nothing about blanks, writes no sky or run file and does not
// look for a cancel.
int WriteRadianceOctreeScene(ImportExportClass& io, Model3DClass& model, RadianceExportSettings& s,
                             const RadianceExportInputs& in, const std::string& path, WorkFeedback& feedback,
                             RadianceExportResult* result) {
  CNumericLocale cLocale;
  std::string folder = path;
  GetFileDirectory(folder, 0);
  if (folder.empty()) folder = ".";
  std::string scene = path;
  StripPath(scene);
  SetFileExtension(scene, "rad", 1);
  RadianceExportResult local;
  RadianceExportResult& out = result ? *result : local;
  out = {};
  out.folder = folder;
  out.baseName = scene.substr(0, scene.size() - 4);
  RadianceWriter w(io, model, s, in, folder);
  w.SetResult(&out);
  feedback.Status("Saving Radiance Octree", "");
  if (in.warn) in.warn(-1, 0);
  if (!w.Open(scene)) {
    feedback.Status(nullptr, "");
    model.ShowErrorMessage("Could not create RAD file.\n\n" + Join(folder, scene), 0);
    return 0;
  }
  io.writtenCount = 0;
  s.viewCount = 0;
  s.northAngle = float(double(in.sun.northAngle) * kDegreesPerRadian);
  // Appliance materials are included here even with material files in use.
  w.WriteMaterials(true);
  const int zones = model.GetZoneCount();
  for (int z = 0; z < zones; ++z) {
    // Zones marked with "#" are written out in full too, with no substitution.
    if (model.IsZoneShown(z)) w.WriteZone(z, w.Names().ZoneStem(z));
    model.SetProgress(float(z + 1) / float(zones));
  }
  feedback.Status(nullptr, "");
  model.SetProgress(-1.0f);
  if (!io.CloseOutputFile("\n\n")) {
    model.ShowErrorMessage("Could not write the Radiance files; check the disk space.\n\n" + folder, 0);
    return 0;
  }
  if (in.warn && w.Warnings() == 0) in.warn(0, 0);
  return 1;
}

// Writes the sensor points that the batch script feeds to rtrace: position, then direction. The
// text is built whole and written in one go, so it does not touch the export's open file.
int WriteRadianceGridPoints(const RadianceExportSettings& s, const RadianceExportInputs& in, const std::string& path) {
  CNumericLocale cLocale;
  std::string target = path;
  SetFileExtension(target, "pts", 1);
  const double sc = double(s.scale);
  // Axis 1 looks along +X, 2 along +Y, and other values along +Z, so exactly one of the three is
  // 1.
  const int dx = in.gridAxis == 1, dy = in.gridAxis == 2, dz = !dx && !dy;
  std::string text;
  // Columns run fastest within each row, and rtrace answers in the same order. Points the callback
  // refuses are skipped, so there may be fewer lines than rows times columns, and no callback
  // gives an empty file.
  for (int r = 0; r < in.gridRows; ++r)
    for (int c = 0; c < in.gridColumns; ++c) {
      Vector3D p;
      if (in.gridPoint && in.gridPoint(c, r, p))
        text += FormatInCLocale("%0.5f %0.5f %0.5f %0.5f %0.5f %0.5f\n", p.x * sc, p.y * sc, p.z * sc, double(dx), double(dy),
                       double(dz));
    }
  return WriteFileAtomically(target, text) ? 1 : 0;
}

}  // namespace olx::exchange
