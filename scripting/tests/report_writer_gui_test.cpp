// The report writer and the spreadsheet link, read back by readers we did
// not write: the model summary in the window's text kinds (golden texts),
// as separated values (Python's csv module), as HTML (xmllint) and as a
// workbook (openpyxl); scripts' reports and workbooks; reports that cannot
// be written.
#include <gtest/gtest.h>

#include <QProcess>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "scripting/excel_link.h"
#include "scripting/model_summary_report.h"
#include "scripting/report_writer.h"
#include "scripting/script_host.h"
#include "support/script_fixture.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace olx::scripting::testing {
namespace {

namespace fs = std::filesystem;
using olx::testing::ReadText;
using olx::testing::TestFolder;
using olx::testing::WriteText;

// The Python that the Debian packages of the readers are for.
QString Python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// Runs a program by argument list; its exit code, with its output.
int RunProgram(const QString& program, const QStringList& arguments, std::string* output) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, arguments);
  if (!p.waitForFinished(60000)) return -1;
  if (output) *output = p.readAll().toStdString();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The workbook as openpyxl reads it: "sheet|cell|value|bold" lines and
// "sheet|width|column|width" lines.
std::string ReadWorkbook(const std::string& path) {
  const char* code = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print(ws.title + "|sheet")
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                print("%s|%s|%r|%s" % (ws.title, c.coordinate, c.value, "bold" if c.font.b else ""))
    for k, d in sorted(ws.column_dimensions.items()):
        if d.width:
            print("%s|width|%s|%g" % (ws.title, k, d.width))
)";
  std::string out;
  EXPECT_EQ(RunProgram(Python(), {"-c", code, QString::fromStdString(path)}, &out), 0) << out;
  return out;
}

struct ReportTest : ScriptFixture {
  ReportTest() {
    host.SetWindow(&window);
    host.links.escapePressed = [] { return 0; };
    host.links.openDocument = [this](const std::string& path) { opened.push_back(path); };
    writer.window = &window;
    writer.excel = &excel;
    writer.privateFolder = TestFolder();
    writer.installFolder = "/opt/orielux";
    writer.openDocument = [this](const std::string& path) { opened.push_back(path); };
    writer.warn = [this](const std::string& text) { warnings.push_back(text); };
    excel.privateFolder = TestFolder();
    excel.openDocument = [this](const std::string& path) { opened.push_back(path); };
    excel.warn = [this](const std::string& text) { warnings.push_back(text); };
    host.Reports().privateFolder = TestFolder();
    host.Excel().privateFolder = TestFolder();
    // Zone values of the summary: Office a thermal zone, Store not.
    ZoneData& a = model.zones[zoneA];
    a.flags |= kZoneThermal;
    const float av[] = {75.0f, 120.5f, 25.0f};
    a.values[0] = av[0];
    a.values[1] = av[1];
    a.values[2] = av[2];
    a.values[4] = 26.0f;
    a.values[5] = 18.5f;
    a.values[20] = 40.25f;
    a.values[21] = 6.0f;
    a.systemType = 3;
    a.systemWeekdayStart = 8;
    a.systemWeekdayStop = 18;
    a.systemWeekendStart = 0;
    a.systemWeekendStop = 0;
    ZoneData& b = model.zones[zoneB];
    b.flags &= ~kZoneThermal;
    b.values[0] = 30.0f;
    b.values[2] = 10.0f;
    std::strcpy(b.name, "Store <&>|B");  // a '|' would split the cell
    model.zones[0].values[0] = 0.0f;
  }
  int RunText(const std::string& text) {
    const std::string path = TestFolder() + "/report.scr";
    WriteText(path, text);
    return host.RunScriptFile(path);
  }
  std::string Joined() const {
    std::string s;
    for (const std::string& l : window.lines) s += l + "\n";
    return s;
  }

  TextOutputWindow window;
  ExcelLink excel;
  ReportClass writer;
  ScriptHost host{p, language};
  std::vector<std::string> opened, warnings;
};

TEST_F(ReportTest, ModelSummaryInTheWindowsTextKinds) {
  writer.kind = kReportPlain;
  ASSERT_TRUE(WriteModelSummaryReport(writer, model, kReportThermalZonesOnly, nullptr));
  EXPECT_EQ(Joined(),
            "Report: Model Summary\n"
            "This is a simple discussion of what the report is about.\n"
            "\n"
            "ZONE SUMMARY\n"
            "             Floor   Surface   Exposed   Window                                                        \n"
            "              Area      Area      Area     Area   Volume         HVAC           Temp.      Operation   \n"
            "Zone Name     (m\262)      (m\262)      (m\262)     (m\262)     (m\263)        System          Range        Hours     \n"
            "----------  ------  --------  --------  -------  -------  -----------------  ----------  ------------  \n"
            "Office       25.00    120.50     40.25     6.00    75.00   Air Conditioning   18.5-26.0   08-18/00-00  \n"
            "----------  ------  --------  --------  -------  -------  -----------------  ----------  ------------  \n"
            "TOTAL        25.00    120.50     40.25     6.00    75.00                                               \n"
            "\n"
            "ZONE SUMMARY\n"
            "               Floor Surface Area    Exposed   Window                                                          \n"
            "            ----------------------      Area     Area   Volume         HVAC           Temp.       Operation    \n"
            "Zone Name         (m\262)        (m\262)      (m\262)     (m\262)     (m\263)        System          Range         Hours      \n"
            "----------  ----------  ----------  --------  -------  -------  -----------------  ----------  --------------  \n"
            "Office           25.00      120.50     40.25     6.00    75.00   Air Conditioning   18.5-26.0   08-18 / 00-00  \n"
            "----------  ----------  ----------  --------  -------  -------  -----------------  ----------  --------------  \n"
            "TOTAL            25.00      120.50     40.25     6.00    75.00                                                 \n");
  EXPECT_EQ(window.mode, 1);
  EXPECT_TRUE(window.shown);
}

TEST_F(ReportTest, BoxedTablesHaveOneBorderAboveAndBelow) {
  writer.kind = kReportBoxed;
  ASSERT_EQ(writer.Open(), 1);
  EXPECT_EQ(writer.AddTable("", {"a|bb", "{R}c|d"}, "|", 2, 0, 0), 1);
  writer.Close();
  EXPECT_EQ(Joined(), "+--+---+\n|a | bb|\n|c |  d|\n+--+---+\n");
  // Plain: one separator above the first row, none at the end; 40 columns
  // are 32; a row beyond 255 characters is cut.
  writer.kind = kReportPlain;
  ASSERT_EQ(writer.Open(), 1);
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "x|";
  writer.AddTable("", {wide, std::string(300, 'y')}, "|", 40, 0, 0);
  writer.Close();
  ASSERT_EQ(window.lines.size(), 3u);
  // The first column is as wide as the cut row (255 characters and one).
  std::string dashes = std::string(256, '-') + "  ";
  for (int i = 1; i < 32; ++i) dashes += "--  ";
  EXPECT_EQ(window.lines[0], dashes);
  EXPECT_EQ(std::count(window.lines[1].begin(), window.lines[1].end(), 'x'), 32);
  EXPECT_EQ(std::count(window.lines[2].begin(), window.lines[2].end(), 'y'), 255);
}

// Separated values in the output window: each cell's text and a comma, a
// code taking no room, a spanning cell written once, a run of split
// characters one split, the caption in upper case after an empty line, and
// no separator lines; 40 columns are 32.
TEST_F(ReportTest, SeparatedValuesGoToTheWindowCellByCell) {
  writer.kind = kReportSeparated;
  ASSERT_EQ(writer.Open(), 1);
  writer.AddLine("Title", "h1");
  EXPECT_EQ(writer.AddTable("Cap", {"a|{2}bb", "{-}c||d", "{E}e|{R}f"}, "|", 3, 1, 1), 1);
  writer.Close();
  EXPECT_EQ(Joined(), "Title\n\nCAP\na,bb,\nc,d,\ne,f,\n");
  EXPECT_TRUE(window.shown);
  ASSERT_EQ(writer.Open(), 1);
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "x|";
  writer.AddTable("", {wide}, "|", 40, 0, 0);
  writer.Close();
  std::string cells;
  for (int i = 0; i < 32; ++i) cells += "x,";
  EXPECT_EQ(Joined(), cells + "\n") << "no caption: no empty line";
}

TEST_F(ReportTest, CsvReportReadsBackWithPythonsCsvModule) {
  writer.kind = kReportTextFile;
  writer.useTempFile = 1;
  ASSERT_TRUE(WriteModelSummaryReport(writer, model, 0, nullptr));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], TestFolder() + "/Orielux.txt");
  const char* code = R"(
import csv, sys
with open(sys.argv[1], encoding="latin-1", newline="") as f:
    for row in csv.reader(f):
        print("|".join(row))
)";
  std::string out;
  ASSERT_EQ(RunProgram(Python(), {"-c", code, QString::fromStdString(opened[0])}, &out), 0) << out;
  EXPECT_NE(out.find("Zone Name|(m\302\262)|(m\302\262)|(m\302\262)|(m\302\262)|(m\302\263)|System|Range|Hours|\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Office|25.00|120.50|40.25|6.00|75.00|Air Conditioning|18.5-26.0|08-18/00-00|\n"),
            std::string::npos);
  EXPECT_NE(out.find("Store <&>/B|10.00|0.00|0.00|0.00|30.00|None|"), std::string::npos);
  EXPECT_NE(out.find("TOTAL|35.00|120.50|40.25|6.00|105.00||||\n"), std::string::npos) << out;
}

TEST_F(ReportTest, HtmlReportPassesXmllintAndEscapesTexts) {
  writer.kind = kReportHtml;
  writer.stylesheetSetting = [] { return std::string("my \"style\".css"); };
  ASSERT_TRUE(WriteModelSummaryReport(writer, model, 0, nullptr));
  ASSERT_EQ(opened.size(), 1u);
  const std::string html = ReadText(opened[0]);
  EXPECT_NE(html.find("<td>Store &lt;&amp;&gt;/B</td>"), std::string::npos);
  EXPECT_NE(html.find("href=\"my &quot;style&quot;.css\""), std::string::npos);
  EXPECT_NE(html.find("<td colspan=\"2\" align=\"center\"><b></b></td>"), std::string::npos);
  std::string out;
  EXPECT_EQ(RunProgram("xmllint", {"--html", "--noout", QString::fromStdString(opened[0])}, &out), 0) << out;
  EXPECT_EQ(out, "");
  // A script's class names are escaped too.
  EXPECT_EQ(RunText("reportOpen('html', 'styled.html')\nreportAddLine('a < b', 'x\"><script>')\n"
                    "reportAddTable('T', '{E}bad|ok', 2, 0, 0)"),
            1);
  const std::string styled = ReadText(TestFolder() + "/styled.html");
  EXPECT_NE(styled.find("<p class=\"x&quot;&gt;&lt;script&gt;\">a &lt; b</p>"), std::string::npos) << styled;
  EXPECT_NE(styled.find("<td class=\"tbl_error\">bad</td>"), std::string::npos);
  EXPECT_EQ(RunProgram("xmllint", {"--html", "--noout", QString::fromStdString(TestFolder() + "/styled.html")}, &out), 0);
  EXPECT_EQ(out, "");
}

TEST_F(ReportTest, XlsxReportHasBoldHeadersAndWidthsFromTheTexts) {
  writer.kind = kReportExcel;
  ASSERT_TRUE(WriteModelSummaryReport(writer, model, 0, nullptr));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(fs::path(opened[0]).parent_path(), fs::path(TestFolder()));
  const std::string book = ReadWorkbook(opened[0]);
  EXPECT_NE(book.find("Sheet1|A1|'Report: Model Summary'|bold"), std::string::npos) << book;
  EXPECT_NE(book.find("Sheet1|A4|'Zone Summary'|bold"), std::string::npos) << book;
  EXPECT_NE(book.find("Sheet1|A7|'Zone Name'|bold"), std::string::npos) << book;
  EXPECT_NE(book.find("Sheet1|B9|25|\n"), std::string::npos) << book;
  EXPECT_NE(book.find("Sheet1|G9|'Air Conditioning'|\n"), std::string::npos) << book;
  EXPECT_NE(book.find("Sheet1|A11|'TOTAL'|bold"), std::string::npos) << book;
  // Width of column G: its widest text (16 characters) / 4 + 8.
  EXPECT_NE(book.find("Sheet1|width|G|12"), std::string::npos) << book;
}

TEST_F(ReportTest, XlsxFromAScriptSavedAndShown) {
  const std::string text =
      "excel('newsheet Results')\nexcel('cell 3 2')\nexcel('value 12.5')\nexcel('font bold italic')\n"
      "excel('range A1:B1')\nexcel('value Head')\nexcel('column 20')\nexcel('open /tmp/other.xlsx')\n"
      "excel('workbook 2')\nexcel('saveas saved.xlsx')\nexcel('newbook Second')\nexcel('value shown at the end')\n"
      "excel('saveas /no/such/folder/x.xlsx')";
  ASSERT_EQ(RunText(text), 1) << host.lastError;
  const std::string saved = ReadWorkbook(TestFolder() + "/saved.xlsx");
  EXPECT_EQ(saved,
            "Results|sheet\nResults|A1|'Head'|\nResults|B1|'Head'|\nResults|C2|12.5|bold\n"
            "Results|width|A|20.7109\nResults|width|B|20.7109\n");
  std::vector<std::string> expectedWarnings = {
      "warning: the spreadsheet link cannot open an existing workbook ('/tmp/other.xlsx').",
      "warning: the spreadsheet link cannot select an existing workbook ('2')."};
  ASSERT_GE(window.lines.size(), 3u);
  EXPECT_EQ(window.lines[0], expectedWarnings[0]);
  EXPECT_EQ(window.lines[1], expectedWarnings[1]);
  EXPECT_EQ(window.lines[2].rfind("warning: could not save the workbook as '/no/such/folder/x.xlsx'", 0), 0u);
  EXPECT_FALSE(fs::exists("/no/such/folder/x.xlsx"));
  // The unsaved second book went to the private folder and was opened.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(ReadWorkbook(opened[0]).find("Second|A1|'shown at the end'|"), std::string::npos);
  // "quit" resets the link: the next call starts a new workbook.
  ASSERT_EQ(RunText("excel('value one')\nexcel('quit')\nexcel('cell 2 2')\nexcel('value two')"), 1);
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(ReadWorkbook(opened[2]), "Sheet1|sheet\nSheet1|B2|'two'|\n");
}

// "column fit" widens each column of the range to its longest text plus
// two (bold texts count 1.1 each), worked out in one walk over the cells:
// A's longest is 10 plain characters (12), B's 10 bold ones (13, above its
// 9 plain ones' 11), C keeps its set width of 20. The file format adds its
// padding of 0.7109 to each.
TEST_F(ReportTest, FittedColumnsTakeTheirLongestTexts) {
  ASSERT_EQ(RunText("excel('range A1:B1')\nexcel('column fit')\n"
                    "excel('cell 1 1')\nexcel('value abcdefghij')\nexcel('cell 1 5')\nexcel('value abc')\n"
                    "excel('cell 2 2')\nexcel('value abcdefghij')\nexcel('font bold')\n"
                    "excel('cell 2 3')\nexcel('value abcdefghi')\nexcel('cell 3 1')\nexcel('column 20')\n"
                    "excel('saveas fit.xlsx')"),
            1)
      << host.lastError;
  const std::string book = ReadWorkbook(TestFolder() + "/fit.xlsx");
  EXPECT_NE(book.find("Sheet1|width|A|12.7109\nSheet1|width|B|13.7109\nSheet1|width|C|20.7109\n"), std::string::npos)
      << book;
}

TEST_F(ReportTest, ExcelOperationsByNumber) {
  EXPECT_EQ(ExcelCommand(excel, kExcelOpen, "/tmp/book.xlsx"), 0);  // opening starts nothing
  EXPECT_TRUE(excel.Books().empty());
  ASSERT_EQ(warnings.size(), 1u);
  struct Case {
    const char* text;
    int column, row;
  };
  for (const Case& c : {Case{"3", 3, 1}, Case{"", 1, 1}, Case{"3 2", 3, 2}, Case{"-4 0", 1, 1}, Case{"x y", 1, 1}}) {
    EXPECT_EQ(ExcelCommand(excel, kExcelCell, c.text), 1);
    EXPECT_EQ(excel.Column(), c.column) << c.text;
    EXPECT_EQ(excel.Row(), c.row) << c.text;
  }
  EXPECT_EQ(ExcelWriteCell(excel, 2, 5, "%0.2f", 3.14159), 1);
  ExcelCommand(excel, kExcelNewSheet, "x");  // one character: the default name
  ExcelCommand(excel, kExcelValue, "=SUM(1,2)");
  ExcelCommand(excel, kExcelRange, "not a range");
  EXPECT_EQ(warnings.back(), "warning: 'not a range' is not a range of the sheet.");
  const std::string path = TestFolder() + "/numbers.xlsx";
  ExcelCommand(excel, kExcelSaveAs, path);
  EXPECT_EQ(ReadWorkbook(path), "Sheet1|sheet\nSheet1|B5|3.14|\nSheet2|sheet\nSheet2|A1|'=SUM(1,2)'|\n");
}

TEST_F(ReportTest, ReportsThatCannotBeWrittenSaySo) {
  EXPECT_EQ(RunText("reportOpen('html', '/no/such/folder/r.html')\nprint('not reached')"), 0);
  EXPECT_EQ(window.lines.back(), "report.scr:1: could not initialise report generator.");
  // A folder nobody may write in (not even the superuser).
  EXPECT_EQ(RunText("reportOpen('fil', '/proc/orielux-report.csv')"), 0);
  EXPECT_EQ(window.lines.back(), "report.scr:1: could not initialise report generator.");
  // A report file of another type is written but never opened.
  EXPECT_EQ(RunText("reportOpen('fil', 'r.sh')\nreportAddLine('echo hi')"), 1);
  EXPECT_EQ(ReadText(TestFolder() + "/r.sh"), "echo hi\n");
  EXPECT_TRUE(opened.empty());
  // A model summary that cannot start says so.
  writer.kind = kReportTextFile;
  writer.privateFolder = "/no/such/folder";
  std::string failure;
  EXPECT_FALSE(WriteModelSummaryReport(writer, model, 0, [&failure](const std::string& t) { failure = t; }));
  EXPECT_EQ(failure, "ERROR: Could not initialise report generator.");
}

// Lines without reportOpen go to the window; a script's open report is
// closed (and its file shown) at the end of a run without error.
TEST_F(ReportTest, ScriptReportsOpenAndCloseThemselves) {
  host.Reports().kind = kReportHtml;
  EXPECT_EQ(RunText("reportAddLine('straight to the window')"), 1);
  EXPECT_EQ(std::vector<std::string>(window.lines.begin(), window.lines.end()),
            (std::vector<std::string>{"straight to the window"}));
  EXPECT_EQ(RunText("reportOpen('htm', '')\nreportAddLine('Title', 'h2')"), 1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(ReadText(opened[0]).find("<h2>Title</h2>\n</body>\n</html>\n"), std::string::npos);
}

// A second reportOpen while a file report is open ends the first: that
// file is the one shown, before the second one starts.
TEST_F(ReportTest, AReportOpenedOverAnOpenOneShowsTheFirstFile) {
  const std::string a = TestFolder() + "/first.txt", b = TestFolder() + "/second.txt";
  ASSERT_EQ(RunText("reportOpen('fil', '" + a + "')\nreportAddLine('one')\n"
                    "reportOpen('fil', '" + b + "')\nreportAddLine('two')\nreportClose()"),
            1)
      << host.lastError;
  EXPECT_EQ(ReadText(a), "one\n");
  EXPECT_EQ(ReadText(b), "two\n");
  EXPECT_EQ(opened, (std::vector<std::string>{a, b}));
}

// Two reports to temporary files in a row, as a script that names no file
// writes them: the viewer opens each file after the script has gone on, so
// the second report must not overwrite the first one's file.
TEST_F(ReportTest, TemporaryReportsOpenedInARowEachKeepTheirOwnFile) {
  ASSERT_EQ(RunText("reportOpen('textfile', '')\nreportAddLine('one')\n"
                    "reportOpen('textfile', '')\nreportAddLine('two')\nreportClose()\n"
                    "reportOpen('html', '')\nreportAddLine('three')\nreportClose()\n"
                    "reportOpen('html', '')\nreportAddLine('four')\nreportClose()"),
            1)
      << host.lastError;
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[0], TestFolder() + "/Orielux.txt");
  EXPECT_EQ(ReadText(opened[0]), "one\n");
  EXPECT_NE(opened[1], opened[0]);
  EXPECT_EQ(ReadText(opened[1]), "two\n");
  EXPECT_EQ(opened[2], TestFolder() + "/Orielux.html");
  EXPECT_NE(opened[3], opened[2]);
  EXPECT_NE(ReadText(opened[2]).find("<p>three</p>"), std::string::npos);
  EXPECT_NE(ReadText(opened[3]).find("<p>four</p>"), std::string::npos);
}

// "workbook n" chooses again a workbook that the script made, counted from
// 1 in the order they were made, with its cell back at A1; a number that
// names none is refused.
TEST_F(ReportTest, AWorkbookMadeByTheScriptIsChosenAgainByNumber) {
  ASSERT_EQ(RunText("excel('value first')\nexcel('newbook Second')\nexcel('value second')\n"
                    "excel('workbook 1')\nexcel('cell 2 1')\nexcel('value back')\nexcel('saveas one.xlsx')\n"
                    "excel('workbook 2')\nexcel('value again')\nexcel('saveas two.xlsx')\nexcel('workbook 3')"),
            1)
      << host.lastError;
  EXPECT_EQ(ReadWorkbook(TestFolder() + "/one.xlsx"), "Sheet1|sheet\nSheet1|A1|'first'|\nSheet1|B1|'back'|\n");
  EXPECT_EQ(ReadWorkbook(TestFolder() + "/two.xlsx"), "Second|sheet\nSecond|A1|'again'|\n");
  EXPECT_EQ(std::vector<std::string>(window.lines.begin(), window.lines.end()),
            (std::vector<std::string>{"warning: the spreadsheet link cannot select an existing workbook ('3')."}));
}

}  // namespace
}  // namespace olx::scripting::testing
