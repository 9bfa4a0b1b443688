# Thin wrapper over the CMake presets: `make run` and `make test` are the README's two commands.
.PHONY: all deps run-deps program build run test test-default test-asan test-release test-windows windows bench fuzz package-check pictures format clean

all: build

# Everything the tests and tools need; run-deps only what building and running the program needs.
deps:
	@scripts/install-deps.sh test

run-deps:
	@scripts/install-deps.sh run

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

# The program alone, without its tests: build/run/src/dyelist.
program: run-deps
	@cmake --preset run >/dev/null
	@cmake --build --preset run

run: program
	@scripts/run-sample.sh build/run/src/dyelist

# Debug, then ASan + UBSan, then Release (-O3): an optimiser-only fault or warning is seen too.
test: deps test-default test-asan test-release

test-default:
	cmake --preset default >/dev/null
	cmake --build --preset default
	ctest --preset default

test-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan

test-release:
	cmake --preset release-tests >/dev/null
	cmake --build --preset release-tests
	ctest --preset release-tests

# The Windows build (MinGW-w64), its unit tests under Wine and the batch comparison with Linux.
test-windows:
	scripts/check-windows.sh

# dyelist-VERSION-windows.zip: dyelist.exe, the README, the licence and the sample.
windows:
	scripts/make-windows-zip.sh

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release
	bench/run.sh build/release

# Each libFuzzer target for FUZZ_SECONDS seconds.
FUZZ_SECONDS ?= 60
fuzz: deps
	scripts/fuzz.sh $(FUZZ_SECONDS)

# Builds the Debian package with dpkg-buildpackage, runs lintian, installs, runs and removes it.
package-check: deps
	scripts/check-package.sh

# Takes the README's pictures again from the running program.
pictures: deps
	scripts/make-pictures.sh

format:
	clang-format -i $$(git ls-files '*.cc' '*.hh')

clean:
	rm -rf build run
