/*
 * Collects an offset and a number of objects for each axis, turns them into a request and runs it
 * on the model. The button and any direct caller share one path: CreateArray calls ReadRequest,
 * passes the result to RunLinearArray and tells the done callback unless the run was refused.
 */
#include "panels/widgets/linear_array_box.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "common/length_units.h"
#include "common/numeric_edit.h"
#include "model/model3d.h"
#include "panels/widgets/numeric_edit_keys.h"

LinearArrayBox::LinearArrayBox(Model3DClass& model, std::function<void(const LinearArrayResult&)> done,
                               QWidget* parent)
    : QGroupBox(" Linear Array ", parent), model_(model), done_(std::move(done)) {
  setObjectName("GroupBoxLinearArray");
  auto* form = new QFormLayout(this);
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  for (int a = 0; a < 3; ++a) {
    // The starting entries are no offset and a count of one on each axis.
    offsets_[a] = new QLineEdit("0.0", this);
    offsets_[a]->setObjectName(QString("EditArray") + kAxes[a]);
    counts_[a] = new QLineEdit("1", this);
    counts_[a]->setObjectName(QString("EditNumber") + kAxes[a]);
    SetNumericEditKeys(offsets_[a], NumericEditKeys::kDistance);
    SetNumericEditKeys(counts_[a], NumericEditKeys::kCount);
    form->addRow(QString("%1 offset:").arg(kAxes[a]), offsets_[a]);
    form->addRow("Number of objects:", counts_[a]);
  }
  group_ = new QCheckBox("Group array", this);
  group_->setObjectName("CheckBoxGroup1");
  form->addRow(group_);
  button_ = new QPushButton("Create Array", this);
  button_->setObjectName("ButtonArray");
  form->addRow(button_);
  connect(button_, &QPushButton::clicked, this, [this] { CreateArray(); });
}

LinearArrayRequest LinearArrayBox::ReadRequest() const {
  LinearArrayRequest r;
  float d[3];
  for (int a = 0; a < 3; ++a) {
    const std::string offset = offsets_[a]->text().toStdString();
    const float mm = ParseLengthText(GlobalLengthUnits, offset);
    // An unusable offset becomes 0 and does not stop the run: with X unusable, Y at 2000 mm and Z
    // at 0, the request carries (0, 2000, 0).
    d[a] = IsUsableLength(mm) ? mm : 0.0f;
    r.counts[a] = EvaluateNumber(counts_[a]->text().toStdString());
  }
  r.offset = Vector3D(d[0], d[1], d[2]);
  r.group = group_->isChecked();
  return r;
}

LinearArrayResult LinearArrayBox::CreateArray() {
  const LinearArrayResult result = RunLinearArray(model_, ReadRequest());
  // A refused run is reported only through the return value. The callback may be empty, and
  // calling an empty std::function would throw.
  if (!result.refused && done_) done_(result);
  return result;
}
