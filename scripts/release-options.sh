# shellcheck shell=sh disable=SC2034
# The plain release build's options, sourced by test.sh and run.sh: both build build/release,
# and the same options keep one from configuring it afresh after the other.
RELEASE_OPTIONS="-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DAUTORUN_WERROR=ON"
