# Shared by tools/e2e-desktop and tools/desktop-run (sourced, not run): a Wine prefix whose default
# desktop is a virtual desktop with the shell, so that Shell_TrayWnd and the notification area
# exist, an X server for it, and one persistent wineserver.
#
# Wine facts this relies on: the taskbar exists only on a virtual desktop with the shell enabled;
# a prefix's default desktop (Explorer\Desktop) makes plain `wine prog.exe` land there, so every
# process of a session shares the desktop (hooks, foreground, tray); Wine's service processes
# inherit the output of whoever starts them first, so they are started here with output sent away.

desktop_log() { echo "${DESKTOP_LOG_TAG:-desktop}: $*"; }

# The screen size of the desktop and its DPI: 1024x768 at 96 DPI unless ORVANE_DPI asks for more;
# a scaled screen grows with the DPI, so that the same windows fit on it.
desktop_geometry() {
    DESKTOP_DPI=${ORVANE_DPI:-96}
    DESKTOP_SIZE=$(( 1024 * DESKTOP_DPI / 96 ))x$(( 768 * DESKTOP_DPI / 96 ))
}

# desktop_prepare_prefix PREFIX DESKTOP_NAME: creates the prefix once and makes NAME its default
# desktop with the shell, at the size and DPI of desktop_geometry. Wine has one DPI for all
# monitors, read when the wineserver starts: it is written into the prefix before any server of
# this run does.
desktop_prepare_prefix() {
    local prefix=$1 name=$2
    desktop_geometry
    export WINEPREFIX=$prefix WINEDEBUG=-all
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
    local marker="$prefix/.orvane-desktop-$name"
    [ "$DESKTOP_DPI" = 96 ] || marker+="-$DESKTOP_DPI-dpi"
    [ -f "$marker" ] && { desktop_link_cjk_font "$prefix"; return 0; }
    desktop_log "creating the Wine prefix $prefix (once)"
    rm -rf "$prefix"; mkdir -p "$prefix"
    wineboot -u </dev/null >/dev/null 2>&1
    local key='HKCU\Software\Wine\Explorer'
    {
        wine reg add "$key" /v EnableShell /t REG_DWORD /d 1 /f
        wine reg add "$key\\Desktops" /v "$name" /t REG_SZ /d "$DESKTOP_SIZE" /f
        wine reg add "$key" /v Desktop /t REG_SZ /d "$name" /f
        if [ "$DESKTOP_DPI" != 96 ]; then
            wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$DESKTOP_DPI" /f
            wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$DESKTOP_DPI" /f
        fi
    } </dev/null >/dev/null 2>&1
    wineserver -w
    touch "$marker"
    desktop_link_cjk_font "$prefix"
}

# desktop_link_cjk_font PREFIX: gives the dialog font the glyphs of Japanese, Chinese and Korean
# (Debian's WenQuanYi Zen Hei), once per prefix. Wine brings no font with them, and the fonts it
# links to Tahoma are Windows' own: without this link those texts show, and are measured, as
# boxes. The links go to DejaVu Sans and its bold face (bold labels, captions), which stand in for
# the missing Tahoma here; a link for a face that does not exist (Tahoma itself) would make Wine
# build that face from the linked font, and every dialog would change its metrics.
desktop_link_cjk_font() {
    local prefix=$1 face
    [ -f "$prefix/.orvane-cjk-fonts" ] && return 0
    for face in "DejaVu Sans" "DejaVu Sans Bold"; do
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$face" \
            /t REG_MULTI_SZ /d 'wqy-zenhei.ttc,WenQuanYi Zen Hei' /f </dev/null >/dev/null 2>&1
    done
    wineserver -w
    touch "$prefix/.orvane-cjk-fonts"
}

# desktop_build_locales DIR LOCALE...: compiles the glibc locales (such as ru_RU.UTF-8) into DIR
# once, for LOCPATH: a Wine process takes its user default language from its locale.
desktop_build_locales() {
    local dir=$1 locale; shift
    for locale in "$@"; do
        [ -d "$dir/$locale" ] && continue
        mkdir -p "$dir"
        localedef -i "${locale%%.*}" -f "${locale#*.}" "$dir/$locale" >/dev/null 2>&1 ||
            desktop_log "cannot build the locale $locale" >&2
    done
}

# desktop_start_xvfb FIRST LAST: starts Xvfb on the first free display number in FIRST..LAST and
# exports DISPLAY; XVFB_PID is its process id.
desktop_start_xvfb() {
    local n
    for ((n = $1; n <= $2; n++)); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        # In a session of its own: a Ctrl+C in the terminal must not take the screen away before
        # the programs on it are stopped in order (desktop_stop).
        setsid Xvfb ":$n" -screen 0 "${DESKTOP_SIZE:-1024x768}x24" -nolisten tcp </dev/null >/dev/null 2>&1 &
        XVFB_PID=$!
        local tries
        for ((tries = 0; tries < 200; tries++)); do
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || break  # lost the race for that number
            sleep 0.05
        done
        kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    done
    desktop_log "no free X display in :$1..:$2" >&2
    return 1
}

# desktop_start_wine SHELL_WAIT_EXE: starts the wineserver, the services and the desktop with the
# shell, and waits (polling, 60 s at most) until the taskbar exists. A copy of SHELL_WAIT_EXE
# stays on the desktop until the end: Wine closes a desktop (taskbar and tray icons included) a
# second after the last program on it ends, which between two tests would happen all the time.
desktop_start_wine() {
    local wait_exe=$1 t0 t1 t2 report
    t0=$(date +%s%N)
    (wineserver -p; wine cmd /c exit) </dev/null >/dev/null 2>&1
    t1=$(date +%s%N)
    # Started here, the desktop process (explorer.exe) has its output sent away too. The holder
    # is no job of this shell (wineserver -k ends it without a job report).
    (wine "$wait_exe" 60000 hold </dev/null >/dev/null 2>&1 &)
    if ! report=$(wine "$wait_exe" 60000 </dev/null 2>/dev/null); then
        desktop_log "the desktop's taskbar did not come up: ${report//$'\r'/}" >&2
        return 1
    fi
    t2=$(date +%s%N)
    desktop_log "wineserver and services up in $(( (t1 - t0) / 1000000 )) ms," \
                "desktop and taskbar in $(( (t2 - t1) / 1000000 )) ms"
}

# Stops what desktop_start_* started: every process of the prefix, then the X server.
desktop_stop() {
    wineserver -k >/dev/null 2>&1
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    fi
}
