# Shared by the top-level scripts: phase headings and the compiler cache.
# Each script sets KV_SCRIPT before sourcing this file.

phase() { printf '\n== %s: %s\n' "${KV_SCRIPT:-kelvarion}" "$*"; }

# CMake arguments that put ccache in front of the compiler when it is
# installed, so builds reuse what an earlier build of the same sources and
# flags compiled (in any build folder or worktree).
launcher_args() {
  if command -v ccache >/dev/null 2>&1; then echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"; fi
}
