# Sourced by the scripts that look at the game in a real window:
# start_xvfb WxHxD starts a virtual X server on $XVFB_DISPLAY (default a
# random :90-:189), sets XVFB_PID, exports DISPLAY (and silent audio) and
# waits until the server takes connections. The caller's EXIT trap stops it.
start_xvfb() {
  local display="${XVFB_DISPLAY:-:$((90 + RANDOM % 100))}"
  Xvfb "$display" -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY="$display" SDL_AUDIODRIVER=dummy
  local _
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
  done
}
