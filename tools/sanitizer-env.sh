# Sourced by tools/sanitize.sh, and by hand to run one program of build-asan/ the way the test command does.
#
# AddressSanitizer:
# - new_delete_type_mismatch=0: Chromium inside Qt WebEngine frees some of its own objects with a size other than the
#   one they were made with (seen as the browser's pages are torn down); the check cannot be suppressed by name, so it
#   is off. Every other check stays on and ends the run at the first report.
# - malloc_context_size=2: an allocation's stack keeps its allocating function only, so a leak is charged to the code
#   that made it. Chromium never frees its process-wide objects at exit, and those allocations are suppressed by
#   module (tools/sanitizers/lsan.supp); with longer stacks the same suppression would also hide a leak of ours made
#   in a callback that the engine calls. For a full allocation stack while looking into a report, run the program with
#   ASAN_OPTIONS=malloc_context_size=30 added after these.
# - detect_leaks=1: leaks of our own code fail the run; see lsan.supp for what is left out and why.
# - strict_string_checks=1 is left out here and added by tools/sanitize.sh, whose tests all run offscreen. With it,
#   AddressSanitizer checks a string argument of an intercepted C function (strndup, strtol and the like) up to its
#   terminating NUL instead of only the bytes the call may read. On an X display, Qt's xcb platform plug-in builds its
#   keyboard map at start through libxkbcommon-x11 (xkb_x11_keymap_new_from_device), which copies names out of the X
#   server's replies with strndup: those names are not NUL-terminated inside their buffers, so the check reports a
#   heap-buffer-overflow in that system library and ends the program before its window opens. Offscreen that code
#   never runs.
# - On an X display Qt draws through GLX, which loads Mesa's DRI driver and unloads it again when the display closes
#   at exit, before the leak check: the blocks that the driver still holds from its own globals then show as leaked
#   from an "<unknown module>", which no suppression can name, though nothing leaked. The driver is preloaded, so it
#   stays mapped to the end and those blocks stay reachable; as it then comes before the sanitizer's runtime in the
#   list of libraries, verify_asan_link_order=0 allows that order. Debian's Mesa drivers are one file under several
#   names, so this one keeps whichever the display uses. Other commands of a shell that sourced this file load the
#   driver too, to no effect. Only with an X display set; tools/sanitize.sh sets LUMIVRA_SANITIZE_OFFSCREEN=1
#   first, as its tests run offscreen and load no driver.
# UndefinedBehaviorSanitizer: the build makes every check fatal (-fno-sanitize-recover); nothing is suppressed.
sanitizers="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/sanitizers"
export ASAN_OPTIONS="new_delete_type_mismatch=0:malloc_context_size=2:detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1"
gl_driver="$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)"
if [ -n "${DISPLAY:-}" ] && [ -z "${LUMIVRA_SANITIZE_OFFSCREEN:-}" ] && [ -n "$gl_driver" ]; then
    export LD_PRELOAD="$gl_driver${LD_PRELOAD:+ $LD_PRELOAD}"
    ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
fi
export LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
unset sanitizers gl_driver
