#!/usr/bin/env python3
"""Completes the tables of the MSI that wixl wrote, where wixl cannot write what Windows Installer asks.

Usage: msi-tables.py MSI VERSION PROGRAM

VERSION is the project's (MAJOR.MINOR.PATCH), PROGRAM the pux-gui.exe that the MSI carries. In
place, with msitools' msiinfo and msibuild:
  - every long file or folder name gets a short (8.3) name beside it, "SHORT~1|Long name": where
    short names are enforced (SHORTFILENAMES, volumes without long names) the installer uses them,
    and fails on a name that has none;
  - pux-gui.exe gets its version in the File table, MAJOR.MINOR.PATCH.0 as in its version
    resource, so that the installer compares versions, not hashes, when it meets the file again,
    and the language of that resource beside it, which a versioned file is to have;
  - ARPINSTALLLOCATION is set to the install folder once costing knows it, so that Apps names it;
  - an upgrade removes the older version after it has installed this one, and only then;
  - the user interface: a progress window while the installer works, an end window that says
    what was done and where the launcher is, and windows of their own for an error, a cancel and
    a failed installation. Their texts say "installing" or "removing" as the run does.
Nothing here depends on time or chance: the same package and version give the same bytes.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

PRODUCT = "the PuX launcher"


def fail(message):
    sys.exit("msi-tables.py: " + message)


class Table:
    """One table as msiinfo exports it: the column names, their types, the key line and the rows."""

    def __init__(self, name, columns, types, keys, rows=()):
        self.name, self.columns, self.types, self.keys = name, columns, types, keys
        self.rows = [list(row) for row in rows]

    @classmethod
    def export(cls, msi, name):
        text = subprocess.run(["msiinfo", "export", msi, name], check=True, capture_output=True,
                              text=True, encoding="latin-1").stdout
        lines = text.split("\r\n") if "\r\n" in text else text.split("\n")
        columns, types, keys = (line.split("\t") for line in lines[:3])
        rows = [line.split("\t") for line in lines[3:] if line]
        return cls(name, columns, types, keys[1:], rows)

    def column(self, name):
        return self.columns.index(name)

    def add(self, **values):
        self.rows.append([str(values.get(column, "")) for column in self.columns])

    def write(self, folder):
        path = os.path.join(folder, self.name + ".idt")
        with open(path, "w", encoding="latin-1", newline="") as f:
            for line in (self.columns, self.types, [self.name] + self.keys):
                f.write("\t".join(line) + "\r\n")
            for row in self.rows:
                f.write("\t".join(row) + "\r\n")
        return path


SHORT_NAME = re.compile(r"^[A-Za-z0-9_^$~!#%&{}@`'()-]{1,8}(\.[A-Za-z0-9_^$~!#%&{}@`'()-]{1,3})?$")


def is_short(name):
    return name in (".", "SourceDir") or bool(SHORT_NAME.match(name))


def short_names(long_names):
    """Short names for the long names of one folder: the first six letters or digits of the
    name in capitals, ~ and a number, and the first three of the extension."""
    taken, result = set(), {}
    for name in long_names:
        stem, dot, extension = name.rpartition(".") if "." in name else (name, "", "")
        clean = lambda text: re.sub(r"[^A-Za-z0-9_-]", "", text).upper()
        for number in range(1, 10):
            short = clean(stem)[:6] + "~%d" % number + ("." + clean(extension)[:3] if dot else "")
            if short not in taken:
                break
        taken.add(short)
        result[name] = short
    return result


def give_short_names(table, name_column, folder_column):
    """Writes "short|long" for each name of TABLE that is not a short name already."""
    at, folder_at = table.column(name_column), table.column(folder_column)
    by_folder = {}
    for row in table.rows:
        target = row[at].split(":")[0]
        if "|" not in target and not is_short(target):
            by_folder.setdefault(row[folder_at], []).append(row)
    for rows in by_folder.values():
        names = short_names([row[at].split(":")[0] for row in rows])
        for row in rows:
            long_name, colon, source = row[at].partition(":")
            row[at] = names[long_name] + "|" + long_name + colon + source


# The texts that change with what the run does: (property, installing, removing, administrative
# image). The custom actions below set the second or the third before any window opens.
TEXTS = [
    ("PuxProgressTitle", "Installing " + PRODUCT, "Removing " + PRODUCT,
     "Writing an administrative image of " + PRODUCT),
    ("PuxEndTitle", "The PuX launcher is installed", "The PuX launcher was removed",
     "The administrative image is written"),
    ("PuxEndText",
     "Start it from the Start menu: PuX launcher. Or right-click a TeX file and choose Open "
     "with, then PuX launcher. Its files are in the folder below.",
     "Its files, its Start-menu entry and its place in Open with for TeX files are gone.",
     "The image of " + PRODUCT + " is in the folder below."),
    # The folder has a line of its own, with room below it: a long user name makes the path
    # wrap. A folder's path ends in a backslash, which is why no sentence ends in one.
    ("PuxEndFolder", "[INSTALLDIR]", "", "[TARGETDIR]"),
    ("PuxUserExitTitle", "Installation cancelled", "Removal cancelled", "Cancelled"),
    ("PuxUserExitText", "The PuX launcher was not installed. Nothing was changed.",
     "The PuX launcher was not removed. It is installed as it was.",
     "No administrative image was written."),
    ("PuxFatalTitle", "Installation failed", "Removal failed", "Failed"),
    ("PuxFatalText", "An error ended the installation: the PuX launcher was not installed, and "
     "nothing was changed.",
     "An error ended the removal: the PuX launcher is installed as it was.",
     "An error ended the writing of the administrative image."),
    ("PuxCancelQuestion", "Stop installing " + PRODUCT + "?", "Stop removing " + PRODUCT + "?",
     "Stop writing the administrative image?"),
]

# The progress window's line for each standard action that a run goes through. Every action of
# the sequences runs whether the run installs or removes (RemoveFiles in a first install,
# InstallFiles in a removal), and Windows Installer shows the same line in either: so each line
# names what the action works on, and the window's title says whether it is installed or
# removed. Windows Installer has lines of its own for the actions without one here ("Removing
# files", "Validating install"), which speak of one direction; main() wants a line here for every
# standard action of the sequences. RemoveExistingProducts runs only in an upgrade, where its
# line is true.
ACTION_TEXTS = [
    ("FindRelatedProducts", "Other versions of the launcher"),
    ("LaunchConditions", "The conditions for your user"),
    ("ValidateProductID", "The product"),
    ("CostInitialize", "The space needed"),
    ("FileCost", "The space needed"),
    ("CostFinalize", "The space needed"),
    ("MigrateFeatureStates", "The parts of the launcher"),
    ("ExecuteAction", "The launcher"),
    ("InstallValidate", "Files in use and the space needed"),
    ("InstallInitialize", "The launcher"),
    ("InstallAdminPackage", "The administrative image"),
    ("ProcessComponents", "The record of the launcher's parts"),
    ("UnpublishFeatures", "The record of the launcher's parts"),
    ("PublishFeatures", "The record of the launcher's parts"),
    ("PublishProduct", "The record of the launcher"),
    ("RegisterUser", "The record of your user"),
    ("RegisterProduct", "The entry in Apps"),
    ("RemoveFiles", "The program and its files"),
    ("InstallFiles", "The program and its files"),
    ("RemoveShortcuts", "The Start-menu entry"),
    ("CreateShortcuts", "The Start-menu entry"),
    ("RemoveRegistryValues", "Open with for TeX files"),
    ("WriteRegistryValues", "Open with for TeX files"),
    ("InstallFinalize", "The launcher"),
    ("RemoveExistingProducts", "Removing the older version"),
]

VISIBLE, MODAL, KEEP_MODELESS, ERROR_DIALOG = 1, 2, 16, 65536
ENABLED, SUNKEN, PROGRESS_BAR_95 = 2, 4, 65536
WIDTH = 320


class Windows:
    """The tables of the installer's windows, their controls and events, with the few kinds of
    control that the windows are made of."""

    def __init__(self):
        self.dialog = Table("Dialog", ["Dialog", "HCentering", "VCentering", "Width", "Height",
                                       "Attributes", "Title", "Control_First", "Control_Default",
                                       "Control_Cancel"],
                            ["s72", "i2", "i2", "i2", "i2", "I4", "L128", "s50", "S50", "S50"],
                            ["Dialog"])
        self.control = Table("Control", ["Dialog_", "Control", "Type", "X", "Y", "Width", "Height",
                                         "Attributes", "Property", "Text", "Control_Next", "Help"],
                             ["s72", "s50", "s20", "i2", "i2", "i2", "i2", "I4", "S72", "L0", "S50",
                              "L50"],
                             ["Dialog_", "Control"])
        self.event = Table("ControlEvent", ["Dialog_", "Control_", "Event", "Argument", "Condition",
                                            "Ordering"],
                           ["s72", "s50", "s50", "s255", "S255", "I2"],
                           ["Dialog_", "Control_", "Event", "Argument", "Condition"])
        self.mapping = Table("EventMapping", ["Dialog_", "Control_", "Event", "Attribute"],
                             ["s72", "s50", "s50", "s50"], ["Dialog_", "Control_", "Event"])
        self.list_box = Table("ListBox", ["Property", "Order", "Value", "Text"],
                              ["s72", "i2", "s64", "L64"], ["Property", "Order"])
        self.radio_button = Table("RadioButton", ["Property", "Order", "Value", "X", "Y", "Width",
                                                  "Height", "Text", "Help"],
                                  ["s72", "i2", "s64", "i2", "i2", "i2", "i2", "L64", "L50"],
                                  ["Property", "Order"])

    def window(self, name, width, height, attributes, first, default, cancel):
        self.dialog.add(Dialog=name, HCentering=50, VCentering=50, Width=width, Height=height,
                        Attributes=attributes, Title="[ProductName]", Control_First=first,
                        Control_Default=default, Control_Cancel=cancel)

    def text(self, name, control_name, y, height, content):
        self.control.add(Dialog_=name, Control=control_name, Type="Text", X=15, Y=y,
                         Width=WIDTH - 30, Height=height, Attributes=VISIBLE | ENABLED,
                         Text=content)

    def button(self, name, control_name, x, y, label, events, following=""):
        """A push button; each of EVENTS is (event, argument) or (event, argument, condition),
        done in that order when it is pressed."""
        self.control.add(Dialog_=name, Control=control_name, Type="PushButton", X=x, Y=y,
                         Width=56, Height=17, Attributes=VISIBLE | ENABLED, Text=label,
                         Control_Next=following)
        for ordering, (kind, argument, *condition) in enumerate(events, 1):
            self.event.add(Dialog_=name, Control_=control_name, Event=kind, Argument=argument,
                           Condition=condition[0] if condition else "1", Ordering=ordering)


def text_styles():
    style = Table("TextStyle", ["TextStyle", "FaceName", "Size", "Color", "StyleBits"],
                  ["s72", "s32", "i2", "I4", "I2"], ["TextStyle"])
    style.add(TextStyle="PuxText", FaceName="Tahoma", Size=10)
    style.add(TextStyle="PuxTitle", FaceName="Tahoma", Size=12, StyleBits=1)
    return style


def progress_lines():
    action_text = Table("ActionText", ["Action", "Description", "Template"], ["s72", "L0", "L0"],
                        ["Action"])
    for action, description in ACTION_TEXTS:
        action_text.add(Action=action, Description=description)
    return action_text


def add_end_windows(windows):
    """The windows that end a run: done, cancelled and failed. Each has a title, a text, a
    folder if it names one, and Finish, which Return and Escape press."""
    for name, title, body, folder in [("PuxExitDlg", "PuxEndTitle", "PuxEndText", "PuxEndFolder"),
                                      ("PuxUserExitDlg", "PuxUserExitTitle", "PuxUserExitText",
                                       None),
                                      ("PuxFatalErrorDlg", "PuxFatalTitle", "PuxFatalText", None)]:
        extra = 28 if folder else 0
        windows.window(name, WIDTH, 125 + extra, VISIBLE | MODAL, "Finish", "Finish", "Finish")
        windows.text(name, "Title", 12, 16, "{\\PuxTitle}[%s]" % title)
        windows.text(name, "Body", 34, 44 if folder else 60, "[%s]" % body)
        if folder:
            windows.text(name, "Folder", 80, 40, "[%s]" % folder)
        windows.button(name, "Finish", WIDTH - 71, 98 + extra, "&Finish",
                       [("EndDialog", "Return")], "Finish")


def add_progress_window(windows):
    """The progress window, with the action's line and the bar, and the question that its
    Cancel asks. It is modeless: the installer goes on while it shows."""
    windows.window("PuxProgressDlg", WIDTH, 105, VISIBLE, "Cancel", "Cancel", "Cancel")
    windows.text("PuxProgressDlg", "Title", 12, 16, "{\\PuxTitle}[PuxProgressTitle]")
    windows.text("PuxProgressDlg", "ActionText", 34, 14, "")
    windows.mapping.add(Dialog_="PuxProgressDlg", Control_="ActionText", Event="ActionText",
                        Attribute="Text")
    windows.control.add(Dialog_="PuxProgressDlg", Control="ProgressBar", Type="ProgressBar", X=15,
                        Y=52, Width=WIDTH - 30, Height=12, Attributes=VISIBLE | PROGRESS_BAR_95,
                        Text="Progress")
    windows.mapping.add(Dialog_="PuxProgressDlg", Control_="ProgressBar", Event="SetProgress",
                        Attribute="Progress")
    windows.button("PuxProgressDlg", "Cancel", WIDTH - 71, 78, "Cancel",
                   [("SpawnDialog", "PuxCancelDlg")], "Cancel")

    windows.window("PuxCancelDlg", 260, 80, VISIBLE | MODAL, "No", "No", "No")
    windows.control.add(Dialog_="PuxCancelDlg", Control="Question", Type="Text", X=15, Y=12,
                        Width=230, Height=30, Attributes=VISIBLE | ENABLED,
                        Text="[PuxCancelQuestion]")
    windows.button("PuxCancelDlg", "Yes", 125, 53, "&Yes", [("EndDialog", "Exit")], "No")
    windows.button("PuxCancelDlg", "No", 189, 53, "&No", [("EndDialog", "Return")], "Yes")


def add_error_window(windows):
    """The window of every error message: the installer puts the message in ErrorText and shows
    the buttons that the message asks for, each ending the window with its answer."""
    windows.window("PuxErrorDlg", 280, 100, VISIBLE | MODAL | ERROR_DIALOG, "ErrorText", "O", "C")
    windows.control.add(Dialog_="PuxErrorDlg", Control="ErrorText", Type="Text", X=15, Y=12,
                        Width=250, Height=55, Attributes=VISIBLE | ENABLED, Control_Next="A")
    answers = [("A", "&Abort", "ErrorAbort"), ("C", "&Cancel", "ErrorCancel"),
               ("I", "&Ignore", "ErrorIgnore"), ("N", "&No", "ErrorNo"), ("O", "&OK", "ErrorOk"),
               ("R", "&Retry", "ErrorRetry"), ("Y", "&Yes", "ErrorYes")]
    # The tab order is one loop from the message through every button and back to the message.
    for i, (name, label, answer) in enumerate(answers):
        following = answers[i + 1][0] if i + 1 < len(answers) else "ErrorText"
        windows.button("PuxErrorDlg", name, 15 + 36 * i, 75, label, [("EndDialog", answer)],
                       following)


def add_files_in_use_window(windows, name, question, buttons, choice=False):
    """A window that lists the programs that hold files open, asks QUESTION and offers BUTTONS,
    each (control, label, events); with CHOICE, the choice between closing them and leaving them
    open stands between the list and the buttons. The tab order goes from the list through the
    choice and the buttons and back."""
    windows.window(name, WIDTH, 190, VISIBLE | MODAL | KEEP_MODELESS, "List", buttons[0][0],
                   buttons[-1][0])
    windows.text(name, "Title", 12, 16, "{\\PuxTitle}Programs have files of the launcher open")
    windows.text(name, "Question", 32, 30, question)
    controls = ["List"] + (["Choice"] if choice else []) + [b[0] for b in buttons]
    windows.control.add(Dialog_=name, Control="List", Type="ListBox", X=15, Y=64,
                        Width=WIDTH - 30, Height=60 if choice else 90,
                        Attributes=VISIBLE | ENABLED | SUNKEN, Property="FileInUseProcess",
                        Control_Next=controls[1])
    if choice:
        windows.control.add(Dialog_=name, Control="Choice", Type="RadioButtonGroup", X=15, Y=128,
                            Width=WIDTH - 30, Height=30, Attributes=VISIBLE | ENABLED,
                            Property="PuxRestartManagerChoice", Control_Next=controls[2])
    for i, (button_name, label, events) in enumerate(buttons):
        x = WIDTH - 15 - 62 * (len(buttons) - i)
        following = controls[(controls.index(button_name) + 1) % len(controls)]
        windows.button(name, button_name, x, 165, label, events, following)


def add_files_in_use_windows(windows):
    """The windows for files in use, which InstallValidate shows when a program, the launcher
    itself most likely, has open a file that the run must replace or remove: Restart Manager's
    MsiRMFilesInUse where Windows has it, FilesInUse elsewhere. Without them the installer goes
    on without a word and leaves the files for a restart. The installer fills the list
    (FileInUseProcess) with the programs; the progress window stays behind them."""
    add_files_in_use_window(windows, "FilesInUse", "Close them, then choose Retry. Ignore goes "
                            "on, and the files are changed when the computer restarts.",
                            [("Retry", "&Retry", [("EndDialog", "Retry")]),
                             ("Ignore", "&Ignore", [("EndDialog", "Ignore")]),
                             ("Exit", "E&xit", [("EndDialog", "Exit")])])
    # The shutdown only when the user chose it: the event's condition is the choice.
    add_files_in_use_window(windows, "MsiRMFilesInUse", "The installer can close them and start "
                            "them again when it is done, or leave them open and change the files "
                            "when the computer restarts.",
                            [("OK", "OK", [("RMShutdownAndRestart", "0",
                                            'PuxRestartManagerChoice="Close"'),
                                           ("EndDialog", "Return")]),
                             ("Cancel", "Cancel", [("EndDialog", "Exit")])],
                            choice=True)
    windows.radio_button.add(Property="PuxRestartManagerChoice", Order=1, Value="Close", X=0, Y=0,
                             Width=WIDTH - 30, Height=15,
                             Text="&Close them and start them again afterwards")
    windows.radio_button.add(Property="PuxRestartManagerChoice", Order=2, Value="Leave", X=0,
                             Y=15, Width=WIDTH - 30, Height=15,
                             Text="&Leave them open (the computer must restart)")


def show_the_windows(tables):
    """The properties and the actions that put the windows to use: the fonts, the error window,
    the texts for what the run does, and the windows' places in the UI sequences."""
    properties = tables["Property"]
    properties.add(Property="PuxRestartManagerChoice", Value="Close")
    properties.add(Property="ErrorDialog", Value="PuxErrorDlg")
    properties.add(Property="DefaultUIFont", Value="PuxText")
    actions = tables["CustomAction"]
    ui, admin_ui = tables["InstallUISequence"], tables["AdminUISequence"]
    # Type 51 sets a property to a formatted text. A text that names a folder is formatted once
    # costing has set the folder: a property's value is not formatted again where it is shown.
    cost_finalize = [int(row[2]) for row in ui.rows if row[0] == "CostFinalize"][0]
    for number, (name, installing, removing, administrative) in enumerate(TEXTS):
        if "[" in installing:
            actions.add(Action="PuxInstalling" + name[3:], Type=51, Source=name, Target=installing)
            ui.add(Action="PuxInstalling" + name[3:], Condition='REMOVE<>"ALL"',
                   Sequence=cost_finalize + 1 + number)
        else:
            properties.add(Property=name, Value=installing)
        actions.add(Action="PuxRemoving" + name[3:], Type=51, Source=name, Target=removing)
        actions.add(Action="PuxAdmin" + name[3:], Type=51, Source=name, Target=administrative)
        ui.add(Action="PuxRemoving" + name[3:], Condition='REMOVE="ALL"', Sequence=10 + number)
        admin_ui.add(Action="PuxAdmin" + name[3:], Sequence=10 + number)
    for sequence in (ui, admin_ui):
        sequence.add(Action="PuxProgressDlg", Sequence=1280)
        sequence.add(Action="PuxExitDlg", Sequence=-1)
        sequence.add(Action="PuxUserExitDlg", Sequence=-2)
        sequence.add(Action="PuxFatalErrorDlg", Sequence=-3)


def user_interface(tables):
    """The dialogs, their controls and events, and the rows that show them: the new tables, the
    Dialog table first."""
    windows = Windows()
    add_end_windows(windows)
    add_progress_window(windows)
    add_error_window(windows)
    add_files_in_use_windows(windows)
    show_the_windows(tables)
    return [windows.dialog, windows.control, windows.event, windows.mapping, text_styles(),
            progress_lines(), windows.list_box, windows.radio_button]


def version_languages(program):
    """The languages of PROGRAM's version resource, as its Translation value lists them."""
    with open(program, "rb") as f:
        data = f.read()
    root = data.find("VS_VERSION_INFO\0".encode("utf-16-le"))
    key = "Translation\0".encode("utf-16-le")
    at = data.find(key, root)
    if root < 6 or at < 0:
        fail(program + " has no version resource with a Translation value")
    # Each block of the resource starts on a 32-bit boundary from the resource's start, and a
    # value follows its key on the next one: a list of (language, code page) pairs of words.
    root -= 6
    length = struct.unpack_from("<H", data, at - 4)[0] // 4
    value = root + (at + len(key) - root + 3) // 4 * 4
    pairs = [struct.unpack_from("<HH", data, value + 4 * i) for i in range(length)]
    if not pairs:
        fail(program + "'s version resource names no language")
    return [language for language, _ in pairs]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.split("\n\n")[1])
    msi, version, program_file = sys.argv[1], sys.argv[2], sys.argv[3]
    if not re.fullmatch(r"[0-9]+\.[0-9]+\.[0-9]+", version):
        fail("not a version: " + version)
    names = ["Directory", "Shortcut", "File", "MsiFileHash", "Property", "CustomAction",
             "InstallExecuteSequence", "InstallUISequence", "AdminUISequence"]
    tables = {name: Table.export(msi, name) for name in names}

    give_short_names(tables["Directory"], "DefaultDir", "Directory_Parent")
    give_short_names(tables["Shortcut"], "Name", "Directory_")

    files = tables["File"]
    program = [row for row in files.rows if row[0] == "pux_gui.exe"]
    if len(program) != 1:
        fail("no pux_gui.exe in the File table")
    program[0][files.column("Version")] = version + ".0"
    program[0][files.column("Language")] = ",".join(str(l) for l in version_languages(program_file))
    # The installer checks a hash only for a file without a version.
    hashes = tables["MsiFileHash"]
    hashes.rows = [row for row in hashes.rows if row[0] != "pux_gui.exe"]

    # Costing sets INSTALLDIR; RegisterProduct, later, writes the Apps entry.
    cost_finalize = [int(row[2]) for row in tables["InstallExecuteSequence"].rows
                     if row[0] == "CostFinalize"][0]
    tables["CustomAction"].add(Action="PuxSetInstallLocation", Type=51,
                               Source="ARPINSTALLLOCATION", Target="[INSTALLDIR]")
    tables["InstallExecuteSequence"].add(Action="PuxSetInstallLocation",
                                         Sequence=cost_finalize + 1)

    # RemoveExistingProducts removes the products that FindRelatedProducts put in the upgrade
    # table's properties (those not only detected), and nothing else: it runs when one is set.
    upgrade = Table.export(msi, "Upgrade")
    found = [row[upgrade.column("ActionProperty")] for row in upgrade.rows
             if not int(row[upgrade.column("Attributes")] or 0) & 2]
    sequence = tables["InstallExecuteSequence"]
    removal = [row for row in sequence.rows if row[0] == "RemoveExistingProducts"]
    if len(removal) != 1 or not found:
        fail("no RemoveExistingProducts for an upgrade")
    removal[0][sequence.column("Condition")] = " OR ".join(found)
    # It runs after InstallFinalize: the new version is installed first, and the older one's
    # removal then leaves what both have, the components of the same codes, where they are. A
    # removal first would delete the Start-menu shortcut and make it anew, which unpins the
    # launcher from the taskbar. That takes every component to keep its code for as long as it
    # installs the same things to the same place, which pux-gui.wxs promises.
    finalize = [int(row[2]) for row in sequence.rows if row[0] == "InstallFinalize"][0]
    removal[0][sequence.column("Sequence")] = str(finalize + 1)

    new_tables = user_interface(tables)
    # A standard action without a line here would show Windows Installer's own.
    own = {row[0] for row in tables["CustomAction"].rows} | {row[0] for row in new_tables[0].rows}
    lines = {action for action, _ in ACTION_TEXTS}
    for name in ("InstallExecuteSequence", "InstallUISequence", "AdminExecuteSequence",
                 "AdminUISequence"):
        for row in tables[name].rows if name in tables else Table.export(msi, name).rows:
            if row[0] not in own | lines:
                fail("no progress line for %s in %s" % (row[0], name))
    with tempfile.TemporaryDirectory() as folder:
        command = ["msibuild", msi]
        for table in list(tables.values()) + new_tables:
            command += ["-i", table.write(folder)]
        subprocess.run(command, check=True)


main()
