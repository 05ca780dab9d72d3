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
# UndefinedBehaviorSanitizer: the build makes every check fatal (-fno-sanitize-recover); nothing is suppressed.
sanitizers="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/sanitizers"
export ASAN_OPTIONS="new_delete_type_mismatch=0:malloc_context_size=2:detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
unset sanitizers
