#!/usr/bin/env python3
"""The folders' READMEs against the includes of their code.

Each folder with code has a README.md that says, in prose, what its files may include and who
includes them:

  May include `run/`, `host/` and `io/` (cell values).      (or "Includes ...")
  Its tests and benchmark also include `host/libreoffice/`.  (optional)
  Included by `app/` and `launch/` (its parts).

A backticked folder (`host/`) names that folder's files but not those of a subfolder with a
README of its own (`host/libreoffice/`); a backticked subfolder without one (`engine/value/`)
names only that part. "every folder" or "every other folder" allows all; "nothing" none.

The first sentence of each kind counts. A README may also order its rooms, from the ground up:

  Rooms, from the ground up: `value/`, `rules/`, `formula/`, and so on.

and a file in a room (its files at the top after all of them) includes nothing of a room after
its own.

Tests and benchmarks (`*_test.cc`, `*_bench.cc`, `*_test_*`, `*_for_tests.h`) beside a folder's
code are held to its "May include" line and to its "Its tests ... also include" line, and may
always include `tests/support/`; their includes count for the "Included by" lines like any
other. The files of `tests/` may include every folder, and the other READMEs' "Included by"
lines need not name `tests/` (a line that does is not checked for it).

  layer_includes.py SOURCE_ROOT    checks the tree; each fault is a line naming the file, the
                                   line and the README; exits 1 on any
  layer_includes.py --self-test    runs the checker over small trees made in a temporary folder
"""
import os
import re
import sys
import tempfile

# Includes the READMEs do not allow that are known and being removed. Each is a (file, include)
# pair; delete its line when the include goes (the check fails on a line no longer needed).
KNOWN_EXCEPTIONS = [
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
TEST_FILE = re.compile(r'(_test|_bench)\.(cc|h)$|_test_[^/]*\.(cc|h)$|_for_tests\.h$')


def sentences(text):
    """The README's sentences, a '.' inside backticks or parentheses ending none."""
    text = re.sub(r'\s+', ' ', text)
    found, start, tick, depth = [], 0, False, 0
    for i, c in enumerate(text):
        if c == '`':
            tick = not tick
        elif not tick and c == '(':
            depth += 1
        elif not tick and c == ')':
            depth = max(0, depth - 1)
        elif (c == '.' and not tick and depth == 0 and
              (i + 1 == len(text) or text[i + 1] == ' ')):
            found.append(text[start:i + 1].strip())
            start = i + 1
    found.append(text[start:].strip())
    return [s for s in found if s]


def tokens(sentence):
    """The backticked folders (`host/`) and files (`engine/value/value.h`) a sentence names."""
    return [t for t in re.findall(r'`([^`]+)`', sentence) if re.fullmatch(r'[\w/.-]+/|[\w/.-]+/[\w.-]+\.(h|cc)', t)]


class Readme:
    def __init__(self, folder, path):
        self.folder = folder  # '' for the root, else 'engine/' and the like
        self.path = path      # as a message names it: 'engine/README.md'
        self.may_include = None  # sentence, tokens, allows every folder
        self.tests_include = None
        self.included_by = None
        self.rooms = None
        with open(os.path.join(ROOT[0], path), encoding='utf-8') as f:
            for s in sentences(f.read()):
                # The first sentence of each kind counts.
                if re.match(r'(May include|Includes)\b', s) and not self.may_include:
                    self.may_include = (s, tokens(s), bool(re.search(r'\bevery (other )?folder\b', s)))
                elif re.match(r'Its\b', s) and re.search(r'\balso include', s) and not self.tests_include:
                    self.tests_include = (s, tokens(s))
                elif s.startswith('Included by') and not self.included_by:
                    self.included_by = (s, tokens(s))
                elif s.startswith('Rooms, from the ground up') and not self.rooms:
                    self.rooms = [folder + t for t in tokens(s) if t.endswith('/')]


ROOT = ['']


def check(root, exceptions):
    """The faults of the tree at root, one line each."""
    ROOT[0] = root
    readmes, files = {}, []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith('.') and
                             not os.path.exists(os.path.join(dirpath, d, 'CMakeCache.txt')))
        rel = os.path.relpath(dirpath, root)
        folder = '' if rel == '.' else rel.replace(os.sep, '/') + '/'
        if 'README.md' in filenames:
            readmes[folder] = None
        files += [folder + n for n in sorted(filenames) if n.endswith(('.cc', '.h'))]
    tops = {f.split('/')[0] + '/' for f in readmes if f}

    def unit(path):
        folder = path[:path.rfind('/') + 1]
        while folder and folder not in readmes:
            folder = folder[:folder[:-1].rfind('/') + 1]
        return folder

    def readme(folder):
        if readmes[folder] is None:
            readmes[folder] = Readme(folder, folder + 'README.md')
        return readmes[folder]

    def names(token, path):
        if token.endswith('/'):
            return path.startswith(token) and token.startswith(unit(path))
        return path == token

    ordered = [(f, readme(f).rooms) for f in sorted(readmes) if readme(f).rooms]

    def room_of(path):
        """The room-ordered folder holding path and the rank of its room (the top last)."""
        for folder, rooms in ordered:
            if path.startswith(folder):
                return folder, next((i for i, r in enumerate(rooms) if path.startswith(r)), len(rooms))
        return None, None

    faults, used_exceptions, missing, units_with_files = [], set(), set(), set()
    includers = {}  # unit -> {includer file: (line, include)}
    for f in files:
        u = unit(f)
        if not u:
            faults.append(f'{f}: its folder has no README.md with its include lines')
            continue
        r = readme(u)
        units_with_files.add(u)
        if r.may_include is None and u not in missing:
            missing.add(u)
            faults.append(f'{r.path}: has no line "May include ..." (or "Includes ...") for its files')
        is_test = bool(TEST_FILE.search(f))
        with open(os.path.join(root, f), encoding='utf-8', errors='replace') as text:
            for n, line in enumerate(text, 1):
                m = INCLUDE.match(line)
                if not m or m.group(1).split('/')[0] + '/' not in tops or '/' not in m.group(1):
                    continue
                inc = m.group(1)
                if (f, inc) in exceptions:
                    used_exceptions.add((f, inc))
                    continue
                target = unit(inc)
                if is_test and inc.startswith('tests/support/'):
                    continue
                rf, ri = room_of(f), room_of(inc)
                if rf[0] is not None and rf[0] == ri[0] and ri[1] > rf[1]:
                    faults.append(f'{f}:{n}: includes "{inc}", a room above its own in the order of '
                                  f'{rf[0]}README.md ("Rooms, from the ground up: ...")')
                if target == u:
                    continue
                if not f.startswith('tests/'):
                    includers.setdefault(target, {}).setdefault(f, (n, inc))
                if r.may_include is None:
                    continue
                sentence, allowed, every = r.may_include
                if is_test and r.tests_include:
                    allowed = allowed + r.tests_include[1]
                if not every and not any(names(t, inc) for t in allowed):
                    faults.append(f'{f}:{n}: includes "{inc}", which {r.path} does not allow '
                                  f'("{sentence}"' + (f' "{r.tests_include[0]}"' if is_test and r.tests_include else '')
                                  + ')')
    for pair in exceptions:
        if pair not in used_exceptions:
            faults.append(f'{pair[0]}: no longer includes "{pair[1]}": delete its line from '
                          f'KNOWN_EXCEPTIONS in tests/scripts/layer_includes.py')
    for target in sorted(readmes):
        r = readme(target)
        if r.included_by is None:
            if target in includers or target in units_with_files:
                faults.append(f'{r.path}: has no "Included by ..." line')
            continue
        sentence, named = r.included_by
        found = includers.get(target, {})
        left_out = {}
        for f, (n, inc) in sorted(found.items()):
            if not any(names(t, f) for t in named):
                left_out.setdefault(unit(f), (f, n, inc))
        for u, (f, n, inc) in sorted(left_out.items()):
            faults.append(f'{r.path}: "{sentence}" leaves out {u}, which includes it ({f}:{n} "{inc}")')
        for t in named:
            if not t.startswith('tests/') and not any(names(t, f) for f in found):
                faults.append(f'{r.path}: "{sentence}" names `{t}`, which includes nothing of it')
    return faults


# The self-test's trees: files by path, and the faults expected (each a fragment of one line).
README_LOW = 'Low.\n\nIncludes nothing of the project. Included by `top/`.\n'
README_TOP = 'Top.\n\nMay include `low/`. Included by nothing.\n'
README_ENG = ('Engine.\n\nRooms, from the ground up: `value/`, `eval/`, then the files at the top.\n\n'
              'Includes `low/`. Included by nothing.\n')
CLEAN = {
    'low/README.md': README_LOW, 'low/a.h': '#include <vector>\n#include "low/b.h"\n', 'low/b.h': '',
    'top/README.md': README_TOP, 'top/c.cc': '#include "low/a.h"\n',
    'tests/README.md': 'Tests.\n\nMay include every folder. Included by no folder\'s code.\n',
    'tests/support/fixture.h': '#include "top/c.h"\n', 'tests/e2e_test.cc': '#include "top/c.h"\n',
}
CASES = [
    ('a tree its READMEs describe', {}, []),
    ('an include its README does not allow', {'low/d.cc': '// d\n#include "top/c.h"\n'},
     ['low/d.cc:2: includes "top/c.h", which low/README.md does not allow ("Includes nothing of the project.")',
      'top/README.md: "Included by nothing." leaves out low/, which includes it (low/d.cc:2 "top/c.h")']),
    ('an includer the "Included by" line leaves out',
     {'mid/README.md': 'Mid.\n\nIncludes `low/`. Included by nothing.\n', 'mid/e.cc': '#include "low/b.h"\n'},
     ['low/README.md: "Included by `top/`." leaves out mid/, which includes it (mid/e.cc:1 "low/b.h")']),
    ('an includer named that includes nothing', {'top/c.cc': '#include <string>\n'},
     ['low/README.md: "Included by `top/`." names `top/`, which includes nothing of it']),
    ('a test beside the code: tests/support/, and what "Its tests also include" allows',
     {'top/README.md': 'Top.\n\nMay include `low/`. Its tests also include `mid/`. Included by nothing.\n',
      'mid/README.md': 'Mid.\n\nIncludes nothing of the project. Included by `top/` (its tests).\n',
      'mid/m.h': '', 'top/c_test.cc': '#include "tests/support/fixture.h"\n#include "mid/m.h"\n',
      'top/f.cc': '#include "mid/m.h"\n#include "tests/support/fixture.h"\n'},
     ['top/f.cc:1: includes "mid/m.h", which top/README.md does not allow',
      'top/f.cc:2: includes "tests/support/fixture.h", which top/README.md does not allow',
      'tests/README.md: "Included by no folder\'s code." leaves out top/, which includes it (top/f.cc:2']),
    ('an include upward in the rooms',
     {'eng/README.md': README_ENG, 'low/README.md': 'Low.\n\nIncludes nothing. Included by `top/` and `eng/`.\n',
      'eng/value/v.h': '#include "eng/eval/e.h"\n', 'eng/eval/e.h': '#include "eng/value/v.h"\n',
      'eng/host.cc': '#include "eng/eval/e.h"\n#include "low/a.h"\n'},
     ['eng/value/v.h:1: includes "eng/eval/e.h", a room above its own in the order of eng/README.md']),
    ('a folder with code and no README of its own', {'odd/g.cc': ''},
     ['odd/g.cc: its folder has no README.md with its include lines']),
    ('a README without its include lines', {'top/README.md': 'Top, and nothing said of includes.\n'},
     ['top/README.md: has no line "May include ..." (or "Includes ...") for its files',
      'top/README.md: has no "Included by ..." line']),
]


def self_test():
    failures = 0
    exceptions_case = ('a known exception no longer needed', [('top/c.cc', 'low/b.h')],
                       ['top/c.cc: no longer includes "low/b.h": delete its line'])
    for name, changes, expected, exceptions in (
            [c + ([],) for c in CASES] + [(exceptions_case[0], {}, exceptions_case[2], exceptions_case[1])]):
        with tempfile.TemporaryDirectory() as tree:
            for path, text in {**CLEAN, **changes}.items():
                os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
                with open(os.path.join(tree, path), 'w', encoding='utf-8') as f:
                    f.write(text)
            faults = check(tree, exceptions)
        missing = [e for e in expected if not any(e in fault for fault in faults)]
        extra = [fault for fault in faults if not any(e in fault for e in expected)]
        if missing or extra:
            failures += 1
            print(f'FAIL: {name}: expected {missing or "nothing more"}, found {faults}', file=sys.stderr)
    if failures:
        return 1
    print(f'layer_includes: the checker finds each of {len(CASES) + 1} kinds of tree as expected')
    return 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(argv[1], KNOWN_EXCEPTIONS)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f'layer_includes: {len(faults)} includes or READMEs disagree (above); mend the include '
              'or the README\'s "May include" / "Included by" line', file=sys.stderr)
        return 1
    print('layer_includes: every include is one its folder\'s README allows, and every README '
          'names its includers')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
