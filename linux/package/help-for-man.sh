#!/bin/sh
# Runs a program for help2man: its --help with the usage lines spelt as help2man finds them ("Usage:",
# then "  or:" before each further form), so that they become the page's SYNOPSIS; --version as it is.
#   help-for-man.sh PROGRAM ARGUMENT...
program=$1
shift
if [ "$1" != --help ]; then exec "$program" "$@"; fi
"$program" "$@" | sed -e '1s/^usage: /Usage: /' -e 's/^       \(tavilo-[a-z-]* \)/  or:  \1/'
