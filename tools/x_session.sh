# SPDX-License-Identifier: MIT
# Sourced by the end-to-end test and the start-up benchmark: starts a private X server with a window manager, and stops both on exit.
# Sets DISPLAY. Needs Xvfb, openbox and the X utilities.
#   x_session_start [screen size, default 1024x768]
x_session_start() {
    local work display_file size=${1:-1024x768}
    work=$(mktemp -d)
    display_file="$work/display"
    # -noreset: by default the server resets when its last client leaves, and a client that
    # connects meanwhile (openbox, just after the xprop below) is refused.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$display_file" >"$work/xvfb.log" 2>&1 &
    X_SESSION_PIDS=($!)
    trap x_session_stop EXIT
    # One try, however busy the machine: Wine's runs are the only thing retried (in wine_run.sh).
    # Xvfb writes the display number and a newline once it accepts connections. Generous waits:
    # on a busy machine with two cores either can take seconds.
    for _ in $(seq 400); do grep -q '^[0-9]*$' "$display_file" 2>/dev/null && [ "$(wc -l <"$display_file")" -ge 1 ] && break; sleep 0.05; done
    [ "$(wc -l <"$display_file")" -ge 1 ] || { echo "FAILED: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; return 1; }
    export DISPLAY=":$(head -n1 "$display_file")"
    for _ in $(seq 400); do xprop -root >/dev/null 2>&1 && break; sleep 0.05; done
    xprop -root >/dev/null 2>&1 || { echo "FAILED: Xvfb on $DISPLAY takes no clients" >&2; cat "$work/xvfb.log" >&2; return 1; }
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    X_SESSION_PIDS+=($!)
    for _ in $(seq 400); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || {
        echo "FAILED: openbox did not start on $DISPLAY" >&2
        cat "$work/openbox.log" >&2
        return 1
    }
}

x_session_stop() {
    local pid
    for pid in "${X_SESSION_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${X_SESSION_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    X_SESSION_PIDS=()
}

# Waits up to $2 seconds (default 10) for a visible window whose name is exactly $1; prints its id.
wait_for_window() {
    local name=$1 seconds=${2:-10} id
    for _ in $(seq $((seconds * 100))); do
        id=$(xdotool search --onlyvisible --name "^$(printf '%s' "$name" | sed 's/[][().*^$+?{}|\\]/\\&/g')\$" 2>/dev/null | head -n1)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.01
    done
    return 1
}

# Activates window $1 and waits until it really has the input focus.
focus_window() {
    for _ in $(seq 100); do
        xdotool windowactivate "$1" >/dev/null 2>&1 || true
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && { sleep 0.2; return 0; }
        sleep 0.05
    done
    return 1
}

# Waits up to 10 s for the program whose process is $pid (a child of the caller) to end; sets
# exit_code to its exit code, or to "running".
wait_exit() {
    exit_code=running
    for _ in $(seq 200); do
        if ! kill -0 "$pid" 2>/dev/null; then
            exit_code=0
            wait "$pid" || exit_code=$?
            return
        fi
        sleep 0.05
    done
}
