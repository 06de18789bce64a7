# Starts a private Xvfb on a free display and exports DISPLAY; the server is
# stopped when the calling script exits.

vr_start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset +extension GLX \
       3>"$fifo" >/dev/null 2>&1 &
  VR_XVFB_PID=$!
  local number
  read -r -t 20 number <"$fifo" || { echo "Xvfb did not start" >&2; rm -f "$fifo"; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$number"
  trap 'kill $VR_XVFB_PID 2>/dev/null; wait $VR_XVFB_PID 2>/dev/null' EXIT
}
