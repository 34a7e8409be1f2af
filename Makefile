# Tarnwick: `make run` and `make test` do all the set-up on a fresh Debian 12 machine.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
SANITIZE_DIR ?= build-sanitize

.PHONY: all deps configure app build run test test-sanitize bench clean install install-files

all: build

deps:
	./scripts/install-deps

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD_DIR)/build.ninja

# The program and what it reads at run time (its bundle's generated content, substitutes and icon);
# the test programs, benchmarks and fuzzers are left to `make test`.
app: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tarnwick_app

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: app
	./$(BUILD_DIR)/App/tarnwick

test: build
	ctest --test-dir $(BUILD_DIR) -j $(JOBS) --output-on-failure --no-tests=error

# Every test again in a Debug build under AddressSanitizer (leaks too) and UndefinedBehaviorSanitizer;
# the first finding fails its test. Leaks the GL driver and a few other system libraries make on
# their own are suppressed by tests/sanitizer/lsan.supp (each line says why; fontconfig needs none,
# see Host/Graphics/FontConfiguration.cpp). Programs that load the GL driver default to
# intercept_tls_get_addr=0 (see Host/GL/Display.cpp: the sanitizer's guess at a library's
# thread-local range crashes the leak check at exit).
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNWICK_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_DIR) -j $(JOBS) --output-on-failure --no-tests=error

bench: build
	cmake --build $(BUILD_DIR) --target run_benchmarks

# The program with its bundle, a desktop entry with the app's icon (the hicolor theme's sizes and
# its SVG) and the MIME type of project archives, under PREFIX.
PREFIX ?= $(HOME)/.local
install: app
	$(MAKE) --no-print-directory install-files

# The copying alone, from a tree that is built (the install test runs it into a private PREFIX).
install-files:
	install -d $(PREFIX)/bin $(PREFIX)/lib/tarnwick $(PREFIX)/share/applications $(PREFIX)/share/mime/packages
	install -m 755 $(BUILD_DIR)/App/tarnwick $(PREFIX)/lib/tarnwick/tarnwick
	rm -rf $(PREFIX)/lib/tarnwick/Tarnwick.app
	mkdir -p $(PREFIX)/lib/tarnwick/Tarnwick.app
	cp -rL $(BUILD_DIR)/Tarnwick.app/. $(PREFIX)/lib/tarnwick/Tarnwick.app/
	ln -sf $(PREFIX)/lib/tarnwick/tarnwick $(PREFIX)/bin/tarnwick
	sed 's|@BINDIR@|$(PREFIX)/bin|' Content/Desktop/tarnwick.desktop.in > $(PREFIX)/share/applications/tarnwick.desktop
	install -m 644 Content/Desktop/tarnwick-rado.xml $(PREFIX)/share/mime/packages/tarnwick-rado.xml
	cd $(BUILD_DIR)/Icons && for icon in hicolor/*/apps/tarnwick.*; do \
	  install -D -m 644 "$$icon" "$(PREFIX)/share/icons/$$icon" || exit 1; done
	-update-mime-database $(PREFIX)/share/mime
	-update-desktop-database $(PREFIX)/share/applications
	-gtk-update-icon-cache -q -t $(PREFIX)/share/icons/hicolor

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
