"""The docs' examples run as written.

Transcripts (``` blocks of `$ command` lines, each followed by its output)
in README.md and docs/*.md are run one command after another in a scratch
directory that stands for the checkout after the quick start's install:
`data` is a copy of the source tree's (its sample the default knowledge base,
so that an index written beside it stays in the scratch), `build` the build
tree, and the built programs
are on PATH as `cmake --install` puts them. Every command's standard output
and error, together, must be the text shown ("..." matches anything, as in
doctest). The README's `sh` blocks of programs run are run too and must
succeed. Commands on `wordnet.kb` need the WordNet import and are skipped
where the WordNet tests are (no wordnet-base).
"""

import doctest
import os
import pathlib
import re
import shutil
import subprocess

import pytest

SOURCE = pathlib.Path(os.environ["TAVRIN_SOURCE_DIR"])
BUILD = pathlib.Path(os.environ["TAVRIN_BUILD_DIR"])
PROGRAMS = {
    "tavrin-ws": BUILD / "tools" / "tavrin-ws" / "tavrin-ws",
    "tavrin-import-wordnet": BUILD / "tools" / "import-wordnet" / "tavrin-import-wordnet",
    "tavrin-kb-generate": BUILD / "tools" / "kb-generate" / "tavrin-kb-generate",
}
WORDNET = pathlib.Path("/usr/share/wordnet/data.noun")
# Commands a transcript shows but a test cannot type: input at a terminal.
INTERACTIVE = "# typed at a terminal"


def transcripts(path):
    """[(line number, [(command, expected output)])] of a Markdown file."""
    found = []
    lines = path.read_text(encoding="utf-8").split("\n")
    i = 0
    while i < len(lines):
        if lines[i] == "```" and i + 1 < len(lines) and lines[i + 1].startswith("$ "):
            start = i + 1
            i += 1
            steps = []
            while lines[i] != "```":
                if lines[i].startswith("$ "):
                    steps.append([lines[i][2:], []])
                else:
                    steps[-1][1].append(lines[i])
                i += 1
            found.append((start + 1, [(c, "".join(o + "\n" for o in out))
                                      for c, out in steps]))
        i += 1
    return found


def sh_blocks(path, section):
    """The command lines of the ```sh blocks of one '## ' section."""
    text = path.read_text(encoding="utf-8")
    part = text.split("\n## " + section + "\n", 1)[1].split("\n## ", 1)[0]
    return [line for block in re.findall(r"```sh\n(.*?)```", part, re.DOTALL)
            for line in block.split("\n") if line.strip()]


@pytest.fixture(scope="module")
def wordnet_kb(tmp_path_factory):
    """The WordNet import, made once, or None without wordnet-base."""
    if not WORDNET.exists():
        return None
    path = tmp_path_factory.mktemp("wordnet") / "wordnet.kb"
    subprocess.run([PROGRAMS["tavrin-import-wordnet"], "-o", path],
                   check=True, capture_output=True)
    return path


@pytest.fixture
def checkout(tmp_path, wordnet_kb):
    """A fresh scratch directory (so that each block starts from no synset
    index) and the environment the commands run in."""
    root = tmp_path
    # A copy, named as the default knowledge base too: an index or output
    # written beside it stays in the scratch, in a checkout or not.
    shutil.copytree(SOURCE / "data", root / "data")
    (root / "build").symlink_to(BUILD)
    bin_dir = root / "bin"
    bin_dir.mkdir()
    for name, program in PROGRAMS.items():
        if program.exists():
            (bin_dir / name).symlink_to(program)
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env.update(PATH=f"{bin_dir}:{env['PATH']}", HOME=str(root / "home"),
               TAVRIN_KB=str(root / "data" / "tavrin-sample.kb"),
               XDG_CACHE_HOME=str(root / "cache"), LC_ALL="C.UTF-8")
    if wordnet_kb:
        # Indexes and images are written beside the link, in the scratch.
        (root / "wordnet.kb").symlink_to(wordnet_kb)
    return root, env


def run(command, checkout):
    root, env = checkout
    done = subprocess.run(["bash", "-c", command + " 2>&1"], cwd=root, env=env,
                          capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout


def documents():
    files = [SOURCE / "README.md", *sorted((SOURCE / "docs").glob("*.md"))]
    return [pytest.param(f, block, id=f"{f.name}:{line}")
            for f in files for line, block in transcripts(f)]


@pytest.mark.parametrize("path, steps", documents())
def test_transcript_runs_as_written(path, steps, checkout):
    checker = doctest.OutputChecker()
    for command, expected in steps:
        if INTERACTIVE in command:
            continue
        if "wordnet.kb" in command and not WORDNET.exists():
            pytest.skip("wordnet-base is not installed")
        _, got = run(command, checkout)
        assert checker.check_output(expected, got, doctest.ELLIPSIS), (
            f"$ {command}\nexpected:\n{expected}got:\n{got}")


def test_there_are_transcripts_to_run():
    names = {p.values[0].name for p in documents()}
    assert {"cli.md", "quick-start.md"} <= names


# The README's sh blocks that run the programs: each line must succeed.
README_SECTIONS = ["Using the program", "Real data: WordNet", "Using it from Python"]


@pytest.mark.parametrize("section", README_SECTIONS)
def test_readme_commands_succeed(section, checkout):
    commands = sh_blocks(SOURCE / "README.md", section)
    assert commands
    for command in commands:
        if command.startswith(("apt-get", "sudo")):
            continue  # installs packages: scripts/install-deps is tested apart
        if "wordnet.kb" in command and not WORDNET.exists():
            continue
        if "build/python" in command and not (BUILD / "python" / "tavrin").is_dir():
            continue  # a build without the Python package (sanitizers)
        status, got = run(command, checkout)
        assert status == 0, f"$ {command}\n{got}"
