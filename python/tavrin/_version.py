# The package's version: the project's (CMakeLists.txt), which a test holds
# this to, and which pyproject.toml reads from here.
__version__ = "0.1.0"
