# Thin wrapper over the CMake presets: `make run` and `make test` are the README's two commands.
.PHONY: all deps build run test test-default test-asan bench fuzz package-check pictures format clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

run: build
	@scripts/run-sample.sh build/default/src/dyelist

test: deps test-default test-asan

test-default:
	cmake --preset default >/dev/null
	cmake --build --preset default
	ctest --preset default

test-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release
	bench/run.sh build/release

# Each libFuzzer target for FUZZ_SECONDS seconds.
FUZZ_SECONDS ?= 60
fuzz: deps
	scripts/fuzz.sh $(FUZZ_SECONDS)

# Builds the Debian package, installs it, runs it and reads its manual page.
package-check: deps
	scripts/check-package.sh

# Takes the README's pictures again from the running program.
pictures: deps
	scripts/make-pictures.sh

format:
	clang-format -i $$(git ls-files '*.cc' '*.hh')

clean:
	rm -rf build run
