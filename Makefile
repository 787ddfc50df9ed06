# The user's entry: `make run` builds and starts the planner, `make test` builds and runs every test.
PRESET_RUN  ?= release
JOBS        ?= $(shell nproc)

.PHONY: run test deps build clean format bench

deps:
	@tools/setup/deps.sh

build: deps
	cmake --preset $(PRESET_RUN) >/dev/null
	cmake --build --preset $(PRESET_RUN) -j $(JOBS)

run: build
	build/$(PRESET_RUN)/bin/zrv $(ARGS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, then once more optimised,
# with warnings as errors.
test: deps
	cmake --preset ci >/dev/null
	cmake --build --preset ci -j $(JOBS)
	ctest --preset ci -j $(JOBS)
	cmake --preset ci-release >/dev/null
	cmake --build --preset ci-release -j $(JOBS)
	ctest --preset ci-release -j $(JOBS)

bench: build
	@for b in build/$(PRESET_RUN)/bench/zrv_bench_*; do $$b; done

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
