#!/bin/sh
# Runs a test under its own D-Bus session with a freshly unlocked keyring whose files all live in a
# temporary folder, so the player's real keyring is never touched.
set -u
root=$(mktemp -d)
export HOME="$root/home" XDG_DATA_HOME="$root/home/.local/share" XDG_CONFIG_HOME="$root/home/.config"
export XDG_CACHE_HOME="$root/home/.cache" XDG_RUNTIME_DIR="$root/run"
export SPECTRA_KEYRING_ROOT="$root" SPECTRA_KEYRING_SESSION=1
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null ||
    ! command -v dbus-send >/dev/null; then
    SPECTRA_KEYRING_MISSING="dbus-run-session, dbus-send or gnome-keyring-daemon is not installed" "$@"
    status=$?
else
    dbus-run-session -- sh -c '
        printf "spectra-test-password" | gnome-keyring-daemon --foreground --unlock --components=secrets \
            >/dev/null 2>&1 &
        daemon=$!
        # Wait until the daemon owns the name; a request before that would start an unlocked-less twin.
        ready=0
        for attempt in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25; do
            if dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
                org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
                grep -q "boolean true"; then ready=1; break; fi
            sleep 0.2
        done
        [ $ready = 1 ] || export SPECTRA_KEYRING_MISSING="gnome-keyring-daemon did not come up"
        "$@"
        status=$?
        kill $daemon 2>/dev/null
        wait $daemon 2>/dev/null
        exit $status' sh "$@"
    status=$?
fi
rm -rf "$root"
exit $status
