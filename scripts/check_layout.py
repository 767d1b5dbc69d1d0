#!/usr/bin/env python3
"""Layout rules of the source tree, run by CTest as LayoutRules.<rule>.

  check_layout.py SOURCE_DIR QT_WIDGETS_INCLUDE_DIR RULE

Rules:
  widgets   logic folders never include Qt Widgets (their forms sit in a
            widgets folder beside them: ui/, widgets/, editors/, window/ ...)
  layers    no folder includes a higher one: a logic folder includes only the
            logic folders built before it (the folder list of the top-level
            CMakeLists.txt) and never a widgets folder; a widgets folder (the
            forms over the logic) includes any logic folder and the widgets
            folders of subsystems built no later than its own; library code
            never includes testing/; a companion program uses only common/
            and its own folder. app/, the program with its main window, is
            built last, so no subsystem includes it: a subsystem reaches the
            program through the command layer (commands/)
  settings  setting names and settings keys are spelled only in their
            declarations (common/*settings_keys.h): no settings call takes a
            literal name, and no declared name appears elsewhere in code
  commands  command numbers appear only in the command table and as the
            named constants of commands/command_ids.h
  helpers   each shared helper is defined once, in its home
  waits     tests wait through testing/eventually.h, never through QTest's
            QTRY_/QVERIFY/QCOMPARE macros, whose failures GoogleTest never sees

Tests (tests/, bench/) may spell names and numbers of their own, so the
settings, commands and helpers rules look at program code only.
"""
import os
import re
import sys

# The top folders that hold code; any further top folder of the build list
# (the top-level CMakeLists.txt) joins them when the rules start.
SOURCE_FOLDERS = ["common", "libraries", "model", "canvas", "analysis", "app", "opengl", "scripting", "exchange",
                  "tools", "testing"]
TEST_PARTS = ("tests", "bench")

# Names that are both a value name and a title (a program's, or the results
# window's scale prompt "Graph"): checked in settings
# calls only (the title is spelled in its window).
# The Radiance folder's value "RAYPATH" is also the name of Radiance's own
# environment variable, which the run-control program sets.
SETTING_NAMES_ALSO_TITLES = {"Skyvane", "Geodex", "Graph", "RAYPATH"}

# The shared helpers and their homes: a definition elsewhere is a second copy.
HELPERS = [
    (r"\bstruct\s+SpinKeys\b", "common/spin_keys.h"),
    (r"\bbool\s+IsBlank\s*\(\s*(?:int|char|unsigned char)\b[^)]*\)\s*\{", "common/text_compare.h"),
    # a letter-by-letter comparison that ignores case
    (r"std::to(?:upper|lower)\(\s*(?:static_cast<unsigned char>|\(unsigned char\))\s*\(?\s*\w+\[i\]\)?\s*\)\s*!=\s*"
     r"std::to(?:upper|lower)", "common/text_compare.h"),
    (r"\buselocale\s*\(", "common/c_number_text.cpp"),
    (r"\bQString\s+Format\s*\(\s*const char\s*\*\s*\w+\s*,\s*double", "libraries/editors/editor_format.h"),
    (r"\bstd::string\s+WithExtension\s*\(", "common/file_helpers.cpp"),
]


def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


TOKENS = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def strip_comments(text):
    """Removes // and /* */ comments, keeping string literals and line numbers."""
    def keep(m):
        token = m.group(0)
        return token if token[0] in "\"'" else "\n" * token.count("\n")
    return TOKENS.sub(keep, text)


def sources(root):
    for top in SOURCE_FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(base, name), root)


def is_test(rel):
    return any(part in TEST_PARTS for part in rel.split("/")[:-1])


def build_order(root):
    """The subsystem folders in build order, from the top-level CMakeLists.txt."""
    text = read(os.path.join(root, "CMakeLists.txt"))
    m = re.search(r"foreach\(dir\s+([^)]*)\)", text)
    return m.group(1).split() if m else []


def modules(root):
    """Every folder with a CMakeLists.txt (a library), longest first."""
    found = []
    for top in SOURCE_FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if d not in TEST_PARTS and not d.startswith(".")]
            if "CMakeLists.txt" in files:
                found.append(os.path.relpath(base, root))
    return sorted(found, key=len, reverse=True)


def module_of(rel, mods):
    for m in mods:
        if rel.startswith(m + "/"):
            return m
    return None


def includes(text):
    for number, line in enumerate(text.splitlines(), 1):
        m = re.match(r'\s*#\s*include\s*([<"])([^>"]+)[>"]', line)
        if m:
            yield number, m.group(1), m.group(2)


def rule_widgets(root, qt_widgets, order, mods):
    widget_headers = set(os.listdir(qt_widgets)) if os.path.isdir(qt_widgets) else set()
    if not widget_headers:
        return ["no Qt Widgets headers in " + qt_widgets]
    subsystems = set(order)
    faults = []
    for rel in sources(root):
        if is_test(rel):
            continue
        mod = module_of(rel, mods)
        if mod not in subsystems:  # widgets folders, testing/
            continue
        for number, kind, name in includes(read(os.path.join(root, rel))):
            if kind == "<" and (name.startswith("QtWidgets") or name in widget_headers):
                faults.append(f"{rel}:{number}: includes <{name}> (Qt Widgets) in the logic folder {mod}")
    return faults


def rule_layers(root, qt_widgets, order, mods):
    rank = {folder: i for i, folder in enumerate(order)}
    faults = []

    def top_of(mod):
        # A widgets folder belongs to the subsystem folder it sits in.
        while mod and mod not in rank and mod != "testing":
            mod = mod.rsplit("/", 1)[0] if "/" in mod else None
        return mod

    for rel in sources(root):
        mod = module_of(rel, mods)
        if mod is None:
            faults.append(f"{rel}: not in a folder that builds a library")
            continue
        top = top_of(mod)
        if top is None:
            faults.append(f"{rel}: {mod} is not under a folder of the top-level CMakeLists.txt list")
            continue
        if top == "testing":
            continue
        widgets = mod != top
        for number, kind, name in includes(read(os.path.join(root, rel))):
            if kind != '"' or "/" not in name or name.split("/")[0] not in SOURCE_FOLDERS:
                continue
            target = module_of(name, mods)
            if target is None:
                continue
            target_top = top_of(target)
            where = f"{rel}:{number}: includes {name}"
            if target_top == "testing":
                if not is_test(rel):
                    faults.append(f"{where}: library code never includes testing/")
                continue
            if target != target_top and not widgets:
                faults.append(f"{where}: the logic folder {mod} includes the widgets folder {target}")
                continue
            if top.startswith("tools/"):
                if target_top not in ("common", top):
                    faults.append(f"{where}: a companion program uses only common/ and its own folder")
                continue
            if target_top.startswith("tools/"):
                faults.append(f"{where}: the companion folder {target_top} is the companion's own")
            elif widgets and target == target_top:
                continue  # forms sit above every logic folder
            elif rank[target_top] > rank[top]:
                faults.append(f"{where}: {top} is built before {target_top}, so it never includes it")
    return faults


def declared_settings(root):
    names = {}
    for name in sorted(os.listdir(os.path.join(root, "common"))):
        if not name.endswith("settings_keys.h"):
            continue
        text = strip_comments(read(os.path.join(root, "common", name)))
        for m in re.finditer(r'X\(\s*k\w+\s*,\s*"([^"]+)"', text):
            names[m.group(1)] = name
        for m in re.finditer(r'SettingKey\s+k\w+\s*\{\s*"([^"]+)"', text):
            names[m.group(1)] = name
    return names


SETTINGS_CALL = re.compile(r"\b(ReadSetting\w*|WriteSetting\w*|HasSetting|ReadRegistryValue|WriteRegistryValue|"
                           r"SaveWindowPlacement|RestoreWindowPlacement|SetSettingsKey)\s*\(\s*\"")


def rule_settings(root, qt_widgets, order, mods):
    names = declared_settings(root)
    if len(names) < 10:
        return ["found too few setting declarations in common/*settings_keys.h"]
    faults = []
    for rel in sources(root):
        if is_test(rel) or rel.endswith("settings_keys.h"):
            continue
        text = strip_comments(read(os.path.join(root, rel)))
        for number, line in enumerate(text.splitlines(), 1):
            if SETTINGS_CALL.search(line):
                faults.append(f"{rel}:{number}: a settings call with a literal name or key: {line.strip()}")
            if '"SOFTWARE\\\\' in line and rel != "common/settings.cpp":  # the start key's copy
                faults.append(f"{rel}:{number}: a settings key outside common/settings_keys.h")
            for literal in re.findall(r'"([^"\\]*)"', line):
                if literal in names and literal not in SETTING_NAMES_ALSO_TITLES:
                    faults.append(f"{rel}:{number}: \"{literal}\" is declared in common/{names[literal]}; "
                                  "use its declaration")
    return faults


COMMAND_LITERAL = re.compile(r"\b(DoCommand|Bind|Unbind|IsBound|IsAvailable|IsRepeatable|SetLastCommand|HelpLookup|"
                             r"CommonEnding|FindCommand|CommandCaption)\s*\(\s*\d|CommandPair\s*\{\s*[^-\s]*\d|"
                             r"CommandPair\s*\{\s*\w+\s*\?\s*\d|pick\(\s*\{\s*\d")


def rule_commands(root, qt_widgets, order, mods):
    faults = []
    for rel in sources(root):
        if is_test(rel) or rel in ("commands/command_table.cpp", "commands/command_ids.h"):
            continue
        text = strip_comments(read(os.path.join(root, rel)))
        for number, line in enumerate(text.splitlines(), 1):
            if COMMAND_LITERAL.search(line):
                faults.append(f"{rel}:{number}: a command number as a literal (name it in commands/command_ids.h): "
                              f"{line.strip()}")
    return faults


def rule_helpers(root, qt_widgets, order, mods):
    faults = []
    texts = {rel: strip_comments(read(os.path.join(root, rel))) for rel in sources(root) if not is_test(rel)}
    for pattern, home in HELPERS:
        regex = re.compile(pattern, re.M)
        for rel, text in texts.items():
            if rel == home:
                continue
            for m in regex.finditer(text):
                number = text.count("\n", 0, m.start()) + 1
                faults.append(f"{rel}:{number}: a second copy of a helper of {home}: {m.group(0).strip()}")
    return faults


QTEST_RESULT_MACRO = re.compile(r"\b(?:QTRY_\w+|QVERIFY\w*|QCOMPARE\w*|QFAIL)\s*\(")


def rule_waits(root, qt_widgets, order, mods):
    faults = []
    for rel in sources(root):
        if not is_test(rel):
            continue
        text = strip_comments(read(os.path.join(root, rel)))
        for m in QTEST_RESULT_MACRO.finditer(text):
            number = text.count("\n", 0, m.start()) + 1
            faults.append(f"{rel}:{number}: QTest's result macro, unseen by GoogleTest: {m.group(0).strip()}")
    return faults


RULES = {"widgets": rule_widgets, "layers": rule_layers, "settings": rule_settings, "commands": rule_commands,
         "helpers": rule_helpers, "waits": rule_waits}


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in RULES:
        print(__doc__)
        return 2
    root, qt_widgets, rule = sys.argv[1:]
    order = build_order(root)
    if not order:
        print("no folder list in the top-level CMakeLists.txt")
        return 1
    for folder in order:
        top = folder.split("/")[0]
        if top not in SOURCE_FOLDERS:
            SOURCE_FOLDERS.append(top)
    faults = RULES[rule](root, qt_widgets, order, modules(root))
    for fault in faults:
        print(fault)
    print(f"{rule}: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
