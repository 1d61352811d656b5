# The two commands of the README:
#   make run [ARGS="20 2 2001 17 00 13.97"]   build a release binary and run it here
#   make test                                build and run every test
# Both first install the Debian/Ubuntu build packages that are missing.

BUILD_DEPS := cmake make g++ libgtest-dev
TEST_DEPS := $(BUILD_DEPS) liberfa-dev libbenchmark-dev locales
# The checks beyond `make test` (README, "Checks beyond the tests").
FUZZ_DEPS := $(BUILD_DEPS) clang-14 libclang-rt-14-dev
TIDY_DEPS := $(TEST_DEPS) $(FUZZ_DEPS) clang-tidy-14
PACKAGE_DEPS := $(BUILD_DEPS) dpkg-dev file man-db groff-base
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run build test bench deps-build deps-test clean
.PHONY: test-sanitize fuzz tidy package package-test deps-fuzz deps-tidy deps-package

run: build
	./build/release/zenota $(ARGS)

build: deps-build
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build build/release -j $(JOBS) --target zenota

test: deps-test
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DZENOTA_BUILD_BENCH=ON
	cmake --build build/test -j $(JOBS)
	ctest --test-dir build/test --output-on-failure -j $(JOBS)

bench: test
	./build/test/bench/zenota_bench

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps-test
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS seconds from its seed corpus.
fuzz: deps-fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) sh scripts/fuzz.sh

# clang-tidy (.clang-tidy) over every source file; fails on any finding.
tidy: deps-tidy
	cmake --preset tidy
	sh scripts/tidy.sh build/tidy $(JOBS)

# The Debian package build/package/zenota_<version>_<architecture>.deb.
package: deps-package
	cmake --preset package
	cmake --build --preset package -j $(JOBS)

# Checks the package's contents and manual page; as root also installs and
# removes it with apt-get.
package-test: package
	sh scripts/package-test.sh

deps-fuzz:
	@sh scripts/install-deps.sh $(FUZZ_DEPS)

deps-tidy:
	@sh scripts/install-deps.sh $(TIDY_DEPS)

deps-package:
	@sh scripts/install-deps.sh $(PACKAGE_DEPS)

deps-build:
	@sh scripts/install-deps.sh $(BUILD_DEPS)

deps-test:
	@sh scripts/install-deps.sh $(TEST_DEPS)

clean:
	rm -rf build
