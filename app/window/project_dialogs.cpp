/*
 * Builds three dialogs in code and carries values between their controls and the project, the
 * model or a set of choices. LoadControls fills a dialog and StoreControls writes it back, with
 * bad list positions caught on loading. The project dialog stores on every close and writes just
 * what was edited, so it tracks changes from the moment it was loaded. The other two store through
 * their accept button. Texts pass between Qt and the project as Latin-1, and the Part L and
 * project dialogs share fields of ProjectInfo.
 */
#include "app/window/project_dialogs.h"

#include "commands/message_catalogue.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <span>

#include "commands/widgets/dialog_form.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "common/widgets/window_place_widget.h"
#include "model/model3d.h"
#include "model/project_info.h"

namespace olx::app {
namespace {

// Latin-1 maps each byte to one character. Going through c_str() ends the text at its first zero
// byte.
QString ToQt(const std::string& s) { return QString::fromLatin1(s.c_str()); }
// The text cut to what the model file's field holds.
std::string Field(const QLineEdit* e, std::size_t capacity) {
  // One byte is held back for the closing zero: a field of 32 bytes keeps at most 31 characters.
  // Latin-1 has one byte per character, so the cut cannot split one.
  std::string s = e->text().toLatin1().toStdString();
  if (s.size() > capacity - 1) s.resize(capacity - 1);
  return s;
}
QStringList Items(std::span<const char* const> texts) {
  QStringList items;
  for (const char* t : texts) items << t;
  return items;
}
QComboBox* BuildingTypes() { return NamedList("ComboBoxBuildingType", Items(kBuildingTypes)); }

}  // namespace

// Builds the controls without filling them; ShowModal calls LoadControls first. A caller that
// shows the dialog another way has to load it itself, or closing it would compare against nothing
// that was loaded.
ProjectInfoDialog::ProjectInfoDialog(ProjectInfo& info, Model3DClass& model, QWidget* parent)
    : QDialog(parent), info_(info), model_(model) {
  setObjectName(orielux_settings::kProjectInfoPlace.name);  // the form keeps its place under its own name
  setWindowTitle("ORIELUX: Project Information");
  auto* layout = new QVBoxLayout(this);
  // Wrapped, the heading stays whole however narrow the dialog is made.
  auto* heading = new QLabel("Quality assurance and project-specific details.");
  heading->setWordWrap(true);
  layout->addWidget(heading);
  auto* form = new QFormLayout;
  name_ = NamedEdit("EditJobName");
  reference_ = NamedEdit("EditJobReference");
  client_ = NamedEdit("EditJobClient");
  type_ = BuildingTypes();
  notes_ = new QPlainTextEdit;
  notes_->setObjectName("MemoJobNotes");
  // Tab types a tab into the notes instead of moving on to the next control.
  notes_->setTabChangesFocus(false);
  form->addRow("Project &Title:", name_);
  form->addRow("Job/&Reference No.:", reference_);
  form->addRow("&User/Client:", client_);
  form->addRow("&Building Type:", type_);
  form->addRow("&Notes:", notes_);
  layout->addLayout(form);
  show_ = new QCheckBox("&Display on open.");
  show_->setObjectName("CheckBoxShow");
  show_->setToolTip("Show this dialog whenever file is opened");
  auto* close = new QPushButton("&Close");
  close->setObjectName("ButtonClose");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // `activated` comes from the user's choice and not from setCurrentIndex, so filling the list in
  // LoadControls does not count as a change.
  connect(type_, &QComboBox::activated, this, [this] { typeChanged_ = true; });
  helpButton_ = new QPushButton("&Help");
  helpButton_->setObjectName("ButtonHelp");
  helpButton_->setVisible(false);
  connect(helpButton_, &QPushButton::clicked, this, [this] {
    if (help_) help_(kHelpTopic);
  });
  // The check box on a row of its own: beside the buttons its text was cut
  // in a narrow dialog.
  layout->addWidget(show_);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(helpButton_);
  row->addWidget(close);
  layout->addLayout(row);
  // At least 280 by 225, and never smaller than its labels need; it opens
  // at its designed 445 by 255 (a stored place with a size replaces it).
  setMinimumSize(layout->minimumSize().expandedTo(QSize(280, 225)));
  // expandedTo takes the larger value of each side. If the labels need 460 by 200, the minimum
  // becomes 460 by 225 and the opening size 460 by 255.
  resize(QSize(445, 255).expandedTo(minimumSize()));
  RestoreWindowPlacement(orielux_settings::kProjectInfoPlace.name, this, orielux_settings::kProjectInfoPlace.defaultText,
                         Qt::NoModifier);
}

void ProjectInfoDialog::LoadControls() {
  name_->setText(ToQt(info_.jobName));
  reference_->setText(ToQt(info_.reference));
  client_->setText(ToQt(info_.client));
  notes_->setPlainText(ToQt(info_.notes));
  // A building type outside the list selects nothing. It stays untouched in the model unless the
  // user picks an entry, because StoreControls goes by typeChanged_ and not by the index.
  type_->setCurrentIndex(model_.buildingType >= 0 && model_.buildingType < kBuildingTypeCount ? model_.buildingType : -1);
  show_->setChecked(model_.IsOptionSet(kOptionShowProjectInfo));
  showLoaded_ = show_->isChecked();
  // The marks are cleared after the controls are filled, so that StoreControls sees just the edits
  // made from here on.
  for (QLineEdit* e : {name_, reference_, client_}) e->setModified(false);
  notes_->document()->setModified(false);
  typeChanged_ = false;
}

// Runs on every close through done(). It leaves the change marks cleared, so a second call without
// new edits writes no text, notes or building type again.
void ProjectInfoDialog::StoreControls() {
  if (typeChanged_) model_.buildingType = type_->currentIndex();
  // Compared with the state that was loaded, not with the model: an unchanged box leaves the
  // option alone even if something else set it while the dialog was open.
  if (show_->isChecked() != showLoaded_) model_.SetOption(kOptionShowProjectInfo, show_->isChecked() ? 1 : 0);
  showLoaded_ = show_->isChecked();
  // Gathered before the marks are cleared further down; read after that point it would always be
  // false and the model would not be marked changed.
  const bool edited = name_->isModified() || reference_->isModified() || client_->isModified() ||
                      notes_->document()->isModified() || typeChanged_;
  // Only what the user edited is stored: the editors do not give back every
  // byte they were given (a no-break space comes back as a blank, a lone
  // carriage return as a new line), and the project may have changed under
  // the dialog (File > New while it was open).
  if (name_->isModified()) info_.jobName = Field(name_, sizeof JobPayloadHeader::jobName);
  if (reference_->isModified()) info_.reference = Field(reference_, sizeof JobPayloadHeader::reference);
  if (client_->isModified()) info_.client = Field(client_, sizeof JobPayloadHeader::client);
  bool notesEdited = false;
  if (notes_->document()->isModified()) {
    // The raw text keeps no-break spaces; its paragraph marks are new lines.
    QString text = notes_->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
    const std::string notes = text.toLatin1().toStdString();
    // A document can be marked modified and still hold its old text, as when a letter is typed and
    // deleted again. The texts are therefore compared, and before the stored notes are replaced,
    // so that notesChanged is called for a real difference.
    notesEdited = notes != info_.notes;
    info_.notes = notes;
  }
  for (QLineEdit* e : {name_, reference_, client_}) e->setModified(false);
  notes_->document()->setModified(false);
  typeChanged_ = false;
  if (edited) model_.SetModified(1);
  // The notes may hold the model script: it runs only once the user allows
  // it (the notice), never because this dialog closed.
  if (notesEdited && notesChanged) notesChanged();
  SaveWindowPlacement(orielux_settings::kProjectInfoPlace.name, this);
}

// Gives 1 when closed with the Close button and 2 when dismissed with Esc or the window's own
// close. The edits are stored in both cases, so 2 does not mean they were dropped.
int ProjectInfoDialog::ShowModal() {
  LoadControls();
  if (parentWidget()) CentreControlOn(parentWidget(), this);
  return exec() == QDialog::Accepted ? 1 : 2;
}

// QDialog brings accept and reject together here, so one override covers every way of closing.
// Storing comes before the base call, which hides the dialog and sends its finished signals: the
// placement is saved from a dialog still on screen, and listeners find the new values in place.
void ProjectInfoDialog::done(int result) {
  StoreControls();
  QDialog::done(result);
}

void ProjectInfoDialog::SetHelp(std::function<void(const std::string&)> show) {
  help_ = std::move(show);
  // An empty function hides the button again, so the click handler's own check matters just for a
  // click sent by code.
  helpButton_->setVisible(bool(help_));
}

// --- Part L ---------------------------------------------------------------

PartLDialog::PartLDialog(ProjectInfo& info, Model3DClass& model, PartLChoices& choices, QWidget* parent)
    : QDialog(parent), info_(info), model_(model), choices_(choices) {
  // The controls stay empty until LoadControls is called; the constructor does not call it, unlike
  // that of NatHersDialog.
  setObjectName("DlgPartL");
  setWindowTitle("ORIELUX: UK Part-L Analysis");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Check compliance with some UK Building Regulations."));
  auto* form = new QFormLayout;
  name_ = NamedEdit("EditJobName");
  reference_ = NamedEdit("EditJobReference");
  client_ = NamedEdit("EditJobClient");
  description_ = NamedEdit("EditJobDescription");
  type_ = BuildingTypes();
  form->addRow("Project &Title:", name_);
  form->addRow("Job/&Reference No.:", reference_);
  form->addRow("&User/Client:", client_);
  form->addRow("&Building Type:", type_);
  form->addRow("Run &Description", description_);
  layout->addLayout(form);
  // One option: the bit it has in PartLChoices::options, its caption and its tool tip.
  struct Box {
    int32_t bit;
    const char* text;
    const char* hint;
  };
  // The first two entries must stay first: their clicks are connected by position below, and
  // UpdateEnabling reads them as boxes_[0] and boxes_[1]. The others are found by their bit and
  // may change places among themselves. The count of 7 has to match boxes_ in the class.
  static const Box kBoxes[7] = {
      {kPartLDomestic, "ADL&1 - Domestic", "As per Approved Document L1"},
      {kPartLCommercial, "ADL&2 - Commercial", "As per Approved Document L2"},
      {kPartLElemental, "Include &Elemental Method", "Applies to both L1 and L2"},
      {kPartLTargetU, "Include &Target U-Value", "Only applies to L1"},
      {kPartLNotional, "Include &Notional Building", "Only applies to L2"},
      {kPartLSolarGains, "Include Solar &Gains", "Only applies to L2"},
      {kPartLSolarZones, "Display Solar &Zones", ""},
  };
  for (int i = 0; i < 7; ++i) {
    boxes_[i] = new QCheckBox(kBoxes[i].text);
    boxes_[i]->setToolTip(kBoxes[i].hint);
    // The bit travels with the box as a property, so loading, storing and Option() need no second
    // table.
    boxes_[i]->setProperty("bit", kBoxes[i].bit);
    layout->addWidget(boxes_[i]);
  }
  // `clicked` is not sent by setChecked, which is why LoadControls calls UpdateEnabling itself.
  connect(boxes_[0], &QCheckBox::clicked, this, &PartLDialog::UpdateEnabling);
  connect(boxes_[1], &QCheckBox::clicked, this, &PartLDialog::UpdateEnabling);
  fuel_ = NamedList("ComboBoxFuel", Items(kFuelNames));
  sedbuk_ = NamedEdit("EditSedbuk");
  auto* more = new QFormLayout;
  more->addRow("&Fuel:", fuel_);
  database_ = new QPushButton("!");
  database_->setObjectName("SpeedButtonDatabase");
  database_->setToolTip("Search boiler efficiency database...");
  // Wide enough for three marks and 8 pixels more, in the button's own font, so that the button
  // stays small beside the edit.
  database_->setFixedWidth(database_->fontMetrics().horizontalAdvance("!!!") + 8);
  connect(database_, &QPushButton::clicked, this, [this] {
    if (openAddress) openAddress(kBoilerDatabase);
  });
  auto* sedbukRow = new QHBoxLayout;
  sedbukRow->addWidget(sedbuk_, 1);
  sedbukRow->addWidget(database_);
  // A row of two widgets gets no buddy from the form: the caption's mark
  // would show as text.
  auto* sedbukLabel = new QLabel("&SEDBUK (%):");
  sedbukLabel->setBuddy(sedbuk_);
  more->addRow(sedbukLabel, sedbukRow);
  layout->addLayout(more);
  helpButton_ = new QPushButton("&Help");
  helpButton_->setObjectName("ButtonHelp");
  helpButton_->setVisible(false);
  connect(helpButton_, &QPushButton::clicked, this, [this] {
    if (help_) help_(kHelpTopic);
  });
  layout->addWidget(helpButton_, 0, Qt::AlignLeft);
  // The values are stored from this button; there is no override of done() here that would store
  // them on other ways of closing.
  AddAcceptRow(this, layout, "&Generate", [this] { StoreControls(); });
  // The default opens the address with the desktop's handler. The button looks up openAddress at
  // the moment of the click, so an owner may replace it after construction.
  openAddress = [](const std::string& address) { QDesktopServices::openUrl(QUrl(QString::fromStdString(address))); };
}

void PartLDialog::SetHelp(std::function<void(const std::string&)> show) {
  help_ = std::move(show);
  helpButton_->setVisible(bool(help_));
}

// Finds a box by its option bit, or null when no box carries it. UpdateEnabling uses the result
// unchecked, so the bits it asks for must stay in kBoxes.
QCheckBox* PartLDialog::Option(int32_t bit) const {
  for (QCheckBox* b : boxes_)
    if (b->property("bit").toInt() == bit) return b;
  return nullptr;
}

void PartLDialog::LoadControls() {
  name_->setText(ToQt(info_.jobName));
  reference_->setText(ToQt(info_.reference));
  client_->setText(ToQt(info_.client));
  description_->setText(ToQt(info_.description));
  type_->setCurrentIndex(model_.buildingType >= 0 && model_.buildingType < kBuildingTypeCount ? model_.buildingType : -1);
  for (QCheckBox* b : boxes_) b->setChecked((choices_.options & b->property("bit").toInt()) != 0);
  // An unknown fuel falls back to the first entry, whereas an unknown building type above shows
  // none.
  fuel_->setCurrentIndex(choices_.fuel >= 0 && choices_.fuel < kFuelCount ? choices_.fuel : 0);
  // One decimal is shown: an efficiency of 86.52 appears as 86.5.
  SetControlNumberText(sedbuk_, "%0.1f", choices_.sedbuk);
  // Needed after the boxes are set, since setting them by code does not run the click connections.
  UpdateEnabling();
}

// Target U-Value follows the domestic box; Notional Building and Solar Gains follow the commercial
// one. The elemental method and the solar zones are left enabled whatever is checked. Only the
// enabling changes here, not the check marks.
void PartLDialog::UpdateEnabling() {
  Option(kPartLTargetU)->setEnabled(boxes_[0]->isChecked());
  Option(kPartLNotional)->setEnabled(boxes_[1]->isChecked());
  Option(kPartLSolarGains)->setEnabled(boxes_[1]->isChecked());
}

// Writes back all four texts whether or not they were edited, each cut to its field. The choices
// are replaced as a whole, and the model is marked changed here for a new building type.
void PartLDialog::StoreControls() {
  info_.jobName = Field(name_, sizeof JobPayloadHeader::jobName);
  info_.reference = Field(reference_, sizeof JobPayloadHeader::reference);
  info_.client = Field(client_, sizeof JobPayloadHeader::client);
  info_.description = Field(description_, sizeof JobPayloadHeader::description);
  if (type_->currentIndex() != model_.buildingType) {
    model_.buildingType = type_->currentIndex();
    model_.SetModified(1);
  }
  // Built from zero, so the result holds exactly the bits of the checked boxes; a bit without a
  // box is not carried over.
  int32_t options = 0;
  // A disabled box keeps its check mark, which is stored too.
  for (QCheckBox* b : boxes_)
    if (b->isChecked()) options |= b->property("bit").toInt();
  choices_.options = options;
  // With no entry selected the index is -1, which is stored as the first fuel.
  choices_.fuel = fuel_->currentIndex() >= 0 ? fuel_->currentIndex() : 0;
  choices_.sedbuk = ReadControlNumber(sedbuk_);
}

// --- NatHERS --------------------------------------------------------------

NatHersDialog::NatHersDialog(NatHersChoices& choices, QWidget* parent) : QDialog(parent), choices_(choices) {
  setObjectName("DlgExport_NAT");
  setWindowTitle("ORIELUX: File Conversion...");
  auto* layout = new QVBoxLayout(this);
  climate_ = NamedList("ComboBoxClimate", Items(kNatHersZones));
  auto* form = new QFormLayout;
  form->addRow("Climate Data:", climate_);
  layout->addLayout(form);
  description_ = new QCheckBox("Include building description");
  description_->setObjectName("CheckBoxDescription");
  layout->addWidget(description_);
  // A question's place here is its bit in NatHersChoices::answers, so reordering the texts would
  // give saved answers another meaning. Several texts occur twice; the place alone tells them
  // apart.
  static const char* const kQuestions[kNatHersQuestionCount] = {
      "Are living areas separated by doors ?", "Are there appertures on opposite sides for cross-ventilation ?",
      "Is there a stairwell open to heated areas ?", "Are there ceiling fans in the living areas ?",
      "Are there ceiling fans in the bedrooms ?", "Fixed wall or ceiling vents ?", "Exhaust fan w/o damper ?",
      "Weather stripping ?", "Vented downlights ?", "Vented skylight ?", "Fixed wall or ceiling vents ?",
      "Exhaust fan w/o damper ?", "Weather stripping ?", "Vented downlights ?", "Vented skylight ?"};
  auto* zoning = new QGroupBox(" Zoning Details ");
  auto* zoningLayout = new QVBoxLayout(zoning);
  auto* infiltration = new QGroupBox(" Infiltration ");
  auto* infiltrationLayout = new QVBoxLayout(infiltration);
  for (int i = 0; i < kNatHersQuestionCount; ++i) {
    questions_[i] = new QCheckBox(kQuestions[i]);
    (i < 10 ? zoningLayout : infiltrationLayout)->addWidget(questions_[i]);
  }
  layout->addWidget(zoning);
  layout->addWidget(infiltration);
  // Saving takes the controls as they stand and leaves choices_ alone, so the defaults can be
  // written without accepting the dialog.
  QPushButton* save = SaveDefaultButton(this, "&Save as Default", [this] { SaveDefaults(); });
  save->setToolTip("Save current settings as startup defaults");
  AddAcceptRow(this, layout, "OK", [this] { StoreControls(); }, save);
  // The controls are filled here, so the dialog is ready to show; they need loading again if the
  // choices change later.
  LoadControls();
}

void NatHersDialog::LoadControls() {
  // Zones count from 1 and the list from 0: zone 5 selects index 4. A zone outside the range falls
  // back to index 12, the entry of zone 13.
  climate_->setCurrentIndex(choices_.zone >= 1 && choices_.zone <= kNatHersZoneCount ? choices_.zone - 1 : 12);
  description_->setChecked(choices_.description != 0);
  // Bit i answers question i: answers of 5, binary 101, check questions 0 and 2 and clear the
  // rest.
  for (int i = 0; i < kNatHersQuestionCount; ++i) questions_[i]->setChecked((choices_.answers >> i) & 1);
}

// The reverse of LoadControls, without touching choices_: index 4 gives zone 5, and checked
// questions 0 and 2 give answers of 5. The answer bits are added to a new NatHersChoices, so it
// has to start with none set.
NatHersChoices NatHersDialog::Read() const {
  NatHersChoices c;
  c.zone = climate_->currentIndex() + 1;
  c.description = description_->isChecked() ? 1 : 0;
  for (int i = 0; i < kNatHersQuestionCount; ++i)
    if (questions_[i]->isChecked()) c.answers |= int32_t(1) << i;
  return c;
}

void NatHersDialog::StoreControls() { choices_ = Read(); }

// Returns what WriteSetting gave. The user is told just when that is above zero and an owner has
// set `confirm`, so a failed write passes without a message here and the caller must look at the
// result.
int NatHersDialog::SaveDefaults() {
  const int written = WriteSetting(orielux_settings::kNatData, FormatNatHersDefaults(Read()));
  if (written > 0 && confirm) confirm(ConfirmationText("NatHERS", 1));
  return written;
}

}  // namespace olx::app
