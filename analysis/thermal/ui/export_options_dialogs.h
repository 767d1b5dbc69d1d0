#pragma once
// The option dialogs of the HTB2 and EnergyPlus exports: the files of the
// set (or the definitions and reports of the input file), the run's dates
// shown in the year 2001, the pre-run days and the launch afterwards. OK
// stores the controls in the settings record; "Save as Default" writes
// them as the start-up values ("HTB2_Data", "EP_Data") without changing the
// record.
#include <QDialog>

#include <functional>
#include <string>

#include "analysis/thermal/energyplus_export.h"
#include "analysis/thermal/htb2_export.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListWidget;

namespace olx::app {

// A day of the year 0..364 as a date of 2001, and back.
QDate DayToDate2001(int day);
int DateToDay(const QDate& date);

class Htb2OptionsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit Htb2OptionsDialog(HTB2ExportSettings& settings, QWidget* parent = nullptr);
  void LoadControls();
  // OK: the controls into the settings.
  void ApplyControls();
  // "Save as Default": 1 when written (then confirmed).
  int SaveDefaults();

  QCheckBox* Box(int bit) const;
  QCheckBox* GroupMasks() const { return groups_; }
  QDateEdit* Start() const { return start_; }
  QDateEdit* Stop() const { return stop_; }
  QLineEdit* PreRun() const { return preRun_; }

  std::function<void(const std::string& text)> confirm;
  std::function<void(const std::string& topic)> help;

 private:
  HTB2ExportSettings& s_;
  QCheckBox* groups_;
  QDateEdit* start_;
  QDateEdit* stop_;
  QLineEdit* preRun_;
};

class EnergyPlusOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit EnergyPlusOptionsDialog(EnergyPlusOptions& options, QWidget* parent = nullptr);
  void LoadControls();
  void ApplyControls();
  int SaveDefaults();
  // The option word of the controls alone.
  int ControlFlags() const;

  QCheckBox* Box(int bit) const;
  QListWidget* Reports() const { return reports_; }
  QDateEdit* Start() const { return start_; }
  QDateEdit* Stop() const { return stop_; }
  QLineEdit* PreRun() const { return preRun_; }

  std::function<void(const std::string& text)> confirm;
  std::function<void(const std::string& topic)> help;

 private:
  EnergyPlusOptions& o_;
  QListWidget* reports_;
  QDateEdit* start_;
  QDateEdit* stop_;
  QLineEdit* preRun_;
};

// Modal over the parent: 0 cancelled, 1 the settings taken.
int RunHtb2OptionsDialog(HTB2ExportSettings& settings, QWidget* parent,
                         const std::function<void(const std::string&)>& help = {}, const std::function<void(const std::string&)>& confirm = {});
int RunEnergyPlusOptionsDialog(EnergyPlusOptions& options, QWidget* parent,
                               const std::function<void(const std::string&)>& help = {}, const std::function<void(const std::string&)>& confirm = {});

}  // namespace olx::app
