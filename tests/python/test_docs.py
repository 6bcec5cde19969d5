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


def runtime_parameters(function):
    """(name, default text or None) of each parameter in pybind11's
    signature line (or of a Python function's signature), self left out."""
    if inspect.isfunction(function):
        return [(p.name, None if p.default is p.empty else repr(p.default))
                for p in inspect.signature(function).parameters.values()
                if p.name != "self" and p.kind is p.POSITIONAL_OR_KEYWORD]
    line = function.__doc__.splitlines()[0]
    inside = line[line.index("(") + 1:line.rindex(") ->")]
    parameters, depth, current = [], 0, ""
    for char in inside + ",":
        if char == "," and depth == 0:
            if current.strip():
                parameters.append(current.strip())
            current = ""
            continue
        depth += char in "([{"
        depth -= char in ")]}"
        current += char
    result = []
    for parameter in parameters:
        name = parameter.split(":")[0].strip()
        default = parameter.split(" = ", 1)[1] if " = " in parameter else None
        if name != "self":
            result.append((name, default))
    return result


def stub_parameters(node):
    args = node.args.args
    defaults = [None] * (len(args) - len(node.args.defaults)) + [
        ast.unparse(d) for d in node.args.defaults]
    return [(a.arg, d) for a, d in zip(args, defaults) if a.arg != "self"]


def test_the_stubs_have_the_modules_parameters_and_defaults():
    tree = ast.parse(STUBS.read_text(encoding="utf-8"))
    checked = 0
    for node in tree.body:
        owner = getattr(module, getattr(node, "name", ""), None)
        if isinstance(node, ast.FunctionDef):
            functions = [(node, owner)]
        elif isinstance(node, ast.ClassDef) and not hasattr(owner, "_fields"):
            functions = [(item, getattr(owner, item.name)) for item in node.body
                         if isinstance(item, ast.FunctionDef) and not any(
                             isinstance(d, ast.Name) and d.id == "property"
                             for d in item.decorator_list)]
        else:
            continue
        for stub, function in functions:
            assert stub_parameters(stub) == runtime_parameters(function), stub.name
            checked += 1
    assert checked >= 20
