# SPDX-License-Identifier: MIT
# Cross build for 64-bit Arm Linux with Debian's cross compiler and the arm64 development
# packages installed through multiarch (scripts/install-deps --arm64). Programs the build runs
# (test discovery, the tests) run under qemu-user; QEMU_CPU chooses the emulated CPU, e.g.
# QEMU_CPU=max,sve256=on.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /usr/aarch64-linux-gnu)

# Multiarch keeps the arm64 libraries and CMake packages under /usr/lib/aarch64-linux-gnu, so
# the usual prefix finds them; nothing of the host's own library folder is searched.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
