#!/usr/bin/env python3
"""Checks the Windows installer against Windows Installer's documented rules, from its tables.

  msi_rules.py check MSI VERSION
      reads MSI's tables (msitools' msiinfo) and reports each rule of RULES that it breaks;
  msi_rules.py test BUILD_DIR VERSION HOMEPAGE
      makes the installer from the Windows build as packaging/make-msi.sh makes it, checks that
      it keeps every rule and links Apps to HOMEPAGE, that each package of BROKEN (the installer
      with one table changed) breaks its rule, and that the package code changes with every
      input and only with them.
Wine accepts packages that break these rules; Windows Installer does not always.
Exits 77 (skipped) when msitools is missing.
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DOCS = "https://learn.microsoft.com/en-us/windows/win32/msi/"

# Folders in the user's profile. The first ones are per user whatever ALLUSERS says; the others
# are the profile's when the installation is per user.
PER_USER_ONLY = {"AppDataFolder", "FavoritesFolder", "NetHoodFolder", "PersonalFolder",
                 "PrintHoodFolder", "RecentFolder", "SendToFolder", "MyPicturesFolder",
                 "LocalAppDataFolder"}
PROFILE = PER_USER_ONLY | {"ProgramMenuFolder", "StartMenuFolder", "StartupFolder",
                           "DesktopFolder", "TemplateFolder", "AdminToolsFolder"}
PER_MACHINE = {"ProgramFilesFolder", "ProgramFiles64Folder", "CommonFilesFolder",
               "CommonFiles64Folder", "SystemFolder", "System16Folder", "System64Folder",
               "WindowsFolder", "WindowsVolume", "CommonAppDataFolder", "FontsFolder"}
HKCU, HKLM, HK_EITHER = "1", "2", "-1"


class Package:
    """The tables of one MSI, each a list of rows (dicts by column name), and its package code."""

    def __init__(self, path):
        self.path = path
        names = run("msiinfo", "tables", path).split()
        self.tables, self.types, self.keys = {}, {}, {}
        for name in names:
            if name.startswith("_") or name in ("Binary", "Icon"):
                continue
            lines = run("msiinfo", "export", path, name).replace("\r\n", "\n").split("\n")
            columns, types, keys = (line.split("\t") for line in lines[:3])
            self.types[name] = dict(zip(columns, types))
            self.keys[name] = keys[1:]
            self.tables[name] = [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]
        summary = run("msiinfo", "suminfo", path)
        found = re.search(r"^Revision number \(UUID\): (.*)$", summary, re.M)
        self.package_code = found.group(1) if found else ""

    def rows(self, table):
        return self.tables.get(table, [])

    def property(self, name):
        return next((row["Value"] for row in self.rows("Property") if row["Property"] == name), "")

    def in_profile(self, directory, folders=PROFILE):
        """Whether DIRECTORY is one of FOLDERS or below one."""
        parents = {row["Directory"]: row["Directory_Parent"] for row in self.rows("Directory")}
        seen = set()
        while directory and directory not in seen:
            if directory in folders:
                return True
            seen.add(directory)
            directory = parents.get(directory, "")
        return False


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True,
                          encoding="latin-1").stdout


# --- The rules. Each returns the problems it finds, [] for none.

SHORT = re.compile(r"^[^\\/?|><:*\"+,;=\[\] ]{1,8}(\.[^\\/?|><:*\"+,;=\[\]. ]{1,3})?$")
LONG_FORBIDDEN = re.compile(r"[\\/?|><:*\"]")


def bad_filename(value):
    """Why VALUE is not of the Filename type, short or "short|long"; None when it is."""
    short, bar, long_name = value.partition("|")
    if short in (".", "SourceDir", "SOURCEDIR") and not bar:
        return None
    if not SHORT.match(short):
        return "'%s' has no short (8.3) name" % value
    if bar and (not long_name or LONG_FORBIDDEN.search(long_name)):
        return "'%s' has a bad long name" % value
    return None


def short_names(package, version):
    problems = []
    for table, column in (("File", "FileName"), ("Directory", "DefaultDir"), ("Shortcut", "Name")):
        for row in package.rows(table):
            # A folder's DefaultDir is TARGET or TARGET:SOURCE.
            for name in row[column].split(":") if table == "Directory" else [row[column]]:
                problem = bad_filename(name)
                if problem:
                    problems.append("%s: %s" % (table, problem))
    return problems


FOREIGN_KEYS = [("File", "Component_", "Component"), ("Component", "Directory_", "Directory"),
                ("Directory", "Directory_Parent", "Directory"), ("Registry", "Component_", "Component"),
                ("Shortcut", "Component_", "Component"), ("Shortcut", "Directory_", "Directory"),
                ("RemoveFile", "Component_", "Component"), ("FeatureComponents", "Feature_", "Feature"),
                ("FeatureComponents", "Component_", "Component"), ("Control", "Dialog_", "Dialog"),
                ("ControlEvent", "Dialog_", "Dialog"), ("EventMapping", "Dialog_", "Dialog")]
VERSION = re.compile(r"^\d{1,5}(\.\d{1,5}){0,3}$")


def basic_data(package, version):
    problems = []
    for table, rows in package.tables.items():
        types = package.types[table]
        for row in rows:
            for column, kind in types.items():
                if kind[:1].islower() and row[column] == "":
                    problems.append("%s.%s is null in a row of %s" % (table, column, table))
        keys = [tuple(row[key] for key in package.keys[table]) for row in rows]
        if len(set(keys)) != len(keys):
            problems.append("%s has a primary key twice" % table)
    for table, column, target in FOREIGN_KEYS:
        known = {row[target] for row in package.rows(target)}
        for row in package.rows(table):
            if row[column] and row[column] not in known:
                problems.append("%s.%s '%s' is no row of %s" % (table, column, row[column], target))
    for row in package.rows("Component"):
        owned = {r["File"] for r in package.rows("File") if r["Component_"] == row["Component"]}
        owned |= {r["Registry"] for r in package.rows("Registry") if r["Component_"] == row["Component"]}
        if row["KeyPath"] and row["KeyPath"] not in owned and row["KeyPath"] != row["Directory_"]:
            problems.append("component %s's key path %s is not its own" % (row["Component"], row["KeyPath"]))
    for row in package.rows("File"):
        if row["Version"] and not VERSION.match(row["Version"]):
            problems.append("file %s has a bad version '%s'" % (row["File"], row["Version"]))
    return problems


GUID = re.compile(r"^\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}$")


def guids(package, version):
    values = [("the package code", package.package_code)]
    values += [(name, package.property(name)) for name in ("ProductCode", "UpgradeCode")]
    values += [("component " + row["Component"], row["ComponentId"]) for row in package.rows("Component")
               if row["ComponentId"]]
    values += [("Upgrade row", row["UpgradeCode"]) for row in package.rows("Upgrade")]
    return ["%s is '%s', not a GUID in upper case with braces" % (name, value)
            for name, value in values if not GUID.match(value)]


def package_code(package, version):
    code = package.package_code
    if code in (package.property("ProductCode"), package.property("UpgradeCode")):
        return ["the package code %s is the product's or the upgrade code" % code]
    if code == "{00000000-0000-0000-0000-000000000000}":
        return ["the package code is the stand-in that make-msi.sh replaces"]
    return []


def key_path_in_hkcu(package, component):
    """Why COMPONENT's key path is not a registry value of its own under HKCU; None when it is."""
    if not int(component["Attributes"] or 0) & 4:
        return "its key path is not a registry value"
    registry = {row["Registry"]: row for row in package.rows("Registry")}
    key = registry.get(component["KeyPath"])
    if key is None:
        return "its key path names no registry value"
    if key["Root"] != HKCU or key["Component_"] != component["Component"]:
        return "its key path is not its own value under HKCU"
    return None


def profile_components(package, version):
    problems = []
    for component in package.rows("Component"):
        if package.in_profile(component["Directory_"]):
            why = key_path_in_hkcu(package, component)
            if why:
                problems.append("component %s installs into the profile, but %s" % (component["Component"], why))
    return problems


def shortcut_components(package, version):
    features = {row["Feature"] for row in package.rows("Feature")}
    problems = []
    owners = {row["Component_"] for row in package.rows("Shortcut") if row["Target"] not in features}
    for component in package.rows("Component"):
        if component["Component"] in owners:
            why = key_path_in_hkcu(package, component)
            if why:
                problems.append("component %s has a shortcut, but %s" % (component["Component"], why))
    return problems


def components_not_mixed(package, version):
    kinds = {}
    for row in package.rows("Registry"):
        kind = {HKCU: "user", HK_EITHER: "either"}.get(row["Root"], "machine")
        kinds.setdefault(row["Component_"], set()).add(kind)
    directory_of = {row["Component"]: row["Directory_"] for row in package.rows("Component")}
    for row in package.rows("File"):
        place = "user" if package.in_profile(directory_of.get(row["Component_"], "")) else "machine"
        kinds.setdefault(row["Component_"], set()).add(place)
    for row in package.rows("Shortcut"):
        place = "user" if package.in_profile(row["Directory_"]) else "machine"
        kinds.setdefault(row["Component_"], set()).add(place)
    return ["component %s mixes %s data" % (name, " and ".join(sorted(found)))
            for name, found in sorted(kinds.items()) if len(found) > 1]


def profile_folders_removed(package, version):
    removed = {row["DirProperty"] for row in package.rows("RemoveFile") if not row["FileName"]}
    return ["folder %s is made in the profile but not removed (RemoveFile)" % row["Directory"]
            for row in package.rows("Directory")
            if row["Directory"] not in PROFILE and package.in_profile(row["Directory"])
            and row["Directory"] not in removed]


def condition_holds(condition, properties):
    """Evaluates a condition of Windows Installer's syntax: NOT, AND, OR, parentheses and the
    comparisons = <> < > <= >= between properties, integers and quoted strings."""
    tokens = re.findall(r'"[^"]*"|<>|<=|>=|[=<>()]|[A-Za-z_][A-Za-z0-9_.]*|-?\d+|\S', condition)
    at = [0]

    def peek():
        return tokens[at[0]] if at[0] < len(tokens) else None

    def take():
        at[0] += 1
        return tokens[at[0] - 1]

    def value():
        token = take()
        if token.startswith('"'):
            return token[1:-1]
        if re.fullmatch(r"-?\d+", token):
            return int(token)
        text = properties.get(token, "")
        return int(text) if re.fullmatch(r"-?\d+", text) else text

    def term():
        if peek() and peek().upper() == "NOT":
            take()
            return not term()
        if peek() == "(":
            take()
            result = disjunction()
            take()
            return result
        left = value()
        if peek() in ("=", "<>", "<", ">", "<=", ">="):
            operator, right = take(), value()
            if type(left) is not type(right):
                return operator == "<>"
            return {"=": left == right, "<>": left != right, "<": left < right,
                    ">": left > right, "<=": left <= right, ">=": left >= right}[operator]
        return left not in ("", 0)

    def conjunction():
        result = term()
        while peek() and peek().upper() == "AND":
            take()
            result = term() and result
        return result

    def disjunction():
        result = conjunction()
        while peek() and peek().upper() == "OR":
            take()
            result = conjunction() or result
        return result

    return disjunction()


# Requests of an installation: whether the launch conditions must let it go on.
REQUESTS = [("a per-user install", {}, True),
            ("ALLUSERS=2 with MSIINSTALLPERUSER=1", {"ALLUSERS": "2", "MSIINSTALLPERUSER": "1"}, True),
            ("the removal", {"Installed": "00:00:00", "REMOVE": "ALL"}, True),
            ("ALLUSERS=1", {"ALLUSERS": "1"}, False),
            ("ALLUSERS=1 with MSIINSTALLPERUSER=1", {"ALLUSERS": "1", "MSIINSTALLPERUSER": "1"}, False),
            ("ALLUSERS=2", {"ALLUSERS": "2"}, False)]


def per_user_only(package, version):
    in_profile = [row["File"] for row in package.rows("File")
                  if package.in_profile(next((c["Directory_"] for c in package.rows("Component")
                                              if c["Component"] == row["Component_"]), ""), PER_USER_ONLY)]
    if not in_profile:
        return []
    problems = []
    if package.property("ALLUSERS") not in ("",):
        problems.append("ALLUSERS is %s, though files go into one profile" % package.property("ALLUSERS"))
    conditions = [row["Condition"] for row in package.rows("LaunchCondition")]
    for name, properties, allowed in REQUESTS:
        goes_on = all(condition_holds(condition, properties) for condition in conditions)
        if goes_on != allowed:
            problems.append("the launch conditions %s %s" % ("refuse" if allowed else "let through", name))
    return problems


def per_user_context(package, version):
    problems = []
    for row in package.rows("CustomAction"):
        kind = int(row["Type"])
        if kind & 0x400 and kind & 0x800:
            problems.append("custom action %s runs elevated" % row["Action"])
    problems += ["the package names the per-machine folder %s" % row["Directory"]
                 for row in package.rows("Directory") if row["Directory"] in PER_MACHINE]
    problems += ["the package writes under HKLM: %s" % row["Key"]
                 for row in package.rows("Registry") if row["Root"] == HKLM]
    problems += ["the package installs the service %s" % row["Name"] for row in package.rows("ServiceInstall")]
    problems += ["the package installs the data source %s" % row["DataSource"]
                 for row in package.rows("ODBCDataSource")]
    problems += ["the package puts %s in the global assembly cache" % row["Component_"]
                 for row in package.rows("MsiAssembly") if not row.get("File_Application")]
    return problems


ERROR_BUTTONS = {"A": "ErrorAbort", "C": "ErrorCancel", "I": "ErrorIgnore", "N": "ErrorNo",
                 "O": "ErrorOk", "R": "ErrorRetry", "Y": "ErrorYes"}


def standard_dialogs(package, version):
    if not package.rows("Dialog") or package.property("LIMITUI"):
        return []
    problems = []
    for table in ("InstallUISequence", "AdminUISequence"):
        numbers = {row["Sequence"] for row in package.rows(table)}
        for number, name in (("-1", "Exit"), ("-2", "UserExit"), ("-3", "FatalError")):
            if number not in numbers:
                problems.append("%s has no %s dialog (sequence %s)" % (table, name, number))
    name = package.property("ErrorDialog")
    dialog = next((row for row in package.rows("Dialog") if row["Dialog"] == name), None)
    if dialog is None:
        return problems + ["the ErrorDialog property names no dialog"]
    if not int(dialog["Attributes"] or 0) & 65536:
        problems.append("the error dialog %s lacks the error-dialog attribute" % name)
    controls = {row["Control"]: row for row in package.rows("Control") if row["Dialog_"] == name}
    if controls.get("ErrorText", {}).get("Type") != "Text" or dialog["Control_First"] != "ErrorText":
        problems.append("the error dialog's first control is not the Text control ErrorText")
    if "ErrorIcon" in controls and controls["ErrorIcon"]["Type"] != "Icon":
        problems.append("the error dialog's ErrorIcon is no Icon control")
    events = {(row["Control_"], row["Event"], row["Argument"]) for row in package.rows("ControlEvent")
              if row["Dialog_"] == name}
    shapes = set()
    for button, answer in ERROR_BUTTONS.items():
        control = controls.get(button)
        if not control or control["Type"] != "PushButton" or (button, "EndDialog", answer) not in events:
            problems.append("the error dialog has no button %s that ends it with %s" % (button, answer))
        else:
            shapes.add((control["Width"], control["Height"], control["Y"]))
    if len(shapes) > 1:
        problems.append("the error dialog's buttons differ in width, height or Y")
    return problems


def versioned_files_have_language(package, version):
    # A Version that names another File row makes the file a companion, which has no version of
    # its own; a font needs no language.
    files = {row["File"] for row in package.rows("File")}
    fonts = {row["File_"] for row in package.rows("Font")}
    return ["file %s has the version %s but no language" % (row["File"], row["Version"])
            for row in package.rows("File")
            if row["Version"] and row["Version"] not in files and row["File"] not in fonts
            and not row["Language"]]


def tab_loops(package, version):
    problems = []
    for dialog in package.rows("Dialog"):
        name, first = dialog["Dialog"], dialog["Control_First"]
        following = {row["Control"]: row["Control_Next"] for row in package.rows("Control")
                     if row["Dialog_"] == name}
        if first not in following:
            problems.append("dialog %s's first control '%s' is none of its controls" % (name, first))
            continue
        seen, control = [], first
        while control not in seen:
            seen.append(control)
            control = following.get(control, "")
            if not control:
                problems.append("dialog %s's tab order ends at %s" % (name, seen[-1]))
                break
            if control not in following:
                problems.append("dialog %s's tab order leads from %s to no control" % (name, seen[-1]))
                break
        else:
            if control != first:
                problems.append("dialog %s's tab order loops back to %s, not to its first control %s"
                                % (name, control, first))
        left_out = sorted(c for c, n in following.items() if n and c not in seen)
        if left_out and control == first:
            problems.append("dialog %s's tab loop misses %s" % (name, ", ".join(left_out)))
    return problems


SEQUENCES = ("InstallExecuteSequence", "InstallUISequence", "AdminExecuteSequence", "AdminUISequence")
ONE_WAY = re.compile(r"\b(remov|delet|unpublish|unregist|uninstall|install|copy|copying|add|creat|publish|regist|writ)",
                     re.I)


def progress_lines(package, version):
    """Every standard action shows a line of the package's own, which holds whether the run
    installs or removes; only an action that runs in an upgrade alone may say it removes."""
    own = {row["Action"] for row in package.rows("CustomAction")} | {row["Dialog"] for row in package.rows("Dialog")}
    texts = {row["Action"]: row["Description"] for row in package.rows("ActionText")}
    upgrade = {row["ActionProperty"] for row in package.rows("Upgrade") if not int(row["Attributes"] or 0) & 2}
    problems = []
    for table in SEQUENCES:
        for row in package.rows(table):
            action = row["Action"]
            if action in own:
                continue
            if action not in texts:
                problems.append("%s in %s shows Windows Installer's own line" % (action, table))
            elif ONE_WAY.search(texts[action]) and not (row["Condition"] in upgrade and
                                                       texts[action].startswith("Removing")):
                problems.append("%s in %s shows '%s' whether the run installs or removes"
                                % (action, table, texts[action]))
    return problems


def late_upgrade(package, version):
    sequence = {row["Action"]: int(row["Sequence"]) for row in package.rows("InstallExecuteSequence")}
    if "RemoveExistingProducts" not in sequence or \
            sequence["RemoveExistingProducts"] <= sequence.get("InstallFinalize", 0):
        return ["RemoveExistingProducts does not run after InstallFinalize: an upgrade removes "
                "the Start-menu shortcut and makes it anew"]
    return []


def component_resources(package):
    """What each component installs, by its code: its folder, key path and resources."""
    result = {}
    for component in package.rows("Component"):
        name = component["Component"]
        result[component["ComponentId"]] = (
            name, component["Directory_"], component["KeyPath"],
            sorted(row["FileName"] for row in package.rows("File") if row["Component_"] == name),
            sorted((row["Root"], row["Key"], row["Name"]) for row in package.rows("Registry")
                   if row["Component_"] == name),
            sorted((row["Directory_"], row["Name"]) for row in package.rows("Shortcut")
                   if row["Component_"] == name))
    return result


def component_rules(older, newer):
    """Where two versions break the component rules: a component code that installs other
    things, or one thing that moves to a component of another code."""
    old, new = component_resources(older), component_resources(newer)
    problems = ["component %s (%s) installs other things than in the older version" % (new[code][0], code)
                for code in sorted(set(old) & set(new)) if old[code][1:] != new[code][1:]]
    old_names = {resources[0]: code for code, resources in old.items()}
    problems += ["component %s has the code %s, not the older version's %s" % (resources[0], code,
                                                                             old_names[resources[0]])
                 for code, resources in sorted(new.items())
                 if resources[0] in old_names and old_names[resources[0]] != code]
    return problems


def files_in_use(package, version):
    if not package.rows("Dialog") or package.property("LIMITUI"):
        return []
    problems = []
    if "ListBox" not in package.tables:
        problems.append("there is no ListBox table")
    for name, answers in (("FilesInUse", ("Ignore", "Exit", "Retry")), ("MsiRMFilesInUse", ("Return", "Exit"))):
        if not any(row["Dialog"] == name for row in package.rows("Dialog")):
            problems.append("there is no %s dialog: files in use go unmentioned" % name)
            continue
        controls = {row["Control"]: row for row in package.rows("Control") if row["Dialog_"] == name}
        if not any(row["Type"] == "ListBox" and row["Property"] == "FileInUseProcess" for row in controls.values()):
            problems.append("%s has no ListBox of FileInUseProcess" % name)
        events = {(row["Event"], row["Argument"]) for row in package.rows("ControlEvent")
                  if row["Dialog_"] == name and controls.get(row["Control_"], {}).get("Type") == "PushButton"}
        for answer in answers:
            if ("EndDialog", answer) not in events:
                problems.append("%s has no button that ends it with %s" % (name, answer))
        if name == "MsiRMFilesInUse" and not any(event == "RMShutdownAndRestart" for event, _ in events):
            problems.append("MsiRMFilesInUse has no button that lets Restart Manager close the programs")
    return problems


def install_location(package, version):
    actions = {row["Action"]: row for row in package.rows("CustomAction")
               if int(row["Type"]) & 0x3F == 51 and row["Source"] == "ARPINSTALLLOCATION"}
    sequence = {row["Action"]: int(row["Sequence"]) for row in package.rows("InstallExecuteSequence")}
    cost_finalize, register = sequence.get("CostFinalize", 0), sequence.get("RegisterProduct", 0)
    if not any(cost_finalize < sequence.get(action, -1) < register
               and actions[action]["Target"] == "[INSTALLDIR]" for action in actions):
        return ["no custom action sets ARPINSTALLLOCATION to [INSTALLDIR] between CostFinalize and RegisterProduct"]
    return []


def program_version(package, version):
    program = [row for row in package.rows("File") if row["File"] == "pux_gui.exe"]
    if len(program) != 1 or program[0]["Version"] != version + ".0":
        found = program[0]["Version"] if program else "no such file"
        return ["pux-gui.exe's version is '%s', not %s.0" % (found, version)]
    return []


# One documented rule a row: its name, what it asks, where it is documented, and its check.
RULES = [
    ("short names", "every file, folder and shortcut name is a short 8.3 name, or short|long: "
     "with SHORTFILENAMES set, or on a volume without long names, the short one is used",
     "Filename data type, " + DOCS + "filename; SHORTFILENAMES property, " + DOCS + "shortfilenames",
     short_names),
    ("ICE03", "no null in a column that may not be null, no primary key twice, every reference "
     "names a row that exists, and versions are versions", "ICE03, " + DOCS + "ice03", basic_data),
    ("GUIDs", "every GUID is {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, its letters in upper case",
     "GUID data type, " + DOCS + "guid", guids),
    ("package code", "the package code is a GUID of this package, neither the product's code "
     "nor the upgrade code; no two different packages share one (checked by the test's builds)",
     "Package Codes, " + DOCS + "package-codes", package_code),
    ("ICE38", "a component installed into the user's profile has a registry value of its own "
     "under HKCU as its key path", "ICE38, " + DOCS + "ice38", profile_components),
    ("ICE43", "a component with a non-advertised shortcut has a registry value of its own under "
     "HKCU as its key path", "ICE43, " + DOCS + "ice43", shortcut_components),
    ("ICE57", "no component holds both per-user and per-machine data",
     "ICE57, " + DOCS + "ice57", components_not_mixed),
    ("ICE64", "every folder the package makes in the user's profile is in the RemoveFile table",
     "ICE64, " + DOCS + "ice64", profile_folders_removed),
    ("ICE91", "files in per-user-only folders never reach other users: the package is per-user "
     "only, and its launch conditions refuse every per-machine request",
     "ICE91, " + DOCS + "ice91; ALLUSERS, " + DOCS + "allusers; MSIINSTALLPERUSER, "
     + DOCS + "msiinstallperuser", per_user_only),
    ("ICE105", "a per-user package runs no elevated custom action, names no per-machine folder, "
     "writes nothing under HKLM and installs no service, data source or shared assembly",
     "ICE105, " + DOCS + "ice-105", per_user_context),
    ("ICE20", "a package with windows has Exit, UserExit and FatalError dialogs in both UI "
     "sequences, and an error dialog as the installer needs it",
     "ICE20, " + DOCS + "ice20", standard_dialogs),
    ("ICE60", "a file with a version, not a font, has a language, as its version resource "
     "names it", "ICE60, " + DOCS + "ice60", versioned_files_have_language),
    ("ICE23", "each dialog's tab order is one closed loop from its first control back to it, "
     "through every control that names a next one", "ICE23, " + DOCS + "ice23", tab_loops),
    ("progress lines", "every standard action of the sequences has a progress line of the "
     "package's own, true whether the run installs or removes, since every action runs in both",
     "ActionText table, " + DOCS + "actiontext-table", progress_lines),
    ("late upgrade", "an upgrade installs the new version first and then removes the older one, "
     "which keeps what both install (the Start-menu shortcut, and so a pin on the taskbar); "
     "that order needs the component rules kept between versions, which the test checks on two",
     "RemoveExistingProducts action, " + DOCS + "removeexistingproducts-action; Changing the "
     "Component Code, " + DOCS + "changing-the-component-code", late_upgrade),
    ("files in use", "a package with windows says which programs hold files that it must change: "
     "a FilesInUse dialog (a ListBox of FileInUseProcess, buttons that end it with Ignore, Exit "
     "and Retry, and a ListBox table) and Restart Manager's MsiRMFilesInUse (the list, a button "
     "that ends it with Return after RMShutdownAndRestart, and one with Exit)",
     "ICE20, " + DOCS + "ice20; FilesInUse Dialog, " + DOCS + "filesinuse-dialog; MsiRMFilesInUse "
     "Dialog, " + DOCS + "msirmfilesinuse-dialog; InstallValidate action, " + DOCS
     + "installvalidate-action", files_in_use),
    ("install location", "ARPINSTALLLOCATION is set to the install folder after costing, so that "
     "Apps shows where the program is", "ARPINSTALLLOCATION property, " + DOCS + "arpinstalllocation",
     install_location),
    ("program version", "pux-gui.exe carries its version in the File table, as its version "
     "resource has it (MAJOR.MINOR.PATCH.0)", "File table, " + DOCS + "file-table",
     program_version),
]


def broken_rules(path, version):
    """(rule, problem) for each problem that PATH has."""
    package = Package(path)
    return [(name, problem) for name, _, _, check in RULES for problem in check(package, version)]


# --- The test.

def mutate(msi, folder, table, change):
    """A copy of MSI in FOLDER whose TABLE is CHANGE(lines of its export)."""
    copy = os.path.join(folder, "%s-%d.msi" % (table, len(os.listdir(folder))))
    shutil.copy(msi, copy)
    lines = run("msiinfo", "export", msi, table).replace("\r\n", "\n").split("\n")
    lines = change([line for line in lines if line])
    idt = os.path.join(folder, table + ".idt")
    with open(idt, "w", encoding="latin-1", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))
    run("msibuild", copy, "-i", idt)
    os.remove(idt)
    return copy


def edit(key, column, value, columns_line=0):
    """A change that sets COLUMN (a number) of the row whose first field is KEY."""
    def change(lines):
        result = lines[:3]
        for line in lines[3:]:
            fields = line.split("\t")
            if fields[0] == key:
                fields[column] = value
            result.append("\t".join(fields))
        return result
    return change


def drop(key):
    return lambda lines: lines[:3] + [line for line in lines[3:] if line.split("\t")[0] != key]


def append(row):
    return lambda lines: lines + [row]


# Packages that each break one rule: the rule, what was changed, the table and the change.
BROKEN = [
    ("short names", "the install folder has its long name only", "Directory", edit("INSTALLDIR", 2, "PuX launcher")),
    ("ICE03", "a file belongs to a component that does not exist", "File", edit("pux_gui.exe", 1, "Nowhere")),
    ("GUIDs", "the upgrade code is in lower case", "Property",
     lambda lines: [line.lower() if line.startswith("UpgradeCode\t") else line for line in lines]),
    ("ICE38", "the program's component has the program as its key path", "Component",
     lambda lines: edit("Program", 5, "pux_gui.exe")(edit("Program", 3, "0")(lines))),
    ("ICE43", "the shortcut's component has no key path", "Component",
     lambda lines: edit("StartMenuShortcut", 5, "")(edit("StartMenuShortcut", 3, "0")(lines))),
    ("ICE57", "the Open-with component also writes under HKLM", "Registry",
     append("regMachine\t2\tSoftware\\PuX launcher\tMachine\t#1\tOpenWithTex")),
    ("ICE64", "the install folder is not removed", "RemoveFile", drop("RemoveINSTALLDIR")),
    ("ICE91", "no launch condition refuses a per-machine request", "LaunchCondition",
     lambda lines: [line for line in lines if "ALLUSERS" not in line]),
    ("ICE105", "a per-machine folder is named", "Directory", append("ProgramFilesFolder\tTARGETDIR\t.")),
    ("ICE20", "the UserExit dialog is not shown", "InstallUISequence", drop("PuxUserExitDlg")),
    ("ICE23", "the error dialog's last button leads back to its second", "Control",
     lambda lines: [line.replace("\tErrorText\t", "\tA\t") if line.startswith("PuxErrorDlg\tY\t")
                    else line for line in lines]),
    ("progress lines", "the removal of files says so in a first install", "ActionText",
     edit("RemoveFiles", 1, "Removing the program and its files")),
    ("progress lines", "the removal of an older version runs in every install", "InstallExecuteSequence",
     edit("RemoveExistingProducts", 1, "")),
    ("progress lines", "an action shows Windows Installer's own line", "ActionText", drop("UnpublishFeatures")),
    ("late upgrade", "the older version is removed before the install", "InstallExecuteSequence",
     edit("RemoveExistingProducts", 2, "1401")),
    ("files in use", "FilesInUse's buttons end it with nothing", "ControlEvent", drop("FilesInUse")),
    ("files in use", "MsiRMFilesInUse lists no programs", "Control",
     lambda lines: [line.replace("\tFileInUseProcess\t", "\tPrograms\t") if line.startswith("MsiRMFilesInUse\t")
                    else line for line in lines]),
    ("install location", "nothing sets ARPINSTALLLOCATION", "InstallExecuteSequence", drop("PuxSetInstallLocation")),
    ("program version", "the program has no version", "File", edit("pux_gui.exe", 4, "")),
    ("ICE60", "the program has a version but no language", "File", edit("pux_gui.exe", 5, "")),
]


def make_msi(tree, output, version, payload, homepage, epoch="1700000000"):
    subprocess.run(["bash", os.path.join(tree, "packaging", "make-msi.sh"), output, version, payload,
                    homepage], check=True, env=dict(os.environ, SOURCE_DATE_EPOCH=epoch))
    return output


def test(build, version, homepage):
    failures = []
    work = tempfile.mkdtemp(prefix="pux-msi-rules.")
    try:
        payload = os.path.join(work, "payload")
        os.mkdir(payload)
        for name in ("pux-gui.exe", "packaging/README.txt", "packaging/LICENSE.txt"):
            shutil.copy(os.path.join(build, name), payload)
        # A copy of the sources that make the package, to change one input at a time.
        tree = os.path.join(work, "tree")
        shutil.copytree(os.path.join(ROOT, "packaging"), os.path.join(tree, "packaging"))
        shutil.copytree(os.path.join(ROOT, "resources"), os.path.join(tree, "resources"))
        # make-msi.sh sources the scripts' shared library.
        os.mkdir(os.path.join(tree, "scripts"))
        shutil.copy(os.path.join(ROOT, "scripts", "library.sh"), os.path.join(tree, "scripts"))
        msi = make_msi(tree, os.path.join(work, "pux-gui.msi"), version, payload, homepage)

        for rule, problem in broken_rules(msi, version):
            failures.append("the installer breaks %s: %s" % (rule, problem))
        about = Package(msi).property("ARPURLINFOABOUT")
        if about != homepage:
            failures.append("Apps links to '%s', not the project's address %s" % (about, homepage))
        mutants = os.path.join(work, "mutants")
        os.mkdir(mutants)
        for rule, what, table, change in BROKEN:
            broken = {name for name, _ in broken_rules(mutate(msi, mutants, table, change), version)}
            if rule not in broken:
                failures.append("%s: %s, and the check did not see it" % (rule, what))

        # The component rules between this version and the next, which a late removal of the
        # older version needs; and a next version whose program has another component code is
        # seen to break them.
        major, minor, patch = version.split(".")
        newer = make_msi(tree, os.path.join(work, "newer.msi"), "%s.%s.%d" % (major, minor, int(patch) + 1),
                         payload, homepage)
        for problem in component_rules(Package(msi), Package(newer)):
            failures.append("the next version breaks the component rules: " + problem)
        moved = mutate(newer, mutants, "Component", edit("Program", 1, "{0B8E6F3A-4C1D-4A7E-8F25-6D9C3E1A7B41}"))
        if not component_rules(Package(msi), Package(moved)):
            failures.append("the program's component has a new code in the next version, and the check did not see it")
        changed_file = mutate(newer, mutants, "File", edit("LICENSE.txt", 1, "UserProgramsFolder"))
        if not component_rules(Package(msi), Package(changed_file)):
            failures.append("a file moved to another component in the next version, and the check did not see it")

        # The package code: the same inputs give the same bytes; any changed input, a new code.
        again = make_msi(tree, os.path.join(work, "again.msi"), version, payload, homepage)
        if open(msi, "rb").read() != open(again, "rb").read():
            failures.append("the same inputs gave two different packages")
        # Two builds of the same sources at other times: only the bytes that each build made,
        # its times among them, tell the two packages apart.
        later = make_msi(tree, os.path.join(work, "later.msi"), version, payload, homepage, "1700086400")
        if open(later, "rb").read() == open(msi, "rb").read():
            failures.append("a build of another time gave the same bytes")
        elif Package(later).package_code == Package(msi).package_code:
            failures.append("a build of another time gave other bytes under the same package code")
        changes = [("the shortcut's description", "packaging/pux-gui.wxs",
                    "Run the pux TeX to HTML translator on a TeX file", "Run pux on a TeX file"),
                   ("a window's text", "packaging/msi-tables.py", "Installation cancelled", "Cancelled"),
                   ("the making script", "packaging/make-msi.sh", "set -euo pipefail", "set -euo pipefail\n:"),
                   ("the summary script", "packaging/msi-summary.py", "import struct", "import struct  # ")]
        codes = {Package(msi).package_code: "the installer"}
        for what, path, old, new in changes:
            source = os.path.join(tree, path)
            original = open(source).read()
            assert old in original, "%s holds no '%s'" % (path, old)
            with open(source, "w") as f:
                f.write(original.replace(old, new, 1))
            changed = make_msi(tree, os.path.join(work, "changed.msi"), version, payload, homepage)
            with open(source, "w") as f:
                f.write(original)
            code = Package(changed).package_code
            if code in codes:
                failures.append("%s changed, and the package code is that of %s" % (what, codes[code]))
            codes[code] = "the package with %s changed" % what
        with open(os.path.join(payload, "README.txt"), "a") as f:
            f.write("\n")
        code = Package(make_msi(tree, os.path.join(work, "changed.msi"), version, payload, homepage)).package_code
        if code in codes:
            failures.append("the read-me changed, and the package code is that of %s" % codes[code])
        codes[code] = "the package with another read-me"
        other = "%s.%s.%d" % (major, minor, int(patch) + 1)
        code = Package(make_msi(tree, os.path.join(work, "changed.msi"), other, payload, homepage)).package_code
        if code in codes:
            failures.append("the version changed, and the package code is that of %s" % codes[code])

    finally:
        shutil.rmtree(work)
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    if failures:
        return 1
    print("PASS (installer rules: %d rules kept, %d broken packages seen, package codes)"
          % (len(RULES), len(BROKEN)))
    return 0


def main():
    if len(sys.argv) != 4 + (sys.argv[1:2] == ["test"]) or sys.argv[1] not in ("check", "test"):
        sys.exit(__doc__.split("\n\n")[0] + "\n" + __doc__.split("\n\n")[1])
    for tool in ("msiinfo", "msibuild", "wixl"):
        if not shutil.which(tool):
            print("SKIPPED: %s is not installed" % tool, file=sys.stderr)
            return 77
    if sys.argv[1] == "test":
        return test(os.path.abspath(sys.argv[2]), sys.argv[3], sys.argv[4])
    problems = broken_rules(sys.argv[2], sys.argv[3])
    for rule, problem in problems:
        print("%s: %s" % (rule, problem))
    return 1 if problems else 0


sys.exit(main())
