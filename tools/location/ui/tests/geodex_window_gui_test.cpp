#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/dde_client.h"
#include "common/dde_frame.h"
#include "common/dde_server.h"
#include "common/file_dialog.h"
#include "common/settings.h"
#include "testing/eventually.h"
#include "testing/file_contents.h"
#include "testing/special_files.h"
#include "testing/test_folder.h"
#include "common/widgets/help_window.h"
#include "tools/location/country_file.h"
#include "tools/location/ui/geodex_about_box.h"
#include "tools/location/ui/geodex_window.h"
#include "tools/location/ui/world_map_view.h"

namespace {

QString DataFolder() { return QString(ORIELUX_SOURCE_DATA_DIR) + "/location"; }

int RowNamed(const GeodexWindow& window, const std::string& name) {
  for (std::size_t i = 0; i < window.Rows().size(); ++i)
    if (window.Rows()[i].name == name) return int(i);
  return -1;
}

TEST(GeodexWindow, FindsPlacesListsThemAndMarksTheChosenOneOnTheMap) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  window.show();
  window.SetSearchText("pert");
  window.RunSearch();
  const int perth = RowNamed(window, "PERTH, WESTERN AUSTRALIA, AU");
  ASSERT_GE(perth, 0);
  QTreeWidgetItem* item = window.ResultList()->topLevelItem(perth);
  EXPECT_EQ(item->text(3), "+8.0 hrs");
  EXPECT_EQ(item->text(1), "-31.95");
  const QImage before = window.Map()->Image().copy();
  window.SelectRow(perth);
  const QImage marked = window.Map()->Image().copy();
  EXPECT_NE(before, marked);
  // The mark is drawn by exclusive-or: moving it away restores the map.
  window.SelectRow(0);
  window.SelectRow(perth);
  EXPECT_EQ(window.Map()->Image(), marked);
  // The pointer over Perth names it; over the open sea it reads the position.
  const QPointF at = window.Map()->PixelOf(-31.95, 115.86);
  QTest::mouseMove(window.Map(), at.toPoint());
  EXPECT_TRUE(window.StatusText(1).startsWith("PERTH") || window.StatusText(1).contains("PERTH"));
  QTest::mouseMove(window.Map(), window.Map()->PixelOf(-40.0, -140.0).toPoint());
  EXPECT_TRUE(window.StatusText(1).startsWith("Lat: -40.")) << window.StatusText(1).toStdString();
}

// The map's mouse through the window. "By Name": a click away from every
// listed place does nothing; a click near one selects and marks it; held
// down, the pointer selects the place it passes. "By Position": a click near
// a place puts its position in the search text with a radius of 1; a click
// away from every place searches round the clicked point with the search
// radius. A double-click sends the selected place, and the list's copy items
// put it on the clipboard.
TEST(GeodexWindow, TheMapsMouseSelectsSearchesAndSends) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  window.resize(720, 700);
  window.show();
  QApplication::processEvents();
  window.SetSearchText("perth");
  window.RunSearch();
  ASSERT_GE(RowNamed(window, "PERTH, WESTERN AUSTRALIA, AU"), 0);
  WorldMapView* map = window.Map();
  const QPoint atPerth = map->PixelOf(-31.95, 115.86).toPoint();
  const QPoint atSea = map->PixelOf(-45.0, -140.0).toPoint();
  auto selected = [&window]() -> const PlaceRow* {
    const QList<QTreeWidgetItem*> items = window.ResultList()->selectedItems();
    if (items.isEmpty()) return nullptr;
    const int row = window.ResultList()->indexOfTopLevelItem(items.front());
    return row >= 0 && row < int(window.Rows().size()) ? &window.Rows()[size_t(row)] : nullptr;
  };
  auto nearPerth = [](const PlaceRow* row) {
    return row && row->name.find("PERTH") != std::string::npos && std::fabs(row->latitude + 31.95) < 1.0 &&
           std::fabs(row->longitude - 115.86) < 1.0;
  };
  QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, atSea);
  EXPECT_EQ(selected(), nullptr);
  EXPECT_EQ(map->Highlight(), -1);
  EXPECT_EQ(window.ResultList()->topLevelItemCount(), int(window.Rows().size()));  // no search ran
  QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, atPerth);
  ASSERT_TRUE(nearPerth(selected()));
  EXPECT_EQ(map->Highlight(), int(selected() - window.Rows().data()));
  window.ResultList()->clearSelection();
  QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, atSea);
  QTest::mouseMove(map, atPerth);
  EXPECT_TRUE(nearPerth(selected())) << "held down, the pointer picks the place it passes";
  QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, atPerth);
  // The hint names the place under the pointer at once, and goes away from it.
  EXPECT_EQ(QToolTip::text().toStdString(), selected()->name);
  QTest::mouseMove(map, atSea);
  ASSERT_EVENTUALLY_WITHIN(!QToolTip::isVisible(), 2000);

  // A double-click on the map sends the selected place: here to nobody.
  ASSERT_NE(window.StatusText(0), kNoServerStatus);
  QTest::mouseDClick(map, Qt::LeftButton, Qt::NoModifier, atPerth);
  EXPECT_EQ(window.StatusText(0), kNoServerStatus);

  // The list's copy items take the selected place.
  const PlaceRow chosen = *selected();
  QMenu* results = window.ResultsMenu(window.ResultList());
  for (QAction* a : results->actions())
    if (a->text() == "C&opy (Tab Delimited)") a->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), RowCopyText(chosen, true));
  for (QAction* a : results->actions())
    if (a->text() == "&Copy (Coma Delimted)") a->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), RowCopyText(chosen, false));
  delete results;

  // Clearing the list takes the places and the mark off the map.
  QMenu* clearing = window.ResultsMenu(window.ResultList());
  for (QAction* a : clearing->actions())
    if (a->text() == "C&lear Seach List") a->trigger();
  delete clearing;
  EXPECT_EQ(window.ResultList()->topLevelItemCount(), 0);
  EXPECT_EQ(map->Highlight(), -1);
  QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, atPerth);
  EXPECT_EQ(selected(), nullptr);
  window.RunSearch();

  window.SetByPosition(true);
  QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, atPerth);
  ASSERT_TRUE(nearPerth(selected()));
  EXPECT_EQ(window.SearchEdit()->text().toStdString(),
            selected()->LatitudeText() + ", " + selected()->LongitudeText() + ", 1");
  // Away from every listed place: a search round the point (Nairobi).
  const QPoint atNairobi = map->PixelOf(-1.29, 36.82).toPoint();
  const QPointF clicked = map->PointAt(atNairobi);
  ASSERT_LT(FindNearestRow(window.Rows(), clicked.y(), clicked.x(), 5.0), 0);
  QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, atNairobi);
  EXPECT_EQ(window.SearchEdit()->text(), QString::asprintf("%0.2f, %0.2f, 5.00", clicked.y(), clicked.x()));
  ASSERT_FALSE(window.Rows().empty());
  for (const PlaceRow& row : window.Rows()) {
    EXPECT_LE(std::fabs(row.latitude - clicked.y()), 5.01) << row.name;
    EXPECT_LE(std::fabs(row.longitude - clicked.x()), 5.01) << row.name;
  }
}

// The map picks a listed place when the pointer's squared distance from it
// in degrees is below the search radius (5): within about 2.24 degrees.
TEST(GeodexWindow, TheMapPicksAPlaceWithinTheSquareRootOfTheRadius) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  const QString data = QString::fromStdString(olx::testing::TestFolder()) + "/one-place.dat";
  olx::testing::WriteText(data.toStdString(), "0.000 20.000 EQUATOR PLACE\n");
  window.UseDatabase(data);
  window.resize(720, 700);
  window.show();
  QApplication::processEvents();
  window.SetSearchText("equator");
  window.RunSearch();
  ASSERT_EQ(RowNamed(window, "EQUATOR PLACE"), 0);
  WorldMapView* map = window.Map();
  const struct {
    double longitude;
    bool picked;
  } cases[] = {{21.5, true}, {23.0, false}, {17.0, false}, {18.6, true}};
  for (const auto& c : cases) {
    window.ResultList()->clearSelection();
    const QPoint pixel = map->PixelOf(0.0, c.longitude).toPoint();
    // The point the pixel stands for, and its squared distance by hand.
    const QPointF at = map->PointAt(pixel);
    const double d2 = (at.x() - 20.0) * (at.x() - 20.0) + at.y() * at.y();
    ASSERT_EQ(d2 < 5.0, c.picked) << c.longitude << ": " << d2;
    QTest::mouseMove(map, pixel);
    EXPECT_EQ(window.StatusText(1) == "EQUATOR PLACE", c.picked)
        << c.longitude << ": " << window.StatusText(1).toStdString();
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, pixel);
    EXPECT_EQ(!window.ResultList()->selectedItems().isEmpty(), c.picked) << c.longitude;
  }
}

TEST(GeodexWindow, PositionSearchesAndTheirMistakes) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  window.SetSearchText("-32.5 116");
  window.RunSearch();
  EXPECT_TRUE(window.ByPosition());
  EXPECT_FALSE(window.Rows().empty());
  window.SetSearchText("");
  window.RunSearch();
  ASSERT_EQ(window.ResultList()->topLevelItemCount(), 1);
  EXPECT_EQ(window.ResultList()->topLevelItem(0)->text(0), "ERROR: No search string entered...");
  window.ResultList()->setCurrentItem(window.ResultList()->topLevelItem(0));
  EXPECT_FALSE(window.SendSelected());  // a message row is no place
}

// A database that is gone is looked for once there is something to search:
// the user is asked where it is ("Please Locate the File - <path>"), and
// what the user finds is searched, shown and remembered under the old path;
// cancelled, the shipped database serves; only when that is missing too does
// the list say the database could not be opened. The window stays usable.
TEST(GeodexWindow, AMissingDatabaseIsLookedForThenTheShippedOneServes) {
  const QString folder = QString::fromStdString(olx::testing::TestFolder()) + "/missing-database";
  QDir().mkpath(folder + "/elsewhere");
  QDir().mkpath(folder + "/no-data");
  const QString mine = folder + "/elsewhere/mine.dat";
  olx::testing::WriteText(mine.toStdString(), "-31.950 115.860 PERTH, FOUND HERE\n");
  const QString shipped = DataFolder() + "/Geodex.datz";
  const struct {
    const char* gone;
    QString dataFolder, answer, inUse, firstRow;
  } cases[] = {
      {"gone-found.dat", DataFolder(), mine, mine, "PERTH, FOUND HERE"},
      {"gone-cancelled.dat", DataFolder(), "", shipped, ""},
      {"gone-nothing.dat", folder + "/no-data", "", folder + "/gone-nothing.dat",
       "ERROR: Could not open '" + folder + "/gone-nothing.dat'..."},
  };
  for (const auto& c : cases) {
    const QString gone = folder + "/" + c.gone;
    GeodexWindow window("GEODEX_NOBODY", c.dataFolder);
    std::vector<std::string> titles;
    SetFileDialogFunction([&](const FileDialogRequest& request) {
      titles.push_back(request.title);
      return FileDialogAnswer{c.answer.isEmpty() ? 0 : 1, c.answer.toStdString()};
    });
    window.UseDatabase(gone);
    window.SetSearchText("");
    window.RunSearch();  // nothing to search: nothing is looked for
    EXPECT_TRUE(titles.empty()) << c.gone;
    window.SetSearchText("perth");
    window.RunSearch();
    ASSERT_EQ(titles.size(), 1u) << c.gone;
    EXPECT_EQ(titles[0], "Please Locate the File - " + gone.toStdString());
    EXPECT_EQ(window.findChild<QLabel*>("LabelDataFile")->text(), c.inUse) << c.gone;
    if (!c.firstRow.isEmpty())
      EXPECT_EQ(window.ResultList()->topLevelItem(0)->text(0), c.firstRow);
    else
      EXPECT_GE(RowNamed(window, "PERTH, WESTERN AUSTRALIA, AU"), 0) << c.gone;
    // Found or shipped, the next search reads it without asking again.
    window.RunSearch();
    EXPECT_EQ(titles.size(), c.firstRow.startsWith("ERROR") ? 2u : 1u) << c.gone;
    SetFileDialogFunction(nullptr);
  }
  // Where the user found it is remembered under the path that was gone.
  EXPECT_EQ(ReadSettingText((folder + "/gone-found.dat").toStdString(), ""), mine.toStdString());
}

TEST(GeodexWindow, AServiceThatIsNotRunningIsSaidSo) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  EXPECT_FALSE(window.ConnectService());
  EXPECT_EQ(window.StatusText(0), "No VTRX DDE server found.");
  EXPECT_EQ(window.StatusText(1), "");
  window.SetSearchText("adelaide");
  window.RunSearch();
  const int adelaide = RowNamed(window, "ADELAIDE, SOUTH AUSTRALIA, AU");
  ASSERT_GE(adelaide, 0);
  EXPECT_EQ(window.Rows()[adelaide].TimeZoneText(), "+9.5 hrs");
  window.SelectRow(adelaide);
  // Nothing can be sent: the items are greyed, a double-click sends nothing.
  Q_EMIT window.OptionsMenu()->aboutToShow();
  for (QAction* a : window.OptionsMenu()->actions()) {
    if (a->text() == "&Transmit Location (DDE)") {
      EXPECT_FALSE(a->isEnabled());
    }
  }
  std::unique_ptr<QMenu> results(window.ResultsMenu(window.ResultList()));
  QAction* select = results->findChild<QAction*>("MenuItemSelect");
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->text(), "Transit Selection (DDE)");
  EXPECT_FALSE(select->isEnabled());
  EXPECT_FALSE(window.SendSelected());
  EXPECT_EQ(window.StatusText(0), "No VTRX DDE server found.");
  window.SetSearchText("new york");
  window.RunSearch();  // still searching
  const int newYork = RowNamed(window, "NEW YORK CITY, NEW YORK, US");
  ASSERT_GE(newYork, 0);
  EXPECT_EQ(window.Rows()[newYork].TimeZoneText(), "-5.0 hrs");
}

// A receiver in a thread of its own that takes only the texts starting
// with one of `taken` and refuses the others.
class PickyReceiver {
 public:
  PickyReceiver(QByteArray service, QList<QByteArray> taken) {
    thread_.reset(QThread::create([this, service, taken] {
      Server server(taken);
      up_ = server.Initialize(service);
      started_ = true;
      QEventLoop loop;
      while (!stop_) loop.processEvents(QEventLoop::AllEvents, 20);
      server.Shutdown();
    }));
    thread_->start();
    QDeadlineTimer deadline(10000);
    while (!started_ && !deadline.hasExpired()) QThread::msleep(5);
  }
  ~PickyReceiver() {
    stop_ = true;
    thread_->wait();
  }
  bool Up() const { return up_; }

 private:
  class Server : public BaseDDEClass {
   public:
    explicit Server(QList<QByteArray> taken) : taken_(std::move(taken)) {}

   protected:
    int32_t ExecuteCommand(const QByteArray&, const QByteArray& text) override {
      for (const QByteArray& start : taken_)
        if (text.startsWith(start)) return olx::dde::kAcknowledged;
      return olx::dde::kNotProcessed;
    }

   private:
    QList<QByteArray> taken_;
  };
  std::unique_ptr<QThread> thread_;
  std::atomic<bool> started_{false}, up_{false}, stop_{false};
};

// A receiver that takes only some of the place's texts holds the place in
// part: the status says how much it took, not "Sent".
TEST(GeodexWindow, AReceiverThatTakesOnlySomeTextsIsNotReportedAsSent) {
  const struct {
    QList<QByteArray> taken;
    bool sent;
    QString status;
  } cases[] = {
      {{"setloc"}, true, "Sent ADELAIDE, SOUTH AUSTRALIA, AU."},  // "end" refused, as the weather program does
      {{"setlocname", "end"}, false, "GEODEX_PICKY took only 1 of the 2 texts of ADELAIDE, SOUTH AUSTRALIA, AU."},
      {{}, false, "GEODEX_PICKY did not take ADELAIDE, SOUTH AUSTRALIA, AU."},
  };
  for (const auto& c : cases) {
    PickyReceiver receiver("GEODEX_PICKY", c.taken);
    ASSERT_TRUE(receiver.Up());
    GeodexWindow window("GEODEX_PICKY", DataFolder());
    window.SetSearchText("adelaide");
    window.RunSearch();
    const int adelaide = RowNamed(window, "ADELAIDE, SOUTH AUSTRALIA, AU");
    ASSERT_GE(adelaide, 0);
    window.SelectRow(adelaide);
    EXPECT_EQ(window.SendSelected(), c.sent) << c.taken.size();
    EXPECT_EQ(window.StatusText(1), c.status) << c.taken.size();
  }
}

// Answers the next modal windows with `button` and keeps their texts.
class ModalAnswers {
 public:
  explicit ModalAnswers(QMessageBox::StandardButton button) : button_(button) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box == last_) return;
      last_ = box;
      texts.push_back(box->windowTitle() + ": " + box->text());
      QAbstractButton* b = box->button(button_);
      if (!b) b = box->buttons().value(0);
      b->click();
    });
    timer_.start();
  }
  QStringList texts;

 private:
  QMessageBox::StandardButton button_;
  QTimer timer_;
  QPointer<QMessageBox> last_;
};

std::string CountryLine(const std::string& name, const char* latitude, const char* longitude,
                        const std::string& region) {
  std::string line(121, ' ');
  line.replace(0, 3, "NP1");  // columns count from the first character that is not blank
  line.replace(3, name.size(), name);
  line.replace(79, 8, latitude);
  line.replace(88, 8, longitude);
  return line + region + "\n";
}

std::string ReadFile(const QString& path) { return olx::testing::ReadText(path.toStdString()); }

TEST(GeodexWindow, TheOptionsMenuLoadsDownloadsAndSendsOnlyAChosenPlace) {
  PickyReceiver receiver("GEODEX_MENU", {"setloc"});
  ASSERT_TRUE(receiver.Up());
  GeodexWindow window("GEODEX_MENU", DataFolder());
  EXPECT_EQ(window.StatusText(0), "No DDE Connection");  // before the connection is tried
  QMenu* menu = window.OptionsMenu();
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  QAction* download = nullptr;
  QAction* transmit = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    texts << a->text();
    if (a->text() == "&Download Country...") download = a;
    if (a->text() == "&Transmit Location (DDE)") transmit = a;
  }
  EXPECT_EQ(texts, (QStringList{"&Load Country...", "&Download Country...", "C&opy (Tab Delimited)",
                                "&Copy (Coma Delimted)", "&Transmit Location (DDE)", "C&lear Seach List",
                                "&About Geodex...", "Help Index...", "E&xit"}));
  ASSERT_NE(download, nullptr);
  ASSERT_NE(transmit, nullptr);
  // Download opens the page country files come from and says where it is
  // and what to do with a file from it, since the program fetches nothing
  // itself; a desktop without a browser is said plainly.
  QStringList opened;
  window.openPage = [&](const QString& url) {
    opened << url;
    return true;
  };
  {
    ModalAnswers answers(QMessageBox::Ok);
    download->trigger();
    EXPECT_EQ(opened, QStringList{GeodexWindow::DownloadPage()});
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].contains("handed to the desktop's web browser")) << answers.texts[0].toStdString();
    EXPECT_TRUE(answers.texts[0].contains(GeodexWindow::DownloadPage()));
    EXPECT_TRUE(answers.texts[0].contains("\"Load Country...\""));
  }
  window.openPage = [](const QString&) { return false; };
  {
    ModalAnswers answers(QMessageBox::Ok);
    download->trigger();
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].startsWith("Geodex: No web browser could be started here")) << answers.texts[0].toStdString();
    EXPECT_TRUE(answers.texts[0].contains(GeodexWindow::DownloadPage()));
  }
  // The name column takes the width the number columns leave, also after a resize.
  window.show();
  for (int width : {543, 800}) {
    window.resize(width, 648);
    QApplication::processEvents();
    QHeaderView* header = window.ResultList()->header();
    const int numbers = header->sectionSize(1) + header->sectionSize(2) + header->sectionSize(3);
    EXPECT_GE(numbers, 192);
    EXPECT_EQ(header->sectionSize(0), window.ResultList()->viewport()->width() - numbers) << width;
  }
  // Transmit is offered only while a place (not a message row) is chosen
  // and a program answers.
  Q_EMIT menu->aboutToShow();
  EXPECT_FALSE(transmit->isEnabled());
  window.SetSearchText("perth");
  window.RunSearch();
  window.SelectRow(RowNamed(window, "PERTH, WESTERN AUSTRALIA, AU"));
  Q_EMIT menu->aboutToShow();
  EXPECT_TRUE(transmit->isEnabled());
  window.SetSearchText("no such place anywhere");
  window.RunSearch();
  window.ResultList()->setCurrentItem(window.ResultList()->topLevelItem(0));  // "No matching locations..."
  Q_EMIT menu->aboutToShow();
  EXPECT_FALSE(transmit->isEnabled());
}

TEST(GeodexWindow, ADroppedCountryFileIsConvertedBesideItAndNothingIsReplacedSilently) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  const std::string shipped = (DataFolder() + "/Geodex.datz").toStdString();
  window.DropFiles({QUrl::fromLocalFile("/tmp/a.dat"), QUrl::fromLocalFile("/tmp/b.dat")});
  EXPECT_EQ(window.StatusText(1), "ERROR: Only single location files can be drag/dropped - request ignored.");
  const QString folder = QString::fromStdString(olx::testing::TestFolder());
  {
    ModalAnswers answers(QMessageBox::Ok);
    window.DropFiles({QUrl::fromLocalFile(folder + "/missing.txt")});
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_EQ(answers.texts[0], "GEODEX: Load File: ERROR: Couldn't load file.");
  }
  const QString country = folder + "/np.txt";
  {
    QFile file(country);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(CountryLine("Pokhara", " 281200N", " 835900E", "Gandaki").c_str());
  }
  window.DropFiles({QUrl::fromLocalFile(country)});
  EXPECT_EQ(ReadFile(folder + "/np.dat"), "28.200 83.983 Pokhara, Gandaki\n");
  EXPECT_EQ(window.Search().DatabasePath(), shipped);  // written, not loaded
  {
    QFile file(folder + "/np.dat");
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("1 2 KEPT\n");
  }
  {
    ModalAnswers answers(QMessageBox::No);  // an existing file is kept unless the user agrees
    window.DropFiles({QUrl::fromLocalFile(country)});
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].contains("Replace it?"));
    EXPECT_NE(ReadFile(folder + "/np.dat").find("KEPT"), std::string::npos);
  }
  {
    ModalAnswers answers(QMessageBox::Yes);
    window.DropFiles({QUrl::fromLocalFile(country)});
    EXPECT_EQ(ReadFile(folder + "/np.dat"), "28.200 83.983 Pokhara, Gandaki\n");
  }
  // The written database, dropped, is searched; its country file cannot replace it then.
  window.DropFiles({QUrl::fromLocalFile(folder + "/np.dat")});
  window.SetSearchText("pokh");
  window.RunSearch();
  ASSERT_EQ(window.Rows().size(), 1u);
  EXPECT_EQ(window.Rows()[0].name, "POKHARA, GANDAKI");
  EXPECT_EQ(window.Rows()[0].TimeZoneText(), "+5.75 hrs");
  {
    ModalAnswers answers(QMessageBox::Yes);
    window.DropFiles({QUrl::fromLocalFile(country)});
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].contains("in use")) << answers.texts[0].toStdString();
  }
}

// A country file that cannot be read is said so at once: the user is not
// first asked whether to replace the database it would have become.
TEST(GeodexWindow, AnUnreadableCountryFileIsSaidBeforeAnyQuestion) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  for (const auto& f : olx::testing::SpecialFiles("geodex")) {
    const std::string database = CountryDatabasePath(f.path);
    olx::testing::WriteText(database, "1 2 KEPT\n");
    ModalAnswers answers(QMessageBox::Yes);
    window.DropFiles({QUrl::fromLocalFile(QString::fromStdString(f.path))});
    ASSERT_EQ(answers.texts.size(), 1) << f.what;
    EXPECT_TRUE(answers.texts[0].contains("Couldn't load file")) << answers.texts[0].toStdString();
    EXPECT_TRUE(answers.texts[0].contains(QString::fromStdString(f.words))) << answers.texts[0].toStdString();
    EXPECT_EQ(ReadFile(QString::fromStdString(database)), "1 2 KEPT\n") << f.what;
  }
}

// Without a readable time-zone picture no place's zone is known: the window
// says so, lists the zones as unknown, and asks before it sends one.
TEST(GeodexWindow, WithoutTheTimeZonePictureTheZonesAreUnknownAndSaidSo) {
  const QString folder = QString::fromStdString(olx::testing::TestFolder()) + "/damaged-zones";
  QDir().mkpath(folder);
  QFile::remove(folder + "/Geodex.datz");
  ASSERT_TRUE(QFile::copy(DataFolder() + "/Geodex.datz", folder + "/Geodex.datz"));
  olx::testing::WriteText((folder + "/timezones.png").toStdString(), "\x89PNG\r\n\x1a\n cut short");
  // A program to send to: the question comes before anything is sent.
  PickyReceiver receiver("GEODEX_ZONES", {"setloc"});
  ASSERT_TRUE(receiver.Up());
  GeodexWindow window("GEODEX_ZONES", folder);
  EXPECT_TRUE(window.TimeZoneProblem().contains("time-zone picture")) << window.TimeZoneProblem().toStdString();
  EXPECT_EQ(window.StatusText(1), window.TimeZoneProblem());
  window.SetSearchText("pert");
  window.RunSearch();
  const int perth = RowNamed(window, "PERTH, WESTERN AUSTRALIA, AU");
  ASSERT_GE(perth, 0);
  EXPECT_EQ(window.ResultList()->topLevelItem(perth)->text(3), "unknown");
  EXPECT_FALSE(window.Rows()[size_t(perth)].timeZoneKnown);

  QStringList asked;
  window.confirmUnknownZone = [&](const QString& question) {
    asked.push_back(question);
    return false;
  };
  window.SelectRow(perth);
  EXPECT_FALSE(window.SendSelected());
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("unknown")) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].contains("120.0")) << asked[0].toStdString();
  EXPECT_TRUE(window.StatusText(1).startsWith("Not sent")) << window.StatusText(1).toStdString();
}

TEST(GeodexWindow, AboutNamesTheVersionAndHelpOpensItsPage) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  EXPECT_TRUE(GeodexWindow::AboutText().contains("Geodex 5.00"));
  EXPECT_EQ(GeodexWindow::AboutCredits().front(), "#Geodex 5.00");
  // Help Index shows the page in the program's own help window, with no
  // web browser on the desktop and no message.
  ModalAnswers answers(QMessageBox::Ok);
  EXPECT_TRUE(window.ShowHelp());
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join("|").toStdString();
  auto* help = window.findChild<olx::HelpWindow*>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->CurrentPage().ends_with("/help/tools/geodex.htm")) << help->CurrentPage();
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(help->CurrentPage())));
  EXPECT_FALSE(help->Browser()->toPlainText().isEmpty());
  if (const QByteArray folder = qgetenv("ORIELUX_PICTURE_DIR"); !folder.isEmpty()) {
    EXPECT_TRUE(help->grab().save(QString::fromLocal8Bit(folder) + "/geodex-help.png"));
  }
  // Help Index in the Options menu, as a user chooses it: the same window.
  for (QAction* a : window.OptionsMenu()->actions())
    if (a->text() == "Help Index...") a->trigger();
  EXPECT_EQ(window.findChildren<olx::HelpWindow*>().size(), 1);
  help->close();
}

// The About window from the Options menu: borderless, always on top and
// white, centred over the main window, with the program's picture beside
// credits that scroll up a pixel every 75 ms, start again from the bottom,
// pause while dragged with the left button and follow the drag; OK closes.
TEST(GeodexWindow, TheAboutWindowScrollsItsCreditsAndFollowsADrag) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  window.resize(543, 648);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QAction* about = nullptr;
  for (QAction* a : window.OptionsMenu()->actions())
    if (a->text() == "&About Geodex...") about = a;
  ASSERT_NE(about, nullptr);
  bool seen = false;
  QTimer::singleShot(0, [&] {
    GeodexAboutBox* box = window.AboutBox();
    ASSERT_NE(box, nullptr);
    seen = true;
    EXPECT_TRUE(box->isModal());
    EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_LE((box->geometry().center() - window.geometry().center()).manhattanLength(), 20);
    EXPECT_EQ(box->ScrollTimer().interval(), 75);
    EXPECT_TRUE(box->ScrollTimer().isActive());
    EXPECT_FALSE(box->SidePicture().isNull());
    const int tall = box->Credits().height();
    EXPECT_GT(tall, GeodexAboutBox::kViewHeight);
    // It starts below the view and rises a pixel a step.
    const int start = box->Offset();
    EXPECT_EQ(start, -GeodexAboutBox::kViewHeight);
    box->Step();
    box->Step();
    EXPECT_EQ(box->Offset(), start + 2);
    // Past the top it comes up from the bottom again: one round is the
    // picture's height and the view's.
    for (int k = 0; k < tall + GeodexAboutBox::kViewHeight - 3; ++k) box->Step();
    EXPECT_EQ(box->Offset(), tall - 1);
    box->Step();
    EXPECT_EQ(box->Offset(), start);
    box->Step();
    box->Step();
    // A drag in the credits: scrolling waits, the picture follows.
    const QPoint in(box->width() - 100, 60);
    const int before = box->Offset();
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, in);
    EXPECT_TRUE(box->Dragging());
    box->Step();
    EXPECT_EQ(box->Offset(), before);
    QMouseEvent move(QEvent::MouseMove, QPointF(in.x(), in.y() - 30), box->mapToGlobal(QPointF(in.x(), in.y() - 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    EXPECT_EQ(box->Offset(), before + 30);
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(in.x(), in.y() - 30));
    EXPECT_FALSE(box->Dragging());
    box->Step();
    EXPECT_EQ(box->Offset(), before + 31);
    // Its picture for a person to look at.
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) box->grab().save(QString(dir) + "/geodex-about.png");
    box->findChild<QPushButton*>("OKButton")->click();
  });
  about->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(window.AboutBox(), nullptr);
}

// The pop-up menus of the window as given: of the labels, search type and
// status bar, of the search text (whose items act on it) and of the list and
// map; each "&What's This?" explains the control it was opened on.
TEST(GeodexWindow, ThePopUpMenusAndTheirWhatsThis) {
  GeodexWindow window("GEODEX_NOBODY", DataFolder());
  auto texts = [](QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QString("-") : a->text());
    return out;
  };
  auto item = [](QMenu* menu, const QString& text) -> QAction* {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    return nullptr;
  };
  QLineEdit* edit = window.SearchEdit();
  std::unique_ptr<QMenu> help(window.HelpMenu(window.statusBar()));
  EXPECT_EQ(texts(help.get()), QStringList{"&What's This?"});
  item(help.get(), "&What's This?")->trigger();
  EXPECT_EQ(window.LastWhatsThis(), QString::fromLatin1(GeodexWindow::WhatsThisText(GeodexWindow::kHelpMapAndStatus)));

  std::unique_ptr<QMenu> menu(window.EditMenu());
  EXPECT_EQ(texts(menu.get()),
            (QStringList{"&What's This?", "-", "Cu&t", "&Copy", "&Paste", "C&lear", "-", "&Select All"}));
  item(menu.get(), "&What's This?")->trigger();
  EXPECT_EQ(window.LastWhatsThis(), QString::fromLatin1(GeodexWindow::WhatsThisText(GeodexWindow::kHelpSearchText)));
  edit->setText("perth");
  item(menu.get(), "&Select All")->trigger();
  EXPECT_EQ(edit->selectedText(), "perth");
  item(menu.get(), "Cu&t")->trigger();
  EXPECT_EQ(edit->text(), "");
  EXPECT_EQ(QApplication::clipboard()->text(), "perth");
  item(menu.get(), "&Paste")->trigger();
  EXPECT_EQ(edit->text(), "perth");
  item(menu.get(), "C&lear")->trigger();
  EXPECT_EQ(edit->text(), "");

  std::unique_ptr<QMenu> results(window.ResultsMenu(window.Map()));
  EXPECT_EQ(texts(results.get()), (QStringList{"C&opy (Tab Delimited)", "&Copy (Coma Delimted)", "-",
                                               "Transit Selection (DDE)", "C&lear Seach List", "-", "&What's This?"}));
  item(results.get(), "&What's This?")->trigger();
  EXPECT_EQ(window.LastWhatsThis(), QString::fromLatin1(GeodexWindow::WhatsThisText(GeodexWindow::kHelpMapAndStatus)));
}

// With a program answering: "Connected to" it (after "Busy..." and
// "Connecting to DDE server..." while it connects); the list's sending item
// names it; closing the window ends the conversation ("Disconnected").
TEST(GeodexWindow, TheConnectionsStatusTextsFromStartToClose) {
  PickyReceiver receiver("GEODEX_STATUS", {"setloc"});
  ASSERT_TRUE(receiver.Up());
  GeodexWindow window("GEODEX_STATUS", DataFolder());
  EXPECT_EQ(window.StatusText(0), "No DDE Connection");
  ASSERT_TRUE(window.ConnectService());
  EXPECT_EQ(window.StatusText(0), "Connected to GEODEX_STATUS");
  EXPECT_EQ(window.StatusText(1), "");
  EXPECT_EQ(window.SelectItemCaption(), "Transit Selection to GEODEX_STATUS");
  window.SetSearchText("perth");
  window.RunSearch();
  EXPECT_EQ(window.StatusText(0), "Double-click to select.");
  window.show();
  window.close();
  EXPECT_EQ(window.StatusText(0), "Disconnected");
  EXPECT_EQ(window.StatusText(1), "");
}

#ifdef SKYVANE_PATH
// Two programs: the weather program runs on its own; the place search
// finds "pert" and sends Perth to it; the weather program's site is then
// Perth's position and time zone.
TEST(GeodexAndSkyvane, PerthGoesToTheRunningWeatherProgram) {
  QProcess skyvane;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  skyvane.setProcessEnvironment(environment);
  skyvane.start(SKYVANE_PATH, {});
  ASSERT_TRUE(skyvane.waitForStarted(10000));
  DDEClient probe;
  QDeadlineTimer deadline(20000);
  while (!probe.Connect("SKYVANE", "request", 500) && !deadline.hasExpired()) QThread::msleep(50);
  ASSERT_TRUE(probe.IsConnected()) << "the weather program's service did not come up";

  GeodexWindow window("SKYVANE", DataFolder());
  ASSERT_TRUE(window.ConnectService());
  EXPECT_EQ(window.StatusText(0), "Connected to SKYVANE");
  window.SetSearchText("pert");
  window.RunSearch();
  const int perth = RowNamed(window, "PERTH, WESTERN AUSTRALIA, AU");
  ASSERT_GE(perth, 0);
  window.SelectRow(perth);
  EXPECT_TRUE(window.SendSelected());

  const std::optional<QByteArray> site = probe.Request("location", 2000);
  ASSERT_TRUE(site) << DDEClient::ErrorName(probe.LastError());
  const QList<QByteArray> parts = site->split('\t');
  ASSERT_EQ(parts.size(), 2);
  EXPECT_EQ(parts[0], "PERTH,WESTERN AUSTRALIA");
  const QList<QByteArray> numbers = parts[1].split(' ');
  ASSERT_GE(numbers.size(), 3);
  EXPECT_NEAR(numbers[0].toDouble(), -31.95, 0.006);
  EXPECT_NEAR(numbers[1].toDouble(), 115.86, 0.006);
  EXPECT_NEAR(numbers[2].toDouble(), 120.0, 1e-6);  // +8 hours as a meridian in degrees

  probe.Disconnect();
  skyvane.terminate();
  if (!skyvane.waitForFinished(5000)) {
    skyvane.kill();
    skyvane.waitForFinished(5000);
  }
}
#endif

#ifdef ORIELUX_PATH
// Two programs: the main program runs on its own; the place search finds
// "turin" and sends it; all three texts are taken, the place search says it
// sent the place, and the main program's site is Turin (a copy of its model
// that it writes on request holds the site's name).
TEST(GeodexAndOrielux, TurinBecomesTheRunningMainProgramsSite) {
  QProcess orielux;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  orielux.setProcessEnvironment(environment);
  orielux.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  orielux.start(ORIELUX_PATH, {});
  ASSERT_TRUE(orielux.waitForStarted(10000));
  DDEClient probe;
  QDeadlineTimer deadline(30000);
  while (!probe.Connect("ORIELUX_v5", "SYSTEM", 500) && !deadline.hasExpired()) QThread::msleep(50);
  ASSERT_TRUE(probe.IsConnected()) << "the main program's service did not come up";

  GeodexWindow window("ORIELUX_v5", DataFolder());
  window.SetSearchText("turin");
  window.RunSearch();
  const int turin = RowNamed(window, "TURIN, PIEDMONT, IT");
  ASSERT_GE(turin, 0);
  window.SelectRow(turin);
  EXPECT_TRUE(window.SendSelected());
  EXPECT_EQ(window.StatusText(1), "Sent TURIN, PIEDMONT, IT.");

  const QString copy = QString::fromStdString(olx::testing::TestFolder()) + "/site.olx";
  EXPECT_EQ(probe.Execute("model.dump " + copy.toLocal8Bit(), 10000), olx::dde::kAcknowledged);
  QFile file(copy);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << copy.toStdString();
  EXPECT_TRUE(file.readAll().contains("TURIN, PIEDMONT, IT"));

  probe.Disconnect();
  orielux.kill();
  orielux.waitForFinished(10000);
}
#endif

}  // namespace
