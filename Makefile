# Orvane: `make` builds the program folder out/Orvane (nothing else), `make test` builds and runs
# every test. Both install what is missing first (Debian packages, as root).
BUILD      := build
WIN_BUILD  := $(BUILD)/win
NAT_BUILD  := $(BUILD)/native
FUZZ_BUILD := $(BUILD)/fuzz
PREFIX     := $(CURDIR)/$(BUILD)/wineprefix
FUZZ_SECONDS ?= 600

.PHONY: all deps program windows native test test-native test-win test-e2e fuzz clean run dist bench docs

# The program folder: Orvane.exe, layoutwatch.dll and the flag icons.
PROGRAM_TARGETS := Orvane layoutwatch orvane_flags
# What `make run` starts besides: the shell's waiter and the editor that serves its caret.
RUN_TARGETS := $(PROGRAM_TARGETS) e2e_shell_wait fixture_caret_window

all: program

deps:
	@tools/deps.sh

$(WIN_BUILD)/build.ninja: | deps
	cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	      -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake

$(NAT_BUILD)/build.ninja: | deps
	cmake -S . -B $(NAT_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug

program: deps $(WIN_BUILD)/build.ninja
	cmake --build $(WIN_BUILD) --target $(PROGRAM_TARGETS)

# Everything of the Windows build: the program, the release and every test program.
windows: deps $(WIN_BUILD)/build.ninja
	cmake --build $(WIN_BUILD)

native: deps $(NAT_BUILD)/build.ninja
	cmake --build $(NAT_BUILD)

test: windows native
	@tools/run-tests $(NAT_BUILD) $(WIN_BUILD) $(PREFIX)

test-native: native
	ctest --test-dir $(NAT_BUILD) --output-on-failure -j2

test-win: windows
	tools/with-small-disk $(WIN_BUILD)/small-disk tools/with-xvfb tools/wine-session $(PREFIX) ctest --test-dir $(WIN_BUILD) -LE e2e --output-on-failure

# The end-to-end lane, then its DPI tests again on screens of 144 and 192 DPI (a prefix each).
test-e2e: windows
	tools/e2e-desktop $(WIN_BUILD)/e2e-prefix $(WIN_BUILD)/tests/e2e/e2e_shell_wait.exe ctest --test-dir $(WIN_BUILD) -L e2e --output-on-failure
	for dpi in 144 192; do \
	    ORVANE_DPI=$$dpi tools/e2e-desktop $(WIN_BUILD)/e2e-prefix-$$dpi $(WIN_BUILD)/tests/e2e/e2e_shell_wait.exe \
	        ctest --test-dir $(WIN_BUILD) -R '^e2e\.dpi\.' --output-on-failure || exit 1; \
	done

# Runs the program on a Wine desktop with a notification area, with a small editor window in front
# whose caret it follows (Wine's own edit controls report none): on $$DISPLAY when it works, else
# on a virtual screen with a screenshot in out/screen.png every few seconds. Ctrl+C stops it.
run: deps $(WIN_BUILD)/build.ninja
	cmake --build $(WIN_BUILD) --target $(RUN_TARGETS)
	@tools/desktop-run $(CURDIR)/$(BUILD)/run-prefix $(WIN_BUILD)/tests/e2e/e2e_shell_wait.exe \
	    out/Orvane/Orvane.exe out/screen.png $(WIN_BUILD)/tests/fixtures/fixture_caret_window.exe

# The release: out/Orvane-<version>-win64.zip and the per-user installer out/Orvane-<version>-setup.exe.
dist: deps $(WIN_BUILD)/build.ninja
	cmake --build $(WIN_BUILD) --target orvane_dist

# Speed figures, printed (never asserted): icon rebuilds, flag loading, indicator painting; then,
# on a desktop with the shell of its own, caret move to indicator move, hangs, and CPU while idle,
# with a console in front and on a busy desktop; pointer move to indicator move, and CPU while
# idle by each setting of where and when the indicator shows (about 8 min).
# The figures of the input method's mode come from a second run in the ja_JP locale (the layout
# of a Wine program is its locale's), on the same desktop.
bench: windows
	tools/with-xvfb tools/wine-session $(PREFIX) tools/wine-run $(WIN_BUILD)/tests/render/render_bench.exe
	tools/e2e-desktop $(WIN_BUILD)/bench-prefix $(WIN_BUILD)/tests/e2e/e2e_shell_wait.exe sh -c '\
	    tools/wine-run $(WIN_BUILD)/tests/e2e/tracking_bench.exe; status=$$?; \
	    LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8 LOCPATH="$$ORVANE_E2E_LOCPATH" \
	        tools/wine-run $(WIN_BUILD)/tests/e2e/tracking_bench.exe input-method || exit; \
	    exit $$status'

# The README's pictures in docs/: the indicator in text and flag view, the tray menu, the settings
# dialog in every interface language, taken from the program on a virtual screen at 100 % and again
# at 150 % (144 DPI, files named *-150.png).
docs: windows
	tools/docs-screenshots $(WIN_BUILD) docs

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVANE_FUZZ=ON
	cmake --build $(FUZZ_BUILD)
	tools/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) out
