// The Material Costs and Resource Consumption pages.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "analysis/thermal/cost_tables.h"
#include "analysis/thermal/resource_run.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "commands/program_interface.h"
#include "libraries/element_library.h"
#include "common/calendar.h"
#include "common/escape.h"
#include "common/evaluator.h"
#include "common/file_helpers.h"
#include "common/time_text.h"
#include "common/widgets/dialog_owner.h"
#include "model/model3d.h"

namespace olx::app {

namespace {

// The fixed font and the lack of wrapping keep the columns of the tables in line. The parent owns
// the memo.
QPlainTextEdit* PageMemo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  return memo;
}

// The position in this list is the month number from 0 that DayChanged hands to the calendar, so
// the order has to stay as it is.
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

}  // namespace

// --- Material costs.

CostsPage::CostsPage(ResultsPageContext context) : ctx_(std::move(context)) {
  setObjectName("TabSheetCosts");
  auto* layout = new QHBoxLayout(this);
  auto* left = new QWidget(this);
  auto* v = new QVBoxLayout(left);
  v->setContentsMargins(0, 0, 0, 0);
  ComboBoxCost = new QComboBox(left);
  // The item's index becomes the cost type and later indexes kCostTypeNames, so the box has to be
  // filled in that order and with nothing put in between.
  for (const char* t : kCostTypeNames) ComboBoxCost->addItem(t);
  ComboBoxComponent = new QComboBox(left);
  for (const char* t : kComponentNames) ComboBoxComponent->addItem(t);
  ButtonCostCalculate = new QPushButton("&Recalculate", left);
  ButtonListMaterials = new QPushButton("&Full Material List", left);
  auto* help = new QPushButton("?", left);
  v->addWidget(ComboBoxCost);
  v->addWidget(ComboBoxComponent);
  v->addWidget(ButtonCostCalculate);
  v->addWidget(ButtonListMaterials);
  v->addWidget(help);
  v->addStretch(1);
  MemoCosts = PageMemo(this, "MemoCosts");
  layout->addWidget(left);
  // The stretch gives the memo whatever width the controls leave over.
  layout->addWidget(MemoCosts, 1);
  connect(ButtonCostCalculate, &QPushButton::clicked, this, [this] { Recalculate(); });
  connect(ButtonListMaterials, &QPushButton::clicked, this, [this] { ListMaterials(); });
  connect(help, &QPushButton::clicked, this, [this] { ctx_.window->ShowHelp(); });
  // The activated signal comes from a choice by the user and not from setCurrentIndex, so code may
  // set a box without starting these handlers.
  connect(ComboBoxCost, &QComboBox::activated, this, [this] { CostTypeChanged(); });
  connect(ComboBoxComponent, &QComboBox::activated, this, [this] { ComponentChanged(); });
}

// Arriving from another graph clears what that graph left behind; coming back while the costs are
// still the current graph keeps them. The test therefore has to precede the assignment of
// graphCode further down.
void CostsPage::PageShown() {
  ThermalAnalysisClass& e = ctx_.engine();
  if (e.graphCode != kGraphCosts) {
    // No cost results of its own: the block and the elements' counted
    // quantities start at nothing, and the cost type redraws nothing
    // until the page is recalculated.
    e.graph->Clear();
    e.resultState = 0;
    if (LibraryClass* lib = e.links.elements)
      for (int k = 0; k < lib->GetCount(); ++k)
        for (int p : {ElementProp::kTally1, ElementProp::kTally2, ElementProp::kTally3}) lib->SetElementProperty(k, p, 0.0f);
  }
  e.graphCode = kGraphCosts;
  // The captions are taken over even though no table is written here, so the graph is labelled
  // with the current choices before its extents are set.
  Graph().form.costTypeText = ComboBoxCost->currentText().toStdString();
  Graph().form.componentText = ComboBoxComponent->currentText().toStdString();
  Graph().SetGraphExtents();
}

// Both checks come before the form is touched: if either fails, the memo and the graph stay as
// they were.
void CostsPage::Recalculate() {
  const ScopedDialogOwner owner(window());  // its boxes stand over the results window
  ThermalAnalysisClass& e = ctx_.engine();
  if (!e.CheckAdjacencies(1)) return;
  if (!e.CalcMaterialCosts(-1)) return;
  // Stored first because ComponentChanged takes the cost type from the form and not from the box.
  // An empty selection has index -1 and becomes 0.
  Graph().form.costType = std::max(0, ComboBoxCost->currentIndex());
  ComponentChanged();
  Graph().SetGraphExtents();
}

void CostsPage::CostTypeChanged() {
  ThermalAnalysisClass& e = ctx_.engine();
  // Nothing is redrawn for another page's graph or before there are results.
  if (e.graphCode != kGraphCosts || e.resultState == 0) return;
  Graph().form.costType = std::max(0, ComboBoxCost->currentIndex());
  Graph().form.costTypeText = ComboBoxCost->currentText().toStdString();
  // With the first component chosen the memo keeps its text and the graph alone follows the new
  // cost type.
  if (ComboBoxComponent->currentIndex() > 0) ComponentChanged();
  Graph().Redraw();
}

// Rebuilds the table and the graph from the cost type held in the form and the component shown in
// the box. Callers that change the cost type must put it in the form beforehand.
void CostsPage::ComponentChanged() {
  ThermalAnalysisClass& e = ctx_.engine();
  ResultsGraph& g = Graph();
  // Keeps the index into kCostTypeNames between 0 and 4, since it is used two lines further on
  // without another check.
  g.form.costType = std::clamp(g.form.costType, 0, 4);
  g.form.component = std::max(0, ComboBoxComponent->currentIndex());
  g.form.costTypeText = kCostTypeNames[g.form.costType];
  g.form.componentText = ComboBoxComponent->currentText().toStdString();
  CostTableInput in;
  in.costType = g.form.costType;
  in.component = g.form.component;
  in.modelPath = e.links.modelPath;
  in.dateText = GetDateTimeText(0, 0);
  SetMemoLines(MemoCosts, CostTable(e, g.library, in));
  g.Redraw();
}

void CostsPage::ListMaterials() {
  ThermalAnalysisClass& e = ctx_.engine();
  // The library is dereferenced below, so without one the memo is left alone. The list replaces
  // the memo's text but changes neither the form nor the graph.
  if (!Graph().library) return;
  CostTableInput in;
  in.modelPath = e.links.modelPath;
  in.dateText = GetDateTimeText(0, 0);
  SetMemoLines(MemoCosts, FullMaterialList(e, *Graph().library, in));
}

// --- Resource consumption.

ResourcePage::ResourcePage(ResultsPageContext context) : ctx_(std::move(context)) {
  setObjectName("TabSheetResources");
  auto* layout = new QHBoxLayout(this);
  auto* left = new QWidget(this);
  auto* grid = new QGridLayout(left);
  grid->setContentsMargins(0, 0, 0, 0);
  ComboBoxResource = new QComboBox(left);
  for (const char* k : kResourceKindNames) ComboBoxResource->addItem(k);
  auto* label = new QLabel("Display from/to rates:", left);
  EditFrom = new QLineEdit("1st", left);
  EditFrom->setToolTip("From day.");
  ComboBoxFrom = new QComboBox(left);
  ComboBoxFrom->setToolTip("From month.");
  ComboBoxTo = new QComboBox(left);
  ComboBoxTo->setToolTip("To month.");
  for (const char* m : kMonths) ComboBoxFrom->addItem(m), ComboBoxTo->addItem(m);
  // Index 11 is December. Together with the texts "1st" and "31st" and January as the first item,
  // the page starts with the whole year.
  ComboBoxTo->setCurrentIndex(11);
  EditTo = new QLineEdit("31st", left);
  EditTo->setToolTip("To day.");
  auto spin = [left](const char* text) {
    auto* b = new QToolButton(left);
    b->setText(text);
    return b;
  };
  QToolButton* fromDown = spin("<");
  QToolButton* fromUp = spin(">");
  QToolButton* toDown = spin("<");
  QToolButton* toUp = spin(">");
  CheckBoxHVAC = new QCheckBox("Heating/Cooling Loads", left);
  CheckBoxAppliances = new QCheckBox("Appliance Objects", left);
  CheckBoxSpeakers = new QCheckBox("Speaker Objects", left);
  CheckBoxLights = new QCheckBox("Light Objects", left);
  CheckBoxCumulative = new QCheckBox("Show Cumulative Graph", left);
  CheckBoxCO2 = new QCheckBox("Show Energy as CO2", left);
  // The three kinds of object start ticked, while the heating and cooling loads stay out until the
  // user asks for them.
  for (QCheckBox* c : {CheckBoxAppliances, CheckBoxSpeakers, CheckBoxLights}) c->setChecked(true);
  // The doubled ampersand shows as one; the single one marks the shortcut letter.
  ButtonCosts = new QPushButton("Energy &Costs && Schedules...", left);
  ButtonCosts->setToolTip("Display cost settings dialog.");
  ButtonResourcesCalculate = new QPushButton("&Recalculate", left);
  auto* help = new QPushButton("?", left);
  grid->addWidget(ComboBoxResource, 0, 0, 1, 4);
  grid->addWidget(label, 1, 0, 1, 4);
  grid->addWidget(fromDown, 2, 0);
  grid->addWidget(EditFrom, 2, 1);
  grid->addWidget(fromUp, 2, 2);
  grid->addWidget(ComboBoxFrom, 2, 3);
  grid->addWidget(toDown, 3, 0);
  grid->addWidget(EditTo, 3, 1);
  grid->addWidget(toUp, 3, 2);
  grid->addWidget(ComboBoxTo, 3, 3);
  grid->addWidget(CheckBoxHVAC, 4, 0, 1, 2);
  grid->addWidget(CheckBoxAppliances, 4, 2, 1, 2);
  grid->addWidget(CheckBoxSpeakers, 5, 0, 1, 2);
  grid->addWidget(CheckBoxLights, 5, 2, 1, 2);
  grid->addWidget(CheckBoxCumulative, 6, 0, 1, 2);
  grid->addWidget(CheckBoxCO2, 6, 2, 1, 2);
  grid->addWidget(ButtonCosts, 7, 0, 1, 4);
  grid->addWidget(ButtonResourcesCalculate, 8, 0, 1, 3);
  grid->addWidget(help, 8, 3);
  grid->setRowStretch(9, 1);
  MemoResources = PageMemo(this, "MemoResources");
  layout->addWidget(left);
  layout->addWidget(MemoResources, 1);
  connect(ButtonResourcesCalculate, &QPushButton::clicked, this, [this] { Recalculate(); });
  connect(help, &QPushButton::clicked, this, [this] { ctx_.window->ShowHelp(); });
  connect(ComboBoxResource, &QComboBox::activated, this, [this] { ResourceChanged(); });
  connect(ButtonCosts, &QPushButton::clicked, this, [this] {
    // The callback is optional, and without it the button does nothing.
    if (ctx_.costSettings) ctx_.costSettings();
  });
  // The arrows pass a step of one day back or forward. The boxes and fields pass 0, which means
  // reading the same day again.
  connect(fromDown, &QToolButton::clicked, this, [this] { FromChanged(-1); });
  connect(fromUp, &QToolButton::clicked, this, [this] { FromChanged(1); });
  connect(toDown, &QToolButton::clicked, this, [this] { ToChanged(-1); });
  connect(toUp, &QToolButton::clicked, this, [this] { ToChanged(1); });
  connect(ComboBoxFrom, &QComboBox::activated, this, [this] { FromChanged(0); });
  connect(ComboBoxTo, &QComboBox::activated, this, [this] { ToChanged(0); });
  // Calling setText does not emit editingFinished, so DayChanged can rewrite the field without
  // being called again.
  connect(EditFrom, &QLineEdit::editingFinished, this, [this] { FromChanged(0); });
  connect(EditTo, &QLineEdit::editingFinished, this, [this] { ToChanged(0); });
}

// Reads a day field and its month box, moves the day by step, then writes the result back to the
// field and into the engine's range.
void ResourcePage::DayChanged(QLineEdit* edit, QComboBox* combo, int step, bool setCombo, bool isStart) {
  ThermalAnalysisClass& e = ctx_.engine();
  ExpressionEvaluator evaluator;
  // "1st" reads as 1: the evaluator takes the leading number.
  std::string text = edit->text().toStdString();
  std::size_t digits = 0;
  // Stops at the first character that is neither a digit nor a space, so "31st" yields 31 and
  // "10+5" yields 10. A text that starts otherwise goes to the evaluator whole.
  while (digits < text.size() && (std::isdigit(static_cast<unsigned char>(text[digits])) || text[digits] == ' '))
    ++digits;
  const double read = digits ? evaluator.EvaluateText(text.substr(0, digits)) : evaluator.EvaluateText(text);
  // A result that is not finite counts as the first day. The fraction is cut before the step is
  // added, so 4.8 with a step of 1 gives 5.
  int day = int(std::isfinite(read) ? std::trunc(read) : 1.0) + step;
  int month = combo->currentIndex();
  // Day and month are passed by address, and the month box below is given the month as this call
  // leaves it.
  const int dayOfYear = DateToDayOfYear(&day, &month);
  char ordinal[32];
  FormatDateText(ordinal, sizeof ordinal, dayOfYear, -1, 0, 0);
  edit->setText(QString::fromLatin1(ordinal));
  // The calendar counts days from 1 and the engine from 0, so 1 January is stored as 0.
  if (isStart) e.startDay = dayOfYear - 1;
  else e.endDay = dayOfYear - 1;
  if (setCombo) combo->setCurrentIndex(month);
}

// A step other than 0 also allows the month box to be changed; after a plain reading the box stays
// as the user set it.
void ResourcePage::FromChanged(int step) { DayChanged(EditFrom, ComboBoxFrom, step, step != 0, true); }
void ResourcePage::ToChanged(int step) { DayChanged(EditTo, ComboBoxTo, step, step != 0, false); }

// Releases the scale lock and reads both ends of the range again, so the engine's days agree with
// the fields whichever way the page was reached.
void ResourcePage::ResourceChanged() {
  ctx_.engine().scaleLock = 0;
  FromChanged(0);
  ToChanged(0);
}

void ResourcePage::PageShown() {
  ThermalAnalysisClass& e = ctx_.engine();
  ResultsGraph& g = Graph();
  // Results of another graph are dropped, along with the hint that named their subject, and the
  // scale starts from a fixed maximum. Returning to this page's own graph keeps them.
  if (e.graphCode != kGraphResources) {
    e.graph->Clear();
    e.resultState = 0;
    g.form.hint.clear();
    e.graphMaximum = 10000.0f;
  }
  // Has to run before the extents are set, as it puts the date range into the engine.
  ResourceChanged();
  e.graphCode = kGraphResources;
  g.SetGraphExtents();
}

// Collects the controls into one input, runs the calculation and shows its lines. Returns false
// when the run did not take place, leaving the memo and the form's captions as they were.
bool ResourcePage::Recalculate() {
  const ScopedDialogOwner owner(window());  // its boxes stand over the results window
  ThermalAnalysisClass& e = ctx_.engine();
  ResultsGraph& g = Graph();
  ResourceInput in;
  in.kind = std::max(0, ComboBoxResource->currentIndex());
  in.hvac = CheckBoxHVAC->isChecked();
  in.appliances = CheckBoxAppliances->isChecked();
  in.speakers = CheckBoxSpeakers->isChecked();
  in.lights = CheckBoxLights->isChecked();
  in.cumulative = CheckBoxCumulative->isChecked();
  in.co2 = CheckBoxCO2->isChecked();
  in.modelName = e.links.modelPath.empty() ? std::string("Untitled") : e.links.modelPath;
  ResourceResult r;
  {
    // The inner braces end the guard's life before the memo, the graph and the program are told of
    // the result.
    CalculationGuard guard;
    r = RunResourceConsumption(e, e.Sun(), in, g.form.resourceStoredKind);
  }
  if (!r.ran) return false;
  // If the engine's stored graph is not a resource one after the run, the kind goes back to -1,
  // and the next run is not handed a kind that no longer matches.
  if (e.storedGraphCode != kGraphResources) g.form.resourceStoredKind = -1;
  g.form.displayKind = in.kind;
  g.form.co2Tag = in.co2 ? 1 : 0;
  g.form.hint = ComboBoxResource->currentText().toStdString();
  SetMemoLines(MemoResources, r.lines);
  g.SetGraphExtents();
  // Comes last, so the page already shows the new figures when the program is notified.
  if (ctx_.program) ctx_.program->CalculationEnded();
  return true;
}

}  // namespace olx::app
