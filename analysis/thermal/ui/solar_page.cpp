// The Solar Exposure page: the radiation on the selected objects for a
// day, the average day of each month, monthly totals or every hour.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "analysis/thermal/solar_page_run.h"
#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/results_pages.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "common/escape.h"
#include "common/sun_position.h"
#include "common/widgets/dialog_owner.h"
#include "model/model3d.h"

namespace olx::app {

// Builds the controls and connects them. Handlers that reach the engine or the graph run after the
// page has its context; the closing PeriodChanged call copes with an engine that is not set yet.
SolarPage::SolarPage(ResultsPageContext context) : ctx_(std::move(context)) {
  setObjectName("TabSheetSolar");
  auto* layout = new QHBoxLayout(this);
  auto* left = new QWidget(this);
  auto* grid = new QGridLayout(left);
  grid->setContentsMargins(0, 0, 0, 0);
  ComboBoxSolarPeriod = new QComboBox(left);
  ComboBoxSolarPeriod->addItems({"Single Day", "Average Daily", "Total Monthly", "Full Hourly"});
  LabelDisplay = new QLabel("Radiation Data:", left);
  ComboBoxDisplay = new QComboBox(left);
  ComboBoxDisplay->addItems({"Received", "Available", "Reflected", "Shading"});
  auto* accuracy = new QLabel("Accuracy:", left);
  ComboBoxOvershadowing = new QComboBox(left);
  ComboBoxOvershadowing->addItems({"Full (25x25)", "High (10x10)", "Medium (5x5)", "Low (1pt)", "None"});
  ComboBoxOvershadowing->setCurrentIndex(1);
  CheckBoxGround = new QCheckBox("Ground reflection", left);
  CheckBoxGround->setToolTip("Include reflected light off ground");
  CheckBoxDirect = new QCheckBox("Direct light only", left);
  CheckBoxDirect->setToolTip("Only include direct sun");
  LabelRadDate = new QLabel("1st January", left);
  LabelRadDate->setAlignment(Qt::AlignCenter);
  TrackBarRadDate = new QSlider(Qt::Horizontal, left);
  // Positions are days of the year counted from 0, as in the engine's graph day, while GetDateText
  // is given the day counted from 1. Position 31 is therefore passed as day 32, the 1st of
  // February.
  TrackBarRadDate->setRange(0, 364);
  TrackBarRadDate->setPageStep(7);
  TrackBarRadDate->setToolTip("(Hold down Control key to update results)");
  ButtonRadSearch = new QPushButton("Search Data For", left);
  ButtonRadClimate = new QPushButton("Climate Data...", left);
  ButtonRadCalculate = new QPushButton("&Recalculate", left);
  auto* help = new QPushButton("?", left);
  help->setFixedWidth(28);
  grid->addWidget(ComboBoxSolarPeriod, 0, 0, 1, 2);
  grid->addWidget(LabelDisplay, 1, 0);
  grid->addWidget(ComboBoxDisplay, 1, 1);
  grid->addWidget(accuracy, 2, 0);
  grid->addWidget(ComboBoxOvershadowing, 2, 1);
  grid->addWidget(CheckBoxGround, 3, 0);
  grid->addWidget(CheckBoxDirect, 3, 1);
  grid->addWidget(LabelRadDate, 4, 0, 1, 2);
  grid->addWidget(TrackBarRadDate, 5, 0, 1, 2);
  grid->addWidget(ButtonRadSearch, 6, 0);
  grid->addWidget(ButtonRadClimate, 6, 1);
  grid->addWidget(ButtonRadCalculate, 7, 0);
  grid->addWidget(help, 7, 1, Qt::AlignRight);
  grid->setRowStretch(8, 1);
  MemoRad = new QPlainTextEdit(this);
  MemoRad->setObjectName("MemoRad");
  MemoRad->setReadOnly(true);
  MemoRad->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoRad->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(left);
  layout->addWidget(MemoRad, 1);

  connect(ButtonRadCalculate, &QPushButton::clicked, this, [this] { Recalculate(); });
  connect(help, &QPushButton::clicked, this, [this] { ctx_.window->ShowHelp(); });
  connect(ComboBoxSolarPeriod, &QComboBox::currentIndexChanged, this, [this] { PeriodChanged(); });
  connect(ComboBoxDisplay, &QComboBox::currentIndexChanged, this, [this] { PeriodChanged(); });
  // The activated signal comes only from the user's choice, so filling the box in PageShown
  // doesn't write a level back into the model. currentIndexChanged would do so.
  connect(ComboBoxOvershadowing, &QComboBox::activated, this, [this](int i) { OvershadowingChanged(i); });
  // The graph titles follow the box as it stands, not as at the last run.
  connect(CheckBoxDirect, &QCheckBox::toggled, this, [this](bool on) {
    // This also fires when PageShown sets the box from the model's option, which keeps the graph
    // form in step with it.
    if (ctx_.window) Graph().form.directOnly = on;
  });
  connect(TrackBarRadDate, &QSlider::valueChanged, this, [this](int v) {
    // filling_ is set while the page itself moves the slider, so only the user's moves reach
    // DateMoved.
    if (!filling_) DateMoved(v);
  });
  connect(ButtonRadClimate, &QPushButton::clicked, this, [this] {
    // The graph is redrawn only when a climate was loaded; an unset hook or a result of false
    // leaves it as it is.
    if (ctx_.window->Host().loadClimate && ctx_.window->Host().loadClimate()) Graph().Redraw();
  });
  connect(ButtonRadSearch, &QPushButton::clicked, this, [this] {
    // The menu opens beside the button: in a button 100 pixels wide topRight() is x 99, so the
    // menu's corner is at x 100, one pixel above the button's top.
    ctx_.window->MenuSearch->popup(ButtonRadSearch->mapToGlobal(ButtonRadSearch->rect().topRight() + QPoint(1, -1)));
  });
  PeriodChanged();
}

// Fills the controls from the engine and the model, which may have changed while another page was
// in front.
void SolarPage::PageShown() {
  ThermalAnalysisClass& e = ctx_.engine();
  Model3DClass& m = e.Model();
  ctx_.window->solarWarningMarker = false;
  // Without this flag setValue would run DateMoved, which resets the result state and redraws, or
  // starts a calculation if Ctrl happens to be down.
  filling_ = true;
  TrackBarRadDate->setValue(e.GraphDay());
  filling_ = false;
  LabelRadDate->setText(QString::fromLatin1(e.Sun().GetDateText(e.GraphDay() + 1, 0, 0, 0)));
  // Either of the two solar codes is kept, so a return to the page shows the same kind of graph; a
  // code from another page becomes the single day.
  if (e.graphCode != kGraphSolarDay && e.graphCode != kGraphSolarYear) e.graphCode = kGraphSolarDay;
  // The model stores the opposite of the box: the option being set means no ground reflection.
  CheckBoxGround->setChecked(!m.IsOption2Set(kOpt2NoGroundReflection));
  CheckBoxDirect->setChecked(m.IsOption2Set(kOpt2DirectOnly));
  // Turns the stored precision back into a row of the box, using limits that lie between the
  // values OvershadowingChanged stores. 0.25 is below 0.3 and gives row 2, 0.5 is below 0.6 and
  // gives row 1, and 1.0 passes both and leaves row 0. The negative single point value has to be
  // tested before the other limits, which it would also meet.
  const float precision = e.OvershadowingPrecision();
  int item = 0;
  // With overshadowing off the stored precision doesn't count, whatever its value.
  if (!m.IsOption2Set(kOpt2Overshadowing)) item = 4;
  else if (precision < 0.0f) item = 3;
  else if (precision < 0.3f) item = 2;
  else if (precision < 0.6f) item = 1;
  ComboBoxOvershadowing->setCurrentIndex(item);
  if (e.graphMaximum > 2000.0f) e.graphMaximum = 1000.0f;
  // The label was given a date above; for the yearly periods this call puts "Entire Year" back.
  PeriodChanged();
  Graph().SetGraphExtents();
}

// Follows a day set elsewhere through the engine. The slider moves under filling_, so the change
// isn't sent round the pages again and nothing is redrawn here.
void SolarPage::DateChanged() {
  ThermalAnalysisClass& e = ctx_.engine();
  filling_ = true;
  TrackBarRadDate->setValue(e.GraphDay());
  filling_ = false;
  LabelRadDate->setText(QString::fromLatin1(e.Sun().GetDateText(e.GraphDay() + 1, 0, 0, 0)));
}

void SolarPage::PeriodChanged() {
  // An index of -1, no selection, counts as the single day, in agreement with Recalculate, which
  // raises it to 0.
  const bool day = ComboBoxSolarPeriod->currentIndex() <= 0;
  // The engine hook is tested because the constructor calls this method too. The date comes from
  // the slider, not from the engine's graph day.
  if (day && ctx_.engine) {
    LabelRadDate->setText(QString::fromLatin1(ctx_.engine().Sun().GetDateText(TrackBarRadDate->value() + 1, 0, 0, 0)));
  } else {
    LabelRadDate->setText("Entire Year");
  }
  // The day controls and the choice of radiation data exclude each other: a single day needs a
  // date, the yearly periods need the kind of data.
  TrackBarRadDate->setVisible(day);
  ButtonRadSearch->setVisible(day);
  ComboBoxDisplay->setVisible(!day);
  LabelDisplay->setVisible(!day);
}

// Writes the chosen accuracy into the model's option and the engine's precision. "None" clears
// only the option and leaves the last precision in place; a row outside 0 to 4 changes nothing.
void SolarPage::OvershadowingChanged(int item) {
  ThermalAnalysisClass& e = ctx_.engine();
  // In the order of the box's first four rows. PageShown's limits depend on these values, so a new
  // level needs a limit there as well.
  static const float kPrecision[4] = {1.0f, 0.5f, 0.25f, -1.0f};
  if (item >= 0 && item < 4) {
    e.Model().SetOption2(kOpt2Overshadowing, 1);
    e.OvershadowingPrecision() = kPrecision[item];
  } else if (item == 4) {
    e.Model().SetOption2(kOpt2Overshadowing, 0);
  }
}

void SolarPage::DateMoved(int position) {
  ThermalAnalysisClass& e = ctx_.engine();
  // The engine's day is set first, because the label and the other page's DateChanged read it from
  // there.
  e.SetGraphDay(position);
  LabelRadDate->setText(QString::fromLatin1(e.Sun().GetDateText(e.GraphDay() + 1, 0, 0, 0)));
  for (int p : {kPageThermal})
    if (ResultsPage* page = ctx_.window->Page(p)) page->DateChanged();
  // The day is shared, but only the page in front may recalculate or redraw the graph.
  if (ctx_.window->ActivePage() != kPageSolar) return;
  // The context's hook, when set, takes the place of the real keyboard. The query reads the keys
  // as they are now, not as of the last event handled.
  const Qt::KeyboardModifiers mods = ctx_.modifiers ? ctx_.modifiers() : QGuiApplication::queryKeyboardModifiers();
  if (mods & Qt::ControlModifier) {
    Recalculate();
  } else {
    // The state is reset before the redraw, so the graph is not drawn with the state of a run made
    // for the previous day.
    e.resultState = 0;
    Graph().Redraw();
  }
}

bool SolarPage::Recalculate() {
  // The run's warning box, climate question and weather file dialog stand
  // over the results window the user pressed the button in (the main
  // window is not brought over it while they are up), and the window is in
  // front and active when the run is done.
  const QPointer<QWidget> form = window();
  const ScopedDialogOwner owner(form);
  // Read before the run, since a dialog opened by the run takes the activation away.
  const bool wasActive = form->isActiveWindow();
  // Runs on each return below, the cancelled one included. The QPointer becomes null if the window
  // is destroyed during the run, and a window that is hidden by then is not brought back.
  const auto backInFront = qScopeGuard([form, wasActive] {
    if (!wasActive || !form || !form->isVisible()) return;
    form->raise();
    form->activateWindow();
  });
  ThermalAnalysisClass& e = ctx_.engine();
  ResultsGraph& g = Graph();
  // The box may show a level the user never picked, such as the one set at construction, so the
  // shown level is stored before each run.
  OvershadowingChanged(ComboBoxOvershadowing->currentIndex());
  SolarPageInput in;
  in.period = std::max(0, ComboBoxSolarPeriod->currentIndex());
  in.displayKind = std::max(0, ComboBoxDisplay->currentIndex());
  in.groundReflection = CheckBoxGround->isChecked();
  in.directOnly = CheckBoxDirect->isChecked();
  in.periodText = ComboBoxSolarPeriod->currentText().toStdString();
  g.form.directOnly = in.directOnly;
  g.form.solarPeriod = in.period;
  // The run gets the address of the window's flag, so its value lasts from one run to the next
  // until PageShown clears it.
  in.warningMarker = &ctx_.window->solarWarningMarker;
  // With no program to ask, the answer is yes; otherwise anything but OK refuses.
  in.confirm = [this](const std::string& text) {
    return !ctx_.program ||
           ctx_.program->Messages().Show(text, kSetOkCancel, kKindWarning, kResultOk) == kResultOk;
  };
  // The place line is taken after the climate check: the run may load
  // the climate it names.
  in.locationTitleNow = [&g] {
    // The graph code is changed only while the title is made and then put back, so the graph's own
    // kind is not affected.
    const int saved = g.engine.graphCode;
    g.engine.graphCode = kGraphSolarDay;  // the title's direct-only rule applies to the solar codes
    GraphContext c = MakeGraphContext(g);
    std::string title = GetLocationTitle(c);
    g.engine.graphCode = saved;
    return title;
  };
  // A single day hides the data box, so the graph form keeps its earlier kind.
  if (in.period > 0) g.form.displayKind = in.displayKind;
  // Clears the drawing and sets up the axes and legend before the day columns are added. For a
  // maximum of 1000 the legend runs from 0 to 1000 and its third value is 10.
  in.startYear = [&g] {
    GraphContext c = MakeGraphContext(g);
    g.drawing.ClearBackground(c.BackgroundColour());
    g.drawing.SetBackgroundMode(BK_TRANSPARENT);
    g.SetGraphExtents();
    g.legend.SetRange(0.0f, g.engine.graphMaximum, g.engine.graphMaximum * 0.01f, 10);
  };
  // Adds one day's column and shows it at once, so the graph grows while the run goes on.
  in.dayDone = [&g](int day, const SolarExposureResult& record) {
    GraphContext c = MakeGraphContext(g);
    DrawSolarDayColumn(c, day, record);
    g.drawing.UpdateControl();
  };
  SolarPageResult r;
  {
    // Held in its own block, so the guard has ended before the results are shown and the program
    // is told that the calculation is over.
    CalculationGuard guard;
    r = RunSolarExposurePage(e, e.Sun(), in);
  }
  // A cancelled run leaves the text, the hint and the graph's extents alone and doesn't report an
  // ended calculation.
  if (r.cancelled) return false;
  if (r.written) {
    SetMemoLines(MemoRad, r.lines);
    g.form.hint = r.hint;
  }
  g.SetGraphExtents();
  if (ctx_.program) ctx_.program->CalculationEnded();
  if (TrackBarRadDate->isVisible()) TrackBarRadDate->setFocus();
  // An aborted run also returns false, but unlike a cancelled one it has shown the lines it wrote.
  return !r.aborted;
}

}  // namespace olx::app
