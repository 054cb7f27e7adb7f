# The two commands of this project: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
ARGS  ?=

.PHONY: all deps build run test clean fuzz hostile windows test-windows package test-package

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DULMORA_WERROR=ON > $(BUILD).configure.log 2>&1 || (cat $(BUILD).configure.log; exit 1)
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/ulmora-zip $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# Long runs, kept out of `make test`: the fuzz targets (clang 16 with
# libFuzzer, in build-fuzz/) for FUZZ_SECONDS each, and mutated archives
# through uz-bench under AddressSanitizer (build-asan/), with HOSTILE_EXTRA=dir
# for more archives to mutate.
FUZZ_SECONDS ?= 60
HOSTILE_EXTRA ?=

fuzz: deps
	@scripts/install-fuzz-deps
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-16 \
	  -DCMAKE_CXX_COMPILER=clang++-16 -DULMORA_FUZZ=ON -DULMORA_BUILD_TESTS=OFF > build-fuzz.configure.log 2>&1 \
	  || (cat build-fuzz.configure.log; exit 1)
	@cmake --build build-fuzz -j$(JOBS) --target fuzz_targets
	scripts/fuzz-run build-fuzz $(FUZZ_SECONDS)

hostile: deps
	@scripts/install-fuzz-deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DULMORA_SANITIZE=ON -DULMORA_BUILD_TESTS=OFF \
	  > build-asan.configure.log 2>&1 || (cat build-asan.configure.log; exit 1)
	@cmake --build build-asan -j$(JOBS) --target uz-bench
	scripts/hostile-run build-asan/uz-bench $(HOSTILE_EXTRA)

# The Windows form, cross-built with MinGW-w64 into build-windows/ and tested
# under wine64 with the real 7z.dll (scripts/install-windows-deps installs
# everything and prints its cache folder).
WINDOWS_BUILD ?= build-windows

windows:
	@deps=$$(scripts/install-windows-deps) && cache=$$(printf '%s\n' "$$deps" | tail -n 1) && \
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DULMORA_WERROR=ON -DULMORA_WINDOWS_CACHE="$$cache" \
	  > $(WINDOWS_BUILD).configure.log 2>&1 || (cat $(WINDOWS_BUILD).configure.log; exit 1)
	@cmake --build $(WINDOWS_BUILD) -j$(JOBS)

test-windows: windows
	scripts/test-windows $(WINDOWS_BUILD)

# The release packages in dist/: the .deb (and its -dbgsym beside it), the
# Windows installer and portable zip (and the exe's debug information),
# SHA256SUMS. They are made from the programs `make test` and `make
# test-windows` built and tested; the two builds here only check that they
# are up to date. `test-package` installs and removes each one and checks it.
DIST ?= dist

package: build windows
	@scripts/install-package-deps
	scripts/package $(BUILD) $(WINDOWS_BUILD) $(DIST)

test-package: package
	scripts/test-package $(BUILD) $(DIST)

clean:
	rm -rf $(BUILD) $(BUILD).configure.log build-fuzz build-fuzz.configure.log build-asan build-asan.configure.log \
	  $(WINDOWS_BUILD) $(WINDOWS_BUILD).configure.log $(DIST)
