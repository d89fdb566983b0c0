# Installs the Debian packages named as arguments that are not installed yet.
# Sourced by ./play and ./run-tests.
install_missing() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

BUILD_PACKAGES=(cmake make g++ pkg-config libncurses-dev)
# dpkg-dev and file: CPack's dependency computation (dpkg-shlibdeps);
# lintian: the package test; clang and its runtimes: the fuzz target;
# valgrind: the instruction count of the benchmark (and its header);
# tmux, bash-completion, zsh and fish: the completions, tried in each shell;
# strace: the end-to-end test that cuts a game at each step of its files.
TEST_PACKAGES=(libgtest-dev libvterm-dev libbenchmark-dev faketime groff-base dpkg-dev file lintian
               clang libclang-rt-dev valgrind tmux bash-completion zsh fish strace)
# The benchmark alone: espeak-ng speaks the told game and the plain one.
BENCH_PACKAGES=(espeak-ng)
# The Windows build and its tests: the cross-compiler and Wine to run the
# .exe (the tests call Wine as /usr/lib/wine/wine64, where Debian puts it).
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64)
# The web page: Emscripten (with its system libraries built, in Debian's
# package) and node to build it; Chromium to test it, driven by
# puppeteer-core from npm (web/package.json).
WEB_PACKAGES=(emscripten chromium nodejs)

# npm ci in web/: xterm.js and puppeteer-core, as pinned in
# web/package-lock.json. Debian's npm is a package of its own; a node that
# brings its own npm needs none.
install_web_modules() {
    command -v npm >/dev/null || install_missing npm
    if ! (cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null); then
        echo "npm ci in web/ failed" >&2
        return 1
    fi
}
