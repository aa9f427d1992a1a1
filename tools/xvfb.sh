# Sourced: velmora_xvfb_start exports DISPLAY for a private Xvfb server, starting it when needed.
# The server outlives the caller so that later test programs share it; its number is fixed per user.
velmora_xvfb_start() {
  local num=${VELMORA_XVFB_DISPLAY:-$((90 + $(id -u) % 9))}
  export DISPLAY=:$num
  if xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 || [ -S "/tmp/.X11-unix/X$num" ]; then
    return 0
  fi
  (
    exec 8>"/tmp/velmora-xvfb-$num.lock"
    flock 8
    if [ ! -S "/tmp/.X11-unix/X$num" ]; then
      # The server must not inherit the lock, or every later caller waits on it for good.
      setsid Xvfb ":$num" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 </dev/null 8>&- &
      for _ in $(seq 1 100); do
        [ -S "/tmp/.X11-unix/X$num" ] && break
        sleep 0.05
      done
    fi
  )
  [ -S "/tmp/.X11-unix/X$num" ]
}
