// Save As in the real Skyvane window onto a file that is already there.
// A weather file named without its extension (the filter adds ".wea") is
// not replaced without the question the full name gets: answering No keeps
// the other year as it was. A monthly summary is appended to, so choosing an
// existing one asks nothing and adds one more place to it.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include "testing/test_folder.h"
#include "tools/weather/tests/support/weather_test_support.h"
#include "tools/weather/ui/skyvane_window.h"
#include "tools/weather/ui/tests/support/modal_answers.h"
#include "tools/weather/weather_data.h"

namespace {

QByteArray Read(const QString& path) {
  QFile in(path);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write(bytes);
}

// Runs Save As choosing the filter of `extension` and typing `name`; any
// question is recorded and answered with `answer`.
QStringList SaveAs(SkyvaneWindow& window, const QString& name, const char* extension,
                   QMessageBox::StandardButton answer) {
  QStringList questions;
  int shown = 0;
  weather_test::ModalAnswers answers([&](QWidget* modal) {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      if (++shown > 1) {  // back in the dialog after a question: give up
        dialog->reject();
        return;
      }
      for (const QString& f : dialog->nameFilters())
        if (f.contains(QString("*") + extension)) dialog->selectNameFilter(f);
      if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
      dialog->selectFile(name);
      // Accepted after this answer returns, so that a question the dialog
      // itself asks gets its answer too.
      QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      questions << box->text();
      box->button(answer)->click();
    } else {
      weather_test::Accept(modal);
    }
  });
  window.SaveWithDialog();
  return questions;
}

// A window holding the place `name`, and a file already at `path`.
class SaveOverExisting : public ::testing::Test {
 protected:
  void Prepare(const char* name, const QString& path, const QByteArray& contents) {
    window.show();
    std::snprintf(weather.record.name, sizeof weather.record.name, "%s", name);
    Write(path, contents);
  }
  void TearDown() override { window.close(); }

  const QString folder = QString::fromStdString(olx::testing::TestFolder());
  WeatherDataClass weather;
  SkyvaneWindow window{weather};
};

TEST_F(SaveOverExisting, AWeatherFileNamedWithoutItsExtensionIsReplacedOnlyWhenTheUserSaysSo) {
  const QString other = folder + "/other.wea";
  const QByteArray kept = "another year, kept by the user";
  Prepare("This Year", other, kept);

  QStringList asked = SaveAs(window, folder + "/other", ".wea", QMessageBox::No);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("other.wea already exists")) << asked[0].toStdString();
  EXPECT_EQ(Read(other), kept);

  asked = SaveAs(window, folder + "/other", ".wea", QMessageBox::Yes);
  ASSERT_EQ(asked.size(), 1);
  const QByteArray saved = Read(other);
  EXPECT_EQ(saved.size(), 16 + 141592);  // the signature and the whole record
  EXPECT_TRUE(saved.mid(16, 32).startsWith("This Year"));
}

TEST_F(SaveOverExisting, AnExistingMonthlySummaryIsAppendedToWithoutAQuestion) {
  const QString summary = folder + "/places.msy";
  const QByteArray first = "\n\nlocname: First Place\n   1.0\n     2\n";
  Prepare("Second Place", summary, first);

  const QStringList asked = SaveAs(window, summary, ".msy", QMessageBox::No);
  EXPECT_TRUE(asked.isEmpty()) << asked.join("|").toStdString();
  const QByteArray after = Read(summary);
  EXPECT_TRUE(after.startsWith(first));
  EXPECT_TRUE(after.mid(first.size()).startsWith("\n\nlocname: Second Place\n")) << after.toStdString();
}

}  // namespace
