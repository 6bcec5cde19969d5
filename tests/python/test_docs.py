"""docs/python.md: its session runs as written, and the stubs name what the
module has."""

import ast
import doctest
import inspect
import re

import tavrin
import tavrin._tavrin as module
from conftest import SOURCE_DIR

DOC = SOURCE_DIR / "docs" / "python.md"
STUBS = SOURCE_DIR / "python" / "tavrin" / "_tavrin.pyi"


def test_the_session_runs_as_written():
    blocks = re.findall(r"```pycon\n(.*?)```", DOC.read_text(encoding="utf-8"),
                        re.DOTALL)
    assert len(blocks) >= 4
    session = "\n".join(blocks)
    test = doctest.DocTestParser().get_doctest(session, {}, DOC.name, str(DOC), 0)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    runner.run(test)
    result = runner.summarize(verbose=False)
    assert result.attempted > 20
    assert result.failed == 0


def public(names):
    return {n for n in names if not n.startswith("_") or n == "__init__" or n == "__len__"}


def test_the_stubs_name_every_public_member_and_nothing_else():
    tree = ast.parse(STUBS.read_text(encoding="utf-8"))
    stubbed = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            stubbed[node.name] = public(
                item.name for item in node.body
                if isinstance(item, (ast.FunctionDef, ast.AnnAssign)) and
                hasattr(item, "name")) | public(
                item.target.id for item in node.body
                if isinstance(item, ast.AnnAssign))
        elif isinstance(node, ast.FunctionDef):
            stubbed[node.name] = None
    runtime = {name for name in dir(module) if not name.startswith("_")}
    assert set(stubbed) == runtime
    assert set(tavrin.__all__) == runtime
    for name, members in stubbed.items():
        obj = getattr(module, name)
        if members is None or issubclass(obj, BaseException):
            continue
        if hasattr(obj, "_fields"):  # a named tuple
            assert tuple(members) and set(members) == set(obj._fields), name
            continue
        own = public(n for n, _ in inspect.getmembers(obj)
                     if n in vars(obj) or n == "__init__")
        own -= {"__init__"} if "__init__" not in members else set()
        assert members == own, name
