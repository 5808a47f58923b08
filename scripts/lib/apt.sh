# SPDX-License-Identifier: MIT
# Sourced by the scripts that need Debian packages.
#   apt_install_missing NAME PACKAGE...
# installs those of the packages that are not yet installed (through sudo when not root) and
# says so, prefixed with NAME; it does nothing when all are installed.
apt_install_missing() {
    local who=$1
    shift
    local missing=() p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then return 0; fi

    echo "$who: installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
