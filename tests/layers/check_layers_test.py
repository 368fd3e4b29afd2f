#!/usr/bin/env python3
"""The layer check on small source trees: a clean tree passes, and each kind
of fault it exists for fails the check with a line naming the file."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")

# A tree that holds: each layer includes only itself or what lies below.
CLEAN = {
    "models/match.h": '#include <QString>\n#include <QDateTime>\n',
    "models/match.cpp": '#include "match.h"\n',
    "data/models/snapshot.h": '#include "models/match.h"\n',
    "data/async/background.h": '#include <QThreadPool>\n#include "models/match.h"\n',
    "data/persistence/db.h": '#include "data/async/background.h"\n#include "data/models/snapshot.h"\n',
    "data/repositories/repo.h": '#include "data/persistence/db.h"\n',
    "data/transport/lan.h": '#include "data/repositories/repo.h"\n#include "velmora/build_config.h"\n',
    "state/store.h": '#include "data/transport/lan.h"\n',
    "theme/colors.h": '#include <QString>\n',
    "widgets/button.h": '#include <QPushButton>\n#include "state/store.h"\n#include "theme/colors.h"\n',
    "screens/home/home_screen.h": '#include "widgets/button.h"\n#include "theme/colors.h"\n',
    "main.cpp": '#include "screens/home/home_screen.h"\n',
}
LISTS = {
    "domain": ["models/match.h", "models/match.cpp", "data/models/snapshot.h"],
    "data": ["data/async/background.h", "data/persistence/db.h", "data/repositories/repo.h",
             "data/transport/lan.h"],
    "state": ["state/store.h"],
    "ui": ["screens/home/home_screen.h", "theme/colors.h", "widgets/button.h"],
}
QT_MODULES = {"QtCore": ["QString", "QDateTime", "QFile", "QThreadPool"], "QtWidgets": ["QPushButton"]}


def run_check(files, lists):
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(src, path)), exist_ok=True)
            with open(os.path.join(src, path), "w", encoding="utf-8") as f:
                f.write(text)
        for layer, names in lists.items():
            with open(os.path.join(src, f"{layer}_sources.cmake"), "w", encoding="utf-8") as f:
                f.write(f"# {layer}\nset(VELMORA_{layer.upper()}_SOURCES\n  " + "\n  ".join(names) + "\n)\n")
        qt = os.path.join(root, "qt")
        for module, headers in QT_MODULES.items():
            os.makedirs(os.path.join(qt, module))
            for h in headers:
                open(os.path.join(qt, module, h), "w").close()
        done = subprocess.run([sys.executable, CHECK, src, qt], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_clean_tree_passes(self):
        code, out = run_check(CLEAN, LISTS)
        self.assertEqual(code, 0, out)

    def test_each_fault_fails_the_check_naming_the_file(self):
        # (case, file changed, its new text, words the fault line must hold)
        cases = [
            ("domain reaches into data", "models/match.cpp", '#include "data/persistence/db.h"\n',
             "models/match.cpp:1: domain includes data/persistence/db.h"),
            ("relative include reaching up", "data/models/snapshot.h", '#include "../../state/store.h"\n',
             "data/models/snapshot.h:1: domain includes state/store.h"),
            ("storage reaches into repositories", "data/persistence/db.h", '#include "data/repositories/repo.h"\n',
             "data/persistence/db.h:1: data includes data/repositories/repo.h, a data folder ranked above"),
            ("state reaches into the UI", "state/store.h", '#include "widgets/button.h"\n',
             "state/store.h:1: state includes widgets/button.h"),
            ("a widget includes a screen", "widgets/button.h", '#include "screens/home/home_screen.h"\n',
             "widgets/button.h:1: ui includes screens/home/home_screen.h; widgets lies below screens"),
            ("the theme includes a widget", "theme/colors.h", '#include "widgets/button.h"\n',
             "theme/colors.h:1: ui includes widgets/button.h; theme lies below widgets"),
            ("widgets below the UI", "data/transport/lan.h", '#include <QPushButton>\n',
             "data/transport/lan.h:1: data includes <QPushButton> of QtWidgets"),
            ("files in the domain", "models/match.h", '#include <QString>\n#include <QFile>\n',
             "models/match.h:2: domain includes <QFile>"),
            ("build settings in the domain", "models/match.h", '#include "velmora/build_config.h"\n',
             "models/match.h:1: domain includes velmora/build_config.h"),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                files = dict(CLEAN, **{path: text})
                code, out = run_check(files, LISTS)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_screens_drop_no_task_and_catch_nothing(self):
        screen = ('#include "widgets/button.h"\n'
                  'class Home { QCoro::Task<> save(); void tap(); };\n'
                  '// save(); in a comment is no call\n'
                  'void Home::tap() { run("save", save()); }\n')
        runner = 'void runCommand() { try { } catch (...) { } }\n'
        files = dict(CLEAN, **{"screens/home/home_screen.h": screen,
                               "screens/shell/command_runner.cpp": runner})
        lists = {k: list(v) for k, v in LISTS.items()}
        lists["ui"] = sorted(lists["ui"] + ["screens/shell/command_runner.cpp"])
        code, out = run_check(files, lists)
        self.assertEqual(code, 0, out)

        cases = [
            ("a dropped coroutine", 'void Home::tap() { save(); }\n',
             "screens/home/home_screen.h:4: drops the task of save()"),
            ("a dropped store command", 'void Home::tap()\n{\n    if (ok)\n        store->saveClub(club);\n}\n',
             "screens/home/home_screen.h:7: drops the task of saveClub()"),
            ("a catch of its own", 'void Home::tap() { try { x(); } catch (const StateError&) { } }\n',
             "screens/home/home_screen.h:4: catches"),
        ]
        files["state/store.h"] = '#include "data/transport/lan.h"\nclass AppStore { QCoro::Task<> saveClub(Club c); };\n'
        for name, body, expected in cases:
            with self.subTest(name):
                broken = dict(files, **{"screens/home/home_screen.h": screen.rsplit("void Home::tap()", 1)[0] + body})
                broken_lists = lists
                code, out = run_check(broken, broken_lists)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_screen_groups_stand_side_by_side_below_the_route_table(self):
        # shell's base < the groups < the route table; a group includes no other group.
        files = dict(CLEAN, **{
            "screens/shell/screen_base.h": '#include "widgets/button.h"\n',
            "screens/shell/app_routes.h": '#include "screens/shell/screen_base.h"\n',
            "screens/admin/team_screen.h": '#include "screens/shell/app_routes.h"\n',
            "screens/scoring/sheet_screen.h": '#include "screens/shell/screen_base.h"\n',
            "screens/shell/route_table.cpp": '#include "screens/admin/team_screen.h"\n'
                                             '#include "screens/scoring/sheet_screen.h"\n',
        })
        lists = {k: list(v) for k, v in LISTS.items()}
        lists["ui"] = sorted(lists["ui"] + ["screens/shell/screen_base.h", "screens/shell/app_routes.h",
                                            "screens/admin/team_screen.h", "screens/scoring/sheet_screen.h",
                                            "screens/shell/route_table.cpp"])
        code, out = run_check(files, lists)
        self.assertEqual(code, 0, out)

        cases = [
            ("a group includes another group", "screens/admin/team_screen.h",
             '#include "screens/scoring/sheet_screen.h"\n',
             "screens/admin/team_screen.h:1: ui includes screens/scoring/sheet_screen.h; the admin group includes no other group"),
            ("a group includes the route table", "screens/scoring/sheet_screen.h",
             '#include "screens/shell/route_table.cpp"\n',
             "screens/scoring/sheet_screen.h:1: ui includes screens/shell/route_table.cpp; "
             "the scoring group lies below the route table"),
            ("shell's base includes a group", "screens/shell/app_routes.h",
             '#include "../admin/team_screen.h"\n',
             "screens/shell/app_routes.h:1: ui includes screens/admin/team_screen.h; shell's base lies below the admin group"),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                code, out = run_check(dict(files, **{path: text}), lists)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

        # A page put in shell's base would be base to every group.
        with_screen = dict(files, **{"screens/shell/about_screen.h": '#include "screens/shell/screen_base.h"\n'})
        screen_lists = dict(lists, ui=sorted(lists["ui"] + ["screens/shell/about_screen.h"]))
        code, out = run_check(with_screen, screen_lists)
        self.assertEqual(code, 1, out)
        self.assertIn("screens/shell/about_screen.h: a screen in shell's base", out)

    def test_the_real_tree_holds_and_a_group_including_a_general_screen_fails(self):
        # shell's own pages stand in a group: an admin page that includes one
        # is a group including another.
        src = os.path.join(os.path.dirname(CHECK), "..", "src")
        with tempfile.TemporaryDirectory() as root:
            copy = os.path.join(root, "src")
            shutil.copytree(src, copy)
            qt = os.environ.get("VELMORA_QT_INCLUDE_ROOT", "/usr/include/x86_64-linux-gnu/qt6")
            done = subprocess.run([sys.executable, CHECK, copy, qt], capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stdout)
            admin = os.path.join(copy, "screens", "admin", "club_screen.cpp")
            with open(admin, "a", encoding="utf-8") as f:
                f.write('#include "screens/general/about_screen.h"\n')
            done = subprocess.run([sys.executable, CHECK, copy, qt], capture_output=True, text=True)
            self.assertEqual(done.returncode, 1, done.stdout)
            self.assertIn("screens/admin/club_screen.cpp", done.stdout)
            self.assertIn("ui includes screens/general/about_screen.h; the admin group includes no other group",
                          done.stdout)

    def test_widgets_drop_no_task_and_catch_nothing(self):
        # show() of the widget itself is no call of the dialog's show(content).
        widget = ('#include "theme/colors.h"\n'
                  'class Button { QCoro::Task<> refreshIcon(); QCoro::Task<int> show(QWidget* content, int kind = 0); };\n'
                  'void Button::tap() { startDetached(refreshIcon(), "Button.refreshIcon"); show(); }\n')
        files = dict(CLEAN, **{"widgets/button.h": widget})
        code, out = run_check(files, LISTS)
        self.assertEqual(code, 0, out)

        cases = [
            ("a dropped task", 'void Button::tap() { refreshIcon(); }\n',
             "widgets/button.h:3: drops the task of refreshIcon(); start it with startDetached()"),
            ("a dropped task of the right arity", 'void Button::tap()\n{\n    show(label, 1);\n}\n',
             "widgets/button.h:5: drops the task of show()"),
            ("a catch of its own", 'void Button::tap() { try { x(); } catch (...) { } }\n',
             "widgets/button.h:3: catches; let the caller handle failures"),
        ]
        for name, body, expected in cases:
            with self.subTest(name):
                broken = widget.rsplit("void Button::tap()", 1)[0] + body
                code, out = run_check(dict(files, **{"widgets/button.h": broken}), LISTS)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_lists_must_match_the_folders(self):
        unlisted = dict(CLEAN, **{"state/extra.cpp": '#include "state/store.h"\n'})
        code, out = run_check(unlisted, LISTS)
        self.assertEqual(code, 1)
        self.assertIn("state/extra.cpp: in no layer list", out)

        wrong_layer = {k: list(v) for k, v in LISTS.items()}
        wrong_layer["domain"].remove("models/match.cpp")
        wrong_layer["data"].append("models/match.cpp")
        code, out = run_check(CLEAN, wrong_layer)
        self.assertEqual(code, 1)
        self.assertIn("models/match.cpp: listed in the data layer, but its folder belongs to domain", out)


if __name__ == "__main__":
    unittest.main()
