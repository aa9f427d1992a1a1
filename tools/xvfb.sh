# Sourced: velmora_xvfb_start exports DISPLAY for a private Xvfb server, starting it when needed.
# The server outlives the caller so that later test programs share it; its number is fixed per user.
#
# A socket file alone proves nothing: a machine image or an ended session can leave /tmp/.X11-unix
# and the lock files behind with no server. Only a server that answers counts as running.
velmora_xvfb_alive() {
  xdpyinfo -display "$1" >/dev/null 2>&1
}

velmora_xvfb_start() {
  local num=${VELMORA_XVFB_DISPLAY:-$((90 + $(id -u) % 9))}
  export DISPLAY=:$num
  velmora_xvfb_alive "$DISPLAY" && return 0
  (
    exec 8>"/tmp/velmora-xvfb-$num.lock"
    flock 8
    if ! velmora_xvfb_alive "$DISPLAY"; then
      # Leftovers of a server that is gone would make Xvfb refuse the display number.
      rm -f "/tmp/.X11-unix/X$num" "/tmp/.X$num-lock"
      # The server must not inherit the lock, or every later caller waits on it for good.
      setsid Xvfb ":$num" -screen 0 1920x1080x24 -nolisten tcp >"/tmp/velmora-xvfb-$num.log" 2>&1 \
        </dev/null 8>&- &
      for _ in $(seq 1 200); do
        velmora_xvfb_alive "$DISPLAY" && break
        sleep 0.05
      done
    fi
  )
  velmora_xvfb_alive "$DISPLAY" && return 0
  echo "xvfb: no X server on $DISPLAY; its log:" >&2
  cat "/tmp/velmora-xvfb-$num.log" >&2 2>/dev/null
  return 1
}
