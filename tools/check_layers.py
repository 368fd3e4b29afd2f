#!/usr/bin/env python3
"""Checks that every file under src/ sits in one layer's list and that no
layer includes a layer above it.

Layers, lowest first: domain, data, state, ui, then the composition root
(main.*). Inside the data layer the folders are ranked too, so storage never
reaches up into repositories or servers; inside the UI the theme lies below
the shared widgets, and both below the screens. Inside the screens, shell's
base lies below the groups (every other folder of screens/), and the groups
below the shell's composition (the route table and the root view that build
every group's pages); no group includes another group. A layer's list is
the VELMORA_<LAYER>_SOURCES list in src/<layer>_sources.cmake. Shell's
base holds no screen of its own: its pages are a group (screens/general/).

The screens and the widgets start asynchronous work in one way each and
catch nothing themselves: the check finds dropped tasks and catch blocks.

Usage: check_layers.py <src dir> <Qt include dir> [<Qt include dir> ...]
Exit status 1 with one line per fault.
"""
import os
import re
import sys

LAYERS = ["domain", "data", "state", "ui", "root"]

# Folder (or file) prefix -> layer. The longest matching prefix wins.
LAYER_OF_PREFIX = {
    "models/": "domain",
    "utils/": "domain",
    "data/models/": "domain",
    "data/demo/": "domain",
    "data/sync/": "domain",  # the sync records only
    "data/": "data",
    "state/": "state",
    "screens/": "ui",
    "widgets/": "ui",
    "theme/": "ui",
    "l10n/": "ui",
    "main.": "root",
    "test_driver.": "root",
}

# Inside the data layer, lowest first: a folder includes only its own rank or
# lower ones. A new data folder must be added here.
DATA_RANK_OF_PREFIX = {
    "data/async/": 0,
    "data/files/": 0,
    "data/lan_logger.": 0,
    "data/platform/": 0,
    "data/security/": 0,
    "data/persistence/": 1,
    "data/repositories/": 2,
    "data/discovery/": 3,
    "data/firebase/": 3,
    "data/display/": 4,
    "data/servers/": 4,
    "data/transport/": 4,
    # The composition of the data layer: services of several folders wired.
    "data/app_persistence_services.": 5,
    "data/platform/service_registry.": 5,
}

# Inside the UI, lowest first; the texts serve every rank.
UI_RANK_OF_PREFIX = {
    "l10n/": 0,
    "theme/": 0,
    "widgets/": 1,
    "screens/": 2,
}
UI_RANK_NAMES = {0: "theme", 1: "widgets", 2: "screens"}

# Inside the screens, lowest first: shell's base (0), the groups (1), the
# composition (2). The composition is what must see every group to build its
# pages: the route table, the root view that asks it for pages, and the main
# window around the root view. Everything else in screens/shell is the base
# the groups share (the screen base, the runner, the route names and the
# navigation helpers, the types two groups use). Every other folder of
# screens/ is a group, and a group includes no other group: what two groups
# share lives in the group that owns it or in screens/shell/.
SCREEN_SHELL = "screens/shell/"
SCREEN_COMPOSITION = (
    "screens/shell/route_table.",
    "screens/shell/velmora_app.",
    "screens/shell/main_window.",
)
# The base holds no page of its own: a screen ("*_screen.*") under shell/
# would be base to every group. Its pages live in a group (screens/general/).
SCREEN_SHELL_BASE_SCREENS = ("screens/shell/view_screen.",)
SHELL_SCREEN = re.compile(r"^screens/shell/[^/]*_screen\.(?:h|cpp)$")

# Qt modules built on widgets: only the UI and the root may use them.
WIDGET_MODULES = {"QtWidgets", "QtPrintSupport", "QtPdfWidgets", "QtSvgWidgets", "QtOpenGLWidgets"}

# The domain is records and rules over QtCore: no files, threads, event-loop
# plumbing or build settings. Those live in the data layer and are handed in.
DOMAIN_FORBIDDEN_CORE = {
    "QCoreApplication", "QDir", "QDirIterator", "QFile", "QFileInfo", "QFileSystemWatcher", "QFuture",
    "QFutureWatcher", "QLockFile", "QMutex", "QProcess", "QPromise", "QSaveFile", "QSettings",
    "QStandardPaths", "QTemporaryDir", "QTemporaryFile", "QThread", "QThreadPool", "QTimer",
}
BUILD_CONFIG = "velmora/build_config.h"

# Shared by every layer.
SHARED = {"pch.h"}

# Screens start asynchronous work only through the command runner, and only
# the runner catches: no screen drops a task or writes its own catch. The
# widgets lie below the runner: they start work with startDetached() of the
# data layer, which logs a failure, and catch nothing either.
RUNNER_FILES = {"screens/shell/command_runner.h", "screens/shell/command_runner.cpp"}
TASK_AREAS = [
    ("screens/", "let the command runner (screens/shell/command_runner.h) handle failures",
     "start it with run() or await it"),
    ("widgets/", "let the caller handle failures, or start the work with startDetached() "
     "(data/async/start_detached.h)", "start it with startDetached() or await it"),
]
TASK_DECLARATION = re.compile(r"QCoro::Task<[^;{}()]*?>\s+(?:\w+::)*(\w+)\s*\(")
CATCH = re.compile(r"\bcatch\s*\(")
# A call that starts a statement: nothing awaits, returns, stores or passes on
# its task. Own coroutines are called bare or through this/self/a class;
# store commands through the store.
CALL = re.compile(r"((?:\b(?:this|self|[A-Z]\w*)\s*(?:->|::)\s*)?)(\b\w+)\s*\(")
STORE_CALL = re.compile(r"\b(?:store|m_store|store\(\)|AppScope::(?:read|of)\([^()]*\))\s*(?:->|\.)\s*(\w+)\s*\(")
STATEMENT_START = re.compile(r"(?:^|[;{}]|\)|\belse|\bdo)\s*$")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def layer_of(path):
    best = None
    for prefix, layer in LAYER_OF_PREFIX.items():
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, layer)
    return best[1] if best else None


def data_rank_of(path):
    """The rank of the longest matching prefix."""
    best = None
    for prefix, rank in DATA_RANK_OF_PREFIX.items():
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, rank)
    return best[1] if best else None


def ui_rank_of(path):
    for prefix, rank in UI_RANK_OF_PREFIX.items():
        if path.startswith(prefix):
            return rank
    return None


def screen_rank_of(path):
    """(rank, name) inside the screens: shell's base, a group, the composition."""
    if not path.startswith("screens/"):
        return None
    if path.startswith(SCREEN_COMPOSITION):
        return 2, "the route table"
    parts = path.split("/")
    if len(parts) < 3 or path.startswith(SCREEN_SHELL):
        return 0, "shell's base"
    return 1, f"the {parts[1]} group"


def screen_fault(own_path, target):
    """Why a screen file may not include `target`, or None."""
    own, theirs = screen_rank_of(own_path), screen_rank_of(target)
    if own is None or theirs is None:
        return None
    if theirs[0] > own[0]:
        return f"{target}; {own[1]} lies below {theirs[1]}"
    if own[0] == theirs[0] == 1 and own[1] != theirs[1]:
        return (f"{target}; {own[1]} includes no other group: share through "
                f"{SCREEN_SHELL} or the group that owns it")
    return None


def code_only(text):
    """The text with comments and string literals blanked, lines kept."""
    def blank(m):
        return re.sub(r"[^\n]", " ", m.group(0))
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', blank, text, flags=re.S)


def split_top(text, start, angles):
    """The pieces between commas at the top level of the brackets opened at
    text[start - 1] (a "("), and the index after the closing bracket.
    Declarations count <> as brackets; calls cannot tell them from a
    comparison and do not."""
    opening = "([{<" if angles else "([{"
    closing = ")]}>" if angles else ")]}"
    depth, pieces, piece, i = 0, [], "", start
    while i < len(text):
        c = text[i]
        if c in opening:
            depth += 1
        elif c in closing:
            if depth == 0:
                if c != ")":
                    return None, i + 1
                pieces.append(piece)
                return [p for p in pieces if p.strip()], i + 1
            depth -= 1
        elif c == "," and depth == 0:
            pieces.append(piece)
            piece = ""
            i += 1
            continue
        piece += c
        i += 1
    return None, i


def task_names(texts):
    """Task name -> (fewest, most) arguments over its declarations."""
    names = {}
    for text in texts:
        code = code_only(text)
        for m in TASK_DECLARATION.finditer(code):
            params, _ = split_top(code, m.end(), angles=True)
            if params is None:
                continue
            if len(params) == 1 and params[0].strip() == "void":
                params = []
            required = sum(1 for p in params if "=" not in p)
            fewest, most = names.get(m.group(1), (required, len(params)))
            names[m.group(1)] = (min(fewest, required), max(most, len(params)))
    return names


def is_task_call(text, m, names):
    """A call of one of `names` with an argument count one of them takes:
    show() is QWidget's, not a dialog's show(content)."""
    if m.group(2) not in names:
        return False
    args, _ = split_top(text, m.end(), angles=False)
    if args is None:
        return True
    fewest, most = names[m.group(2)]
    return fewest <= len(args) <= most


def screen_task_faults(src, files):
    """Dropped tasks and catch blocks in the screens and the widgets."""
    faults = []
    for prefix, catch_hint, drop_hint in TASK_AREAS:
        faults += area_task_faults(src, files, prefix, catch_hint, drop_hint)
    return faults


def area_task_faults(src, files, prefix, catch_hint, drop_hint):
    faults = []
    screens = [f for f in files if f.startswith(prefix)]
    texts = {}
    for f in screens:
        with open(os.path.join(src, f), encoding="utf-8", errors="replace") as fh:
            texts[f] = code_only(fh.read())
    own = task_names(texts.values())
    store_texts = []
    for f in files:
        if f.startswith("state/") and f.endswith(".h"):
            with open(os.path.join(src, f), encoding="utf-8", errors="replace") as fh:
                store_texts.append(fh.read())
    store = task_names(store_texts)
    for f in sorted(screens):
        if f in RUNNER_FILES:
            continue
        text = texts[f]
        for m in CATCH.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            faults.append(f"{f}:{line}: catches; {catch_hint}")
        dropped = []
        for m in CALL.finditer(text):
            if is_task_call(text, m, own) and STATEMENT_START.search(text[:m.start()][-200:]):
                dropped.append((m.start(), m.group(2)))
        for m in STORE_CALL.finditer(text):
            if m.group(1) in store and STATEMENT_START.search(text[:m.start()][-200:]):
                dropped.append((m.start(), m.group(1)))
        for start, name in sorted(dropped):
            line = text.count("\n", 0, start) + 1
            faults.append(f"{f}:{line}: drops the task of {name}(); {drop_hint}")
    return faults


def read_lists(src):
    """layer -> set of files, from the src/<layer>_sources.cmake lists."""
    lists = {}
    for layer in LAYERS[:-1]:
        path = os.path.join(src, f"{layer}_sources.cmake")
        with open(path, encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        m = re.search(r"set\(\s*VELMORA_%s_SOURCES(.*?)\)" % layer.upper(), text, re.S)
        if not m:
            raise SystemExit(f"{path}: no VELMORA_{layer.upper()}_SOURCES list")
        lists[layer] = m.group(1).split()
    return lists


def qt_module_index(include_dirs):
    """Header name -> Qt module (QtCore, QtWidgets, ...)."""
    index = {}
    for root in include_dirs:
        if not os.path.isdir(root):
            continue
        for module in os.listdir(root):
            folder = os.path.join(root, module)
            if module.startswith("Qt") and os.path.isdir(folder):
                for name in os.listdir(folder):
                    index.setdefault(name, module)
    return index


def external_module(header, qt_index):
    if "/" in header:
        head = header.split("/", 1)[0]
        if head.startswith("Qt"):
            return head
        if head.lower() == "qcoro":
            return "QCoro"
        return None
    if header.lower().startswith("qcoro"):
        return "QCoro"
    return qt_index.get(header)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    src = os.path.abspath(sys.argv[1])
    qt_index = qt_module_index(sys.argv[2:])
    faults = []

    lists = read_lists(src)
    listed = {}
    for layer, files in lists.items():
        for f in files:
            if f in listed:
                faults.append(f"{f}: listed in both {listed[f]} and {layer}")
            listed[f] = layer
            if layer_of(f) != layer:
                faults.append(f"{f}: listed in the {layer} layer, but its folder belongs to {layer_of(f)}")
            elif layer == "data" and data_rank_of(f) is None:
                faults.append(f"{f}: a data folder without a rank; add it to DATA_RANK_OF_PREFIX in {sys.argv[0]}")

    on_disk = []
    for root, _dirs, names in os.walk(src):
        for name in names:
            if name.endswith((".cpp", ".h")):
                on_disk.append(os.path.relpath(os.path.join(root, name), src).replace(os.sep, "/"))
    for f in sorted(on_disk):
        if f not in listed and f not in SHARED and layer_of(f) != "root":
            faults.append(f"{f}: in no layer list; add it to src/{layer_of(f) or '<layer>'}_sources.cmake")
    for f in sorted(set(listed) - set(on_disk)):
        faults.append(f"{f}: listed in src/{listed[f]}_sources.cmake but missing")

    for f in sorted(on_disk):
        if SHELL_SCREEN.match(f) and not f.startswith(SCREEN_SHELL_BASE_SCREENS):
            faults.append(f"{f}: a screen in shell's base; move it to a group folder (screens/general/)")

    for f in sorted(on_disk):
        if f in SHARED:
            continue
        layer = layer_of(f)
        if layer is None:
            faults.append(f"{f}: in a folder of no layer")
            continue
        rank = LAYERS.index(layer)
        with open(os.path.join(src, f), encoding="utf-8", errors="replace") as fh:
            text = fh.read()
        for m in INCLUDE.finditer(text):
            kind, header = m.group(1), m.group(2)
            line = text.count("\n", 0, m.start()) + 1
            where = f"{f}:{line}: {layer} includes "
            if kind == '"':
                if header == BUILD_CONFIG:
                    if layer == "domain":
                        faults.append(where + f"{header}; hand the setting in from the composition root")
                    continue
                target = os.path.normpath(os.path.join(os.path.dirname(f), header)).replace(os.sep, "/")
                if not os.path.exists(os.path.join(src, target)):
                    target = header
                if not os.path.exists(os.path.join(src, target)) or target in SHARED:
                    continue
                target_layer = layer_of(target)
                if target_layer is None:
                    continue
                if LAYERS.index(target_layer) > rank:
                    faults.append(where + f"{target} of the {target_layer} layer above it")
                elif layer == "data" and target_layer == "data":
                    own, theirs = data_rank_of(f), data_rank_of(target)
                    if own is not None and theirs is not None and theirs > own:
                        faults.append(where + f"{target}, a data folder ranked above its own")
                elif layer == "ui" and target_layer == "ui":
                    own, theirs = ui_rank_of(f), ui_rank_of(target)
                    if own is not None and theirs is not None and theirs > own:
                        faults.append(where + f"{target}; {UI_RANK_NAMES[own]} lies below {UI_RANK_NAMES[theirs]}")
                    elif (fault := screen_fault(f, target)) is not None:
                        faults.append(where + fault)
                continue
            module = external_module(header, qt_index)
            if module in WIDGET_MODULES and rank < LAYERS.index("ui"):
                faults.append(where + f"<{header}> of {module}; widgets belong to the UI")
            elif layer == "domain":
                if module is not None and module not in ("QtCore",):
                    faults.append(where + f"<{header}> of {module}; the domain uses QtCore only")
                elif module == "QtCore" and os.path.basename(header).split(".")[0] in DOMAIN_FORBIDDEN_CORE:
                    faults.append(where + f"<{header}>; files, threads and the event loop belong to the data layer")
                elif header.startswith("QtConcurrent"):
                    faults.append(where + f"<{header}>; threads belong to the data layer")

    faults += screen_task_faults(src, on_disk)

    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layer fault(s); layers, lowest first: {', '.join(LAYERS)}")
        return 1
    print(f"layers hold: {len(on_disk)} files checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
