# SPDX-License-Identifier: MIT
.PHONY: run test build bench fuzz format clean package

JOBS := $(shell nproc)

build:
	scripts/setup.sh
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS)

run: build
	scripts/run.sh

test:
	scripts/test.sh

# wordloom_<version>_amd64.deb in build/
package: build
	cd build && cpack

bench:
	scripts/bench.sh

fuzz:
	scripts/fuzz.sh

format:
	git ls-files -co --exclude-standard '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-fuzz build-bench
