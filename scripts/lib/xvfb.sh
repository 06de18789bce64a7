# Starts private Xvfb servers on free displays; they are stopped when the
# calling script exits.
#   vr_start_xvfb             one server, exported as DISPLAY
#   vr_start_xvfb_pool N SPEC N servers: DISPLAY is the first, VR_TEST_DISPLAYS
#                             lists all, and SPEC becomes the ctest resource
#                             spec that gives each GUI test one of them

VR_XVFB_PIDS=()

vr_stop_xvfb() {
  local pid
  for pid in "${VR_XVFB_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${VR_XVFB_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
}

# Prints the display of a new server.
vr_new_xvfb() {
  local fifo number
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset +extension GLX \
       3>"$fifo" >/dev/null 2>&1 &
  VR_XVFB_PIDS+=($!)
  if ! read -r -t 20 number <"$fifo"; then
    echo "Xvfb did not start" >&2
    rm -f "$fifo"
    return 1
  fi
  rm -f "$fifo"
  VR_NEW_DISPLAY=":$number"
}

vr_start_xvfb() {
  trap vr_stop_xvfb EXIT
  vr_new_xvfb || return 1
  export DISPLAY=$VR_NEW_DISPLAY
}

vr_start_xvfb_pool() {
  local count=$1 spec=$2 i slots=()
  trap vr_stop_xvfb EXIT
  VR_TEST_DISPLAYS=""
  for ((i = 0; i < count; i++)); do
    vr_new_xvfb || return 1
    VR_TEST_DISPLAYS+="${VR_TEST_DISPLAYS:+ }$VR_NEW_DISPLAY"
    slots+=("{\"id\": \"$i\", \"slots\": 1}")
  done
  export VR_TEST_DISPLAYS
  export DISPLAY=${VR_TEST_DISPLAYS%% *}
  local IFS=,
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"xservers": [%s]}]}\n' "${slots[*]}" >"$spec"
}
