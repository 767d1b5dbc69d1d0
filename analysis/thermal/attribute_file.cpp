/*
 * Lists objects' attribute values as text and saves that text. ObjectAttributesText writes its
 * header only when the first object qualifies, so an empty string means that nothing was listed.
 * SaveObjectAttributes relies on this and returns before it touches the path.
 */
#include "analysis/thermal/attribute_file.h"

#include <algorithm>

#include "analysis/thermal/export_text.h"
#include "common/atomic_file.h"
#include "common/time_text.h"
#include "model/model3d.h"

std::string ObjectAttributesText(const Model3DClass& model, const std::string& source, const std::string& modelPath,
                                 std::int64_t now) {
  ExportText t;
  bool any = false;
  // Out-of-range channels are pulled in, so Value is asked for an index from 4 to 7: a channel of
  // 5 becomes 3 and reads index 7.
  const int channel = std::clamp(int(model.valueChannel), 0, 3);
  for (int o = 0; o < model.GetObjectCount(); ++o) {
    const ObjectData& d = model.objects[o];
    if (!(d.tags & kTagValueSet) || !model.IsZoneShown(d.zone)) continue;
    if (!any) {
      t.Print("// Source:\t%s\n// Model:\t%s\n// Date:\t%s\n// Attrib:\t%s\n\n", source.c_str(), modelPath.c_str(),
              GetDateTimeText(now, 0).c_str(), model.GetValueChannelName(channel));
      any = true;
    }
    t.Print("%-5d\t%12.3f\tcentre(%7.0f, %7.0f, %7.0f)", o, double(d.Value(channel + 4)), double(d.center.x),
            double(d.center.y), double(d.center.z));
    // Both flags must be set, not just one; a reversed object's plane normal is negated before it
    // is printed.
    if ((d.flags & (kObjClosed | kObjSurface)) == (kObjClosed | kObjSurface)) {
      const Vector3D n = (d.flags & kObjReversed) ? d.plane.Normal() * -1.0f : d.plane.Normal();
      t.Print("\tnormal(%8.5f, %8.5f, %8.5f)", double(n.x), double(n.y), double(n.z));
    }
    t.Put("\n");
  }
  return t.Text();
}

AttributeFileResult SaveObjectAttributes(const Model3DClass& model, const std::string& path, const std::string& source,
                                         const std::string& modelPath, std::int64_t now) {
  const std::string text = ObjectAttributesText(model, source, modelPath, now);
  if (text.empty()) return AttributeFileResult::kNothingVisible;
  return WriteFileAtomically(path, text) ? AttributeFileResult::kWritten : AttributeFileResult::kNotWritten;
}
