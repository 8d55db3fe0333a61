# Vestra-Dienst: make run | make build | make test | make package | make bench
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run build configure fonts test setup bench clean package

setup:
	@bash scripts/setup.sh

# The program draws with Source Sans Pro only: the build fetches the faces first (the set-up's own
# font step), or stops and names the command to run.
fonts:
	@bash scripts/fonts.sh

configure: fonts
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The program only; the test programs are built by make test.
build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target vestradienst

run: setup build
	@bash scripts/run.sh $(BUILD_DIR)/vestradienst

test: setup configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The Debian package build/vestradienst_<version>_amd64.deb: the program, its modules and the icons only.
package: setup configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target paketinhalt
	@cd $(BUILD_DIR) && cpack -G DEB

# Every benchmark in bench/, one after the other (each prints its own figures and ratios).
bench: setup configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@set -e; for b in $(BUILD_DIR)/bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$(basename $$b)"; QT_QPA_PLATFORM=$${QT_QPA_PLATFORM:-offscreen} "$$b"; fi; \
	done

clean:
	rm -rf $(BUILD_DIR)
