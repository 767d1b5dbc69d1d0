#pragma once
// Choosing one place of a location library (.LOC) and the parts of it to
// load. The seven choices live in the weather data between uses.
#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QListWidget;
class WeatherDataClass;

class LocationBox : public QDialog {
  Q_OBJECT

 public:
  explicit LocationBox(QWidget* parent = nullptr);

  void SetPlaces(const std::vector<std::string>& places);
  // The check boxes from and back into the weather data's load choices.
  void SetChoices(const WeatherDataClass& weather);
  void StoreChoices(WeatherDataClass& weather) const;
  // The selected place, or -1.
  int SelectedPlace() const;
  QListWidget* List() const { return list_; }
  QCheckBox* Choice(int part) const { return checks_[part]; }

 private:
  QListWidget* list_ = nullptr;
  QCheckBox* checks_[7] = {};
};

// Lists the library's places, lets the user choose one and its parts, and
// loads it: 1 when a place was loaded, else 0 (a library that cannot be read
// is reported and loads nothing). The choices are kept whatever the answer.
int ShowLocationLibrary(QWidget* parent, WeatherDataClass& weather, const std::string& path);
