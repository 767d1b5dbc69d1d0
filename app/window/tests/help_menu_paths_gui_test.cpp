// Every menu path the help pages and the README name ("Calculate > Thermal
// Analysis", "Display > Shadow Options > Display 3D Sun Path") leads to an
// item of the real main window's menus, so the help never sends a user to a
// menu item that is not there.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "testing/test_folder.h"

using olx::app::MainWindow;
using namespace olx::app::test_support;
namespace fs = std::filesystem;

namespace {

// A caption as the help writes it: without accelerator marks, key text or
// the trailing dots of an item that opens a dialog.
QString PlainCaption(QString text) {
  if (const int tab = text.indexOf('\t'); tab >= 0) text.truncate(tab);
  text.replace("&&", QString(QChar(0x1))).remove('&').replace(QChar(0x1), "&");
  text = text.trimmed();
  while (text.endsWith('.') || text.endsWith(QChar(0x2026))) text.chop(1);
  return text.trimmed();
}

// The names the help may give an item: its caption, and the caption without
// a closing remark in brackets ("OpenGL" for "OpenGL (Experimental)").
QStringList NamesOf(const QString& caption) {
  QStringList names{caption};
  if (caption.endsWith(')') && caption.indexOf(" (") > 0) names << caption.left(caption.indexOf(" ("));
  return names;
}

// One menu level: each item's captions (as shown and as first built), with
// the submenu it opens, if any.
struct MenuLevel {
  std::vector<std::pair<QString, QMenu*>> items;
};

MenuLevel LevelOf(MainWindow& window, QMenu* menu) {
  window.UpdateMenu(menu);
  MenuLevel level;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    for (const QString& text : {a->text(), a->property("baseText").toString()})
      if (!PlainCaption(text).isEmpty())
        for (const QString& name : NamesOf(PlainCaption(text))) level.items.push_back({name, a->menu()});
  }
  return level;
}

// Whether `text` at `at` starts with `caption` as whole words.
bool StartsWithWords(const QString& text, qsizetype at, const QString& caption) {
  if (text.mid(at, caption.size()) != caption) return false;
  const qsizetype end = at + caption.size();
  return end >= text.size() || !text[end].isLetterOrNumber();
}

// The menu paths of one text that begin with a top-level menu's title; each
// failure as "<the path up to where it fails>| <the text that follows>".
std::vector<std::string> CheckPaths(MainWindow& window, const QString& text, const std::string& where, int& checked) {
  std::map<QString, QMenu*> top;
  for (QAction* a : window.menuBar()->actions())
    if (a->menu()) top[PlainCaption(a->text())] = a->menu();
  std::vector<std::string> failures;
  const QString arrow = " > ";
  for (qsizetype at = text.indexOf(arrow); at >= 0; at = text.indexOf(arrow, at + 1)) {
    // The path's first step: a top-level title right before the arrow.
    QMenu* menu = nullptr;
    QString path;
    for (const auto& [title, m] : top) {
      const qsizetype start = at - title.size();
      if (start >= 0 && text.mid(start, title.size()) == title && (start == 0 || !text[start - 1].isLetterOrNumber())) {
        menu = m;
        path = title;
      }
    }
    if (!menu) continue;
    ++checked;
    qsizetype next = at + arrow.size();
    while (true) {
      const MenuLevel level = LevelOf(window, menu);
      QString best;
      QMenu* sub = nullptr;
      for (const auto& [caption, opens] : level.items)
        if (caption.size() > best.size() && StartsWithWords(text, next, caption)) {
          best = caption;
          sub = opens;
        }
      if (best.isEmpty()) {
        failures.push_back(where + ": " + path.toStdString() + " >| " + text.mid(next, 50).toStdString());
        break;
      }
      path += arrow + best;
      next += best.size();
      // "..." or "…" after the caption belongs to it.
      if (text.mid(next, 3) == "...") next += 3;
      else if (next < text.size() && text[next] == QChar(0x2026)) next += 1;
      if (text.mid(next, arrow.size()) != arrow) break;
      if (!sub) {
        failures.push_back(where + ": " + path.toStdString() + " is an item, not a menu");
        break;
      }
      menu = sub;
      next += arrow.size();
      at = next - 1;  // the arrows of this path are done
    }
  }
  return failures;
}

QString ReadFile(const fs::path& path) {
  QFile file(QString::fromStdString(path.string()));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString OneLine(QString text) { return text.replace(QRegularExpression("\\s+"), " "); }

struct HelpMenuPaths : MainWindowTest {};

TEST_F(HelpMenuPaths, EveryPathInTheHelpAndTheReadmeLeadsToAMenuItem) {
  const fs::path source = olx::testing::SourceDir();
  std::vector<std::string> failures;
  int checked = 0, pages = 0;
  for (const auto& entry : fs::recursive_directory_iterator(source / "data" / "help")) {
    const fs::path& path = entry.path();
    if (path.extension() != ".htm" && path.extension() != ".html") continue;
    // The companion programs' pages name their own menus.
    if (path.parent_path().filename() == "tools") continue;
    ++pages;
    const QString text = OneLine(QTextDocumentFragment::fromHtml(ReadFile(path)).toPlainText());
    for (std::string& f : CheckPaths(*window, text, fs::relative(path, source).string(), checked))
      failures.push_back(std::move(f));
  }
  // The README, paragraph by paragraph; a paragraph about a companion program
  // names that program's menus.
  const QStringList paragraphs = ReadFile(source / "README.md").split(QRegularExpression("\\n\\s*\\n"));
  const QRegularExpression companion("\\b(Skyvane|Geodex|Lumora|Heatlens)\\b");
  for (const QString& paragraph : paragraphs) {
    if (companion.match(paragraph).hasMatch()) continue;
    for (std::string& f : CheckPaths(*window, OneLine(paragraph), "README.md", checked)) failures.push_back(std::move(f));
  }
  EXPECT_GT(pages, 50);
  EXPECT_GT(checked, 80) << "the paths found";
  std::string all;
  for (const std::string& f : failures) all += f + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " menu paths lead nowhere:\n" << all;
}

// The checker itself: a path that names a missing item or goes through an
// item as if it were a menu is caught, and a right one passes.
TEST_F(HelpMenuPaths, TheCheckerCatchesAMissingItem) {
  int checked = 0;
  EXPECT_TRUE(CheckPaths(*window, "Run Calculate > Thermal Analysis for the loads.", "t", checked).empty());
  EXPECT_EQ(CheckPaths(*window, "Load it with Calculate > Select Weather File first.", "t", checked).size(), 1u);
  EXPECT_EQ(CheckPaths(*window, "Calculate > Thermal Analysis > Loads", "t", checked).size(), 1u);
  EXPECT_EQ(checked, 3);
}

}  // namespace
