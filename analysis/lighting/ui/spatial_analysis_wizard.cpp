/*
 * Builds a dialog whose choices exist twice, on four step pages and on a summary page, and copies
 * them between the two. Reaching the summary tab runs WizardToSummary and leaving it runs
 * SummaryToWizard, as do the two directions of the mode button; clicks and list picks run small
 * rule methods that enable, hide or relabel controls. The period's days sit both in the date
 * pickers and in the day sliders, and SetDays writes them together. The filling_ flag mutes the
 * tab, start date and day slider handlers while the code sets controls itself; after such a block
 * the rules are called by hand. On OK, accept reads the days from the pickers.
 */
#include "analysis/lighting/ui/spatial_analysis_wizard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "analysis/lighting/analysis_period.h"
#include "analysis/lighting/ui/wizard_tabs.h"
#include "common/calendar.h"
#include "common/widgets/numeric_edit_widgets.h"

namespace {

constexpr int kYear = 2001;  // the dates the pickers show: a year without 29 February
// Offsets of the period lists: item - offset is the period number.
constexpr int kPeriodListOffset = 8;
// Two less than the summary's offset because this list lacks "Now" and "CurrentDay". Both give the
// same number for the same period: January is item 8 there and item 6 here, so 0 either way, and
// "All Year" is 3 - 8 or 1 - 6, so -5. Adding or moving an item in PeriodNames means changing
// these offsets too.
constexpr int kDatePeriodListOffset = 6;

// One stop of the sky segments slider: its label, in Latin-1 because of the degree sign, and the
// segment size in degrees that goes to the two step fields.
struct SkyLevel {
  const char* text;
  float azimuth, altitude;
};
// Coarsest first, indexed by the slider's value. SummaryToWizard turns a typed azimuth back into a
// level with limits taken from these azimuths, so the two must change together.
constexpr SkyLevel kSkyLevels[5] = {{"Lowest: 15\xb0 x 15\xb0", 15, 15},
                                    {"Low: 10\xb0 x 10\xb0", 10, 10},
                                    {"Medium: 5\xb0 x 5\xb0", 5, 5},
                                    {"High: 4\xb0 x 3\xb0", 4, 3},
                                    {"Highest: 2\xb0 x 2\xb0", 2, 2}};

// Days count from 0: 0 is 1 January, 59 is 1 March (31 + 28 days before it) and 364 is 31
// December. Values outside that range are pulled to its ends, so the date stays within the
// pickers' range.
QDate DateOfDay(int day) { return QDate(kYear, 1, 1).addDays(std::clamp(day, 0, 364)); }

// Takes the same 0-based day as DateOfDay, but the formatter is given a count from 1, hence the +
// 1 after the clamp.
QString DayLabel(int day) {
  char text[64];
  FormatDateText(text, sizeof text, std::clamp(day, 0, 364) + 1, 0, 0, 0);
  return QString::fromLatin1(text);
}

// The tag is the button's place in its group; the period page reads it back to find the matching
// explanation. The parent widget owns the button.
QRadioButton* Radio(const char* text, int tag, QWidget* parent) {
  auto* r = new QRadioButton(QString::fromLatin1(text), parent);
  r->setProperty("tag", tag);
  return r;
}

// What each choice of the wizard pages does, shown under its button.
constexpr const char* kAnalysisExplanations[4] = {
    "Considers only surface normals and incidence angle.",
    "Considers also surface absorption for opaque objects and refractive index, transparency and shading "
    "coefficient for windows.",
    "Calculates three values for each object, it's percentage.shading, exposure and sunlight hours.",
    "Calculates daylight factors based on the area of sky visible from each object as well as the reflected "
    "component from surrounding objects."};
constexpr const char* kPeriodExplanations[3] = {"The sun's position at the date and time now set.",
                                                "Every hour of the current day.",
                                                "Every day of the period chosen below."};
constexpr const char* kTargetExplanations[2] = {"Values on the surfaces of the model's objects.",
                                                "Values at the nodes of the analysis grid."};
constexpr const char* kMaskExplanations[2] = {
    "The shading masks already calculated for each object.",
    "New shading masks from the sky segments and surface points set below."};

// The item order is a contract: the period offsets, the fixed indexes 0 to 2 used below and the
// shift of 2 between the two lists all rest on it. With "Now" and "CurrentDay" there are 20 items,
// without them 18.
QStringList PeriodNames(bool withNowAndDay) {
  QStringList names;
  if (withNowAndDay) names << "Now" << "CurrentDay";
  names << "<Custom>" << "All Year" << "Summer" << "Autumn" << "Winter" << "Spring";
  for (int m = 0; m < 12; ++m) names << QString::fromLatin1(GetMonthName(m));
  return names;
}

}  // namespace

// The settings are held by reference and written at OK, so they must outlive the dialog. Widgets
// are made first, then the starting choices are set, and the rule methods run last because they
// touch controls from several pages and the Back and Next buttons.
SpatialAnalysisWizard::SpatialAnalysisWizard(AnalysisSettings& settings, bool gridHasNodes, float latitude,
                                             QWidget* parent)
    : QDialog(parent), settings_(settings), gridHasNodes_(gridHasNodes), latitude_(latitude) {
  setObjectName("WizardSurface");
  setWindowTitle(QStringLiteral("ORIELUX - Spatial Analysis"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Calculate spatial distribution of solar attributes.")));
  auto* body = new QHBoxLayout;
  sidePanel = new WizardSidePanel;
  sidePanel->setObjectName("ImageSide");
  body->addWidget(sidePanel);
  pages = new WizardTabs;
  body->addWidget(pages, 1);
  layout->addLayout(body);

  // 1. What to calculate.
  typePage = new QWidget;
  auto* tl = new QVBoxLayout(typePage);
  tl->addWidget(new QLabel(QStringLiteral("What do you want to calculate ...")));
  const char* kinds[4] = {"&Incident Solar Radiation", "&Absorbed/Transmitted Solar Radiation",
                          "&Shading && Overshadowing", "&Daylight Availability"};
  auto* kindGroup = new QButtonGroup(typePage);
  for (int i = 0; i < 4; ++i) {
    analysis[i] = Radio(kinds[i], i, typePage);
    kindGroup->addButton(analysis[i]);
    tl->addWidget(analysis[i]);
    tl->addWidget(Explain(analysis[i], kAnalysisExplanations[i], typePage));
    // The clicked signal comes from the user and not from setChecked, so code that checks a button
    // itself has to call the page's rule afterwards.
    connect(analysis[i], &QRadioButton::clicked, this, &SpatialAnalysisWizard::AnalysisClicked);
  }
  const char* skyNames[3] = {"CIE &Overcast Sky", "BRE A&verage Sky", "CIE &Uniform Sky"};
  auto* skyGroup = new QButtonGroup(typePage);
  for (int i = 0; i < 3; ++i) {
    skies[i] = Radio(skyNames[i], i, typePage);
    skyGroup->addButton(skies[i]);
    tl->addWidget(skies[i]);
    // The sky goes to the summary at once, as WizardToSummary does not copy it. The summary list
    // is made further down, which is fine since this runs at a click and not here.
    connect(skies[i], &QRadioButton::clicked, this, [this, i] { summarySky->setCurrentIndex(i); });
  }
  tl->addStretch(1);
  pages->addTab(typePage, QStringLiteral(" Analysis "));

  // 2. Over what time.
  datePage = new QWidget;
  auto* dl = new QVBoxLayout(datePage);
  dl->addWidget(new QLabel(QStringLiteral("Over what time period ...")));
  auto* timeGroup = new QButtonGroup(datePage);
  atTime = Radio("At Current &Time", 0, datePage);
  overDay = Radio("Over Current &Day", 1, datePage);
  specified = Radio("As &Specified", 2, datePage);
  for (QRadioButton* r : {atTime, overDay, specified}) {
    timeGroup->addButton(r);
    dl->addWidget(r);
    dl->addWidget(Explain(r, kPeriodExplanations[r->property("tag").toInt()], datePage));
    connect(r, &QRadioButton::clicked, this, &SpatialAnalysisWizard::PeriodClicked);
  }
  datePeriod = new QComboBox(datePage);
  datePeriod->addItems(PeriodNames(false));
  dateFrom = new QDateEdit(datePage);
  dateTo = new QDateEdit(datePage);
  for (QDateEdit* e : {dateFrom, dateTo}) {
    e->setDisplayFormat(QStringLiteral("dd MMMM (ddd)"));
    e->setDateRange(QDate(kYear, 1, 1), QDate(kYear, 12, 31));
  }
  dl->addWidget(datePeriod);
  dl->addWidget(dateFrom);
  dl->addWidget(dateTo);
  auto* valueGroup = new QButtonGroup(datePage);
  const char* valueNames[3] = {"&Cumulative", "&Average", "&Peak"};
  for (int i = 0; i < 3; ++i) {
    values[i] = Radio(valueNames[i], i, datePage);
    valueGroup->addButton(values[i]);
    dl->addWidget(values[i]);
  }
  connect(datePeriod, qOverload<int>(&QComboBox::activated), this, [this] { PeriodListChanged(datePeriod); });
  // A start date picked by hand no longer matches a named period. Without the filling_ test,
  // SetDays would turn the period just chosen into "<Custom>" as it fills in the dates. Setting
  // the index does not emit activated, so the days are not worked out again.
  connect(dateFrom, &QDateEdit::dateChanged, this, [this] {
    if (!filling_) datePeriod->setCurrentIndex(0);  // "<Custom>"
  });
  dl->addStretch(1);
  pages->addTab(datePage, QStringLiteral(" Date/Time "));

  // 3. For what.
  forPage = new QWidget;
  auto* fl = new QVBoxLayout(forPage);
  auto* forGroup = new QButtonGroup(forPage);
  forObjects = Radio("&Model Objects", 0, forPage);
  planarOnly = new QCheckBox(QStringLiteral("&Planar Objects Only"), forPage);
  selectedOnly = new QCheckBox(QStringLiteral("&Selected Objects Only"), forPage);
  forGrid = Radio("&Analysis Grid", 1, forPage);
  full3D = new QCheckBox(QStringLiteral("Use Full &3D Extents of Analysis Grid"), forPage);
  forGroup->addButton(forObjects);
  forGroup->addButton(forGrid);
  // Braces keep the order of evaluation, so the explanations are made and laid out directly under
  // their buttons. The list's type is spelled out because radio buttons, labels and check boxes
  // share no deduced type.
  for (QWidget* w : std::initializer_list<QWidget*>{forObjects, Explain(forObjects, kTargetExplanations[0], forPage),
                                                   planarOnly, selectedOnly, forGrid,
                                                   Explain(forGrid, kTargetExplanations[1], forPage), full3D})
    fl->addWidget(w);
  for (QRadioButton* r : {forObjects, forGrid})
    connect(r, &QRadioButton::clicked, this, &SpatialAnalysisWizard::TargetClicked);
  fl->addStretch(1);
  pages->addTab(forPage, QStringLiteral(" Calculate For... "));

  // 4. Shading masks.
  masksPage = new QWidget;
  auto* ml = new QVBoxLayout(masksPage);
  auto* maskGroup = new QButtonGroup(masksPage);
  existingMasks = Radio("Use &Existing Shading Masks", 0, masksPage);
  detailedMasks = Radio("Perform &Detailed Shading Calculations", 1, masksPage);
  maskGroup->addButton(existingMasks);
  maskGroup->addButton(detailedMasks);
  maskSky = new QSlider(Qt::Horizontal, masksPage);
  maskSky->setRange(0, 4);
  maskSkyLabel = new QLabel(masksPage);
  maskAccuracy = new QSlider(Qt::Horizontal, masksPage);
  // The slider runs from coarse to fine while the summary's accuracy list runs from fine to
  // coarse, so each is 3 minus the other.
  maskAccuracy->setRange(0, 3);
  maskAccuracyLabel = new QLabel(masksPage);
  ml->addWidget(existingMasks);
  ml->addWidget(Explain(existingMasks, kMaskExplanations[0], masksPage));
  ml->addWidget(detailedMasks);
  ml->addWidget(Explain(detailedMasks, kMaskExplanations[1], masksPage));
  ml->addWidget(new QLabel(QStringLiteral("Number of Sky &Segments"), masksPage));
  ml->addWidget(maskSky);
  ml->addWidget(maskSkyLabel);
  ml->addWidget(new QLabel(QStringLiteral("Surface Shading Accuracy"), masksPage));
  ml->addWidget(maskAccuracy);
  ml->addWidget(maskAccuracyLabel);
  for (QRadioButton* r : {existingMasks, detailedMasks})
    connect(r, &QRadioButton::clicked, this, &SpatialAnalysisWizard::MaskClicked);
  connect(maskSky, &QSlider::valueChanged, this, &SpatialAnalysisWizard::SkyLevelChanged);
  connect(maskAccuracy, &QSlider::valueChanged, this, &SpatialAnalysisWizard::AccuracyLevelChanged);
  ml->addStretch(1);
  pages->addTab(masksPage, QStringLiteral(" Shading Masks "));

  // 5. The summary (the whole of expert mode).
  summaryPage = new QWidget;
  auto* sl = new QFormLayout(summaryPage);
  summaryAnalysis = new QComboBox(summaryPage);
  summaryAnalysis->addItems({"Incident Solar Radiation", "Absorbed Solar Radiation", "Shading & Overshadowing",
                             "Daylight Availability"});
  summarySky = new QComboBox(summaryPage);
  summarySky->addItems({"Overcast", "Average", "Uniform"});
  summaryFor = new QComboBox(summaryPage);
  summaryPlanar = new QCheckBox(QStringLiteral("&Planar Objects Only"), summaryPage);
  summarySelected = new QCheckBox(QStringLiteral("&Selected Objects Only"), summaryPage);
  summary3D = new QCheckBox(QStringLiteral("Full &3D Grid Analysis"), summaryPage);
  accuracy = new QComboBox(summaryPage);
  accuracy->addItems({"Full: 25 x 25 grid", "High: 10 x 10 grid", "Medium: 5 x 5 grid", "Low: 1 pt (centre)"});
  detailed = new QCheckBox(QStringLiteral("&Detailed Shading"), summaryPage);
  azimuthStep = new QLineEdit(QStringLiteral("2.0"), summaryPage);
  altitudeStep = new QLineEdit(QStringLiteral("2.0"), summaryPage);
  testPoints = new QCheckBox(QStringLiteral("&Display Test Points"), summaryPage);
  bothSides = new QCheckBox(QStringLiteral("Check &Both Sides of Surface"), summaryPage);
  updateMask = new QCheckBox(QStringLiteral("Update Existing Shading Mask"), summaryPage);
  period = new QComboBox(summaryPage);
  period->addItems(PeriodNames(true));
  value = new QComboBox(summaryPage);
  value->addItems({"Cumulative", "Average", "Peak"});
  startBar = new QSlider(Qt::Horizontal, summaryPage);
  stopBar = new QSlider(Qt::Horizontal, summaryPage);
  // Slider values are 0-based days of a 365-day year, as DateOfDay takes them.
  for (QSlider* s : {startBar, stopBar}) s->setRange(0, 364);
  startLabel = new QLabel(summaryPage);
  stopLabel = new QLabel(summaryPage);
  autoSave = new QCheckBox(QStringLiteral("Auto-save model"), summaryPage);
  sl->addRow(QStringLiteral("Analysis:"), summaryAnalysis);
  sl->addRow(QStringLiteral("Sky:"), summarySky);
  sl->addRow(QStringLiteral("For:"), summaryFor);
  sl->addRow(summaryPlanar, summarySelected);
  sl->addRow(summary3D);
  sl->addRow(QStringLiteral("Accuracy:"), accuracy);
  sl->addRow(detailed);
  sl->addRow(QStringLiteral("Azimuth:"), azimuthStep);
  sl->addRow(QStringLiteral("Altitude:"), altitudeStep);
  sl->addRow(testPoints, bothSides);
  sl->addRow(updateMask);
  sl->addRow(QStringLiteral("Period:"), period);
  sl->addRow(QStringLiteral("Value:"), value);
  sl->addRow(startLabel, startBar);
  sl->addRow(stopLabel, stopBar);
  sl->addRow(autoSave);
  connect(summaryFor, qOverload<int>(&QComboBox::activated), this, &SpatialAnalysisWizard::UpdateSummaryVisibility);
  connect(summaryAnalysis, qOverload<int>(&QComboBox::activated), this,
          &SpatialAnalysisWizard::UpdateSummaryVisibility);
  // The activated signal reports the user's picks alone, so the index changes made by the copying
  // methods do not come back here.
  connect(period, qOverload<int>(&QComboBox::activated), this, [this] { PeriodListChanged(period); });
  connect(value, qOverload<int>(&QComboBox::activated), this, [this] { PeriodListChanged(value); });
  // Any move counts, by the mouse or the keys (a drag alone left the arrow
  // keys' moves unlabelled).
  for (QSlider* s : {startBar, stopBar}) connect(s, &QSlider::valueChanged, this, [this, s] { DayTrackBarMoved(s); });
  pages->addTab(summaryPage, QStringLiteral(" Summary "));
  // Connected after the tabs are added, so adding them copies nothing. While filling_ is up, or in
  // expert mode, the handler just records the page and refreshes the buttons.
  connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
    QWidget* shown = pages->widget(index);
    // In wizard mode the summary can be edited too: leaving it carries its
    // choices back to the wizard's pages, coming to it carries theirs over.
    if (!filling_ && !expert_) {
      if (leftPage_ == summaryPage && shown != summaryPage) SummaryToWizard();
      if (shown == summaryPage) WizardToSummary();
    }
    // Recorded even when the copying is skipped, so that the next change of tab knows which page
    // it is leaving.
    leftPage_ = shown;
    UpdateButtons();
  });

  auto* buttons = new QHBoxLayout;
  modeButton = new QPushButton(QStringLiteral("Switch to E&xpert Mode"));
  back = new QPushButton(QStringLiteral("<< &Back"));
  next = new QPushButton(QStringLiteral(" &Next  >>"));
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->addWidget(modeButton);
  buttons->addStretch(1);
  buttons->addWidget(back);
  buttons->addWidget(next);
  buttons->addWidget(box);
  layout->addLayout(buttons);
  // accept is virtual, so this connection reaches the override that hands on the days.
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(back, &QPushButton::clicked, this, [this] { MovePage(-1); });
  connect(next, &QPushButton::clicked, this, [this] { MovePage(1); });
  connect(modeButton, &QPushButton::clicked, this, &SpatialAnalysisWizard::ToggleMode);

  // The choices at creation, then each page's rule once.
  filling_ = true;
  analysis[0]->setChecked(true);
  skies[0]->setChecked(true);
  specified->setChecked(true);
  values[0]->setChecked(true);
  forObjects->setChecked(true);
  existingMasks->setChecked(true);
  accuracy->setCurrentIndex(2);
  // 2 is the accuracy item set just above ("Medium: 5 x 5 grid"), which makes the slider's value
  // 1.
  maskAccuracy->setValue(3 - 2);
  maskSky->setValue(4);
  // Holds just until PrepareToShow below: WizardToSummary then sets this list to datePeriod's
  // index plus 2, that is 1 + 2 = 3, "All Year".
  period->setCurrentIndex(2);       // "<Custom>"
  datePeriod->setCurrentIndex(1);   // "All Year"
  value->setCurrentIndex(0);
  summarySky->setCurrentIndex(0);
  filling_ = false;
  // Fills the pickers, sliders and day labels for "All Year". It comes after filling_ is lowered
  // because SetDays leaves the flag down whatever it was before.
  PeriodListChanged(datePeriod);
  SkyLevelChanged();
  AccuracyLevelChanged();
  AnalysisClicked();
  PeriodClicked();
  TargetClicked();
  MaskClicked();
  PrepareToShow();
  ShadeExplanations();
}

// Makes the label and remembers it with its button for ShadeExplanations. It listens to toggled
// rather than clicked, so choices set by the code are shaded as well. The page owns the label; the
// remembered pair only points to it.
QLabel* SpatialAnalysisWizard::Explain(QRadioButton* button, const char* text, QWidget* page) {
  auto* label = new QLabel(QString::fromLatin1(text), page);
  label->setWordWrap(true);
  label->setIndent(20);
  explanations_.push_back({button, label});
  connect(button, &QRadioButton::toggled, this, &SpatialAnalysisWizard::ShadeExplanations);
  return label;
}

// Goes over all the pairs each time, since checking one button in a group unchecks another and
// both labels change colour. Each label keeps the rest of its palette.
void SpatialAnalysisWizard::ShadeExplanations() {
  for (const auto& [button, label] : explanations_) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, button->isChecked() ? palette().color(QPalette::WindowText) : ExplanationGrey());
    label->setPalette(p);
  }
}

// The reverse of DateOfDay: months are passed counting from 0, and the final - 1 brings the result
// back to days counting from 0, so 1 March gives 59.
int SpatialAnalysisWizard::DayOfDate(const QDate& date) {
  int day = date.day(), month = date.month() - 1;
  return DateToDayOfYear(&day, &month) - 1;
}

// The controls are refreshed before the base class handles the event, so a reused dialog opens
// with the present target list and on its first page.
void SpatialAnalysisWizard::showEvent(QShowEvent* event) {
  PrepareToShow();
  QDialog::showEvent(event);
}

// Rebuilds the target list, since the grid may have gained or lost its nodes since the last
// opening. filling_ stays up until the page is set, so the jump to the first page does not copy
// the summary back over the wizard's choices.
void SpatialAnalysisWizard::PrepareToShow() {
  filling_ = true;
  accuracy->setCurrentIndex(3 - maskAccuracy->value());
  // The index is saved because clear drops it. With the grid chosen (1) and its nodes now gone,
  // one item is left and the clamp gives 0; an empty list's -1 also becomes 0.
  const int kept = summaryFor->currentIndex();
  summaryFor->clear();
  summaryFor->addItem(QStringLiteral("Objects on Thermal Zones"));
  // The grid, when offered, must stay item 1: the other methods test for that index.
  if (gridHasNodes_) summaryFor->addItem(QStringLiteral("Analysis Grid"));
  forGrid->setEnabled(gridHasNodes_);
  if (!gridHasNodes_) forObjects->setChecked(true);
  summaryFor->setCurrentIndex(std::clamp(kept, 0, summaryFor->count() - 1));
  pages->setCurrentWidget(expert_ ? summaryPage : typePage);
  filling_ = false;
  if (!expert_) WizardToSummary();
  UpdateButtons();
}

// Sky, accuracy, segment sizes and days are not copied here: the sky buttons, the two mask sliders
// and SetDays write those to the summary as they change.
void SpatialAnalysisWizard::WizardToSummary() {
  detailed->setChecked(detailedMasks->isChecked());
  // The grid works with detailed shading alone, so choosing it overrides the mask choice on both
  // sides, including the one copied on the line above.
  if (forGrid->isChecked()) {
    existingMasks->setEnabled(false);
    detailedMasks->setChecked(true);
    detailed->setChecked(true);
  }
  for (int i = 0; i < 3; ++i)
    if (values[i]->isChecked()) value->setCurrentIndex(i);
  // The summary list has two more items at its head, so January, item 6 on the date page, becomes
  // item 8.
  if (atTime->isChecked()) period->setCurrentIndex(0);
  else if (overDay->isChecked()) period->setCurrentIndex(1);
  else period->setCurrentIndex(datePeriod->currentIndex() + 2);
  summaryPlanar->setChecked(planarOnly->isChecked());
  summarySelected->setChecked(selectedOnly->isChecked());
  summary3D->setChecked(full3D->isChecked());
  for (int i = 0; i < 4; ++i)
    if (analysis[i]->isChecked()) summaryAnalysis->setCurrentIndex(i);
  // Falls back to the objects when the list has no grid item.
  summaryFor->setCurrentIndex(forGrid->isChecked() && summaryFor->count() > 1 ? 1 : 0);
  UpdateSummaryVisibility();
  UpdateButtons();
}

// The reverse copy. filling_ keeps the new start date from resetting the period list to
// "<Custom>"; the four rules at the end bring enabled states and page visibility into line, as
// checking a button from code does not emit clicked.
void SpatialAnalysisWizard::SummaryToWizard() {
  filling_ = true;
  analysis[std::clamp(summaryAnalysis->currentIndex(), 0, 3)]->setChecked(true);
  skies[std::clamp(summarySky->currentIndex(), 0, 2)]->setChecked(true);
  const int p = period->currentIndex();
  if (p == 0) atTime->setChecked(true);
  else if (p == 1) overDay->setChecked(true);
  else {
    specified->setChecked(true);
    datePeriod->setCurrentIndex(p - 2);
  }
  // The list is at -1 while "Now" is chosen; the value button checked before then stays checked.
  const int v = value->currentIndex();
  if (v >= 0 && v <= 2) values[v]->setChecked(true);
  dateFrom->setDate(DateOfDay(startBar->value()));
  dateTo->setDate(DateOfDay(stopBar->value()));
  if (summaryFor->currentIndex() == 1 && forGrid->isEnabled()) forGrid->setChecked(true);
  else forObjects->setChecked(true);
  planarOnly->setChecked(summaryPlanar->isChecked());
  selectedOnly->setChecked(summarySelected->isChecked());
  full3D->setChecked(summary3D->isChecked());
  maskAccuracy->setValue(3 - std::clamp(accuracy->currentIndex(), 0, 3));
  (detailed->isChecked() ? detailedMasks : existingMasks)->setChecked(true);
  const float a = ReadControlNumber(azimuthStep);
  // Finds the level from the azimuth alone: 2 gives 4, 4 gives 3, 5 gives 2, 10 gives 1 and 15 or
  // more gives 0. If the slider moves, SkyLevelChanged rewrites both step fields: 3.5 typed with
  // the slider at 4 gives level 3, and the fields become 4.0 and 3.0.
  maskSky->setValue(a < 3.0f ? 4 : a < 5.0f ? 3 : a < 10.0f ? 2 : a < 15.0f ? 1 : 0);
  filling_ = false;
  AnalysisClicked();
  PeriodClicked();
  TargetClicked();
  MaskClicked();
}

void SpatialAnalysisWizard::UpdateSummaryVisibility() {
  const bool grid = summaryFor->currentIndex() == 1;
  summaryPlanar->setVisible(!grid);
  summarySelected->setVisible(!grid);
  summary3D->setVisible(grid);
  // The sky list and its "Sky:" label show only for daylight.
  const bool sky = summaryAnalysis->currentIndex() == 3;
  // Hiding the whole form row takes its label along, which hiding the list by itself would not do.
  if (auto* form = qobject_cast<QFormLayout*>(summaryPage->layout())) form->setRowVisible(summarySky, sky);
  summarySky->setVisible(sky);
}

// Also called by hand after the buttons are set from code. Setting the summary's index emits no
// activated signal, so its visibility rule is called explicitly.
void SpatialAnalysisWizard::AnalysisClicked() {
  int kind = 0;
  for (int i = 0; i < 4; ++i)
    if (analysis[i]->isChecked()) kind = i;
  summaryAnalysis->setCurrentIndex(kind);
  const bool daylight = kind == 3;
  for (QRadioButton* r : skies) r->setEnabled(daylight);
  // Daylight needs no period: its page is left out of Back and Next.
  pages->setTabVisible(pages->indexOf(datePage), !daylight && !expert_);
  UpdateSummaryVisibility();
  UpdateButtons();
}

void SpatialAnalysisWizard::PeriodClicked() {
  const bool custom = specified->isChecked();
  datePeriod->setEnabled(custom);
  dateFrom->setEnabled(custom);
  dateTo->setEnabled(custom);
  // A single moment has no value to choose, as with the summary's value list when its period is
  // "Now".
  for (QRadioButton* r : values) r->setEnabled(!atTime->isChecked());
}

void SpatialAnalysisWizard::TargetClicked() {
  const bool grid = forGrid->isChecked();
  // With no grid item in the list, index 1 does not exist and the list is left as it is.
  if (summaryFor->count() > 1 || !grid) summaryFor->setCurrentIndex(grid ? 1 : 0);
  full3D->setEnabled(grid);
  planarOnly->setEnabled(!grid);
  selectedOnly->setEnabled(!grid);
  // This just bars the existing masks; the switch to detailed ones is made in WizardToSummary.
  existingMasks->setEnabled(!grid);
  UpdateSummaryVisibility();
}

void SpatialAnalysisWizard::MaskClicked() {
  const bool on = detailedMasks->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{maskSky, maskSkyLabel, maskAccuracy, maskAccuracyLabel})
    w->setEnabled(on);
}

// Writes pickers, sliders and labels in one go. The labels are set here because DayTrackBarMoved
// returns at once while filling_ is up. The flag ends lowered in any case, so do not call this
// inside another block that relies on it.
void SpatialAnalysisWizard::SetDays(int first, int last) {
  filling_ = true;
  dateFrom->setDate(DateOfDay(first));
  dateTo->setDate(DateOfDay(last));
  startBar->setValue(first);
  stopBar->setValue(last);
  startLabel->setText(DayLabel(first));
  stopLabel->setText(DayLabel(last));
  filling_ = false;
}

// Serves three lists: the two period lists set the days, and the value list just records its
// choice. The latitude is read at each call, so a new one counts from the next period picked.
void SpatialAnalysisWizard::PeriodListChanged(QComboBox* list) {
  if (list == period || list == datePeriod) {
    const int offset = list == period ? kPeriodListOffset : kDatePeriodListOffset;
    int first = 0, last = 0;
    // On a false result the days stay as they were.
    if (AnalysisPeriodDays(list->currentIndex() - offset, latitude_, first, last)) SetDays(first, last);
  }
  if (list == value) {
    // A value chosen by the user is the one remembered from now on.
    if (value->currentIndex() >= 0) keptValue_ = value->currentIndex();
    return;
  }
  // Looks at the summary's period whichever period list was picked. keptValue_ starts at 8, beyond
  // the three items, so nothing is restored before a value has been remembered.
  if (period->currentIndex() != 0) {
    value->setEnabled(true);
    if (keptValue_ >= 0 && keptValue_ < value->count()) value->setCurrentIndex(keptValue_);
  } else {
    // Example: with "Peak" (2) shown, "Now" stores 2 and empties the list; picking "Summer" later
    // brings 2 back. The test keeps a second "Now" from storing the -1 of the emptied list.
    if (value->currentIndex() >= 0) keptValue_ = value->currentIndex();
    value->setCurrentIndex(-1);
    value->setEnabled(false);
  }
}

void SpatialAnalysisWizard::DayTrackBarMoved(QSlider* bar) {
  if (filling_) return;
  // Focus or a held handle marks the user's own move. Other changes just refresh the label,
  // without touching the period or the pickers.
  if (bar->hasFocus() || bar->isSliderDown()) {
    period->setCurrentIndex(2);  // "<Custom>"
    // The day the user sets here is the one OK hands on: in expert mode
    // these bars are the only dates shown, and OK reads the date pickers.
    (bar == startBar ? dateFrom : dateTo)->setDate(DateOfDay(bar->value()));
  }
  (bar == startBar ? startLabel : stopLabel)->setText(DayLabel(bar->value()));
}

// Overwrites whatever was typed in the step fields; level 3, for example, writes 4.0 and 3.0.
void SpatialAnalysisWizard::SkyLevelChanged() {
  const SkyLevel& level = kSkyLevels[std::clamp(maskSky->value(), 0, 4)];
  maskSkyLabel->setText(QString::fromLatin1(level.text));
  SetControlNumber(azimuthStep, "%0.1f", level.azimuth);
  SetControlNumber(altitudeStep, "%0.1f", level.altitude);
}

void SpatialAnalysisWizard::AccuracyLevelChanged() {
  // Slider 3 selects item 0, the full 25 x 25 grid, and slider 0 selects item 3, the single centre
  // point. The index is set first because the label takes its text from the list.
  accuracy->setCurrentIndex(3 - std::clamp(maskAccuracy->value(), 0, 3));
  maskAccuracyLabel->setText(accuracy->currentText());
}

// Hidden tabs keep their index in the tab widget, so moving by index alone could land on one of
// them.
QList<QWidget*> SpatialAnalysisWizard::VisiblePages() const {
  QList<QWidget*> shown;
  for (int i = 0; i < pages->count(); ++i)
    if (pages->isTabVisible(i)) shown << pages->widget(i);
  return shown;
}

void SpatialAnalysisWizard::MovePage(int step) {
  const QList<QWidget*> shown = VisiblePages();
  const int at = int(shown.indexOf(pages->currentWidget()));
  // The summary tab is shown in both modes, so the list holds at least one page and the upper
  // limit is not negative. For daylight the date page is missing, so Next goes from the first page
  // straight to the targets; at either end the page stays.
  const int to = std::clamp(at + step, 0, int(shown.size()) - 1);
  if (to != at && to >= 0) pages->setCurrentWidget(shown[to]);
  UpdateButtons();
}

void SpatialAnalysisWizard::UpdateButtons() {
  const QList<QWidget*> shown = VisiblePages();
  const int at = int(shown.indexOf(pages->currentWidget()));
  next->setEnabled(at >= 0 && at < int(shown.size()) - 1);
  back->setEnabled(at > 0);
}

// Hiding the current tab makes the tab widget choose another one. filling_ keeps those passing
// changes from copying choices between the pages and the summary.
void SpatialAnalysisWizard::ShowPages(bool wizard) {
  filling_ = true;
  for (QWidget* page : {typePage, forPage, masksPage}) pages->setTabVisible(pages->indexOf(page), wizard);
  // Follows the same rule as AnalysisClicked: no date page for daylight.
  pages->setTabVisible(pages->indexOf(datePage), wizard && !analysis[3]->isChecked());
  pages->setTabVisible(pages->indexOf(summaryPage), true);
  pages->setTabText(pages->indexOf(summaryPage), wizard ? QStringLiteral(" Summary ") : QStringLiteral("Calculation Summary"));
  pages->setCurrentWidget(wizard ? typePage : summaryPage);
  sidePanel->setVisible(wizard);
  back->setVisible(wizard);
  next->setVisible(wizard);
  filling_ = false;
}

void SpatialAnalysisWizard::ToggleMode() {
  if (expert_) {
    // The copy runs before the pages change, while the summary still holds the choices made in
    // expert mode. expert_ is still true here, so AnalysisClicked leaves the date page hidden and
    // ShowPages brings it back if needed.
    SummaryToWizard();
    expert_ = false;
    ShowPages(true);
    modeButton->setText(QStringLiteral("Switch to E&xpert Mode"));
  } else {
    // Copied first as well, so the summary shows the wizard's latest choices when it becomes the
    // one page.
    WizardToSummary();
    expert_ = true;
    ShowPages(false);
    modeButton->setText(QStringLiteral("Switch to &Wizard"));
  }
  UpdateButtons();
}

// The pickers are the source for both modes, so whatever changes a day on the summary has to write
// it to them too, as SetDays and DayTrackBarMoved do. Cancel does not come here and leaves the
// settings as they were.
void SpatialAnalysisWizard::accept() {
  settings_.startDay = DayOfDate(dateFrom->date());
  settings_.stopDay = DayOfDate(dateTo->date());
  QDialog::accept();
}
