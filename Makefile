# The two commands of the README:
#   make run [ARGS="20 2 2001 17 00 13.97"]   build a release binary and run it here
#   make test                                build and run every test
# Both first install the Debian/Ubuntu build packages that are missing.

BUILD_DEPS := cmake make g++ libgtest-dev
TEST_DEPS := $(BUILD_DEPS) liberfa-dev libbenchmark-dev
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run build test bench deps-build deps-test clean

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

deps-build:
	@sh scripts/install-deps.sh $(BUILD_DEPS)

deps-test:
	@sh scripts/install-deps.sh $(TEST_DEPS)

clean:
	rm -rf build
