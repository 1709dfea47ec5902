# The set-up every check of the program shares (sourced): the arguments
# <zemra> <makeexample> <work folder>, a fresh work folder, settings of the
# check's own and no display (on one the example's window would wait for
# the user).
set -u
zemra=$1 make=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
export XDG_CONFIG_HOME="$work/config"
unset DISPLAY
export SDL_VIDEODRIVER=offscreen
