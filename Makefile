# The two commands of the README:
#   make run [ARGS="20 2 2001 17 00 13.97"]   build a release binary and run it here
#   make test                                build and run every test
# Both first make sure of what they need (scripts/install-deps.sh): on
# Debian/Ubuntu they install the missing packages of the lists below with
# apt-get; elsewhere they check for the commands and leave the libraries to
# the configure step.

# The program alone: no test package.
BUILD_DEPS := cmake make g++
TEST_DEPS := $(BUILD_DEPS) libgtest-dev liberfa-dev libbenchmark-dev locales e2fsprogs mount xfsprogs btrfs-progs \
  strace gdb
# The checks beyond `make test` (docs/development.md, "The checks beyond the
# tests").
FUZZ_DEPS := $(BUILD_DEPS) clang-14 libclang-rt-14-dev
TIDY_DEPS := $(TEST_DEPS) $(FUZZ_DEPS) clang-tidy-14
# Building the .deb; checking it (make package-test) also needs lintian and
# the manual-page tools.
PACKAGE_DEPS := $(BUILD_DEPS) dpkg-dev file git
PACKAGE_TEST_DEPS := $(PACKAGE_DEPS) man-db groff-base lintian
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The configure, build and test preset of `make test`; CI takes `ci`, the
# same build with warnings as errors, in build/ci.
TEST_PRESET ?= test
# Where `make install` puts the program and its manual page: PREFIX/bin and
# PREFIX/share/man/man1, under DESTDIR when that is set.
PREFIX ?= /usr/local
DESTDIR ?=
# The package's Maintainer field, "Name <address>"; empty: the default of
# cmake/packaging.cmake.
MAINTAINER ?=

.PHONY: run build install test bench deps-build deps-test clean
.PHONY: test-sanitize fuzz tidy package package-test deps-fuzz deps-tidy deps-package
.PHONY: deps-package-test

# The program says nothing on success; the Makefile says where the table
# went when this run wrote one (not for the usage screen), and how to look
# at it (with less where it is installed, else cat). TERM=dumb keeps the program from clearing the terminal, which
# would wipe the lines of the build just shown.
run: build
	@touch build/run.stamp
	@TERM=dumb ./build/release/zenota $(ARGS)
	@if [ -f zenota.txt ] && [ ! build/run.stamp -nt zenota.txt ]; then \
	  echo "make run: the table is in $(CURDIR)/zenota.txt; to read it:" \
	    "$$(command -v less >/dev/null 2>&1 && echo less || echo cat) zenota.txt"; fi

# Quietly: the configure step only while build/release has no Makefile,
# which it writes last (CMake configures again by itself when a
# CMakeLists.txt changes), its output in build/release-configure.log, shown
# when it fails; of the build only the
# lines of what it compiles or links, without make's directory lines and
# the three lines of CMake's own configure step when a CMakeLists.txt
# changed, so that a build with nothing to do prints nothing.
BUILD_QUIET := grep -v -e '^Consolidate compiler generated dependencies' -e 'Built target ' \
  -e '^Scanning dependencies of target' -e '^-- Configuring done$$' -e '^-- Generating done$$' \
  -e '^-- Build files have been written to: '
build: deps-build
	@test -f build/release/Makefile || { mkdir -p build && \
	  cmake --preset release >build/release-configure.log 2>&1; } || \
	  { cat build/release-configure.log; exit 1; }
	@{ cmake --build --preset release -j $(JOBS) -- --no-print-directory 2>&1; \
	  echo $$? >build/release-build.status; } | $(BUILD_QUIET); exit "$$(cat build/release-build.status)"

# The release build's program, stripped, and the manual page.
install: build
	DESTDIR="$(DESTDIR)" cmake --install build/release --strip --prefix "$(PREFIX)"

test: deps-test
	cmake --preset $(TEST_PRESET)
	cmake --build --preset $(TEST_PRESET) -j $(JOBS)
	ctest --preset $(TEST_PRESET) -j $(JOBS)

# The nearly full disk swept across the first batches on ext4 (1 and 4 KiB
# blocks), xfs and btrfs, in the ci build (after `make test
# TEST_PRESET=ci`): about a minute, as root, run once by CI.
.PHONY: test-full-disk
test-full-disk: deps-test
	cmake --preset ci
	cmake --build --preset ci -j $(JOBS) --target zenota zenota_full_disk_sweep
	ctest --preset full-disk-sweep

# The row benchmarks and the whole runs paired with the floor, then their
# figures as one line each (bench/README.md says how to read them).
bench: deps-test
	cmake --preset $(TEST_PRESET)
	cmake --build --preset $(TEST_PRESET) -j $(JOBS) --target zenota_bench zenota_process_bench
	sh scripts/bench.sh build/$(TEST_PRESET)

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps-test
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# Every test built with clang and libc++ (build/clang), warnings as errors,
# GoogleTest built from its sources with libc++.
CLANG_TEST_DEPS := $(TEST_DEPS) clang-16 libc++-16-dev libc++abi-16-dev googletest
.PHONY: test-clang deps-test-clang
test-clang: deps-test-clang
	cmake --preset clang
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

deps-test-clang:
	@sh scripts/install-deps.sh $(CLANG_TEST_DEPS)

# Every test with the POSIX layer's ways for other systems built on Linux
# (build/posix-fallbacks): the record lock alone, without flock, and the end
# request's wait by select.
.PHONY: test-posix-fallbacks
test-posix-fallbacks: deps-test
	cmake --preset posix-fallbacks
	cmake --build --preset posix-fallbacks -j $(JOBS)
	ctest --preset posix-fallbacks -j $(JOBS)

# Every test with the tests' Linux-only parts off (build/no-linux-tests),
# as the suites build on the BSDs or macOS: those that need them skip.
.PHONY: test-no-linux-tests
test-no-linux-tests: deps-test
	cmake --preset no-linux-tests
	cmake --build --preset no-linux-tests -j $(JOBS)
	ctest --preset no-linux-tests -j $(JOBS)

# Every source file compiled against musl's headers with clang and
# libc++'s headers, compile only (scripts/musl-compile.sh).
MUSL_DEPS := clang-16 libc++-16-dev musl-dev
.PHONY: musl-compile deps-musl
musl-compile: deps-musl
	sh scripts/musl-compile.sh $(JOBS)

deps-musl:
	@sh scripts/install-deps.sh $(MUSL_DEPS)

# Every test with the software evaluation format, which the other
# processors use, in place of the x87's (build/soft).
.PHONY: test-soft
test-soft: deps-test
	cmake --preset soft
	cmake --build --preset soft -j $(JOBS)
	ctest --preset soft -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS seconds from its seed corpus.
fuzz: deps-fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) sh scripts/fuzz.sh

# clang-tidy (.clang-tidy) over every source file; fails on any finding.
tidy: deps-tidy
	cmake --preset tidy
	sh scripts/tidy.sh build/tidy $(JOBS)

# The Debian package build/package/zenota_<version>_<architecture>.deb; with
# ARCH=arm64 or armhf the cross-built one in build/package-ARCH (below).
ifneq ($(ARCH),)
package: package-cross
else
package: deps-package
	cmake --preset package $(if $(MAINTAINER),"-DZENOTA_DEB_MAINTAINER=$(MAINTAINER)")
	cmake --build --preset package -j $(JOBS)
endif

# Checks the package: contents, lintian, manual page, its tables against
# those of the release build; as root also installs and removes it with
# apt-get. (That two builds give the same bytes: make dist-test.)
ifneq ($(ARCH),)
package-test: package-cross-test
else
package-test: package build deps-package-test
	sh scripts/package-test.sh
endif

# The release (docs/development.md, "Releases"): `make dist` writes every
# file of a release of the last commit into build/dist, the source archive
# (`git archive`), the packages for amd64, arm64 and armhf, the Windows zip
# and the browser page, each built from that archive, and SHA256SUMS.
# `make dist-test` runs it in two clones of the commit and fails unless the
# two give the same bytes, then checks the files (scripts/dist-reproducible.sh).
DIST_DEPS := git make
DIST_TEST_DEPS := $(PACKAGE_TEST_DEPS) unzip

.PHONY: dist dist-test deps-dist deps-dist-test

dist: deps-dist
	JOBS=$(JOBS) sh scripts/dist.sh

dist-test: deps-dist-test
	JOBS=$(JOBS) sh scripts/dist-reproducible.sh

deps-dist:
	@sh scripts/install-deps.sh $(DIST_DEPS)

deps-dist-test:
	@sh scripts/install-deps.sh $(DIST_TEST_DEPS)

deps-fuzz:
	@sh scripts/install-deps.sh $(FUZZ_DEPS)

deps-tidy:
	@sh scripts/install-deps.sh $(TIDY_DEPS)

deps-package:
	@sh scripts/install-deps.sh $(PACKAGE_DEPS)

deps-package-test:
	@sh scripts/install-deps.sh $(PACKAGE_TEST_DEPS)

deps-build:
	@sh scripts/install-deps.sh $(BUILD_DEPS)

deps-test:
	@sh scripts/install-deps.sh $(TEST_DEPS)

clean:
	rm -rf build

# Windows (docs/development.md, "Windows"): zenota.exe cross-built with
# mingw-w64 and its zip in build/windows; `make test-windows` runs the unit tests cross-built
# under wine, then the end-to-end tests and the comparisons with the Linux
# build against build/windows/zenota.exe, in a wine prefix under build/ (that two
# builds of the zip give the same bytes: make dist-test).
WINDOWS_DEPS := cmake make g++-mingw-w64-x86-64
WINDOWS_TEST_DEPS := $(TEST_DEPS) $(WINDOWS_DEPS) googletest wine
WINE_PREFIX := $(CURDIR)/build/wine
WINE_ENV := WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
MINGW_TOOLCHAIN := -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# Wine itself now and then fails a run on a loaded machine: a process that
# exits 1 before the program starts, or one that deadlocks in wine's own
# start-up when a test's SIGINT lands there (one thread, no zenota.txt). A
# test under wine gets up to three tries; a fault of the program fails all
# three.
WINE_TRIES := --repeat until-pass:3
WINE_E2E_TARGETS := zenota zenota_e2e_tests_wine zenota_e2e_extreme_tests_wine zenota_wine_tests \
  zenota_wine_lock_tests

.PHONY: windows test-windows deps-windows deps-test-windows

windows: deps-windows
	cmake -S . -B build/windows $(MINGW_TOOLCHAIN) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build build/windows -j $(JOBS) --target package

test-windows: windows deps-test-windows
	test -f $(WINE_PREFIX)/system.reg || { env $(WINE_ENV) wineboot -i && env $(WINE_ENV) wineserver -w; }
	env $(WINE_ENV) cmake -S . -B build/windows-test $(MINGW_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
	env $(WINE_ENV) cmake --build build/windows-test -j $(JOBS)
	env $(WINE_ENV) ctest --test-dir build/windows-test --output-on-failure -j $(JOBS) $(WINE_TRIES)
	env $(WINE_ENV) cmake -S . -B build/wine-e2e -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
	  -DZENOTA_WINDOWS_PROGRAM=$(CURDIR)/build/windows/zenota.exe
	cmake --build build/wine-e2e -j $(JOBS) $(addprefix --target ,$(WINE_E2E_TARGETS))
	env $(WINE_ENV) ctest --test-dir build/wine-e2e -R '^wine[.]' --output-on-failure -j $(JOBS) $(WINE_TRIES)
	env $(WINE_ENV) ctest --test-dir build/wine-e2e -R '^wine_lock[.]' --output-on-failure -j $(JOBS)

deps-windows:
	@sh scripts/install-deps.sh $(WINDOWS_DEPS)

deps-test-windows:
	@sh scripts/install-deps.sh $(WINDOWS_TEST_DEPS)

# Linux on other processors (docs/development.md, "Other processors"):
# `make cross ARCH=arm64|armhf|s390x` cross-builds the program and the unit tests with
# Debian's cross compiler and runs the tests under qemu-user (build/cross-ARCH),
# then runs the end-to-end tests and the byte comparisons with this
# machine's build against that program under qemu (build/qemu-ARCH).
ARCH ?=
CROSS_TRIPLET_arm64 := aarch64-linux-gnu
CROSS_TRIPLET_armhf := arm-linux-gnueabihf
CROSS_TRIPLET_s390x := s390x-linux-gnu
CROSS_QEMU_arm64 := qemu-aarch64-static
CROSS_QEMU_armhf := qemu-arm-static
CROSS_QEMU_s390x := qemu-s390x-static
CROSS_TRIPLET = $(or $(CROSS_TRIPLET_$(ARCH)),$(error ARCH must be arm64, armhf or s390x))
CROSS_DEPS = $(TEST_DEPS) g++-$(CROSS_TRIPLET) googletest qemu-user-static
QEMU_E2E_TARGETS := zenota zenota_e2e_tests_qemu zenota_e2e_extreme_tests_qemu zenota_qemu_tests

.PHONY: cross deps-cross package-cross package-cross-test deps-package-cross

cross: deps-cross
	cmake -S . -B build/cross-$(ARCH) -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake \
	  -DZENOTA_CROSS_ARCH=$(ARCH) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
	cmake --build build/cross-$(ARCH) -j $(JOBS)
	ctest --test-dir build/cross-$(ARCH) --output-on-failure --timeout 300 -j $(JOBS)
	cmake -S . -B build/qemu-$(ARCH) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
	  -DZENOTA_QEMU_PROGRAM=$(CURDIR)/build/cross-$(ARCH)/zenota -DZENOTA_QEMU=$(CROSS_QEMU_$(ARCH)) \
	  -DZENOTA_QEMU_LIBRARIES=/usr/$(CROSS_TRIPLET)
	cmake --build build/qemu-$(ARCH) -j $(JOBS) $(addprefix --target ,$(QEMU_E2E_TARGETS))
	ctest --test-dir build/qemu-$(ARCH) -R '^qemu[.]' --output-on-failure -j $(JOBS)

deps-cross:
	@sh scripts/install-deps.sh $(CROSS_DEPS)

# The Debian package for ARCH, cross-built as the package preset builds the
# native one; dpkg-shlibdeps reads the libraries of that architecture,
# installed beside the machine's own (dpkg --add-architecture).
# `make package-test ARCH=...` checks it with lintian (that two builds give
# the same bytes: make dist-test).
CROSS_PACKAGE_DEPS = $(PACKAGE_DEPS) g++-$(CROSS_TRIPLET) libc6:$(ARCH) libgcc-s1:$(ARCH) libstdc++6:$(ARCH)

package-cross: deps-package-cross
	cmake -S . -B build/package-$(ARCH) -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake \
	  -DZENOTA_CROSS_ARCH=$(ARCH) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZENOTA_STATIC=OFF \
	  -DZENOTA_DEBIAN_BUILD_FLAGS=ON $(if $(MAINTAINER),"-DZENOTA_DEB_MAINTAINER=$(MAINTAINER)")
	cmake --build build/package-$(ARCH) -j $(JOBS) --target package

package-cross-test: package-cross
	lintian --pedantic --display-info --display-experimental --fail-on error,warning \
	  build/package-$(ARCH)/zenota_*_$(ARCH).deb

deps-package-cross:
	@sh scripts/install-deps.sh $(CROSS_PACKAGE_DEPS)

# The browser page (README, "In a browser"): `make web` builds the program
# to WebAssembly with Debian's emscripten and puts it, with the page's
# markup, style and script, into the one file build/web/zenota.html.
# `make test-web` runs the end-to-end tests and the byte comparisons with
# this machine's build against the web build under node, as the page runs
# it, then the page's tests (tests/web/*_test.js) in each browser engine,
# each test file once an engine as the CTest test web.ENGINE.FILE, all in
# build/node-e2e: Debian's Chromium through playwright-core, Debian's
# Firefox ESR through puppeteer-core over WebDriver BiDi and WebKitGTK
# through WebKitWebDriver under an Xvfb of its own (tests/web/browsers.js;
# the npm packages installed in tests/web by npm ci, no browser
# downloaded). `make test-web-ENGINE` runs one engine's alone.
# poppler-utils' pdftotext reads the printouts. emscripten's JavaScript
# tools find Debian's acorn through NODE_PATH.
WEB_DEPS := cmake make emscripten node-acorn
WEB_ENGINE_DEPS := chromium firefox-esr webkit2gtk-driver xvfb
WEB_TEST_DEPS := $(TEST_DEPS) $(WEB_DEPS) npm $(WEB_ENGINE_DEPS) poppler-utils
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs
NODE_E2E_TARGETS := zenota zenota_e2e_tests_node zenota_e2e_extreme_tests_node zenota_node_tests
WEB_ENGINES := chromium firefox webkit

.PHONY: web test-web bench-web deps-web deps-test-web web-test-build
.PHONY: $(addprefix test-web-,$(WEB_ENGINES))

web: deps-web
	env $(EMSCRIPTEN_ENV) emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	env $(EMSCRIPTEN_ENV) cmake --build build/web -j $(JOBS)

web-test-build: web deps-test-web
	cmake -S . -B build/node-e2e -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
	  -DZENOTA_WEB_GLUE=$(CURDIR)/build/web/zenota.js -DZENOTA_WEB_TEST_OUTPUT=$(CURDIR)/build/web-test
	cmake --build build/node-e2e -j $(JOBS) $(addprefix --target ,$(NODE_E2E_TARGETS))
	cd tests/web && npm ci --no-audit --no-fund

test-web: web-test-build
	ctest --test-dir build/node-e2e -R '^(node|web)[.]' --output-on-failure -j $(JOBS)

$(addprefix test-web-,$(WEB_ENGINES)): test-web-%: web-test-build
	ctest --test-dir build/node-e2e -R '^web[.]$*[.]' --output-on-failure -j $(JOBS)

# The page's figures in each engine: the program's parameters paired with
# the release build (bench/page_bench.js), the observer's way
# (bench/observer_bench.js); WEB_ENGINES=firefox for one engine.
bench-web: web build deps-test-web
	cd tests/web && npm ci --no-audit --no-fund
	for engine in $(WEB_ENGINES); do \
	  ZENOTA_ENGINE=$$engine node bench/page_bench.js build/web/zenota.html build/release/zenota && \
	  ZENOTA_ENGINE=$$engine node bench/observer_bench.js build/web/zenota.html || exit 1; \
	done

deps-web:
	@sh scripts/install-deps.sh $(WEB_DEPS)

deps-test-web:
	@sh scripts/install-deps.sh $(WEB_TEST_DEPS)
